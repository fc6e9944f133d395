#include "BVApp.h"
#include "BVNativeCustomScrollWidget.h"
#include "BVNativeCustomWidget.h"
#include "BVScrollView.h"
#include "BVView.h"
#include "ShellTestSupport.h"

#include "widgets/VXBusyWidget.h"
#include "widgets/VXCustomScrollingWidget.h"
#include "widgets/VXImage.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ScrollingRecorder : public VXCustomScrollingWidget {
public:
    ScrollingRecorder(VXCustomWidget* parent) : VXCustomScrollingWidget("BVNativeCustomScrollWidget", parent) {}
    bool onVerticalScroll(float position, float previous) override
    {
        events.push_back("v " + std::to_string(int(position)) + " " + std::to_string(int(previous)));
        return true;
    }
    bool onHorizontalScroll(float position, float) override
    {
        events.push_back("h " + std::to_string(int(position)));
        return true;
    }
    bool onMouseMove(VXPoint) override
    {
        events.push_back("move");
        return true;
    }
    std::vector<std::string> events;
};

BVView* viewOf(VXWidgetBase& widget)
{
    return static_cast<BVView*>(widget.nativeWidget()->handle());
}

} // namespace

TEST(CustomWidget, MouseAndKeysReachTheCoreWidget)
{
    HostWidget host;
    RecordingWidget widget("BVNativeCustomWidget", &host);
    widget.setExteriorRect(VXRect(10, 10, 200, 100));
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    BVView* view = viewOf(widget);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(10, 10, 200, 100));

    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 30));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::AltModifier, QPoint(20, 30));
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_GE(widget.count("down 20,30 1"), 1u);
    EXPECT_GE(widget.count("up 20,30 1"), 1u);
    EXPECT_EQ(widget.count("double 20,30 4"), 1u);
    EXPECT_EQ(widget.count("key a"), 1u);

    widget.events.clear();
    QTest::mouseMove(view, QPoint(40, 40));
    QTest::mouseMove(view, QPoint(40, 40));
    EXPECT_LE(widget.count("move 40,40"), 1u) << "an unchanged point is reported once";

    // A drag: press, move with the button held, release.
    widget.events.clear();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent drag(QEvent::MouseMove, QPointF(50, 60), view->mapToGlobal(QPointF(50, 60)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drag);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    EXPECT_EQ(widget.count("drag 50,60"), 1u);
    host.window()->hide();
}

TEST(CustomWidget, EventsOfAnUnboundViewReachNothing)
{
    HostWidget host;
    auto* widget = new RecordingWidget("BVNativeCustomWidget", &host);
    QPointer<BVView> view = viewOf(*widget);
    delete widget;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->nativeWidget(), nullptr);
    // The view is still there until the loop deletes it; input must not crash.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::keyClick(view, Qt::Key_B);
    QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view);
}

TEST(CustomWidget, BringToFrontKeepsTheViewBound)
{
    HostWidget host;
    RecordingWidget first("BVNativeCustomWidget", &host);
    RecordingWidget second("BVNativeCustomWidget", &host);
    first.nativeWidget()->bringToFront();
    BVView* view = viewOf(first);
    EXPECT_EQ(view->nativeWidget(), first.nativeWidget());
    QWidget* parent = view->parentWidget();
    EXPECT_EQ(parent->children().last(), view);
    QTest::keyClick(view, Qt::Key_C);
    EXPECT_EQ(first.count("key c"), 1u);
}

TEST(CustomWidget, PictureOfAWidgetAndTheBoundsByDefault)
{
    HostWidget host;
    RecordingWidget widget("BVNativeCustomWidget", &host);
    widget.setExteriorRect(VXRect(0, 0, 50, 40));
    std::unique_ptr<VXImage> whole(widget.nativeWidget()->imageFromWidget(nullRect));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width(), 50.0f);
    EXPECT_EQ(whole->height(), 40.0f);
    EXPECT_GE(widget.draws, 1);
}

TEST(ScrollWidget, ReportsScrollingAndKeepsThePositionWhenTheContentGrows)
{
    HostWidget host;
    RecordingWidget panel("BVNativeCustomWidget", &host);
    panel.setExteriorRect(VXRect(0, 0, 300, 200));
    auto* scrolling = new ScrollingRecorder(&panel);
    auto* peer = dynamic_cast<BVNativeCustomScrollWidget*>(scrolling->nativeWidget());
    ASSERT_NE(peer, nullptr);
    scrolling->setExteriorRect(VXRect(0, 0, 100, 100));
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));

    scrolling->setContentSize(VXSize(100, 1000));
    EXPECT_EQ(peer->contentSize(), VXSize(100, 1000));
    scrolling->nativeWidget()->setScrollPoint(VXPoint(0, 200));
    EXPECT_EQ(peer->scrollPoint(), VXPoint(0, 200));
    ASSERT_GE(scrolling->events.size(), 2u);
    EXPECT_EQ(scrolling->events[0], "v 200 0");
    EXPECT_EQ(scrolling->events[1], "move");
    EXPECT_EQ(std::count(scrolling->events.begin(), scrolling->events.end(), "h 0"), 0);

    scrolling->events.clear();
    scrolling->setContentSize(VXSize(100, 1000));
    scrolling->setContentSize(VXSize(100, 2000));
    EXPECT_EQ(peer->scrollPoint(), VXPoint(0, 200)) << "growing keeps the position";
    EXPECT_TRUE(scrolling->events.empty());

    // Wheel input scrolls through Qt's own handling.
    QWheelEvent wheel(QPointF(50, 50), peer->scrollView()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(peer->scrollView()->viewport(), &wheel);
    EXPECT_GT(peer->scrollPoint().y(), 200.0f);
    delete scrolling;
    host.window()->hide();
}

