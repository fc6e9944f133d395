/*
 * Runs whole upgrades from an old store built on disk to a new one and compares the results:
 * athlete folders and documents, linked charts, workout copies with their side files, and the
 * actions sent to a recording page. A test creates the old store first, takes a snapshot of it
 * where it must stay untouched, runs the upgrade to its end and only then looks at the new store.
 * The later tests damage the old data, make saves fail or occupy the new names, and check that the
 * upgrade still finishes and ends the dialog. The last one starts the upgrade through the
 * application instead.
 */
#include "VXUpgradeZYL3TestSupport.h"

#include "FakePeers.h"
#include "dialogs/VXDeferredDeletion.h"

#include "data/VXVector.h"
#include "home/VXAthleteCacheItem.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXJSON.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t day1 = 40000; // 6 July 2010

// A calendar naming the files with their training stress in tenths.
std::string calendarOf(std::vector<std::pair<std::string, std::string>> const& entries)
{
    // The section in front of [Workouts] has to be skipped by the reader. A line then looks like
    // "f,f,a.zyl,f,...,f,453", with the name in field 2, the value in field 15 and a CR LF at its
    // end.
    std::string text = "[Calendar]\nversion=3\n[Workouts]\n";
    for (auto const& [name, value] : entries) {
        for (int i = 0; i < 16; ++i) {
            if (i > 0)
                text += ',';
            text += i == 2 ? name : i == 15 ? value : "f";
        }
        text += "\r\n";
    }
    return text;
}

// The folders of the new store other than its fixed ones.
std::vector<std::string> athleteFolders(UpgradeStores const& stores)
{
    std::vector<std::string> folders;
    for (auto const& entry : fs::directory_iterator(stores.newFolder())) {
        std::string const name = entry.path().filename().string();
        if (entry.is_directory() && name != "Chart Library" && name != "Import" && name != "Trash")
            folders.push_back(name);
    }
    // A directory iterator gives its entries in no particular order, so they are sorted to be
    // comparable with a fixed list.
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Holds the application, the two stores and the recording page for tests that run one upgrade on
// an undamaged old store, and works out the names and lists that they compare with.
class Upgrade : public ::testing::Test {
protected:
    // The import name that a workout file of the athlete gets.
    std::string importName(std::string const& unique, std::string const& oldFile, unsigned int clash = 1)
    {
        // The start is read from the old file through the application, so the expected name
        // follows the same conversion as the application's own and no time of day is written down
        // here. A start on 6 July 2010 gives "Rider_Rita_2010_07_06_" and the time. A clash number
        // of 2 puts "#2" in front of ".zyl".
        VXDateTime start;
        EXPECT_TRUE(app.workoutDateTimeFromFile(oldFile, start));
        std::string name = stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u", unique.c_str(), start.year(), start.month(),
                                        start.day(), start.hour(), start.minute(), start.second());
        if (clash > 1)
            name += "#" + std::to_string(clash);
        return name + ".zyl";
    }
    std::string oldFile(std::string const& athlete, std::string const& file)
    {
        return (fs::path(stores.oldFolder()) / athlete / file).string();
    }
    std::vector<std::string> cachedFolders()
    {
        std::vector<std::string> folders;
        // The mutex is held for the whole walk, so that no other thread that locks it can change
        // the list between begin and end. The result is not sorted, so comparing it also checks
        // the cache's own order.
        VXLock lock("athlete cache", stores.home()->athleteCacheMutex());
        for (auto it = stores.home()->beginAthlete(); it != stores.home()->endAthlete(); ++it)
            folders.push_back((*it)->uniqueName());
        return folders;
    }
    std::vector<std::string> newFolders() { return athleteFolders(stores); }

    // The stores are built from the application, so it has to be declared before them; it is then
    // also destroyed after them.
    UpgradeTestApp app;
    UpgradeStores stores{app};
    RecordingPage page;
};

