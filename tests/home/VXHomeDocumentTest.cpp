/*
 * Checks the home document by turning it into bytes and back, and by feeding it files put together
 * by hand. Documents go out through bytesOf and come in through load, both in memory, while
 * homeFile and athleteArchive build archives field by field, so a test can supply old versions,
 * odd builds, duplicates and stray fields. The tests for orphan documents and date units go
 * another way: they register a document with the app, let other classes ask it, and unregister it
 * at the end. Others cover failing writes, the saved file's permissions and use from several
 * threads.
 */
#include "HomeTestSupport.h"

#include "home/VXAthleteCacheItem.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXMutex.h"
#include "vocabulary/VXDateUnits.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A failed write is recorded but does not stop the helper, which still returns what the writer
// holds. EXPECT is needed here: gtest's ASSERT macros return without a value and do not compile in
// a function that returns a string. The string is built from pointer and length, so zero bytes in
// the archive do not cut it short.
std::string bytesOf(VXDocumentBase& document)
{
    VXMemoryWriter writer("");
    EXPECT_TRUE(document.writeDocument(&writer));
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// The error text is passed straight through and not reset here. A caller can therefore fill it
// beforehand, as several tests do with "untouched", and see afterwards whether the load wrote to
// it.
bool load(VXDocumentBase& document, std::string const& bytes, std::string& error)
{
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          "ZYL4.zyl4home");
    return document.loadDocument(&reader, "zyl4home", error);
}

