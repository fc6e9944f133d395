/*
 * Tests when a workout counts as stale and what the fast and the full update then do. A recorder
 * stands in for the calculations, so the tests can compare which steps ran and in what order, and
 * captured view handlers show what was announced once the posted updates are pumped. Further tests
 * take sensor data over from another workout and run copies and updates on several threads. The
 * last test leaves the recorder out and checks real numbers for a steady ride.
 */
#include "FakeCalculations.h"
#include "NativeFileTestHelpers.h"
#include "WorkoutTestHelpers.h"
#include "runtime/VXDate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

using namespace workouttest;

namespace {

constexpr double NA = DBL_MAX;

// A made-up address that is not null. The handlers installed in SetUp ignore their widget, so it
// serves as an identity only and must not be dereferenced.
VXRootWidget* fakeView()
{
    return reinterpret_cast<VXRootWidget*>(std::uintptr_t(64));
}

// The document is kept as a pointer to compare, and is null when the update carried no document
// wrapper.
struct ViewUpdate {
    unsigned int hints;
    VXDocumentBase const* document;
};
// Outside the fixture because the handlers capture nothing and so cannot reach its members. It
// outlives each test, hence the clearing in SetUp.
std::vector<ViewUpdate> viewUpdates;

class UpdateCycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewUpdates.clear();
        VXDocumentBase::setViewHandlers(
            [](VXRootWidget*, unsigned int hints, VXObject* extra) {
                auto const* wrapper = dynamic_cast<VXDocumentWrapper const*>(extra);
                viewUpdates.push_back({hints, wrapper ? wrapper->doc() : nullptr});
            },
            [](VXRootWidget*) {});
    }
    // The handlers are static, so they are taken out again rather than left for whichever test
    // runs next.
    void TearDown() override { VXDocumentBase::setViewHandlers(nullptr, nullptr); }

    // A workout below the athlete, with samples, an "all" range and a lap, brought up to date.
    void makeCurrent(TestWorkoutDocument& workout, std::string const& sport = "Road Bike")
    {
        workout.setDateTimeX(VXDateTime(2020, 5, 1, 8, 0, 0, 0));
        workout.setSportType(sport);
        workout.addFrame(frameWithChannels({"power"}, 60));
        workout.addWorkoutRange(new VXWorkoutRangeItem("Lap", "range13", 0, 30, true));
        athlete.addChildDocument(&workout);
        app.openDocument(&workout);
        workout.addWidget(fakeView());
        // The update runs with athlete and view attached. Its posted updates are then delivered,
        // and only after that are the modified flag and both records cleared, so that a test sees
        // nothing but the effects of its own steps.
        workout.updateDocument();
        app.pumpDocumentUpdates();
        workout.setDocumentModified(false);
        viewUpdates.clear();
        calculations.clear();
    }
    // The workout is a local of the test and is destroyed before the fixture's members. Without
    // these steps the app and the athlete would be left with pointers to a dead document.
    void release(TestWorkoutDocument& workout)
    {
        workout.removeWidget(fakeView());
        app.forgetDocument(&workout);
        athlete.removeChildDocument(&workout);
    }

    // Members are destroyed in reverse order, so the app outlives the athlete and the recorder.
    BuildApp app;
    FakeAthlete athlete;
    FakeCalculations calculations;
};

// --- Staleness ---

TEST_F(UpdateCycleTest, StalenessFollowsVersionAndFlagWithoutAnAthlete)
{
    // A workout is current only when its version is 14 and its flag is clear; either one alone
    // makes it stale.
    struct Case {
        bool fastUpdated;
        bool flag;
        bool stale;
    } const cases[] = {
        {false, true, true},  // version 0
        {false, false, true}, // version 0, flag clear
        {true, true, true},   // version 14, flag set
        {true, false, false}, // current
    };
    for (Case const& c : cases) {
        TestWorkoutDocument workout;
        workout.setFtp(250);
        if (c.fastUpdated)
            workout.fastUpdateDocument();
        // Set after the fast update, because that update leaves the flag set by itself.
        workout.setNeedsUpdate(c.flag);
        EXPECT_EQ(workout.needsUpdateDocument(), c.stale) << c.fastUpdated << c.flag;
        EXPECT_EQ(workout.ftp(), 250); // no athlete: the stored values stay
    }

    // A parent that is not an athlete counts as none.
    TestDocument home("/data/home", "homedocument");
    TestWorkoutDocument workout;
    workout.fastUpdateDocument();
    workout.setNeedsUpdate(false);
    home.addChildDocument(&workout);
    EXPECT_FALSE(workout.needsUpdateDocument());
    home.removeChildDocument(&workout);
}

