/*
 * Builds small workouts, exports them as ZRM text and compares that text with expected fragments,
 * then loads exported or hand-written text back through the reader. The helpers add frames and
 * ranges to a document and turn it into one string; comparisons drop the indentation, so element
 * order, line breaks and number formats count but layout depth does not. The round trip goes
 * through a memory writer into a second document, which shows which values survive unchanged and
 * which come back scaled. The last cases feed the reader empty, malformed and odd input and probe
 * a file for its date alone.
 */
#include "ReaderTestSupport.h"

#include "import/VXZRMExporter.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>

using namespace readers;

namespace {

class ZRMExportTest : public ::testing::Test {
protected:
    TestApp app;
};

// One frame with its own elapsed time and the given channels.
void addFrame(VXWorkoutDocument& workout, std::vector<double> const& time,
              std::map<std::string, std::vector<double>> const& channels)
{
    auto* frame = new VXDataFrame();
    // The length of the time list sets n for every channel, so each channel must hold at least as
    // many values. Gaps are given as NA, not by a shorter list.
    auto const n = static_cast<unsigned>(time.size());
    frame->createVector(kTIME, n, n)->setValues(0, n, time.data());
    for (auto const& [name, values] : channels)
        frame->createVector(name, n, n)->setValues(0, n, values.data());
    // ASSERT_TRUE returns from this helper only. The calling test carries on after a frame is
    // refused, with the failure recorded.
    ASSERT_TRUE(workout.addFrame(frame));
}

VXWorkoutRangeItem* addRange(VXWorkoutDocument& workout, std::string const& name, std::string const& tag, double from,
                             double length)
{
    // The whole-workout range uses rALL itself as its key, while other ranges get a unique key
    // from the document. Their tag is then added as a second one, and an empty tag leaves the
    // range with its key alone.
    std::string const key = tag == rALL ? rALL : workout.uniqueRangeTag();
    auto* range = new VXWorkoutRangeItem(name, key, from, length, true);
    if (!tag.empty() && tag != rALL)
        range->addTag(tag);
    // EXPECT is needed here because ASSERT macros work only in functions that return void. The
    // pointer is returned so that a test can still set duration and distance after the range was
    // added.
    EXPECT_TRUE(workout.addWorkoutRange(range));
    return range;
}

std::string exportText(VXWorkoutDocument& workout)
{
    // The document has to be loaded before exportDoc; an exporter without one yields an empty
    // string.
    VXZRMExporter exporter;
    exporter.loadDocument(&workout);
    return exporter.exportDoc();
}

// The text without the printer's indentation.
std::string unindented(std::string const& text)
{
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        // Skipping leaves lineStart set, so a whole run of leading spaces goes, while spaces after
        // the first other character stay. "a\n    b c" becomes "a\nb c".
        if (lineStart && c == ' ')
            continue;
        // The newline itself is kept, so expected text that spans several lines must still break
        // in the same places.
        lineStart = c == '\n';
        out.push_back(c);
    }
    return out;
}

bool contains(std::string const& text, std::string const& part)
{
    // Both sides are stripped, so an expected fragment may carry whatever indentation reads well
    // in the test.
    return unindented(text).find(unindented(part)) != std::string::npos;
}

