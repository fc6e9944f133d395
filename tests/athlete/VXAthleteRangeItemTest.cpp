/*
 * Checks a range of calendar days that also carries workout totals for each sport. Most cases
 * build a range from a first day and a day count, change it through its setters, and read the
 * result back as numbers, as a sort key or as totals. The last case sends one filled range through
 * a clone and through an archive, so the state the earlier cases set up piece by piece must
 * survive both.
 */
#include "athlete/VXAthleteRangeItem.h"

#include "AthleteTestSupport.h"

#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {

using athletetest::innerArchiveOf;
using athletetest::structOf;

// Marks a missing number both in what the range returns and in what the setters and totals accept;
// it is compared exactly, so it must come back unchanged.
constexpr double NA = DBL_MAX;

TEST(VXAthleteRangeItem, StartAndLengthAreDays)
{
    VXAthleteRangeItem const unset;
    EXPECT_EQ(unset.from(), NA);
    EXPECT_EQ(unset.length(), NA);
    EXPECT_EQ(unset.variableValue(vTSS), NA);
    EXPECT_EQ(unset.unitsTag(), "DATE");

    VXAthleteRangeItem const week("Week", "w", VXDateRange(VXDate(2014, 3, 3), 7u), true);
    EXPECT_EQ(week.from(), VXDate(2014, 3, 3).serial());
    EXPECT_EQ(week.length(), 7);
    EXPECT_TRUE(week.isInRange(VXDateTime(2014, 3, 3, 0, 0, 0, 0)));
    // Seven days from 3 March cover 3 to 9 March: the last millisecond of the 9th is inside, and
    // midnight on the 10th is outside.
    EXPECT_TRUE(week.isInRange(VXDateTime(2014, 3, 9, 23, 59, 59, 999)));
    EXPECT_FALSE(week.isInRange(VXDateTime(2014, 3, 10, 0, 0, 0, 0)));

    VXAthleteRangeItem const empty("Empty", "e", VXDateRange(VXDate(2014, 3, 3), 0u), true);
    EXPECT_FALSE(empty.isInRange(VXDateTime(2014, 3, 3, 0, 0, 0, 0)));
    EXPECT_EQ(empty.length(), 0);
}

TEST(VXAthleteRangeItem, SettersRoundAndRefuseWhatIsNotAvailable)
{
    VXAthleteRangeItem range("R", "r", VXDateRange(VXDate(2014, 1, 1), 10u), true);
    // The fraction 0.4 rounds down to the same day, and moving the start keeps the ten-day length.
    range.setFrom(VXDate(2015, 1, 1).serial() + 0.4);
    EXPECT_EQ(range.dateRange().from(), VXDate(2015, 1, 1));
    EXPECT_EQ(range.dateRange().length(), 10u);
    range.setLength(2.6);
    EXPECT_EQ(range.length(), 3);
    // A missing length turns into zero days, whereas a missing start, set below, is read back as
    // missing.
    range.setLength(NA);
    EXPECT_EQ(range.length(), 0);
    range.setLength(1e12); // stops at the calendar's end
    EXPECT_EQ(range.dateRange().to(), maxDate);
    range.setFrom(NA);
    EXPECT_EQ(range.from(), NA);
}

TEST(VXAthleteRangeItem, SortKeyIsGroupFirstDayAndLength)
{
    VXAthleteRangeItem range("R", "r", VXDateRange(VXDate(2014, 3, 3), 7u), true);
    // The key is 20140303 followed by the length padded to four digits, 0007; an unset group adds
    // nothing in front.
    EXPECT_EQ(range.sortKey(), "201403030007");
    range.setSortGroup("2");
    EXPECT_EQ(range.sortKey(), "2201403030007");
}

TEST(VXAthleteRangeItem, PerSportTotals)
{
    VXAthleteRangeItem range("R", "r", VXDateRange(VXDate(2014, 3, 3), 7u), true);
    EXPECT_EQ(range.metricsBySportType("Run").workoutCount, 0);
    EXPECT_EQ(range.metrics().size(), 1u); // a zero entry was made
    range.addToMetrics("Run", 50, 3600, 10000);
    // The workout still counts and its duration is added: 3600 + 1800 = 5400, with a count of 2.
    range.addToMetrics("Run", NA, 1800, NA); // missing values add nothing
    range.addToMetrics("run", 10, 10, 10);   // keyed with case
    VXAthleteRangeMetrics const run = range.metricsBySportType("Run");
    EXPECT_EQ(run.workoutCount, 2);
    EXPECT_EQ(run.tss, 50);
    EXPECT_EQ(run.duration, 5400);
    EXPECT_EQ(run.distance, 10000);
    EXPECT_EQ(range.metricsBySportType("run").workoutCount, 1);
}

TEST(VXAthleteRangeItem, CloneAndArchiveKeepEverything)
{
    VXAthleteRangeItem range("Spring block", "range4", VXDateRange(VXDate(2014, 3, 3), 21u), false);
    range.addTag(rUSER);
    range.setSortGroup("0");
    range.setNeedsUpdate(false);
    range.addToMetrics("Run", 50, 3600, 10000);

    std::unique_ptr<VXRangeItemBase> copy(range.clone());
    // The clone arrives as a base pointer, so the cast proves the full type was copied, totals
    // included.
    auto const* clone = dynamic_cast<VXAthleteRangeItem const*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->metricsBySportType("Run").tss, 50);

    std::string body = innerArchiveOf(range);
    VXAthleteRangeItem read;
    ASSERT_TRUE(read.decode(structOf(body)));
    EXPECT_EQ(read.displayName(), "Spring block");
    EXPECT_EQ(read.tag(), "range4");
    EXPECT_TRUE(read.hasTag(rUSER));
    EXPECT_EQ(read.dateRange(), range.dateRange());
    EXPECT_FALSE(read.visible());
    EXPECT_FALSE(read.needsUpdate());
    EXPECT_EQ(read.sortKey(), range.sortKey());
    EXPECT_EQ(read.metricsBySportType("Run").workoutCount, 1);
    EXPECT_EQ(read.metricsBySportType("Run").distance, 10000);

    // Without a tag the range is not usable; every cut of the archive reads without harm.
    for (size_t cut = 0; cut < body.size(); ++cut) {
        // Results are not checked here, as a cut may or may not decode; each cut gets a fresh
        // range so nothing carries over.
        std::string part = body.substr(0, cut);
        VXAthleteRangeItem partial;
        partial.decode(structOf(part));
    }
    VXAthleteRangeItem untagged("x", "", VXDateRange(), true);
    body = innerArchiveOf(untagged);
    EXPECT_FALSE(read.decode(structOf(body)));
}

} // namespace