TEST_F(UpdateCycleTest, AthleteValuesMakeACurrentWorkoutStale)
{
    // The values are dated 1 January and the workout 1 May, so what applies is the latest earlier
    // entry, not one of the same day.
    unsigned int const day = VXDate(2020, 1, 1).serial();
    athlete.values[vSFTP][day] = 250;
    athlete.values[vWEIGHT][day] = 60;
    TestWorkoutDocument workout;
    makeCurrent(workout);
    EXPECT_FALSE(workout.needsUpdateDocument());

    // Within almostEqual's tolerance: not stale, but an update stores the exact value and recomputes.
    athlete.values[vSFTP][day] = std::nextafter(250.0, 300.0);
    EXPECT_FALSE(workout.needsUpdateDocument());
    workout.updateDocument();
    EXPECT_TRUE(calculations.called("metrics:range13"));
    EXPECT_TRUE(workout.documentModified());
    workout.setNeedsUpdate(false);
    EXPECT_FALSE(workout.needsUpdateDocument());

    // A name alone does not make it stale; an update stores it and recomputes.
    athlete.last = "Grey";
    calculations.clear();
    EXPECT_FALSE(workout.needsUpdateDocument());
    workout.updateDocument();
    EXPECT_TRUE(calculations.called("peaks:power"));
    EXPECT_TRUE(calculations.called("metrics:all"));
    // Put back so that the loop's first update copies it again; the check after release expects
    // this name.
    athlete.last = "Bell";

    // Each of the six values counts; the stored copy is compared with the athlete's.
    for (std::string const& variable : {vSFTP, vWEIGHT, vMHR, vTHR, vTRUNPACE, vTSWIMPACE}) {
        // Brings the stored copies level with the athlete's, so that the single change below is
        // the only possible cause of staleness.
        workout.updateDocument();
        ASSERT_FALSE(workout.needsUpdateDocument()) << variable;
        // 300 differs from each value stored so far: from 60 for the weight, and from not
        // available for those that were never set.
        athlete.values[variable][day] = 300;
        EXPECT_TRUE(workout.needsUpdateDocument()) << variable;
        workout.updateDocument();
        EXPECT_FALSE(workout.needsUpdateDocument()) << variable;
        athlete.values.erase(variable); // not available on both sides counts as equal
        workout.updateDocument();
        EXPECT_FALSE(workout.needsUpdateDocument()) << variable;
    }
    release(workout);
    // Without its athlete the workout keeps the values last copied.
    EXPECT_EQ(workout.athleteLastName(), "Bell");
    // The loop erased each value after testing it, so the last one copied for the FTP is not
    // available.
    EXPECT_EQ(workout.ftp(), NA);
}

// --- updateDocument ---

