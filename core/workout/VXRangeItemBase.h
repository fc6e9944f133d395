#pragma once

#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"

#include <string>

// A named stretch of something: of a workout on its elapsed-time axis, of an athlete's calendar
// in days. The object tag is the range's key within its document; the tag set classifies it and
// ignores case both in lookup and in uniqueness.
class VXRangeItemBase : public VXObject {
public:
    VXRangeItemBase();
    VXRangeItemBase(std::string const& displayName, std::string const& tag);
    VXRangeItemBase(VXRangeItemBase const& other);
    VXRangeItemBase& operator=(VXRangeItemBase const& other);
    ~VXRangeItemBase() override;

    // A new copy of the same class, owned by the caller.
    virtual VXRangeItemBase* clone() const = 0;
    // Start and length in the owner's units (seconds of a workout, days of a calendar).
    virtual double from() const = 0;
    virtual double length() const = 0;
    // The range's value of a variable; the not-available value when it has none.
    virtual double variableValue(std::string const& name) const = 0;
    // The unit tag in which from and length are shown.
    virtual std::string unitsTag() const = 0;
    // The text by which lists of ranges are sorted.
    virtual std::string sortKey() const = 0;
    virtual void setDisplayName(std::string const& name);
    virtual void setFrom(double from) = 0;
    virtual void setLength(double length) = 0;
    virtual bool hasTagWithTitle(std::string const& title) const;

    std::string const& displayName() const { return _displayName; }

    // Keeps the first spelling of a tag that differs only in case.
    void addTag(std::string const& tag);
    bool hasTag(std::string const& tag) const;
    VXTagSet const& tags() const { return _tags; }
    VXTagSet::const_iterator beginTag() const { return _tags.begin(); }
    VXTagSet::const_iterator endTag() const { return _tags.end(); }

protected:
    void clearTags() { _tags.clear(); }
    void setDisplayNameOnly(std::string const& name) { _displayName = name; }

private:
    std::string _displayName;
    VXTagSet _tags;
};

// Orders of range lists: by start, then by length. A NaN start is never ordered before another.
bool rangeAscendingPredicate(VXRangeItemBase const* a, VXRangeItemBase const* b);
bool rangeDescendingPredicate(VXRangeItemBase const* a, VXRangeItemBase const* b);
