/*
 * Checks slider, progress bar, colour well, image and web peers by building a VX widget under the
 * fixture's parent, fetching the Qt control behind it with controlOf and comparing the two sides.
 * Input goes in either as the program would set it, through the widget, or as a user would,
 * through the control. Reports to the parent are read back with actionsFrom under the widget's
 * tag. They add up until parent.events is cleared, so the order of clearing, setting and dragging
 * decides the expected counts.
 */
#include "BVColorWell.h"
#include "BVConvert.h"
#include "BVImageView.h"
#include "BVNativeImageWidget.h"
#include "BVNativeProgressWidget.h"
#include "BVNativeSliderWidget.h"
#include "BVNativeWebWidget.h"
#include "BVProgressIndicator.h"
#include "BVSlider.h"
#include "ShellPeerSupport.h"
#include "WebLoopbackServer.h"

#include "app/VXApp.h"
#include "runtime/VXClass.h"
#include "ui/VXProgressWidget.h"
#include "widgets/VXColorPickerWidget.h"
#include "widgets/VXImageWidget.h"
#include "widgets/VXSliderWidget.h"

#include <QBuffer>
#include <QColorDialog>
#include <QEvent>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <memory>

namespace {

using SmallControl = PeerHost;

} // namespace

TEST_F(SmallControl, SliderSnapsToStepsAndReportsEachNewStepOnce)
{
    VXSliderWidget slider(&parent);
    slider.setTag("s");
    // The height of 0 is deliberate: the control must take the standard widget height and not the
    // one in the rectangle.
    slider.setExteriorRect(VXRect(0, 0, 120, 0));
    auto* control = controlOf<BVSlider>(slider);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->height(), int(theVXApp()->standardWidgetHeight()));
    struct Move {
        double to;
        double shown;
        size_t reports;
    } const moves[] = {{3.4, 3, 1}, {3.45, 3, 1}, {3.6, 4, 2}, {0, 0, 3}};
    // The report counts are running totals. 3.4 snaps to 3 and is the first report; 3.45 snaps to
    // 3 again and adds none; 3.6 gives 4 and the second; 0 gives the third.
    for (Move const& move : moves) {
        control->userMovedTo(move.to);
        EXPECT_DOUBLE_EQ(slider.nativeWidget()->pos(), move.shown);
        EXPECT_EQ(actionsFrom("s").size(), move.reports) << move.to;
    }
    // Steps count from the minimum, not from zero: with 1, 3, 5 and so on, 4.2 lies 1.6 steps
    // above 1, which rounds to 2 steps and gives 5.
    slider.setRange(1, 10, 2);
    control->userMovedTo(4.2);
    EXPECT_DOUBLE_EQ(control->value(), 5);

    // A value set by the program is shown as it is and reported by nobody; a drag back to the
    // last reported value after it is a change.
    slider.setRange(0, 10, 1);
    // Cleared here so that the final count covers just the two setPos calls and the drag; a total
    // of 1 then shows that setPos added nothing.
    parent.events.clear();
    slider.setPos(2.5);
    EXPECT_DOUBLE_EQ(control->value(), 2.5);
    slider.setPos(5);
    control->userMovedTo(0);
    EXPECT_EQ(actionsFrom("s").size(), 1u);
}

TEST_F(SmallControl, SliderWithoutAUsableStepDoesNotSnap)
{
    VXSliderWidget slider(&parent);
    slider.setTag("s");
    auto* control = controlOf<BVSlider>(slider);
    // NaN needs its own round because every ordered comparison with it is false, so a test such as
    // step <= 0 would let it through.
    for (double step : {0.0, -1.0, std::nan("")}) {
        parent.events.clear();
        slider.setRange(0, 10, step);
        // Puts the slider back to 0, since from the second round on it would already stand at 3.3
        // and the drag would change nothing.
        slider.setPos(0);
        control->userMovedTo(3.3);
        EXPECT_DOUBLE_EQ(control->value(), 3.3) << step;
        EXPECT_EQ(actionsFrom("s").size(), 1u);
    }
    // Dragging with the mouse moves it too.
    slider.setExteriorRect(VXRect(0, 0, 120, 20));
    // Restores a usable step after the NaN round. A press two pixels from the right edge may fall
    // just short of the maximum, and snapping to whole steps brings it to exactly 10.
    slider.setRange(0, 10, 1);
    parent.events.clear();
    QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, QPoint(control->width() - 2, 10));
    EXPECT_DOUBLE_EQ(control->value(), 10);
    EXPECT_EQ(actionsFrom("s").size(), 1u);
}