TEST_F(UpdateCycleTest, AStaleWorkoutIsRecalculatedInFullAndAnnounced)
{
    TestWorkoutDocument workout;
    workout.setDateTimeX(VXDateTime(2020, 5, 1, 8, 0, 0, 0));
    workout.setSportType("Road Bike");
    workout.addFrame(frameWithChannels({"power"}, 60));
    workout.addWorkoutRange(new VXWorkoutRangeItem("Lap", "range13", 0, 30, true));
    // There is no athlete here, so the FTP comes from the workout itself and must reach the
    // metrics.
    workout.setFtp(280);
    app.openDocument(&workout);
    workout.addWidget(fakeView());

    ASSERT_TRUE(workout.needsUpdateDocument());
    workout.updateDocument();
    // The derived channels run before the version is stamped; peaks before the metrics of every
    // range, the new peak and whole-workout ranges among them.
    EXPECT_EQ(calculations.calls(), (std::vector<std::string>{"rangeList", "derived", "peaks:power", "metrics:range13",
                                                              "metrics:all", "metrics:best power"}));
    EXPECT_EQ(workout.calculationVersion(), 14);
    EXPECT_FALSE(workout.needsUpdate());
    EXPECT_TRUE(workout.documentModified());
    // In this setup tss comes out equal to the FTP, 280, which shows that the metrics of the lap
    // ran with the workout's own value.
    EXPECT_EQ(static_cast<VXWorkoutRangeItem const*>(workout.findRangeByTag("range13"))->tss(), 280);
    EXPECT_TRUE(viewUpdates.empty()); // posted, not delivered in place
    EXPECT_EQ(app.pumpDocumentUpdates(), 1u);
    ASSERT_EQ(viewUpdates.size(), 1u);
    EXPECT_EQ(viewUpdates[0].hints, 0x8008u);
    EXPECT_EQ(viewUpdates[0].document, &workout);

    // Nothing stale, nothing to do: no recalculation, no change, no update.
    calculations.clear();
    workout.setDocumentModified(false);
    EXPECT_FALSE(workout.needsUpdateDocument());
    workout.updateDocument();
    // The rangeList step is recorded even for a current workout; no calculation follows it.
    EXPECT_EQ(calculations.calls(), (std::vector<std::string>{"rangeList"}));
    EXPECT_FALSE(workout.documentModified());
    EXPECT_EQ(app.pumpDocumentUpdates(), 0u);

    // A current workout that lost its whole-workout range gets it back, and everything with it.
    ASSERT_TRUE(workout.deleteRangeByTag("all"));
    calculations.clear();
    workout.updateDocument();
    EXPECT_EQ(calculations.calls().size(), 5u); // the whole-workout range, peaks and three ranges
    // The version is still 14, and the missing range brings back the peaks and metrics but not the
    // derived channels.
    EXPECT_FALSE(calculations.called("derived"));
    EXPECT_TRUE(workout.documentModified());
    EXPECT_EQ(app.pumpDocumentUpdates(), 1u);

    workout.removeWidget(fakeView());
    app.forgetDocument(&workout);
}

TEST_F(UpdateCycleTest, PeakRangesFollowTheSport)
{
    struct Case {
        char const* sport;
        char const* peaks; // empty: none
    } const cases[] = {
        {"Road Bike", "peaks:power"}, {"Mountain Bike", "peaks:power"}, {"Run", "peaks:speed"},
        {"Walk", "peaks:speed"},      {"Row", "peaks:speed"},           {"Swim", ""},
        {"XC Ski", ""},               {"Strength", ""},                 {"Other", ""},
    };
    for (Case const& c : cases) {
        TestWorkoutDocument workout;
        workout.setSportType(c.sport);
        // An unrelated range that must survive, whether or not the sport has peaks.
        workout.addWorkoutRange(new VXWorkoutRangeItem("Old peak", "old", 0, 1, true));
        // The recorder is shared by the whole table, so the calls for the previous sport are
        // dropped first.
        calculations.clear();
        workout.updateDocument();
        std::vector<std::string> peaks;
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        for (std::string const& call : calculations.calls())
            if (call.rfind("peaks:", 0) == 0)
                peaks.push_back(call);
        EXPECT_EQ(peaks, *c.peaks ? std::vector<std::string>{c.peaks} : std::vector<std::string>{}) << c.sport;
        EXPECT_NE(workout.findRangeByTag("old"), nullptr) << c.sport; // ranges already there stay
        // Delivered while this workout still exists, as it is destroyed at the end of the pass.
        app.pumpDocumentUpdates();
    }
}

TEST_F(UpdateCycleTest, TheSportChangingMakesTheWorkoutStale)
{
    TestWorkoutDocument workout;
    makeCurrent(workout, "Road Bike");
    // The workout was current and nothing else changes, so the sport alone must cause the
    // staleness.
    workout.setSportType("Run");
    EXPECT_TRUE(workout.needsUpdateDocument());
    workout.updateDocument();
    EXPECT_TRUE(calculations.called("peaks:speed"));
    EXPECT_FALSE(workout.needsUpdateDocument());
    release(workout);
    app.pumpDocumentUpdates();
}

// --- fastUpdateDocument ---

