/*
 * Supplies the default behaviour of the root class, which subclasses can override: equality by
 * tag, an encode that stores nothing and a decode that accepts any value.
 */
#include "runtime/VXObject.h"

#include "runtime/VXPlatform.h"

#include <typeinfo>

VXObject::VXObject() = default;

VXObject::VXObject(std::string const& tag) : _tag(tag) {}

VXObject::VXObject(VXObject const& other) : _tag(other._tag) {}

VXObject& VXObject::operator=(VXObject const& other)
{
    if (this != &other)
        _tag = other._tag;
    return *this;
}

VXObject::~VXObject() = default;

bool VXObject::compareObjects(VXObject const& other) const
{
    return _tag == other._tag;
}

void VXObject::setTag(std::string const& tag)
{
    _tag = tag;
}

void VXObject::encode(VXEncoder*) const {}

bool VXObject::decode(VXStructValue const&)
{
    return true;
}

std::string VXObject::typeName() const
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return "<unknown>";
    return app->demangle(typeid(*this).name());
}

bool operator==(VXObject const& a, VXObject const& b)
{
    // Comparing dynamic types first means a compareObjects override reached from here can cast
    // other to its own class.
    return typeid(a) == typeid(b) && a.compareObjects(b);
}

bool operator!=(VXObject const& a, VXObject const& b)
{
    return !(a == b);
}
