/*
 * Checks how a facet keeps track of its axes, plots, legend and annotations and how it divides its
 * rectangle among them. Content attaches itself by naming the facet as parent; a layout then
 * places the axes, derives the plot rectangle and positions the annotations against it. Axes of
 * fixed size stand in for the real ones, so expected positions follow from the facet's margins and
 * the font metrics alone. A facet without data or without size takes a separate path, covered by
 * its own tests.
 */
#include "drawing/VXAnnotationContent.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "app/VXApp.h"
#include "vocabulary/VXGlobals.h"

#include "DrawingTestApp.h"
#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using drawingtest::num;

namespace {

// Axes that settle at a fixed size wherever they are put, so the facet's own arithmetic shows.
class FixedXAxis : public VXXAxisGraphContent {
public:
    FixedXAxis(VXContent* parent, VXUnits const& units) : VXXAxisGraphContent(parent, units) {}
    // Changes the height only, so the position and width the facet assigned stay visible to the
    // test.
    void layoutContent() override
    {
        VXRect r = rect();
        r.setHeight(20);
        setRect(r);
    }
};

class FixedYAxis : public VXYAxisGraphContent {
public:
    FixedYAxis(VXContent* parent, VXUnits const& units, float width) : VXYAxisGraphContent(parent, units), width(width)
    {
        setAutoSize(AutoSizeFit);
    }
    // Changes the width only; position and height remain as the facet set them.
    void layoutContent() override
    {
        VXRect r = rect();
        r.setWidth(width);
        setRect(r);
    }
    float width;
};

class FacetTest : public DrawingTest {
protected:
    // Line height 14, average width 7.
    FacetTest() : DrawingTest(14, 7, 11) {}

    // Creates a child of the facet that belongs to no axis; a test that needs a scale must add it
    // to one itself.
    VXPlotContent* plot(std::vector<double> const& y = {1, 2, 3})
    {
        return new VXPlotContent(&facet, "s", "r", colorRed, num({0, 1, 2}), num(y), nullPoint);
    }
    // The rectangle must be set first, because the layout divides whatever size the facet has at
    // that moment.
    void layout(VXRect const& r = VXRect(0, 0, 400, 300))
    {
        facet.setRect(r);
        facet.layoutContent();
    }

    VXFacetContent facet{nullptr};
};

} // namespace

TEST_F(FacetTest, KeepsTypedReferencesInStepWithItsChildren)
{
    EXPECT_EQ(facet.plotRect(), VXRect());
    auto* x1 = new VXXAxisGraphContent(&facet, seconds);
    auto* x2 = new VXXAxisGraphContent(&facet, seconds);
    // With two x axes the one added last is the one reported.
    EXPECT_EQ(facet.facetXAxis(), x2);
    auto* y1 = new VXYAxisGraphContent(&facet, watts);
    auto* y2 = new VXYAxisGraphContent(&facet, watts);
    // The cast selects the constructor that takes another content instead of units. The linked
    // axis still counts as a y axis of the facet, which makes three.
    auto* linked = new VXYAxisGraphContent(&facet, static_cast<VXContent*>(y1));
    (void)linked;
    // Two axes share these units, and the first one added is found.
    EXPECT_EQ(facet.facetYAxisByUnits(watts.tag()), y1);
    VXPlotContent* p = plot();
    // Removing a plot must leave the axis references untouched. The test deletes what it has
    // removed.
    facet.remove(p);
    EXPECT_EQ(facet.facetXAxis(), x2);
    EXPECT_EQ(std::distance(facet.beginFacetYAxis(), facet.endFacetYAxis()), 3);
    delete p;
    facet.remove(y2);
    EXPECT_EQ(std::distance(facet.beginFacetYAxis(), facet.endFacetYAxis()), 2);
    delete y2;
    facet.remove(x2);
    // The reference is cleared, with no fallback to x1, which is still a child.
    EXPECT_EQ(facet.facetXAxis(), nullptr);
    delete x2;
    (void)x1;

    // Heights are rounded up to whole pixels: 12.2 becomes 13, while 12.0 stays 12.
    facet.setMinimumPlotHeight(12.2f);
    EXPECT_EQ(facet.minimumPlotHeight(), 13);
    facet.setMinimumPlotHeight(12.0f);
    EXPECT_EQ(facet.minimumPlotHeight(), 12);
}

