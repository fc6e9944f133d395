/*
 * Drives the athlete document through its profile, linked charts, file format, cache refresh,
 * ranges, trash and use from several threads. Tests that need a host call makeAthlete, which saves
 * and registers a heap document; updateDocument then scans the folder, fills the date-ordered
 * workout cache and recomputes the totals of the ranges, while pumpDocumentUpdates reports how
 * many notices were queued. Such a test ends with close. Athletes on the stack must not go through
 * close, since it ends in a delete of the object.
 */
#include "TestAthlete.h"
#include "TestWorkoutDocument.h"

#include "runtime/VXFileReader.h"
#include "runtime/VXHints.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <atomic>
#include <thread>

#include "runtime/VXLock.h"

namespace fs = std::filesystem;

namespace {

// The largest double stands for a number that is not available. Unset ages, constants and metrics
// come back as this value, so it must not be treated as an ordinary large reading.
constexpr double NA = DBL_MAX;

// Each test gets its own fixture object, and with it a new host. The host is built before SetUp
// runs, which needs its temporary folder.
class VXAthleteDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The athlete folder sits one level below "data", so that a test can take the whole data
        // folder away by renaming the parent.
        folder = (fs::path(app.tempFolder()) / "data" / "Smith_John").string();
        fs::create_directories(folder);
        path = (fs::path(folder) / "Smith_John.zyl4athlete").string();
    }

    // A saved athlete in the folder, open and known to the host.
    TestAthlete* makeAthlete()
    {
        // Must be on the heap: unsafeCloseDocument, called from close, deletes the document
        // itself. The pointer is dead once close returns.
        auto* athlete = new TestAthlete(path);
        athlete->setLastName("Smith");
        athlete->setFirstName("John");
        athlete->initializeMissingVariables();
        std::string error;
        EXPECT_TRUE(athlete->saveDocument(error)) << error;
        athlete->incrementReference();
        app.openDocument(athlete);
        return athlete;
    }

    void close(TestAthlete* athlete)
    {
        // The host has to drop its pointer before the document is deleted, or it would be left
        // holding a dangling one.
        app.forgetDocument(athlete);
        athlete->unsafeCloseDocument();
    }

    static std::vector<std::string> cachedPaths(VXAthleteDocument& athlete)
    {
        // Paths come back in cache order, so comparing the result checks the order as well as the
        // content. No lock is taken here, so call it only while no other thread refreshes the
        // athlete.
        std::vector<std::string> result;
        for (auto it = athlete.beginWorkout(); it != athlete.endWorkout(); ++it)
            result.push_back((*it)->relativePath());
        return result;
    }

    DocumentTestApp app;
    std::string folder, path;
};

// Both names are trimmed, then joined by an underscore only when neither is blank. In "../../etc"
// each of the six leading characters becomes an underscore, while the dots in "Smith Jr." and "J.
// R." stay, as they neither climb out nor hide the folder.
TEST(VXAthleteFolderName, ReplacesOnlyWhatCannotBeOneFolder)
{
    struct Case {
        char const* last;
        char const* first;
        char const* folder;
    } const cases[] = {
        {"Smith", "John", "Smith_John"},
        {"  Smith ", " John\t", "Smith_John"},
        {"Smith", "", "Smith"},
        {"", "John", "John"},
        {"", "  ", ""},
        // Names that are safe stay exactly as they are, so existing folders keep their names.
        {"O'Brien-Ruiz", "Zoë", "O'Brien-Ruiz_Zoë"},
        {"Smith Jr.", "J. R.", "Smith Jr._J. R."},
        {"Smith #2", "John", "Smith #2_John"},
        {"d'Été:*?", "<x>|", "d'Été:*?_<x>|"},
        // What would leave the data folder or hide the folder is replaced.
        {"AC/DC", "Bon", "AC_DC_Bon"},
        {"a\\b", "", "a_b"},
        {"..", "", "__"},
        {"../../etc", "", "______etc"},
        {".hidden", "", "_hidden"},
        {"Tab\tin", "", "Tab_in"},
        {"Line\nbreak", "", "Line_break"},
    };
    for (Case const& c : cases) {
        std::string const folder = VXAthleteDocument::folderNameForAthlete(c.last, c.first);
        EXPECT_EQ(folder, c.folder) << c.last << "|" << c.first;
        // The rule leaves its own results alone.
        EXPECT_EQ(VXAthleteDocument::safePathComponent(folder), folder);
    }
}

TEST_F(VXAthleteDocumentTest, ProfileBasics)
{
    TestDocument home((fs::path(folder).parent_path() / "Home.zyl4home").string(), "homedocument");
    TestAthlete athlete(path);
    home.addChildDocument(&athlete);
    // No name has been set yet, so "Smith_John" here can come only from the path, not from the
    // first and last name.
    EXPECT_EQ(athlete.uniqueName(), "Smith_John");
    EXPECT_EQ(athlete.keyForView(), "athletedocument::Smith_John");
    EXPECT_EQ(athlete.athleteFolderName(), "Smith_John");
    EXPECT_EQ(athlete.documentLevel(), "athletedocument");
    EXPECT_EQ(athlete.gender(), "male");
    EXPECT_EQ(athlete.age(), NA);
    EXPECT_EQ(athlete.formattedName(), "");
    athlete.setLastName("Smith");
    EXPECT_EQ(athlete.documentTitle(), "Smith");
    athlete.setFirstName("John");
    EXPECT_EQ(athlete.documentTitle(), "John Smith");
    EXPECT_EQ(athlete.athleteDisplayName(), "John Smith");
    EXPECT_EQ(athlete.asAthleteDocument(), &athlete);
    EXPECT_FALSE(athlete.documentModified()); // plain setters

    VXDate const today = VXDate::currentDate();
    athlete.setDateOfBirth(VXDate(today.year() - 30, today.month(), today.day()));
    EXPECT_EQ(athlete.age(), 30); // the birthday itself counts as come
    VXDate const tomorrow = today + 1;
    // Skipped on 31 December: tomorrow is then 1 January, and that month and day in the birth year
    // would already have passed this year, giving 30 instead of 29.
    if (tomorrow.year() == today.year()) {
        athlete.setDateOfBirth(VXDate(today.year() - 30, tomorrow.month(), tomorrow.day()));
        EXPECT_EQ(athlete.age(), 29);
    }

    // Tags ignore case, so adding "coach" after "Coach" does not make a second entry.
    athlete.addTag("Coach");
    athlete.addTag("coach");
    EXPECT_EQ(athlete.tags().size(), 1u);
    athlete.removeAllTags();
    EXPECT_TRUE(athlete.tags().empty());
}

