/*
 * Holds a range's display name and tag set, and orders ranges by the start and length that derived
 * classes supply.
 */
#include "workout/VXRangeItemBase.h"

VXRangeItemBase::VXRangeItemBase() = default;

VXRangeItemBase::VXRangeItemBase(std::string const& displayName, std::string const& tag)
    : VXObject(tag), _displayName(displayName)
{
}

VXRangeItemBase::VXRangeItemBase(VXRangeItemBase const& other) = default;

VXRangeItemBase& VXRangeItemBase::operator=(VXRangeItemBase const& other)
{
    if (this != &other) {
        VXObject::operator=(other);
        _displayName = other._displayName;
        _tags = other._tags;
    }
    return *this;
}

VXRangeItemBase::~VXRangeItemBase() = default;

void VXRangeItemBase::setDisplayName(std::string const& name)
{
    _displayName = name;
}

// The base knows no titles, so the answer is no unless a derived class overrides this.
bool VXRangeItemBase::hasTagWithTitle(std::string const&) const
{
    return false;
}

void VXRangeItemBase::addTag(std::string const& tag)
{
    _tags.insert(tag);
}

bool VXRangeItemBase::hasTag(std::string const& tag) const
{
    return _tags.find(tag) != _tags.end();
}

// Strict comparisons leave equal ranges unordered, as std::sort requires. Start 10 with length 5
// comes before start 10 with length 20.
bool rangeAscendingPredicate(VXRangeItemBase const* a, VXRangeItemBase const* b)
{
    double const fa = a->from();
    double const fb = b->from();
    if (fa == fb)
        return a->length() < b->length();
    return fa < fb;
}

// Reverses both keys: with equal starts the longer range comes first.
bool rangeDescendingPredicate(VXRangeItemBase const* a, VXRangeItemBase const* b)
{
    double const fa = a->from();
    double const fb = b->from();
    if (fa == fb)
        return a->length() > b->length();
    return fa > fb;
}
