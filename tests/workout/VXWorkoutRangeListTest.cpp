/*
 * Tests the list of ranges that a workout owns: handing out keys, adding, finding, copying and
 * deleting, and the transient selection kept beside the list. It then evaluates expressions over
 * the workout, where the range in force decides what each symbol reads. Ranges that are added pass
 * to the workout, and pointers found in it are good only until the range is deleted, whereas
 * copies and query results belong to the caller.
 */
#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "WorkoutTestHelpers.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {

constexpr double NA = DBL_MAX;

class WorkoutRangeListTest : public ::testing::Test {
protected:
    // The workout owns the range once it is added, so the returned pointer must not be deleted and
    // is good only until the range is removed.
    VXWorkoutRangeItem* add(std::string const& key, std::string const& tag = std::string(), double from = 0)
    {
        auto* range = new VXWorkoutRangeItem("r", key, from, 10, true);
        if (!tag.empty())
            range->addTag(tag);
        EXPECT_TRUE(workout.addWorkoutRange(range));
        return range;
    }

    DocumentTestApp app;
    TestWorkoutDocument workout{"/data/a/2020/ride.zyl4"};
};

TEST_F(WorkoutRangeListTest, UniqueKeysNeverRepeat)
{
    // Numbering starts at 13 in a workout without ranges.
    EXPECT_EQ(workout.uniqueRangeTag(), "range13");
    EXPECT_TRUE(workout.documentModified());
    // Cleared so that the next check shows that handing out a key modifies the document by itself,
    // even when no range follows.
    workout.setDocumentModified(false);
    EXPECT_EQ(workout.uniqueRangeTag(), "range14");
    EXPECT_TRUE(workout.documentModified());
    // A key added from elsewhere moves the numbering on: 15 is taken, so the next is 16. Deleting
    // range15 does not free its number, and 17 follows.
    add("range15");
    EXPECT_EQ(workout.uniqueRangeTag(), "range16");
    EXPECT_TRUE(workout.deleteRangeByTag("range15"));
    EXPECT_EQ(workout.uniqueRangeTag(), "range17");
}

TEST_F(WorkoutRangeListTest, AddingTakesOnlyNewKeysAndGivesTheSport)
{
    // Set before adding, because the range takes the workout's sport when it is added.
    workout.setSportType("Run");
    add("range13");
    // The refused ranges live on the stack. That works only because a refused range stays the
    // caller's; a workout that kept or deleted it would free memory it does not own.
    VXWorkoutRangeItem duplicate("d", "range13", 0, 1, true);
    EXPECT_FALSE(workout.addWorkoutRange(&duplicate));
    VXWorkoutRangeItem keyless("k", "", 0, 1, true);
    EXPECT_FALSE(workout.addWorkoutRange(&keyless));
    EXPECT_FALSE(workout.addWorkoutRange(nullptr));
    EXPECT_EQ(static_cast<VXWorkoutRangeItem*>(workout.findRangeByTag("range13"))->sportType(), "Run");
    EXPECT_EQ(std::distance(workout.beginRange(), workout.endRange()), 1);
}

TEST_F(WorkoutRangeListTest, Selection)
{
    workout.setSportType("Swim");
    // The selection is found by its key only while it has a positive length.
    EXPECT_EQ(workout.findRangeByTag("\ttransient"), nullptr);
    workout.setTransientRange(12.3456, 30);
    auto const* selection = static_cast<VXWorkoutRangeItem const*>(workout.findRangeByTag("\ttransient"));
    // The lookup gives the selection object itself, not a copy, and its start is rounded like any
    // other range's: 12.3456 becomes 12.346.
    ASSERT_EQ(selection, workout.transientRange());
    EXPECT_EQ(selection->from(), 12.346);
    EXPECT_EQ(selection->length(), 30);
    EXPECT_EQ(selection->sportType(), "Swim");

    // A length of zero or less clears the selection instead of storing an empty one.
    workout.setTransientRange(5, 0);
    EXPECT_EQ(workout.findRangeByTag("\ttransient"), nullptr);
    workout.setTransientRange(5, -2);
    EXPECT_EQ(workout.findRangeByTag("\ttransient"), nullptr);
    workout.setTransientRange(5, 2);
    workout.clearTransientRange();
    EXPECT_EQ(workout.findRangeByTag("\ttransient"), nullptr);
    // Clearing empties the selection object but does not remove it, so transientRange() can still
    // be read afterwards.
    EXPECT_EQ(workout.transientRange()->from(), NA);
    EXPECT_EQ(workout.transientRange()->length(), NA);

    workout.setTransientRange(5, 2);
    // The selection cannot be deleted through its key; it stays as it was.
    EXPECT_FALSE(workout.deleteRangeByTag("\ttransient"));
    EXPECT_NE(workout.findRangeByTag("\ttransient"), nullptr);
}

