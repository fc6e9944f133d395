/*
 * Runs the device import page against fake peers and test-owned athlete documents, and checks what
 * it shows, returns, remembers and copies. VXGarminPage::run blocks while its dialog is up, so a
 * test first stores a script in FakeDialogPeer::nextScript; the script inspects the page and ends
 * the dialog with a click. PageApp hands out athletes by path and adds a reference for each open,
 * which PageAthlete gives back on close, so the two counters show whether documents are released.
 * The import may continue on a worker thread after run returns, so workers must be joined before
 * the import folder is read or the fixture is taken down.
 */
#include "../dialogs/DialogTestSupport.h"
#include "PlainDocument.h"
#include "TestFiles.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "dialogs/VXDialogFrameBase.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXLock.h"
#include "setup/VXGarminPage.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXStaticWidget.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// An athlete the test owns: closing gives back the reference the page took.
class PageAthlete : public PlainDocument<VXAthleteDocument> {
public:
    using PlainDocument::PlainDocument;
    // Gives back the reference added by PageApp::unsafeOpenDocument and counts the call. The
    // object itself belongs to the fixture's vector, so a test can read the count after the page
    // has closed the document.
    void unsafeCloseDocument() override
    {
        decrementReference();
        ++closes;
    }
    int closes = 0;
};

// The dialog host that opens the test's athletes by path.
class PageApp : public DialogTestApp {
public:
    // Workers call the overrides below and read the athletes map, so they have to finish while
    // this part of the object still exists; by the time the base destructor runs, the map is gone.
    ~PageApp() override { joinWorkers(); }
    std::map<std::string, VXDocumentBase*> athletes;
    // Counts successful opens; refused and unknown paths return before it is raised.
    int opens = 0;
    VXRootWidget* window = nullptr;
    // Off: the import the page starts cannot open the athletes, so what the page copied stays
    // in the import folder for the test to read.
    bool workersOpenAthletes = true;

    VXRootWidget* activeRoot() const override { return window; }

    // Looks the path up by its exact text, so it must be spelled as addAthlete builds it. With
    // workersOpenAthletes off, a worker is refused while the main thread, where the page runs, can
    // still open the athlete.
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override
    {
        if (!workersOpenAthletes && !isMainThread()) {
            error = "held by the test";
            return nullptr;
        }
        auto const found = athletes.find(path);
        if (found == athletes.end()) {
            error = "not found";
            return nullptr;
        }
        ++opens;
        found->second->incrementReference();
        return found->second;
    }
    // Compares addresses without touching the document passed in. Closing does not remove an
    // athlete from the map, so it remains valid for as long as the test lists it.
    bool unsafeIsValidDocument(VXDocumentBase const* document) const override
    {
        for (auto const& [path, open] : athletes)
            if (open == document)
                return true;
        return false;
    }
};

struct GarminPageTest : ::testing::Test {
    // Declared first because the paths below are built from its temporary folder, and members are
    // destroyed in reverse order, so it outlives the home document and the athletes.
    PageApp app;
    RecordingRoot* root = nullptr;
    std::string data = app.tempFolder() + "/Data";
    PlainHome home{data + "/ZYL4.zyl4home"};
    std::vector<std::unique_ptr<PageAthlete>> athletes;
    std::string device = app.tempFolder() + "/Device";

    void SetUp() override
    {
        fs::create_directories(data);
        fs::create_directories(device);
        app.setHomeDocument(&home);
        root = new RecordingRoot;
        root->setExteriorRect(VXRect(0, 0, 800, 600));
    }
    void TearDown() override
    {
        // The import the page started reads the home document and the athletes.
        app.joinWorkers();
        // Deferred deletions are flushed after the root is gone, so that those caused by deleting
        // it are carried out within this test.
        delete root;
        VXDeferredDeletion::flush();
        FakePeers::pump();
        // A script that was never run would otherwise stay in this static and refer to local
        // variables of a finished test.
        FakeDialogPeer::nextScript = nullptr;
        // The home document is destroyed before the app, which must not be left pointing at it.
        app.setHomeDocument(nullptr);
    }

    // Makes an athlete the page can list: "Smith", "John" gives the folder Smith_John and the file
    // Smith_John/Smith_John.zyl4athlete under the data folder. With openable false it is still in
    // the home document's cache and so can be chosen, but opening it fails with "not found".
    PageAthlete* addAthlete(std::string const& last, std::string const& first, bool openable = true)
    {
        std::string const folder = last + "_" + first;
        std::string const path = data + "/" + folder + "/" + folder + ".zyl4athlete";
        athletes.push_back(std::make_unique<PageAthlete>(path));
        PageAthlete* athlete = athletes.back().get();
        athlete->setLastName(last);
        athlete->setFirstName(first);
        home.addAthleteToCache(athlete);
        if (openable)
            app.athletes[path] = athlete;
        return athlete;
    }

