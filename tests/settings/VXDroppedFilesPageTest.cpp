/*
 * Runs the dialog for files dropped on a window, from the choice of an athlete to the workouts
 * stored by the import thread. A script set before the dialog opens plays the user, because run
 * returns only once a button has closed it. The import then goes on by itself, so tests call
 * finishImport before they look at workouts, the import folder or the log. Tests that need real
 * rides are skipped when the shared data is absent.
 */
#include "ModalScript.h"
#include "SettingsTestSupport.h"
#include "TestData.h"
#include "WatchedPipe.h"

#include "athlete/VXWorkoutCacheItem.h"
#include "runtime/VXClass.h"
#include "runtime/VXJSON.h"
#include "runtime/VXLock.h"
#include "settings/VXDroppedFilesPage.h"
#include "setup/VXImportFilesThread.h"
#include "ui/VXStaticWidget.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Declared ahead because NotingImport::thread calls it before its definition.
std::vector<std::string> namesIn(std::string const& folder);

// The application's import thread, made by the platform's class name; it notes what the
// import folder holds when it starts.
class NotingImport : public VXImportFilesThread {
public:
    // The listing is taken before the base class starts work, since the import empties the folder
    // as it goes. With no folder set, this behaves exactly like the base class.
    unsigned int thread() override
    {
        if (!folder.empty())
            seenAtStart = namesIn(folder);
        return VXImportFilesThread::thread();
    }
    static VXObject* make() { return new NotingImport; }
    // Static because the application creates the object through make(), so a test has no instance
    // to configure. Set it before the drop, and read seenAtStart only after finishImport, which
    // waits for the thread; that order is what makes a lock unnecessary.
    static inline std::string folder;
    static inline std::vector<std::string> seenAtStart;
};
// Being at namespace scope, it exists before any test runs, so it applies to the other tests in
// this program too, not just the one that uses the notes.
VXClass const importClass("BVImportFilesThread", &NotingImport::make);

// A folder that is missing or unreadable gives an empty or shortened list instead of an exception,
// because the error code overloads are used. Sorting is needed as directory order is unspecified,
// and it also puts "a.fit" directly before "a.fit.meta".
std::vector<std::string> namesIn(std::string const& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the dialog displayed, copied out by the script because the page is looked at only while the
// dialog runs.
struct Shown {
    std::string title, instructions;
    std::vector<std::string> athletes;
};

class DroppedFiles : public AthleteSettingsTest {
protected:
    // Runs the page over the window; the script picks the athlete (or none) and presses a button.
    std::string drop(std::vector<std::string> const& paths, std::string const& button = "close",
                     std::string const& athlete = "Smith_John")
    {
        // Cleared for each drop, since the script appends to the athlete list and a second drop
        // would otherwise add to the first.
        shown = Shown();
        FakeDialogPeer::nextScript = [&, button, athlete](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            shown.title = peer.title;
            if (auto* text = dynamic_cast<VXStaticWidget*>(page->childWithTag("instructions")))
                shown.instructions = text->text();
            auto* pulldown = fakePeerAs<FakePullDownPeer>(page->childWithTag("athlete"));
            for (auto const& entry : pulldown->entries)
                shown.athletes.push_back(entry.tag);
            // An empty name leaves the pull-down at the page's own choice; a name that is not
            // among the entries amounts to choosing nobody.
            if (!athlete.empty())
                page->setStringValue("athlete", athlete);
            clickButton(page, button);
        };
        // The script runs inside this call, so the local references it captures are still alive.
        // The result is the tag of the button that was pressed.
        std::string const result = VXDroppedFilesPage::run(root, paths);
        // Removed so that a later dialog does not replay this script with references that have
        // gone.
        FakeDialogPeer::nextScript = nullptr;
        return result;
    }
    // All or nothing: if one file is missing the list comes back empty, and callers skip the test
    // instead of checking counts against a partial set.
    std::vector<std::string> realRides(std::vector<char const*> const& names)
    {
        std::vector<std::string> paths;
        for (char const* name : names) {
            std::string const path = testdata::path(std::string("fit/") + name);
            if (path.empty())
                return {};
            paths.push_back(path);
        }
        return paths;
    }
    size_t workouts() const
    {
        // The import thread can add workouts while the main thread counts, so the cache's mutex is
        // held for the count.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        return athlete->countWorkouts();
    }

    Shown shown;
};

} // namespace

