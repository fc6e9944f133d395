// Files stamped by a device's own clock (seconds since it was switched on, no date) on the roads
// into the import that carry no start in a side file: the companion's page, the upgrade's copy of
// a workout without an override, and a file put into the import folder by hand. Each is dated as
// the date probe dates a dropped file, by the file and then by its name, or refused; none is
// stored dated at the import.

#include "ImportTestSupport.h"
#include "TestData.h"
#include "WizardTestSupport.h"

#include "../import/FitActivityWriter.h"

#include "FakeInputPeers.h"
#include "import/VXFitImport.h"
#include "runtime/VXFileList.h"
#include "setup/VXSendrelPage.h"
#include "setup/VXUpgradeZYL3.h"
#include "ui/VXPullDownWidget.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

using importtest::filesIn;
using importtest::storedWorkouts;

constexpr uint32_t kCreated = 698070063; // a FIT date in February 2012

// A minute's ride on the device's clock whose file_id tells, as a date, when the file was made.
std::vector<uint8_t> clockRideCreated()
{
    constexpr uint32_t kClock = 5000; // seconds since the device was switched on
    fitimport::ActivityWriter w;
    w.fileIdCreated(1, 1036, 3812345678u, kCreated);
    w.timerStart(kClock);
    for (unsigned i = 0; i < 60; ++i)
        w.record(kClock + i, 3000, 2600);
    w.timerStop(kClock + 59);
    w.session(kClock, 59000, 2);
    return w.file();
}

enum class Road { Companion, Upgrade, ByHand };
enum class Shape { Created, Named, Undated };

struct Case {
    Road road;
    Shape shape;
    char const* realFile; // below the shared "fit" folder; the built ride when null
};

std::string describe(Case const& c)
{
    static std::map<Road, std::string> const roads{
        {Road::Companion, "companion"}, {Road::Upgrade, "upgrade"}, {Road::ByHand, "by hand"}};
    static std::map<Shape, std::string> const shapes{{Shape::Created, "dated by its creation time"},
                                                     {Shape::Named, "dated by its name"},
                                                     {Shape::Undated, "undated"}};
    return roads.at(c.road) + ", " + shapes.at(c.shape) + ", " + (c.realFile ? c.realFile : "built");
}

struct DeviceClockRoads : StorePageFixture {
    void runCompanion(std::string const& source, std::string const& athlete)
    {
        FakeDialogPeer::nextScript = [=](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            fakePeerAs<FakePullDownPeer>(page->childWithTag("athlete"))->setSelection(athlete);
            fakePeerAs<FakeButtonPeer>(page->childWithTag("close"))->userClicks();
        };
        EXPECT_EQ(VXSendrelPage::run(nullptr, source), "close");
    }
    // The upgrade's copy of one workout of the old store that its calendar gives no override.
    void runUpgrade(std::string const& source, std::string const& athlete)
    {
        std::string const folder = fs::path(source).parent_path().string();
        VXFileList files;
        files.emplace_back(fs::path(source).filename().string(), fs::file_size(source), VXDateTime(),
                           VXFileAttributes::RegularFile);
        VXUpgradeZYL3 upgrade(folder);
        std::map<VXDate, double> weights;
        std::string errorText;
        upgrade.copyWorkouts(folder, files, athlete, VXUpgradeZYL3::Calendar(), weights, errorText);
        app.startFileImportThread();
    }
    void runByHand(std::string const& source, std::string const& name)
    {
        std::string error;
        fs::copy_file(source, fs::path(home->importDirectory(error)) / name);
        app.startFileImportThread();
    }
    // What the import told when it ended.
    std::string awaitOutcome()
    {
        auto* thread = dynamic_cast<VXImportFilesThread*>(app.importThread());
        if (!thread)
            return "no import ran";
        thread->wait();
        app.pumpMainQueue();
        app.pumpDocumentUpdates();
        return thread->outcome().fullText();
    }
    VXDateTime storedStart(std::string const& path)
    {
        std::string error;
        VXDocumentBase* document = app.safeOpenDocument(path, error);
        auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
        VXDateTime const start = workout ? workout->dateTime() : nullDateTime;
        if (document)
            document->safeCloseDocument();
        return start;
    }
};

