/*
 * Checks the busy overlay's spinner, both its background ticker and its drawing. The ticker queues
 * repaint requests from its own thread, and they stay in FakePeers until pump() runs them on the
 * test's thread. Ticker tests therefore wait for the queue to fill before they pump. Tests of
 * steps and drawing stop the ticker first and move the ring with bump(), so that no tick changes
 * the step between two checks.
 */
#include "WidgetTestSupport.h"

#include "widgets/VXBusyWidget.h"
#include "widgets/VXSpinContent.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

// Waits (without timing anything) until the ticker has asked for at least n repaints.
void waitForRedraws(size_t n)
{
    // Nothing is pumped while waiting, so the count can reach n. There is no time limit, so a
    // ticker must be running when this is called.
    while (FakePeers::queued() < n)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

using VXBusyWidgetTest = WidgetTest;

TEST_F(VXBusyWidgetTest, TickerAsksTheOverlayToRepaint)
{
    auto* panel = new HostWidget(root);
    panel->setExteriorRect(VXRect(0, 0, 200, 100));
    panel->setBusy(true);
    VXBusyWidget* overlay = panel->busyWidget();
    ASSERT_NE(overlay->spinContent(), nullptr);
    EXPECT_TRUE(overlay->spinContent()->running());
    waitForRedraws(2);
    // Clears what the set-up recorded, so an invalidation found below comes from the pumped
    // repaints.
    fakePeer(overlay)->clearRecords();
    EXPECT_GE(FakePeers::pump(), 2u);
    EXPECT_FALSE(fakePeer(overlay)->invalidated.empty()) << "\"redraw\" repaints the overlay";
    panel->setBusy(false);
}

// The ticker is joined before the overlay goes; repaints still queued are dropped.
TEST_F(VXBusyWidgetTest, DestroyingTheOverlayStopsTheTickerAndDropsQueuedRepaints)
{
    auto* panel = new HostWidget(root);
    panel->setExteriorRect(VXRect(0, 0, 200, 100));
    panel->setBusy(true);
    waitForRedraws(1);
    panel->setBusy(false);
    // The count is taken once setBusy(false) has returned. A ticker still alive would add to it
    // during the 250 ms pause.
    size_t const queued = FakePeers::queued();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(FakePeers::queued(), queued) << "no ticks after the overlay is gone";
    FakePeers::pump();

    // The second round ends the overlay through its owner's destructor instead of setBusy(false),
    // again with a repaint queued.
    panel->setBusy(true);
    waitForRedraws(1);
    delete panel; // the busy widget goes with its owner
    FakePeers::pump();
}

// A spinner runs from construction, so the first start() meets a running ticker and the second
// stop() a stopped one. The last start() shows that it can be restarted.
TEST_F(VXBusyWidgetTest, StartAndStopAreIdempotent)
{
    VXSpinContent spin(nullptr, nullptr);
    EXPECT_TRUE(spin.running());
    spin.start();
    EXPECT_TRUE(spin.running());
    spin.stop();
    EXPECT_FALSE(spin.running());
    spin.stop();
    spin.start();
    EXPECT_TRUE(spin.running());
}

// Fourteen bumps on a ring of 12 pass the end at least once: from step 0 they lead to 2, from step
// 11 to 1.
TEST_F(VXBusyWidgetTest, StepsGoRoundTheRing)
{
    VXSpinContent spin(nullptr, nullptr);
    spin.stop();
    unsigned int const start = spin.step();
    for (int k = 0; k < 14; ++k)
        spin.bump();
    EXPECT_EQ(spin.step(), (start + 14) % 12);
}

TEST_F(VXBusyWidgetTest, SpokesFadeBehindTheBrightOne)
{
    VXSpinContent spin(nullptr, nullptr);
    spin.stop();
    // Bumping goes round the ring, so step 3 is reached from any start.
    while (spin.step() != 3)
        spin.bump();
    spin.setRect(VXRect(0, 0, 10, 10)); // smaller than the spinner: still centred
    RecordingDrawingContext dc(VXRect(0, 0, 10, 10), VXRect(0, 0, 10, 10));
    spin.draw(&dc);
    auto lines = dc.opsOfKind(RecordingDrawingContext::Line);
    ASSERT_EQ(lines.size(), 12u);
    float const a = spin.spinnerColor().alpha();
    // Step 3 makes spoke 3 the bright one. Each spoke behind it has 0.8 of the next one's alpha,
    // so 2 and 1 get 0.8 and 0.64 of the full value.
    EXPECT_FLOAT_EQ(lines[3].lineColor.alpha(), a);
    EXPECT_FLOAT_EQ(lines[2].lineColor.alpha(), a * 0.8f);
    EXPECT_FLOAT_EQ(lines[1].lineColor.alpha(), a * 0.8f * 0.8f);
    EXPECT_FLOAT_EQ(lines[0].lineWidth, 32 * 0.09f);
    // Spoke 11 is turned a whole circle: straight up from the centre (5, 5).
    EXPECT_NEAR(lines[11].points[0].x(), 5, 1e-4);
    // The spinner is 32 across, so spokes end 16 from the centre and start at 9.6. Here that is y
    // = -4.6 to -11, outside the 10 x 10 rectangle.
    EXPECT_NEAR(lines[11].points[0].y(), 5 - 9.6f, 1e-4);
    EXPECT_NEAR(lines[11].points[1].y(), 5 - 16, 1e-4);
    auto fill = dc.opsOfKind(RecordingDrawingContext::SolidRect);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_FLOAT_EQ(fill[0].fillColor.alpha(), 0.5f);
}

// The first point is the centre. (1, 0) lies one above (1, 1) with y growing downwards, and a
// quarter turn brings it to the right, to (2, 1).
TEST_F(VXBusyWidgetTest, RotatePoint)
{
    VXPoint const p = rotatePoint(VXPoint(1, 1), VXPoint(1, 0), static_cast<float>(std::numbers::pi / 2));
    EXPECT_NEAR(p.x(), 2, 1e-6);
    EXPECT_NEAR(p.y(), 1, 1e-6);
}
