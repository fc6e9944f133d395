// The saves of an athlete's workouts over real files and the real file writer: a refresh whose
// saves fail, and the cache entry that follows the program's own writes.

#include "FailingSaves.h"
#include "FullDisk.h"
#include "FileDocument.h"
#include "StoreTestApp.h"
#include "TestData.h"
#include "UnwritableFile.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string readBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct timespec modificationTime(std::string const& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mtim;
}

void setModificationTime(std::string const& path, struct timespec const& time)
{
    struct timespec const times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class AthleteWorkoutSaves : public ::testing::Test {
protected:
    void SetUp() override { app.addAthlete("Smith_John", "Smith", "John"); }
    void TearDown() override
    {
        if (athlete)
            closeAthlete();
    }

    std::string folder() const { return app.storeFolder() + "/Smith_John"; }
    std::string athletePath() const { return folder() + "/Smith_John.zyl4athlete"; }

    VXAthleteDocument* openAthlete()
    {
        athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath()));
        EXPECT_NE(athlete, nullptr);
        return athlete;
    }
    // Saves the athlete with its cache and lets it go, as a run of the program ends.
    void closeAthlete()
    {
        std::string error;
        athlete->setDocumentModified(true);
        EXPECT_TRUE(athlete->saveDocument(error)) << error;
        athlete->safeCloseDocument();
        athlete = nullptr;
        app.pumpMainQueue();
    }

    VXWorkoutCacheItem entry(std::string const& path)
    {
        VXWorkoutCacheItem const* item = athlete->findWorkoutByRelativePath(fs::relative(path, folder()).string());
        EXPECT_NE(item, nullptr) << path;
        return item ? *item : VXWorkoutCacheItem();
    }

    // The ride stored as a workout on each day of August 2013, as an import leaves it:
    // "2013/ride<day>.zyl4". Empty, with the failure, when one cannot be stored.
    std::vector<std::string> placeRides(std::string const& ride, std::initializer_list<unsigned int> days)
    {
        std::vector<std::string> paths;
        fs::create_directories(folder() + "/2013");
        for (unsigned int day : days) {
            std::string error;
            std::unique_ptr<FileWorkout> workout(loadFileDocument<FileWorkout>(ride, "fit", error));
            if (!workout) {
                ADD_FAILURE() << error;
                return {};
            }
            workout->setDateTimeX(VXDateTime(2013, 8, day, 15, 35, 10, 0));
            paths.push_back(folder() + "/2013/ride" + std::to_string(day) + ".zyl4");
            if (!workout->saveDocumentAs(paths.back(), error)) {
                ADD_FAILURE() << error;
                return {};
            }
        }
        return paths;
    }

    // A threshold of 300 W from the day given, then the rides placed and read by a refresh of
    // the athlete, open afterwards. Empty, with the failure, when a ride cannot be stored.
    std::vector<std::string> ridesAt300(std::string const& ride, VXDate const& since,
                                        std::initializer_list<unsigned int> days)
    {
        if (!openAthlete())
            return {};
        athlete->setVariable(vSFTP, since, 300);
        closeAthlete();
        std::vector<std::string> paths = placeRides(ride, days);
        if (paths.empty() || !openAthlete())
            return {};
        athlete->updateDocument();
        return paths;
    }

    // A workout file as it stands on disk, read on its own: its stored threshold and its stress.
    struct Stored {
        double ftp;
        double tss;
    };
    static Stored stored(std::string const& path)
    {
        std::string error;
        std::unique_ptr<FileWorkout> workout(loadFileDocument<FileWorkout>(path, "zyl4", error));
        EXPECT_NE(workout, nullptr) << error;
        if (!workout)
            return {0, 0};
        VXRangeItemBase const* all = workout->findRangeByTag(rALL);
        return {workout->ftp(), all ? all->variableValue(vTSS) : 0};
    }

    StoreTestApp app;
    VXAthleteDocument* athlete = nullptr;
};

