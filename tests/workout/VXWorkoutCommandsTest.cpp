/*
 * Checks what the recalculate command of the burger menu does to a workout shown in a view. Each
 * test prepares a workout that is up to date, sends an action, and then compares the recorded
 * calculation calls, the hints delivered to the view and the modified flag. Some updates reach the
 * view at once, others only when the test pumps the document updates.
 */
#include "FakeCalculations.h"
#include "NativeFileTestHelpers.h"

#include <gtest/gtest.h>

using namespace workouttest;

namespace {

// Serves only as an identity for adding and removing a view; the pointer refers to no object and
// must not be dereferenced.
VXRootWidget* fakeView()
{
    return reinterpret_cast<VXRootWidget*>(std::uintptr_t(128));
}

// Kept at namespace scope because the handler that fills it is a lambda without captures.
std::vector<unsigned int> viewHints;

class WorkoutCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewHints.clear();
        VXDocumentBase::setViewHandlers([](VXRootWidget*, unsigned int hints, VXObject*) { viewHints.push_back(hints); },
                                        [](VXRootWidget*) {});
    }
    // The handlers are static state of the document class and would otherwise stay installed for
    // later tests.
    void TearDown() override { VXDocumentBase::setViewHandlers(nullptr, nullptr); }

    // A current workout of the sport, shown in one view.
    void prepare(TestWorkoutDocument& workout, std::string const& sport)
    {
        // The update and the pump come first, so that nothing is pending. Only then are the flag
        // and the recordings cleared, which leaves each test with the effects of its own action.
        workout.setSportType(sport);
        workout.addFrame(frameWithChannels({"power"}, 30));
        workout.addWorkoutRange(new VXWorkoutRangeItem("Lap", "range13", 0, 10, true));
        workout.updateDocument();
        app.openDocument(&workout);
        workout.addWidget(fakeView());
        app.pumpDocumentUpdates();
        workout.setDocumentModified(false);
        calculations.clear();
        viewHints.clear();
    }

    BuildApp app;
    FakeCalculations calculations;
};

TEST_F(WorkoutCommandsTest, RecalculateOnACurrentWorkout)
{
    TestWorkoutDocument workout;
    prepare(workout, "Swim");
    ASSERT_TRUE(workout.action("burgermenu", "clicked", "recalculate"));
    // The order matters: rolling values first, then the lap, the whole workout and the range list.
    // A swim has no peaks call.
    EXPECT_EQ(calculations.calls(), (std::vector<std::string>{"rollingPower", "rollingPace", "metrics:range13",
                                                              "metrics:all", "rangeList"}));
    // Delivered to the view at once; the update finds nothing stale, so nothing is saved.
    EXPECT_EQ(viewHints, (std::vector<unsigned int>{0x8000}));
    EXPECT_FALSE(workout.documentModified());
    EXPECT_EQ(app.pumpDocumentUpdates(), 0u);
    workout.removeWidget(fakeView());
}

TEST_F(WorkoutCommandsTest, RecalculateRebuildsThePeaksOfTheSport)
{
    struct Case {
        char const* sport;
        char const* peaks;
    } const cases[] = {{"Mountain Bike", "peaks:power"}, {"Walk", "peaks:speed"}, {"Row", "peaks:speed"}};
    for (Case const& c : cases) {
        TestWorkoutDocument workout;
        prepare(workout, c.sport);
        workout.action("burgermenu", "clicked", "recalculate");
        std::vector<std::string> const calls = calculations.calls();
        ASSERT_GE(calls.size(), 3u);
        // Peaks follow the two rolling calculations, hence index 2. Mountain Bike uses power; Walk
        // and Row use speed, though the frame has only power.
        EXPECT_EQ(calls[2], c.peaks) << c.sport;
        workout.removeWidget(fakeView());
    }
}

TEST_F(WorkoutCommandsTest, RecalculateOnAStaleWorkoutAlsoUpdatesIt)
{
    TestWorkoutDocument workout;
    prepare(workout, "Road Bike");
    workout.setNeedsUpdate(true);
    workout.action("burgermenu", "clicked", "recalculate");
    EXPECT_TRUE(calculations.called("derived"));
    EXPECT_TRUE(workout.documentModified());
    EXPECT_EQ(viewHints, (std::vector<unsigned int>{0x8000}));
    EXPECT_EQ(app.pumpDocumentUpdates(), 1u);
    // The command sends 0x8000 at once. The pump then adds 0x8008, which is the same bit together
    // with 0x0008.
    EXPECT_EQ(viewHints, (std::vector<unsigned int>{0x8000, 0x8008}));
    workout.removeWidget(fakeView());
}

TEST_F(WorkoutCommandsTest, OtherCommandsAndSendersLeaveTheWorkoutAlone)
{
    TestWorkoutDocument workout;
    prepare(workout, "Road Bike");
    EXPECT_TRUE(workout.action("burgermenu", "clicked", "preferences"));
    // Command names are case sensitive. The known sender still gets true for a command that does
    // nothing, while an unknown sender gets false.
    EXPECT_TRUE(workout.action("burgermenu", "clicked", "Recalculate"));
    EXPECT_FALSE(workout.action("othermenu", "clicked", "recalculate"));
    EXPECT_TRUE(calculations.calls().empty());
    EXPECT_TRUE(viewHints.empty());
    EXPECT_FALSE(workout.documentModified());
    EXPECT_EQ(VXWorkoutDocument::thisActionMap(), workout.actionMap());
    EXPECT_EQ(VXWorkoutDocument::thisActionMap()->baseMap(), VXDocumentBase::thisActionMap());
    workout.removeWidget(fakeView());
}

} // namespace