TEST_F(UpdateCycleTest, FastUpdateDefersTheRest)
{
    athlete.values[vSFTP][VXDate(2020, 1, 1).serial()] = 240;
    TestWorkoutDocument workout;
    workout.setDateTimeX(VXDateTime(2020, 5, 1, 8, 0, 0, 0));
    workout.addFrame(frameWithChannels({"power"}, 60));
    workout.addWorkoutRange(new VXWorkoutRangeItem("Lap", "range13", 0, 30, true));
    athlete.addChildDocument(&workout);
    app.openDocument(&workout);

    workout.fastUpdateDocument();
    // Only the whole-workout range gets its metrics. The lap and the peaks are left for the full
    // update.
    EXPECT_EQ(calculations.calls(), (std::vector<std::string>{"rangeList", "derived", "metrics:all"}));
    EXPECT_EQ(static_cast<VXWorkoutRangeItem const*>(workout.findRangeByTag("all"))->tss(), 240);
    EXPECT_EQ(workout.calculationVersion(), 14);
    // The version is stamped as current, so this flag is what keeps the workout stale and brings
    // on the full update later.
    EXPECT_TRUE(workout.needsUpdate());
    EXPECT_TRUE(workout.needsUpdateDocument());
    EXPECT_TRUE(workout.documentModified());
    // A fast update posts nothing to the views, although the document is open and modified.
    EXPECT_EQ(app.pumpDocumentUpdates(), 0u);
    // Detached first, so that the values read below can only be the copies held by the workout.
    athlete.removeChildDocument(&workout);
    EXPECT_EQ(workout.ftp(), 240); // copied although nothing compared it
    EXPECT_EQ(workout.athleteFirstName(), "Ann");
    app.forgetDocument(&workout);
}

// --- updateSensorDataFrom ---

TEST_F(UpdateCycleTest, SensorDataIsTakenOverAsCopies)
{
    TestWorkoutDocument planned;
    planned.setWorkoutTitle("Planned intervals");
    planned.setPlannedTss(90);
    planned.addWorkoutRange(new VXWorkoutRangeItem("Own range", "range13", 0, 10, true));
    planned.addFrame(frameWithChannels({"heartrate"}, 5));
    // Stamps version 14, after which both flags are cleared. Whatever is stale or modified later
    // then comes from taking over the data.
    planned.fastUpdateDocument();
    planned.setNeedsUpdate(false);
    planned.setDocumentModified(false);

    // On the heap so that it can be destroyed before the end of the test, while the copies are
    // still in use.
    auto recorded = std::make_unique<TestWorkoutDocument>();
    recorded->setDeviceMake("Garmin");
    recorded->setDeviceModel("Edge 530");
    recorded->addFrame(frameWithChannels({"power", "cadence"}, 60));
    recorded->addFrame(frameWithChannels({}, 0)); // no rows: not copied
    recorded->addFrame(frameWithChannels({"latitude"}, 20));
    recorded->addWorkoutRange(new VXWorkoutRangeItem("Lap 1", "range13", 0, 30, true));
    recorded->addWorkoutRange(new VXWorkoutRangeItem("Lap 2", "range14", 30, 30, true));

    // A null source is refused, and the workout is not marked stale.
    EXPECT_FALSE(planned.updateSensorDataFrom(nullptr));
    EXPECT_FALSE(planned.needsUpdate());
    ASSERT_TRUE(planned.updateSensorDataFrom(recorded.get()));

    EXPECT_EQ(planned.deviceMake(), "Garmin");
    EXPECT_TRUE(planned.hasTag("Garmin Edge 530"));
    // Three frames in the source less the one without rows. The planned workout's own heartrate
    // frame is replaced, not joined.
    EXPECT_EQ(planned.frameCount(), 2);
    EXPECT_EQ(planned.findVector("heartrate"), nullptr);
    ASSERT_NE(planned.findVector("power"), nullptr);
    // Different addresses show that the frames were copied and not shared.
    EXPECT_NE(planned.findVector("power"), recorded->findVector("power"));
    // Holds display names, not keys: the planned workout's own range and "Lap 1" both have the key
    // range13, so comparing keys would not show that the one replaced the other.
    std::vector<std::string> keys;
    for (auto it = planned.beginRange(); it != planned.endRange(); ++it)
        keys.push_back((*it)->displayName());
    EXPECT_EQ(keys, (std::vector<std::string>{"Lap 1", "Lap 2"}));
    // The new data makes the workout stale but does not mark it as modified. Its version stays at
    // 14, so the flag alone asks for the recalculation.
    EXPECT_TRUE(planned.needsUpdate());
    EXPECT_FALSE(planned.documentModified());
    EXPECT_EQ(planned.workoutTitleNoDefault(), "Planned intervals");
    EXPECT_EQ(planned.plannedTss(), 90);
    EXPECT_EQ(planned.calculationVersion(), 14);

    // The source is neither changed nor freed: its copies outlive it.
    EXPECT_EQ(recorded->frameCount(), 3);
    recorded.reset();
    // Reads the last of the 60 rows, whose value equals its index, after the source is gone. A
    // shared frame would be freed memory here.
    EXPECT_EQ(planned.findVector("power")->vectorByName("power")->value(59), 59);
}

