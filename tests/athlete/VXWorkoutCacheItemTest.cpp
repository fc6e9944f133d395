#include "athlete/VXWorkoutCacheItem.h"

#include "AthleteTestSupport.h"
#include "TestApp.h"

#include "runtime/VXDate.h"
#include "runtime/VXFileAttributes.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using athletetest::innerArchiveOf;
using athletetest::structOf;

constexpr double NA = DBL_MAX;

// A completed ride with a whole-workout range and a few values of every kind.
VXWorkoutCacheItem ride()
{
    VXWorkoutCacheItem item;
    item.setRelativePath("2014/Smith_John_2014_03_01_10_00_00.zyl4");
    item.setLastModified(VXDateTime(2014, 3, 1, 12, 0, 0, 0));
    item.setDateTime(VXDateTime(2014, 3, 1, 10, 0, 0, 0));
    item.setSportType("Road Bike");
    item.setWorkoutTitle("Hills");
    item.setDescription("Three climbs");
    item.setNotes("Felt good");
    item.setWorkoutCode("H3");
    item.setCompliance(xCOMPLIANCEGOOD);
    item.setTags({"race", "Hills"});
    item.setDocumentViewed(true);
    item.setQlWorkoutId(-12345);
    item.setCalculationVersion(14);
    item.setPlanned(3600, 30000, 80, NA);
    item.setAllRangeLength(3700);
    item.setAllRangeMetric(vRECORDINGDURATION, 3650);
    item.setAllRangeMetric(vMOVINGDURATION, 3600);
    item.setAllRangeMetric(vDISTANCE, 31000);
    item.setAllRangeMetric(vTSS, 85);
    item.setAllRangeMetric(vNP, 240);
    item.setAllRangeMetric(vWORK, 800);
    item.setAthleteValue(vWEIGHT, 72);
    item.setAthleteValue(vSFTP, 260);
    return item;
}

TEST(VXWorkoutCacheItem, NewItemHoldsNothing)
{
    VXWorkoutCacheItem const item;
    EXPECT_EQ(item.compliance(), xCOMPLIANCENONE);
    EXPECT_FALSE(item.documentViewed());
    EXPECT_EQ(item.qlWorkoutId(), 0);
    EXPECT_FALSE(item.hasAllRange());
    EXPECT_EQ(item.totalDuration(), NA);
    EXPECT_EQ(item.valueForVariable(vTSS), NA);
    EXPECT_EQ(item.athleteValue(vWEIGHT), NA);
    EXPECT_FALSE(item.isCompleted());
}

TEST(VXWorkoutCacheItem, ValueForVariablePrefersOverrides)
{
    VXWorkoutCacheItem item = ride();
    item.setOverride(NA, 32000, NA, 900);
    struct Case {
        std::string name;
        double expected;
    } const cases[] = {
        {"elapsedduration", 3700},  {"duration", 3650},       {"movingduration", 3600},
        {"distance", 32000},        {"work", 900},            {"tss", 85},
        {"np", 240},                {"vi", NA},               {"plannedduration", 3600},
        {"planneddistance", 30000}, {"plannedtss", 80},       {"plannedwork", NA},
        {"date", VXDateTime(2014, 3, 1, 10, 0, 0, 0).serial()}, {"NP", NA}, {"weight", NA},
    };
    for (Case const& c : cases)
        EXPECT_EQ(item.valueForVariable(c.name), c.expected) << c.name;

    item.setOverride(4000, NA, 100, NA);
    EXPECT_EQ(item.valueForVariable("elapsedduration"), 4000);
    EXPECT_EQ(item.valueForVariable("movingduration"), 4000);
    EXPECT_EQ(item.valueForVariable("duration"), 4000);
    EXPECT_EQ(item.valueForVariable("tss"), 100);
    EXPECT_EQ(item.valueForVariable("distance"), 31000);
}

// The workout list reads a workout's training stress by the same rule as the training-load
// charts: out of range it is not available, whether computed or entered.
TEST(VXWorkoutCacheItem, AStressOutOfRangeIsNotAvailable)
{
    for (double const stress : {6936.0, -3.0}) {
        SCOPED_TRACE(stress);
        VXWorkoutCacheItem computed = ride();
        computed.setAllRangeMetric(vTSS, stress);
        EXPECT_EQ(computed.valueForVariable(vTSS), NA);
        VXWorkoutCacheItem entered = ride();
        entered.setOverride(NA, NA, stress, NA);
        EXPECT_EQ(entered.valueForVariable(vTSS), NA);
    }
    VXWorkoutCacheItem item = ride();
    item.setAllRangeMetric(vTSS, 5000);
    EXPECT_EQ(item.valueForVariable(vTSS), 5000);
}