    static void cacheWorkout(PageAthlete* athlete, VXDateTime const& start)
    {
        // The lock is a local object, so the mutex stays held until the item has been appended.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        auto* item = new VXWorkoutCacheItem;
        item->setDateTime(start);
        athlete->workoutCache().append(item);
    }

    // While the dialog runs: checks the page, picks the athlete (unless empty) and clicks the button.
    struct Seen {
        std::string title, instructions;
        std::vector<std::string> choices;
        std::string selected;
    };
    // The result comes back through a reference because the return value carries what the script
    // saw. The script captures local variables by reference, which is sound because it runs inside
    // the call to run below. Its assertions leave the script alone, not the test.
    Seen runAndClick(std::string const& pick, std::string const& button, std::string& result)
    {
        Seen seen;
        FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
            auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(frame->pages().size(), 1u);
            VXDialogPageBase* page = frame->pages()[0];
            EXPECT_EQ(page->tag(), "page");
            seen.title = peer.title;
            seen.instructions = page->stringValue("instructions");
            auto* athlete = childOf<VXPullDownWidget>(page, "athlete");
            ASSERT_NE(athlete, nullptr);
            auto* pullDown = fakePeerAs<FakePullDownPeer>(athlete);
            for (auto const& entry : pullDown->entries)
                seen.choices.push_back(entry.tag + "=" + entry.title);
            // Read before the pick is applied, so it records what the page preselected by itself.
            seen.selected = athlete->selection();
            if (!pick.empty())
                pullDown->setSelection(pick);
            // Not a widget tag but a word of this helper: it closes the window itself instead of
            // clicking a button.
            if (button == "closebox") {
                peer.userClosesWindow();
                return;
            }
            VXWidgetBase* clicked = page->childWithTag(button);
            ASSERT_NE(clicked, nullptr) << button;
            fakePeerAs<FakeButtonPeer>(clicked)->userClicks();
        };
        result = VXGarminPage::run(root, device, "3882015183", "Garmin", "fenix2", "fit");
        return seen;
    }

    // Reads the stored choice straight from the fixture's home document, so it also works after
    // the app has let go of that document. The tests take an empty string to mean that nothing was
    // remembered.
    std::string remembered()
    {
        std::string value;
        home.widgetState("importfiles").valueForKey("defaultathlete", value);
        return value;
    }
};

TEST(VXGarminPage, FilesWithinAMinuteOfACachedWorkoutCountAsImported)
{
    VXDateTime const file(2014, 6, 1, 10, 0, 0, 0);
    struct Case {
        char const* what;
        VXDateTime cached;
        bool imported;
    } const cases[] = {
        {"same start", VXDateTime(2014, 6, 1, 10, 0, 0, 0), true},
        {"59.999 s before", VXDateTime(2014, 6, 1, 9, 59, 0, 1), true},
        {"59.999 s after", VXDateTime(2014, 6, 1, 10, 0, 59, 999), true},
        {"60 s after", VXDateTime(2014, 6, 1, 10, 1, 0, 0), false},
        {"60 s before", VXDateTime(2014, 6, 1, 9, 59, 0, 0), false},
        {"same time, another date", VXDateTime(2014, 6, 2, 10, 0, 0, 0), false},
    };
    // The window is open at both ends: 9:59:00.001 is 59.999 s before 10:00 and matches,
    // 9:59:00.000 is a full 60 s before and does not.
    for (Case const& c : cases)
        EXPECT_EQ(VXGarminPage::alreadyImported({c.cached}, file), c.imported) << c.what;

    // Across midnight the dates differ, however close the times.
    EXPECT_FALSE(VXGarminPage::alreadyImported({VXDateTime(2014, 6, 1, 23, 59, 50, 0)}, VXDateTime(2014, 6, 2, 0, 0, 20, 0)));
    // An empty cache matches nothing, and in the next check a first entry that does not match must
    // not end the search.
    EXPECT_FALSE(VXGarminPage::alreadyImported({}, file));
    EXPECT_TRUE(VXGarminPage::alreadyImported({VXDateTime(2013, 1, 1, 0, 0, 0, 0), file}, file));
}

