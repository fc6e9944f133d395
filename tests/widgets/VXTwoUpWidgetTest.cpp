/*
 * Checks the container that divides its extent between two panes and a splitter: the modes that
 * decide which pane gives way on a resize, collapsing and restoring, dragging, and the grabber
 * picture on the bar. The fixture's make builds a container of a known size with recording panes.
 * Setting a ratio or a dimension moves the panes at once, whereas a new exterior rectangle takes
 * effect with the following layout call. With the fixed font metrics the splitter takes 10, so a
 * width of 410 leaves 400 to divide, the figure behind most of the numbers.
 */
#include "WidgetTestSupport.h"

#include "widgets/VXImageContent.h"
#include "widgets/VXSplitterContent.h"
#include "widgets/VXSplitterWidget.h"
#include "widgets/VXTwoUpWidget.h"

#include <cmath>
#include <limits>

namespace {

// Line height 17: splitter thickness 10, minimum pane size 85.
struct TwoUpTest : WidgetTest {
    void SetUp() override
    {
        TestFontFactory::setStandardMetrics({17, 8, 13});
        WidgetTest::SetUp();
    }
    void TearDown() override
    {
        // The drag test points the home document at one of its locals, which is gone by now, so it
        // is cleared before the base teardown can meet it.
        app.setHomeDocument(nullptr);
        WidgetTest::TearDown();
        TestFontFactory::resetStandardMetrics();
    }
    // A container of the size with two panes.
    VXTwoUpWidget* make(VXTwoUpWidget::Orientation orientation, VXTwoUpWidget::Maintain maintain, VXSize size,
                        bool panes = true)
    {
        auto* container = new VXTwoUpWidget(root, orientation, maintain);
        container->setTag("split");
        // The size is set before the panes go in, so there is an extent to divide when they are
        // placed.
        container->setExteriorRect(VXRect(VXPoint(0, 0), size));
        if (panes) {
            first = new HostWidget(container);
            first->setTag("first");
            second = new HostWidget(container);
            second->setTag("second");
            container->setFirst(first);
            container->setSecond(second);
        }
        // Placing the panes can raise actions of its own; tests count from here.
        root->seen.clear();
        return container;
    }
    int changes() const
    {
        // The splitter carries the container's tag, so this counts what arrives under "split" from
        // either of them.
        return static_cast<int>(std::count(root->seen.begin(), root->seen.end(), SeenAction{"split", "changed", ""}));
    }
    // These point at the panes of the container made last; each make with panes overwrites them.
    HostWidget* first = nullptr;
    HostWidget* second = nullptr;
};

} // namespace

TEST_F(TwoUpTest, SizesComeFromTheStandardLineHeight)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200), false);
    EXPECT_FLOAT_EQ(c->splitterThickness(), 10);
    // Five line heights of 17. A pane that would be smaller is collapsed rather than shown.
    EXPECT_FLOAT_EQ(c->minimumPaneSize(), 85);
    EXPECT_EQ(c->splitter()->tag(), "split");
}

TEST_F(TwoUpTest, EmptyAndSinglePaneContainers)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200), false);
    c->layout(false);
    EXPECT_FALSE(c->splitter()->visible());
    EXPECT_TRUE(c->firstCollapsed());
    EXPECT_TRUE(c->secondCollapsed());
    auto* only = new HostWidget(c);
    // No layout call is needed: a single pane is shown at once over the whole extent, with no room
    // set aside for a splitter.
    c->setSecond(only);
    EXPECT_FALSE(c->splitter()->visible());
    EXPECT_TRUE(only->visible());
    EXPECT_EQ(only->exteriorRect(), VXRect(0, 0, 410, 200));
}

