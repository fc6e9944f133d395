/*
 * Checks the home records by writing each into an archive, cutting its body out of the bytes and
 * decoding that body, mostly into a fresh object. Helper functions peel off the archive layers,
 * and the fixture gives the app a settings document whose data directory lies in the temporary
 * folder. Other tests fill an athlete cache item from an athlete held in memory and check what is
 * derived from it: paths, unread count, last workout date and compliance. Hand-built archives
 * cover damaged fields and repeated tags.
 */
#include "HomeTestSupport.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXChartLibraryItem.h"
#include "home/VXDevice.h"
#include "home/VXQuenlorAccount.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Marks a metric or bound that has no value. The tests compare it exactly, which works because the
// number is stored and copied but not calculated with.
constexpr double NA = DBL_MAX;

// The body of what an object writes into an archive, as a reader hands it to decode.
std::string bodyOf(VXObject const& object)
{
    // The id 1 plays no part in the result, since only the content of the struct is returned and
    // not its header.
    VXEncoder encoder(1);
    object.encode(&encoder);
    VXMemoryWriter writer("");
    encoder.write(&writer);
    std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    VXDecoder decoder(VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size())));
    if (!decoder.decodeNext())
        return "";
    // The body is copied into a new string because the bytes it is read from are local to this
    // function.
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

// The body of the one struct an object opens inside the archive it is given (a cache item).
std::string innerBodyOf(VXObject const& object)
{
    // A cache item opens a struct of its own inside the encoder it is given, so two layers have to
    // come off: bodyOf removes the outer one and the decoder here the inner one.
    std::string outer = bodyOf(object);
    VXDecoder decoder(VXStructValue(reinterpret_cast<unsigned char*>(outer.data()), static_cast<unsigned int>(outer.size())));
    if (!decoder.decodeNext())
        return "";
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

// Takes a non-const reference so that a temporary string cannot be passed. The value is built from
// a pointer into the caller's string, which has to stay alive and unchanged while it is decoded.
VXStructValue structOf(std::string& body)
{
    return VXStructValue(reinterpret_cast<unsigned char*>(body.data()), static_cast<unsigned int>(body.size()));
}

// The string field of an id in a body; empty when absent.
std::string stringField(std::string body, unsigned int id)
{
    // The body is taken by value because structOf needs a string it may point into as non-const.
    // The first field with the right id and the string type wins; the same id with another type is
    // passed over.
    VXDecoder decoder(structOf(body));
    while (decoder.decodeNext())
        if (decoder.id() == id && decoder.type() == VXEncoder::wireString)
            return decoder.stringValue();
    return "";
}

// Members are destroyed in reverse order, so settings goes before app. TearDown therefore takes
// the settings document out of the app while both still exist.
class VXHomeRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = (fs::path(app.tempFolder()) / "data").string();
        fs::create_directories(data);
        // Relative paths in the tests are measured from this directory:
        // data/Smith_John/Smith_John.zyl4athlete becomes Smith_John/Smith_John.zyl4athlete.
        settings.setDataDirectory(data);
        app.setSettingsDocument(&settings);
    }
    void TearDown() override { app.setSettingsDocument(nullptr); }

    HomeTestApp app;
    PlainSettings settings;
    std::string data;
};

} // namespace

TEST_F(VXHomeRecordsTest, NewItemHasEveryDefault)
{
    VXAthleteCacheItem item;
    EXPECT_EQ(item.relativePath(), "");
    EXPECT_EQ(item.lastModified(), VXDateTime());
    EXPECT_EQ(item.compliance(), xCOMPLIANCENONE);
    EXPECT_FALSE(item.documentViewed());
    EXPECT_EQ(item.countUnreadFiles(), 0);
    // A metric nobody has set reads as NA and not as 0, so a real zero stays distinguishable.
    for (double value : {item.ctl(), item.atl(), item.tsb(), item.ramp(), item.mftp(), item.frc(), item.pmax(),
                         item.sftp(), item.phenotype(), item.meanMax5(), item.meanMax60(), item.meanMax300(),
                         item.meanMax1200(), item.meanMax3600(), item.meanMax3600NP()})
        EXPECT_EQ(value, NA);
    EXPECT_EQ(item.formattedName(), "");
    // The empty tag counts as present even on an item without tags.
    EXPECT_TRUE(item.hasTag(""));
}

