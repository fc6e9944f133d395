#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "WorkoutTestHelpers.h"
#include "data/VXDataFrame.h"
#include "data/VXDataFrameList.h"
#include "data/VXVector.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

using workouttest::FakeAthlete;
using workouttest::readInner;

namespace {

// DBL_MAX is how the document reports a number that is not available.
constexpr double NA = DBL_MAX;

// A frame with its own elapsed time and the given channels, each holding the row number.
VXDataFrame* frameWith(std::vector<std::string> const& channels, std::vector<double> const& times)
{
    auto* frame = new VXDataFrame();
    // Elapsed time is created even when no channels are asked for, and an empty list of times
    // gives a vector without rows.
    VXVector* time = frame->createVector(kTIME, static_cast<unsigned int>(times.size()), 0);
    for (double t : times)
        time->add(t);
    for (std::string const& name : channels) {
        VXVector* v = frame->createVector(name, static_cast<unsigned int>(times.size()), 0);
        for (size_t i = 0; i < times.size(); ++i)
            v->add(static_cast<double>(i));
    }
    return frame;
}

class WorkoutDocumentTest : public ::testing::Test {
protected:
    // Holds the full default state in one place, so that a new document and a cleared one are
    // measured by the same list. A field added to the document belongs here and among the changes
    // made before clearDocument in the test below.
    void expectCleared(TestWorkoutDocument const& w)
    {
        EXPECT_EQ(w.sportType(), "Other");
        EXPECT_EQ(w.qlSportType(), 100);
        EXPECT_EQ(w.calculationVersion(), 0);
        EXPECT_TRUE(w.needsUpdate());
        // Clearing stamps the running build again instead of leaving this empty.
        EXPECT_EQ(w.createdByBuild(), app.applicationVersion());
        EXPECT_EQ(w.workoutTitleNoDefault(), "");
        EXPECT_EQ(w.description(), "");
        EXPECT_EQ(w.workoutCode(), "");
        EXPECT_EQ(w.dateTime().date(), nullDate);
        for (double v : {w.plannedTss(), w.plannedDuration(), w.plannedDistance(), w.plannedWork(), w.overrideTss(),
                         w.overrideDuration(), w.overrideDistance(), w.overrideWork(), w.athleteWeight(), w.ftp(),
                         w.maxHeartRate(), w.thresholdHeartRate(), w.thresholdRunPace(), w.thresholdSwimPace(),
                         w.qlPlannedTss(), w.qlOverrideWork(), w.qlOriginalDistance()})
            EXPECT_EQ(v, NA);
        EXPECT_EQ(w.qlWorkoutId(), 0);
        EXPECT_EQ(w.qlAthleteId(), 0);
        EXPECT_FALSE(w.qlHasDeviceFile());
        EXPECT_EQ(w.tags().size(), 0u);
        EXPECT_EQ(w.frameCount(), 0);
        EXPECT_EQ(w.beginRange(), w.endRange());
        EXPECT_EQ(w.beginNote(), w.endNote());
        EXPECT_EQ(w.originalFileType(), "");
        // The selection is not one of the listed ranges: it exists even when beginRange equals
        // endRange. Clearing keeps its tag and name and makes only its position unavailable.
        VXRangeItemBase const* selection = w.transientRange();
        EXPECT_EQ(selection->tag(), "\ttransient");
        EXPECT_EQ(selection->displayName(), "Selection");
        EXPECT_TRUE(selection->hasTag("\ttransient"));
        EXPECT_EQ(selection->tags().size(), 1u);
        EXPECT_EQ(selection->from(), NA);
    }