TEST_F(TwoUpTest, RatioDividesTheSpaceAroundTheSplitter)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200));
    // A quarter of 400 is 100; the splitter follows at 100 and the second pane gets the other 300
    // from 110 on.
    c->setRatio(0.25f);
    EXPECT_EQ(first->exteriorRect(), VXRect(0, 0, 100, 200));
    EXPECT_EQ(c->splitter()->exteriorRect(), VXRect(100, 0, 10, 200));
    EXPECT_EQ(second->exteriorRect(), VXRect(110, 0, 300, 200));
    EXPECT_FLOAT_EQ(c->ratio(), 0.25f);
    EXPECT_FLOAT_EQ(c->rememberedFirst(), 100);
    c->setExteriorRect(VXRect(0, 0, 810, 200));
    c->layout(false);
    // 810 less the splitter leaves 800, a quarter of which is 200.
    EXPECT_EQ(first->exteriorRect().width(), 200) << "the ratio is kept";
}

TEST_F(TwoUpTest, MaintainModesKeepOnePane)
{
    struct Case {
        VXTwoUpWidget::Maintain mode;
        float first, second;
    };
    // At 410 the panes are 150 and 250. At 810 there are 800 to divide: keeping the first leaves
    // 650 for the second, keeping the second leaves 550 for the first.
    for (Case c : {Case{VXTwoUpWidget::MaintainFirst, 150, 650}, Case{VXTwoUpWidget::MaintainSecond, 550, 250}}) {
        VXTwoUpWidget* split = make(VXTwoUpWidget::Horizontal, c.mode, VXSize(410, 200));
        split->setFirstDimension(150);
        split->setExteriorRect(VXRect(0, 0, 810, 200));
        split->layout(false);
        EXPECT_FLOAT_EQ(split->firstDimension(), c.first) << c.mode;
        EXPECT_FLOAT_EQ(split->secondDimension(), c.second) << c.mode;
        delete split;
    }
}

TEST_F(TwoUpTest, StackedContainerDividesHeights)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Vertical, VXTwoUpWidget::MaintainRatio, VXSize(300, 410));
    c->setRatio(0.5f);
    EXPECT_EQ(first->exteriorRect(), VXRect(0, 0, 300, 200));
    EXPECT_EQ(c->splitter()->exteriorRect(), VXRect(0, 200, 300, 10));
    EXPECT_EQ(second->exteriorRect(), VXRect(0, 210, 300, 200));
    // A container that stacks its panes has a bar lying across, so its splitter is horizontal
    // while the container's own orientation is Vertical.
    EXPECT_TRUE(c->splitter()->isHorz());
    EXPECT_EQ(fakePeer(c->splitter())->cursor, CursorResizeUpDown);
}

TEST_F(TwoUpTest, ContainerThinnerThanTheSplitterHidesEverything)
{
    // As wide as the splitter exactly, which leaves 0 for the panes: the limit already counts as
    // too thin.
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(10, 200));
    c->layout(false);
    EXPECT_FALSE(c->splitter()->visible());
    EXPECT_FALSE(first->visible());
    EXPECT_FALSE(second->visible());
}

TEST_F(TwoUpTest, RatioIsClampedAndSurvivesAThinContainer)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200));
    // Ratios above 1 act as 1 and give the first pane the full 400; below 0 they act as 0, and NaN
    // must not reach the extents.
    c->setRatio(1.5f);
    EXPECT_FLOAT_EQ(c->firstDimension(), 400);
    c->setRatio(-1);
    EXPECT_FLOAT_EQ(c->firstDimension(), 0);
    c->setRatio(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(c->firstDimension(), 0);

    VXTwoUpWidget* thin = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(5, 200));
    thin->setRatio(0.5f);
    // With no room to divide, the extents hold the ratio itself, 0.5 and 0.5. Only their
    // proportion counts later, so at 410 they become 200 each.
    EXPECT_FLOAT_EQ(thin->firstDimension(), 0.5f);
    EXPECT_FLOAT_EQ(thin->secondDimension(), 0.5f);
    thin->setExteriorRect(VXRect(0, 0, 410, 200));
    thin->layout(false);
    EXPECT_FLOAT_EQ(thin->firstDimension(), 200);
}