TEST_F(Upgrade, AthletesWorkoutsChartsAndCalendarArrive)
{
    UpgradeStores::Athlete rita{"Rider", "Rita", {"Club", "Masters"}, {}, "", "", true, true};
    // The second argument is the body weight in hundredths: 7000 comes out as 70.0 below. The text
    // file is neither copied nor counted in the progress range.
    rita.workouts = {{"a.zyl", oldWorkout(day1, 7000)},
                     {"b.zyl", oldWorkout(day1 + 1, 7000)},
                     {"c.zyl", oldWorkout(day1 + 2, 7200)},
                     {"notes.txt", "not a workout"}};
    // "gone.zyl" has no file in the workout folder, so its stress must not produce a side file.
    rita.calendar = calendarOf({{"a.zyl", "453"}, {"gone.zyl", "100"}});
    UpgradeStores::Athlete al{"Alpha", "Al", {}, {{"x.zyl", oldWorkout(day1 + 5, 0, 3600 * 100 * 18)}}, "", "", true, true};
    stores.create({rita, al});
    // Taken after the store is complete and before the upgrade exists, so any difference at the
    // end was made by the upgrade.
    auto const before = stores.oldSnapshot();

    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    EXPECT_EQ(upgrade.tag(), "upgradezyl3");
    EXPECT_EQ(upgrade.dataFilePath(), (fs::path(stores.oldFolder()) / "Tessendorfia.dat").string());
    stores.runUpgrade(upgrade);

    // Athletes: a folder and file each, named by the trimmed names.
    EXPECT_EQ(newFolders(), (std::vector<std::string>{"Alpha_Al", "Rider_Rita"}));
    auto const athlete = stores.readAthlete("Rider_Rita");
    ASSERT_TRUE(athlete);
    EXPECT_EQ(athlete->lastName(), "Rider");
    EXPECT_EQ(athlete->firstName(), "Rita");
    VXTagSet const tags = athlete->tags();
    EXPECT_EQ(std::vector<std::string>(tags.begin(), tags.end()), (std::vector<std::string>{"Club", "Masters"}));
    // No account anywhere: the link is cleared.
    EXPECT_EQ(athlete->qlAccountUserName(), "");
    EXPECT_EQ(athlete->qlLinkedAthleteId(), 0);
    EXPECT_EQ(athlete->qlLinkedAthleteUserType(), 0);

    // Body weights 70, 70, 72: the first from the first workout date on, the repeat skipped.
    EXPECT_DOUBLE_EQ(athlete->variableValue(vWEIGHT, firstValidWorkoutDate, true), 70.0);
    // The repeated 70 leaves no entry on this day, so the last argument is false here and the
    // value comes from the earlier entry.
    EXPECT_DOUBLE_EQ(athlete->variableValue(vWEIGHT, VXDate(day1 + 1), false), 70.0);
    EXPECT_DOUBLE_EQ(athlete->variableValue(vWEIGHT, VXDate(day1 + 2), true), 72.0);
    // The default variables are there too.
    EXPECT_NE(athlete->variableValue(vSFTP, VXDate::currentDate(), false), VXVector::notAvailable);

    // Charts: the default athlete charts are copied from the library and linked.
    VXChartList* charts = athlete->linkedCharts(xATHLETELEVEL, "");
    ASSERT_TRUE(charts);
    EXPECT_EQ(std::vector<std::string>(charts->begin(), charts->end()),
              (std::vector<std::string>{"Athlete Details.zyl4chart", "Calendar.zyl4chart"}));
    fs::path const chartFolder = fs::path(stores.newFolder()) / "Rider_Rita" / "Charts" / "Athlete";
    EXPECT_EQ(readFileBytes((chartFolder / "Calendar.zyl4chart").string()), "library chart Calendar.zyl4chart");
    // The chart that a default chart links comes along, unlinked; a linked name that would leave
    // the chart folder does not.
    EXPECT_EQ(readFileBytes((chartFolder / "Linked.zyl4chart").string()), "library chart Linked.zyl4chart");
    // A linked name that begins with "../" would land one level above "Athlete", in "Charts", so
    // that is where a stray copy is looked for.
    EXPECT_FALSE(fs::exists(chartFolder.parent_path() / "Escaped.zyl4chart"));
    // Following the links means opening chart documents, and each of them has to be closed again.
    EXPECT_EQ(app.openCharts.load(), 0);

    // Workouts: byte copies under their import names; the calendar's stress in a side file.
    auto const imported = stores.importFiles();
    std::string const a = importName("Rider_Rita", oldFile("Rider Rita", "a.zyl"));
    // The whole map is compared, so an extra file fails the test just as a missing one does: no
    // copy of notes.txt, no side file for "b.zyl", "c.zyl" or the absent "gone.zyl". The stress
    // 453 becomes the float nearest to 45.3, about 45.2999992, which reads 45.299999 with six
    // decimals.
    std::map<std::string, std::string> expected{
        {a, before.at("Rider Rita/a.zyl")},
        {a + ".meta", "{\"tssOverride\":45.299999}"},
        {importName("Rider_Rita", oldFile("Rider Rita", "b.zyl")), before.at("Rider Rita/b.zyl")},
        {importName("Rider_Rita", oldFile("Rider Rita", "c.zyl")), before.at("Rider Rita/c.zyl")},
        {importName("Alpha_Al", oldFile("Alpha Al", "x.zyl")), before.at("Alpha Al/x.zyl")},
    };
    EXPECT_EQ(imported, expected);

    // The home's cache follows the new store.
    EXPECT_EQ(cachedFolders(), (std::vector<std::string>{"Alpha_Al", "Rider_Rita"}));

    // Progress: range and title once, a value per file, the dialog's end last.
    auto const actions = page.actions();
    // Range and title make two, the files a, b, c and x make four, and the end of the dialog makes
    // one. The value for file i is therefore at index 1 + i, the first at index 2.
    ASSERT_EQ(actions.size(), 2u + 4u + 1u);
    EXPECT_EQ(actions[0].sender, "worker");
    EXPECT_EQ(actions[0].message, "range");
    EXPECT_EQ(actions[0].extra, "0,4");
    EXPECT_EQ(actions[1].message, "title");
    EXPECT_EQ(actions[1].extra, "ZYL4 is preparing to import 2 athletes and 4 files.");
    for (unsigned int i = 1; i <= 4; ++i) {
        EXPECT_EQ(actions[1 + i].message, "value");
        EXPECT_EQ(actions[1 + i].extra, std::to_string(i));
    }
    EXPECT_EQ(actions.back().sender, "upgradedialog");
    EXPECT_EQ(actions.back().message, "enddialog");
    EXPECT_EQ(actions.back().extra, "close");
    EXPECT_EQ(upgrade.filesDone(), 4u);
    EXPECT_EQ(upgrade.errorText(), "");

    // The old store is only read; every document is closed again.
    EXPECT_EQ(stores.oldSnapshot(), before);
    EXPECT_EQ(app.openAthletes.load(), 0);
    // A count of 1 shows that the upgrade has given back the references it took on the home
    // document.
    EXPECT_EQ(stores.home()->referenceCount(), 1u);
}

