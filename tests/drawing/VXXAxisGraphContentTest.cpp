/*
 * Checks how an x axis maps values to pixels, picks its ticks and shows the cursor marker. A test
 * builds an axis from units, a range and a width, and calls layoutContent, which derives the
 * multiplier, creates the ticks, caption and marker and sets the height. Scaling, tick texts and
 * highlights are read only after that, except where the state before layout is the point. Linear
 * and logarithmic axes choose their ticks by different rules, and both have to end with a bounded
 * number for ranges that are empty, reversed, huge or not a number. A proxy axis hands its calls
 * to the axis it follows and builds nothing itself.
 */
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "app/VXApp.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"

#include "AxisTestHelpers.h"
#include "DrawingTestApp.h"
#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using drawingtest::markerOf;
using drawingtest::NA;
using drawingtest::tickTexts;
using drawingtest::ticksOf;

namespace {

class XAxisTest : public DrawingTest {
protected:
    // The height starts at 0 because layout works it out from the ticks and caption. The scale
    // limits, function and width must all be in place before layoutContent, which the caller runs.
    VXXAxisGraphContent* axis(VXUnits const& units, double minimum, double maximum, float width,
                              VXXAxisGraphContent::ScaleFunction function = VXXAxisGraphContent::ScaleLinear)
    {
        auto* a = new VXXAxisGraphContent(&facet, units);
        a->setMinScale(minimum);
        a->setMaxScale(maximum);
        a->setScaleFunction(function);
        a->setRect(VXRect(0, 0, width, 0));
        return a;
    }

    VXContent facet{nullptr};
};

} // namespace

// The last pixel stands for the maximum, so the multiplier is (401 - 1) / (100 - 0) = 4 and the
// value 25 lands on pixel 100.
TEST_F(XAxisTest, LinearScaleAfterLayout)
{
    VXXAxisGraphContent* a = axis(unnamed, 0, 100, 401);
    a->layoutContent();
    EXPECT_FLOAT_EQ(a->scale(25), 100);
    EXPECT_DOUBLE_EQ(a->unscale(100), 25);
    EXPECT_DOUBLE_EQ(a->scaleMultiplier(), 4);
    EXPECT_EQ(a->tag(), "xaxisTESTPLAIN");
    // Labels of "100" are 30 wide: 9 ticks wanted, raw step 101 / 9 rounds up to 15.
    EXPECT_EQ(tickTexts(a), (std::vector<std::string>{"0", "15", "30", "45", "60", "75", "90"}));
}

// Three decades share 300 pixels, so each takes 100: 10 lies at 100 and pixel 200 leads back to
// 100. Zero has no logarithm and is placed at the start of the axis.
TEST_F(XAxisTest, LogarithmicScaleAfterLayout)
{
    VXXAxisGraphContent* a = axis(unnamed, 1, 1000, 301, VXXAxisGraphContent::ScaleLogarithmic);
    a->layoutContent();
    EXPECT_FLOAT_EQ(a->scale(10), 100);
    EXPECT_FLOAT_EQ(a->scale(0), 0);
    EXPECT_DOUBLE_EQ(a->unscale(200), 100);
    EXPECT_DOUBLE_EQ(a->scaleMultiplier(), 100);
}

// Without a minimum, scale hands its argument back unchanged, while unscale reports NA instead of
// a made-up value. Layout still keeps one text line of 10 and the axis line of 1.
TEST_F(XAxisTest, UnsetMinimumScalesNothing)
{
    VXXAxisGraphContent* a = axis(unnamed, NA, NA, 300);
    EXPECT_FLOAT_EQ(a->scale(42), 42);
    EXPECT_EQ(a->unscale(42), NA);
    a->layoutContent();
    EXPECT_TRUE(ticksOf(a).empty());
    EXPECT_EQ(a->rect().height(), 11); // one line and the axis line
}

TEST_F(XAxisTest, SetRectToScale)
{
    VXXAxisGraphContent* a = axis(unnamed, 0, 100, 50);
    // The width becomes 4 * 100 + 1 = 401. The return value tells whether anything changed, so
    // asking for the same scale again gives false.
    EXPECT_TRUE(a->setRectToScale(4));
    EXPECT_EQ(a->rect().width(), 401);
    EXPECT_FALSE(a->setRectToScale(4));
    EXPECT_DOUBLE_EQ(a->scaleMultiplier(), 4);
}