// Chart lists are keyed by level and sport. At the athlete level the sport is ignored, so "Run"
// and "" give the same list; at the workout level each sport has its own, which exists and is
// empty on first request. A level that belongs to another kind of document gives null.
TEST_F(VXAthleteDocumentTest, LinkedChartListsByLevelAndSport)
{
    TestAthlete athlete(path);
    VXChartList* athleteLevel = athlete.linkedCharts(xATHLETELEVEL, "Run");
    ASSERT_NE(athleteLevel, nullptr);
    EXPECT_EQ(athleteLevel, athlete.linkedCharts(xATHLETELEVEL, ""));
    VXChartList* run = athlete.linkedCharts(xWORKOUTLEVEL, "Run");
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->empty());
    EXPECT_NE(run, athlete.linkedCharts(xWORKOUTLEVEL, "Swim"));
    EXPECT_EQ(athlete.linkedCharts("homedocument", ""), nullptr);

    // Asking for the directory is enough for it to exist afterwards; nothing else in the test
    // creates it. The athlete level leaves the sport out of the path, and a foreign level gives an
    // empty string.
    std::string const charts = athlete.chartDirectory(xWORKOUTLEVEL, "Run");
    EXPECT_EQ(charts, (fs::path(folder) / "Charts" / "Workout" / "Run").string());
    EXPECT_TRUE(fs::is_directory(charts));
    EXPECT_EQ(athlete.chartDirectory(xATHLETELEVEL, "ignored"), (fs::path(folder) / "Charts" / "Athlete").string());
    EXPECT_EQ(athlete.chartDirectory("homedocument", ""), "");
}

// Sets the fields on one document, saves it, and reads the file into a second one that shares
// nothing with the first. A field that is added to the format belongs in both halves. Fields left
// unset are checked too: they must come back as not available or empty, not as zero.
TEST_F(VXAthleteDocumentTest, EverythingRoundTripsThroughTheFile)
{
    TestAthlete athlete(path);
    athlete.setLastName("Smith");
    athlete.setFirstName("John");
    athlete.setGender(xFEMALE);
    athlete.setDateOfBirth(VXDate(1980, 5, 17));
    athlete.setPhotoPath("Profile Photo.jpg");
    athlete.setTags({"Coach", "masters"});
    athlete.setVariable(vWEIGHT, VXDate(2014, 1, 1), 71.5);
    athlete.setVariable(vSFTP, VXDate(2014, 2, 1), 265);
    athlete.setCtlConstant(42);
    athlete.setRampAlertHigh(8);
    athlete.setQlAccountUserName("jsmith");
    // Negative ids are used here and for a deleted workout below, so that a sign lost in the file
    // would show.
    athlete.setQlLinkedAthleteId(-1);
    athlete.setQlLinkedAthleteFirstName("Jon");
    athlete.setQlLinkedAthleteLastName("Smyth");
    athlete.setQlLinkedAthleteUserName("jsmyth");
    athlete.setQlLinkedAthleteUserType(4);
    athlete.setQlLastFullSync(VXDateTime(2014, 3, 1, 10, 0, 0, 0));
    athlete.setQlLastQuickSync(VXDateTime(2014, 3, 2, 10, 0, 0, 0));
    athlete.setQlFirstName("Jon");
    athlete.setQlGender("m");
    athlete.setQlDateOfBirth("1980-05-17");
    athlete.setQlProfilePhotoUrl("https://example.invalid/p.jpg");
    athlete.setDeletedQuenlorWorkoutId(77);
    athlete.setDeletedQuenlorWorkoutId(-5);
    athlete.setMetric(mCTL, 55.5);
    athlete.setCalculationVersion(14);
    athlete.setNeedsUpdate(true);
    // linkedCharts hands out the document's own list, so pushing through the pointer changes the
    // document and the save picks it up.
    athlete.linkedCharts(xATHLETELEVEL, "")->push_back("PMC.zyl4chart");
    athlete.linkedCharts(xWORKOUTLEVEL, "Run")->push_back("Pace.zyl4chart");
    std::string const tag = athlete.uniqueRangeTag();
    auto* range = new VXAthleteRangeItem("Spring", tag, VXDateRange(VXDate(2014, 3, 1), 30u), true);
    range->addTag(rUSER);
    // The document owns the range once it is accepted, so the test does not delete it.
    ASSERT_TRUE(athlete.addAthleteRange(range));
    auto* item = new VXWorkoutCacheItem;
    item->setRelativePath("2014/Smith_John_2014_03_01_10_00_00.zyl4");
    item->setDateTime(VXDateTime(2014, 3, 1, 10, 0, 0, 0));
    item->setSportType("Run");
    item->setAllRangeMetric(vTSS, 60);
    athlete.workoutCache().append(item);
    // Items appended directly bypass the refresh, which would otherwise work out the sports in
    // use, so that list is brought up to date by hand.
    athlete.workoutCache().refreshSportTypes();
    std::string error;
    ASSERT_TRUE(athlete.saveDocument(error)) << error;

    TestAthlete read;
    ASSERT_TRUE(read.open(path, error)) << error;
    EXPECT_EQ(read.lastName(), "Smith");
    EXPECT_EQ(read.firstName(), "John");
    EXPECT_EQ(read.gender(), xFEMALE);
    EXPECT_EQ(read.dateOfBirth(), VXDate(1980, 5, 17));
    EXPECT_EQ(read.photoPath(), "Profile Photo.jpg");
    EXPECT_EQ(read.tags(), (VXTagSet{"Coach", "masters"}));
    // The weight entered on 1 January still applies on 1 June, since no later entry replaces it.
    EXPECT_EQ(read.variableValue(vWEIGHT, VXDate(2014, 6, 1), false), 71.5);
    EXPECT_EQ(read.variableValue(vSFTP, VXDate(2014, 2, 1), true), 265);
    // Loading adds the defaults of the variables that were missing.
    EXPECT_EQ(read.variableValue(vMHR, firstValidWorkoutDate, true), 180);
    EXPECT_EQ(read.variableValue(vWEIGHT, firstValidWorkoutDate, true), NA);
    EXPECT_EQ(read.ctlConstant(), 42);
    EXPECT_EQ(read.atlConstant(), NA);
    EXPECT_EQ(read.rampAlertHigh(), 8);
    EXPECT_EQ(read.qlAccountUserName(), "jsmith");
    EXPECT_EQ(read.qlLinkedAthleteId(), -1);
    EXPECT_EQ(read.qlLinkedAthleteFirstName(), "Jon");
    EXPECT_EQ(read.qlLinkedAthleteLastName(), "Smyth");
    EXPECT_EQ(read.qlLinkedAthleteUserName(), "jsmyth");
    EXPECT_EQ(read.qlLinkedAthleteUserType(), 4);
    EXPECT_EQ(read.qlLastFullSync(), VXDateTime(2014, 3, 1, 10, 0, 0, 0));
    EXPECT_EQ(read.qlLastQuickSync(), VXDateTime(2014, 3, 2, 10, 0, 0, 0));
    EXPECT_EQ(read.qlFirstName(), "Jon");
    EXPECT_EQ(read.qlLastName(), "");
    EXPECT_EQ(read.qlGender(), "m");
    EXPECT_EQ(read.qlDateOfBirth(), "1980-05-17");
    EXPECT_EQ(read.qlProfilePhotoUrl(), "https://example.invalid/p.jpg");
    EXPECT_TRUE(read.isDeletedQuenlorId(77));
    EXPECT_TRUE(read.isDeletedQuenlorId(-5));
    EXPECT_FALSE(read.isDeletedQuenlorId(78));
    EXPECT_EQ(read.metric(mCTL), 55.5);
    EXPECT_EQ(read.metric(mATL), NA);
    EXPECT_EQ(read.calculationVersion(), 14u);
    EXPECT_TRUE(read.needsUpdateDocument());
    EXPECT_EQ(*read.linkedCharts(xATHLETELEVEL, ""), (VXChartList{"PMC.zyl4chart"}));
    EXPECT_EQ(*read.linkedCharts(xWORKOUTLEVEL, "Run"), (VXChartList{"Pace.zyl4chart"}));
    auto const* spring = dynamic_cast<VXAthleteRangeItem const*>(read.findRangeByTag(tag));
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->displayName(), "Spring");
    EXPECT_TRUE(spring->hasTag(rUSER));
    EXPECT_EQ(spring->dateRange(), VXDateRange(VXDate(2014, 3, 1), 30u));
    // The range counter is stored: the next tag moves on.
    EXPECT_NE(read.uniqueRangeTag(), tag);
    EXPECT_EQ(cachedPaths(read), (std::vector<std::string>{"2014/Smith_John_2014_03_01_10_00_00.zyl4"}));
    EXPECT_EQ(read.sportTypesInUse(), (VXTagSet{"Run"}));
}