TEST_F(SmallControl, ProgressBarIsStillUntilItHasARangeAndCentresItself)
{
    VXProgressWidget progress(&parent);
    auto* bar = controlOf<BVProgressIndicator>(progress);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->indeterminate());
    progress.setExteriorRect(VXRect(10, 20, 200, 40));
    // The bar is 20 high in a space of 40, so the spare 20 is split evenly and the top moves from
    // 20 to 30.
    EXPECT_EQ(bar->geometry(), QRect(10, 30, 200, 20));
    progress.setRange(0, 5);
    progress.setValue(2);
    EXPECT_FALSE(bar->indeterminate());
    // The control holds the share of the range, 2 / 5 = 0.4, while the peer still answers with the
    // plain value 2.
    EXPECT_DOUBLE_EQ(bar->fraction(), 0.4);
    EXPECT_FLOAT_EQ(progress.nativeWidget()->value(), 2);
    EXPECT_TRUE(progress.nativeWidget()->enabled());
}

TEST_F(SmallControl, ColourWellReportsPanelColoursUntilItsViewIsHidden)
{
    VXColorPickerWidget picker(&parent);
    picker.setTag("colour");
    picker.setExteriorRect(VXRect(0, 0, 40, 50));
    auto* well = controlOf<BVColorWell>(picker);
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->height(), int(theVXApp()->standardWidgetHeight()));
    EXPECT_EQ(picker.nativeWidget()->color().red(), 0.0f) << "black until set";
    picker.setColor(VXColor::colorWithFloats(0.2f, 0.4f, 0.6f, 0.5f));
    // The colour is read back through the peer, so it has been converted both ways; the tolerance
    // leaves room for rounding in the channels.
    VXColor const back = picker.nativeWidget()->color();
    EXPECT_NEAR(back.green(), 0.4f, 0.01f);
    EXPECT_NEAR(back.alpha(), 0.5f, 0.01f);
    EXPECT_TRUE(actionsFrom("colour").empty());

    QColorDialog* panel = BVColorWell::sharedColorPanel(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QColorDialog::standardColor(0), QColor(toQColor(colorPower).rgb()));
    EXPECT_EQ(QColorDialog::standardColor(27), QColor(QStringLiteral("#808080")));
    QTest::mouseClick(well, Qt::LeftButton);
    EXPECT_TRUE(well->isActive());
    EXPECT_TRUE(panel->isVisible());
    panel->setCurrentColor(Qt::red);
    panel->setCurrentColor(Qt::blue);
    // Kept as the baseline for the check after hiding. The bound above 2 is open because opening
    // the panel may report a colour as well.
    size_t const reported = actionsFrom("colour").size();
    EXPECT_GE(reported, 2u) << "each colour the panel applies is reported";
    EXPECT_EQ(actionsFrom("colour").back(), "changed ");
    EXPECT_EQ(well->color(), QColor(Qt::blue));

    // Hiding the view that holds the well deactivates it and closes the panel.
    parent.setVisible(false);
    EXPECT_FALSE(well->isActive());
    EXPECT_FALSE(panel->isVisible());
    // The panel is shared and can still change colour while closed; an unchanged count shows that
    // the well no longer listens to it.
    panel->setCurrentColor(Qt::green);
    EXPECT_EQ(actionsFrom("colour").size(), reported);
    parent.setVisible(true);
}