TEST_F(XAxisTest, LinearTicksUseSecondsFriendlySteps)
{
    // Labels of "3600" are 40 wide: floor(500 / 40 / 1.33 - 1) = 8 ticks wanted, raw step 450.1.
    VXXAxisGraphContent* a = axis(unnamed, 0, 3600, 500);
    a->layoutContent();
    // The raw step of 450.1 is raised to 600, a round number of minutes, which leaves seven ticks
    // instead of the eight wanted.
    EXPECT_EQ(tickTexts(a), (std::vector<std::string>{"0", "600", "1200", "1800", "2400", "3000", "3600"}));
    std::vector<VXTickContent*> const ticks = ticksOf(a);
    // 40 × 1.33 wide, the label height plus the tick's top padding high, centred on the value.
    EXPECT_EQ(ticks[0]->rect(), VXRect(-26.5f, 0, 53, 18));
    // Half of the 53 wide label is taken off to centre it on its value. The first label therefore
    // begins at -26.5, left of the axis.
    EXPECT_FLOAT_EQ(ticks[1]->rect().x(), a->scale(600) - 26.5f);
    EXPECT_EQ(ticks[1]->tickAlign(), VXTickContent::TickTop);
    EXPECT_EQ(a->rect().height(), 19);
    VXTickContent* marker = markerOf(a, "cursorX");
    ASSERT_NE(marker, nullptr);
    // The marker is 10 wider than the 53 of an ordinary tick here.
    EXPECT_EQ(marker->rect().width(), 63);
    EXPECT_FALSE(marker->visible()); // nothing highlighted yet
}

// The first axis would need steps longer than a day, 86400, to fit its labels. The second has room
// for none: 80 / 40 / 1.33 - 1 is about 0.5, which rounds down to 0, and just the axis line
// remains in its height. Neither has a marker to look up afterwards, so markerOf can return null.
TEST_F(XAxisTest, TooCoarseOrTooNarrowGivesNoTicks)
{
    VXXAxisGraphContent* wide = axis(unnamed, 0, 1e7, 500);
    wide->layoutContent();
    EXPECT_TRUE(ticksOf(wide).empty());
    EXPECT_EQ(markerOf(wide, "cursorX"), nullptr);

    VXXAxisGraphContent* narrow = axis(unnamed, 0, 3600, 80);
    narrow->layoutContent();
    EXPECT_TRUE(ticksOf(narrow).empty());
    EXPECT_EQ(narrow->rect().height(), 1);
}

TEST_F(XAxisTest, AwkwardRangesEndWithBoundedTicks)
{
    // NaN compares false with everything, so a check that only asks whether the maximum is below
    // the minimum would let it through.
    struct Case {
        double minimum, maximum;
        size_t ticks;
    } const cases[] = {
        {5, 5, 0},                // zero width: no range
        {0, 1e-9, 1},             // one tick at 0
        {0, 1e12, 0},             // beyond a day per tick
        {-100, -10, 6},           // negative values: -90 to -15 in steps of 15
        {std::nan(""), 10, 0},
        {0, std::nan(""), 0},
        {NA, 10, 0},
        {10, 0, 0},               // reversed
        {0, INFINITY, 0},
    };
    for (auto const& c : cases) {
        VXXAxisGraphContent* a = axis(unnamed, c.minimum, c.maximum, 400);
        a->layoutContent();
        EXPECT_EQ(ticksOf(a).size(), c.ticks) << c.minimum << " " << c.maximum;
    }
}

// Labels are looked up by tick value. The tick at 3 has no label and shows its number instead.
TEST_F(XAxisTest, CategoryLabelsNameTheirTicks)
{
    VXXAxisGraphContent* a = axis(unnamed, 0, 3, 400);
    a->setLabel(0, "Mon");
    a->setLabel(1, "Tue");
    a->setLabel(2, "Wed");
    a->layoutContent();
    EXPECT_EQ(tickTexts(a), (std::vector<std::string>{"Mon", "Tue", "Wed", "3"}));
    a->clearLabels();
    EXPECT_TRUE(a->labels().empty());
}

TEST_F(XAxisTest, CaptionAndMarker)
{
    VXXAxisGraphContent* a = axis(seconds, 0, 3600, 500);
    a->layoutContent();
    // 18 for the ticks, 1 for the axis line and 10 for the caption, which is why the caption's
    // rect begins at 19.
    EXPECT_EQ(a->rect().height(), 29); // ticks, axis line and one caption line
    VXContent* caption = nullptr;
    // lastChild serves as the end position of the loop and is not itself visited.
    for (auto it = a->firstChild(); it != a->lastChild(); ++it) {
        if ((*it)->text() == "s")
            caption = *it;
    }
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->rect(), VXRect(0, 19, 500, 10));
    EXPECT_EQ(caption->horzAlign(), HorzAlignCenter);

    // The marker is the front-most child and follows the highlight.
    VXTickContent* marker = markerOf(a, "cursorX");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(*a->firstChild(), marker);
    a->setHighlight(1800, "");
    EXPECT_TRUE(marker->visible());
    EXPECT_EQ(marker->text(), "1800");
    // The marker is centred by half its width of 63 and then rounded to a whole pixel: 1800 scales
    // to 249.5, and 249.5 - 31.5 = 218.
    EXPECT_EQ(marker->rect().x(), std::round(a->scale(1800) - 31.5f));
    a->setHighlight(900, "here");
    EXPECT_EQ(marker->text(), "here");
    a->setHighlight(NA, "");
    EXPECT_FALSE(marker->visible());
    // A second layout must not bring the marker back once the highlight is NA. It is looked up
    // anew afterwards, so the test does not depend on the old pointer.
    a->layoutContent();
    EXPECT_FALSE(markerOf(a, "cursorX")->visible());
    EXPECT_EQ(a->highlight(), NA);
}

