/*
 * Checks the naming scheme of the import folder from both sides: names are parsed into an athlete
 * and a start time, and copies are given names that parse back to the same values. The parsing
 * tests run from a table and need no files. The copying tests take the start time from a real
 * device file, build the expected name from it and compare. Two application classes replace
 * copyFile, one to fail at once and one to note what is on disk at the moment of the copy.
 */
#include "StoreTestApp.h"
#include "TestData.h"
#include "TestFiles.h"
#include "TestApp.h"

#include "runtime/VXDateTime.h"
#include "setup/VXImportFilesThread.h"
#include "runtime/VXTranslate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// One row of the table. Where parses is false, the remaining fields are mere filler and are not
// read.
struct NameCase {
    char const* name;
    bool parses;
    char const* uniqueName;
    unsigned int year, month, day, hour, minute, second;
};

class ParseFilename : public testing::TestWithParam<NameCase> {};

// Both outputs start with recognisable values, "untouched" and 2000-01-02 03:04:05. A refused name
// must leave both as they were, so a parser that writes the athlete before it has checked the date
// would fail here.
TEST_P(ParseFilename, ReadsTheAthleteAndTheStartOrLeavesTheOutputsAlone)
{
    TestApp app;
    NameCase const& c = GetParam();
    std::string uniqueName = "untouched";
    VXDateTime start(2000, 1, 2, 3, 4, 5, 0);
    bool const parsed = VXImportFilesThread::parseFilename(c.name, uniqueName, start);
    ASSERT_EQ(parsed, c.parses) << c.name;
    if (!c.parses) {
        EXPECT_EQ(uniqueName, "untouched");
        EXPECT_EQ(start, VXDateTime(2000, 1, 2, 3, 4, 5, 0));
        return;
    }
    EXPECT_EQ(uniqueName, c.uniqueName);
    EXPECT_EQ(start, VXDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, 0));
}

// The six numbers are the last pieces between underscores, so the athlete's part may hold
// underscores itself: "van_der_Berg_Anna_2015_03_01_10_00_07#3.fit" gives "van_der_Berg_Anna" and
// second 7. What follows the digits of the seconds, such as "#3" or " (2)", is dropped, while a
// "#2" inside the athlete's part is kept. A folder in front and a lacking extension do no harm.
// The years 1900 and 2100 are both refused, as are 30 February, hour 24, minute 60 and a year too
// large for 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseFilename,
    testing::Values(
        NameCase{"Smith_John_2015_03_01_10_00_00.fit", true, "Smith_John", 2015, 3, 1, 10, 0, 0},
        NameCase{"/data/Import/Smith_John_2015_03_01_10_00_00.fit", true, "Smith_John", 2015, 3, 1, 10, 0, 0},
        NameCase{"van_der_Berg_Anna_2015_03_01_10_00_07#3.fit", true, "van_der_Berg_Anna", 2015, 3, 1, 10, 0, 7},
        NameCase{"Smith_John #2_2015_03_01_10_00_00.fit", true, "Smith_John #2", 2015, 3, 1, 10, 0, 0},
        NameCase{"A__2015_03_01_10_00_00.fit", true, "A_", 2015, 3, 1, 10, 0, 0},
        NameCase{"Rider One_2014_05_06_07_08_09.srm", true, "Rider One", 2014, 5, 6, 7, 8, 9},
        NameCase{"A_2015_03_01_10_00_00", true, "A", 2015, 3, 1, 10, 0, 0},
        NameCase{"A_2015_03_01_10_00_00 (2).fit", true, "A", 2015, 3, 1, 10, 0, 0},
        // Too few pieces.
        NameCase{"2015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"ride.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"A_2015_03_01_10_00_", false, "", 0, 0, 0, 0, 0, 0},
        // Numbers that are no date-time.
        NameCase{"A_2015_02_30_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"A_2015_03_01_24_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"A_2015_03_01_10_60_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"A_1900_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"A_2100_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"A_year_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"A_4294967297015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        // Names that would not stay one folder of the data store.
        NameCase{"_2015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{".._2015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"._2015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"a..b_2015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"..\\etc_2015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"tab\there_2015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0},
        NameCase{"del\x7Fhere_2015_03_01_10_00_00.fit", false, "", 0, 0, 0, 0, 0, 0}));

