/*
 * Exercises saving and loading of workout documents in the zyl4 format, checking both field values
 * and exact bytes. A typical test fills a document, turns it into bytes with savedBytes, and gives
 * those bytes, or a cut or hand-built variant, to loadBytes on a fresh document. The layout is a
 * five-byte magic followed by blocks 4001 (summary), 4201 (ranges), 4401 (sensor frames) and 4601
 * (stored athlete), in that order. Loading and saving again must give identical bytes, which also
 * covers fields that have no reader. The fixture's application object supplies the build number on
 * which stamps and refusals depend.
 */
#include "NativeFileTestHelpers.h"
#include "WorkoutTestHelpers.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXFileReader.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace workouttest;
namespace fs = std::filesystem;

namespace {

// The value a numeric field reads as when nothing has set it, such as maxHeartRate() when neither
// the workout nor its athlete has one.
constexpr double NA = DBL_MAX;
// Compared as a whole string by the damage tests, so any change to the wording in the loader has
// to be made here too.
std::string const damagedMessage = "The workout file is damaged or incomplete.";

// Gives each test a fresh application object and a way to build a richly filled document. Tests
// that expect particular bytes compare two saves made in the same test, so the values in fill()
// can change as long as the literals in the reload test follow.
class NativeFileTest : public ::testing::Test {
protected:
    // Every field the file holds set to something other than its cleared value.
    void fill(VXWorkoutDocument& w)
    {
        // The odd milliseconds matter: a format that kept whole seconds would fail the dateTime()
        // comparison after a reload.
        w.setDateTimeX(VXDateTime(2021, 3, 14, 7, 30, 15, 250));
        w.setWorkoutTitle("Hill repeats");
        w.setDescription("6 x 3 min\nsteady");
        w.addNote("first note");
        w.addNote("second note");
        w.setSportType("Mountain Bike");
        w.setWorkoutCode("HR6");
        // Negative on purpose, so that the round trip proves the sign is kept.
        w.setQlWorkoutId(-42);
        w.setQlAthleteId(31415);
        w.setQlDateTime("2021-03-14T07:30:15");
        w.setQlWorkoutTitle("Hills");
        w.setQlDescription("desc");
        w.setQlCoachComments("well done");
        w.setQlSportType(2);
        w.setQlHasDeviceFile(true);
        w.setQlWorkoutCode("H");
        w.setQlPlannedTss(80);
        w.setQlPlannedDuration(3600);
        w.setQlPlannedDistance(30);
        w.setQlPlannedWork(700);
        w.setQlOverrideTss(81);
        w.setQlOverrideDuration(3601);
        w.setQlOverrideDistance(31);
        w.setQlOverrideWork(701);
        w.setQlOriginalTss(82);
        w.setQlOriginalDuration(3602);
        w.setQlOriginalDistance(32);
        w.setQlOriginalWork(702);
        w.setQlLastModifiedDate("2021-03-15");
        w.setQlLastSync(VXDateTime(2021, 3, 15, 9, 0, 0, 0));
        // Called for the side effect on the range counter. With two tags used up, matching range13
        // and range14 below, a reloaded document must hand out range15 next.
        w.uniqueRangeTag();
        w.uniqueRangeTag();
        w.setDeviceMake("Garmin");
        w.setDeviceModel("Edge 530");
        w.setAthleteLastName("Bell");
        w.setAthleteFirstName("Ann");
        w.setAthleteWeight(61.5);
        w.setFtp(250);
        w.setMaxHeartRate(190);
        w.setThresholdHeartRate(170);
        w.setThresholdRunPace(4.5);
        w.setThresholdSwimPace(1.9);
        w.setOverrideTss(90);
        w.setOverrideDuration(3700);
        w.setOverrideDistance(33);
        w.setOverrideWork(710);
        w.setPlannedTss(85);
        w.setPlannedDuration(3500);
        w.setPlannedDistance(29);
        w.setPlannedWork(690);
        // The distinct tail after 3000 equal characters makes a shortened copy visible when the
        // contents are compared.
        w.setOriginalFile("fit", std::string(3000, 'x') + "device bytes");
        w.addTag("Hills");
        w.addTag("Garmin Edge 530");
        // ASSERT_TRUE may be used here because fill() returns void; it leaves only this function,
        // not the calling test.
        ASSERT_TRUE(w.addFrame(frameWithChannels({"power", "heartrate", "cadence"}, 120)));
        ASSERT_TRUE(w.addFrame(frameWithChannels({"latitude", "longitude"}, 40)));
        ASSERT_TRUE(w.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", "all", 0, 120, true)));
        ASSERT_TRUE(w.addWorkoutRange(new VXWorkoutRangeItem("Lap 1", "range13", 0, 60, true)));
        // The last argument hides this lap, which is what rangeVisible("range14") checks after
        // loading.
        ASSERT_TRUE(w.addWorkoutRange(new VXWorkoutRangeItem("Lap 2", "range14", 60, 60, false)));
        w.fastUpdateDocument(); // version 14
        // Comes after the update so that the saved flag is false, the state the reload test
        // expects.
        w.setNeedsUpdate(false);
    }

    // Runs as build 812 unless a test sets another version, so the stamps and error texts expected
    // below contain 812.
    BuildApp app;
};

// --- What the file holds, and where ---

TEST_F(NativeFileTest, SaveAndReloadGiveAnEqualDocument)
{
    TestWorkoutDocument original;
    fill(original);
    std::string const bytes = savedBytes(original);
    ASSERT_FALSE(bytes.empty());

    // Compares a sample of fields by value first, so that a failure names the field, and then the
    // whole file by bytes. When a field is added to the format, setting it in fill() is enough for
    // the byte comparison to cover it.
    TestWorkoutDocument loaded;
    std::string error;
    ASSERT_TRUE(loadBytes(loaded, bytes, error)) << error;
    // Loading counts as a clean state even though it sets nearly every field.
    EXPECT_FALSE(loaded.documentModified());
    EXPECT_EQ(loaded.dateTime(), original.dateTime());
    EXPECT_EQ(loaded.workoutTitleNoDefault(), "Hill repeats");
    EXPECT_EQ(loaded.sportType(), "Mountain Bike");
    EXPECT_EQ(loaded.qlWorkoutId(), -42);
    EXPECT_TRUE(loaded.qlHasDeviceFile());
    EXPECT_EQ(loaded.qlOriginalWork(), 702);
    EXPECT_EQ(loaded.calculationVersion(), 14);
    EXPECT_FALSE(loaded.needsUpdate());
    EXPECT_EQ(loaded.ftp(), 250);
    EXPECT_EQ(loaded.thresholdSwimPace(), 1.9);
    EXPECT_EQ(loaded.formattedName(), "Ann Bell");
    EXPECT_EQ(loaded.originalFileContents(), std::string(3000, 'x') + "device bytes");
    EXPECT_EQ(loaded.originalFileType(), "fit");
    EXPECT_EQ(loaded.tags(), original.tags());
    EXPECT_EQ(std::distance(loaded.beginNote(), loaded.endNote()), 2);
    EXPECT_EQ(loaded.beginNote()->body(), "first note");
    ASSERT_EQ(std::distance(loaded.beginRange(), loaded.endRange()), 3);
    // The range items were created without a sport; they take on the one the document holds.
    EXPECT_EQ((*loaded.beginRange())->sportType(), "Mountain Bike");
    EXPECT_FALSE(loaded.rangeVisible("range14"));
    EXPECT_EQ(loaded.frameCount(), original.frameCount());
    ASSERT_NE(loaded.findVector("heartrate"), nullptr);
    // The channel has 120 samples, so index 119 is the last one; finding its value there shows
    // that the full length came back.
    EXPECT_EQ(loaded.findVector("heartrate")->vectorByName("heartrate")->value(119), 119);
    EXPECT_EQ(loaded.createdByBuild(), "812");
    // The range counter, the spare service field and the last sync have no reader of their own:
    // an equal second save shows that they, and everything else, came back.
    EXPECT_EQ(savedBytes(loaded), bytes);
    // Has to stay after the byte comparison: the call itself advances the stored counter, so a
    // save made after it would differ.
    EXPECT_EQ(loaded.uniqueRangeTag(), "range15");
}

// Walks the raw bytes without VXDecoder, so an error shared by the encoder and the decoder cannot
// hide a change in the format.
TEST_F(NativeFileTest, BlocksCarryTheirExactTagsInOrder)
{
    TestWorkoutDocument workout;
    fill(workout);
    std::string const bytes = savedBytes(workout);
    ASSERT_EQ(bytes.substr(0, 5), fileMagic);

    // Each tag is a varint of id * 8 + type, where type 4 is a struct. For the first, 0x8C 0xFA
    // 0x01 gives 12 + 122 * 128 + 1 * 16384 = 32012, which is 4001 * 8 + 4. The others give 4201,
    // 4401 and 4601 in the same way.
    std::vector<std::string> const tags = {"\x8C\xFA\x01", "\xCC\x86\x02", "\x8C\x93\x02", "\xCC\x9F\x02"};
    std::size_t position = 5;
    for (std::string const& tag : tags) {
        ASSERT_EQ(bytes.substr(position, 3), tag) << "at " << position;
        position += 3;
        uint64_t length = 0;
        // Reads the block length as a varint, low seven bits first, until a byte has its high bit
        // clear. The bytes 0xAC 0x02, for example, give 44 + (2 << 7) = 300.
        for (int shift = 0;; shift += 7) {
            auto const byte = static_cast<unsigned char>(bytes[position++]);
            length |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                break;
        }
        // Jumps over the block's content, so the next pass starts on the following tag; a wrong
        // length makes that tag comparison fail.
        position += length;
    }
    EXPECT_EQ(position, bytes.size()); // nothing follows the stored athlete
}

// Pins the order and the wire types of the summary's fields. The list is exact, so a new field
// must be added here at the place where the encoder writes it.
TEST_F(NativeFileTest, SummaryHoldsItsOwnFieldsFirstThenItsStructs)
{
    TestWorkoutDocument workout; // no notes, no tags: the two structs are written all the same
    std::string const bytes = savedBytes(workout);
    // Skips the five magic bytes, since the decoder expects a field tag at its first byte.
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()) + 5,
                          static_cast<unsigned int>(bytes.size() - 5), "test");
    VXDecoder top(&reader);
    ASSERT_TRUE(top.decodeNext());
    ASSERT_EQ(top.id(), 4001u);
    std::vector<unsigned int> ids, types;
    VXDecoder summary(top.structValue());
    while (summary.decodeNext()) {
        ids.push_back(summary.id());
        types.push_back(summary.type());
    }
    // The fields of the summary itself end with the build stamps 990 and 991. The structs, such as
    // the start time 4002, the notes 4700 and the tags 4024, come after them regardless of where
    // the code asked for them.
    std::vector<unsigned int> const expected = {
        4020, 4003, 4005, 4006, 4015, 4052, 4044, 4030, 4031, 4045, 4033, 4046, 4034, 4035, 4036, 4037, 4054, 4038,
        4039, 4040, 4053, 4057, 4056, 4055, 4058, 4041, 4042, 4016, 4021, 4022, 4017, 4018, 4007, 4008, 4009, 4010,
        4012, 4011, 4013, 4051, 4019, 4026, 4025, 4047, 4027, 4028, 4029, 4048, 4049, 4050, 990, 991,
        4002, 4700, 4043, 4024};
    EXPECT_EQ(ids, expected);
    ASSERT_EQ(types.size(), expected.size());
    // Works because ids and types were filled in step, so one index serves both. The id asked for
    // must occur in the summary.
    auto typeOf = [&](unsigned int id) { return types[std::find(ids.begin(), ids.end(), id) - ids.begin()]; };
    // Types on the wire are 0 for an unsigned varint, 1 for a signed one, 3 for a string and 4 for
    // a struct.
    EXPECT_EQ(typeOf(4022), 1u); // flags as signed 0 or 1
    EXPECT_EQ(typeOf(4046), 1u);
    EXPECT_EQ(typeOf(4016), 0u);
    EXPECT_EQ(typeOf(4021), 0u);
    EXPECT_EQ(typeOf(4015), 1u);
    EXPECT_EQ(typeOf(4700), 4u);
    EXPECT_EQ(typeOf(4024), 4u);
}