namespace {

// Lays its content out as a chart does: as wide as it is given, taller than its frame.
class TallContent : public VXCustomScrollingWidget {
public:
    explicit TallContent(VXCustomWidget* parent) : VXCustomScrollingWidget("BVNativeCustomScrollWidget", parent) {}
    void layoutThis() override
    {
        widths.push_back(layoutRect().width());
        setContentSize(VXSize(layoutRect().width(), 1000));
    }
    std::vector<float> widths;
};

// Serves events until the tall content's vertical scroll bar shows and the content is laid out to
// the width left beside it, without a horizontal scroll bar: the scroll area settles its bars
// through queued events, which a loaded machine serves late. Bounded; the checks that follow tell
// what did not settle.
void waitUntilLaidOutBesideTheScrollBar(TallContent const& content, BVNativeCustomScrollWidget& peer)
{
    auto const settled = [&] {
        QScrollArea const* view = peer.scrollView();
        return view->verticalScrollBar()->isVisible() && !content.widths.empty() &&
               content.widths.back() == float(view->viewport()->width()) && !view->horizontalScrollBar()->isVisible();
    };
    for (int i = 0; i < 1000 && !settled(); ++i)
        QTest::qWait(5);
}

} // namespace

// The vertical scroll bar that tall content brings takes width: the content is laid out again to
// the narrower view instead of gaining a horizontal scroll bar for the width it lost.
TEST(ScrollWidget, AScrollBarThatNarrowsTheViewLaysTheContentOutAgain)
{
    HostWidget host;
    RecordingWidget panel("BVNativeCustomWidget", &host);
    panel.setExteriorRect(VXRect(0, 0, 300, 200));
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    auto* tall = new TallContent(&panel);
    auto* peer = dynamic_cast<BVNativeCustomScrollWidget*>(tall->nativeWidget());
    ASSERT_NE(peer, nullptr);
    tall->setExteriorRect(VXRect(0, 0, 120, 100));
    tall->layout(true);
    waitUntilLaidOutBesideTheScrollBar(*tall, *peer);
    int const visible = peer->scrollView()->viewport()->width();
    EXPECT_LT(visible, 120) << "the vertical scroll bar shows";
    ASSERT_FALSE(tall->widths.empty());
    EXPECT_EQ(tall->widths.back(), float(visible));
    EXPECT_FALSE(peer->scrollView()->horizontalScrollBar()->isVisible());
    // A wider frame is laid out by its parent, as a pane's layout does; the scroll view adds no
    // more than one layout of its own.
    size_t const before = tall->widths.size();
    tall->setExteriorRect(VXRect(0, 0, 160, 100));
    tall->layout(true);
    waitUntilLaidOutBesideTheScrollBar(*tall, *peer);
    // Layouts of its own would come now.
    QTest::qWait(50);
    EXPECT_LE(tall->widths.size(), before + 2);
    EXPECT_EQ(tall->widths.back(), float(peer->scrollView()->viewport()->width()));
    EXPECT_FALSE(peer->scrollView()->horizontalScrollBar()->isVisible());
    delete tall;
    host.window()->hide();
}

TEST(ScrollWidget, CannotBeMadeUnderAPeerThatIsNotCustom)
{
    HostWidget host;
    // A widget without any parent peer: creation fails and no view is made.
    ScrollingRecorder orphan(nullptr);
    EXPECT_EQ(orphan.nativeWidget() ? orphan.nativeWidget()->handle() : nullptr, nullptr);
}

TEST(CustomWidget, BusyOverlayHasAPeerAndSpinnerRedrawsArriveSafely)
{
    HostWidget host;
    RecordingWidget widget("BVNativeCustomWidget", &host);
    widget.setBusy(true);
    ASSERT_NE(widget.busyWidget(), nullptr);
    ASSERT_NE(widget.busyWidget()->nativeWidget(), nullptr);
    EXPECT_NE(widget.busyWidget()->nativeWidget()->handle(), nullptr);
    widget.setBusy(false);
    QTest::qWait(20);
}