// A single dot inside a name is fine, as in "A.B", but a double dot is refused wherever it stands,
// as in "x..". Separators of both kinds and control characters are refused too, while letters
// outside ASCII pass.
TEST(ImportNames, UniqueNamesThatNameOneFolderOnly)
{
    EXPECT_TRUE(VXImportFilesThread::isSafeUniqueName("Smith_John"));
    EXPECT_TRUE(VXImportFilesThread::isSafeUniqueName("Müller_Jörg #2"));
    EXPECT_TRUE(VXImportFilesThread::isSafeUniqueName("A.B"));
    for (char const* bad : {"", ".", "..", "a/b", "a\\b", "x..", "a\nb", "\x01"})
        EXPECT_FALSE(VXImportFilesThread::isSafeUniqueName(bad)) << bad;
}

// The copy that names files for the import folder.
class CopyToImport : public testing::Test {
protected:
    StoreTestApp app;
};

TEST_F(CopyToImport, NamesTheCopyAfterTheAthleteAndTheStartWithASuffixOnAClash)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    VXDateTime start;
    ASSERT_TRUE(app.workoutDateTimeFromFile(fit, start));
    // The expected name is built from the start stored in the workout, since the source's own file
    // name says nothing about it.
    std::string const plain = stringFormat("Smith_John_%04u_%02u_%02u_%02u_%02u_%02u", start.year(), start.month(),
                                           start.day(), start.hour(), start.minute(), start.second());

    std::string first, second, error;
    ASSERT_TRUE(VXImportFilesThread::copyFileToImportDirectory(fit, "Smith_John", first, error)) << error;
    EXPECT_EQ(first, app.appendToPath(app.importFolder(), plain + ".fit"));
    // The same source again: the plain name is now taken, so the copy gets "#2", placed before the
    // extension.
    ASSERT_TRUE(VXImportFilesThread::copyFileToImportDirectory(fit, "Smith_John", second, error)) << error;
    EXPECT_EQ(second, app.appendToPath(app.importFolder(), plain + "#2.fit"));
    EXPECT_TRUE(fs::exists(fit));

    std::string name;
    VXDateTime parsed;
    ASSERT_TRUE(VXImportFilesThread::parseFilename(second, name, parsed));
    EXPECT_EQ(name, "Smith_John");
    // The name carries whole seconds only, so any milliseconds in the workout's start are lost on
    // the way and must not count.
    EXPECT_EQ(parsed.compareNoMilliseconds(start), 0);
}

TEST_F(CopyToImport, AnotherExtensionTakesThePlainNameAndAReadOnlySourceArrivesWritable)
{
    ZYL4_REQUIRE_DATA(srm, "srm/2009_12_21_05_42_14.srm");
    fs::path const source = fs::path(app.tempFolder()) / "ride.srm";
    fs::copy_file(srm, source);
    // All three write bits are taken away, so a copy that merely kept the source's permissions
    // would arrive read-only and fail the last check.
    fs::permissions(source, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::string copy, error;
    ASSERT_TRUE(VXImportFilesThread::copyFileToImportDirectory(source.string(), "Rider", copy, error)) << error;
    // The whole path is searched, not just the file name, so this also relies on the temporary
    // folder having no "#" in its path.
    EXPECT_EQ(copy.find('#'), std::string::npos);
    EXPECT_NE((fs::status(copy).permissions() & fs::perms::owner_write), fs::perms::none);
}

TEST_F(CopyToImport, AFileWithoutAReadableStartIsRefused)
{
    fs::path const source = fs::path(app.tempFolder()) / "notes.fit";
    std::ofstream(source) << "not a device file";
    std::string copy, error;
    EXPECT_FALSE(VXImportFilesThread::copyFileToImportDirectory(source.string(), "Rider", copy, error));
    EXPECT_EQ(error, "Unable to get workout date/time for " + source.string() + ".");
    // The refusal comes before anything is written: neither a partial copy nor a side file may be
    // left for an import to find.
    EXPECT_TRUE(fs::is_empty(app.importFolder()));
}

// A copy that fails for another reason than a taken name reports that reason at once.
class FullDiskApp : public StoreTestApp {
public:
    // Workers are joined here, while this class is still whole. In the base destructor its members
    // would be gone and copyFile would no longer resolve to this override.
    ~FullDiskApp() override { joinWorkers(); }
    bool copyFile(std::string const&, std::string const&, std::string& error) const override
    {
        ++copies;
        error = "The disk is full.";
        return false;
    }
    // Mutable because copyFile is const in the interface and still has to count its calls.
    mutable int copies = 0;
};

TEST(CopyToImportFailure, ACopyFailureIsReportedAsItselfAfterOneAttempt)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    FullDiskApp app;
    std::string copy, error;
    EXPECT_FALSE(VXImportFilesThread::copyFileToImportDirectory(fit, "Rider", copy, error));
    EXPECT_EQ(error, "The disk is full.");
    // A clash of names is answered with the next suffix, but a full disk would fail for each name
    // alike. Exactly one call shows that the error ended the search.
    EXPECT_EQ(app.copies, 1);
}