// Both extents 0 (a container no wider than its splitter) must not give a NaN ratio.
TEST_F(TwoUpTest, RatioOfTwoEmptyPanesIsOneHalf)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainFirst, VXSize(10, 200));
    c->setFirstDimension(0);
    ASSERT_FLOAT_EQ(c->firstDimension() + c->secondDimension(), 0);
    EXPECT_FALSE(std::isnan(c->ratio()));
    // Dividing 0 by the sum 0 would give NaN, so an even split is reported instead.
    EXPECT_FLOAT_EQ(c->ratio(), 0.5f);
    c->setExteriorRect(VXRect(0, 0, 410, 200));
    c->setRatio(c->ratio());
    EXPECT_FLOAT_EQ(c->firstDimension(), 200) << "the stored ratio restores an even split";
}

TEST_F(TwoUpTest, CollapseAndRestoreOnARatioContainer)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200));
    c->setRatio(0.25f);
    root->seen.clear();
    c->collapseSecond();
    EXPECT_TRUE(c->secondCollapsed());
    EXPECT_FALSE(second->visible());
    // The first pane takes the full 410, not 400, because the splitter shrinks to nothing along
    // with the second pane.
    EXPECT_EQ(first->exteriorRect(), VXRect(0, 0, 410, 200));
    EXPECT_EQ(c->splitter()->exteriorRect().width(), 0);
    // At least one, not exactly one: how often the change is reported is left open.
    EXPECT_GE(changes(), 1);
    EXPECT_FLOAT_EQ(c->rememberedFirst(), 100) << "collapse leaves the remembered extents";

    root->seen.clear();
    c->restoreSecond();
    EXPECT_FALSE(c->secondCollapsed());
    EXPECT_TRUE(second->visible());
    // The size comes from the remembered extents, which the collapse did not touch.
    EXPECT_EQ(first->exteriorRect(), VXRect(0, 0, 100, 200));
    EXPECT_GE(changes(), 1);
}

TEST_F(TwoUpTest, CollapseOnAMaintainFirstContainerLeavesTheSecondShown)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainFirst, VXSize(410, 200));
    c->setFirstDimension(150);
    // The call has no effect in this mode: the second pane keeps 410 - 10 - 150 = 250.
    c->collapseSecond();
    EXPECT_FALSE(c->secondCollapsed());
    EXPECT_FLOAT_EQ(c->secondDimension(), 250);
}

TEST_F(TwoUpTest, CollapsingOneRestoresTheOtherFirst)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200));
    c->setRatio(0.5f);
    c->collapseSecond();
    root->seen.clear();
    // Both panes can't be collapsed at once, so the second is restored before the first is shut.
    c->collapseFirst();
    EXPECT_TRUE(c->firstCollapsed());
    EXPECT_FALSE(c->secondCollapsed());
    EXPECT_GE(changes(), 2) << "one from the restore, one from the collapse";
}

TEST_F(TwoUpTest, RestoreBringsAPaneBackToAtLeastTheMinimum)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200));
    c->setFirstDimension(50); // collapses the first pane; remembered extents stay 1 and 1
    ASSERT_TRUE(c->firstCollapsed());
    c->restoreFirst();
    EXPECT_FALSE(c->firstCollapsed());
    // The remembered 1 and 1 serve as a proportion, so half of 400 comes back, well above the
    // minimum of 85 and not the 50 that was asked for.
    EXPECT_FLOAT_EQ(c->firstDimension(), 200);
}