// Covers three kinds of bad input: files of another type, which must be refused; ids this edition
// does not know, which must be skipped; and damaged athlete files, which must load as far as they
// can or be refused without breaking the cache order.
TEST_F(VXAthleteDocumentTest, LoadRefusesOtherFilesAndSurvivesDamage)
{
    TestAthlete athlete(path);
    std::string error;
    std::string const other = "zyl4\x1A and then a workout";
    VXMemoryReader otherReader(reinterpret_cast<unsigned char const*>(other.data()), static_cast<unsigned int>(other.size()), "");
    EXPECT_FALSE(athlete.loadDocument(&otherReader, "zyl4athlete", error));
    EXPECT_FALSE(error.empty());
    // A previous-edition athlete file cut short after its magic.
    std::string const previous = std::string("Tessendorfia Athlete File\x1A") + std::string(2, '\0');
    VXMemoryReader previousReader(reinterpret_cast<unsigned char const*>(previous.data()), static_cast<unsigned int>(previous.size()), "");
    EXPECT_FALSE(athlete.loadDocument(&previousReader, "zyl4athlete", error));

    // Fields and archives of a later edition are skipped.
    {
        VXMemoryWriter later("");
        // The magic is 12 bytes: the eleven letters and digits of "zyl4athlete" and the closing
        // 0x1A. Everything after it is a run of archives, each with its own id.
        later.writeBytes(reinterpret_cast<unsigned char const*>("zyl4athlete\x1A"), 12);
        VXEncoder unknown(9999);
        unknown.encode(1, "from the future");
        unknown.write(&later);
        // Field 3999 is unknown and comes first, so the reader must step over it by its stored
        // size to reach the last name behind it. A gender text that is not recognised falls back
        // to male.
        VXEncoder profile(3001);
        profile.encode(3999, 7u);
        profile.encode(3002, "Later");
        profile.encode(3004, "unknown gender");
        profile.write(&later);
        VXMemoryReader reader(later.data(), later.size(), "");
        TestAthlete read;
        ASSERT_TRUE(read.loadDocument(&reader, "zyl4athlete", error)) << error;
        EXPECT_EQ(read.lastName(), "Later");
        EXPECT_EQ(read.gender(), xMALE);
    }

    // A full athlete, cut at every length and with bytes flipped, loads without harm.
    athlete.setLastName("Smith");
    athlete.setVariable(vWEIGHT, VXDate(2014, 1, 1), 70);
    athlete.setTransientRange(VXDate(2014, 1, 1).serial(), 3);
    auto* range = new VXAthleteRangeItem("R", athlete.uniqueRangeTag(), VXDateRange(VXDate(2014, 1, 1), 3u), true);
    athlete.addAthleteRange(range);
    athlete.setMetric(mATL, 3);
    for (int i = 0; i < 3; ++i) {
        auto* item = new VXWorkoutCacheItem;
        item->setRelativePath("2014/w" + std::to_string(i) + ".zyl4");
        item->setAllRangeLength(100);
        athlete.workoutCache().append(item);
    }
    VXMemoryWriter writer("");
    ASSERT_TRUE(athlete.writeDocument(&writer));
    std::string const bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    // Cuts begin at 12 to keep the magic whole. Even the magic alone must load, and a cut in the
    // middle of an archive must not turn the load into a failure. Steps of three keep the number
    // of loads down.
    for (size_t cut = 12; cut < bytes.size(); cut += 3) {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(cut), "");
        TestAthlete partial;
        EXPECT_TRUE(partial.loadDocument(&reader, "zyl4athlete", error));
    }
    for (size_t at = 12; at < bytes.size(); ++at) {
        std::string flipped = bytes;
        // XOR with 0xA5 turns over four bits, so every byte is certain to differ from the
        // original. The result of the load is ignored, because damage may fairly end in refusal or
        // in success; only the order of the cache must hold either way.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(flipped.data()), static_cast<unsigned int>(flipped.size()), "");
        TestAthlete damaged;
        damaged.loadDocument(&reader, "zyl4athlete", error);
        VXWorkoutCache& cache = damaged.workoutCache();
        EXPECT_TRUE(cache.isSortedByDate());
    }
}