// A threshold change on a full disk: the refresh stops saving at the first failure, tells of all
// the workouts it left once, and marks them; the next run with space brings them in step. The
// disk is full for files larger than the log and an empty workout.
TEST_F(AthleteWorkoutSaves, AThresholdChangeOnAFullDiskIsToldOnceAndCaughtUpLater)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    VXDate const since(2013, 1, 1);
    // Three rides with power, as an import leaves them.
    std::vector<std::string> const paths = ridesAt300(ride, since, {10u, 12u, 14u});
    ASSERT_FALSE(paths.empty());
    ASSERT_EQ(athlete->countWorkouts(), 3u);
    double const tssAt300 = stored(paths[0]).tss;
    ASSERT_GT(tssAt300, 0);
    for (std::string const& path : paths)
        EXPECT_EQ(stored(path).ftp, 300) << path;
    std::vector<std::string> before;
    for (std::string const& path : paths)
        before.push_back(readBytes(path));
    size_t const alertsBefore = app.alerts().size();

    // The log keeps its lines; every workout file is larger than the limit.
    uintmax_t const logSize = fs::file_size(fs::path(app.logsPath()) / "zyl4.log");
    uintmax_t smallest = before[0].size();
    for (std::string const& bytes : before)
        smallest = std::min<uintmax_t>(smallest, bytes.size());
    rlim_t const limit = static_cast<rlim_t>(logSize + 64 * 1024);
    ASSERT_LT(limit, smallest);

    athlete->setVariable(vSFTP, since, 320);
    {
        FailingSaves const full(ENOSPC, app.storeFolder(), limit);
        athlete->updateDocument();
    }

    // One alert for the three workouts, naming the cause; one save was tried, not three, and
    // no workout failed again as it closed.
    std::vector<std::string> const alerts = app.alerts();
    ASSERT_EQ(alerts.size(), alertsBefore + 1) << app.logText();
    EXPECT_EQ(alerts.back().rfind("3 workouts could not be saved: ", 0), 0u) << alerts.back();
    EXPECT_NE(alerts.back().find(std::system_category().message(ENOSPC)), std::string::npos) << alerts.back();
    std::vector<std::string> const lines = app.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](std::string const& line) { return line.find("[ATHLETE] Saving the workout") != std::string::npos; }),
              1)
        << app.logText();
    EXPECT_FALSE(app.logContains("while closing failed")) << app.logText();
    // The files are as they were, and their entries are marked to be made again.
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(readBytes(paths[i]), before[i]) << paths[i];
        EXPECT_NE(entry(paths[i]).calculationVersion(), VXAthleteDocument::currentCalculationVersion) << paths[i];
    }

    // The mark outlives the run: the next one, with space again, brings every workout in step.
    closeAthlete();
    ASSERT_NE(openAthlete(), nullptr);
    athlete->updateDocument();
    EXPECT_EQ(app.alerts().size(), alertsBefore + 1);
    for (std::string const& path : paths) {
        Stored const now = stored(path);
        EXPECT_EQ(now.ftp, 320) << path;
        EXPECT_LT(now.tss, tssAt300) << path;
        VXWorkoutCacheItem const item = entry(path);
        EXPECT_EQ(item.calculationVersion(), VXAthleteDocument::currentCalculationVersion) << path;
        EXPECT_DOUBLE_EQ(item.allRangeMetric(vTSS), now.tss) << path;
    }
}