// The highlight needs what layout creates, so one set earlier is not remembered. Callers have to
// lay out the axis first and set the highlight after.
TEST_F(XAxisTest, HighlightBeforeLayoutIsDropped)
{
    VXXAxisGraphContent* a = axis(unnamed, 0, 3600, 500);
    a->setHighlight(100, "");
    EXPECT_EQ(a->highlight(), NA);
}

// Zero cannot start a logarithmic axis, so layout replaces the minimum itself by 1. The range is
// then three decades over 300 pixels.
TEST_F(XAxisTest, LogarithmicAxisWithZeroMinimumStartsAtOne)
{
    VXXAxisGraphContent* a = axis(unnamed, 0, 1000, 301, VXXAxisGraphContent::ScaleLogarithmic);
    a->layoutContent();
    EXPECT_EQ(a->minScale(), 1);
    EXPECT_DOUBLE_EQ(a->scaleMultiplier(), 100);
}

// Narrower axes show fewer durations, but the first and last stay: 1s and 1h are present with 13,
// 7 or 3 ticks.
TEST_F(XAxisTest, DurationTicksThinOutUntilTheyFit)
{
    VXUnits const* hms = theVXApp()->unitsWithTag(uHMSSHORT);
    struct Case {
        float width;
        size_t ticks;
        std::string last;
    } const cases[] = {{800, 13, "1h"}, {400, 7, "1h"}, {150, 3, "1h"}};
    for (auto const& c : cases) {
        VXXAxisGraphContent* a = axis(*hms, 1, 3600, c.width, VXXAxisGraphContent::ScaleLogarithmic);
        a->layoutContent();
        std::vector<std::string> const texts = tickTexts(a);
        ASSERT_EQ(texts.size(), c.ticks) << c.width;
        EXPECT_EQ(texts.front(), "1s");
        EXPECT_EQ(texts.back(), c.last);
        ASSERT_NE(markerOf(a, "cursorX"), nullptr);
    }
    VXXAxisGraphContent* a = axis(*hms, 1, 3600, 400, VXXAxisGraphContent::ScaleLogarithmic);
    a->layoutContent();
    EXPECT_EQ(tickTexts(a), (std::vector<std::string>{"1s", "5s", "20s", "1m", "5m", "20m", "1h"}));
    // The marker uses the uHHMMSS format and not the short one of the ticks, because a highlighted
    // value can fall between them.
    a->setHighlight(90, "");
    EXPECT_EQ(markerOf(a, "cursorX")->text(),
              theVXApp()->unitsWithTag(uHHMMSS)->format(90, VXUnits::kUnitsRounding));
}

TEST_F(XAxisTest, GenericLogTicksTakeEveryKthDecade)
{
    // The ticks run from the power of ten at or below the minimum, here 1 for 3, up to 1000 for
    // 5000. When they do not fit, every second decade is kept, then every third.
    struct Case {
        float width;
        std::vector<std::string> texts;
    } const cases[] = {
        {200, {"1", "10", "100", "1000"}},
        {100, {"1", "100"}},
        {35, {"1", "1000"}},
    };
    for (auto const& c : cases) {
        VXXAxisGraphContent* a = axis(unnamed, 3, 5000, c.width, VXXAxisGraphContent::ScaleLogarithmic);
        a->layoutContent();
        EXPECT_EQ(tickTexts(a), c.texts) << c.width;
        EXPECT_LT(ticksOf(a).front()->rect().x(), 0); // 1 lies left of the axis start
        EXPECT_EQ(markerOf(a, "cursorX")->rect().width(), 40); // the widest label, not widened
    }
    // A maximum almost at a power of ten still gets that power.
    VXXAxisGraphContent* a = axis(unnamed, 3, 1000 * (1 - 1e-15), 200, VXXAxisGraphContent::ScaleLogarithmic);
    a->layoutContent();
    EXPECT_EQ(tickTexts(a).back(), "1000");
}