TEST_F(VXHomeRecordsTest, NamesAndTags)
{
    // The space appears only when both names are there; one name alone gets no leading or trailing
    // blank.
    struct Case {
        char const *first, *last, *formatted;
    } const cases[] = {{"Ann", "Lee", "Ann Lee"}, {"", "Lee", "Lee"}, {"Ann", "", "Ann"}, {"", "", ""}};
    for (Case const& c : cases) {
        VXAthleteCacheItem item;
        item.setFirstName(c.first);
        item.setLastName(c.last);
        EXPECT_EQ(item.formattedName(), c.formatted);
    }
    VXAthleteCacheItem item;
    // Tags are compared without regard to letter case, both when adding and when looking up, so
    // RACE adds no second entry.
    item.addTag("race");
    item.addTag("RACE");
    EXPECT_EQ(std::distance(item.beginTag(), item.endTag()), 1);
    EXPECT_TRUE(item.hasTag("Race"));
    EXPECT_FALSE(item.hasTag("base"));
}

TEST_F(VXHomeRecordsTest, ItemFilledFromAthleteRoundTripsThroughItsArchive)
{
    fs::create_directories(fs::path(data) / "Smith_John");
    FileAthlete athlete((fs::path(data) / "Smith_John" / "Smith_John.zyl4athlete").string());
    athlete.setLastName("Smith");
    athlete.setFirstName("John");
    athlete.setDateOfBirth(VXDate(1980, 5, 6));
    athlete.addTag("Road");
    athlete.addTag("masters");
    athlete.setVariable(vWEIGHT, VXDate(2000, 1, 1), 71.5);
    athlete.setQlAccountUserName("jsmith");
    athlete.setQlLinkedAthleteId(77);
    // The two sync times differ so that the test can tell which one becomes lastSynced: it is the
    // quick sync of 2 March, here also the later one.
    athlete.setQlLastFullSync(VXDateTime(2024, 3, 1, 8, 0, 0, 0));
    athlete.setQlLastQuickSync(VXDateTime(2024, 3, 2, 9, 0, 0, 0));
    athlete.setMetric(mCTL, 80);
    athlete.setMetric(mATL, 95);
    athlete.setMetric(mMEANMAX5, 1100);
    athlete.setMetric(mMEANMAX3600NP, 290);
    // The modification time is passed in by the caller, and the item reports exactly this value as
    // lastModified.
    VXDateTime const fileTime(2024, 4, 1, 10, 11, 12, 0);

    VXAthleteCacheItem item;
    item.setDocumentViewed(true);
    item.addPreviousName("Athlete_New");
    item.addPreviousName("Sig_Term");
    item.updateFromDocument(&athlete, fileTime);
    EXPECT_EQ(item.relativePath(), "Smith_John/Smith_John.zyl4athlete");
    EXPECT_EQ(item.uniqueName(), "Smith_John");
    EXPECT_EQ(item.absolutePath(), athlete.absolutePath());
    EXPECT_EQ(item.lastModified(), fileTime);
    EXPECT_EQ(item.lastSynced(), VXDateTime(2024, 3, 2, 9, 0, 0, 0));
    EXPECT_EQ(item.qlLinkedAthleteId(), 77);
    EXPECT_EQ(item.ctl(), 80);
    EXPECT_EQ(item.atl(), 95);
    EXPECT_EQ(item.meanMax5(), 1100);
    EXPECT_EQ(item.meanMax3600NP(), 290);
    // The form value is not worked out from the other two: the athlete has 80 and 95 but no metric
    // for it, so it stays NA instead of becoming -15.
    EXPECT_EQ(item.tsb(), NA);
    EXPECT_TRUE(item.documentViewed()) << "the viewed flag is left alone";

    std::string body = innerBodyOf(item);
    VXAthleteCacheItem back;
    EXPECT_TRUE(back.decode(structOf(body)));
    EXPECT_EQ(back.relativePath(), item.relativePath());
    EXPECT_EQ(back.lastModified(), item.lastModified());
    EXPECT_EQ(back.lastName(), "Smith");
    EXPECT_EQ(back.firstName(), "John");
    EXPECT_EQ(back.lastSynced(), item.lastSynced());
    EXPECT_EQ(back.qlAccountUserName(), "jsmith");
    EXPECT_EQ(back.qlLinkedAthleteId(), 77);
    EXPECT_EQ(back.ctl(), 80);
    EXPECT_EQ(back.meanMax3600NP(), 290);
    // The athlete never got this metric, so the line covers a metric without a value going through
    // the archive.
    EXPECT_EQ(back.sftp(), item.sftp());
    EXPECT_TRUE(back.documentViewed());
    std::vector<std::string> const tags(back.beginTag(), back.endTag());
    // The tags went in as Road, masters and come back ordered without regard to letter case. Plain
    // byte order would put Road first, as capitals sort before small letters.
    EXPECT_EQ(tags, (std::vector<std::string>{"masters", "Road"}));
    EXPECT_EQ(back.previousNames(), (std::vector<std::string>{"Athlete_New", "Sig_Term"}))
        << "the folders she had are kept with the home";
}