// A workout that an import adds while a refresh reads the files, after the refresh's look at the
// folder, keeps its entry: the list of what the refresh read does not take its place. A start
// that goes on with an import its last run left unfinished does both at once.
TEST_F(AthleteWorkoutSaves, AWorkoutAddedWhileARefreshReadsTheFilesKeepsItsEntry)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    VXDate const since(2013, 1, 1);
    std::vector<std::string> const paths = ridesAt300(ride, since, {10u, 12u});
    ASSERT_FALSE(paths.empty());
    ASSERT_EQ(athlete->countWorkouts(), 2u);

    // The threshold change has the refresh save both rides; as it saves the first, the import
    // adds a workout.
    athlete->setVariable(vSFTP, since, 320);
    std::string added, addError;
    bool adding = false;
    setSaveHook([&](VXDocumentBase&, std::string const& path) {
        if (adding || !added.empty() || fs::path(path).filename() != "ride10.zyl4")
            return;
        adding = true;
        if (VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(2013, 8, 20, 8, 0, 0, 0), addError)) {
            added = workout->absolutePath();
            workout->safeCloseDocument();
        }
        adding = false;
    });
    std::shared_ptr<void> const unhook(nullptr, [](void*) { setSaveHook(nullptr); });
    athlete->updateDocument();
    setSaveHook(nullptr);
    ASSERT_FALSE(added.empty()) << addError;

    EXPECT_EQ(athlete->countWorkouts(), 3u);
    EXPECT_EQ(entry(added).dateTime().date(), VXDate(2013, 8, 20));
    for (std::string const& path : paths)
        EXPECT_EQ(stored(path).ftp, 320) << path;
    // Nothing is left for a later refresh to find, and no entry is there twice.
    athlete->updateDocument();
    EXPECT_EQ(athlete->countWorkouts(), 3u);
}

// How one of six workouts cannot take a threshold change, and whether that ends the refresh's
// saves: a failure of the one file (it may not be written, it is immutable, it would pass a file
// size limit, its year folder takes no new file) leaves that file alone and the others are saved;
// one of the store (no space, a quota, a read-only volume) ends the saves. Either way the figures
// of every workout follow the new threshold at once, the user is told once, naming the first
// file, and the workouts left are marked, so that the next refresh with the cause gone brings
// them in step.
struct SaveFault {
    char const* name;
    bool endsSaves;
    // Makes the third workout fail; the fault lasts as long as what it gives back. Sets the cause
    // the save meets, or a reason to skip.
    std::function<std::shared_ptr<void>(std::string const& victim, size_t limit, int& cause, std::string& skip)> make;
};

std::shared_ptr<void> storeFailing(int cause, std::string const& victim)
{
    return std::make_shared<FailingSaves>(cause, victim);
}

SaveFault const saveFaults[] = {
    {"UnwritableFile", false,
     [](std::string const& victim, size_t, int& cause, std::string& skip) -> std::shared_ptr<void> {
         auto file = std::make_shared<UnwritableFile>(victim);
         if (!file->holds())
             skip = "the workout cannot be made unwritable here (" + file->how() + ")";
         // Root passes over permissions; an immutable file is refused to root too.
         cause = ::geteuid() == 0 ? EPERM : EACCES;
         return file;
     }},
    // The folder alone refuses: the file itself could be written. For the superuser the folder
    // is immutable. A size limit below the workout's size stops any write of it half-way.
    {"YearFolderTakesNoNewFile", false,
     [](std::string const& victim, size_t limit, int& cause, std::string& skip) -> std::shared_ptr<void> {
         auto full = std::make_shared<FullDisk>(static_cast<rlim_t>(limit));
         auto folder = std::make_shared<UnwritableFile>(fs::path(victim).parent_path().string());
         if (!full->held())
             skip = "no file size limit can be set here";
         else if (!folder->holds())
             skip = "the year folder cannot be made to refuse new files here (" + folder->how() + ")";
         cause = ::geteuid() == 0 ? EPERM : EACCES;
         return std::make_shared<std::pair<std::shared_ptr<UnwritableFile>, std::shared_ptr<FullDisk>>>(folder, full);
     }},
    {"FilePastTheSizeLimit", false,
     [](std::string const&, size_t limit, int& cause, std::string& skip) -> std::shared_ptr<void> {
         auto full = std::make_shared<FullDisk>(static_cast<rlim_t>(limit));
         if (!full->held())
             skip = "no file size limit can be set here";
         cause = EFBIG;
         return full;
     }},
    {"NoSpace", true,
     [](std::string const& victim, size_t, int& cause, std::string&) { return storeFailing(cause = ENOSPC, victim); }},
    {"QuotaUsedUp", true,
     [](std::string const& victim, size_t, int& cause, std::string&) { return storeFailing(cause = EDQUOT, victim); }},
    {"ReadOnlyVolume", true,
     [](std::string const& victim, size_t, int& cause, std::string&) { return storeFailing(cause = EROFS, victim); }},
};