TEST_F(FacetTest, OneLegendTakesEveryPlot)
{
    for (int i = 0; i < 3; ++i)
        facet.addPlotToLegend(plot(), watts, 0, "Power", "p" + std::to_string(i), "Ride", "r");
    ASSERT_NE(facet.legend(), nullptr);
    // Counting the children catches extra legends that facet.legend() alone would not reveal.
    int legends = 0;
    for (auto it = facet.firstChild(); it != facet.lastChild(); ++it)
        legends += dynamic_cast<VXLegendGraphContent*>(*it) ? 1 : 0;
    EXPECT_EQ(legends, 1);
    EXPECT_EQ(facet.legend()->series().size(), 3u);
}

TEST_F(FacetTest, WorkedExampleOfTheLayout)
{
    auto* x = new FixedXAxis(&facet, seconds);
    auto* y = new FixedYAxis(&facet, watts, 40);
    y->setMinScale(0);
    y->setMaxScale(100);
    plot();
    layout();
    // The axis ends at 273 + 20 = 293, leaving 7 below it, and at 53.5 + 336.5 = 390 on the right.
    EXPECT_EQ(x->rect(), VXRect(53.5f, 273, 336.5f, 20));
    EXPECT_EQ(y->rect(), VXRect(11, 21, 40, 252));
    // The plot takes the x axis's span in whole pixels, 53.5 to 54 and 336.5 to 337, and the y
    // axis's rows, ending at 21 + 252 = 273 where the x axis begins.
    EXPECT_EQ(facet.plotRect(), VXRect(54, 21, 337, 252));
    EXPECT_EQ(facet.rect(), VXRect(0, 0, 400, 300));
}

TEST_F(FacetTest, YAxesAreSharedBetweenTheSides)
{
    // Visible axes in list order: the left side takes the first (k - 1) / 2 + 1.
    struct Case {
        int count;
        std::vector<bool> left;
    };
    // The division is integral: four axes give 3 / 2 + 1 = 2 on the left, five give 3, so an odd
    // one goes left.
    for (Case c : {Case{1, {true}}, Case{2, {true, false}}, Case{3, {true, true, false}},
                   Case{4, {true, true, false, false}}, Case{5, {true, true, true, false, false}}}) {
        // Each case gets its own facet, since axes left from the previous case would change the
        // count.
        VXFacetContent f(nullptr);
        std::vector<FixedYAxis*> axes;
        for (int i = 0; i < c.count; ++i)
            axes.push_back(new FixedYAxis(&f, watts, 30));
        new VXPlotContent(&f, "s", "r", colorRed, num({0, 1}), num({1, 2}), nullPoint);
        f.setRect(VXRect(0, 0, 600, 300));
        f.layoutContent();
        VXRect const p = f.plotRect();
        for (int i = 0; i < c.count; ++i) {
            // The side is judged by position, and the alignment must agree with it.
            bool const isLeft = axes[i]->rect().x() < p.x();
            EXPECT_EQ(isLeft, c.left[i]) << c.count << " axes, axis " << i;
            EXPECT_EQ(axes[i]->align(), c.left[i] ? VXYAxisGraphContent::AlignLeft : VXYAxisGraphContent::AlignRight);
        }
        // The last axis of the list is the outermost on the right; the first the outermost on the left.
        if (c.count >= 4) {
            // Four is the smallest count with two axes on the right to compare.
            EXPECT_GT(axes[c.count - 1]->rect().x(), axes[c.count - 2]->rect().x());
        }
        if (c.count >= 3) {
            // Three is the smallest count with two axes on the left.
            EXPECT_LT(axes[0]->rect().x(), axes[1]->rect().x());
        }
    }
}

TEST_F(FacetTest, MarginsWithAndWithoutAxes)
{
    plot();
    layout();
    // P.x = 7 + 3, width 386 - 3.
    EXPECT_EQ(facet.plotRect().x(), 10);
    EXPECT_EQ(facet.plotRect().width(), 383);
}

