#pragma once

#include "runtime/VXObject.h"

#include <map>
#include <string>

// A small storable map of texts, sorted by key (byte-wise, case-sensitive). The home document
// keeps one per widget for the widget's state.
class VXStringPairs : public VXObject {
public:
    using Map = std::map<std::string, std::string>;
    using const_iterator = Map::const_iterator;

    static constexpr unsigned int fieldPair = 108;
    static constexpr unsigned int fieldKey = 101;
    static constexpr unsigned int fieldValue = 102;

    VXStringPairs();
    VXStringPairs(VXStringPairs const& other);
    VXStringPairs& operator=(VXStringPairs const& other);
    ~VXStringPairs() override;

    // Inserts the key with an empty value when it is missing.
    std::string& operator[](std::string const& key);
    // Empty when the key is missing; inserts nothing.
    std::string operator[](std::string const& key) const;

    // False, with value unchanged, when the key is missing.
    bool valueForKey(std::string const& key, std::string& value) const;

    const_iterator find(std::string const& key) const { return _pairs.find(key); }
    const_iterator begin() const { return _pairs.begin(); }
    const_iterator end() const { return _pairs.end(); }
    size_t size() const { return _pairs.size(); }
    bool empty() const { return _pairs.empty(); }

    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

private:
    Map _pairs;
};