// The creating build is taken when the document is constructed and the saving build when it is
// written, which is why the version changes between the two steps.
TEST_F(NativeFileTest, SavingStampsTheRunningBuildOnly)
{
    app.setApplicationVersion("500");
    TestWorkoutDocument workout;
    app.setApplicationVersion("812");
    // Called only for its effect on the document: saving sets savedByBuild() on the object itself,
    // not just in the bytes.
    savedBytes(workout);
    EXPECT_EQ(workout.createdByBuild(), "500");
    EXPECT_EQ(workout.savedByBuild(), "812");

    TestWorkoutDocument loaded;
    std::string error;
    ASSERT_TRUE(loadBytes(loaded, savedBytes(workout), error)) << error;
    // The document has been saved a second time by now, and its creation stamp is still that of
    // build 500.
    EXPECT_EQ(loaded.createdByBuild(), "500");
    EXPECT_EQ(loaded.savedByBuild(), "812");
}

// While a workout hangs under an athlete, the summary is written with the athlete's values, so the
// file can later be read without that athlete. Here the workout's own weight of 80 gives way to 62
// and the name Stored to Ann.
TEST_F(NativeFileTest, AthleteValuesAreStoredFromTheAthleteAndReadBackWithout)
{
    TestWorkoutDocument workout;
    workout.setDateTimeX(VXDateTime(2020, 5, 1, 8, 0, 0, 0));
    workout.setAthleteFirstName("Stored");
    workout.setAthleteWeight(80);
    FakeAthlete athlete;
    // Dated four months before the workout: a value holds from its date onwards, so it applies on
    // 1 May 2020 as well.
    athlete.values[vSFTP][VXDate(2020, 1, 1).serial()] = 265;
    athlete.values[vWEIGHT][VXDate(2020, 1, 1).serial()] = 62;
    athlete.addChildDocument(&workout);
    std::string const bytes = savedBytes(workout);
    // The athlete was declared after the workout and is destroyed before it, so the link is undone
    // by hand first.
    athlete.removeChildDocument(&workout);

    TestWorkoutDocument loaded;
    std::string error;
    ASSERT_TRUE(loadBytes(loaded, bytes, error)) << error;
    EXPECT_EQ(loaded.ftp(), 265);
    EXPECT_EQ(loaded.athleteWeight(), 62);
    EXPECT_EQ(loaded.athleteFirstName(), "Ann");
    // Neither the athlete nor the workout has a maximum heart rate, and the absence survives the
    // file as NA.
    EXPECT_EQ(loaded.maxHeartRate(), NA);

    // The stored-athlete block keeps the workout's own copies, not the athlete's.
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()) + 5,
                          static_cast<unsigned int>(bytes.size() - 5), "test");
    VXDecoder top(&reader);
    // Moves forward until the stored-athlete block is current. It also stops at the end of the
    // data, which the assertion after it tells apart.
    while (top.decodeNext() && top.id() != 4601) {
    }
    ASSERT_EQ(top.id(), 4601u);
    VXDecoder block(top.structValue());
    std::map<unsigned int, std::string> strings;
    double weight = 0;
    while (block.decodeNext()) {
        // 4604 is the weight, a double; the remaining fields of this block are read as strings,
        // 4602 for the first name and 4603 for the last.
        if (block.id() == 4604)
            weight = block.doubleValue();
        else
            strings[block.id()] = block.stringValue();
    }
    EXPECT_EQ(strings[4602], "Stored");
    EXPECT_EQ(strings[4603], "");
    EXPECT_EQ(weight, 80);
}

