/*
 * Lays out a graph container holding stub facets and compares the rectangles they receive, then
 * checks the graph's lookup of axes. The stubs do no layout of their own, so the rectangles seen
 * are the ones the graph assigned. Each layout also resizes the graph to fit its facets, which is
 * why the tests set its rectangle again before laying it out a second time.
 */
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXGlobals.h"

#include "DrawingTestApp.h"
#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A child that keeps whatever rectangle it is given and counts its layouts.
class KeepsItsRect : public VXContent {
public:
    using VXContent::VXContent;
    // Leaves the rectangle alone, so a changed rect() can only come from the parent; the counter
    // shows whether the parent laid this child out at all.
    void layoutContent() override { ++layouts; }
    int layouts = 0;
};

// A facet that keeps the rectangle it is offered (its own layout is tested elsewhere).
class OfferedFacet : public VXFacetContent {
public:
    using VXFacetContent::VXFacetContent;
    void layoutContent() override { offered.push_back(rect()); }
    std::vector<VXRect> offered;
};

// Facets are created with new and the graph as parent; the graph owns them, so the tests delete
// nothing.
class GraphContentTest : public DrawingTest {
protected:
    GraphContentTest() : DrawingTest(14, 7, 11) {}
    VXGraphContent graph{nullptr};
};

} // namespace

TEST_F(GraphContentTest, HorizontalGivesEachFacetAnEqualWholeShare)
{
    graph.setFacetDirection(xFACETHORZ);
    std::vector<OfferedFacet*> facets;
    for (int i = 0; i < 3; ++i)
        facets.push_back(new OfferedFacet(&graph));
    graph.setRect(VXRect(0, 0, 1000, 400));
    graph.layoutContent();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(facets[i]->rect(), VXRect(333.0f * i, 0, 333, 400)) << i;
    // 1000 / 3 is cut to 333 whole pixels, and the graph shrinks to 3 * 333 = 999 so that no strip
    // is left over.
    EXPECT_EQ(graph.rect(), VXRect(0, 0, 999, 400));
}

TEST_F(GraphContentTest, VerticalSplitsTheHeightOrGivesTwelveLines)
{
    struct Case {
        float height, facetHeight, offered, graphHeight;
    };
    // Line height 14: twelve lines are 168.
    for (Case c : {Case{600, 0, 300, 600}, Case{200, 0, 168, 336}, Case{200, 250, 250, 500}}) {
        VXGraphContent g(nullptr);
        g.setFacetDirection("anything but horizontal");
        g.setFacetHeight(c.facetHeight);
        auto* a = new OfferedFacet(&g);
        auto* b = new OfferedFacet(&g);
        g.setRect(VXRect(0, 0, 500, c.height));
        g.layoutContent();
        EXPECT_EQ(a->rect(), VXRect(0, 0, 500, c.offered)) << c.height;
        EXPECT_EQ(b->rect(), VXRect(0, c.offered, 500, c.offered)) << c.height;
        EXPECT_EQ(g.rect().height(), c.graphHeight) << c.height;
    }
}

TEST_F(GraphContentTest, VerticalSkipsOtherChildrenHorizontalDoesNot)
{
    auto* other = new KeepsItsRect(&graph);
    other->setRect(VXRect(5, 5, 10, 10));
    auto* facet = new OfferedFacet(&graph);
    graph.setRect(VXRect(0, 0, 400, 600));
    graph.layoutContent();
    EXPECT_EQ(other->rect(), VXRect(5, 5, 10, 10));
    EXPECT_EQ(other->layouts, 0);
    // The share counts both children, 600 / 2 = 300, although only the facet is placed.
    EXPECT_EQ(facet->rect(), VXRect(0, 0, 400, 300));

    graph.setFacetDirection(xFACETHORZ);
    graph.setRect(VXRect(0, 0, 400, 600));
    graph.layoutContent();
    EXPECT_EQ(other->rect(), VXRect(0, 0, 200, 600));
    EXPECT_EQ(other->layouts, 1);
    EXPECT_EQ(facet->rect(), VXRect(200, 0, 200, 600));
}

TEST_F(GraphContentTest, NoFacetsIsNoErrorInEitherDirection)
{
    // A chart whose series are all disabled has no facets: no share is divided by zero.
    graph.setFacetDirection(xFACETHORZ);
    graph.setRect(VXRect(0, 0, 1000, 400));
    graph.layoutContent();
    EXPECT_EQ(graph.rect(), VXRect(0, 0, 0, 400));
    EXPECT_TRUE(std::isfinite(graph.rect().width()));

    graph.setFacetDirection(xFACETVERT);
    graph.setRect(VXRect(0, 0, 1000, 400));
    graph.layoutContent();
    EXPECT_EQ(graph.rect(), VXRect(0, 0, 1000, 0));
}

TEST_F(GraphContentTest, AxisRegistryKeysByUnitsAndRange)
{
    auto* first = new VXFacetContent(&graph);
    auto* second = new VXFacetContent(&graph);
    VXYAxisGraphContent* y1 = graph.createYAxis(first, watts);
    VXYAxisGraphContent* y2 = graph.createYAxis(second, watts);
    // Each axis is a child of its facet, so an axis that loses its registry entry still belongs to
    // the facet and stays reachable there.
    EXPECT_EQ(y1->parent(), first);
    EXPECT_EQ(graph.findYAxis(watts.tag()), y2); // the later one replaces the entry
    EXPECT_EQ(first->facetYAxisByUnits(watts.tag()), y1);
    EXPECT_EQ(graph.findYAxis("nothing"), nullptr);

    VXXAxisGraphContent* x = graph.createXAxis(first, seconds, "ride1");
    EXPECT_EQ(first->facetXAxis(), x);
    EXPECT_EQ(graph.findXAxis(seconds.tag(), "ride1"), x);
    EXPECT_EQ(graph.findXAxis(seconds.tag(), "ride2"), nullptr);
    int count = 0;
    for (auto it = graph.beginYAxis(); it != graph.endYAxis(); ++it)
        ++count;
    // Two axes with the same units tag leave a single entry.
    EXPECT_EQ(count, 1);
}
