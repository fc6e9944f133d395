// The workout loader's dispatch, format detection, TCX keeping and the repair of sample channels.

#include "FitImportTestSupport.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using fitimport::NA;

// The application object is a fixture member, so it is in place before a test creates its workout
// and is destroyed after it.
class WorkoutLoading : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

std::string extensionOf(std::string const& bytes)
{
    // The length is passed along with the pointer, so the bytes need no terminator and may contain
    // zeros.
    return VXWorkoutDocument::extensionFromContents(reinterpret_cast<unsigned char const*>(bytes.data()),
                                                    static_cast<uint32_t>(bytes.size()));
}

TEST_F(WorkoutLoading, FormatsAreToldByTheirSignatures)
{
    // The XML cases show that the root element decides, in either letter case, and that the text
    // must be well formed: a zrm inside another root or an unclosed child gives no extension. SRM
    // needs a character after its three letters. The OK19 head is not detected here, although the
    // SRM reader accepts it when called directly.
    struct Case {
        std::string bytes;
        char const* extension;
    } const cases[] = {
        {std::string("ZYL\x1A", 4) + "rest", "zyl"},
        {std::string("zyl4\x1A", 5) + "rest", "zyl4"},
        {"SRM7xxxx", "srm"},
        {"SRM", ""},
        {"OK19xxxx", ""},
        {"<?xml version=\"1.0\"?>\n<ZRM version='1'><a b=\"c\">text</a><!-- note --></ZRM>\n", "zrm"},
        {"<zrm/>", "zrm"},
        {"<other><zrm/></other>", ""},
        {"<zrm><a></zrm>", ""},
        {std::string("\x1C\x62\x66\x31", 4) + "log", "log"},
        {"{\"a\":1}", "json"},
        {"", ""},
        {"plain text", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(extensionOf(c.bytes), c.extension) << c.bytes;
    // A null pointer gives the empty extension even with a non-zero length, so it must be tested
    // before any byte is read.
    EXPECT_EQ(VXWorkoutDocument::extensionFromContents(nullptr, 10), "");
}

TEST_F(WorkoutLoading, EveryRealDeviceFileIsToldAsFit)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        // The comparison is case-sensitive, so both spellings are listed; files with other
        // extensions in the folder are passed over.
        if (extension != ".fit" && extension != ".FIT")
            continue;
        std::vector<uint8_t> const bytes = fittest::readFile(entry.path().string());
        EXPECT_EQ(VXWorkoutDocument::extensionFromContents(bytes.data(), static_cast<uint32_t>(bytes.size())), "fit")
            << entry.path();
    }
}

TEST_F(WorkoutLoading, ExtensionsAreMatchedExactly)
{
    // The bytes hardly matter, since the extension alone has to be refused. Upper-case forms of
    // known extensions count as unknown, so callers must pass lower case.
    std::vector<uint8_t> const bytes{1, 2, 3};
    for (char const* extension : {"ZYL4", "FIT", "gpx", ""}) {
        TestWorkoutDocument workout;
        std::string error;
        EXPECT_FALSE(fitimport::load(workout, bytes, "x", error, extension)) << extension;
        EXPECT_EQ(error, "Unknown document type.");
    }
}

TEST_F(WorkoutLoading, TcxFilesAreKeptAsOriginalFiles)
{
    std::string const text = "<?xml version=\"1.0\"?><TrainingCenterDatabase/>";
    std::vector<uint8_t> const bytes(text.begin(), text.end());
    TestWorkoutDocument workout;
    std::string error;
    // Stored once rather than failed on every import attempt.
    ASSERT_TRUE(fitimport::load(workout, bytes, "ride.tcx", error, "tcx")) << error;
    EXPECT_EQ(workout.originalFileType(), "tcx");
    EXPECT_EQ(workout.originalFileContents(), text);
    // The load succeeds without decoding samples: the original text is stored and no frame is
    // added.
    EXPECT_EQ(workout.frameCount(), 0);

    TestWorkoutDocument empty;
    // Empty input is refused with its own message, before the question whether the text is a TCX
    // document.
    EXPECT_FALSE(fitimport::load(empty, {}, "empty.tcx", error, "tcx"));
    EXPECT_EQ(error, "File is empty.");
}