void PrintTo(SaveFault const& fault, std::ostream* out)
{
    *out << fault.name;
}

struct OneWorkoutUnsaved : AthleteWorkoutSaves, ::testing::WithParamInterface<SaveFault> {};

TEST_P(OneWorkoutUnsaved, EndsTheSavesOnlyWhenTheStoreFails)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    ZYL4_REQUIRE_DATA(bigRide, "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit");
    SaveFault const& fault = GetParam();
    VXDate const since(2012, 1, 1);
    {
        ASSERT_NE(openAthlete(), nullptr);
        athlete->setVariable(vSFTP, since, 300);
        athlete->updateDocument();
        closeAthlete();

        // Six rides with power as an import leaves them; the third, the one that fails, is the
        // largest, so that a size limit can fall between it and the others, and the only one of
        // its year, so that its year folder holds no other.
        std::vector<std::string> paths;
        for (unsigned int day = 10; day < 16; ++day) {
            std::string error;
            std::unique_ptr<FileWorkout> workout(loadFileDocument<FileWorkout>(day == 12 ? bigRide : ride, "fit", error));
            ASSERT_NE(workout, nullptr) << error;
            unsigned int const year = day < 12 ? 2012 : day == 12 ? 2013 : 2014;
            workout->setDateTimeX(VXDateTime(year, 8, day, 15, 35, 10, 0));
            fs::create_directories(folder() + "/" + std::to_string(year));
            paths.push_back(folder() + "/" + std::to_string(year) + "/ride" + std::to_string(day) + ".zyl4");
            ASSERT_TRUE(workout->saveDocumentAs(paths.back(), error)) << error;
        }
        std::string const victim = paths[2];
        ASSERT_NE(openAthlete(), nullptr);
        athlete->updateDocument();
        ASSERT_EQ(athlete->countWorkouts(), 6u);
        std::vector<std::string> before;
        std::vector<double> tssBefore;
        uintmax_t largestOther = 0;
        for (std::string const& path : paths) {
            ASSERT_EQ(stored(path).ftp, 300) << path;
            before.push_back(readBytes(path));
            tssBefore.push_back(entry(path).allRangeMetric(vTSS));
            ASSERT_GT(tssBefore.back(), 0) << path;
            if (path != victim)
                largestOther = std::max<uintmax_t>(largestOther, before.back().size());
        }
        // The limit lies between the other workouts and the third; the log stays below it.
        size_t const limit = static_cast<size_t>(largestOther + (before[2].size() - largestOther) / 2);
        ASSERT_LT(largestOther, limit);
        ASSERT_LT(fs::file_size(fs::path(app.logsPath()) / "zyl4.log") + 64 * 1024, limit);
        size_t const alertsBefore = app.alerts().size();
        size_t const linesBefore = app.logLines().size();

        athlete->setVariable(vSFTP, since, 320);
        {
            int cause = 0;
            std::string skip;
            std::shared_ptr<void> const held = fault.make(victim, limit, cause, skip);
            if (!skip.empty())
                GTEST_SKIP() << skip;
            athlete->updateDocument();

            // Told once, with the first file and the system's cause; that save was tried once
            // and no workout failed again as it closed.
            std::vector<std::string> const alerts = app.alerts();
            ASSERT_EQ(alerts.size(), alertsBefore + 1) << app.logText();
            std::string const told = fault.endsSaves ? "4 workouts could not be saved: " : "1 workout could not be saved: ";
            EXPECT_EQ(alerts.back().rfind(told, 0), 0u) << alerts.back();
            EXPECT_NE(alerts.back().find(victim), std::string::npos) << alerts.back();
            EXPECT_NE(alerts.back().find(std::system_category().message(cause)), std::string::npos) << alerts.back();
        }
        std::vector<std::string> lines = app.logLines();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(linesBefore, lines.size())));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](std::string const& line) { return line.find("[ATHLETE] Saving the workout") != std::string::npos; }),
                  1)
            << app.logText();
        EXPECT_FALSE(app.logContains("while closing failed")) << app.logText();

        for (size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i]);
            // Saved unless it failed or came after a failure of the store; what is not saved is
            // as it was and marked to be made again.
            bool const saved = i < 2 || (i > 2 && !fault.endsSaves);
            if (saved) {
                EXPECT_EQ(stored(paths[i]).ftp, 320);
                EXPECT_EQ(entry(paths[i]).calculationVersion(), VXAthleteDocument::currentCalculationVersion);
            } else {
                std::string const now = readBytes(paths[i]);
                EXPECT_TRUE(now == before[i]) << "it holds " << now.size() << " bytes of " << before[i].size();
                EXPECT_EQ(stored(paths[i]).ftp, 300);
                EXPECT_EQ(entry(paths[i]).calculationVersion(), 0u);
            }
            // The figures shown follow the new threshold, saved or not.
            EXPECT_LT(entry(paths[i]).allRangeMetric(vTSS), tssBefore[i]);
            if (saved) {
                EXPECT_DOUBLE_EQ(entry(paths[i]).allRangeMetric(vTSS), stored(paths[i]).tss);
            }
        }

        // No save left a file of its own beside the workouts.
        for (char const* year : {"2012", "2013", "2014"})
            for (auto const& file : fs::directory_iterator(folder() + "/" + year))
                EXPECT_EQ(file.path().extension(), ".zyl4") << file.path();

        // With the cause gone, the next refresh brings the workouts left in step and tells nothing.
        athlete->updateDocument();
        EXPECT_EQ(app.alerts().size(), alertsBefore + 1);
        for (std::string const& path : paths) {
            Stored const now = stored(path);
            EXPECT_EQ(now.ftp, 320) << path;
            VXWorkoutCacheItem const item = entry(path);
            EXPECT_EQ(item.calculationVersion(), VXAthleteDocument::currentCalculationVersion) << path;
            EXPECT_DOUBLE_EQ(item.allRangeMetric(vTSS), now.tss) << path;
        }
    }
}