std::string archiveBytes(VXEncoder& archive)
{
    VXMemoryWriter writer("");
    archive.write(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// A home file of a settings archive with the given build text (none when null) and version,
// followed by whatever else the caller adds.
std::string homeFile(char const* build, unsigned int version = 14, std::string const& rest = "")
{
    VXEncoder settings(2001);
    if (build)
        settings.encode(990u, std::string(build));
    settings.encode(2017u, version);
    // The marker is the nine bytes of zyl4home and 0x1A, with the settings archive right behind
    // it. Whatever is in rest follows as sibling archives, not as fields inside the settings.
    return std::string("zyl4home\x1A") + archiveBytes(settings) + rest;
}

// Builds an athlete cache with one item per pair, in the order given, so a test can hand over
// unsorted names. The pair {"Lee", "Ann"} gets the path Lee_Ann/Lee_Ann.zyl4athlete. With
// extraField set, one more field goes in after the last item, directly in the cache archive.
std::string athleteArchive(std::vector<std::pair<std::string, std::string>> const& names, bool extraField)
{
    VXEncoder cache(2100);
    for (auto const& [last, first] : names) {
        VXEncoder* item = cache.structArchive(2101);
        item->encode(2102u, last + "_" + first + "/" + last + "_" + first + ".zyl4athlete");
        item->encode(2104u, last);
        item->encode(2105u, first);
    }
    if (extraField)
        cache.encode(2999u, 1u);
    return archiveBytes(cache);
}

// Throws the data away and fails exactly one write, the one whose number is failAt, counting from
// 1 over both overloads. Later writes succeed again, so a document that only looked at its last
// write would wrongly report success. The count starts at 1 and goes up, so a failAt of -1 matches
// no write.
class CountingWriter : public VXWriter {
public:
    explicit CountingWriter(int failAt) : _failAt(failAt) {}
    bool writeBytes(unsigned char const*, unsigned int) override { return ++_calls != _failAt; }
    bool writeBytes(std::string const&) override { return ++_calls != _failAt; }

private:
    int _failAt;
    int _calls = 0;
};

// gtest makes a new fixture for each test, so each has its own app. The app outlives the locals of
// the test body, which is why a test that registers a local document must set the pointer back to
// null before it returns.
class VXHomeDocumentTest : public ::testing::Test {
protected:
    HomeTestApp app;
};

} // namespace

TEST_F(VXHomeDocumentTest, NewDocumentHasTheDefaults)
{
    TestHome home;
    EXPECT_EQ(home.defaultUnitsSystem(), UnitsMetric);
    EXPECT_EQ(home.dayOfWeekStart(), 1u);
    EXPECT_EQ(home.quenlorFrequency(), "hourlysync");
    // A document that has not synced yet reports a default-constructed time, and the thread test
    // relies on the same value.
    EXPECT_EQ(home.lastSyncAttempt(), VXDateTime());
    EXPECT_EQ(home.createdByBuild(), "412");
    EXPECT_EQ(home.savedByBuild(), "412");
    EXPECT_EQ(home.calculationVersion(), 0u);
    EXPECT_TRUE(home.needsUpdateDocument());
    EXPECT_EQ(home.documentLevel(), "homedocument");
    EXPECT_EQ(home.athleteCount(), 0u);
    EXPECT_TRUE(home.athleteTags().empty());
    EXPECT_EQ(home.athleteCacheMutex()->tag(), "athletecache");
}

// The settings are given values other than the defaults, for example week start 0 instead of 1, so
// a field that was not stored or not read shows up as a mismatch. Keep to this when adding a
// setting.
TEST_F(VXHomeDocumentTest, EverythingRoundTripsThroughTheFile)
{
    TestHome home;
    home.setDefaultUnitsSystem(UnitsEnglish);
    home.setDayOfWeekStart(0);
    home.setQuenlorFrequency("startupsync");
    home.setCalculationVersion(14);
    home.setLastSyncAttempt(VXDateTime(2024, 5, 6, 7, 8, 9, 0));
    VXQuenlorAccount account;
    account.setUserName("ann");
    account.setPass("pw");
    account.setUserType(2);
    home.setQuenlorAccount(account);
    home.addDevice(VXDevice("Garmin", "Edge", "1"));
    home.addDevice(VXDevice("Garmin", "Edge", "2"));
    // Repeats the first device exactly. Three calls therefore leave two records, with serial 2
    // still in second place.
    home.addDevice(VXDevice("Garmin", "Edge", "1"));
    // Both this line and the next write through what the call returns, so the change lands in the
    // document's own table and is there when it is saved.
    home.widgetState("explorer")["split"] = "200";
    home.chartLibraryCache(xATHLETELEVEL, "Calendar.zyl4chart").setUseCount(3);
    std::string const withAthlete = bytesOf(home);

    TestHome back;
    std::string error;
    ASSERT_TRUE(load(back, withAthlete, error)) << error;
    back.postOpenDocument();
    EXPECT_EQ(back.defaultUnitsSystem(), UnitsEnglish);
    EXPECT_EQ(back.unitsForVariable("distance")->tag(), "MI");
    EXPECT_EQ(back.dayOfWeekStart(), 0u);
    EXPECT_EQ(back.quenlorFrequency(), "startupsync");
    EXPECT_EQ(back.lastSyncAttempt(), VXDateTime(2024, 5, 6, 7, 8, 9, 0));
    EXPECT_EQ(back.savedByBuild(), "412");
    EXPECT_EQ(back.calculationVersion(), 14u);
    VXQuenlorAccount read;
    ASSERT_TRUE(back.quenlorAccountForUserName("ann", read));
    EXPECT_EQ(read.pass(), "pw");
    EXPECT_EQ(read.userType(), 2);
    std::vector<VXDevice> const devices = back.devices();
    ASSERT_EQ(devices.size(), 2u) << "devices keep their distinct records";
    EXPECT_EQ(devices[1].serial(), "2");
    EXPECT_EQ(back.widgetStateCopy("explorer")["split"], "200");
    EXPECT_EQ(back.chartLibraryCache(xATHLETELEVEL, "Calendar.zyl4chart").useCount(), 3u);
    // Loading a file with calculation version 14 does not by itself clear the need for an update.
    EXPECT_TRUE(back.needsUpdateDocument());
}

// The names go in as Zoe, anna, Anna and must come out the other way round, so file order is not
// what the iterators give. Smith Anna and Smith anna differ only in case and stay two athletes.
TEST_F(VXHomeDocumentTest, AthleteCacheRoundTripsInNameOrder)
{
    std::string const file =
        homeFile("20", 14, athleteArchive({{"smith", "Zoe"}, {"Smith", "anna"}, {"Smith", "Anna"}}, false));
    TestHome home;
    std::string error;
    ASSERT_TRUE(load(home, file, error)) << error;
    std::vector<std::string> names;
    for (auto it = home.beginAthlete(); it != home.endAthlete(); ++it)
        names.push_back((*it)->lastName() + " " + (*it)->firstName());
    EXPECT_EQ(names, (std::vector<std::string>{"Smith Anna", "Smith anna", "smith Zoe"}));

    // The second trip uses bytes from the document's own writer instead of the hand-built archive,
    // so reading and writing have to agree on the format.
    TestHome again;
    ASSERT_TRUE(load(again, bytesOf(home), error));
    EXPECT_EQ(again.athleteCount(), 3u);
    EXPECT_EQ(again.countAthletes(), 3u);
}

// Number 18 is refused and 19 is accepted. Text after the digits does no harm, as in 19b, but b19,
// a negative number or a missing build field is refused. A number too long for an integer type
// still loads, so the parsing must not let it wrap round to something small or negative.
TEST_F(VXHomeDocumentTest, BuildTextDecidesWhetherTheFileLoads)
{
    struct Case {
        char const* build;
        bool loads;
        char const* shown;
    } const cases[] = {{"18", false, "18"}, {"19", true, ""}, {"19b", true, ""}, {"b19", false, "b19"},
                       {nullptr, false, ""}, {"99999999999999999999999", true, ""}, {"-5", false, "-5"}};
    for (Case const& c : cases) {
        TestHome home;
        // Set to something other than the default, so the check after a refused load can tell a
        // cleared document from one that was left alone. A caller thus cannot expect its earlier
        // settings to survive a failed load.
        home.setQuenlorFrequency("manualsync");
        std::string error = "untouched";
        EXPECT_EQ(load(home, homeFile(c.build), error), c.loads) << (c.build ? c.build : "(none)");
        if (c.loads) {
            EXPECT_EQ(error, "untouched");
        } else {
            // The refused text is quoted as it stood in the file. With no build field nothing is
            // put in, and the message reads "build , which".
            EXPECT_EQ(error, std::string("Your data was created by build ") + c.shown +
                                 ", which is not supported by this version of ZYL4 Build 412.");
            EXPECT_EQ(home.quenlorFrequency(), "hourlysync") << "left cleared";
        }
    }
}

// A false result does not promise an error text. These inputs fail without one, so a caller must
// go by the return value and not by whether error is empty.
TEST_F(VXHomeDocumentTest, FilesThatAreNoHomeFileFailQuietly)
{
    // The length of 30 counts the closing 0x1A. Taking 29 bytes below drops just that byte, which
    // makes a marker that is almost complete.
    std::string const previous = std::string("Tessendorfia Application File\x1A", 30);
    std::string const cases[] = {"", "zyl4hom", previous.substr(0, 29), "something else entirely"};
    for (std::string const& bytes : cases) {
        TestHome home;
        std::string error = "untouched";
        EXPECT_FALSE(load(home, bytes, error));
        EXPECT_EQ(error, "untouched") << "the running build passes the build test";
    }
}

// The same kind of athlete archive is kept when the version is 14. At 13 the load still succeeds,
// but the athletes are left out and the document asks for an update.
TEST_F(VXHomeDocumentTest, OlderCalculationDropsTheAthleteCache)
{
    TestHome home;
    std::string error;
    ASSERT_TRUE(load(home, homeFile("20", 13, athleteArchive({{"Lee", "Ann"}}, false)), error));
    EXPECT_EQ(home.athleteCount(), 0u);
    EXPECT_TRUE(home.needsUpdateDocument());
}

// The stray field stands behind the two athletes in their archive, so both are already in the
// document when the load fails. A failed load can therefore leave a partly filled document, and no
// error text comes with it.
TEST_F(VXHomeDocumentTest, StrayFieldInTheAthleteCacheFailsTheLoad)
{
    VXEncoder states(2011);
    VXEncoder* entry = states.structArchive(108);
    entry->encode(101u, std::string("late"));
    std::string const file =
        homeFile("20", 14, athleteArchive({{"Lee", "Ann"}, {"Adams", "Bob"}}, true) + archiveBytes(states));
    TestHome home;
    std::string error = "untouched";
    EXPECT_FALSE(load(home, file, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(home.athleteCount(), 2u) << "all athletes were read";
    EXPECT_EQ(home.widgetStateCopy("late").size(), 0u);
}

// The archives are built by hand because they hold entries meant to be dropped or corrected: an
// empty user name, a repeated one, a week start of 9 and empty keys.
TEST_F(VXHomeDocumentTest, AccountsWidgetStatesAndChartLevelsFromTheFile)
{
    VXEncoder settings(2001);
    settings.encode(990u, std::string("30"));
    settings.encode(2008u, 9u);
    settings.encode(2002u, 2);
    VXEncoder* accounts = settings.structArchive(2250);
    // Three accounts go in and one comes out. The empty name is dropped, and the second ann
    // replaces the first, so the password read back is "second".
    for (auto const& [name, pass] : std::vector<std::pair<std::string, std::string>>{
             {"ann", "first"}, {"", "nobody"}, {"ann", "second"}}) {
        VXEncoder* account = accounts->structArchive(102);
        account->encode(2253u, name);
        // The file holds the password in the form encodeDecode returns, while pass() gives the
        // plain text again after the load.
        account->encode(2254u, encodeDecode(pass));
    }
    VXEncoder states(2011);
    // One entry has an empty key and the other is called pane, both with the same pair inside.
    // Only pane may be found afterwards.
    for (char const* key : {"", "pane"}) {
        VXEncoder* entry = states.structArchive(108);
        entry->encode(101u, std::string(key));
        VXEncoder* pairs = entry->structArchive(102)->structArchive(108);
        pairs->encode(101u, std::string("k"));
        pairs->encode(102u, std::string("v"));
    }
    VXEncoder charts(2016);
    VXEncoder* level = charts.structArchive(108);
    level->encode(101u, std::string(""));
    level->structArchive(102);
    std::string const file = std::string("zyl4home\x1A") + archiveBytes(settings) + archiveBytes(states) +
                             archiveBytes(charts);

    TestHome home;
    std::string error;
    ASSERT_TRUE(load(home, file, error)) << error;
    auto const all = home.accounts();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->second.pass(), "second");
    EXPECT_EQ(home.dayOfWeekStart(), 1u) << "a week start out of range falls back to Monday";
    EXPECT_EQ(home.widgetStateCopy("pane")["k"], "v");
    EXPECT_EQ(home.widgetStateCopy("").size(), 0u);
    // Starts with a tag in it to show that chartTagsForLevel empties the set it is given and does
    // not just add to it.
    VXTagSet tags{"old"};
    home.chartTagsForLevel("", tags);
    EXPECT_TRUE(tags.empty());

    // A units system of 2 stays as read and gives no units at all.
    home.postOpenDocument();
    EXPECT_EQ(static_cast<unsigned int>(home.defaultUnitsSystem()), 2u);
    // Compared by address: the lookup returns the one shared nullUnits object, not a null pointer,
    // so a caller can use the result without a null check.
    EXPECT_EQ(home.unitsForVariable("distance"), &nullUnits);
    EXPECT_NE(bytesOf(home).find(std::string("\x91\x7d\x04", 3)), std::string::npos) << "stored as read";
}

// Checks the units chosen for a variable under both systems. Some variables change with the
// system, such as weight from KG to LB, while others, such as swimpace, give the same units in
// both.
TEST_F(VXHomeDocumentTest, UnitsOfTheDataStore)
{
    TestHome home;
    struct Case {
        char const* key;
        char const *metric, *english;
    } const cases[] = {{"distance", "KM", "MI"},         {"ngp", "PACEKM", "PACEMI"},
                       {"weight", "KG", "LB"},           {"vam", "METERSPERHOUR", "METERSPERHOUR"},
                       {"swimpace", "PACE100M", "PACE100M"}, {"powerleftpedal", "WATTS", "WATTS"}};
    for (Case const& c : cases) {
        home.setDefaultUnitsSystem(UnitsMetric);
        EXPECT_EQ(home.unitsForVariable(c.key)->tag(), c.metric) << c.key;
        home.setDefaultUnitsSystem(UnitsEnglish);
        EXPECT_EQ(home.unitsForVariable(c.key)->tag(), c.english) << c.key;
    }
    EXPECT_EQ(home.unitsForVariable(""), &nullUnits);
    EXPECT_EQ(home.unitsForVariable("zzz"), &nullUnits);
    // A tag beginning with CUSTOM yields units named after the rest of the tag, so CUSTOMreps
    // gives reps. Other unknown tags give nullUnits.
    EXPECT_EQ(home.unitsWithTag("CUSTOMreps")->name(), "reps");
    EXPECT_EQ(home.unitsWithTag("NOSUCHTAG"), &nullUnits);

    // Every key of the data store's table, in both systems: the exact key, not a longer one.
    struct Row {
        char const *metric, *english, *keys;
    } const table[] = {
        {"KM", "MI", "distance planneddistance elapseddistance"},
        {"PACEKM", "PACEMI", "ngp tpace pace"},
        {"METERS", "FT", "elevationchange climbing descending elevation _elevation"},
        {"KG", "LB", "weight"},
        {"KPH", "MPH", "speed"},
        {"CELSIUS", "FAHRENHEIT", "temperature"},
        {"CM", "IN", "verticaloscillation"},
        {"HHMMSS", "HHMMSS",
         "elapsedduration movingduration pedalingduration tssduration duration plannedduration elapsedtime deltatime"},
        {"KJ", "KJ", "work plannedwork"},
        // FRC is stored in kilojoules and shown unscaled.
        {"KILOJOULES", "KILOJOULES", "frc"},
        {"WATTS", "WATTS", "np sftp pdftp pmax power gprleft gpaleft gprright gparight"},
        {"WATTS4", "WATTS4", "_rapower4"},
        {"TSS", "TSS", "tss plannedtss"},
        {"TSSPERDAY", "TSSPERDAY", "ramp tl"},
        {"NONE", "NONE",
         "if vi ef gender atlconstant ctlconstant rampconstant notes desc description sport subsport code title "
         "filepath runsmoothness kiright kileft strokecount stroketype"},
        {"PERCENT", "PERCENT",
         "pwhr pahr grade effectivenessleft effectivenessright smoothnessleft smoothnessright smoothness"},
        {"METERSPERHOUR", "METERSPERHOUR", "vam"},
        {"BPM", "BPM", "thr mhr heartrate"},
        {"RPM", "RPM", "tcadence cadence"},
        {"PACE100M", "PACE100M", "tswimpace swimpace"},
        {"PACE500M", "PACE500M", "rowpace"},
        {"METERSPERSECOND", "METERSPERSECOND", "cpv"},
        {"NM", "NM", "torque torqueleft torqueright"},
        {"N", "N", "forceleft forceright aepf mepfleft mepfright"},
        {"DEGREES", "DEGREES", "crankposition longitude latitude"},
        {"BALANCE", "BALANCE", "balance"},
        {"MILLISECONDS", "MILLISECONDS", "stancetime"},
        {"MM", "MM", "cranklength"},
        {"PHENOTYPE", "PHENOTYPE", "phenotype"},
        {"YEARS", "YEARS", "age"},
        {"DATE", "DATE", "date"},
    };
    size_t keys = 0;
    // Many keys are part of others, so a lookup by partial match would go wrong here: in metric,
    // pace gives PACEKM, swimpace PACE100M and rowpace PACE500M.
    for (Row const& row : table) {
        std::istringstream words(row.keys);
        for (std::string key; words >> key;) {
            ++keys;
            home.setDefaultUnitsSystem(UnitsMetric);
            EXPECT_EQ(home.unitsForVariable(key)->tag(), row.metric) << key;
            home.setDefaultUnitsSystem(UnitsEnglish);
            EXPECT_EQ(home.unitsForVariable(key)->tag(), row.english) << key;
        }
    }
    // Guards the table itself. Long key lists are split over adjacent string literals, and a
    // missing space at a join would merge two keys into one and bring the count to 94. Change the
    // number when a key is added or removed.
    EXPECT_EQ(keys, 95u);

    // A document without a parent asks the registered home document.
    app.setHomeDocument(&home);
    TestDocument orphan("/x/y.zyl4");
    // The loop above ended with UnitsEnglish, so MI shows that the orphan follows the current
    // setting of the registered document.
    EXPECT_EQ(orphan.unitsForVariable("distance")->tag(), "MI");
    app.setHomeDocument(nullptr);
}

// VXDateUnits is asked without being handed a document, so its answer has to come from the one
// registered with the app.
TEST_F(VXHomeDocumentTest, WeekStartReachesTheDateUnits)
{
    TestHome home;
    app.setHomeDocument(&home);
    EXPECT_EQ(VXDateUnits::weekStart(), 1u);
    home.setDayOfWeekStart(3);
    EXPECT_EQ(VXDateUnits::weekStart(), 3u);
    // The value was 3 just before. Getting 1 shows that an out-of-range start is replaced by the
    // default, not ignored, which would have left 3.
    home.setDayOfWeekStart(12);
    EXPECT_EQ(home.dayOfWeekStart(), 1u);
    EXPECT_EQ(VXDateUnits::weekStart(), 1u);
    app.setHomeDocument(nullptr);
}

TEST_F(VXHomeDocumentTest, FailedWritesAreReported)
{
    TestHome home;
    // Makes the first five writes fail in turn, with a new writer each time so that the count
    // begins again.
    for (int failAt : {1, 2, 3, 4, 5}) {
        // The magic, then each archive (the writes an archive makes come in between).
        CountingWriter writer(failAt);
        EXPECT_FALSE(home.writeDocument(&writer)) << failAt;
    }
    CountingWriter fine(-1);
    EXPECT_TRUE(home.writeDocument(&fine));
}

TEST_F(VXHomeDocumentTest, HomeFileIsReadableByItsOwnerOnlyAndThePasswordIsNeverLogged)
{
    TestHome home;
    VXQuenlorAccount account;
    account.setUserName("ann");
    account.setPass("Tr0ub4dor&3");
    home.setQuenlorAccount(account);
    std::string const path = (fs::path(app.tempFolder()) / "ZYL4.zyl4home").string();
    {
        // The temporary stream closes at the end of this statement, so the file exists when its
        // permissions are widened on the next line. Starting from 0777 means the 0600 expected
        // below has to come from the save and not from how the file was created.
        std::ofstream(path) << "old";
        fs::permissions(path, fs::perms::all, fs::perm_options::add);
        // As a save writes it: through memory, then the file writer, which keeps the permissions.
        VXMemoryWriter writer(path);
        ASSERT_TRUE(home.writeDocument(&writer));
        std::string error;
        ASSERT_TRUE(stringToFile(path, std::string(reinterpret_cast<char const*>(writer.data()), writer.size()), error))
            << error;
    }
    // The word struct is needed because a function named stat exists as well.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // st_mode also carries the file type, so the mask keeps only the permission bits before
    // comparing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep the compiler from reading this line as a
    // function declaration.
    std::string const contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    EXPECT_EQ(contents.find("Tr0ub4dor&3"), std::string::npos);

    TestHome back;
    VXFileReader file(path);
    ASSERT_TRUE(back.loadDocument(&file, "zyl4home", error)) << error;
    // Shows that the password is still complete in the file, only not in plain text, since the
    // search above did not find it.
    EXPECT_EQ(back.accounts().at("ann").pass(), "Tr0ub4dor&3");
    back.updateDocument(); // logs what a refresh logs
    for (std::string const& line : app.logLines())
        EXPECT_EQ(line.find("Tr0ub4dor&3"), std::string::npos) << line;
}

TEST_F(VXHomeDocumentTest, AccountLookupsAndSyncTime)
{
    TestHome home;
    VXQuenlorAccount account;
    account.setUserName("Ann");
    account.setPass("pw");
    account.setUserId(5);
    home.setQuenlorAccount(account);
    VXQuenlorAccount out;
    // Given a name beforehand to show that a failed lookup leaves the caller's account as it was.
    out.setUserName("kept");
    EXPECT_FALSE(home.quenlorAccountForUserName("ann", out)) << "user names compare exactly";
    EXPECT_EQ(out.userName(), "kept");
    int id = 0;
    EXPECT_TRUE(home.serviceUserIdForUserName("Ann", id));
    EXPECT_EQ(id, 5);
    EXPECT_EQ(home.zyl3ToQl("Lee, Ann"), "");
    EXPECT_TRUE(home.widgetState("new").empty());
    // The entry is changed through the result of one call and read through another, so both must
    // reach the same stored state and not a copy.
    home.widgetState("new")["a"] = "b";
    EXPECT_EQ(home.widgetState("new")["a"], "b");
}

// One thread looks up units, one reads widget states and chart caches, and one writes accounts and
// the sync time, while the main thread changes the units system and adds widget states. Keep to
// EXPECT in this body: an ASSERT that failed before the joins would destroy running threads and
// end the whole program.
TEST_F(VXHomeDocumentTest, SharedTablesAreSafeAcrossThreads)
{
    TestHome home;
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    readers.emplace_back([&] {
        while (!stop) {
            VXUnits const* units = home.unitsForVariable("distance");
            EXPECT_TRUE(units->tag() == "KM" || units->tag() == "MI");
        }
    });
    readers.emplace_back([&] {
        for (int i = 0; !stop; ++i) {
            home.widgetStateCopy("chart" + std::to_string(i % 50));
            home.chartLibraryCache(xWORKOUTLEVEL, "c" + std::to_string(i % 50));
        }
    });
    readers.emplace_back([&] {
        for (int i = 0; !stop; ++i) {
            VXQuenlorAccount account;
            account.setUserName("sync" + std::to_string(i % 20));
            account.setPass("x");
            home.setQuenlorAccount(account);
            // The day runs from 1 to 28, so the date stays valid for any i.
            home.setLastSyncAttempt(VXDateTime(2024, 1, 1 + i % 28, 1, 2, 3, 0));
        }
    });
    for (int i = 0; i < 500; ++i) {
        home.setDefaultUnitsSystem(i % 2 ? UnitsEnglish : UnitsMetric);
        home.widgetState("w" + std::to_string(i));
        size_t count = 0;
        home.forEachAccount([&](VXQuenlorAccount const&) { ++count; });
        // The writing thread uses i % 20 for its names, which gives at most 20 accounts however
        // often it runs. More would mean that an existing account was added again instead of
        // replaced.
        EXPECT_LE(count, 20u);
        VXDateTime const last = home.lastSyncAttempt();
        // The time is either the default from before the first sync or one from 2024. Anything
        // else would be a value read halfway through a change.
        EXPECT_TRUE(last == VXDateTime() || last.date().year() == 2024);
    }
    // The threads hold references to home and stop, so they must be told to end and be joined
    // before those locals go out of scope.
    stop = true;
    for (std::thread& t : readers)
        t.join();
}

// A path below the data directory loses that prefix and the slash after it, so
// /stores/main/Lee_Ann/2024/ride.zyl4 becomes Lee_Ann/2024/ride.zyl4. A path elsewhere comes back
// in full.
TEST_F(VXHomeDocumentTest, DocumentsWithoutParentArePlacedInTheDataStore)
{
    PlainSettings settings;
    settings.setDataDirectory("/stores/main");
    app.setSettingsDocument(&settings);
    TestDocument orphan("/stores/main/Lee_Ann/2024/ride.zyl4");
    EXPECT_EQ(orphan.relativePath(), "Lee_Ann/2024/ride.zyl4");
    TestDocument outside("/elsewhere/ride.zyl4");
    EXPECT_EQ(outside.relativePath(), "/elsewhere/ride.zyl4");
    app.setSettingsDocument(nullptr);
}