// --- Reading what earlier builds and other writers left ---

TEST_F(NativeFileTest, MidnightStartComesBackOneSecondPast)
{
    struct Case {
        unsigned int milliseconds;
        unsigned int loaded;
    } const cases[] = {{0, 1000}, {1, 1}, {999, 999}, {1000, 1000}, {43200000, 43200000}};
    for (Case const& c : cases) {
        // Field 4002 holds the start as two numbers, the day serial in 103 and the milliseconds
        // since midnight in 104, so 43200000 is noon.
        std::string const file = handMadeFile([&](VXEncoder& s) {
            VXEncoder* start = s.structArchive(4002);
            start->encode(103u, VXDate(2019, 7, 4).serial());
            start->encode(104u, c.milliseconds);
        });
        TestWorkoutDocument loaded;
        std::string error;
        ASSERT_TRUE(loadBytes(loaded, file, error)) << error;
        EXPECT_EQ(loaded.dateTime().time().serial(), c.loaded) << c.milliseconds;
        EXPECT_EQ(loaded.dateTime().date(), VXDate(2019, 7, 4));

        // The probe is given the file from its first byte, magic included, unlike the decoders
        // above that start after it.
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(file.data()), static_cast<unsigned int>(file.size()),
                              "probe");
        VXDateTime probed;
        ASSERT_TRUE(workoutDateTimeFromZYL4(reader, probed));
        EXPECT_EQ(probed.time().serial(), c.milliseconds); // the probe leaves midnight as stored
    }
}