// The files are written out of date order, and one lies in the trash. The expected list therefore
// shows both the sorting by date and that the trash is left out, which the count of three reads
// confirms.
TEST_F(VXAthleteDocumentTest, RefreshBuildsTheCacheFromTheFolder)
{
    writeTestWorkout(folder, "2014/b.zyl4", "2014-05-02T08:00:00", "Run", 40, 2400);
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Road Bike", 80, 3600);
    writeTestWorkout(folder, "2013/c.zyl4", "2013-12-30T08:00:00", "Run", 20, 1200);
    writeTestWorkout(folder, "Trash/2014/d.zyl4", "2014-05-03T08:00:00", "Run", 20, 1200);
    TestAthlete* athlete = makeAthlete();
    EXPECT_TRUE(athlete->needsUpdateDocument());

    athlete->updateDocument();
    EXPECT_FALSE(athlete->readUnderCacheLock);
    EXPECT_EQ(athlete->workoutReads, 3);
    EXPECT_EQ(cachedPaths(*athlete), (std::vector<std::string>{"2013/c.zyl4", "2014/a.zyl4", "2014/b.zyl4"}));
    EXPECT_EQ(athlete->sportTypesInUse(), (VXTagSet{"Road Bike", "Run"}));
    EXPECT_EQ(athlete->calculationVersion(), 14u);
    EXPECT_FALSE(athlete->needsUpdateDocument());
    EXPECT_TRUE(athlete->documentModified());
    // The cache copies the athlete's values at each workout's date.
    VXWorkoutCacheItem const* first = *athlete->beginWorkout();
    // The test sets no threshold itself, so 250 is the default that makeAthlete had entered
    // through initializeMissingVariables.
    EXPECT_EQ(first->athleteValue(vSFTP), 250);

    auto const* all = dynamic_cast<VXAthleteRangeItem const*>(athlete->findRangeByTag(rALL));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->displayName(), "All Workouts");
    // The range spans the first to the last cached workout. The trashed one, dated 3 May, must not
    // stretch its end beyond 2 May.
    EXPECT_EQ(all->dateRange(), VXDateRange(VXDate(2013, 12, 30), VXDate(2014, 5, 2)));
    EXPECT_EQ(all->metricsBySportType("Run").workoutCount, 2);
    // The two runs add up across the years: 40 from May 2014 and 20 from December 2013 make 60.
    // The ride counts under its own sport.
    EXPECT_EQ(all->metricsBySportType("Run").tss, 60);
    auto const* year = dynamic_cast<VXAthleteRangeItem const*>(athlete->findRangeByTag("year2014"));
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->metricsBySportType("Road Bike").duration, 3600);
    EXPECT_NE(athlete->findRangeByTag("year2013"), nullptr);
    // Titles match without regard to case. The caller owns the copy, so it remains valid whatever
    // a later refresh does to the listed ranges.
    std::unique_ptr<VXAthleteRangeItem> const last30 = athlete->copyRangeByTitle("last 30 days");
    ASSERT_NE(last30, nullptr);
    EXPECT_EQ(last30->tag(), rLAST30DAYS);
    for (std::string const& tag : {rTHISWEEK, rLASTWEEK, rTHISNEXTWEEK, rLAST90DAYS, rPAST, rFUTURE})
        EXPECT_NE(athlete->findRangeByTag(tag), nullptr) << tag;

    EXPECT_EQ(app.pumpDocumentUpdates(), 2u); // sports changed, athlete changed
    close(athlete);
}

// The refresh drops a year's range once the year has no workouts, on whichever thread runs it
// (the sync's): the window changes a range only by its tag, and only while it is listed.
TEST_F(VXAthleteDocumentTest, ARangeIsChangedByItsTagOnlyWhileARefreshKeepsIt)
{
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Road Bike", 80, 3600);
    writeTestWorkout(folder, "2013/c.zyl4", "2013-12-30T08:00:00", "Run", 20, 1200);
    TestAthlete* athlete = makeAthlete();
    // This first refresh creates the year ranges that the rest of the test edits and then makes
    // disappear.
    athlete->updateDocument();
    ASSERT_TRUE(athlete->hasRange("year2014"));

    // Listed: the edit lands, and new days bring their own totals (the one ride on May 1).
    EXPECT_TRUE(athlete->renameAthleteRange("year2014", "Race season"));
    EXPECT_TRUE(athlete->setAthleteRangeDates("year2014", VXDateRange(VXDate(2014, 5, 1), VXDate(2014, 5, 31))));
    // A copy is taken because a pointer into the live list would dangle as soon as a refresh
    // dropped the range.
    std::unique_ptr<VXRangeItemBase> const edited(athlete->copyRangeByTag("year2014"));
    auto const* season = dynamic_cast<VXAthleteRangeItem const*>(edited.get());
    ASSERT_NE(season, nullptr);
    EXPECT_EQ(season->displayName(), "Race season");
    EXPECT_EQ(season->metricsBySportType("Road Bike").workoutCount, 1);
    EXPECT_EQ(season->metricsBySportType("Road Bike").tss, 80);

    // The names of all other ranges are kept for the end, to show that an edit meant for a
    // vanished tag did not land on a neighbour. The year itself is left out, as it will be gone by
    // then.
    std::vector<std::string> namesBefore;
    for (auto const& range : athlete->rangesCopy())
        if (range->tag() != "year2014")
            namesBefore.push_back(range->displayName());

    // The year's one workout goes, and a refresh on another thread drops the year while the
    // window goes on editing it by its tag.
    fs::remove(fs::path(folder) / "2014/a.zyl4");
    std::atomic<bool> refreshed{false};
    std::thread sync([&] {
        athlete->updateDocument();
        refreshed = true;
    });
    VXDateRange const june(VXDate(2014, 6, 1), VXDate(2014, 6, 30));
    // Edits go on until the refresh has finished, and for at least two rounds if it finishes at
    // once. Their results are not checked here, because true and false are both right, depending
    // on whether the refresh has dropped the range yet.
    for (int round = 0; !refreshed || round < 2; ++round) {
        athlete->renameAthleteRange("year2014", "Round " + std::to_string(round));
        athlete->setAthleteRangeDates("year2014", june);
        std::unique_ptr<VXRangeItemBase> const copy(athlete->copyRangeByTag("year2014"));
        if (copy)
            EXPECT_EQ(copy->tag(), "year2014");
    }
    sync.join();
    // Only after the join is the outcome certain: the range is gone, and edits by its tag must now
    // report failure rather than bring it back.
    EXPECT_FALSE(athlete->hasRange("year2014"));
    EXPECT_EQ(athlete->findRangeByTag("year2014"), nullptr);
    EXPECT_FALSE(athlete->renameAthleteRange("year2014", "Too late"));
    EXPECT_FALSE(athlete->setAthleteRangeDates("year2014", june));
    // No edit went to another range.
    std::vector<std::string> namesAfter;
    for (auto const& range : athlete->rangesCopy())
        namesAfter.push_back(range->displayName());
    EXPECT_EQ(namesAfter, namesBefore);
    close(athlete);
}

