// Device files that do not date their start, put into the import folder by hand: a FIT file cut
// before its first record and a kept TCX file. The import dates such a file by its side file, then
// by its import name, or refuses it; a file that holds its own date keeps it. None is stored dated
// at the import.

#include "ImportTestSupport.h"

#include "../import/FitActivityWriter.h"

#include "import/VXFitImport.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace undatedimport {

using importtest::filesIn;
using importtest::runToEnd;
using importtest::storedWorkouts;

constexpr uint32_t kTimerStart = 698070063; // a FIT date in February 2012
constexpr uint32_t kOnClock = 5000;         // the device's seconds since it was switched on
constexpr uint32_t kDamaged = kTimerStart ^ (1u << 27); // one wrong bit: 1,553 days earlier
constexpr uint32_t kAhead = 0xC0000000;                 // a FIT date in 2092
constexpr uint32_t kNone = kFitDateTimeInvalid;

// A ride's file_id and timer events, cut before its first record; the file's creation, the
// timer's start and its stop as given (none: not there), the stop a minute after the start unless
// given.
std::string cutRide(uint32_t created, uint32_t timerStart, uint32_t timerStop = 0)
{
    fitimport::ActivityWriter w;
    w.fileIdCreated(1, 1036, 3812345678u, created);
    if (timerStart != kNone)
        w.timerStart(timerStart);
    if (timerStop != kNone)
        w.timerStop(timerStop == 0 ? timerStart + 60 : timerStop);
    std::vector<uint8_t> const bytes = w.file();
    // Without its checksum: cut.
    return std::string(bytes.begin(), bytes.end() - 2);
}

struct Case {
    char const* what;
    std::string bytes;
    char const* extension;
    char const* importDate; // the import name's date part
    char const* sideFile;   // the side file's start; none when null
    char const* stored;     // the stored start; refused when null
};

class UndatedImport : public testing::Test {
protected:
    StoreTestApp app;
};

TEST_F(UndatedImport, AFileWithoutItsDateTakesItsSideFileOrImportNameOrIsRefused)
{
    std::string const undated = cutRide(kOnClock - 10, kOnClock);
    std::string const dated = cutRide(kOnClock - 10, kTimerStart);
    std::string const tcx = "<?xml version=\"1.0\"?><TrainingCenterDatabase/>";
    std::string const timerStart = fitStartDateTime(kTimerStart, VXRawFitData::unknownOffset, "ride.fit").displayISO();
    Case const cases[] = {
        {"FIT, undated, by its import name", undated, "fit", "2014_03_04_05_06_07", nullptr, "2014-03-04T05:06:07"},
        {"FIT, undated, by its side file", undated, "fit", "2014_03_04_05_06_07", "2013-07-08T09:10:11",
         "2013-07-08T09:10:11"},
        // A name an earlier build read off the device's clock dates nothing.
        {"FIT, undated, named by the device's clock", undated, "fit", "1990_01_01_01_23_20", nullptr, nullptr},
        {"FIT, dated by its timer's start", dated, "fit", "2015_06_01_10_00_00", nullptr, timerStart.c_str()},
        // A timer start more than a day from the file's creation: the other stamps tell which is right, or
        // nothing dates the file.
        {"FIT, a damaged timer start, its stop at the creation", cutRide(kTimerStart, kDamaged, kTimerStart + 60),
         "fit", "2015_06_01_10_00_00", nullptr, timerStart.c_str()},
        {"FIT, a damaged timer start alone, by its import name", cutRide(kTimerStart, kDamaged, kNone), "fit",
         "2014_03_04_05_06_07", nullptr, "2014-03-04T05:06:07"},
        {"FIT, a damaged timer start alone, by its side file", cutRide(kTimerStart, kDamaged, kNone), "fit",
         "2014_03_04_05_06_07", "2013-07-08T09:10:11", "2013-07-08T09:10:11"},
        {"FIT, a damaged timer start alone, named by the device's clock", cutRide(kTimerStart, kDamaged, kNone), "fit",
         "1990_01_01_01_23_20", nullptr, nullptr},
        // A start after the import dates nothing.
        {"FIT, created after the import, by its import name", cutRide(kAhead, kNone, kAhead + 60), "fit",
         "2014_03_04_05_06_07", nullptr, "2014-03-04T05:06:07"},
        {"FIT, its timer started after the import, by its import name", cutRide(kAhead - 60, kAhead), "fit",
         "2014_03_04_05_06_07", nullptr, "2014-03-04T05:06:07"},
        {"TCX, by its import name", tcx, "tcx", "2014_03_04_05_06_07", nullptr, "2014-03-04T05:06:07"},
        {"TCX, by its side file", tcx, "tcx", "2014_03_04_05_06_07", "2013-07-08T09:10:11", "2013-07-08T09:10:11"},
    };
    unsigned number = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // An athlete of its own for each case: the same device file stored twice is a duplicate.
        std::string const athlete = "Case_" + std::to_string(++number);
        app.addAthlete(athlete, "Case", std::to_string(number));
        std::string const name = athlete + "_" + c.importDate + "." + c.extension;
        std::string const path = app.appendToPath(app.importFolder(), name);
        writeFileBytes(path, c.bytes);
        if (c.sideFile)
            writeFileBytes(path + ".meta", std::string("{\"dateTime\":\"") + c.sideFile + "\"}");

        VXImportFilesThread import;
        runToEnd(app, import);
        std::string const told = import.outcome().fullText();
        EXPECT_TRUE(filesIn(app.importFolder()).empty());
        std::string const athleteFolder = app.appendToPath(app.storeFolder(), athlete);
        std::vector<std::string> const stored = storedWorkouts(athleteFolder);
        if (!c.stored) {
            EXPECT_EQ(told, "Imported 0 of 1 files.\n" + name + ": The file's start date and time could not be read.");
            EXPECT_TRUE(stored.empty()) << stored.front();
            std::vector<std::string> const failed = filesIn(app.appendToPath(app.importFolder(), "fail"));
            EXPECT_NE(std::find(failed.begin(), failed.end(), name), failed.end());
            continue;
        }
        EXPECT_TRUE(told.starts_with("Imported 1 of 1 files.")) << told;
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].substr(0, 5), std::string(c.stored).substr(0, 4) + "/") << stored[0];
        VXDocumentBase* document = app.open(app.appendToPath(athleteFolder, stored[0]));
        auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
        ASSERT_NE(workout, nullptr);
        EXPECT_EQ(workout->dateTime().displayISO(), c.stored);
        EXPECT_TRUE(workout->originalFileContents() == c.bytes);
        document->safeCloseDocument();
    }
}

} // namespace undatedimport