// A store that takes no write stops the refresh's saves at the first: the one alert counts every
// workout left with that one cause, and names the first file in its own text only; the files left
// untried are never given the first file's text.
TEST_F(AthleteWorkoutSaves, AStoreThatTakesNoWriteIsOneCauseNamingOneFile)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    VXDate const since(2013, 1, 1);
    std::vector<std::string> const paths = ridesAt300(ride, since, {10u, 12u, 14u, 16u});
    ASSERT_EQ(paths.size(), 4u);
    double ftp = 300;
    for (int cause : {ENOSPC, EDQUOT, EROFS}) {
        std::string const reason = std::system_category().message(cause);
        SCOPED_TRACE(reason);
        size_t const alertsBefore = app.alerts().size();
        athlete->setVariable(vSFTP, since, ftp += 10);
        {
            FailingSaves const refusing(cause, app.storeFolder());
            athlete->updateDocument();
        }
        std::vector<std::string> const alerts = app.alerts();
        ASSERT_EQ(alerts.size(), alertsBefore + 1) << app.logText();
        std::string const& told = alerts.back();
        auto const named = std::count_if(paths.begin(), paths.end(),
                                         [&told](std::string const& path) { return told.find(path) != std::string::npos; });
        EXPECT_EQ(named, 1) << told;
        std::string const first = std::string("4 workouts could not be saved: The file \"") + folder() + "/2013/ride";
        EXPECT_EQ(told.rfind(first, 0), 0u) << told;
        std::string const end = "\" cannot be written: " + reason + ".";
        ASSERT_GT(told.size(), end.size());
        EXPECT_EQ(told.substr(told.size() - end.size()), end) << told;
        EXPECT_EQ(told.find(" of them"), std::string::npos) << told;
        // With the store writable again the next refresh saves them all, telling nothing.
        athlete->updateDocument();
        EXPECT_EQ(app.alerts().size(), alertsBefore + 1) << app.alerts().back();
        for (std::string const& path : paths)
            EXPECT_EQ(stored(path).ftp, ftp) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, OneWorkoutUnsaved, ::testing::ValuesIn(saveFaults),
                         [](::testing::TestParamInfo<SaveFault> const& info) { return std::string(info.param.name); });