// An athlete keeps the folders she had most recently, each once, newest last.
TEST_F(VXHomeRecordsTest, PreviousNamesAreBoundedAndEachKeptOnce)
{
    VXAthleteCacheItem item;
    // Three names more than the limit are added, so Name_0, Name_1 and Name_2 drop out.
    for (unsigned int n = 0; n < VXAthleteCacheItem::maxPreviousNames + 3; ++n)
        item.addPreviousName("Name_" + std::to_string(n));
    // A name already in the list moves to the end and pushes nothing out; an empty name is
    // ignored. With a limit of 10, for example, the list would be 3, 4, 6 to 12 and then 5.
    item.addPreviousName("Name_5");
    item.addPreviousName("");
    std::vector<std::string> expected;
    for (unsigned int n = 3; n < VXAthleteCacheItem::maxPreviousNames + 3; ++n)
        if (n != 5)
            expected.push_back("Name_" + std::to_string(n));
    expected.push_back("Name_5");
    EXPECT_EQ(item.previousNames(), expected);
    // Forgetting a name takes out that entry and leaves the order of the others as it was.
    item.forgetPreviousName("Name_5");
    expected.pop_back();
    EXPECT_EQ(item.previousNames(), expected);
}

TEST_F(VXHomeRecordsTest, UnreadCountAndLastWorkoutDateComeFromTheWorkoutCache)
{
    FileAthlete athlete((fs::path(data) / "A" / "A.zyl4athlete").string());
    // Counted from today, so this workout lies in the future whenever the test runs.
    VXDate const nextWeek = VXDate::currentDate() + 7;
    struct Entry {
        VXDate date;
        // The latest date stands in the middle, so taking the first or last entry of the cache
        // would give the wrong date. Two of the three entries are not viewed, which makes the
        // unread count 2.
        bool viewed;
    } const entries[] = {{VXDate(2023, 1, 1), true}, {nextWeek, false}, {VXDate(2024, 1, 1), false}};
    for (Entry const& e : entries) {
        auto* workout = new VXWorkoutCacheItem;
        workout->setDateTime(VXDateTime(e.date, VXTime()));
        workout->setDocumentViewed(e.viewed);
        athlete.workoutCache().append(workout);
    }
    VXAthleteCacheItem item;
    item.updateFromDocument(&athlete, VXDateTime());
    EXPECT_EQ(item.countUnreadFiles(), 2);
    std::string body = innerBodyOf(item);
    // The last workout date has no accessor: read it from the archive (field 2110).
    VXDecoder decoder(structOf(body));
    // Stays 0 if the archive has no field 2110, and the comparison below then fails.
    unsigned int serial = 0;
    while (decoder.decodeNext())
        if (decoder.id() == 2110)
            serial = decoder.unsignedValue();
    EXPECT_EQ(serial, nextWeek.serial());

    // The same item is updated again from an athlete without workouts: the count goes from 2 to 0,
    // so an update replaces the old count and does not add to it.
    FileAthlete empty;
    item.updateFromDocument(&empty, VXDateTime());
    EXPECT_EQ(item.countUnreadFiles(), 0);
}