TEST_F(Upgrade, ChartsMissingFromTheLibraryAreNotLinked)
{
    // This athlete has a workout folder without any workouts in it, which is enough to get the two
    // default athlete charts.
    stores.create({{"Rider", "Rita", {}, {}, "", "", true, true}});
    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    stores.runUpgrade(upgrade);

    std::string error;
    // Opened through the application as a live document, because the test goes on to call methods
    // that change its chart lists.
    VXDocumentBase* document = app.safeOpenDocument(
        (fs::path(stores.newFolder()) / "Rider_Rita" / "Rider_Rita.zyl4athlete").string(), error);
    auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
    ASSERT_TRUE(athlete) << error;
    // The workout-level charts of a sport are not in this library: nothing is linked for them.
    athlete->checkoutDefaultCharts(xBIKE);
    // The list for the sport has to exist even though none of its charts could be found; an empty
    // list differs from no list at all.
    ASSERT_TRUE(athlete->linkedCharts(xWORKOUTLEVEL, xBIKE));
    EXPECT_TRUE(athlete->linkedCharts(xWORKOUTLEVEL, xBIKE)->empty());
    EXPECT_FALSE(athlete->checkoutChartTop(xATHLETELEVEL, "", "Missing.zyl4chart"));
    EXPECT_FALSE(athlete->checkoutChartTop(xATHLETELEVEL, "", "../Calendar.zyl4chart"));
    // Still the two default charts: neither the missing name nor the one leading out of the chart
    // folder has left an entry behind.
    EXPECT_EQ(athlete->linkedCharts(xATHLETELEVEL, "")->size(), 2u);
    // A chart of the library that is not linked yet is linked once.
    EXPECT_TRUE(athlete->checkoutChartTop(xATHLETELEVEL, "", "Linked.zyl4chart"));
    EXPECT_FALSE(athlete->checkoutChartTop(xATHLETELEVEL, "", "Linked.zyl4chart"));
    // The added chart is at the end of the list, behind the two default ones.
    EXPECT_EQ(athlete->linkedCharts(xATHLETELEVEL, "")->back(), "Linked.zyl4chart");
    // This test opened the document, so it closes it as well.
    athlete->safeCloseDocument();
}