TEST_F(DeviceClockRoads, EachRoadDatesTheFileByItselfThenItsNameOrRefusesIt)
{
    ZYL4_REQUIRE_DATA(fitFolder, "fit");
    std::string const undated = "The file's start date and time could not be read.";
    VXDateTime const named(2012, 2, 13, 11, 23, 51, 0);
    VXDateTime const created = fitStartDateTime(kCreated, VXRawFitData::unknownOffset, "ride.fit");
    ASSERT_EQ(created.year(), 2012u);

    Case const cases[] = {
        {Road::Companion, Shape::Created, nullptr},
        {Road::Companion, Shape::Named, "compressed-speed-distance.fit"},
        {Road::Companion, Shape::Named, "antfs-dump.63.fit"},
        {Road::Companion, Shape::Undated, "compressed-speed-distance.fit"},
        {Road::Companion, Shape::Undated, "antfs-dump.63.fit"},
        {Road::Upgrade, Shape::Created, nullptr},
        {Road::Upgrade, Shape::Named, "compressed-speed-distance.fit"},
        {Road::Upgrade, Shape::Named, "antfs-dump.63.fit"},
        {Road::Upgrade, Shape::Undated, "compressed-speed-distance.fit"},
        {Road::Upgrade, Shape::Undated, "antfs-dump.63.fit"},
        {Road::ByHand, Shape::Created, nullptr},
        {Road::ByHand, Shape::Named, "compressed-speed-distance.fit"},
        {Road::ByHand, Shape::Named, "antfs-dump.63.fit"},
        {Road::ByHand, Shape::Undated, "compressed-speed-distance.fit"},
        {Road::ByHand, Shape::Undated, "antfs-dump.63.fit"},
    };
    unsigned int number = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(describe(c));
        // An athlete of its own for each case: the same device file stored twice is a duplicate.
        std::string const athlete = addAthlete("Road", "Case" + std::to_string(++number));
        ASSERT_FALSE(athlete.empty());
        fs::path const folder = fs::path(app.tempFolder()) / ("sources " + std::to_string(number));
        fs::create_directories(folder);

        // The source as the road finds it: the built ride under a name without a date, a real
        // file under a device's dated name, or the real file in place.
        std::string source;
        if (!c.realFile) {
            source = (folder / "ride.fit").string();
            std::vector<uint8_t> const bytes = clockRideCreated();
            std::ofstream(source, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        } else if (c.shape == Shape::Named) {
            source = (folder / "2012-02-13-11-23-51.fit").string();
            fs::copy_file(fitFolder + "/" + c.realFile, source);
        } else {
            source = fitFolder + "/" + c.realFile;
        }

        // By hand the file takes an import name, whose date is the only one an undated file
        // has: here one an earlier build read off the device's clock.
        std::string const handName = athlete + (c.shape == Shape::Created  ? "_2015_06_01_10_00_00.fit"
                                                : c.shape == Shape::Named ? "_2012_02_13_11_23_51.fit"
                                                                          : "_1990_01_01_01_23_20.fit");
        if (c.road == Road::Companion)
            runCompanion(source, athlete);
        else if (c.road == Road::Upgrade)
            runUpgrade(source, athlete);
        else
            runByHand(source, handName);
        std::string const told = awaitOutcome();

        std::vector<std::string> const stored = storedWorkouts(store + "/" + athlete);
        std::string error;
        std::string const import = home->importDirectory(error);
        EXPECT_TRUE(filesIn(import).empty());
        if (c.shape == Shape::Undated) {
            std::string const shownName = c.road == Road::ByHand ? handName : c.realFile;
            EXPECT_EQ(told, "Imported 0 of 1 files.\n" + shownName + ": " + undated);
            EXPECT_TRUE(stored.empty()) << stored.front();
            continue;
        }
        VXDateTime const expected = c.shape == Shape::Created ? created : named;
        EXPECT_TRUE(told.starts_with("Imported 1 of 1 files.")) << told;
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(fs::path(stored[0]).parent_path().string(), "2012") << stored[0];
        EXPECT_EQ(storedStart(store + "/" + athlete + "/" + stored[0]).displayISO(), expected.displayISO());
    }
}

} // namespace