// A threshold change whose saves fail for two reasons: the year folder of two workouts takes no
// new file, and two others are past a file size limit. The one alert counts the workouts of each
// reason with the first of them, rather than giving the first reason for all four.
TEST_F(AthleteWorkoutSaves, SavesThatFailForDifferentReasonsAreCountedByReason)
{
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    ZYL4_REQUIRE_DATA(bigRide, "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit");
    VXDate const since(2012, 1, 1);
    ASSERT_NE(openAthlete(), nullptr);
    athlete->setVariable(vSFTP, since, 300);
    closeAthlete();
    // Two small rides of 2012, two large ones of 2013, one small one of 2014 that is saved.
    struct Placed {
        unsigned int year;
        unsigned int day;
        bool big;
    };
    std::vector<std::string> paths;
    uintmax_t smallest = std::numeric_limits<uintmax_t>::max(), largestSmall = 0;
    for (Placed const placed : {Placed{2012, 10, false}, Placed{2012, 11, false}, Placed{2013, 12, true},
                                Placed{2013, 13, true}, Placed{2014, 14, false}}) {
        std::string error;
        std::unique_ptr<FileWorkout> workout(loadFileDocument<FileWorkout>(placed.big ? bigRide : ride, "fit", error));
        ASSERT_NE(workout, nullptr) << error;
        workout->setDateTimeX(VXDateTime(placed.year, 8, placed.day, 15, 35, 10, 0));
        fs::create_directories(folder() + "/" + std::to_string(placed.year));
        paths.push_back(folder() + "/" + std::to_string(placed.year) + "/ride" + std::to_string(placed.day) + ".zyl4");
        ASSERT_TRUE(workout->saveDocumentAs(paths.back(), error)) << error;
    }
    ASSERT_NE(openAthlete(), nullptr);
    athlete->updateDocument();
    ASSERT_EQ(athlete->countWorkouts(), 5u);
    for (size_t i = 0; i < paths.size(); ++i) {
        uintmax_t const size = fs::file_size(paths[i]);
        if (fs::path(paths[i]).parent_path().filename() == "2013")
            smallest = std::min(smallest, size);
        else
            largestSmall = std::max(largestSmall, size);
    }
    ASSERT_LT(largestSmall, smallest);
    size_t const limit = static_cast<size_t>(largestSmall + (smallest - largestSmall) / 2);
    ASSERT_LT(fs::file_size(fs::path(app.logsPath()) / "zyl4.log") + 64 * 1024, limit);
    size_t const alertsBefore = app.alerts().size();

    athlete->setVariable(vSFTP, since, 320);
    {
        FullDisk const full(static_cast<rlim_t>(limit));
        UnwritableFile const year2012(folder() + "/2012");
        if (!full.held())
            GTEST_SKIP() << "no file size limit can be set here";
        if (!year2012.holds())
            GTEST_SKIP() << "the year folder cannot be made to refuse new files here (" << year2012.how() << ")";
        athlete->updateDocument();
    }
    std::vector<std::string> const alerts = app.alerts();
    ASSERT_EQ(alerts.size(), alertsBefore + 1) << app.logText();
    std::string const& told = alerts.back();
    int const refused = ::geteuid() == 0 ? EPERM : EACCES;
    EXPECT_EQ(told.rfind("4 workouts could not be saved: 2 of them, the first: ", 0), 0u) << told;
    for (std::string const& part :
         {"2 of them, the first: \"" + folder() + "/2012/ride1",
          "\": The folder \"" + folder() + "/2012\" takes no new file: " + std::system_category().message(refused),
          "; 2 of them, the first: The file \"" + folder() + "/2013/ride1",
          "\" cannot be written: " + std::system_category().message(EFBIG) + "."})
        EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
    EXPECT_EQ(stored(paths[4]).ftp, 320);
}