// Starts with twenty runs, w10 to w29, dated 10 to 29 May, then changes one thing at a time.
// workoutReads is reset before a step where needed, so the count shows which files that refresh
// really opened.
TEST_F(VXAthleteDocumentTest, RefreshReadsOnlyWhatChanged)
{
    for (int i = 0; i < 20; ++i)
        writeTestWorkout(folder, "2014/w" + std::to_string(10 + i) + ".zyl4",
                         "2014-05-" + std::to_string(10 + i) + "T08:00:00", "Run", 10, 600);
    TestAthlete* athlete = makeAthlete();
    athlete->updateDocument();
    ASSERT_EQ(athlete->countWorkouts(), 20u);
    athlete->workoutReads = 0;
    (*athlete->beginWorkout())->setDocumentViewed(true);

    // Nothing changed: no workout is read and nothing is marked.
    athlete->setDocumentModified(false);
    // An idle refresh must not set the modified mark either, or each one would lead to a needless
    // save.
    athlete->updateDocument();
    EXPECT_EQ(athlete->workoutReads, 0);
    EXPECT_FALSE(athlete->documentModified());

    // One file changed, one removed: one read; the viewed mark stays.
    writeTestWorkout(folder, "2014/w10.zyl4", "2014-06-30T08:00:00", "Swim", 10, 600);
    // The file time is pushed an hour ahead so that the rewrite is seen as a change even when it
    // falls within the resolution of the file system's clock.
    fs::last_write_time(fs::path(folder) / "2014/w10.zyl4", fs::file_time_type::clock::now() + std::chrono::hours(1));
    fs::remove(fs::path(folder) / "2014/w11.zyl4");
    athlete->updateDocument();
    EXPECT_EQ(athlete->workoutReads, 1);
    EXPECT_EQ(athlete->countWorkouts(), 19u);
    VXWorkoutCacheItem const* moved = athlete->findWorkoutByRelativePath("2014/w10.zyl4");
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->documentViewed());
    EXPECT_EQ(moved, *(athlete->endWorkout() - 1)); // re-sorted by its new date
    EXPECT_TRUE(athlete->documentModified());
    // The totals follow: the removed workout and the changed one left May, one swim came in.
    auto const* year = dynamic_cast<VXAthleteRangeItem const*>(athlete->findRangeByTag("year2014"));
    ASSERT_NE(year, nullptr);
    // Twenty runs less the removed w11 and less w10, which is now a swim, leave 18.
    EXPECT_EQ(year->metricsBySportType("Run").workoutCount, 18);
    EXPECT_EQ(year->metricsBySportType("Swim").workoutCount, 1);
    auto const* all = dynamic_cast<VXAthleteRangeItem const*>(athlete->findRangeByTag(rALL));
    ASSERT_NE(all, nullptr);
    // With 10 and 11 May gone, the earliest workout left is w12 on 12 May; the swim on 30 June
    // sets the end. At 10 points for each of the 18 runs the total is 180.
    EXPECT_EQ(all->dateRange(), VXDateRange(VXDate(2014, 5, 12), VXDate(2014, 6, 30)));
    EXPECT_EQ(all->metricsBySportType("Run").tss, 180);

    // A new threshold at a workout's date brings those workouts up to date.
    athlete->workoutReads = 0;
    // The threshold applies from 1 June, so only the swim of 30 June lies in its reach. The 18
    // runs in May keep their values and are not read again, hence one read.
    athlete->setVariable(vSFTP, VXDate(2014, 6, 1), 280);
    athlete->updateDocument();
    EXPECT_EQ(athlete->workoutReads, 1);
    // The entry is looked up again instead of reusing the old pointer, since a refresh may have
    // replaced the item.
    EXPECT_EQ(moved = athlete->findWorkoutByRelativePath("2014/w10.zyl4"), *(athlete->endWorkout() - 1));
    EXPECT_EQ(moved->athleteValue(vSFTP), 280);

    // A changed file that cannot be read keeps its last entry.
    std::ofstream(fs::path(folder) / "2014/w12.zyl4") << "garbage";
    // Two hours ahead, to stand out from the time the file had before. "garbage" has no start
    // line, so updateWorkoutCacheItem reports failure and the earlier entry has to survive with
    // the count still at 19.
    fs::last_write_time(fs::path(folder) / "2014/w12.zyl4", fs::file_time_type::clock::now() + std::chrono::hours(2));
    athlete->updateDocument();
    ASSERT_NE(athlete->findWorkoutByRelativePath("2014/w12.zyl4"), nullptr);
    EXPECT_EQ(athlete->countWorkouts(), 19u);
    close(athlete);
}

// A data folder that cannot be read (a volume that is not mounted) must not empty the cache,
// and nothing may be saved or marked.
TEST_F(VXAthleteDocumentTest, UnreadableFolderLeavesTheCacheAlone)
{
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Run", 40, 2400);
    writeTestWorkout(folder, "2014/b.zyl4", "2014-05-02T08:00:00", "Run", 40, 2400);
    TestAthlete* athlete = makeAthlete();
    athlete->updateDocument();
    std::string error;
    // Saving and draining the queue first gives a clean state, so that a modified mark or a queued
    // notice found later can come only from the failed refresh.
    ASSERT_TRUE(athlete->saveDocument(error));
    app.pumpDocumentUpdates();
    ASSERT_EQ(athlete->countWorkouts(), 2u);

    fs::path const away = fs::path(app.tempFolder()) / "unmounted";
    // Moving the parent away makes the athlete's folder vanish as a whole. That must be told apart
    // from a folder that is there but has no workouts, which would rightly empty the cache.
    fs::rename(fs::path(folder).parent_path(), away);
    athlete->setNeedsUpdate(true);
    athlete->updateDocument();
    EXPECT_EQ(athlete->countWorkouts(), 2u);
    EXPECT_FALSE(athlete->documentModified());
    EXPECT_TRUE(athlete->needsUpdateDocument()); // tried again later
    EXPECT_EQ(app.pumpDocumentUpdates(), 0u);

    // Back in place, the saved file still holds both workouts.
    fs::rename(away, fs::path(folder).parent_path());
    TestAthlete reopened;
    ASSERT_TRUE(reopened.open(path, error));
    EXPECT_EQ(reopened.countWorkouts(), 2u);
    close(athlete);
}

