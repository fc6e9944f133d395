/*
 * Tests the base class of ranges through a minimal concrete subclass: names, tags compared without
 * case, copying, and the two sort predicates. The predicates go to std::sort, so the last test
 * also checks that equal ranges are never ordered before each other.
 */
#include "TestApp.h"
#include "workout/VXRangeItemBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The smallest range: start and length only.
class PlainRange : public VXRangeItemBase {
public:
    // Sets only the times. The inherited constructors take a name and a tag and leave both times
    // at 0.
    PlainRange(double from, double length) : VXRangeItemBase("", ""), _from(from), _length(length) {}
    using VXRangeItemBase::VXRangeItemBase;

    VXRangeItemBase* clone() const override { return new PlainRange(*this); }
    double from() const override { return _from; }
    double length() const override { return _length; }
    double variableValue(std::string const&) const override { return 0; }
    std::string unitsTag() const override { return "HHMMSS"; }
    std::string sortKey() const override { return ""; }
    void setFrom(double from) override { _from = from; }
    void setLength(double length) override { _length = length; }

private:
    double _from = 0;
    double _length = 0;
};

TEST(RangeItemBase, NameTagAndTags)
{
    TestApp app;
    PlainRange range("Entire Workout", "all");
    EXPECT_EQ(range.displayName(), "Entire Workout");
    EXPECT_EQ(range.tag(), "all");
    EXPECT_TRUE(range.tags().empty());
    EXPECT_FALSE(range.hasTagWithTitle(""));
    // The range's own tag is kept apart from its list of tags, so it is not found here.
    EXPECT_FALSE(range.hasTagWithTitle("all"));

    // The second spelling differs only in case and is dropped; the first one stays.
    range.addTag("\tDevice");
    range.addTag("\tdevice");
    ASSERT_EQ(range.tags().size(), 1u);
    EXPECT_EQ(*range.beginTag(), "\tDevice");
    EXPECT_TRUE(range.hasTag("\tDEVICE"));

    PlainRange copy(range);
    copy.addTag("climb");
    copy.setDisplayName("Copy");
    EXPECT_EQ(copy.tag(), "all");
    EXPECT_TRUE(copy.hasTag("\tdevice"));
    EXPECT_FALSE(range.hasTag("climb"));
    EXPECT_EQ(range.displayName(), "Entire Workout");

    // Assigning through a reference makes this a self-assignment, which must not lose the two
    // tags.
    PlainRange& self = copy;
    copy = self;
    EXPECT_EQ(copy.tags().size(), 2u);
    range = copy;
    EXPECT_TRUE(range.hasTag("CLIMB"));
    EXPECT_EQ(range.displayName(), "Copy");
}

TEST(RangeItemBase, OrderByStartThenLength)
{
    PlainRange a(10, 5), b(10, 3), c(2, 100);
    std::vector<VXRangeItemBase const*> list{&a, &b, &c};
    std::sort(list.begin(), list.end(), rangeAscendingPredicate);
    // The start decides first, 2 before 10; at equal starts the length does, 3 before 5.
    EXPECT_EQ(list, (std::vector<VXRangeItemBase const*>{&c, &b, &a}));
    std::sort(list.begin(), list.end(), rangeDescendingPredicate);
    EXPECT_EQ(list, (std::vector<VXRangeItemBase const*>{&a, &b, &c}));

    PlainRange same(10, 5);
    // std::sort needs a strict order; answering true both ways for equal ranges would be undefined
    // behaviour.
    EXPECT_FALSE(rangeAscendingPredicate(&a, &same));
    EXPECT_FALSE(rangeAscendingPredicate(&same, &a));
    EXPECT_FALSE(rangeDescendingPredicate(&a, &same));

    // A NaN start is never ordered before another; equal starts with NaN lengths are equivalent.
    PlainRange nanStart(std::nan(""), 1), nanLength1(1, std::nan("")), nanLength2(1, std::nan(""));
    EXPECT_FALSE(rangeAscendingPredicate(&nanStart, &a));
    EXPECT_FALSE(rangeDescendingPredicate(&nanStart, &a));
    EXPECT_FALSE(rangeAscendingPredicate(&nanLength1, &nanLength2));
    EXPECT_FALSE(rangeAscendingPredicate(&nanLength2, &nanLength1));
}

} // namespace