// An import running while a copy is made must never see the workout file without its side file.
class WatchingCopyApp : public StoreTestApp {
public:
    // Joined here for the same reason as above: a worker may still call the override, which writes
    // to this class's vector.
    ~WatchingCopyApp() override { joinWorkers(); }
    bool copyFile(std::string const& from, std::string const& to, std::string& error) const override
    {
        // Notes what the side file holds just before the workout is copied, with an empty string
        // if there is none. It is noted ahead of the failure branch, so failing copies leave an
        // entry too.
        sideFileBeforeCopy.push_back(fs::exists(to + ".meta") ? readFileBytes(to + ".meta") : std::string());
        if (failCopies) {
            error = "The disk is full.";
            return false;
        }
        return StoreTestApp::copyFile(from, to, error);
    }
    mutable std::vector<std::string> sideFileBeforeCopy;
    bool failCopies = false;
};

TEST(CopyToImportWithSideFile, TheSideFileIsInPlaceBeforeTheCopyAndTakenNamesArePassedOver)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    WatchingCopyApp app;
    VXDateTime start;
    ASSERT_TRUE(app.workoutDateTimeFromFile(fit, start));
    std::string const plain = stringFormat("Rider_%04u_%02u_%02u_%02u_%02u_%02u", start.year(), start.month(),
                                           start.day(), start.hour(), start.minute(), start.second());
    // A side file left without its workout file keeps its name taken: it is never given to another copy.
    std::string const stale = app.appendToPath(app.importFolder(), plain + ".fit.meta");
    // Only the side file exists, without "plain.fit" itself, so a check for the workout file alone
    // would call the name free and overwrite these bytes.
    writeFileBytes(stale, "{\"tssOverride\":1.0}");

    std::string copy, error;
    ASSERT_TRUE(VXImportFilesThread::copyFileToImportDirectory(fit, "Rider", copy, error, "{\"tssOverride\":85.5}"))
        << error;
    EXPECT_EQ(copy, app.appendToPath(app.importFolder(), plain + "#2.fit"));
    // A single entry also shows that no copy was attempted under the plain name; the taken side
    // file was noticed before that.
    EXPECT_EQ(app.sideFileBeforeCopy, std::vector<std::string>{"{\"tssOverride\":85.5}"});
    EXPECT_EQ(readFileBytes(copy + ".meta"), "{\"tssOverride\":85.5}");
    EXPECT_EQ(readFileBytes(stale), "{\"tssOverride\":1.0}");

    // A copy that fails takes its side file away again.
    app.failCopies = true;
    EXPECT_FALSE(VXImportFilesThread::copyFileToImportDirectory(fit, "Rider", copy, error, "{\"tssOverride\":9.0}"));
    EXPECT_EQ(error, "The disk is full.");
    // The plain name and "#2" are both taken by now, so the failed copy was working under "#3",
    // and its side file must be gone again.
    EXPECT_FALSE(fs::exists(app.appendToPath(app.importFolder(), plain + "#3.fit.meta")));
}

} // namespace