// Two levels behave differently here. loadDocumentZYL4 accepts a file with no blocks and leaves
// the document cleared, while the load through loadBytes also checks the creating build and
// refuses the empty stamp.
TEST_F(NativeFileTest, MagicOnlyFileReadsAsClearedAndIsRefusedByItsBuild)
{
    TestWorkoutDocument workout;
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(fileMagic.data()), 5, "m.zyl4");
    std::string error = "untouched";
    EXPECT_TRUE(workout.loadDocumentZYL4(&reader, error));
    // A successful load leaves the caller's error text alone, so callers must go by the result and
    // not by the string.
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(workout.createdByBuild(), "");
    EXPECT_EQ(workout.sportType(), "Other");

    error.clear();
    EXPECT_FALSE(loadBytes(workout, fileMagic, error));
    // The double gap after "build" is where the empty build stamp was inserted.
    EXPECT_EQ(error, "Your data was created by build , which is not supported by this version of ZYL4 Build 812.");
}

// The two stamps have separate roles. The creating build decides whether the file loads, with 19
// as the lowest accepted. The saving build decides on a correction: below 79, a workout code of
// exactly "Custom" is emptied, whereas "custom" stays.
TEST_F(NativeFileTest, BuildStampsDecideWhatLoads)
{
    struct Case {
        std::string created, saved, code;
        bool loads;
        std::string codeAfter;
    } const cases[] = {
        {"18", "812", "A", false, ""},       {"19", "812", "A", true, "A"},    {"", "812", "A", false, ""},
        {" +19x", "812", "A", true, "A"},    {"-5", "812", "A", true, "A"}, // negative reads as very large
        {"812", "78", "Custom", true, ""},   {"812", "79", "Custom", true, "Custom"},
        {"812", "78", "custom", true, "custom"},
    };
    for (Case const& c : cases) {
        std::string const file = handMadeFile([&](VXEncoder& s) { s.encode(4006u, c.code); }, c.created, c.saved);
        TestWorkoutDocument workout;
        std::string error;
        EXPECT_EQ(loadBytes(workout, file, error), c.loads) << c.created << "/" << c.saved;
        // For a refused file this expects an empty code although the file stores "A", so nothing
        // of it may remain in the document.
        EXPECT_EQ(workout.workoutCode(), c.codeAfter) << c.created << "/" << c.saved;
        if (!c.loads) {
            EXPECT_EQ(error, "Your data was created by build " + c.created +
                                 ", which is not supported by this version of ZYL4 Build 812.");
        }
    }
}