TEST_F(VXHomeRecordsTest, ComplianceFromBoundsAlertBeatsWarning)
{
    // In the first case 40 is below the alert bound 50 and 120 above the warning bound 100, and
    // the alert wins. A value equal to its bound does not cross it. A bound of NA has to be
    // skipped, or 60 would count as below a low bound of DBL_MAX in the case without bounds. A
    // value of NA is not skipped: as DBL_MAX it exceeds the high bound 90 and gives a warning.
    struct Case {
        char const* name;
        double ctl, atl;
        double ctlAlertLow, atlWarnHigh, ctlWarnHigh;
        std::string const& expected;
    } const cases[] = {
        {"alert and warning", 40, 120, 50, 100, NA, xCOMPLIANCEALERT},
        {"warning only", 60, 120, 50, 100, NA, xCOMPLIANCEWARN},
        {"no bounds", 60, 120, NA, NA, NA, xCOMPLIANCENONE},
        {"equal to a bound", 50, 100, 50, 100, NA, xCOMPLIANCENONE},
        {"value not available beats a high bound", NA, 10, NA, NA, 90, xCOMPLIANCEWARN},
    };
    for (Case const& c : cases) {
        FileAthlete athlete;
        athlete.setMetric(mCTL, c.ctl);
        athlete.setMetric(mATL, c.atl);
        athlete.setCtlAlertLow(c.ctlAlertLow);
        athlete.setAtlWarnHigh(c.atlWarnHigh);
        athlete.setCtlWarnHigh(c.ctlWarnHigh);
        VXAthleteCacheItem item;
        item.updateFromDocument(&athlete, VXDateTime());
        EXPECT_EQ(item.compliance(), c.expected) << c.name;
    }
}

TEST_F(VXHomeRecordsTest, DamagedItemArchivesKeepDefaults)
{
    // Tags as a string field, a tag entry as a number, a date beyond 2099, a wrongly typed name.
    VXEncoder encoder(2101);
    // Field 2105 is the one sound field and comes after three bad ones, so reading John shows that
    // decoding carries on past them. Field 2113 occurs twice, first with the wrong type and then
    // as a struct holding a number where a tag belongs.
    encoder.encode(2113u, std::string("not a struct"));
    encoder.encode(2106u, 80000u);
    encoder.encode(2104u, 5u);
    encoder.encode(2105u, std::string("John"));
    encoder.structArchive(2113)->encode(2114u, 12u);
    VXMemoryWriter writer("");
    encoder.write(&writer);
    std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    // This encoder is the item's own struct, so a single decodeNext reaches the body, unlike in
    // innerBodyOf.
    VXDecoder outer(structOf(bytes));
    ASSERT_TRUE(outer.decodeNext());
    VXAthleteCacheItem item;
    // Unusable fields are skipped and do not make the decode fail.
    EXPECT_TRUE(item.decode(outer.structValue()));
    EXPECT_EQ(item.beginTag(), item.endTag());
    EXPECT_EQ(item.lastName(), "");
    EXPECT_EQ(item.firstName(), "John");
}