    DocumentTestApp app;
};

TEST_F(WorkoutDocumentTest, NewDocumentEqualsAClearedOne)
{
    TestWorkoutDocument workout("/data/a/2020/ride.zyl4");
    expectCleared(workout);
    EXPECT_EQ(workout.documentLevel(), "workoutdocument");
    EXPECT_EQ(VXWorkoutDocument::defaultExtension(), "zyl4");
    // Checked for the new document only; the shared list does not cover the crank length.
    EXPECT_EQ(workout.crankLength(), 172.5);

    // These calls move many of the checked fields away from their defaults, because a field still
    // at its default would pass even if clearDocument left it out.
    workout.setWorkoutTitle("Intervals");
    workout.setSportType("Run");
    workout.setPlannedTss(80);
    workout.setOverrideWork(1000);
    workout.setFtp(250);
    workout.addTag("Factor Logger");
    workout.setQlSportType(3);
    workout.addFrame(frameWith({"power"}, {1, 2}));
    workout.addWorkoutRange(new VXWorkoutRangeItem("Lap", "range13", 0, 1, true));
    workout.addNote("note");
    workout.setOriginalFile("fit", "bytes");
    workout.setTransientRange(1, 2);
    workout.setNeedsUpdate(false);
    workout.clearDocument();
    expectCleared(workout);
}

TEST_F(WorkoutDocumentTest, MidnightStartBecomesOneSecondPast)
{
    TestWorkoutDocument workout;
    workout.setDateTimeX(VXDateTime(2020, 5, 1, 0, 0, 0, 0));
    // The serial of a time counts milliseconds, so one second is 1000. Only exact midnight is
    // moved; one millisecond past it stays as it is.
    EXPECT_EQ(workout.dateTime().time().serial(), 1000u);
    workout.setDateTimeX(VXDateTime(2020, 5, 1, 0, 0, 0, 1));
    EXPECT_EQ(workout.dateTime().time().serial(), 1u);
}

TEST_F(WorkoutDocumentTest, OnlyChangedInputsMakeTheWorkoutStale)
{
    TestWorkoutDocument workout;
    workout.setFtp(250);
    // A workout starts out stale, so the flag has to be lowered before a setter can be seen to
    // raise it.
    workout.setNeedsUpdate(false);
    workout.setFtp(250);
    EXPECT_FALSE(workout.needsUpdate());
    // A plan is no input of the calculations, so changing it leaves the results valid.
    workout.setPlannedTss(100);
    EXPECT_FALSE(workout.needsUpdate());
    workout.setFtp(260);
    EXPECT_TRUE(workout.needsUpdate());

    workout.setNeedsUpdate(false);
    // The setter raises the flag when the new value differs from the stored one. NaN differs from
    // everything, itself included, so storing it twice makes the workout stale twice.
    workout.setOverrideTss(std::nan(""));
    EXPECT_TRUE(workout.needsUpdate());
    workout.setNeedsUpdate(false);
    workout.setOverrideTss(std::nan("")); // a NaN never equals the stored value
    EXPECT_TRUE(workout.needsUpdate());
}

TEST_F(WorkoutDocumentTest, TitlesAndNames)
{
    TestWorkoutDocument workout("/data/a/2020/2020-05-01 ride.zyl4");
    workout.setSportType("Run");
    // The title falls back in steps: the given title, else the workout code, else the sport. The
    // test fills them from the last to the first.
    EXPECT_EQ(workout.workoutTitle(), "Run");
    workout.setWorkoutCode("T1");
    EXPECT_EQ(workout.workoutTitle(), "T1");
    workout.setWorkoutTitle("Tempo");
    EXPECT_EQ(workout.workoutTitle(), "Tempo");
    // Without an athlete the document is named after its file, folder left out.
    EXPECT_EQ(workout.documentTitle(), "2020-05-01 ride.zyl4");

    EXPECT_EQ(workout.formattedName(), "");
    workout.setAthleteLastName("Bell");
    EXPECT_EQ(workout.formattedName(), "Bell");
    workout.setAthleteFirstName("Ann");
    EXPECT_EQ(workout.formattedName(), "Ann Bell");

    FakeAthlete athlete;
    athlete.first = "Jo";
    athlete.addChildDocument(&workout);
    workout.setDateTimeX(VXDateTime(2020, 5, 1, 8, 0, 0, 0));
    EXPECT_EQ(workout.formattedName(), "Jo Bell");
    // The athlete's first name wins over the stored "Ann" while the two are linked.
    EXPECT_EQ(workout.athleteFirstName(), "Jo");
    EXPECT_EQ(workout.documentTitle(), athlete.documentTitle() + " on " + workout.dateTime().displayDateTime());
    // The athlete was declared after the workout and is destroyed first, so it must let go of the
    // workout here.
    athlete.removeChildDocument(&workout);
}

TEST_F(WorkoutDocumentTest, AthleteValuesAtTheWorkoutsDate)
{
    TestWorkoutDocument workout;
    workout.setDateTimeX(VXDateTime(2020, 5, 1, 8, 0, 0, 0));
    workout.setAthleteWeight(70);
    workout.setFtp(250);
    EXPECT_EQ(workout.athleteWeight(), 70);

    FakeAthlete athlete;
    // Values are keyed by the day they come into force. For a workout on 1 May the entry of 1
    // January applies, giving 260; the 280 of 1 June is still in the future.
    athlete.values[vSFTP][VXDate(2020, 1, 1).serial()] = 260;
    athlete.values[vSFTP][VXDate(2020, 6, 1).serial()] = 280;
    athlete.addChildDocument(&workout);
    EXPECT_EQ(workout.ftp(), 260);
    // No weight in force: not available, whatever is stored.
    EXPECT_EQ(workout.athleteWeight(), NA);
    EXPECT_EQ(workout.athleteDocument(), nullptr); // the stand-in is not an athlete class
    athlete.removeChildDocument(&workout);
    // The stored value was only hidden by the athlete and shows again once the link is gone.
    EXPECT_EQ(workout.ftp(), 250);
}

TEST_F(WorkoutDocumentTest, FramesAndChannels)
{
    TestWorkoutDocument workout;
    ASSERT_TRUE(workout.addFrame(frameWith({"power", "cadence"}, {1, 2, 3})));
    ASSERT_TRUE(workout.addFrame(frameWith({"heartrate"}, {1, 2})));
    // Power is already in the first frame, so this one is refused and stays with the unique_ptr.
    // Elapsed time is exempt from the rule, as both accepted frames carry it.
    std::unique_ptr<VXDataFrame> clash(frameWith({"power"}, {1}));
    EXPECT_FALSE(workout.addFrame(clash.get()));

    // Frames in list order, channels in each frame's own order.
    std::vector<std::string> names;
    workout.vectorNames(names);
    // Elapsed time comes last in each frame although frameWith creates it first, so this is not
    // the order of creation.
    EXPECT_EQ(names, (std::vector<std::string>{"power", "cadence", "elapsedtime", "heartrate", "elapsedtime"}));
    // Several frames have elapsed time; the first in the list is returned.
    EXPECT_EQ(workout.findVector(kTIME), *workout.beginFrame());
    EXPECT_EQ(workout.findVector("nothing"), nullptr);

    workout.deleteVector("power");
    // Cadence still keeps the first frame alive. A frame goes when elapsed time is all it has
    // left, as happens next with the heart rate frame.
    EXPECT_EQ(workout.frameCount(), 2);
    workout.deleteVector("heartrate");
    EXPECT_EQ(workout.frameCount(), 1);
    // An unknown name is ignored and removes no frame.
    workout.deleteVector("nothing");
    workout.deleteVector("cadence");
    EXPECT_EQ(workout.frameCount(), 0);
}

TEST_F(WorkoutDocumentTest, IndexFromTime)
{
    std::unique_ptr<VXDataFrame> frame(frameWith({}, {0, 1, 2, 3}));
    // The answer is the first row at or after the time: 1.5 gives row 2, and times before the
    // start give row 0. A small tolerance lets 3.0004 still match the last row at 3, while 3.01 is
    // past the end and gives 0xFFFFFFFF.
    struct Case {
        double time;
        uint32_t expected;
    } const cases[] = {
        {-5, 0}, {0, 0}, {1, 1}, {1.5, 2}, {2.9, 3}, {3.0, 3}, {3.0004, 3}, {3.01, 0xFFFFFFFFu},
    };
    for (Case const& c : cases)
        EXPECT_EQ(VXWorkoutDocument::indexFromTime(frame.get(), c.time), c.expected) << c.time;

    std::unique_ptr<VXDataFrame> empty(frameWith({}, {}));
    EXPECT_EQ(VXWorkoutDocument::indexFromTime(empty.get(), 0), 0xFFFFFFFFu);
    // A frame without elapsed time gives the same answer as one without rows.
    VXDataFrame noTime;
    EXPECT_EQ(VXWorkoutDocument::indexFromTime(&noTime, 0), 0xFFFFFFFFu);
}

TEST_F(WorkoutDocumentTest, ChannelNames)
{
    // Known names match as prefixes, so "powerx" and "heartrate2" pass, but case counts and
    // "Power" fails. A leading underscore alone is not enough, as "_event" shows. Time, distance,
    // position and the underscored channels are channels without being graphs.
    struct Case {
        char const* name;
        bool channel;
        bool graph;
    } const cases[] = {
        {"power", true, true},         {"powerx", true, true},          {"heartrate2", true, true},
        {"elapsedtime", true, false},  {"elapseddistance", true, false}, {"latitude", true, false},
        {"longitude", true, false},    {"_elevation", true, false},      {"_rapower4", true, false},
        {"stroketype", true, true},    {"deltatime", true, true},        {"pace", false, false},
        {"", false, false},            {"Power", false, false},          {"_event", false, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(VXWorkoutDocument::isChannel(c.name), c.channel) << c.name;
        EXPECT_EQ(isGraphChannel(c.name), c.graph) << c.name;
    }
}

// Ranges, notes and frames of one workout, written in their archives and read into another.
TEST_F(WorkoutDocumentTest, ContentsRoundTripThroughTheirArchives)
{
    TestWorkoutDocument source;
    source.setSportType("Road Bike");
    source.setPlannedTss(90);
    source.setOverrideDuration(3600);
    source.addFrame(frameWith({"power", "cadence"}, {1, 2, 3}));
    // The first unique tag of a workout without ranges is range13, which the lookup after reading
    // depends on.
    auto* lap = new VXWorkoutRangeItem("Lap 1", source.uniqueRangeTag(), 0, 120.5, true);
    lap->addTag("\tdevice");
    lap->setNp(240);
    lap->setMinMxAvg("power", 0, 800, 230);
    ASSERT_TRUE(source.addWorkoutRange(lap));
    source.addNote("First note");
    VXWorkoutNote coach;
    coach.setFirstName("Coach");
    coach.setBody("Well done");
    coach.setQlCommenterCoach(true);
    source.addNote(coach);

    // The outer encoder only holds the blocks together. Reading must use the same field numbers:
    // 4201 for ranges, 4700 for notes and 4401 for frames.
    VXEncoder file(1);
    VXEncoder* ranges = file.structArchive(4201);
    for (auto it = source.beginRange(); it != source.endRange(); ++it)
        (*it)->encode(ranges);
    VXEncoder* notes = file.structArchive(4700);
    for (auto it = source.beginNote(); it != source.endNote(); ++it)
        it->encode(notes->structArchive(4701));
    // The list is filled with copies, so the source keeps its own frames.
    VXDataFrameList frames;
    for (auto it = source.beginFrame(); it != source.endFrame(); ++it)
        frames.addFrame(new VXDataFrame(**it));
    frames.encode(file.structArchive(4401));

    TestWorkoutDocument copy;
    // The three blocks carry no sport, plan or overrides, so these are carried over by hand.
    copy.setSportType(source.sportType());
    copy.setPlannedTss(source.plannedTss());
    copy.setOverrideDuration(source.overrideDuration());
    ASSERT_TRUE(readInner(file, 4201, [&](VXStructValue const& block) {
        VXDecoder decoder(block);
        while (decoder.decodeNext()) {
            auto range = std::make_unique<VXWorkoutRangeItem>();
            range->decode(decoder.structValue());
            // Release follows only an accepted range; a refused one is still deleted by the
            // unique_ptr.
            if (copy.addWorkoutRange(range.get()))
                range.release();
        }
    }));
    ASSERT_TRUE(readInner(file, 4700, [&](VXStructValue const& block) {
        VXDecoder decoder(block);
        while (decoder.decodeNext()) {
            VXWorkoutNote note;
            note.decode(decoder.structValue());
            copy.addNote(note);
        }
    }));
    ASSERT_TRUE(readInner(file, 4401, [&](VXStructValue const& block) {
        VXDataFrameList list;
        list.decode(block);
        // The decoded list is gone when this lambda returns, so the workout gets copies that it
        // can own.
        for (auto it = list.begin(); it != list.end(); ++it)
            copy.addFrame(new VXDataFrame(**it));
    }));

    // The lookup returns the base type. The cast holds because only VXWorkoutRangeItem objects
    // were added to this workout.
    auto const* back = static_cast<VXWorkoutRangeItem const*>(copy.findRangeByTag("range13"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->length(), 120.5);
    EXPECT_EQ(back->np(), 240);
    EXPECT_EQ(back->sportType(), "Road Bike");
    EXPECT_EQ(back->minMaxAvg("power").average(), 230);
    ASSERT_EQ(std::distance(copy.beginNote(), copy.endNote()), 2);
    EXPECT_EQ(copy.beginNote()->body(), "First note");
    EXPECT_TRUE(std::next(copy.beginNote())->qlCommenterCoach());
    std::vector<std::string> names;
    copy.vectorNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"power", "cadence", "elapsedtime"}));
    VXDataFrame const* frame = copy.findVector("power");
    ASSERT_NE(frame, nullptr);
    // frameWith stores the row number as the value, so row 2 must hold 2.
    EXPECT_EQ(frame->vectorByName("power")->value(2), 2);
    EXPECT_EQ(copy.plannedTss(), 90);
    EXPECT_EQ(copy.overrideDuration(), 3600);
}

} // namespace