// Two files qualify. The extension is compared without regard to case, so A.FIT counts; c.fit is
// dropped because no start can be read from it, and the others because they are hidden, in a
// subfolder or have another extension, although their contents are good.
TEST_F(GarminPageTest, NewFilesAreTheDatedFilesOfTheFolderNotYetCached)
{
    ZYL4_REQUIRE_DATA(fit, "fit/activity-small-fenix2-run.fit");
    ZYL4_REQUIRE_DATA(other, "fit/2013-02-06-12-11-14.fit");
    std::string const bytes = readFileBytes(fit);
    writeFileBytes(fs::path(device) / "A.FIT", bytes);
    writeFileBytes(fs::path(device) / "b.fit", readFileBytes(other));
    writeFileBytes(fs::path(device) / "c.fit", "not a FIT file");
    writeFileBytes(fs::path(device) / ".hidden.fit", bytes);
    writeFileBytes(fs::path(device) / "sub" / "d.fit", bytes);
    writeFileBytes(fs::path(device) / "e.log", bytes);

    VXDateTime startA, startB;
    // The expected starts come from the app's own reader, so the test does not depend on dates
    // written into it.
    ASSERT_TRUE(app.workoutDateTimeFromFile(device + "/A.FIT", startA));
    ASSERT_TRUE(app.workoutDateTimeFromFile(device + "/b.fit", startB));

    std::vector<VXGarminPage::DeviceFile> files;
    ASSERT_TRUE(VXGarminPage::newFiles(device, "fit", {}, files));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, device + "/A.FIT");
    EXPECT_EQ(files[0].start, startA);
    EXPECT_EQ(files[1].path, device + "/b.fit");

    files.clear();
    // With b.fit's start passed in as already cached, that file drops out and A.FIT remains.
    ASSERT_TRUE(VXGarminPage::newFiles(device, "fit", {startB}, files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, device + "/A.FIT");

    files.clear();
    // A folder that cannot be listed is reported as false, unlike a folder without new files, and
    // adds no entries.
    EXPECT_FALSE(VXGarminPage::newFiles(device + "/missing", "fit", {}, files));
    EXPECT_TRUE(files.empty());
}

// John is added first, yet Ann Lee is listed first and preselected, so the list does not follow
// the order of adding. After the import John's document has been opened and closed once, and Ann's
// was never closed because it was not chosen.
TEST_F(GarminPageTest, ImportRemembersTheAthleteAndReleasesItsDocument)
{
    PageAthlete* john = addAthlete("Smith", "John");
    PageAthlete* ann = addAthlete("Lee", "Ann");

    std::string result;
    Seen const first = runAndClick("Smith_John", "close", result);
    EXPECT_EQ(result, "close");
    EXPECT_EQ(first.title, "Import from Garmin Device");
    EXPECT_EQ(first.instructions, "A Garmin fenix2 with unit ID 3882015183 is attached to your computer. Please choose the "
                                  "athlete for this device and then click Import to automatically import new files.");
    EXPECT_EQ(first.choices, (std::vector<std::string>{"Lee_Ann=Ann Lee", "Smith_John=John Smith"}));
    EXPECT_EQ(first.selected, "Lee_Ann") << "first use: the first athlete";
    EXPECT_EQ(remembered(), "Smith_John");
    EXPECT_EQ(app.opens, 1);
    EXPECT_EQ(john->closes, 1);
    EXPECT_EQ(ann->closes, 0);

    // The next import preselects the athlete chosen last.
    Seen const second = runAndClick("", "close", result);
    EXPECT_EQ(second.selected, "Smith_John");
    EXPECT_EQ(app.opens, 2);
}

TEST_F(GarminPageTest, ARemovedRememberedAthleteFallsBackToTheFirst)
{
    addAthlete("Smith", "John");
    // Plants a choice whose athlete does not exist, as if it had been removed since the last
    // import.
    home.widgetState("importfiles")["defaultathlete"] = "Gone_Away";
    std::string result;
    EXPECT_EQ(runAndClick("", "cancel", result).selected, "Smith_John");
}

TEST_F(GarminPageTest, CancelCopiesAndRemembersNothing)
{
    ZYL4_REQUIRE_DATA(fit, "fit/activity-small-fenix2-run.fit");
    writeFileBytes(fs::path(device) / "a.fit", readFileBytes(fit));
    addAthlete("Smith", "John");
    // The button and the window's close box must both give "cancel". The device holds a readable
    // file, so a missing Import folder shows that cancelling prevented the copy.
    for (char const* button : {"cancel", "closebox"}) {
        std::string result;
        runAndClick("Smith_John", button, result);
        EXPECT_EQ(result, "cancel") << button;
        EXPECT_EQ(remembered(), "") << button;
        EXPECT_EQ(app.opens, 0) << button;
        EXPECT_FALSE(fs::exists(data + "/Import")) << button;
    }
}

// The dialog still returns "close", since that tells which button ended it and not whether
// anything was imported. The athlete is remembered only if its document could be opened.
TEST_F(GarminPageTest, AnAthleteThatCannotBeOpenedImportsNothingSilently)
{
    addAthlete("Smith", "John", false);
    std::string result;
    runAndClick("Smith_John", "close", result);
    EXPECT_EQ(result, "close");
    EXPECT_EQ(remembered(), "");
    EXPECT_TRUE(app.alerts().empty());
}