TEST_F(ZRMExportTest, HeadAndWorkoutFields)
{
    TestWorkoutDocument workout;
    workout.setSportType("Row");
    workout.setWorkoutTitle("Lake <loop> & back");
    workout.setDateTimeX(VXDateTime(2024, 5, 6, 7, 8, 9, 250));
    std::string const text = exportText(workout);
    // Searching backwards from position 0 can match only at the very start, so the result 0 proves
    // that nothing precedes the root element.
    EXPECT_EQ(text.rfind("<zrm xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"", 0), 0u);
    EXPECT_TRUE(contains(text, "/ZRM/1/0/zrm.xsd\" version=\"1.0\" creator=\"ZYL\" xmlns=\"http"));
    // The name is a single space. It survives the stripping because the line starts with the tag,
    // not with the space.
    EXPECT_TRUE(contains(text, "<name> </name>"));
    EXPECT_TRUE(contains(text, "<sportType>Rowing</sportType>"));
    EXPECT_TRUE(contains(text, "<title>Lake &lt;loop&gt; &amp; back</title>"));
    EXPECT_TRUE(contains(text, "<device id=\"\">"));
    EXPECT_TRUE(contains(text, "<make></make>"));
    EXPECT_TRUE(contains(text, "<time>2024-05-06T07:08:09.250</time>"));
    // With neither ranges nor frames added, the summary, the segments and the samples are left out
    // altogether instead of being written empty.
    EXPECT_FALSE(contains(text, "summarydata"));
    EXPECT_FALSE(contains(text, "<segment>"));
    EXPECT_FALSE(contains(text, "<sample>"));
}

TEST_F(ZRMExportTest, SportTable)
{
    // The lookup is case-sensitive: "Row" gives "Rowing" in the test above, but "row" falls
    // through to "Other", as an empty sport does. "Road Bike" is shortened to "Bike", while
    // "Mountain Bike" keeps its full name.
    std::pair<char const*, char const*> const cases[] = {{"Road Bike", "Bike"}, {"Mountain Bike", "Mountain Bike"},
                                                         {"Run", "Run"},        {"row", "Other"},
                                                         {"", "Other"},         {"XC Ski", "XC Ski"}};
    for (auto const& [sport, text] : cases) {
        TestWorkoutDocument workout;
        workout.setSportType(sport);
        EXPECT_TRUE(contains(exportText(workout), std::string("<sportType>") + text + "</sportType>")) << sport;
    }
}

TEST_F(ZRMExportTest, SummariesAndSegments)
{
    TestWorkoutDocument workout;
    VXWorkoutRangeItem* all = addRange(workout, "All", rALL, 0, 100);
    // A length of 100 with 90 recorded must give 10 stopped, and the distance of 0.25 must come
    // out as 250, a thousand times the stored number.
    all->setRecordingDuration(90);
    all->setDistance(0.25);
    // 20 minus 20.0005 is -0.0005. The stopped time must then be written as 0.000000, not as a
    // negative number.
    addRange(workout, "Climb", rUSER, 10, 20)->setRecordingDuration(20.0005);
    addRange(workout, "Lap 1", rDEVICE, 0, 50);
    // Without a user or device tag this range must not become a segment, even though it is in the
    // document.
    addRange(workout, "Peak", "", 5, 5);
    std::string const text = exportText(workout);
    EXPECT_TRUE(contains(text, "<beginning>0.000000</beginning>\n        <duration>100.000000</duration>\n        "
                               "<durationstopped>10.000000</durationstopped>\n        <dist>250.000000</dist>"))
        << text;
    EXPECT_TRUE(contains(text, "<name>Climb</name>"));
    EXPECT_TRUE(contains(text, "<beginning>10.000000</beginning>"));
    EXPECT_TRUE(contains(text, "<name>Lap 1</name>"));
    EXPECT_FALSE(contains(text, "<name>Peak</name>"));
    // The user range's length exceeds its recording by less than 0.001 and it has no distance.
    size_t const climb = text.find("<name>Climb</name>");
    // The text is cut from the name to the next closing tag. Otherwise the distance in the summary
    // of the whole workout would be found and the check for a missing one would fail.
    std::string const segment = text.substr(climb, text.find("</segment>", climb) - climb);
    EXPECT_TRUE(contains(segment, "<durationstopped>0.000000</durationstopped>"));
    EXPECT_FALSE(contains(segment, "<dist>"));
}

TEST_F(ZRMExportTest, SamplesMergeFramesByTimeInEveryLocale)
{
    TestWorkoutDocument workout;
    // Times 1, 2, 3 and 2, 4 merge into four samples at offsets 0 to 3, counted from the earliest
    // time. Speed 36 becomes 10 (divided by 3.6), and the right power is power times balance: 200
    // * 0.5 = 100 and 300 * 0.25 = 75. At time 2 the power is NA, so both power elements are
    // missing although a balance is present.
    addFrame(workout, {1, 2, 3},
             {{kPOWER, {200, NA, 300}}, {kPOWERBALANCE, {0.5, 0.5, 0.25}}, {kSPEED, {36, 36, 18}},
              {kTELEFT, {0.25, 0.25, 0.25}}, {kPEDALSMOOTHNESS, {0.5, 0.5, 0.5}}});
    // Time 2 is in both frames and must give one sample with the channels of each. Heart rate
    // 150.4 is rounded to 150. Both smoothness channels use the same element name, so that sample
    // carries it twice, first 0.5 and then 7.
    addFrame(workout, {2, 4}, {{kHEARTRATE, {150.4, 151}}, {kRUNSMOOTHNESS, {7, 8}}});
    // German number formatting uses a decimal comma. The export must keep writing points whatever
    // the process locale is.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    std::string const text = exportText(workout);
    // The locale belongs to the whole process, so it is put back before the checks; later tests in
    // the same run would otherwise inherit it.
    std::setlocale(LC_NUMERIC, "C");
    // The comparison runs from the first sample to the end of the text and tests equality, so an
    // extra element, a changed order or a missing closing line fails it.
    std::string const samples = unindented(text.substr(text.find("<sample>")));
    EXPECT_EQ(samples, unindented(
              "<sample>\n        <timeoffset>0.000000</timeoffset>\n        <spd>10.000000</spd>\n        <pwr>200</pwr>\n"
              "        <pwrright>100.000000</pwrright>\n        <torque_effectiveness_left>0.250000</torque_effectiveness_left>\n"
              "        <smoothness>0.500000</smoothness>\n    </sample>\n"
              "    <sample>\n        <timeoffset>1.000000</timeoffset>\n        <hr>150</hr>\n        <spd>10.000000</spd>\n"
              "        <torque_effectiveness_left>0.250000</torque_effectiveness_left>\n"
              "        <smoothness>0.500000</smoothness>\n        <smoothness>7.000000</smoothness>\n    </sample>\n"
              "    <sample>\n        <timeoffset>2.000000</timeoffset>\n        <spd>5.000000</spd>\n        <pwr>300</pwr>\n"
              "        <pwrright>75.000000</pwrright>\n        <torque_effectiveness_left>0.250000</torque_effectiveness_left>\n"
              "        <smoothness>0.500000</smoothness>\n    </sample>\n"
              "    <sample>\n        <timeoffset>3.000000</timeoffset>\n        <hr>151</hr>\n"
              "        <smoothness>8.000000</smoothness>\n    </sample>\n"
              "</workout>\n</zrm>\n"));
}

// The export never reports success without a text.
TEST_F(ZRMExportTest, WriteFailsWithoutText)
{
    VXZRMExporter unloaded;
    // With no document loaded the summary step still reports success, having nothing to write,
    // while the sample step fails. The empty text is what marks the export as failed.
    EXPECT_EQ(unloaded.exportDoc(), "");
    EXPECT_FALSE(unloaded.addSamples());
    EXPECT_TRUE(unloaded.addSummary());

    TestWorkoutDocument workout;
    VXMemoryWriter writer("out.zrm");
    // A workout without frames or ranges is still a valid export, since the head alone makes a
    // text. Only the null writer must be turned down.
    EXPECT_TRUE(workout.writeDocumentAsZRM(&writer));
    EXPECT_FALSE(workout.writeDocumentAsZRM(nullptr));
}

TEST_F(ZRMExportTest, RoundTripKeepsChannelsRangesAndFields)
{
    TestWorkoutDocument workout;
    workout.setSportType("Mountain Bike");
    workout.setWorkoutTitle("Hills");
    workout.setWorkoutCode("B2");
    workout.setDeviceMake("Garmin");
    workout.setDeviceModel("Edge");
    workout.setDateTimeX(VXDateTime(2023, 9, 1, 6, 30, 0, 0));
    std::vector<double> const time{1, 2, 3, 4};
    addFrame(workout, time,
             {{kPOWER, {200, 210, NA, 230}},
              {kHEARTRATE, {140, 141, 142, 143}},
              {kCADENCE, {90, 91, 92, 93}},
              {kSPEED, {30, 31, 32, 33}},
              {kDISTANCE, {0.01, 0.02, 0.03, 0.04}},
              {kLATITUDE, {47.1234567, 47.1234568, 47.1234569, 47.123457}},
              {kLONGITUDE, {8.5, 8.6, 8.7, 8.8}},
              {kALTITUDE, {400.5, 401, 402, 403}},
              {kTEMPERATURE, {20, 21, 22, 23}},
              {kPOWERBALANCE, {0.5, 0.4, 0.5, 0.6}},
              {kTELEFT, {0.8, 0.8, 0.8, 0.8}},
              {kSTANCETIME, {250, 250, 250, 250}}});
    addRange(workout, "Climb", rUSER, 1, 2);
    addRange(workout, "Lap", rDEVICE, 0, 4);

    VXMemoryWriter writer("out.zrm");
    ASSERT_TRUE(workout.writeDocumentAsZRM(&writer));
    std::string const text(reinterpret_cast<char const*>(writer.data()), writer.size());

    TestWorkoutDocument back;
    auto reader = memoryReader(text);
    std::string error;
    ASSERT_TRUE(back.loadDocumentZRM(&reader, error)) << error;
    EXPECT_EQ(back.originalFileType(), "zrm");
    EXPECT_EQ(back.sportType(), "Mountain Bike");
    EXPECT_EQ(back.workoutTitleNoDefault(), "Hills");
    EXPECT_EQ(back.workoutCode(), "B2");
    EXPECT_EQ(back.deviceMake(), "Garmin");
    EXPECT_EQ(back.deviceModel(), "Edge");
    EXPECT_EQ(back.dateTime(), workout.dateTime());
    // The file holds offsets 0 to 3, counted from the first sample. The reader must turn them back
    // into times 1 to 4.
    EXPECT_EQ(timeOf(back, kPOWER), time);
    for (std::string const& name : {kPOWER, kHEARTRATE, kCADENCE, kSPEED, kDISTANCE, kLATITUDE, kLONGITUDE, kALTITUDE,
                                    kTEMPERATURE}) {
        auto const a = channel(workout, name), b = channel(back, name);
        ASSERT_EQ(a.size(), b.size()) << name;
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], a[i] == NA ? 0 : 1e-6) << name << " " << i;
    }
    // The right power is written only where there is power.
    EXPECT_EQ(channel(back, kPOWERBALANCE), (std::vector<double>{0.5, 0.4, NA, 0.6}));
    // The exporter writes the fractions and the stance time as stored; the reader scales them.
    EXPECT_NEAR(channel(back, kTELEFT)[0], 0.008, 1e-12);
    EXPECT_NEAR(channel(back, kSTANCETIME)[0], 250000, 1e-6);

    std::vector<std::tuple<std::string, double, double>> ranges;
    for (auto it = back.beginRange(); it != back.endRange(); ++it) {
        // Segments come back tagged rDEVICE whichever tag they had before, so "Climb", added as a
        // user range, is expected here too. The filter leaves out ranges that carry no such tag.
        if ((*it)->hasTag(rDEVICE))
            ranges.emplace_back((*it)->displayName(), (*it)->from(), (*it)->length());
    }
    EXPECT_EQ(ranges, (std::vector<std::tuple<std::string, double, double>>{{"Climb", 1, 2}, {"Lap", 0, 4}}));
}