TEST_F(NativeFileTest, ExtensionIsComparedExactly)
{
    TestWorkoutDocument workout;
    fill(workout);
    std::string const bytes = savedBytes(workout);
    TestWorkoutDocument loaded;
    std::string error;
    // The same bytes load under the extension "zyl4"; in capitals the type is not recognised and
    // the document stays empty.
    EXPECT_FALSE(loadBytes(loaded, bytes, error, "ZYL4"));
    EXPECT_EQ(error, "Unknown document type.");
    EXPECT_EQ(loaded.frameCount(), 0);
}

TEST_F(NativeFileTest, OldSportNamesAndUnknownFields)
{
    struct Case {
        // Only the lower-case names are translated, so "bike" becomes "Road Bike" while "Bike" is
        // left as it stands.
        std::string stored, loaded;
    } const cases[] = {{"run", "Run"}, {"bike", "Road Bike"}, {"swim", "Swim"}, {"other", "Other"},
                       {"Bike", "Bike"}, {"Road Bike", "Road Bike"}};
    for (Case const& c : cases) {
        std::string const file = handMadeFile([&](VXEncoder& s) {
            // The fields after the sport are ones the loader passes over, with varied types so
            // that skipping is tested for strings, integers and doubles alike.
            s.encode(4005u, c.stored);
            s.encode(4014u, std::string("skipped"));
            s.encode(4023u, 99);
            s.encode(4032u, 1.5);
            s.encode(5999u, std::string("unknown"));
        });
        TestWorkoutDocument workout;
        std::string error;
        ASSERT_TRUE(loadBytes(workout, file, error)) << error;
        EXPECT_EQ(workout.sportType(), c.loaded);
        EXPECT_EQ(workout.workoutTitleNoDefault(), "");
        // 100 is the value without a stored one; it differs from the 99 in field 4023, so a mix-up
        // of the two would show.
        EXPECT_EQ(workout.qlSportType(), 100);
    }
}

// Files saved by a build below 64 get a tag made from device make and model. A single space joins
// the two only if both are present, and no tag is made if both are empty. From 64 on, the stored
// tags are taken as they are.
TEST_F(NativeFileTest, EarlyBuildsGainTheDeviceTag)
{
    struct Case {
        std::string saved, make, model;
        std::vector<std::string> tags;
    } const cases[] = {
        {"63", "Garmin", "Edge 530", {"Garmin Edge 530"}},
        {"63", "", "Edge 530", {"Edge 530"}},
        {"63", "Garmin", "", {"Garmin"}},
        {"63", "", "", {}},
        {"64", "Garmin", "Edge 530", {}},
    };
    for (Case const& c : cases) {
        std::string const file = handMadeFile([&](VXEncoder& s) {
            s.encode(4017u, c.make);
            s.encode(4018u, c.model);
        }, "812", c.saved);
        TestWorkoutDocument workout;
        std::string error;
        ASSERT_TRUE(loadBytes(workout, file, error)) << error;
        // Copied to a vector so that it can be compared with the expected list and printed on
        // failure.
        std::vector<std::string> const tags(workout.beginTag(), workout.endTag());
        EXPECT_EQ(tags, c.tags) << c.saved << " " << c.make << "/" << c.model;
    }
}