TEST_F(TwoUpTest, DraggingSetsTheFirstExtentAndReportsOnRelease)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200));
    c->setRatio(0.5f);
    VXSplitterWidget* bar = c->splitter();
    EXPECT_FALSE(bar->onMouseDrag(VXPoint(5, 5))) << "no home document: drags are ignored";

    int dummy = 0;
    // Drags only need a home document to be present. The pointer is not a real one, so nothing
    // reached from this test may read through it.
    app.setHomeDocument(reinterpret_cast<VXHomeDocument*>(&dummy));
    root->seen.clear();
    bar->onMouseDown(VXPoint(5, 50), 0);
    EXPECT_TRUE(c->dragging());
    // Pressed at 5 and moved to -45 is 50 to the left, so the first pane goes from 200 to 150.
    EXPECT_TRUE(bar->onMouseDrag(VXPoint(-45, 50)));
    EXPECT_FLOAT_EQ(c->firstDimension(), 150);
    EXPECT_FLOAT_EQ(c->rememberedFirst(), 200) << "a drag does not move the remembered extents";
    // The container's control is updated during the drag, so the panes follow the pointer before
    // the release.
    EXPECT_GE(fakePeer(c)->updates, 1);
    EXPECT_TRUE(bar->onMouseDrag(VXPoint(-180, 50))); // within the minimum of the left edge
    EXPECT_TRUE(c->firstCollapsed());
    EXPECT_FALSE(first->visible());
    // Taken before the release, because the drag itself may have reported changes of its own.
    int const duringDrag = changes();
    bar->onMouseUp(VXPoint(-180, 50), 0);
    EXPECT_FALSE(c->dragging());
    EXPECT_EQ(changes(), duringDrag + 1) << "the release reports the division";
    // Even a drag that shuts the pane leaves the remembered 200, the extent that a restore works
    // from.
    EXPECT_FLOAT_EQ(c->rememberedFirst(), 200);
}

TEST_F(TwoUpTest, DoubleClickOnTheSplitterReachesTheOwnerWithTheContainersTag)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200));
    c->layout(false);
    c->splitter()->onMouseDoubleClick(VXPoint(1, 1), 0);
    // The owner sees "split" because the splitter has the container's tag, so it needs no
    // knowledge of the splitter.
    EXPECT_EQ(root->seen.back(), (SeenAction{"split", "doubleclicked", ""}));
}

TEST_F(TwoUpTest, SecondPaneHearsHideAndShow)
{
    VXTwoUpWidget* c = make(VXTwoUpWidget::Horizontal, VXTwoUpWidget::MaintainRatio, VXSize(410, 200));
    auto* other = new HostWidget(c);
    other->setTag("other");
    c->setSecond(other);
    // Replacing the second pane sends "hide" under the old pane's tag and "show" under the new
    // one's. The list was cleared in make, so both stem from this setSecond.
    EXPECT_NE(std::find(root->seen.begin(), root->seen.end(), SeenAction{"second", "hide", ""}), root->seen.end());
    EXPECT_NE(std::find(root->seen.begin(), root->seen.end(), SeenAction{"other", "show", ""}), root->seen.end());
}

TEST_F(TwoUpTest, GrabberPictureFollowsTheBar)
{
    app.setResourceFolder(app.tempFolder());
    TestImage::writePng(app.tempFolder() + "/HorzGrabber.png", 20, 4);
    TestImage::writePng(app.tempFolder() + "/VertGrabber.png", 4, 20);
    VXSplitterContent content(nullptr);
    // Wider than tall selects the horizontal picture. Its 20 x 4 is scaled by 2 to a height of 8,
    // giving 40 x 8, centred at (200 - 40) / 2 = 80 and at 1.5 rounded to 2.
    content.setRect(VXRect(0, 0, 200, 11));
    content.layoutContent();
    EXPECT_EQ(content.orientation(), 0);
    EXPECT_EQ(content.grabber()->rect(), VXRect(80, 2, 40, 8));
    EXPECT_EQ(static_cast<TestImage*>(content.grabber()->image())->path(), app.tempFolder() + "/HorzGrabber.png");
    // The same content object is turned upright: the layout has to exchange the picture as well as
    // the rectangle, whose numbers are the same with the axes swapped.
    content.setRect(VXRect(0, 0, 11, 200));
    content.layoutContent();
    EXPECT_EQ(content.orientation(), 1);
    EXPECT_EQ(content.grabber()->rect(), VXRect(2, 80, 8, 40));
    EXPECT_EQ(static_cast<TestImage*>(content.grabber()->image())->path(), app.tempFolder() + "/VertGrabber.png");
}