TEST_F(UpdateCycleTest, DeviceTagOfTheSource)
{
    // Make and model are joined by a space. An empty part leaves no stray space, and two empty
    // parts give no tag at all.
    struct Case {
        char const* make;
        char const* model;
        std::vector<std::string> tags;
    } const cases[] = {
        {"Garmin", "Edge 530", {"Garmin Edge 530"}},
        {"", "Edge 530", {"Edge 530"}},
        {"Garmin", "", {"Garmin"}},
        {"", "", {}},
    };
    for (Case const& c : cases) {
        TestWorkoutDocument target, source;
        source.setDeviceMake(c.make);
        source.setDeviceModel(c.model);
        ASSERT_TRUE(target.updateSensorDataFrom(&source));
        ASSERT_TRUE(target.updateSensorDataFrom(&source)); // a tag that is there is not added twice
        EXPECT_EQ(std::vector<std::string>(target.beginTag(), target.endTag()), c.tags) << c.make << "/" << c.model;
    }
}

TEST_F(UpdateCycleTest, ACopyThatClashesIsDeletedAndLogged)
{
    // A source read from a file holds frames that the list's own check would refuse together.
    TestWorkoutDocument source;
    {
        VXDataFrameList list;
        list.addFrame(frameWithChannels({"power"}, 10));
        list.addFrame(frameWithChannels({"heartrate"}, 10));
        VXEncoder b(4401);
        list.encode(&b);
        // Shares the power channel with the first frame. It is written straight into the list's
        // archive, because adding it to the list would be refused.
        std::unique_ptr<VXDataFrame> clashing(frameWithChannels({"power", "cadence"}, 10));
        clashing->encode(b.structArchive(116));
        std::string error;
        std::string const file = handMadeFile(nullptr, "812", "812", encoded(b));
        ASSERT_TRUE(loadBytes(source, file, error)) << error;
    }
    // Reading keeps all three frames, so the clash first comes up when they are copied into the
    // target.
    ASSERT_EQ(source.frameCount(), 3);

    TestWorkoutDocument target("/data/target.zyl4");
    ASSERT_TRUE(target.updateSensorDataFrom(&source));
    // The refusal costs one frame and not the whole transfer, which still reports success. Cadence
    // was only in the refused frame, so it is missing altogether.
    EXPECT_EQ(target.frameCount(), 2);
    EXPECT_NE(target.findVector("heartrate"), nullptr);
    EXPECT_EQ(target.findVector("cadence"), nullptr);
    EXPECT_NE(app.logText().find("/data/target.zyl4: a copied frame (power, cadence, elapsedtime) clashes"),
              std::string::npos)
        << app.logText();
    // The refused copy was freed: the leak checker of the sanitizer run would say otherwise.
}

// --- Threads ---

