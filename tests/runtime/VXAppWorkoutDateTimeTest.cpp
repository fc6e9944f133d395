/*
 * Checks how the application finds a workout's start time without opening the workout as a
 * document, from a file on disk or from bytes in memory. The extension alone chooses the format,
 * in any letter case, and the content must then fit that format. The fixture supplies the inputs:
 * it writes given bytes under a chosen name, passes bytes to the memory probe and produces a
 * native file from a fresh document. A probe reports failure by returning false.
 */
#include "FixturesZYL3.h"
#include "TestApp.h"
#include "TestData.h"
#include "TestFiles.h"
#include "TestWorkoutDocument.h"

#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct WorkoutDateTimeTest : ::testing::Test {
    TestApp app;

    // Documents are written with the build number of the host.
    WorkoutDateTimeTest() { app.setApplicationVersion("812"); }

    // The bytes under a name of the test's own folder.
    std::string place(std::string const& name, std::string const& bytes)
    {
        std::string const path = app.appendToPath(app.tempFolder(), name);
        writeFileBytes(path, bytes);
        return path;
    }

    // Adapts a string to the vector of bytes the memory probe takes. The string may hold zero
    // bytes, as it is copied by its length.
    bool fromMemory(std::string const& bytes, std::string const& extension, VXDateTime& result)
    {
        return app.workoutDateTimeFromMemory(std::vector<char>(bytes.begin(), bytes.end()), extension, result);
    }

    // Returns an empty string when writing fails, so callers check for that first. The bytes are
    // copied out with their size, because the writer and its buffer end with this function.
    std::string nativeFile(VXDateTime const& start)
    {
        TestWorkoutDocument workout;
        workout.setDateTimeX(start);
        VXMemoryWriter writer("test");
        if (!workout.writeDocument(&writer))
            return std::string();
        return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
    }
};

TEST_F(WorkoutDateTimeTest, RealFitFileByExtensionInAnyLetterCase)
{
    ZYL4_REQUIRE_DATA(source, "fit/activity-small-fenix2-run.fit");
    std::string const bytes = readFileBytes(source);
    VXDateTime expected;
    // The reading of the original file serves as the reference for the renamed copies and the
    // memory probe. The year check below only makes sure that it is a plausible date.
    ASSERT_TRUE(app.workoutDateTimeFromFile(source, expected));
    EXPECT_GT(expected.date().year(), 2010u);

    for (char const* name : {"Ride.FIT", "ride.fit", "ride.Fit"}) {
        // A fresh value in each round, so a result from an earlier name cannot pass for this one.
        VXDateTime start;
        ASSERT_TRUE(app.workoutDateTimeFromFile(place(name, bytes), start)) << name;
        EXPECT_EQ(start, expected) << name;
    }
    for (char const* extension : {"fit", "FIT"}) {
        VXDateTime start;
        ASSERT_TRUE(fromMemory(bytes, extension, start)) << extension;
        EXPECT_EQ(start, expected) << extension;
    }
}

TEST_F(WorkoutDateTimeTest, RealSrmFileByExtensionInAnyLetterCase)
{
    ZYL4_REQUIRE_DATA(source, "srm/2009_12_21_05_42_14.srm");
    std::string const bytes = readFileBytes(source);
    // The same moment as in the name of the sample file, 2009_12_21_05_42_14.
    VXDateTime const expected(2009, 12, 21, 5, 42, 14, 0);
    VXDateTime start;
    ASSERT_TRUE(app.workoutDateTimeFromFile(source, start));
    EXPECT_EQ(start, expected);
    ASSERT_TRUE(app.workoutDateTimeFromFile(place("RIDE.SRM", bytes), start));
    EXPECT_EQ(start, expected);
    VXDateTime fromBytes;
    ASSERT_TRUE(fromMemory(bytes, "Srm", fromBytes));
    EXPECT_EQ(fromBytes, expected);
}

