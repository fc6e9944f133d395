/*
 * Holds one chart's usage as plain values and declares the encode and decode pair that stores
 * them. The class takes no lock itself, so callers that share an item between threads have to
 * coordinate.
 */
#pragma once

#include "runtime/VXDateTime.h"
#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"

#include <cstdint>

class VXEncoder;
class VXStructValue;

// Usage record of one library chart: when it was last chosen, how often, and its tags.
class VXChartLibraryItem : public VXObject {
public:
    VXChartLibraryItem();
    VXChartLibraryItem(VXChartLibraryItem const& other);
    VXChartLibraryItem& operator=(VXChartLibraryItem const& other);
    ~VXChartLibraryItem() override;

    VXDateTime const& lastUsed() const { return _lastUsed; }
    void setLastUsed(VXDateTime const& time) { _lastUsed = time; }
    uint32_t useCount() const { return _useCount; }
    void setUseCount(uint32_t count) { _useCount = count; }
    // Refers to the item's own set, so later addTag, setTags or decode calls show through it.
    VXTagSet const& tags() const { return _tags; }
    void setTags(VXTagSet const& tags) { _tags = tags; }
    void addTag(std::string const& tag) { _tags.insert(tag); }

    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

private:
    VXDateTime _lastUsed;
    uint32_t _useCount = 0;
    VXTagSet _tags;
};