// The transient range exists as an object from the start, but a search by its tag finds it only
// while it has dates. User ranges are listed under tags that must be unique and not empty.
TEST_F(VXAthleteDocumentTest, TransientAndUserRanges)
{
    TestAthlete athlete(path);
    EXPECT_NE(athlete.transientRange(), nullptr);
    EXPECT_EQ(athlete.findRangeByTag(rTRANSIENT), nullptr);
    struct Case {
        double from, length;
        unsigned int days;
    } const cases[] = {
        {double(VXDate(2014, 3, 1).serial()), 7, 7},
        {VXDate(2014, 3, 1).serial() + 0.4, 0.3, 1}, // less than half a day: one day
        {double(VXDate(2014, 3, 1).serial()), 10.6, 11},
    };
    for (Case const& c : cases) {
        // The start is cut down to its whole day and the length rounded to days, with one as the
        // least. So a start of 0.4 into 1 March stays on 1 March, 0.3 rounds to 0 and is raised to
        // 1, and 10.6 becomes 11.
        athlete.setTransientRange(c.from, c.length);
        auto const* transient = dynamic_cast<VXAthleteRangeItem const*>(athlete.findRangeByTag(rTRANSIENT));
        ASSERT_NE(transient, nullptr);
        EXPECT_EQ(transient->dateRange(), VXDateRange(VXDate(2014, 3, 1), c.days));
        EXPECT_TRUE(transient->hasTag(rTRANSIENT));
    }
    athlete.clearTransientRange();
    EXPECT_EQ(athlete.findRangeByTag(rTRANSIENT), nullptr);
    EXPECT_EQ(athlete.transientRange()->from(), NA);

    std::string const first = athlete.uniqueRangeTag();
    EXPECT_EQ(first, "range1");
    EXPECT_TRUE(athlete.documentModified());
    // Takes the tag that the counter would hand out next, so the following call must pass over
    // "range2" and return "range3".
    EXPECT_TRUE(athlete.addAthleteRange(new VXAthleteRangeItem("Taken", "range2", VXDateRange(), true)));
    EXPECT_EQ(athlete.uniqueRangeTag(), "range3"); // skips a tag in use
    // These two live on the stack because a refused range stays with the caller. If
    // addAthleteRange kept or deleted a range it refuses, the test would break.
    VXAthleteRangeItem duplicate("Twice", "range2", VXDateRange(), true);
    EXPECT_FALSE(athlete.addAthleteRange(&duplicate));
    VXAthleteRangeItem untagged("None", "", VXDateRange(), true);
    EXPECT_FALSE(athlete.addAthleteRange(&untagged));
    auto* user = new VXAthleteRangeItem("Block", first, VXDateRange(VXDate(2014, 1, 1), 10u), true);
    user->addTag(rUSER);
    EXPECT_TRUE(athlete.addAthleteRange(user));
    EXPECT_EQ(athlete.rangeTags(), (VXTagSet{rUSER}));
    std::unique_ptr<VXAthleteRangeItem> const block = athlete.copyRangeByTitle("BLOCK");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->tag(), first);
    EXPECT_EQ(block->dateRange(), user->dateRange());
    EXPECT_EQ(VXAthleteDocument::athleteTagToTitle(rUSER), "User Ranges");
    EXPECT_EQ(VXAthleteDocument::athleteTagToTitle("race"), "race");

    // Made before the range is deleted, to show that the copy does not depend on the listed one.
    // The second delete of the same tag must report that nothing was found.
    std::unique_ptr<VXRangeItemBase> copy(athlete.copyRangeByTag(first));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->displayName(), "Block");
    EXPECT_TRUE(athlete.deleteRangeByTag(first));
    EXPECT_FALSE(athlete.deleteRangeByTag(first));
    EXPECT_EQ(athlete.findRangeByTag(first), nullptr);
}

// A value that is not available is no reading: it never beats a bound as the largest number.
TEST(VXAthleteCompliance, AlertBeatsWarningAndMissingValuesNeverTrigger)
{
    // Alert bounds are looked at before warning bounds: 110 is past both 80 and 100 and gives an
    // alert, while 15 is below 20 but not below 10 and gives only a warning. A value of 100 is not
    // past the alert bound, yet still past the warning bound. Missing values, of either sign, and
    // NaN give no state at all.
    struct Case {
        double value, alertLow, alertHigh, warnLow, warnHigh;
        std::string const& expected;
    } const cases[] = {
        {50, 10, 100, 20, 80, xCOMPLIANCEGOOD},
        {90, 10, 100, 20, 80, xCOMPLIANCEWARN},
        {110, 10, 100, 20, 80, xCOMPLIANCEALERT},
        {5, 10, 100, 20, 80, xCOMPLIANCEALERT},
        {15, 10, 100, 20, 80, xCOMPLIANCEWARN},
        {100, 10, 100, 20, 80, xCOMPLIANCEWARN}, // strict: on the bound is not past it
        {80, 10, 100, 20, 80, xCOMPLIANCEGOOD},
        {1e9, NA, NA, NA, NA, xCOMPLIANCEGOOD},  // unset bounds never trigger
        {NA, 10, 100, 20, 80, xCOMPLIANCENONE},
        {NA, NA, NA, NA, 80, xCOMPLIANCENONE},
        {-NA, 10, 100, 20, 80, xCOMPLIANCENONE},
        {std::numeric_limits<double>::quiet_NaN(), 10, 100, 20, 80, xCOMPLIANCENONE},
    };
    for (Case const& c : cases)
        EXPECT_EQ(VXAthleteDocument::complianceState(c.value, c.alertLow, c.alertHigh, c.warnLow, c.warnHigh), c.expected)
            << c.value;
}