TEST_F(VXHomeRecordsTest, AccountRightsByUserType)
{
    // Of these types, only 2 may not upload, and 0 and 3 may not download.
    struct Case {
        int type;
        bool upload, download;
    } const cases[] = {{0, true, false}, {1, true, true}, {2, false, true}, {3, true, false}, {4, true, true}};
    for (Case const& c : cases) {
        VXQuenlorAccount account;
        account.setUserType(c.type);
        EXPECT_EQ(account.canUpload(), c.upload) << c.type;
        EXPECT_EQ(account.canDownload(), c.download) << c.type;
    }
}

TEST_F(VXHomeRecordsTest, AccountPasswordIsScrambledInTheArchiveAndCopied)
{
    VXQuenlorAccount account;
    account.setUserName("ann");
    account.setPass("s3cret!");
    account.setUserId(42);
    account.setUserType(4);
    account.setFirstName("Ann");
    account.setLastName("Lee");
    std::string body = bodyOf(account);
    // The stored field must equal the output of encodeDecode, and the search after it makes sure
    // the plain password occurs nowhere else in the body.
    EXPECT_EQ(stringField(body, 2254), encodeDecode("s3cret!"));
    EXPECT_EQ(body.find("s3cret!"), std::string::npos);

    VXQuenlorAccount back;
    EXPECT_TRUE(back.decode(structOf(body)));
    EXPECT_EQ(back.pass(), "s3cret!");
    EXPECT_EQ(back.userId(), 42);
    EXPECT_EQ(back.userType(), 4);
    EXPECT_EQ(back.lastName(), "Lee");

    VXQuenlorAccount copy(back);
    EXPECT_EQ(copy.pass(), "s3cret!");
    EXPECT_EQ(copy.userId(), 42);

    // Without a password decode returns false. The user name reads ann either way, because it was
    // not changed between the two archives.
    account.setPass("");
    std::string noPass = bodyOf(account);
    EXPECT_FALSE(back.decode(structOf(noPass)));
    EXPECT_EQ(back.userName(), "ann");
}

TEST_F(VXHomeRecordsTest, DeviceAndChartRecordsRoundTrip)
{
    VXDevice device("Garmin", "Edge 530", "3301");
    std::string body = bodyOf(device);
    VXDevice back;
    EXPECT_TRUE(back.decode(structOf(body)));
    EXPECT_TRUE(back.sameDevice(device));
    // The last argument alone differs, and that is enough to make it another device.
    EXPECT_FALSE(back.sameDevice(VXDevice("Garmin", "Edge 530", "3302")));

    VXChartLibraryItem record;
    record.setLastUsed(VXDateTime(2024, 2, 3, 4, 5, 6, 0));
    record.setUseCount(9);
    record.addTag("Intervals");
    std::string chart = bodyOf(record);
    VXChartLibraryItem read;
    EXPECT_TRUE(read.decode(structOf(chart)));
    EXPECT_EQ(read.lastUsed(), record.lastUsed());
    EXPECT_EQ(read.useCount(), 9u);
    EXPECT_EQ(read.tags().size(), 1u);

    // The same tag twice in different letter case reads back as one.
    VXEncoder encoder(1);
    // Tags lie in a nested struct, one field 109 for each, so the same id repeats.
    VXEncoder* tags = encoder.structArchive(4803);
    tags->encode(109u, std::string("Race"));
    tags->encode(109u, std::string("race"));
    VXMemoryWriter writer("");
    encoder.write(&writer);
    std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    VXDecoder outer(structOf(bytes));
    ASSERT_TRUE(outer.decodeNext());
    // The object still holds one tag and a use count of 9 from the decode above. One tag and a
    // count of 0 afterwards show that decode clears old values before reading.
    EXPECT_TRUE(read.decode(outer.structValue()));
    EXPECT_EQ(read.tags().size(), 1u);
    EXPECT_EQ(read.useCount(), 0u);
}