TEST_F(UpdateCycleTest, ChartThreadsCopyWhileTheWorkoutIsReplaced)
{
    TestWorkoutDocument source;
    source.addFrame(frameWithChannels({"power"}, 500));
    // Gives the keys range13 to range32, so the range20 that the chart thread asks for is among
    // them.
    for (int i = 0; i < 20; ++i)
        source.addWorkoutRange(new VXWorkoutRangeItem("Lap", "range" + std::to_string(13 + i), i, 1, true));
    TestWorkoutDocument workout;
    // Filled before the thread starts, so its first copies already find data.
    workout.updateSensorDataFrom(&source);

    std::atomic<bool> stop{false};
    std::atomic<int> copies{0};
    std::thread chart([&] {
        while (!stop) {
            // The thread works on copies of its own. A pointer into the workout could be freed by
            // the replacement going on in the other thread.
            std::unique_ptr<VXRangeItemBase> range(workout.copyRangeByTag("range20"));
            std::unique_ptr<VXDataFrame> frame(workout.copyFrameWithVector("power"));
            // May well be null: the source has no "all" range, so it is missing between taking
            // over the data and the fast update that follows.
            std::unique_ptr<VXRangeItemBase> all(workout.copyRangeByTag("all"));
            if (range && frame)
                ++copies;
        }
    });
    for (int i = 0; i < 200; ++i) {
        workout.updateSensorDataFrom(&source);
        workout.fastUpdateDocument();
    }
    // The thread has to end before the workout is read below and later destroyed, as it holds a
    // reference to it.
    stop = true;
    chart.join();
    // Each pass replaces the frame, so after 200 of them there is still one and not a pile of
    // copies.
    EXPECT_EQ(workout.frameCount(), 1);
}

TEST_F(UpdateCycleTest, FastAndFullUpdatesOnTwoThreadsDoNotInterleave)
{
    TestWorkoutDocument workout;
    workout.addFrame(frameWithChannels({"power"}, 100));
    for (int i = 0; i < 10; ++i)
        workout.addWorkoutRange(new VXWorkoutRangeItem("Lap", "range" + std::to_string(13 + i), i, 1, true));
    // A sport with peaks, so that a full update has the peak step to run as well as the metrics.
    workout.setSportType("Road Bike");

    std::thread sync([&] {
        // Each fast update leaves the workout stale, so most of these recalculate in full.
        for (int i = 0; i < 100; ++i)
            workout.updateDocument();
    });
    for (int i = 0; i < 100; ++i)
        workout.fastUpdateDocument();
    sync.join();
    // Read only after the join, when neither thread is calculating any more.
    EXPECT_FALSE(calculations.overlapped);
    app.pumpDocumentUpdates();
}

} // namespace

namespace {

// The cycle over the calculations themselves: an hour's ride at a steady 200 W with an FTP of
// 250 W gains its whole-workout range with metrics, power peaks and the rolling power channel.
TEST(UpdateCycleCalculations, AStaleRideIsCalculated)
{
    // No recorder is created in this test, so the figures below come from the calculations
    // themselves.
    BuildApp app;
    TestWorkoutDocument workout;
    workout.setSportType("Road Bike");
    workout.setFtp(250);
    auto* frame = new VXDataFrame();
    VXVector* time = frame->createVector("elapsedtime", 3600, 0);
    VXVector* power = frame->createVector("power", 3600, 0);
    for (unsigned int i = 0; i < 3600; ++i) {
        // Times run from 1 to 3600, one row a second, which gives the whole-workout range its
        // length of 3600.
        time->add(i + 1.0);
        power->add(200);
    }
    ASSERT_TRUE(workout.addFrame(frame));

    ASSERT_TRUE(workout.needsUpdateDocument());
    workout.updateDocument();
    EXPECT_FALSE(workout.needsUpdateDocument());
    auto const* all = static_cast<VXWorkoutRangeItem const*>(workout.findRangeByTag("all"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->length(), 3600);
    // At constant power the normalized value equals the plain average, so 200 is expected.
    EXPECT_NEAR(all->np(), 200, 1);
    // 200 W over 250 W is 0.8, and one hour scores 0.8 squared times 100, which is 64.
    EXPECT_NEAR(all->tss(), 64, 1); // an hour at 0.8 of FTP
    EXPECT_GT(workout.countRangesWithTag("\tbestpower"), 0u);
    EXPECT_NE(workout.findVector("_rapower4"), nullptr);

    // Recalculating on demand leaves the same results.
    workout.onBurgermenuClicked("recalculate");
    // Looked up again, because a recalculation may replace the range and leave the old pointer
    // dangling.
    all = static_cast<VXWorkoutRangeItem const*>(workout.findRangeByTag("all"));
    ASSERT_NE(all, nullptr);
    EXPECT_NEAR(all->tss(), 64, 1);
    app.pumpDocumentUpdates();
}

} // namespace