// Only a TCX document is kept as one, also one cut short; other bytes are no workout.
TEST_F(WorkoutLoading, OnlyTextThatOpensAsATcxDocumentIsKeptAsOne)
{
    struct Case {
        char const* what;
        std::string text;
        bool kept;
    };
    std::string random(4096, '\0');
    // The fixed seed yields the same 4096 bytes on each run, so a failure can be repeated.
    std::mt19937 generator(98);
    for (char& c : random)
        c = static_cast<char>(generator() & 0xFF);
    // The entity value in the first case contains a closing bracket, so a search for the first one
    // would leave the document type too early. The longer root name begins with the right one, so
    // comparing a prefix is not enough. Where a declaration or comment does not end, the root
    // element behind it counts as part of it. A file cut after its root tag is still kept.
    Case const cases[] = {
        {"a declaration, a comment and a document type first",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- exported -->\n"
         "<!DOCTYPE TrainingCenterDatabase [<!ENTITY a \"<b>\">]>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.example.com/tcx/v2\"><Activities/></TrainingCenterDatabase>",
         true},
        {"a prefixed root element", "<tcx:TrainingCenterDatabase xmlns:tcx=\"x\"/>", true},
        {"cut short", "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase>\n<Activities><Activity Sport=\"Biking\">",
         true},
        {"random bytes", random, false},
        {"another document", "<?xml version=\"1.0\"?><gpx version=\"1.1\"></gpx>", false},
        {"a longer root name", "<TrainingCenterDatabases/>", false},
        {"text", "TrainingCenterDatabase", false},
        {"a declaration that does not end", "<?xml version=\"1.0\" <TrainingCenterDatabase/>", false},
        {"a comment that does not end", "<!-- <TrainingCenterDatabase/>", false},
        {"a declaration alone", "<?xml version=\"1.0\"?>", false},
        {"an opening bracket alone", "<", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> const bytes(c.text.begin(), c.text.end());
        TestWorkoutDocument workout;
        std::string error;
        EXPECT_EQ(fitimport::load(workout, bytes, "ride.tcx", error, "tcx"), c.kept) << error;
        if (c.kept) {
            EXPECT_TRUE(workout.originalFileContents() == c.text);
        } else {
            EXPECT_EQ(error, "Contents of file not recognized.");
        }
    }
}

// A workout with one frame of the given channels, repaired.
struct Repaired {
    TestWorkoutDocument workout;
    bool changed = false;
    // The values are returned as a new vector, which is empty when the repair has removed the
    // channel.
    std::vector<double> operator[](std::string const& name) const { return fitimport::channel(workout, name); }
};

void repair(Repaired& r, std::vector<std::pair<std::string, std::vector<double>>> const& channels)
{
    // The frame is handed to the workout by addFrame and is not deleted here. It has to be added
    // before fixSensorData, which works on the frames the workout holds.
    auto* frame = new VXDataFrame;
    for (auto const& [name, values] : channels) {
        VXVector* vector = frame->createVector(name, static_cast<unsigned int>(values.size()),
                                               static_cast<unsigned int>(values.size()));
        vector->setValues(0, static_cast<unsigned int>(values.size()), values.data());
    }
    r.workout.addFrame(frame);
    r.changed = r.workout.fixSensorData();
}

void expectNear(std::vector<double> const& actual, std::vector<double> const& expected, double tolerance)
{
    // A size mismatch ends this helper before the loop can index past the shorter vector, but the
    // calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "sample " << i;
}

TEST_F(WorkoutLoading, RepairDerivesAndBoundsDistance)
{
    {
        Repaired r;
        // Without a distance channel the speed is summed up: 36 km/h is 36 / 3600 = 0.01 km in
        // each second, starting from 0.
        repair(r, {{kTIME, {0, 1, 2, 3}}, {kSPEED, {36, 36, 36, 36}}});
        EXPECT_TRUE(r.changed);
        expectNear(r[kDISTANCE], {0, 0.01, 0.02, 0.03}, 1e-9);
    }
    {
        // A device's total at the start: later samples move down with the second.
        Repaired r;
        // The second sample becomes the new zero, so the third is 500.02 - 500.01 = 0.01. The
        // first sample keeps its 500.
        repair(r, {{kTIME, {0, 1, 2, 3}}, {kDISTANCE, {500, 500.01, 500.02, 500.03}}, {kSPEED, {36, 36, 36, 36}}});
        expectNear(r[kDISTANCE], {500, 0, 0.01, 0.02}, 1e-6);
    }
    {
        // A jump of 0.1 km in one second is cut to 150 km/h; later steps are kept.
        Repaired r;
        // The step of 0.1 km would be 360 km/h. It is replaced by 150 / 3600, about 0.0417 km, and
        // the last step of 0.01 is added to the shortened total, giving about 0.0617.
        repair(r, {{kTIME, {0, 1, 2, 3}}, {kDISTANCE, {0, 0.01, 0.11, 0.12}}, {kSPEED, {36, 36, 36, 36}}});
        expectNear(r[kDISTANCE], {0, 0.01, 0.01 + 150 / 3600.0, 0.02 + 150 / 3600.0}, 2e-5);
    }
    {
        // A distance that goes back is held.
        Repaired r;
        // The third sample stays at 0.01 in place of 0.005. The next step is measured between the
        // raw values, 0.015 - 0.005 = 0.01, so the last sample is 0.02 and not 0.015.
        repair(r, {{kTIME, {0, 1, 2, 3}}, {kDISTANCE, {0, 0.01, 0.005, 0.015}}, {kSPEED, {36, 36, 36, 36}}});
        expectNear(r[kDISTANCE], {0, 0.01, 0.01, 0.02}, 1e-6);
    }
}

TEST_F(WorkoutLoading, RepairRebuildsASpeedStuckAtItsLimit)
{
    // Three samples of 144 out of four trigger the rebuild, while two of four leave the channel as
    // it was.
    for (auto const& [speed, rebuilt] : std::vector<std::pair<std::vector<double>, bool>>{
             {{144, 144, 144, 10}, true}, {{144, 144, 10, 10}, false}}) {
        Repaired r;
        repair(r, {{kTIME, {0, 1, 2, 3}}, {kDISTANCE, {0, 0.01, 0.02, 0.03}}, {kSPEED, speed}});
        std::vector<double> const result = r[kSPEED];
        ASSERT_EQ(result.size(), 4u);
        if (rebuilt) {
            // The first sample has no step to measure.
            EXPECT_EQ(result[0], NA);
            // The new speed comes from the distance steps, 0.01 km in one second or 36 km/h. The
            // whole channel is replaced, including the last sample, whose 10 was not at the limit.
            expectNear({result.begin() + 1, result.end()}, {36, 36, 36}, 0.051);
        } else {
            EXPECT_EQ(result[0], 144);
        }
    }
}

TEST_F(WorkoutLoading, RepairDropsValuesOutOfRangeAndEmptyChannelsButNeverTheTime)
{
    {
        Repaired r;
        repair(r, {{kTIME, {0, 1, 2}}, {kPOWER, {0, 0, 0}}, {kHEARTRATE, {120, 300, 130}}});
        // A channel of zeros alone is removed, whereas a single heart rate of 300 becomes NA in
        // its place, so the rows still line up with the time.
        EXPECT_TRUE(r[kPOWER].empty());
        EXPECT_EQ(r[kHEARTRATE], (std::vector<double>{120, NA, 130}));
    }
    {
        // A one-row frame at time 0 keeps its time channel.
        Repaired r;
        // The lone time value is 0, which would remove any channel treated like the power above,
        // so time must be exempt from that rule.
        repair(r, {{kTIME, {0}}, {kHEARTRATE, {120}}});
        EXPECT_EQ(r[kTIME], (std::vector<double>{0}));
        EXPECT_EQ(r[kHEARTRATE], (std::vector<double>{120}));
    }
    {
        // A frame left with its time alone goes.
        Repaired r;
        repair(r, {{kTIME, {0, 1}}, {kPOWER, {0, 0}}});
        // Removing the all-zero power leaves nothing but time, and the frame is then taken out of
        // the workout.
        EXPECT_EQ(r.workout.frameCount(), 0);
    }
}

} // namespace