// All three workouts share the file name a.zyl4 in different years. The trash does not keep the
// year folders, so the second one moved there would overwrite the first unless it were renamed,
// here to a-1.zyl4.
TEST_F(VXAthleteDocumentTest, TrashAndDelete)
{
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Run", 40, 2400);
    writeTestWorkout(folder, "2015/a.zyl4", "2015-05-01T08:00:00", "Run", 40, 2400);
    writeTestWorkout(folder, "2016/a.zyl4", "2016-05-01T08:00:00", "Run", 40, 2400);
    TestAthlete* athlete = makeAthlete();
    std::string error;
    EXPECT_TRUE(athlete->moveWorkoutToTrash("2014/a.zyl4", error)) << error;
    EXPECT_TRUE(athlete->moveWorkoutToTrash("2015/a.zyl4", error)) << error;
    EXPECT_TRUE(fs::exists(fs::path(folder) / "Trash" / "a.zyl4"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "Trash" / "a-1.zyl4"));
    // A path that climbs out of the athlete folder is refused. The delete below tries the same
    // from inside a real subfolder: "2016/.." is the athlete folder itself, and one more ".." lies
    // outside it.
    EXPECT_FALSE(athlete->moveWorkoutToTrash("../../outside.zyl4", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(athlete->permanentlyDeleteWorkout("2016/../../x.zyl4", error));
    EXPECT_TRUE(athlete->permanentlyDeleteWorkout("2016/a.zyl4", error)) << error;
    EXPECT_FALSE(fs::exists(fs::path(folder) / "2016" / "a.zyl4"));
    // The file is already gone, so a second delete must say so instead of reporting success.
    EXPECT_FALSE(athlete->permanentlyDeleteWorkout("2016/a.zyl4", error));

    // The cache follows the folder at the next refresh; the trash is not read.
    athlete->updateDocument();
    EXPECT_EQ(athlete->countWorkouts(), 0u);
    close(athlete);
}

} // namespace

namespace {

// A changed workout refreshes its cache entry, the order, the sports and the totals of its dates.
TEST_F(VXAthleteDocumentTest, ChangedWorkoutUpdatesItsEntry)
{
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Run", 40, 2400);
    writeTestWorkout(folder, "2014/b.zyl4", "2014-05-03T08:00:00", "Run", 40, 2400);
    TestAthlete* athlete = makeAthlete();
    // The first refresh creates the entry that the change will update. Draining the queue
    // afterwards makes the count at the end stand for this change alone.
    athlete->updateDocument();
    app.pumpDocumentUpdates();

    // The document is opened on the path of an existing file, and that path is what ties it to its
    // cache entry. The file itself is not rewritten, so the new values can come only from the
    // document in memory.
    auto* workout = new TestWorkoutDocument((fs::path(folder) / "2014" / "a.zyl4").string());
    athlete->addChildDocument(workout);
    workout->incrementReference();
    workout->setDateTimeX(VXDateTime(2014, 5, 5, 8, 0, 0, 0));
    workout->setSportType("Swim");
    workout->setTags({"pool"});
    // Length 1800 and recorded time 1790 differ on purpose, so that the cache entry cannot mix up
    // its total duration with the recorded one unnoticed.
    auto* all = new VXWorkoutRangeItem("Entire Workout", rALL, 0, 1800, true);
    all->setTss(33);
    all->setRecordingDuration(1790);
    ASSERT_TRUE(workout->addWorkoutRange(all));
    athlete->setDocumentModified(false);
    athlete->safeUpdateFromChildDocument(workout);

    // The date moved from 1 to 5 May, past the workout of 3 May, so the entry must change places
    // and not only its values.
    EXPECT_EQ(cachedPaths(*athlete), (std::vector<std::string>{"2014/b.zyl4", "2014/a.zyl4"}));
    VXWorkoutCacheItem const* item = athlete->findWorkoutByRelativePath("2014/a.zyl4");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->sportType(), "Swim");
    EXPECT_EQ(item->valueForVariable(vTSS), 33);
    EXPECT_EQ(item->valueForVariable(vRECORDINGDURATION), 1790);
    EXPECT_EQ(item->totalDuration(), 1800);
    EXPECT_TRUE(item->documentViewed());
    EXPECT_EQ(athlete->workoutTags(), (VXTagSet{"pool"}));
    // Found in lower case although it was set as "Swim", because the set ignores case.
    EXPECT_TRUE(athlete->sportTypesInUse().count("swim"));
    EXPECT_TRUE(athlete->documentModified());
    auto const* whole = dynamic_cast<VXAthleteRangeItem const*>(athlete->findRangeByTag(rALL));
    ASSERT_NE(whole, nullptr);
    // The end follows the moved workout to 5 May. The run totals lose it to swimming, which leaves
    // one run.
    EXPECT_EQ(whole->dateRange().to(), VXDate(2014, 5, 5));
    EXPECT_EQ(whole->metricsBySportType("Swim").tss, 33);
    EXPECT_EQ(whole->metricsBySportType("Run").workoutCount, 1);
    EXPECT_EQ(app.pumpDocumentUpdates(), 1u); // the sports changed

    // A document of another level is not a workout of this athlete.
    TestDocument other((fs::path(folder) / "x.zyl4").string());
    athlete->safeUpdateFromChildDocument(&other);
    EXPECT_EQ(athlete->countWorkouts(), 2u);
    close(athlete);
}

} // namespace

namespace {

// The import thread refreshes the athlete while chart threads read the cache under its lock:
// readers always see a whole, date-ordered list, and no lock is taken twice by one thread (the
// test host's mutex throws on that).
TEST_F(VXAthleteDocumentTest, RefreshOnAWorkerWhileOthersRead)
{
    // The dates repeat after 18 files: i = 0 and i = 18 both give 2014-01-10. The list therefore
    // holds ties, which must not upset the order check.
    for (int i = 0; i < 30; ++i)
        writeTestWorkout(folder, "2014/w" + std::to_string(10 + i) + ".zyl4",
                         "2014-0" + std::to_string(1 + i % 9) + "-" + std::to_string(10 + i % 18) + "T08:00:00", "Run", 10, 600);
    TestAthlete* athlete = makeAthlete();
    std::atomic<bool> stop{false};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!stop) {
            // The lock covers the order check and the whole walk, so the list cannot change
            // between the two and the item pointers remain valid. It is released at the end of
            // each round, which gives the importer its turn.
            VXLock lock("workout cache", athlete->workoutCacheMutex());
            if (!athlete->workoutCache().isSortedByDate())
                ++broken;
            for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it)
                if ((*it)->relativePath().empty())
                    ++broken;
        }
    });
    std::thread importer([&] {
        for (int round = 0; round < 20; ++round) {
            // Without this mark a repeated call could return early, as nothing changes on disk
            // between rounds.
            athlete->setNeedsUpdate(true);
            athlete->updateDocument();
        }
    });
    // The importer is joined first, so the reader keeps running through all twenty refreshes.
    // Stopping it earlier would leave the last ones untested.
    importer.join();
    stop = true;
    reader.join();
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(athlete->countWorkouts(), 30u);
    EXPECT_FALSE(athlete->readUnderCacheLock);
    app.pumpDocumentUpdates();
    close(athlete);
}