TEST_F(GarminPageTest, ADataStoreClosedWhileTheDialogRunsImportsNothing)
{
    addAthlete("Smith", "John");
    FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
        // Taken away while run is waiting, after its first checks have passed, so the page has to
        // look for the home document again once the dialog ends.
        app.setHomeDocument(nullptr);
        auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
        ASSERT_NE(frame, nullptr);
        fakePeerAs<FakeButtonPeer>(frame->pages()[0]->childWithTag("close"))->userClicks();
    };
    EXPECT_EQ(VXGarminPage::run(root, device, "1", "Factor", "Logger", "log"), "close");
    EXPECT_EQ(app.opens, 0);
    EXPECT_EQ(remembered(), "");
}

TEST_F(GarminPageTest, NoAthletesOrNoWindowShowNoDialog)
{
    bool shown = false;
    FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
        shown = true;
        // Closes the dialog if it does appear, so a failure shows up as shown being true.
        peer.userClosesWindow();
    };
    EXPECT_EQ(VXGarminPage::run(root, device, "1", "Factor", "Logger", "log"), "");
    EXPECT_EQ(app.alerts(), std::vector<std::string>{"There are no athletes configured. Please create an athlete first."});

    addAthlete("Smith", "John");
    // The app has no active window either, so there is nothing to show the dialog in. This ends
    // quietly: the alert count stays at the one from the missing athletes.
    EXPECT_EQ(VXGarminPage::run(nullptr, device, "1", "Factor", "Logger", "log"), "") << "no active window";
    EXPECT_FALSE(shown);
    EXPECT_EQ(app.alerts().size(), 1u);

    app.setHomeDocument(nullptr);
    EXPECT_EQ(VXGarminPage::run(root, device, "1", "Factor", "Logger", "log"), "") << "no home document";
    EXPECT_FALSE(shown);
}

TEST_F(GarminPageTest, WithoutAParentTheActiveWindowShowsIt)
{
    addAthlete("Smith", "John");
    FakeWindowPeer windowPeer;
    auto* window = new VXRootWidget(&windowPeer);
    window->setExteriorRect(VXRect(0, 0, 800, 600));
    // Passing a null parent makes the page ask activeRoot(), which returns this window.
    app.window = window;
    VXWidgetBase* shownIn = nullptr;
    FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
        shownIn = peer.widget()->parent();
        peer.userClosesWindow();
    };
    EXPECT_EQ(VXGarminPage::run(nullptr, device, "1234", "Factor", "Logger", "log"), "cancel");
    EXPECT_EQ(shownIn, window);
    // Cleared before the window is closed, so that activeRoot() cannot return it afterwards.
    app.window = nullptr;
    windowPeer.closeWindow(window);
}

TEST_F(GarminPageTest, NewFilesAreCopiedWithTheirStartInASideFile)
{
    ZYL4_REQUIRE_DATA(fit, "fit/activity-small-fenix2-run.fit");
    ZYL4_REQUIRE_DATA(other, "fit/2013-02-06-12-11-14.fit");
    writeFileBytes(fs::path(device) / "a.FIT", readFileBytes(fit));
    writeFileBytes(fs::path(device) / "b.fit", readFileBytes(other));
    VXDateTime startA, startB;
    ASSERT_TRUE(app.workoutDateTimeFromFile(device + "/a.FIT", startA));
    ASSERT_TRUE(app.workoutDateTimeFromFile(device + "/b.fit", startB));
    PageAthlete* john = addAthlete("Smith", "John");
    // Puts b.fit's start into John's cache, which leaves a.FIT as the one new file.
    cacheWorkout(john, startB);

    // Must be off before run starts the import; a worker able to open John could take the copies
    // out of the folder before they are checked.
    app.workersOpenAthletes = false;
    std::string result;
    runAndClick("Smith_John", "close", result);
    EXPECT_EQ(result, "close");
    app.joinWorkers();
    std::vector<std::string> copied;
    for (auto const& entry : fs::directory_iterator(data + "/Import"))
        copied.push_back(entry.path().filename().string());
    // Directory order is unspecified. After sorting, a name comes before the same name with
    // ".meta" added, so index 0 is the copy and index 1 its side file.
    std::sort(copied.begin(), copied.end());
    ASSERT_EQ(copied.size(), 2u) << "only a.FIT is new";
    EXPECT_EQ(copied[1], copied[0] + ".meta");
    // Finding the text at position 0 means that the copy's name begins with the athlete's folder
    // name.
    EXPECT_EQ(copied[0].rfind("Smith_John_", 0), 0u);
    EXPECT_EQ(readFileBytes(data + "/Import/" + copied[1]), "{\"dateTime\":\"" + startA.displayISO() + "\"}");
}

} // namespace