TEST(DroppedFilesDuplicates, WithinAMinuteOnTheSameDayOnly)
{
    VXDateTime const workout(VXDate(2024, 5, 1), VXTime(10, 0, 0, 0));
    VXDateTime const lateEvening(VXDate(2024, 4, 30), VXTime(23, 59, 50, 0));
    std::vector<VXDateTime> const cached = {workout, lateEvening};
    // 59.999 seconds after the cached start is still a duplicate, while the next case, exactly 60
    // seconds after, is not. The same limit holds backwards: 9:59:00.001 lies 59.999 seconds
    // before.
    EXPECT_TRUE(VXDroppedFilesPage::isDuplicate(VXDateTime(VXDate(2024, 5, 1), VXTime(10, 0, 59, 999)), cached));
    EXPECT_FALSE(VXDroppedFilesPage::isDuplicate(VXDateTime(VXDate(2024, 5, 1), VXTime(10, 1, 0, 0)), cached));
    EXPECT_TRUE(VXDroppedFilesPage::isDuplicate(VXDateTime(VXDate(2024, 5, 1), VXTime(9, 59, 0, 1)), cached));
    // Only 20 seconds after the cached 23:59:50, but past midnight: the day has to match as well.
    EXPECT_FALSE(VXDroppedFilesPage::isDuplicate(VXDateTime(VXDate(2024, 5, 1), VXTime(0, 0, 10, 0)), cached));
    EXPECT_FALSE(VXDroppedFilesPage::isDuplicate(VXDateTime(VXDate(2024, 5, 2), VXTime(10, 0, 0, 0)), cached));
}

TEST_F(DroppedFiles, RealRidesReachTheImportWholeAndAreImportedOnce)
{
    std::vector<std::string> const rides =
        realRides({"garmin-edge-820-bike.fit", "Edge810-Vector-2013-08-16-15-35-10.fit", "garmin-fenix-5-run.fit"});
    if (rides.empty())
        GTEST_SKIP() << "shared data not present";
    EXPECT_EQ(drop(rides), "close");
    EXPECT_EQ(shown.title, "Import Files");
    EXPECT_EQ(shown.instructions, "To import 3 files, please choose an athlete and then click Import.");
    EXPECT_EQ(shown.athletes, (std::vector<std::string>{"Smith_John"}));
    // Importing remembers the chosen athlete as the default for the next drop.
    EXPECT_EQ(app.home()->widgetState("importfiles")["defaultathlete"], "Smith_John");
    app.finishImport();
    // Each readable ride was stored once for the athlete, the import folder is empty again.
    EXPECT_EQ(workouts(), 3u);
    EXPECT_TRUE(namesIn(app.importFolder()).empty()) << namesIn(app.importFolder()).size();

    // The same files again: every one is a duplicate now.
    EXPECT_EQ(drop(rides), "close");
    app.finishImport();
    EXPECT_EQ(workouts(), 3u);
    // The log names the dropped file's own path, not a copy in the import folder.
    for (std::string const& ride : rides)
        EXPECT_TRUE(app.logContains("Skipping duplicate file " + ride)) << ride;
}

TEST_F(DroppedFiles, EveryCopyHasItsSideFileWhenTheImportStarts)
{
    std::vector<std::string> const rides = realRides({"garmin-edge-820-bike.fit", "garmin-fenix-5-walk.fit"});
    if (rides.empty())
        GTEST_SKIP() << "shared data not present";
    // Set before the drop, because the import thread may start before drop returns.
    NotingImport::folder = app.importFolder();
    NotingImport::seenAtStart.clear();
    EXPECT_EQ(drop(rides), "close");
    app.finishImport();
    NotingImport::folder.clear();
    // Two copies, each with its ".meta" beside it, and nothing half-written.
    std::vector<std::string> const seen = NotingImport::seenAtStart;
    // Two rides make four names. Stopping here on any other count keeps seen[i + 1] in range
    // below.
    ASSERT_EQ(seen.size(), 4u) << (seen.empty() ? "" : seen[0]);
    // Steps by two, relying on the sorted order in which each copy is followed by its side file.
    for (size_t i = 0; i < seen.size(); i += 2) {
        EXPECT_EQ(seen[i + 1], seen[i] + ".meta");
        EXPECT_EQ(seen[i].rfind("Smith_John_", 0), 0u) << seen[i];
    }
    // The side file carries the start the reader finds; the workout keeps it.
    VXDateTime start;
    ASSERT_TRUE(app.workoutDateTimeFromFile(rides[0], start));
    bool found = false;
    {
        // The lock covers the whole walk over the workouts, and the braces release it before the
        // result is checked.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it)
            found = found || (*it)->dateTime() == start;
    }
    EXPECT_TRUE(found) << start.displayISO();
}