// A plot added through the proxy is registered with the followed axis, and its xAxis is that axis
// and not the proxy. Laying out the proxy creates no children, so ticks are not made twice.
TEST_F(XAxisTest, ProxyForwardsToTheAxisItFollows)
{
    VXXAxisGraphContent* a = axis(seconds, 0, 100, 401);
    a->layoutContent();
    VXXAxisGraphContent proxy(nullptr, a);
    EXPECT_EQ(proxy.delegate(), a);
    EXPECT_EQ(proxy.units(), &seconds);
    EXPECT_FLOAT_EQ(proxy.scale(25), 100);
    EXPECT_DOUBLE_EQ(proxy.unscale(100), 25);
    VXPlotContent plot(nullptr, "power", "all", colorBlack, VXVector(), VXVector(), nullPoint);
    proxy.addPlot(&plot);
    EXPECT_EQ(plot.xAxis(), a);
    EXPECT_EQ(*a->beginPlot(), &plot);
    proxy.layoutContent();
    EXPECT_EQ(proxy.countChildren(), 0);
}

TEST_F(XAxisTest, DistanceAxesUseTheGenericDecades)
{
    VXUnits const* km = theVXApp()->unitsWithTag(uKM);
    // Decades of the shown values, placed where their stored values fall.
    VXXAxisGraphContent* a = axis(*km, 100, 50000, 600, VXXAxisGraphContent::ScaleLogarithmic);
    a->layoutContent();
    std::vector<VXTickContent*> const ticks = ticksOf(a);
    // The decades are 100, 1000 and 10000; the next one would be past the maximum.
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0]->text(), trimTrailingZeros(km->format(km->scale(100), VXUnits::kUnitsRounding)));
    EXPECT_EQ(ticks[2]->text(), trimTrailingZeros(km->format(km->scale(10000), VXUnits::kUnitsRounding)));
    // Compares the middle of the tick with the pixel of its stored value, allowing one pixel of
    // difference.
    EXPECT_NEAR(ticks[1]->rect().x() + ticks[1]->rect().width() / 2, a->scale(km->unscale(1000)), 1);
}

TEST_F(XAxisTest, DateMarkerShowsTheDay)
{
    VXUnits const* date = theVXApp()->unitsWithTag(uDATE);
    VXXAxisGraphContent* a = axis(*date, 40000, 40030, 600);
    a->layoutContent();
    VXTickContent* marker = markerOf(a, "cursorX");
    ASSERT_NE(marker, nullptr);
    // The fraction is cut off, not rounded: 40010.75 shows day 40010, although 40011 is nearer.
    a->setHighlight(40010.75, "");
    EXPECT_EQ(marker->text(), date->format(40010, VXUnits::kUnitsRounding));
}

// Only an upper limit is checked, since the point is that the search for ticks ends at all. The
// cases include 300 decades on 50 pixels, a range barely wider than nothing and an axis one pixel
// wide, which has no room between its ends. The duration axis has a tighter limit than the generic
// one.
TEST_F(XAxisTest, AwkwardLogarithmicRangesEnd)
{
    struct Case {
        double minimum, maximum;
        float width;
    } const cases[] = {
        {1e-9, 1, 400}, {1, 1e12, 400}, {1, 1e300, 50}, {5, 5, 400}, {1, 1 + 1e-15, 400},
        {std::nan(""), 10, 400}, {NA, 10, 400}, {-5, -1, 400}, {1, 10, 1},
    };
    for (auto const& c : cases) {
        VXXAxisGraphContent* a = axis(unnamed, c.minimum, c.maximum, c.width, VXXAxisGraphContent::ScaleLogarithmic);
        a->layoutContent();
        EXPECT_LE(ticksOf(a).size(), 400u) << c.minimum << " " << c.maximum;
        VXXAxisGraphContent* d = axis(*theVXApp()->unitsWithTag(uHMSSHORT), c.minimum, c.maximum, c.width,
                                      VXXAxisGraphContent::ScaleLogarithmic);
        d->layoutContent();
        EXPECT_LE(ticksOf(d).size(), 19u) << c.minimum << " " << c.maximum;
    }
}

TEST_F(XAxisTest, ProxyIgnoresColourUpdatesAndForwardsSettings)
{
    VXXAxisGraphContent* a = axis(seconds, 0, 3600, 500);
    VXXAxisGraphContent proxy(nullptr, a);
    proxy.setTextColor(colorBlue); // lands on the followed axis
    // A colour update on the proxy must not reach the followed axis, or the blue just set would be
    // lost.
    proxy.onUpdateColors();
    EXPECT_FALSE(a->textColor() != colorBlue);
    proxy.setDisplayLabel(false);
    proxy.setEnableTicks(false);
    // The switches take effect at the next layout, so each change is followed by one before the
    // ticks are counted.
    a->layoutContent();
    EXPECT_TRUE(ticksOf(a).empty());
    proxy.setEnableTicks(true);
    a->layoutContent();
    EXPECT_FALSE(ticksOf(a).empty());
    for (auto it = a->firstChild(); it != a->lastChild(); ++it)
        EXPECT_NE((*it)->text(), "s"); // no caption
}
