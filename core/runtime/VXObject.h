#pragma once

#include <string>

class VXEncoder;
class VXStructValue;

// Root of every polymorphic class of the core: a name (the tag), an equality test that
// subclasses refine, and the pair of operations that store and restore an object.
class VXObject {
public:
    VXObject();
    explicit VXObject(std::string const& tag);
    VXObject(VXObject const& other);
    VXObject& operator=(VXObject const& other);
    virtual ~VXObject();

    virtual bool compareObjects(VXObject const& other) const;
    virtual void setTag(std::string const& tag);
    virtual void encode(VXEncoder* encoder) const;
    virtual bool decode(VXStructValue const& value);

    std::string const& tag() const { return _tag; }

    // Readable name of the dynamic class; "<unknown>" without an application object.
    std::string typeName() const;

private:
    std::string _tag;
};

bool operator==(VXObject const& a, VXObject const& b);
bool operator!=(VXObject const& a, VXObject const& b);