// Missing grabber pictures have no size to scale by: the grabber takes no room, never NaN.
TEST_F(TwoUpTest, MissingGrabberPictureGivesAnEmptyGrabber)
{
    VXSplitterContent content(nullptr);
    // One frame per orientation, since each asks for a picture of its own; this test writes
    // neither.
    for (VXRect frame : {VXRect(0, 0, 200, 11), VXRect(0, 0, 11, 200)}) {
        content.setRect(frame);
        content.layoutContent();
        VXRect const g = content.grabber()->rect();
        EXPECT_EQ(g, VXRect(0, 0, 0, 0));
        EXPECT_FALSE(std::isnan(g.x()) || std::isnan(g.width()) || std::isinf(g.width()));
    }
}

// A container made too small for its kept pane and the other's width: both give way in
// proportion, neither below the minimum, and the kept pane grows back with the container.
// What the user drags stays as dragged, a pane dragged shut included.
TEST_F(TwoUpTest, AKeptPaneGivesWayInProportionAndGrowsBack)
{
    for (VXTwoUpWidget::Maintain mode : {VXTwoUpWidget::MaintainFirst, VXTwoUpWidget::MaintainSecond}) {
        // The test runs once for each kept side with the same numbers; kept and other below hide
        // which pane is meant.
        bool const keepsFirst = mode == VXTwoUpWidget::MaintainFirst;
        VXTwoUpWidget* split = make(VXTwoUpWidget::Horizontal, mode, VXSize(410, 200));
        if (keepsFirst)
            split->setFirstDimension(250);
        else
            split->setSecondDimension(250);
        auto const kept = [&] { return keepsFirst ? split->firstDimension() : split->secondDimension(); };
        auto const other = [&] { return keepsFirst ? split->secondDimension() : split->firstDimension(); };
        ASSERT_FLOAT_EQ(other(), 150);

        // 290 to share as 250 to 150.
        split->setExteriorRect(VXRect(0, 0, 300, 200));
        split->layout(false);
        EXPECT_FALSE(split->firstCollapsed()) << mode;
        EXPECT_FALSE(split->secondCollapsed()) << mode;
        // 290 x 250 / 400 is 181.25, rounded to 181; the other pane gets the remaining 109.
        EXPECT_FLOAT_EQ(kept(), 181) << mode;
        EXPECT_FLOAT_EQ(other(), 109) << mode;
        // The preferred extent is stored apart from the current one and is not lowered by the
        // squeeze, which is what lets the pane grow back to 250.
        EXPECT_FLOAT_EQ(keepsFirst ? split->preferredFirstDimension() : split->preferredSecondDimension(), 250);

        // The other pane never drops below the minimum while both fit.
        split->setExteriorRect(VXRect(0, 0, 190, 200));
        split->layout(false);
        // Of the 180 left, the proportion would give the other pane 67.5. It is held at 85 instead
        // and the kept pane gets 95, still above the minimum.
        EXPECT_FLOAT_EQ(kept(), 95) << mode;
        EXPECT_FLOAT_EQ(other(), 85) << mode;

        split->setExteriorRect(VXRect(0, 0, 410, 200));
        split->layout(false);
        EXPECT_FLOAT_EQ(kept(), 250) << mode;
        EXPECT_FLOAT_EQ(other(), 150) << mode;

        // Dragged shut, the other pane stays shut when the container shrinks.
        if (keepsFirst)
            split->setFirstDimension(350);
        else
            split->setSecondDimension(350);
        // 400 - 350 leaves 50, less than the minimum of 85, so the other pane is collapsed.
        EXPECT_TRUE(keepsFirst ? split->secondCollapsed() : split->firstCollapsed()) << mode;
        split->setExteriorRect(VXRect(0, 0, 380, 200));
        split->layout(false);
        // At 380 a division in proportion could show both panes again; a pane the user has shut
        // must not reappear merely because the container is resized.
        EXPECT_TRUE(keepsFirst ? split->secondCollapsed() : split->firstCollapsed()) << mode;
        delete split;
    }
}