TEST_F(WorkoutDateTimeTest, NativeFilesOfBothEditionsByExtension)
{
    VXDateTime const start(2022, 8, 9, 6, 45, 30, 0);
    std::string const native = nativeFile(start);
    ASSERT_FALSE(native.empty());
    for (char const* name : {"week.zyl4", "week.ZYL4"}) {
        VXDateTime probed;
        ASSERT_TRUE(app.workoutDateTimeFromFile(place(name, native), probed)) << name;
        EXPECT_EQ(probed, start) << name;
    }
    VXDateTime probed;
    ASSERT_TRUE(fromMemory(native, "Zyl4", probed));
    EXPECT_EQ(probed, start);

    // A ".zyl" file is the previous edition's, whatever it holds.
    EXPECT_FALSE(app.workoutDateTimeFromFile(place("x.zyl", native), probed));
    // A file with the fixture's default values, whose start is day 40000 at 9 o'clock, as checked
    // below.
    std::string const old = workoutFileZYL3(WorkoutFileZYL3{});
    ASSERT_TRUE(app.workoutDateTimeFromFile(place("x.ZYL", old), probed));
    EXPECT_EQ(probed.date().serial(), 40000u);
    EXPECT_EQ(probed.time().hour(), 9u);
    // The reverse of the ".zyl" check above: the previous edition's bytes are refused under the
    // new extension, so neither reader falls back to the other.
    EXPECT_FALSE(fromMemory(old, "zyl4", probed));
}

TEST_F(WorkoutDateTimeTest, NamesWithoutADatedExtensionGiveFalseAndLeaveTheResult)
{
    ZYL4_REQUIRE_DATA(source, "fit/activity-small-fenix2-run.fit");
    std::string const bytes = readFileBytes(source);
    // A recognisable value that must come back unchanged, which shows that a refused name does not
    // touch the caller's variable.
    VXDateTime const untouched(2001, 2, 3, 4, 5, 6, 0);
    // The content is a valid FIT file every time, so only the name can cause the refusal. What
    // counts is the text after the last dot: "gz" for "ride.fit.gz", nothing for "ride.fit.".
    for (char const* name : {"ride.fit.gz", "ride.tcx", "ride", "ride.fit.", "ride.xfit"}) {
        VXDateTime result = untouched;
        EXPECT_FALSE(app.workoutDateTimeFromFile(place(name, bytes), result)) << name;
        EXPECT_EQ(result, untouched) << name;
    }
    // The memory probe takes the extension itself, not a dotted one or a file name.
    for (char const* extension : {".fit", "ride.fit", "", "gpx"}) {
        VXDateTime result = untouched;
        EXPECT_FALSE(fromMemory(bytes, extension, result)) << extension;
        EXPECT_EQ(result, untouched) << extension;
    }
    VXDateTime result;
    // A missing file is answered with false, like an unsupported name, although its extension is a
    // known one.
    EXPECT_FALSE(app.workoutDateTimeFromFile(app.appendToPath(app.tempFolder(), "missing.fit"), result));
}

TEST_F(WorkoutDateTimeTest, DamagedFilesGiveFalse)
{
    ZYL4_REQUIRE_DATA(source, "fit/activity-small-fenix2-run.fit");
    std::string const bytes = readFileBytes(source);
    VXDateTime result;
    // Each extension names a supported format, but the bytes are empty or break off early, such as
    // the first 10 bytes of a real FIT file.
    struct Case {
        char const* extension;
        std::string bytes;
    } const cases[] = {
        {"fit", bytes.substr(0, 10)}, {"fit", ""},  {"srm", "SRM7"},  {"zyl4", "zyl4\x1a"},
        {"zyl", "zyl"},                {"log", "x"}, {"json", "{\"x"}, {"zrm", "<not"},
    };
    // Only the return value is checked here; the test makes no promise about the result after
    // damaged input.
    for (Case const& c : cases)
        EXPECT_FALSE(fromMemory(c.bytes, c.extension, result)) << c.extension;
}

} // namespace