TEST_F(WorkoutRangeListTest, KeysAreExactTagsIgnoreCase)
{
    add("range13", "\tdevice");
    add("range14", "\tDevice");
    add("range15", "\tuser");
    EXPECT_EQ(workout.findRangeByTag("Range13"), nullptr);
    EXPECT_NE(workout.findRangeByTag("range13"), nullptr);
    EXPECT_EQ(workout.countRangesWithTag("\tDEVICE"), 2u);
    // The two spellings of the device tag merge into the first one added, which together with the
    // user tag makes two.
    VXTagSet const tags = workout.rangeTags();
    EXPECT_EQ(tags.size(), 2u);
    EXPECT_EQ(*tags.find("\tDEVICE"), "\tdevice");
    EXPECT_TRUE(workout.rangeVisible("range13"));
    // A key that is not in the list counts as not visible.
    EXPECT_FALSE(workout.rangeVisible("range99"));
}

TEST_F(WorkoutRangeListTest, DeletingFreesTheRange)
{
    add("range13");
    add("range14");
    EXPECT_FALSE(workout.deleteRangeByTag("range99"));
    EXPECT_TRUE(workout.deleteRangeByTag("range13"));
    EXPECT_EQ(workout.findRangeByTag("range13"), nullptr);
    EXPECT_EQ(std::distance(workout.beginRange(), workout.endRange()), 1);
    // ASan's leak check shows that the removed range was freed.
}

TEST_F(WorkoutRangeListTest, CopiesAreTheCallers)
{
    add("all", "", 0);
    // The copy must stand on its own: it is read again after the original has been deleted.
    std::unique_ptr<VXRangeItemBase> copy(workout.copyRangeByTag("all"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), workout.findRangeByTag("all"));
    EXPECT_TRUE(workout.deleteRangeByTag("all"));
    EXPECT_EQ(copy->tag(), "all");
    EXPECT_EQ(workout.copyRangeByTag("all"), nullptr);
}

// Some other class of range (an athlete's): a query over it covers the whole workout.
class DayRange : public VXRangeItemBase {
public:
    VXRangeItemBase* clone() const override { return new DayRange(*this); }
    double from() const override { return 0; }
    double length() const override { return 1; }
    double variableValue(std::string const&) const override { return NA; }
    std::string unitsTag() const override { return "DATE"; }
    std::string sortKey() const override { return ""; }
    void setFrom(double) override {}
    void setLength(double) override {}
};

TEST_F(WorkoutRangeListTest, QueryEvaluatesOnTheWorkout)
{
    // The query takes tags, but the result below must be 3 with or without a range, whatever they
    // hold.
    VXTagSet tags{"ignored"};
    DayRange day;
    // The casts give both pointers one type, which a braced list in a range-based for needs to
    // deduce its element type.
    for (VXRangeItemBase const* range : {static_cast<VXRangeItemBase const*>(nullptr),
                                         static_cast<VXRangeItemBase const*>(&day)}) {
        std::unique_ptr<VXDataFrame> result(workout.query(nullptr, range, tags, "1+2"));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->vectorByName("y")->value(0), 3);
    }
    // An incomplete expression gives null rather than a frame, so callers must test the result.
    EXPECT_EQ(workout.query(nullptr, nullptr, tags, "1+"), nullptr);
}

// Records the range over which each symbol is read.
class RangeRecordingParser : public VXExpressionParser {
public:
    RangeRecordingParser() : VXExpressionParser(kTIME, nullptr) {}

    VXDataFrame* symbol(std::string const& name) override
    {
        // Notes the range in force at the moment of the read, so the list shows both the order of
        // the reads and any switch of range between them.
        seen.emplace_back(name, rangeItem ? rangeItem->tag() : std::string("(none)"));
        return new VXDataFrame(1.0);
    }
    VXDataFrame* function(std::string const&, std::vector<VXDataFrame*> const&) override
    {
        return new VXDataFrame(0.0);
    }

    std::vector<std::pair<std::string, std::string>> seen;
};

TEST_F(WorkoutRangeListTest, TrainingLoadReadsItsFirstArgumentOverTheWholeWorkout)
{
    add("all");
    add("range13");
    VXRangeItemBase const* shown = workout.findRangeByTag("range13");
    RangeRecordingParser parser;
    // The name of the function ignores case, and only its first argument moves to "all". The
    // second argument, the arguments of f and the b after them must read range13 again, which
    // shows that the earlier range is put back.
    std::unique_ptr<VXDataFrame> result(parser.evaluate("TL(a, b) + tl(c) + f(d, e) + b", &workout, shown, {}));
    ASSERT_NE(result, nullptr);
    using Seen = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(parser.seen, (Seen{{"a", "all"}, {"b", "range13"}, {"c", "all"}, {"d", "range13"}, {"e", "range13"},
                                 {"b", "range13"}}));

    // Without a range "all" the first argument has no range; without a document nothing changes.
    workout.deleteRangeByTag("all");
    parser.seen.clear();
    // Only the recorded reads matter here, so the result is freed at once. The pointer to range13
    // is still good, as only "all" was deleted.
    delete parser.evaluate("tl(a, b)", &workout, shown, {});
    EXPECT_EQ(parser.seen, (Seen{{"a", "(none)"}, {"b", "range13"}}));
    parser.seen.clear();
    delete parser.evaluate("tl(a, b)", nullptr, shown, {});
    EXPECT_EQ(parser.seen, (Seen{{"a", "range13"}, {"b", "range13"}}));
}

} // namespace