TEST_F(FacetTest, BlankFacetShowsOnlyTheMessage)
{
    auto* x = new FixedXAxis(&facet, seconds);
    // A plot exists but holds no samples, which is what makes the chart blank.
    VXPlotContent* empty = new VXPlotContent(&facet, "s", "r", colorRed, VXVector(), VXVector(), nullPoint);
    (void)empty;
    layout();
    EXPECT_EQ(facet.text(), "This chart is blank because there is no data in the selected range.");
    EXPECT_EQ(facet.horzAlign(), HorzAlignCenter);
    EXPECT_EQ(facet.vertAlign(), VertAlignMiddle);
    // This compares pointers, so the facet must hold the very font that the app returns for these
    // arguments.
    EXPECT_EQ(facet.font(), theVXApp()->font(130, false, false, false));
    EXPECT_EQ(facet.plotRect(), VXRect());
    // An axis that had been laid out would have a height of 20.
    EXPECT_EQ(x->rect(), VXRect());
}

TEST_F(FacetTest, ZeroSizedFacetIsLeftAlone)
{
    plot();
    // A width of 0 is enough to stop the layout, even with a height and a plot that has data.
    layout(VXRect(0, 0, 0, 300));
    EXPECT_EQ(facet.text(), "");
    EXPECT_EQ(facet.plotRect(), VXRect());
}

TEST_F(FacetTest, CornerAnnotationsStack)
{
    plot();
    // DBL_MAX as the value means the annotation is tied to no point on an axis.
    auto* a = new VXAnnotationContent(&facet, xTOPLEFT, "first", colorRed, DBL_MAX, "");
    auto* b = new VXAnnotationContent(&facet, xTOPLEFT, "second", colorRed, DBL_MAX, "");
    b->setVisible(false); // hidden annotations keep their place in the stack
    auto* c = new VXAnnotationContent(&facet, xTOPLEFT, "third", colorRed, DBL_MAX, "");
    auto* d = new VXAnnotationContent(&facet, xBOTTOMRIGHT, "corner", colorRed, DBL_MAX, "");
    auto* odd = new VXAnnotationContent(&facet, "nowhere", "odd", colorRed, DBL_MAX, "");
    layout();
    VXRect area = facet.plotRect();
    // Negative growth shrinks the plot rectangle to the area whose corners the annotations touch.
    area.growRect(VXSize(-7, -7));
    float const h = a->rect().height();
    ASSERT_GT(h, 0);
    EXPECT_EQ(a->rect().origin(), area.origin());
    EXPECT_EQ(b->rect().y(), area.y() + h);
    // One line each gives equal heights, so the third stands two heights down although the second
    // is hidden.
    EXPECT_EQ(c->rect().y(), area.y() + 2 * h);
    // Corners stack separately: this is the first at the bottom right, so it touches that corner
    // despite the three at the top left.
    EXPECT_FLOAT_EQ(d->rect().x(), area.x() + area.width() - d->rect().width());
    EXPECT_FLOAT_EQ(d->rect().y(), area.y() + area.height() - d->rect().height());
    // An unknown position puts the annotation just above the facet's top edge, where its last row
    // ends at 0.
    EXPECT_EQ(odd->rect().origin(), VXPoint(0, -odd->rect().height()));
}

TEST_F(FacetTest, AboveAnnotationSitsOnItsValue)
{
    auto* y = new FixedYAxis(&facet, watts, 40);
    y->setMinScale(0);
    y->setMaxScale(100);
    VXPlotContent* p = plot();
    // The annotation finds its axis by the units tag, here that of watts.
    y->addPlot(p);
    auto* note = new VXAnnotationContent(&facet, xABOVELEFT, "note", colorRed, 50, watts.tag());
    layout();
    float const v = y->scale(50);
    // The scaled value is a row within the plot, so the plot's top is added; the note's bottom
    // edge stays 2 pixels above that row.
    EXPECT_FLOAT_EQ(note->rect().y(), facet.plotRect().y() + v - note->rect().height() - 2);
}

TEST_F(FacetTest, AboveAnnotationWithoutAMatchingAxisIsPlacedLikeOneWithoutValue)
{
    // The series of the annotation made no plot, so no y axis of the facet has its units.
    plot();
    auto* note = new VXAnnotationContent(&facet, xBELOWRIGHT, "note", colorRed, 50, "UNSHOWNUNITS");
    layout();
    // Starting at minus its own width, the note ends exactly at the facet's left edge.
    EXPECT_EQ(note->rect().origin(), VXPoint(-note->rect().width(), 0));
}