TEST_F(Upgrade, AccountLinks)
{
    // The old home's account and name map link Rita; Al's own file names an account. Al is
    // upgraded first, and his account, with the smaller name, must not become Rita's.
    UpgradeStores::Athlete rita{"Rider", "Rita", {}, {}, "", "", true, true};
    UpgradeStores::Athlete al{"Alpha", "Al", {}, {}, "", "", true, true};
    AthleteFileZYL3 alFile;
    alFile.lastName = "Alpha";
    alFile.firstName = "Al";
    // An account in the athlete's own file takes the place of the one in the old home, so Al must
    // end up with this user name and not with "coach".
    alFile.dictionary = {{"USERNAME", "al@example.com"}, {"PASSWORD", "pw"}};
    al.athleteFile = athleteFileZYL3(alFile);
    // The second argument is the old home's dictionary, with the account for athletes that have
    // none themselves. The third maps the athlete's name to the name under that account, both as
    // "last, first".
    stores.create({rita, al}, {{"USERNAME", "coach"}, {"PASSWORD", "secret"}, {"3204", "1"}},
                  {{"Rider, Rita", "Rider, Rita Q"}});

    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    stores.runUpgrade(upgrade);

    auto const linked = stores.readAthlete("Rider_Rita");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->qlAccountUserName(), "coach");
    // Any athlete with an account gets -1 here and user type 4 below, while the athletes in the
    // test without an account have 0 for both.
    EXPECT_EQ(linked->qlLinkedAthleteId(), -1);
    EXPECT_EQ(linked->qlLinkedAthleteLastName(), "Rider");
    // "Rider, Rita Q" is split at the comma, so the last name is "Rider" and the rest, with its
    // middle initial, is the first name.
    EXPECT_EQ(linked->qlLinkedAthleteFirstName(), "Rita Q");
    EXPECT_EQ(linked->qlLinkedAthleteUserType(), 4);

    auto const own = stores.readAthlete("Alpha_Al");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->qlAccountUserName(), "al@example.com");
    EXPECT_EQ(own->qlLinkedAthleteId(), -1);
    // The name map has no entry for Al, so his linked name stays empty although he has an account.
    EXPECT_EQ(own->qlLinkedAthleteLastName(), "");
    EXPECT_EQ(own->qlLinkedAthleteUserType(), 4);
}

TEST_F(Upgrade, NamesWithBlanksAndOneName)
{
    // The old files go by the untrimmed names; the new store by the trimmed ones.
    UpgradeStores::Athlete spaced{" Spaced ", "Name ", {}, {{"s.zyl", oldWorkout(day1)}}, "", "", true, true};
    UpgradeStores::Athlete single{"Solo", "", {}, {{"o.zyl", oldWorkout(day1)}}, "", "", true, true};
    stores.create({spaced, single});
    // Makes sure that the old store really uses the untrimmed names; otherwise the test could pass
    // without trying them.
    ASSERT_TRUE(fs::exists(fs::path(stores.oldFolder()) / " Spaced  Name .dat"));
    ASSERT_TRUE(fs::exists(fs::path(stores.oldFolder()) / "Solo.dat"));

    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    stores.runUpgrade(upgrade);

    EXPECT_EQ(newFolders(), (std::vector<std::string>{"Solo", "Spaced_Name"}));
    auto const athlete = stores.readAthlete("Spaced_Name");
    ASSERT_TRUE(athlete);
    EXPECT_EQ(athlete->lastName(), "Spaced");
    EXPECT_EQ(stores.importFiles().size(), 2u);
    EXPECT_EQ(stores.importFiles().count(importName("Solo", oldFile("Solo", "o.zyl"))), 1u);
}