TEST_F(NativeFileTest, TagsNotesAndOldNotes)
{
    std::string const file = handMadeFile([](VXEncoder& s) {
        VXEncoder* tags = s.structArchive(4024);
        tags->encode(109u, std::string("Race"));
        // The tag set ignores case, so this is the same tag as "Race" and the final count is 2,
        // not 3.
        tags->encode(7u, std::string("race")); // any id; case falls together
        tags->encode(8u, 5u);                  // not a string
        tags->encode(109u, std::string("Indoor"));
        VXEncoder* notes = s.structArchive(4700);
        VXWorkoutNote note;
        note.setBody("kept");
        note.encode(notes->structArchive(4701));
        // Only 4701 records are read as notes; another id inside the notes struct is skipped
        // without failing the load.
        notes->encode(4702u, std::string("skipped"));
        // Text in the form of the earlier edition is split by its headers: the words up to "wrote"
        // give author and date, and "old text" becomes the note's body.
        s.encode(4004u, std::string("On 2010-01-02 Ann Bell wrote old text"));
    });
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(loadBytes(workout, file, error)) << error;
    EXPECT_EQ(workout.tags().size(), 2u);
    EXPECT_TRUE(workout.hasTag("RACE"));
    EXPECT_TRUE(workout.hasTag("indoor"));
    // Both kinds are appended in file order: the old text is a field of its own, so it comes
    // before the notes struct.
    std::vector<std::string> bodies;
    for (auto it = workout.beginNote(); it != workout.endNote(); ++it)
        bodies.push_back(it->body());
    EXPECT_EQ(bodies, (std::vector<std::string>{"old text", "kept"}));
}

// Range keys must be unique and not empty. The first range with a key wins, so "Second" is dropped
// because "First" already holds range13, and the ranges after a rejected one are still read.
TEST_F(NativeFileTest, RangesWithAClashingOrEmptyKeyAreLeftOut)
{
    std::string ranges;
    {
        VXEncoder block(4201);
        VXWorkoutRangeItem("First", "range13", 0, 10, true).encode(&block);
        VXWorkoutRangeItem("Second", "range13", 5, 10, true).encode(&block);
        VXWorkoutRangeItem("No key", "", 5, 10, true).encode(&block);
        VXWorkoutRangeItem("Third", "range14", 20, 10, true).encode(&block);
        ranges = encoded(block);
    }
    // The ranges take their sport from the document, so the summary with the sport has to precede
    // them in the file.
    std::string const file = handMadeFile([](VXEncoder& s) { s.encode(4005u, std::string("Run")); }, "812", "812", ranges);
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(loadBytes(workout, file, error)) << error;
    std::vector<std::string> names;
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
        names.push_back((*it)->displayName());
        EXPECT_EQ((*it)->sportType(), "Run"); // the summary came first
    }
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Third"}));
}

// The loader removes the channels _cpv, _aepf, _event and _rap4power. The first frame has no other
// named channel and disappears whole, which is why one frame remains of two.
TEST_F(NativeFileTest, HiddenChannelsOfEarlierBuildsAreDropped)
{
    std::string sensor;
    {
        VXDataFrameList frames;
        frames.addFrame(frameWithChannels({"_cpv"}, 5));
        frames.addFrame(frameWithChannels({"power", "_aepf", "_event", "_rap4power"}, 5));
        VXEncoder block(4401);
        frames.encode(&block);
        sensor = encoded(block);
    }
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(loadBytes(workout, handMadeFile(nullptr, "812", "812", sensor), error)) << error;
    ASSERT_EQ(workout.frameCount(), 1);
    std::vector<std::string> names;
    workout.vectorNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"power", "elapsedtime"}));
}

// A later build may store more in a frame than this one knows: the workout still loads.
TEST_F(NativeFileTest, FramesWithFieldsOfALaterBuildLoad)
{
    std::string sensor;
    {
        // This frame is encoded by hand and not handed to a frame list, so the test keeps
        // ownership of it.
        std::unique_ptr<VXDataFrame> frame(frameWithChannels({"power"}, 5));
        VXEncoder block(4401);
        VXEncoder* stored = block.structArchive(116);
        // Unknown content is placed around the known fields, a string before them and a struct
        // after, so the decoder has to skip both kinds and still find the channels.
        stored->encode(4450u, std::string("later"));
        frame->encode(stored);
        stored->structArchive(4451)->encode(1u, 2u);
        sensor = encoded(block);
    }
    TestWorkoutDocument workout;
    std::string error;
    ASSERT_TRUE(loadBytes(workout, handMadeFile(nullptr, "812", "812", sensor), error)) << error;
    ASSERT_EQ(workout.frameCount(), 1);
    std::vector<std::string> names;
    workout.vectorNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"power", "elapsedtime"}));
}

// The loader never depends on the content of the last block. Saving after a load writes it anew
// from the values in the summary, so all three variants give the original bytes again.
TEST_F(NativeFileTest, StoredAthleteBlockMayBeMissingOrHoldAnything)
{
    TestWorkoutDocument workout;
    fill(workout);
    std::string const bytes = savedBytes(workout);
    // Searches from the end because the block is the last one, while the same three bytes could
    // turn up earlier inside data.
    std::size_t const athleteAt = bytes.rfind(std::string("\xCC\x9F\x02", 3));
    ASSERT_NE(athleteAt, std::string::npos);
    std::string const body = bytes.substr(0, athleteAt);
    // The length byte 6 matches the six bytes that follow, so the block is complete as a block.
    // Only its inside makes no sense: 0xFF 0xFF 0x01 is 32767, which would be field 4095 of type
    // 7.
    std::string const garbage = std::string("\xCC\x9F\x02\x06", 4) + std::string("\xFF\xFF\x01\x02\x03\x04", 6);

    for (std::string const& file : {bytes, body, body + garbage}) {
        TestWorkoutDocument loaded;
        std::string error;
        ASSERT_TRUE(loadBytes(loaded, file, error)) << error;
        EXPECT_EQ(savedBytes(loaded), bytes);
    }
}