// An import adds the charts of the sports it meets while the document is written elsewhere (the
// shell saves on the main thread): every save holds whole lists, and the last one all charts.
TEST_F(VXAthleteDocumentTest, SavesWhileAWorkerLinksTheChartsOfNewSports)
{
    TestAthlete athlete(path);
    constexpr int sports = 40;
    // Names carry the sport and the position, as in "Sport7" and "Chart 7-1.zyl4chart", so that a
    // list found in a save can be judged without knowing when the save was made.
    auto sportName = [](int i) { return "Sport" + std::to_string(i); };
    auto chartName = [](int i, int k) { return "Chart " + std::to_string(i) + "-" + std::to_string(k) + ".zyl4chart"; };
    auto written = [&athlete] {
        VXMemoryWriter writer("");
        EXPECT_TRUE(athlete.writeDocument(&writer));
        return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
    };
    // The workout-level lists of a written athlete, by sport.
    auto chartsIn = [&](std::string const& bytes) {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
        TestAthlete loaded(path);
        std::string error;
        EXPECT_TRUE(loaded.loadDocument(&reader, "zyl4athlete", error)) << error;
        std::map<std::string, VXChartList> lists;
        for (int i = 0; i < sports; ++i)
            lists[sportName(i)] = *loaded.linkedCharts(xWORKOUTLEVEL, sportName(i));
        // The athlete-level list is stored under the empty key, which no sport uses.
        lists[""] = *loaded.linkedCharts(xATHLETELEVEL, "");
        return lists;
    };

    std::thread importer([&] {
        for (int i = 0; i < sports; ++i) {
            for (int k = 0; k < 3; ++k)
                athlete.addChart(xWORKOUTLEVEL, sportName(i), chartName(i, k), "");
            // The 9 sets the athlete-level charts apart from the sport charts, which end in 0 to
            // 2, so a name in the wrong list would be noticed.
            athlete.addChart(xATHLETELEVEL, "", chartName(i, 9), "");
        }
    });
    std::vector<std::string> saves;
    // The saves are only collected here and loaded after the join, so that checking them does not
    // take time away from the overlap with the importer.
    for (int round = 0; round < 60; ++round)
        saves.push_back(written());
    importer.join();
    saves.push_back(written());

    // Each list a save holds is the start of what was added, in order.
    for (std::string const& bytes : saves)
        for (auto const& [sport, list] : chartsIn(bytes)) {
            // A save may catch a list at any length, but what it holds must match from the first
            // chart on, without gaps or swaps. For "Sport12" the text after the fifth character
            // gives 12; in the athlete list the position itself is the sport's number.
            int k = 0;
            for (std::string const& name : list)
                EXPECT_EQ(name, sport.empty() ? chartName(k++, 9) : chartName(std::stoi(sport.substr(5)), k++)) << sport;
        }
    auto const last = chartsIn(saves.back());
    for (int i = 0; i < sports; ++i)
        EXPECT_EQ(last.at(sportName(i)), (VXChartList{chartName(i, 0), chartName(i, 1), chartName(i, 2)}));
    EXPECT_EQ(last.at("").size(), static_cast<size_t>(sports));
}

// The sync sets the profile and the import's update writes the calculation state while the main
// thread shows the name and writes a queued save: every read sees whole values.
TEST_F(VXAthleteDocumentTest, ShowsAndSavesTheProfileWhileOtherThreadsChangeIt)
{
    writeTestWorkout(folder, "2014/a.zyl4", "2014-05-01T08:00:00", "Run", 40, 2400);
    TestAthlete* athlete = makeAthlete();
    struct Profile {
        std::string first, last, gender, photo;
        VXDate born;
    } const profiles[] = {
        {"Annabel Longname", "Leeward-Smythe", xFEMALE, "Profile Photo.jpg", VXDate(1980, 2, 29)},
        {"Bo", "Ray", xMALE, "", VXDate(1991, 7, 1)},
    };
    // A reader may fall between the change of the first and the last name, so mixed pairs such as
    // "Bo Leeward-Smythe" are allowed. A half-written name is not in the set and would fail.
    std::set<std::string> const names = {"John Smith", "Annabel Longname Leeward-Smythe", "Annabel Longname Ray",
                                         "Bo Leeward-Smythe", "Bo Ray", "Annabel Longname Smith", "Bo Smith"};
    constexpr int rounds = 40;
    std::thread worker([&] {
        for (int round = 0; round < rounds; ++round) {
            Profile const& p = profiles[round % 2];
            // The profile is handed over in one call, so that the service's values and the
            // athlete's own can change together. The date of birth and the photo follow as
            // separate calls, and so a save may hold them from another round.
            VXAthleteDocument::ServiceProfile changes;
            changes.qlFirstName = p.first;
            changes.qlLastName = p.last;
            changes.qlGender = p.gender == xFEMALE ? "f" : "m";
            changes.gender = p.gender;
            athlete->applyServiceProfile(changes);
            athlete->setDateOfBirth(p.born);
            athlete->setPhotoPath(p.photo);
            athlete->setNeedsUpdate(true);
            athlete->updateDocument();
        }
    });
    // Stricter than the name check: in a save, the service's names and gender must agree with the
    // athlete's own, so both must come from the same change. Until the first profile arrives the
    // service's first name is empty and there is nothing to compare.
    auto check = [&](TestAthlete const& saved) {
        EXPECT_TRUE(names.count(saved.formattedName())) << saved.formattedName();
        EXPECT_TRUE(saved.gender() == xMALE || saved.gender() == xFEMALE) << saved.gender();
        // Each shadow is saved beside the value it gave.
        if (!saved.qlFirstName().empty()) {
            EXPECT_EQ(saved.qlFirstName(), saved.firstName());
            EXPECT_EQ(saved.qlLastName(), saved.lastName());
            EXPECT_EQ(saved.qlGender() == "f", saved.gender() == xFEMALE);
        }
    };
    for (int round = 0; round < 60; ++round) {
        std::string const name = athlete->formattedName();
        EXPECT_TRUE(names.count(name)) << name;
        VXMemoryWriter writer("");
        ASSERT_TRUE(athlete->writeDocument(&writer));
        VXMemoryReader reader(writer.data(), static_cast<unsigned int>(writer.size()), "");
        TestAthlete saved(path);
        std::string error;
        ASSERT_TRUE(saved.loadDocument(&reader, "zyl4athlete", error)) << error;
        check(saved);
    }
    worker.join();

    // With 40 rounds the last index is 39, and 39 % 2 = 1 picks the second profile, so the athlete
    // must end as "Bo Ray".
    Profile const& last = profiles[(rounds - 1) % 2];
    EXPECT_EQ(athlete->formattedName(), last.first + " " + last.last);
    EXPECT_EQ(athlete->dateOfBirth(), last.born);
    EXPECT_EQ(athlete->photoPath(), last.photo);
    EXPECT_EQ(athlete->calculationVersion(), VXAthleteDocument::currentCalculationVersion);
    // The worker's last step was a refresh, which must have cleared the mark set just before it.
    EXPECT_FALSE(athlete->needsUpdate());
    app.pumpDocumentUpdates();
    close(athlete);
}

} // namespace