TEST_F(ZRMExportTest, ReaderFailuresAndDamagedInput)
{
    struct Case {
        char const* text;
        bool ok;
        char const* error;
    };
    // The root name is matched without regard to case, and an empty root is a valid file.
    // Unreadable, overflowing or nan numbers do not fail the load. A segment without summary data,
    // or one that begins at -1, is dropped while the load still succeeds.
    Case const cases[] = {
        {"", false, "File is empty."},
        {"<zrm><workout>", false, "Invalid file contents, unable to parse XML."},
        {"<tcx/>", false, "Missing zrm root."},
        {"<ZRM/>", true, ""},
        {"<zrm><workout><sample><timeoffset>x</timeoffset><pwr>1e999</pwr></sample>"
         "<sample><timeoffset>nan</timeoffset><hr>-</hr></sample></workout></zrm>",
         true, ""},
        {"<zrm><workout><segment><name>a</name></segment><segment><summarydata><beginning>-1</beginning>"
         "<duration>5</duration></summarydata></segment></workout></zrm>",
         true, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        TestWorkoutDocument workout;
        auto reader = memoryReader(c.text);
        std::string error;
        EXPECT_EQ(workout.loadDocumentZRM(&reader, error), c.ok);
        // The error text must stay empty on success, so the message is compared in every case.
        EXPECT_EQ(error, c.error);
        for (auto it = workout.beginRange(); it != workout.endRange(); ++it)
            EXPECT_FALSE((*it)->hasTag(rDEVICE)) << (*it)->displayName();
    }
}

TEST_F(ZRMExportTest, DateProbe)
{
    VXDateTime result;
    // A time without a fraction reads as 0 milliseconds. The probe needs both a zrm root and a
    // time element: the gpx text below has a usable time but the wrong root.
    auto good = memoryReader("<zrm><workout><time>2021-02-03T04:05:06</time></workout></zrm>");
    ASSERT_TRUE(workoutDateTimeFromZRM(good, result));
    EXPECT_EQ(result, VXDateTime(2021, 2, 3, 4, 5, 6, 0));
    auto none = memoryReader("<zrm><workout/></zrm>");
    EXPECT_FALSE(workoutDateTimeFromZRM(none, result));
    auto other = memoryReader("<gpx><time>2021-02-03T04:05:06</time></gpx>");
    EXPECT_FALSE(workoutDateTimeFromZRM(other, result));
}

} // namespace