// --- Damaged files (the load fails as a whole; the file on disk survives) ---

TEST_F(NativeFileTest, AFileCutInsideAFieldFailsToLoad)
{
    TestWorkoutDocument workout;
    fill(workout);
    std::string const bytes = savedBytes(workout);

    // Where the blocks end, the file is whole but shorter: it reads as a file without the rest.
    std::vector<std::size_t> boundaries;
    {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                              "test");
        unsigned char magic[5];
        reader.readBytes(magic, 5, false);
        VXDecoder top(&reader);
        while (top.decodeNext())
            boundaries.push_back(bytes.size() - reader.remaining());
    }
    ASSERT_EQ(boundaries.size(), 4u);

    // Starts at 6 because a cut at 5 leaves the bare magic, which has its own test. The fourth
    // boundary equals the full size and lies outside the loop, so exactly three cuts load.
    for (std::size_t cut = 6; cut < bytes.size(); ++cut) {
        bool const boundary = std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
        std::string const file = bytes.substr(0, cut);
        TestWorkoutDocument loaded;
        std::string error;
        bool const ok = loadBytes(loaded, file, error);
        // An assertion, not an expectation, so that a fault stops at the first cut and does not
        // report thousands.
        ASSERT_EQ(ok, boundary) << "cut at " << cut << " of " << bytes.size();
        if (!ok) {
            ASSERT_EQ(error, damagedMessage) << "cut at " << cut;
            // What was read stays in the document, which is never written back.
            ASSERT_TRUE(loaded.loadFailed());
            ASSERT_EQ(savedBytes(loaded), "") << "cut at " << cut;
        }
    }
}

TEST_F(NativeFileTest, DamageInsideABlockFailsToLoad)
{
    auto withSummaryBody = [](std::string const& body) {
        std::string file = fileMagic + std::string("\x8C\xFA\x01", 3);
        // Stores the length as a single byte, which is a valid varint only for bodies below 128
        // bytes. The cases here have to stay that short.
        file += static_cast<char>(body.size());
        return file + body;
    };
    // The tag 0xF3 0x3D is 115 + 61 * 128 = 7923, or 990 * 8 + 3, and the next byte is the length
    // 3. Each case needs this stamp, as otherwise the build check would refuse the file.
    std::string const created = std::string("\xF3\x3D\x03", 3) + "812"; // 990, string "812"
    struct Case {
        char const* what;
        // In the first case 0xA3 0xFB 0x01 is 32163, field 4020 as a string, and 0x32 claims 50
        // bytes where 3 follow. In the last, the tags struct 4024 has 3 bytes, all taken up by a
        // string header that claims 9 more.
        std::string body;
    } const cases[] = {
        // A title claiming 50 bytes in a struct of a few.
        {"length past the struct", created + std::string("\xA3\xFB\x01\x32", 4) + "abc"},
        // A varint that never ends.
        {"endless varint", created + std::string("\xA0\xFB\x01\xFF\xFF\xFF\xFF\xFF\xFF", 9)},
        // A tags struct whose string runs past it.
        {"nested struct", created + std::string("\xC4\xFB\x01\x03\xEB\x06\x09", 7)},
    };
    for (Case const& c : cases) {
        TestWorkoutDocument loaded;
        std::string error;
        EXPECT_FALSE(loadBytes(loaded, withSummaryBody(c.body), error)) << c.what;
        EXPECT_EQ(error, damagedMessage) << c.what;
    }
    // The same summary without the damage loads.
    TestWorkoutDocument loaded;
    std::string error;
    // The control: it shows that the failures above come from the appended bytes and not from the
    // hand-built frame around them.
    EXPECT_TRUE(loadBytes(loaded, withSummaryBody(created), error)) << error;
}

TEST_F(NativeFileTest, ACutFileFromASourceOfUnknownSizeFailsToo)
{
    TestWorkoutDocument workout;
    fill(workout);
    std::string const bytes = savedBytes(workout);
    // The middle cut has to fall inside a block. If a change to fill() put it on a block end, the
    // file would load as a shorter one and this expectation would fail.
    for (std::size_t cut : {bytes.size(), bytes.size() - 1, bytes.size() / 2}) {
        StreamReader reader(bytes.substr(0, cut));
        TestWorkoutDocument loaded;
        std::string error;
        EXPECT_EQ(loaded.loadDocument(&reader, "zyl4", error), cut == bytes.size()) << cut;
    }
}