// The sync saves a new workout and saves it again at once with its service id: two writes
// within one tick of the file clock can leave the same stamp and size. The entry follows the
// second write all the same, also once the athlete is read again.
TEST_F(AthleteWorkoutSaves, TheEntryFollowsTheSecondOfTwoSavesWithOneStamp)
{
    ASSERT_NE(openAthlete(), nullptr);
    VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(2014, 5, 1, 8, 0, 0, 0));
    ASSERT_NE(workout, nullptr);
    std::string const path = workout->absolutePath();
    std::string error;
    workout->setWorkoutTitle("Tempo A");
    workout->setDocumentModified(true);
    ASSERT_TRUE(workout->saveDocument(error)) << error;
    athlete->updateDocument();
    ASSERT_EQ(entry(path).workoutTitle(), "Tempo A");
    struct timespec const first = modificationTime(path);
    auto const size = fs::file_size(path);

    workout->setWorkoutTitle("Tempo B");
    workout->setDocumentModified(true);
    ASSERT_TRUE(workout->saveDocument(error)) << error;
    workout->safeCloseDocument();
    ASSERT_EQ(fs::file_size(path), size);
    setModificationTime(path, first);

    athlete->updateDocument();
    EXPECT_EQ(entry(path).workoutTitle(), "Tempo B");
    closeAthlete();
    ASSERT_NE(openAthlete(), nullptr);
    athlete->updateDocument();
    EXPECT_EQ(entry(path).workoutTitle(), "Tempo B");
}

// A change made outside the program within the millisecond of the stored stamp, at the same
// size, is still seen after the athlete is read again: the stored stamp keeps the finer time.
TEST_F(AthleteWorkoutSaves, AChangeOutsideWithinTheStoredMillisecondIsSeenAfterAReload)
{
    ASSERT_NE(openAthlete(), nullptr);
    VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(2014, 5, 1, 8, 0, 0, 0));
    ASSERT_NE(workout, nullptr);
    std::string const path = workout->absolutePath();
    std::string error;
    workout->setWorkoutTitle("Tempo B");
    workout->setDocumentModified(true);
    ASSERT_TRUE(workout->saveDocument(error)) << error;
    workout->safeCloseDocument();
    // The refresh brings the new workout in step with the athlete and saves it.
    athlete->updateDocument();
    workout = dynamic_cast<VXWorkoutDocument*>(app.open(path));
    ASSERT_NE(workout, nullptr);
    workout->setDocumentModified(true);
    ASSERT_TRUE(workout->saveDocument(error)) << error;
    std::string const changedOutside = readBytes(path);
    workout->setWorkoutTitle("Tempo A");
    workout->setDocumentModified(true);
    ASSERT_TRUE(workout->saveDocument(error)) << error;
    workout->safeCloseDocument();
    athlete->updateDocument();
    ASSERT_EQ(entry(path).workoutTitle(), "Tempo A");
    ASSERT_EQ(fs::file_size(path), changedOutside.size());
    closeAthlete();

    // Another program writes the other title, and the file clock gives it the same millisecond.
    struct timespec const stamp = modificationTime(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << changedOutside;
    struct timespec within = stamp;
    long const belowMillisecond = stamp.tv_nsec % 1000000;
    within.tv_nsec = stamp.tv_nsec - belowMillisecond + (belowMillisecond + 1) % 1000000;
    setModificationTime(path, within);

    ASSERT_NE(openAthlete(), nullptr);
    athlete->updateDocument();
    EXPECT_EQ(entry(path).workoutTitle(), "Tempo B");
}

} // namespace