TEST_F(Upgrade, SameStartGetsAClashSuffix)
{
    // Both workouts start at the same moment, so they compete for one import name. The calendar
    // gives a stress only to the second, whose side file therefore has to carry the suffix as
    // well.
    UpgradeStores::Athlete rita{"Rider", "Rita", {}, {{"a.zyl", oldWorkout(day1)}, {"b.zyl", oldWorkout(day1)}},
                                calendarOf({{"b.zyl", "100"}}), "", true, true};
    stores.create({rita});
    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    stores.runUpgrade(upgrade);

    std::string const first = importName("Rider_Rita", oldFile("Rider Rita", "a.zyl"));
    // "a.zyl" comes first and keeps the plain name; "b.zyl" becomes number 2.
    std::string const second = importName("Rider_Rita", oldFile("Rider Rita", "b.zyl"), 2);
    auto const files = stores.importFiles();
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(files.count(first), 1u);
    EXPECT_EQ(files.count(second), 1u);
    // The side file's name is the complete name of the copy plus ".meta", so it ends in
    // "#2.zyl.meta". A side file under the plain name would give the stress to the wrong workout.
    EXPECT_EQ(files.count(second + ".meta"), 1u);
}

// Damaged or missing old files: nothing crashes, the athlete or file is skipped as far as it
// must be, the others arrive, the old store is left as it was and the dialog is ended.
TEST(UpgradeDamage, OldFilesThatAreDamagedOrMissing)
{
    std::string const good = oldWorkout(day1);
    // One kind of damage, with what has to arrive in spite of it. Folders and copies are counted
    // without those of the undamaged athlete Al, who is added to each case.
    struct Case {
        char const* what;
        UpgradeStores::Athlete athlete;
        std::vector<std::string> folders; // new athlete folders besides Alpha_Al
        size_t copies;                    // files in the import folder besides Al's
        bool errorExpected;
    };
    UpgradeStores::Athlete const base{"Rider", "Rita", {}, {{"a.zyl", good}}, "", "", true, true};
    // Changes a copy of the base athlete, so a case differs from a good store only in what its
    // function alters, and no case affects another.
    auto with = [&base](auto change) {
        UpgradeStores::Athlete a = base;
        change(a);
        return a;
    };
    std::string const athleteBytes = athleteFileZYL3(AthleteFileZYL3{});
    // The damaged calendar is built with its length, because a plain C string would end at the
    // first NUL: 11 characters for the header line, two NULs, one 0xFF, three commas and a
    // backslash make 18. It counts as unreadable content and not as an error, so the workout still
    // arrives without one being reported.
    Case const cases[] = {
        {"athlete file missing", with([](auto& a) { a.hasAthleteFile = false; }), {}, 0, true},
        {"athlete file cut short", with([&](auto& a) { a.athleteFile = athleteBytes.substr(0, 40); }), {}, 0, true},
        {"not an athlete file", with([](auto& a) { a.athleteFile = "PK\x03\x04 something else"; }), {}, 0, true},
        {"workout folder missing", with([](auto& a) { a.hasWorkoutFolder = false; }), {"Rider_Rita"}, 0, true},
        {"damaged workouts among good ones",
         with([&](auto& a) {
             // Three kinds of damage beside the good "a.zyl": a file cut to 10 bytes, 5000 bytes
             // of 0xFF and an empty file. Only the good one is copied, hence the count of 1.
             a.workouts["b.zyl"] = good.substr(0, 10);
             a.workouts["c.zyl"] = std::string(5000, '\xFF');
             a.workouts["d.zyl"] = "";
         }),
         {"Rider_Rita"}, 1, true},
        {"damaged calendar", with([](auto& a) { a.calendar = std::string("[Workouts]\n\0\0\xFF,,,\\", 18); }),
         {"Rider_Rita"}, 1, false},
        {"name that would leave the old store", with([](auto& a) { a.lastName = "../Escape"; a.firstName = ""; }),
         {}, 0, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own application and stores, so files left by one cannot satisfy the
        // next.
        UpgradeTestApp app;
        UpgradeStores stores(app);
        RecordingPage page;
        stores.create({c.athlete, {"Alpha", "Al", {}, {{"x.zyl", good}}, "", "", true, true}});
        auto const before = stores.oldSnapshot();

        VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
        stores.runUpgrade(upgrade);

        std::vector<std::string> folders{"Alpha_Al"};
        folders.insert(folders.end(), c.folders.begin(), c.folders.end());
        std::sort(folders.begin(), folders.end());
        // Exact equality, so an athlete whose file could not be used must not leave even an empty
        // folder behind.
        EXPECT_EQ(athleteFolders(stores), folders);
        EXPECT_EQ(stores.importFiles().size(), 1u + c.copies);
        EXPECT_EQ(!upgrade.errorText().empty(), c.errorExpected) << upgrade.errorText();
        EXPECT_EQ(stores.oldSnapshot(), before);
        // Checked in each case, although only the last one has a name that leads out of the store.
        EXPECT_FALSE(fs::exists(fs::path(app.tempFolder()) / "Escape"));
        // Calling back() on an empty vector is undefined, so an upgrade that sent nothing has to
        // stop the test here.
        ASSERT_FALSE(page.actions().empty());
        EXPECT_EQ(page.actions().back().message, "enddialog");
        EXPECT_EQ(app.openAthletes.load(), 0);
    }
}

TEST(UpgradeDamage, WorkoutFolderMissingLeavesAnAthleteWithoutDefaults)
{
    UpgradeTestApp app;
    UpgradeStores stores(app);
    RecordingPage page;
    // The last flag leaves out the workout folder. The athlete's own file is there, so the athlete
    // arrives while the listing fails.
    stores.create({{"Rider", "Rita", {}, {}, "", "", true, false}});
    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    stores.runUpgrade(upgrade);
    EXPECT_EQ(upgrade.errorText(), stringFormat("Unable to get listing of directory %s.",
                                                (fs::path(stores.oldFolder()) / "Rider Rita").string().c_str()));
    auto const athlete = stores.readAthlete("Rider_Rita");
    ASSERT_TRUE(athlete);
    // The list exists but is empty. An athlete whose workout folder is there gets the two default
    // charts, even with no workouts in it.
    ASSERT_TRUE(athlete->linkedCharts(xATHLETELEVEL, ""));
    EXPECT_TRUE(athlete->linkedCharts(xATHLETELEVEL, "")->empty());
}

TEST(UpgradeDamage, FailedSaveWritesNothingAndLeavesTheOldFileAlone)
{
    // The platform fails the save, and even marks the opened old athlete modified: closing it
    // must not write the new format over the old file.
    UpgradeTestApp app;
    UpgradeStores stores(app);
    RecordingPage page;
    stores.create({{"Rider", "Rita", {}, {{"a.zyl", oldWorkout(day1)}}, "", "", true, true}});
    auto const before = stores.oldSnapshot();
    // Both flags are set after the stores are created and the snapshot is taken, so they can only
    // affect the upgrade itself.
    app.failAthleteSaves = true;
    app.openModified = true;

    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    stores.runUpgrade(upgrade);

    EXPECT_EQ(stores.oldSnapshot(), before);
    // Workouts depend on a saved athlete: if the save fails, none of them may be copied, since no
    // athlete in the new store would own them.
    EXPECT_TRUE(stores.importFiles().empty());
    EXPECT_FALSE(fs::exists(fs::path(stores.newFolder()) / "Rider_Rita"));
    EXPECT_EQ(upgrade.errorText(), "The disk is full.");
    EXPECT_EQ(app.openAthletes.load(), 0);
}

TEST(UpgradeDamage, NoFreeFolderNameWritesNothingAndLeavesTheOldFileAlone)
{
    UpgradeTestApp app;
    UpgradeStores stores(app);
    RecordingPage page;
    stores.create({{"Rider", "Rita", {}, {{"a.zyl", oldWorkout(day1)}}, "", "", true, true}});
    // Occupies all ten names that are tried: "Rider_Rita" for the first, then "Rider_Rita #2" up
    // to "Rider_Rita #10". Plain files are used, so a name counts as taken even when it is not a
    // folder.
    for (int n = 1; n <= 10; ++n)
        writeFileBytes((fs::path(stores.newFolder()) / (n == 1 ? "Rider_Rita" : "Rider_Rita #" + std::to_string(n)))
                           .string(),
                       "taken");
    auto const before = stores.oldSnapshot();
    // The athlete is opened before the search for a name fails, and it is marked modified. Closing
    // it must not save it over the old file.
    app.openModified = true;

    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    stores.runUpgrade(upgrade);

    EXPECT_EQ(stores.oldSnapshot(), before);
    EXPECT_TRUE(stores.importFiles().empty());
    // This message has the first name in front and ends with a line break; the comparison includes
    // both.
    EXPECT_EQ(upgrade.errorText(), "Unable to create a unique athlete name for Rita Rider\n");
    EXPECT_EQ(app.openAthletes.load(), 0);
}

TEST(UpgradeDamage, WithoutAHomeDocumentOnlyTheDialogEnds)
{
    // No stores are created here, so the application has no home document to upgrade into.
    UpgradeTestApp app;
    RecordingPage page;
    VXUpgradeZYL3 upgrade(app.tempFolder(), &page);
    upgrade.run();
    // The upgrade is a thread, so the recorded actions are complete only after the wait.
    upgrade.wait();
    auto const actions = page.actions();
    // A single action: without a home neither range nor title is sent, but the dialog still has to
    // be told to close or it would stay open.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].sender, "upgradedialog");
    EXPECT_EQ(actions[0].message, "enddialog");
    EXPECT_EQ(actions[0].extra, "close");
    EXPECT_EQ(upgrade.fileCount(), 0u);
}

TEST_F(Upgrade, TheApplicationMakesItAndRefusesASecondWhileItRuns)
{
    stores.create({{"Rider", "Rita", {}, {{"a.zyl", oldWorkout(day1)}}, "", "", true, true}});
    // Hold the document mutex so that the upgrade cannot get past its first athlete.
    VXThread* upgrade = nullptr;
    {
        // Taken before the start, so the first upgrade is certain to be still running when the
        // second is asked for.
        VXLock hold("test", app.documentMutex());
        ASSERT_TRUE(app.startFileUpgradeThread(stores.oldFolder()));
        upgrade = app.upgradeThread();
        ASSERT_TRUE(dynamic_cast<VXUpgradeZYL3*>(upgrade));
        EXPECT_EQ(upgrade->tag(), "upgradezyl3");
        EXPECT_FALSE(app.startFileUpgradeThread(stores.oldFolder()));
        // The refused request has to leave the running thread in place, so the pointer taken above
        // is still the one to wait for.
        EXPECT_EQ(app.upgradeThread(), upgrade);
    }
    // Waits outside the block on purpose: with the document mutex still held, the upgrade could
    // not go on and this call would never return.
    upgrade->wait();
    // Runs what the worker has queued for the main thread before the results are looked at.
    app.pumpMainQueue();
    EXPECT_EQ(stores.importFiles().size(), 1u);
    EXPECT_TRUE(app.startFileUpgradeThread(stores.oldFolder())); // a finished one is replaced
    // Asks the application for the thread again, because the earlier pointer belongs to the one
    // that was just replaced.
    app.upgradeThread()->wait();
    app.pumpMainQueue();
    // Both progress dialogs end (the import they start finds nothing it can open here).
    FakePeers::pump();
    // The order matters: the pump lets the dialogs end, which starts imports, and these workers
    // have to be finished before the flush deletes what is waiting for deletion.
    app.joinWorkers();
    VXDeferredDeletion::flush();
}

} // namespace