TEST_F(NativeFileTest, APartlyReadFileIsNeverOverwritten)
{
    fs::path const folder = fs::path(app.tempFolder()) / "native";
    fs::create_directories(folder);
    fs::path const path = folder / "ride.zyl4";

    TestWorkoutDocument workout;
    fill(workout);
    std::string error;
    ASSERT_TRUE(workout.writeDocumentToFile(path.string(), error)) << error;
    std::string const good = savedBytes(workout);
    // The temporary stream is closed at the end of the statement, so the shortened file is on disk
    // before it is read. Seven bytes less cuts into the last block.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << good.substr(0, good.size() - 7);

    // Uses the path constructor and loadDocument directly, because the point is a document that
    // belongs to the very file it could not read.
    TestWorkoutDocument loaded(path.string());
    VXFileReader reader(path.string());
    ASSERT_FALSE(loaded.loadDocument(&reader, "zyl4", error));
    // Even an edit after the failed load must not make the document writable.
    loaded.setWorkoutTitle("edited after the failure");
    EXPECT_FALSE(loaded.writeDocumentToFile(path.string(), error));
    EXPECT_FALSE(error.empty());
    VXMemoryWriter writer("test");
    EXPECT_FALSE(loaded.writeDocument(&writer));
    // The refusal comes before the first byte; a magic without its blocks would otherwise pass for
    // a complete empty file.
    EXPECT_EQ(writer.size(), 0u);
    EXPECT_EQ(fs::file_size(path), good.size() - 7);

    // A later load that succeeds makes the document writable again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
    VXFileReader again(path.string());
    ASSERT_TRUE(loaded.loadDocument(&again, "zyl4", error)) << error;
    EXPECT_TRUE(loaded.writeDocumentToFile(path.string(), error)) << error;
}

TEST_F(NativeFileTest, SavingToAFileReplacesItWhole)
{
    // A folder of its own, because the test counts the entries in it to find leftovers.
    fs::path const folder = fs::path(app.tempFolder()) / "atomic";
    fs::create_directories(folder);
    fs::path const path = folder / "ride.zyl4";
    // Longer text is there first, so that bytes left over from an overwrite in place would show up
    // in the comparison.
    std::ofstream(path) << "an older, longer file than the new one will be ...................................";

    TestWorkoutDocument workout;
    workout.setWorkoutTitle("new");
    std::string error;
    ASSERT_TRUE(workout.writeDocumentToFile(path.string(), error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string const onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, savedBytes(workout));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no temporary left

    // A missing folder is not created; the save reports failure and gives a message.
    EXPECT_FALSE(workout.writeDocumentToFile((folder / "missing" / "ride.zyl4").string(), error));
    EXPECT_FALSE(error.empty());
}

// A writer that takes a number of bytes and then fails.
class FailingWriter : public VXWriter {
public:
    // Takes a chunk whole or not at all, so the bytes received can be fewer than the room given. A
    // later, smaller chunk could still fit, which lets the test notice a save that carries on
    // after a failure.
    explicit FailingWriter(std::size_t room) : _room(room) {}
    bool writeBytes(unsigned char const* bytes, unsigned int length) override
    {
        if (length > _room) {
            ++failures;
            return false;
        }
        _room -= length;
        received.append(reinterpret_cast<char const*>(bytes), length);
        return true;
    }
    // Goes through the other overload so that both count against the same room.
    bool writeBytes(std::string const& bytes) override
    {
        return writeBytes(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    }
    std::string received;
    int failures = 0;

private:
    // Bytes that can still be accepted.
    std::size_t _room;
};

TEST_F(NativeFileTest, AFailingWriterStopsTheSave)
{
    TestWorkoutDocument workout;
    fill(workout);
    std::string const bytes = savedBytes(workout);
    // Covers no room, one byte less than the magic, the magic exactly, a few bytes into the first
    // block, the middle, and one byte short of the end.
    for (std::size_t room : {std::size_t(0), std::size_t(4), std::size_t(5), std::size_t(9), bytes.size() / 2,
                             bytes.size() - 1}) {
        FailingWriter writer(room);
        EXPECT_FALSE(workout.writeDocument(&writer)) << room;
        // What arrived must be a prefix of the full file. Had the save gone on after a refused
        // chunk, there would be a gap and the comparison would fail.
        EXPECT_EQ(writer.received, bytes.substr(0, writer.received.size())) << room;
        EXPECT_LE(writer.received.size(), room);
    }
    FailingWriter enough(bytes.size());
    EXPECT_TRUE(workout.writeDocument(&enough));
    EXPECT_EQ(enough.received, bytes);
}

} // namespace