TEST(VXWorkoutCacheItem, StringVariables)
{
    VXWorkoutCacheItem const item = ride();
    struct Case {
        std::string name;
        std::string expected;
    } const cases[] = {
        {"desc", "Three climbs"}, {"description", "Three climbs"}, {"notes", "Felt good"},
        {"subsport", "Road Bike"}, {"sport", "Bike"},               {"code", "H3"},
        {"title", "Hills"},        {"filepath", item.relativePath()}, {"weight", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(item.valueForStringVariable(c.name), c.expected) << c.name;
}

TEST(VXWorkoutCacheItem, PlannedAndCompletedIgnoreValuesThatAreNotAvailable)
{
    TestApp app;
    VXDate const today = VXDate::currentDate();
    VXWorkoutCacheItem planned;
    planned.setRelativePath("x.zyl4");
    planned.setDateTime(VXDateTime(today + 2, VXTime()));
    planned.setPlanned(3600, NA, 60, NA);
    // A range whose values are all missing is no actual data.
    planned.setAllRangeLength(NA);
    planned.setAllRangeMetric(vTSS, NA);
    EXPECT_TRUE(planned.isPlanned());
    EXPECT_FALSE(planned.isCompleted());

    VXWorkoutCacheItem past = planned;
    past.setDateTime(VXDateTime(today - 1, VXTime()));
    EXPECT_FALSE(past.isPlanned());
    EXPECT_FALSE(past.isCompleted());

    VXWorkoutCacheItem overridden = planned;
    overridden.setOverride(NA, NA, 50, NA);
    EXPECT_FALSE(overridden.isPlanned());
    EXPECT_TRUE(overridden.isCompleted());

    VXWorkoutCacheItem done = ride();
    done.setDateTime(VXDateTime(today, VXTime()));
    EXPECT_FALSE(done.isPlanned());
    EXPECT_TRUE(done.isCompleted());

    // A value that is not a number counts as not available, never as data.
    VXWorkoutCacheItem broken = planned;
    broken.setAllRangeLength(std::numeric_limits<double>::quiet_NaN());
    broken.setAllRangeMetric(vTSS, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(broken.isPlanned());
    EXPECT_EQ(broken.totalDuration(), NA);
}

TEST(VXWorkoutCacheItem, ArchiveRoundTrip)
{
    VXWorkoutCacheItem const item = ride();
    std::string body = innerArchiveOf(item);
    VXWorkoutCacheItem read;
    ASSERT_TRUE(read.decode(structOf(body)));
    EXPECT_EQ(read.relativePath(), item.relativePath());
    EXPECT_EQ(read.lastModified(), item.lastModified());
    EXPECT_EQ(read.dateTime(), item.dateTime());
    EXPECT_EQ(read.sportType(), "Road Bike");
    EXPECT_EQ(read.workoutTitle(), "Hills");
    EXPECT_EQ(read.description(), "Three climbs");
    EXPECT_EQ(read.notes(), "Felt good");
    EXPECT_EQ(read.workoutCode(), "H3");
    EXPECT_EQ(read.compliance(), xCOMPLIANCEGOOD);
    EXPECT_EQ(read.tags(), item.tags());
    EXPECT_TRUE(read.documentViewed());
    EXPECT_EQ(read.qlWorkoutId(), -12345);
    EXPECT_EQ(read.calculationVersion(), 14u);
    EXPECT_TRUE(read.hasAllRange());
    for (std::string const* name : VXWorkoutCacheItem::rangeMetricNames())
        EXPECT_EQ(read.allRangeMetric(*name), item.allRangeMetric(*name)) << *name;
    for (char const* name : {"elapsedduration", "plannedduration", "planneddistance", "plannedtss", "plannedwork"})
        EXPECT_EQ(read.valueForVariable(name), item.valueForVariable(name)) << name;
    for (std::string const* name : VXWorkoutCacheItem::athleteValueNames())
        EXPECT_EQ(read.athleteValue(*name), item.athleteValue(*name)) << *name;

    // Without a cached range none is read back.
    VXWorkoutCacheItem bare;
    bare.setRelativePath("2014/a.zyl4");
    body = innerArchiveOf(bare);
    ASSERT_TRUE(read.decode(structOf(body)));
    EXPECT_FALSE(read.hasAllRange());
    EXPECT_EQ(read.compliance(), xCOMPLIANCENONE);
}

// Two writes within one millisecond of the file clock differ only in their size or finer time:
// the stored entry keeps both, so a reload still tells them apart. An entry of an older cache
// has the time alone and compares by it.
TEST(VXWorkoutCacheItem, ArchiveKeepsTheWholeFileStamp)
{
    VXDateTime const time(2014, 3, 1, 12, 0, 0, 250);
    auto file = [&](uint64_t size, uint32_t nanoseconds) {
        VXFileAttributes attributes("2014/a.zyl4", size, time, VXFileAttributes::RegularFile);
        attributes.setSubMillisecondNanoseconds(nanoseconds);
        return attributes;
    };
    VXWorkoutCacheItem item = ride();
    // Beyond 32 bits, so that the size is not cut to an unsigned int on its way.
    item.setFileState(file(5000000123ull, 999998));
    std::string body = innerArchiveOf(item);
    VXWorkoutCacheItem read;
    ASSERT_TRUE(read.decode(structOf(body)));
    EXPECT_TRUE(read.fileStamp().detailed);
    EXPECT_EQ(read.fileStamp().size, 5000000123ull);
    EXPECT_EQ(read.fileStamp().nanoseconds, 999998u);
    struct Case {
        VXFileAttributes file;
        bool same;
        char const* what;
    };
    Case const cases[] = {
        {file(5000000123ull, 999998), true, "the same write"},
        {file(5000000123ull, 999999), false, "a write one nanosecond later"},
        {file(5000000124ull, 999998), false, "a write of another size"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(read.sameFileState(c.file), c.same) << c.what;

    // An older cache stored the time alone: any size and finer time within that millisecond match.
    VXWorkoutCacheItem old = ride();
    old.setLastModified(time);
    body = innerArchiveOf(old);
    ASSERT_TRUE(read.decode(structOf(body)));
    EXPECT_FALSE(read.fileStamp().detailed);
    for (Case const& c : cases)
        EXPECT_TRUE(read.sameFileState(c.file)) << c.what;

    // A finer time that cannot be one is not taken; nor is half of the pair.
    VXEncoder encoder(1);
    VXEncoder* damaged = encoder.structArchive(VXWorkoutCacheItem::archiveId);
    damaged->encode(3303, "2014/a.zyl4");
    time.encode(damaged->structArchive(3304));
    damaged->encode(3330, 12.0);
    damaged->encode(3331, 1000000u);
    VXMemoryWriter writer("");
    encoder.write(&writer);
    std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    VXDecoder outer(structOf(bytes));
    ASSERT_TRUE(outer.decodeNext());
    VXDecoder inner(outer.structValue());
    ASSERT_TRUE(inner.decodeNext());
    ASSERT_TRUE(read.decode(inner.structValue()));
    EXPECT_FALSE(read.fileStamp().detailed);
}

TEST(VXWorkoutCacheItem, DecodeOfDamagedArchives)
{
    std::string body = innerArchiveOf(ride());
    // Every truncation reads without harm; the item is usable only with its path.
    for (size_t cut = 0; cut < body.size(); ++cut) {
        std::string part = body.substr(0, cut);
        VXWorkoutCacheItem read;
        read.decode(structOf(part));
        EXPECT_TRUE(read.relativePath().empty() || read.relativePath() == ride().relativePath());
    }
    // Fields of the wrong wire type are ignored.
    VXEncoder encoder(1);
    VXEncoder* item = encoder.structArchive(VXWorkoutCacheItem::archiveId);
    item->encode(3303, 17u);       // path as a number
    item->encode(3315, "3600");    // planned duration as a text
    item->encode(3313, "yes");     // viewed as a text
    VXMemoryWriter writer("");
    encoder.write(&writer);
    std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    VXDecoder outer(structOf(bytes));
    ASSERT_TRUE(outer.decodeNext());
    VXDecoder inner(outer.structValue());
    ASSERT_TRUE(inner.decodeNext());
    VXWorkoutCacheItem read;
    EXPECT_FALSE(read.decode(inner.structValue()));
    EXPECT_EQ(read.plannedDuration(), NA);
    EXPECT_FALSE(read.documentViewed());
}

} // namespace