TEST_F(SmallControl, ImageFromAFileAndAFailedOneLeavesThePicture)
{
    VXImageWidget image(&parent);
    image.setExteriorRect(VXRect(0, 0, 50, 50));
    auto* view = controlOf<BVImageView>(image);
    ASSERT_NE(view, nullptr);
    QTemporaryDir folder;
    QString const file = folder.filePath("dot.png");
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(file));
    auto* peer = static_cast<BVNativeImageWidget*>(image.nativeWidget());
    EXPECT_TRUE(peer->setImageUsingPath(file.toStdString(), 0, 0));
    EXPECT_EQ(view->image().size(), QSize(4, 4));
    // Both failures, an unknown resource and a missing file, must return false and keep the 4 by 4
    // picture loaded before them.
    EXPECT_FALSE(image.setImageUsingResource("no such picture", 10, 10));
    EXPECT_FALSE(peer->setImageUsingPath(folder.filePath("none.png").toStdString(), 0, 0));
    EXPECT_EQ(view->image().size(), QSize(4, 4));
}

namespace {

// Counts the paint events a widget receives.
struct SmallControlPaints : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The base class returns false, so the paint event is counted and still reaches the view.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A picture fetched from the network shows as soon as it has arrived, without waiting for
// something else to repaint the view.
TEST_F(SmallControl, ADownloadedPictureShowsWhenItArrives)
{
    QImage dot(6, 6, QImage::Format_ARGB32);
    dot.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(dot.save(&buffer, "PNG"));
    // The answer comes late, after the repaint that the request itself asks for.
    std::string const body(png.constData(), size_t(png.size()));
    WebLoopbackServer server([body](WebLoopbackServer::Request const&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return WebLoopbackServer::answer(200, "OK", body);
    });

    VXImageWidget image(&parent);
    image.setExteriorRect(VXRect(0, 0, 50, 50));
    auto* view = controlOf<BVImageView>(image);
    ASSERT_NE(view, nullptr);
    view->show();
    // A window that is not exposed gets no paint events, so counting could not work before this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    auto* peer = static_cast<BVNativeImageWidget*>(image.nativeWidget());
    SmallControlPaints paints;
    view->installEventFilter(&paints);
    peer->setImageUsingUrl(server.url("/avatar.png"));
    // Runs the event loop long enough for the request's own repaint, yet well within the server's
    // 200 ms delay; the count is then reset so that later paints stand apart.
    QTest::qWait(50);
    ASSERT_TRUE(view->image().isNull()) << "the answer is still on its way";
    paints.count = 0;
    // Waits for both the picture and a paint, for about 3 seconds at the least before giving up.
    // qWait keeps the event loop running, which delivers both.
    for (int i = 0; i < 600 && (view->image().isNull() || paints.count == 0); ++i)
        QTest::qWait(5);
    view->removeEventFilter(&paints);
    ASSERT_EQ(view->image().size(), QSize(6, 6));
    EXPECT_GT(paints.count, 0) << "the view repaints with the picture that arrived";
}

TEST_F(SmallControl, WebPeerLoadsNothingAndPicturesItself)
{
    RecordingWidget owner("BVNativeCustomWidget", &parent);
    // The created object belongs to the caller. It is declared after owner and so destroyed before
    // it, while peer is only a typed pointer to the same object.
    std::unique_ptr<VXObject> made(VXClass::createObject("BVNativeWebWidget"));
    auto* peer = dynamic_cast<BVNativeWebWidget*>(made.get());
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(peer->create(&owner, parent.nativeWidget()));
    peer->setExteriorRect(VXRect(0, 0, 60, 40));
    peer->setUrl("http://example.invalid/");
    EXPECT_EQ(peer->url(), "");
    peer->setEnabled(false);
    EXPECT_FALSE(peer->enabled());
    // An empty rectangle asks for the whole widget, hence the width of 60 from setExteriorRect.
    // The caller owns the returned image.
    std::unique_ptr<VXImage> picture(peer->imageFromWidget(VXRect(0, 0, 0, 0)));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 60);
}