TEST_F(DroppedFiles, OneFileNamesItAndCancelTouchesNothing)
{
    std::vector<std::string> const rides = realRides({"garmin-fenix-5-run.fit"});
    if (rides.empty())
        GTEST_SKIP() << "shared data not present";
    EXPECT_EQ(drop(rides, "cancel"), "cancel");
    EXPECT_EQ(shown.title, "Import File");
    EXPECT_EQ(shown.instructions, "To import garmin-fenix-5-run.fit, please choose an athlete and then click Import.");
    EXPECT_TRUE(namesIn(app.importFolder()).empty());
    // Cancelling must not even create the import thread, so there is nothing to wait for here.
    EXPECT_EQ(app.importThread(), nullptr);
    EXPECT_EQ(app.home()->widgetState("importfiles")["defaultathlete"], "");
}

TEST_F(DroppedFiles, UnreadableFilesAreLoggedAndNothingWithoutAnAthlete)
{
    // The name has a workout extension but the contents cannot be read, so the refusal comes from
    // reading the start time. The dialog still closes normally.
    std::string const junk = app.appendToPath(app.tempFolder(), "notes.fit");
    std::ofstream(junk) << "not a workout";
    EXPECT_EQ(drop({junk}), "close");
    app.finishImport();
    EXPECT_TRUE(app.logContains("Unable to read date/time from file " + junk));
    EXPECT_EQ(workouts(), 0u);
    // No athlete chosen: Import does nothing, not even remembering.
    app.home()->widgetState("importfiles")["defaultathlete"] = "";
    // The remembered athlete was blanked just above because the first drop had stored Smith_John;
    // a value found afterwards could only come from this drop.
    EXPECT_EQ(drop({junk}, "close", "nobody"), "close");
    EXPECT_EQ(app.home()->widgetState("importfiles")["defaultathlete"], "");
    // With no files there is no button to report, so the result is empty.
    EXPECT_EQ(VXDroppedFilesPage::run(root, {}), "");
}

// A pipe or a device named as a device file is refused by its type and never opened: the open
// of a pipe would hold the window until something wrote to it. Each is told with its reason in
// the import's outcome, as are the files refused before the page.
TEST_F(DroppedFiles, APipeOrADeviceIsToldAsNoRegularFileAndNeverOpened)
{
    WatchedPipe pipe(app.appendToPath(app.tempFolder(), "x.fit"));
    ASSERT_TRUE(pipe.made());
    std::string const device = app.appendToPath(app.tempFolder(), "device.fit");
    // A link to the null device gives a device under a workout name. The type check has to follow
    // links, or this file and the linked pipe below would be judged as links.
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    std::string const linked = app.appendToPath(app.tempFolder(), "linked.fit");
    ASSERT_EQ(::symlink(pipe.path().c_str(), linked.c_str()), 0);

    // Written out instead of using drop(), which has no way to pass the list of files already
    // refused.
    FakeDialogPeer::nextScript = [](FakeDialogPeer& peer) {
        VXDialogPageBase* page = modalPage(peer);
        ASSERT_NE(page, nullptr);
        page->setStringValue("athlete", "Smith_John");
        clickButton(page, "close");
    };
    std::string const result = VXDroppedFilesPage::run(
        root, {pipe.path(), device, linked}, {{"/elsewhere/notes.txt", "Unable to recognize the contents of that file."}});
    FakeDialogPeer::nextScript = nullptr;
    EXPECT_EQ(result, "close");
    app.finishImport();
    EXPECT_EQ(pipe.releases(), 0) << "the pipe was opened";
    auto const* import = dynamic_cast<VXImportFilesThread*>(app.importThread());
    ASSERT_NE(import, nullptr);
    std::string const told = import->outcome().fullText();
    // Each line gives the file's name and then the reason, and the reason for a non-regular file
    // names it again, hence the repetition.
    for (char const* line : {"x.fit: x.fit is not a regular file.", "device.fit: device.fit is not a regular file.",
                             "linked.fit: linked.fit is not a regular file.",
                             "notes.txt: Unable to recognize the contents of that file."})
        EXPECT_NE(told.find(line), std::string::npos) << line << " in\n" << told;
    // The streamed front() is evaluated only when the expectation fails, and then the list has at
    // least one name.
    EXPECT_TRUE(namesIn(app.importFolder()).empty()) << namesIn(app.importFolder()).front();
    EXPECT_TRUE(app.logContains("Refused " + pipe.path() + ": x.fit is not a regular file."));
    EXPECT_EQ(workouts(), 0u);
}

// The check for athletes comes before the one for files: an empty list with athletes present
// returns quietly, but here it still raises the alert. No window is needed to get that far.
TEST(DroppedFilesNoAthletes, AnAlertAndNoDialogEvenForNoFiles)
{
    StoreTestApp app;
    EXPECT_EQ(VXDroppedFilesPage::run(nullptr, {}), "");
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts()[0], "There are no athletes configured. Please create an athlete first.");
}
