/*
 * Lays out a vertical plot axis for a chosen range and pixel height, then checks the tick labels,
 * the mapping between values and heights, the highlight marker, borders, colours and attached
 * plots. The fixture's helper builds the axis under a shared parent, and tests set its side or
 * inversion before they run the layout. The last test draws each tick into a recording context and
 * reads the labels back under three locales.
 */
#include "drawing/VXPlotContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "app/VXApp.h"

#include "AxisTestHelpers.h"
#include "DrawingTestApp.h"
#include "DrawingTestHelpers.h"
#include "../vocabulary/UnitsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using drawingtest::markerOf;
using drawingtest::NA;
using drawingtest::tickTexts;
using drawingtest::ticksOf;

namespace {

class YAxisTest : public DrawingTest {
protected:
    // The layout is left to the caller, so that options such as setInvert or setAlign can come
    // first.
    VXYAxisGraphContent* axis(VXUnits const& units, double minimum, double maximum, float height)
    {
        auto* a = new VXYAxisGraphContent(&facet, units);
        a->setMinScale(minimum);
        a->setMaxScale(maximum);
        a->setRect(VXRect(0, 0, 0, height));
        return a;
    }

    VXContent facet{nullptr};
};

// Takes in the upper end when whole steps reach it: 0 to 1000 by 100 gives eleven labels. The step
// must be above 0, or the loop does not advance.
std::vector<std::string> numbers(int from, int to, int step)
{
    std::vector<std::string> out;
    for (int v = from; v <= to; v += step)
        out.push_back(std::to_string(v));
    return out;
}

} // namespace

TEST_F(YAxisTest, TicksAtRoundStepsFromTheMinimum)
{
    // n = floor(201 / 10 / 1.5) = 13 lines: six intervals plus floor(log2 7), raw step 142.9.
    VXYAxisGraphContent* a = axis(watts, 0, 1000, 201);
    a->layoutContent();
    EXPECT_EQ(tickTexts(a), numbers(0, 1000, 100));
    // A height of 201 leaves 200 pixels between the first and last row, so 200 / 1000 = 0.2 pixels
    // per watt. Heights count downwards: 500 sits at 200 - 100 = 100 and the minimum at 200.
    EXPECT_DOUBLE_EQ(a->scaleMultiplier(), 0.2);
    EXPECT_FLOAT_EQ(a->scale(500), 100);
    EXPECT_FLOAT_EQ(a->scale(0), 200);
    EXPECT_EQ(a->tag(), "yaxisTESTWATTS");
    // Each tick is centred on its value.
    EXPECT_EQ(ticksOf(a).back()->rect().y(), -5);
    EXPECT_EQ(ticksOf(a).front()->rect().y(), 195);
}

TEST_F(YAxisTest, InvertedAxisPutsTheMinimumAtTheTop)
{
    VXYAxisGraphContent* a = axis(watts, 0, 1000, 201);
    a->setInvert(true);
    a->layoutContent();
    EXPECT_FLOAT_EQ(a->scale(500), 100);
    EXPECT_FLOAT_EQ(a->scale(0), 0);
    EXPECT_FLOAT_EQ(a->scale(1000), 200);
    // Inverted, the value is 50 / 0.2 = 250 from the top; an upright axis would read 750 at this
    // height.
    EXPECT_DOUBLE_EQ(a->unscale(50), 250);
}

TEST_F(YAxisTest, UnitsRoundingLimitsTheStep)
{
    // 600 pixels have room for 600 / 10 / 1.5 = 40 lines, yet whole-watt units allow no step below
    // 1, so 0 to 10 gets eleven ticks and 0 to 1 just its two ends.
    VXYAxisGraphContent* a = axis(watts, 0, 10, 600);
    a->layoutContent();
    EXPECT_EQ(tickTexts(a), numbers(0, 10, 1));

    VXYAxisGraphContent* b = axis(watts, 0, 1, 600);
    b->layoutContent();
    EXPECT_EQ(tickTexts(b), (std::vector<std::string>{"0", "1"}));

    VXYAxisGraphContent* two = axis(watts, 3, 10, 30); // n = 2: the ends
    two->layoutContent();
    EXPECT_EQ(tickTexts(two), (std::vector<std::string>{"3", "10"}));
}

TEST_F(YAxisTest, DecimalTicksDoNotDrift)
{
    // A step of 0.1 has no exact binary form, so adding it up from 0.3 can miss 1.0 by a hair; the
    // full list of labels shows a last tick that is lost or badly rounded.
    VXUnits const tenths("TESTTENTHS", -1, "", 1);
    VXYAxisGraphContent* a = axis(tenths, 0.3, 1.0, 195);
    a->layoutContent();
    EXPECT_EQ(tickTexts(a), (std::vector<std::string>{"0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}));
}

TEST_F(YAxisTest, LowAxisKeepsItsMultiplierAndHasNoMarker)
{
    // floor(29 / 10 / 1.5) = 1 line, one pixel short of the two-line axis above. The layout then
    // makes neither ticks nor marker, and the multiplier stays 1 instead of becoming 28 / 1000.
    VXYAxisGraphContent* a = axis(watts, 0, 1000, 29);
    a->layoutContent();
    EXPECT_TRUE(ticksOf(a).empty());
    EXPECT_EQ(markerOf(a, "cursorY"), nullptr);
    EXPECT_DOUBLE_EQ(a->scaleMultiplier(), 1);
}

TEST_F(YAxisTest, DegenerateRangesEndWithBoundedTicks)
{
    // Ranges that are tiny, empty, reversed, huge or not a number. The test does not say which
    // ticks they get, so an axis without ticks passes too.
    struct Case {
        VXUnits const* units;
        double minimum, maximum;
    } const cases[] = {
        {&nullUnits, 0, 1e-6},  // a step below the six-decimal tick rounding
        {&nullUnits, 0, 1e-9},
        {&nullUnits, 9e9, 9e9 + 1e-3},
        {&nullUnits, -1e-6, 1e-6},
        {&nullUnits, 5, 5},
        {&nullUnits, 10, 0},
        {&nullUnits, -1000, -10},
        {&nullUnits, 0, 1e12},
        {&nullUnits, std::nan(""), 1},
        {&nullUnits, 0, std::nan("")},
        {&nullUnits, NA, NA},
        {&nullUnits, 0, NA},
    };
    for (auto const& c : cases) {
        VXYAxisGraphContent* a = axis(*c.units, c.minimum, c.maximum, 600);
        a->layoutContent();
        std::vector<VXTickContent*> const ticks = ticksOf(a);
        // The height allows 40 lines and the bound one tick more; a step lost in rounding could
        // overrun it or never finish.
        EXPECT_LE(ticks.size(), 41u) << c.minimum << " " << c.maximum;
        for (VXTickContent* tick : ticks)
            EXPECT_TRUE(std::isfinite(tick->rect().y())) << c.minimum << " " << c.maximum;
    }
}

TEST_F(YAxisTest, FittedLeftAxisWithCaption)
{
    VXYAxisGraphContent* a = axis(watts, 0, 1000, 201);
    a->layoutContent();
    // Widest label "1000" (40) plus the tick's right padding (a mark of 8 and a character's
    // width, 10), plus a caption line and 1.
    EXPECT_EQ(a->rect().width(), 69);
    for (VXTickContent* tick : ticksOf(a)) {
        // The caption line of 10 and its extra 1 put the ticks at 11; 40 for the label plus 18 of
        // padding makes 58, and 11 + 58 is the full 69.
        EXPECT_EQ(tick->rect().x(), 11);
        EXPECT_EQ(tick->rect().width(), 58);
        EXPECT_EQ(tick->tickAlign(), VXTickContent::TickRight);
    }
    VXContent* caption = nullptr;
    for (auto it = a->firstChild(); it != a->lastChild(); ++it) {
        if ((*it)->text() == "W")
            caption = *it;
    }
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->rect(), VXRect(0, 0, 10, 201));
    EXPECT_EQ(caption->textAngle(), 270);
    EXPECT_EQ(a->border(VXContent::Right), 1);

    // On the right side the layout is mirrored: ticks start at 0 and the border moves to the left
    // edge. Turning the border off shows at once, without a second layout.
    VXYAxisGraphContent* right = axis(watts, 0, 1000, 201);
    right->setAlign(VXYAxisGraphContent::AlignRight);
    right->layoutContent();
    EXPECT_EQ(ticksOf(right).front()->rect().x(), 0);
    EXPECT_EQ(ticksOf(right).front()->tickAlign(), VXTickContent::TickLeft);
    EXPECT_EQ(right->border(VXContent::Left), 1);
    right->setShowBorder(false);
    EXPECT_EQ(right->border(VXContent::Left), 0);
}

TEST_F(YAxisTest, MarkerFollowsTheHighlight)
{
    VXYAxisGraphContent* a = axis(watts, 0, 1000, 201);
    a->layoutContent();
    VXTickContent* marker = markerOf(a, "cursorY");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(*a->firstChild(), marker);
    EXPECT_FALSE(marker->visible());
    a->setHighlight(250);
    EXPECT_TRUE(marker->visible());
    EXPECT_EQ(marker->text(), "250");
    // 250 lies at 200 - 250 * 0.2 = 150, and half a box of 10 higher puts the marker's top at 145.
    EXPECT_EQ(marker->rect().y(), 145);
    a->layoutContent();
    EXPECT_TRUE(markerOf(a, "cursorY")->visible());
    a->setHighlight(NA);
    EXPECT_FALSE(markerOf(a, "cursorY")->visible());
}

TEST_F(YAxisTest, ColoursFollowTheState)
{
    VXYAxisGraphContent* a = axis(watts, 0, 1000, 201);
    a->layoutContent();
    VXColor const axisColor = theVXApp()->color(VXApp::ColorAxis);
    EXPECT_FALSE(ticksOf(a).front()->textColor() != axisColor);
    EXPECT_FALSE(markerOf(a, "cursorY")->backgroundColor() != axisColor);
    a->setHover(true);
    EXPECT_FALSE(ticksOf(a).front()->textColor() != theVXApp()->color(VXApp::ColorTextHover));
    a->setHover(false);
    a->setColor(colorRed);
    EXPECT_FALSE(a->borderColor() != colorRed);
    EXPECT_FALSE(markerOf(a, "cursorY")->backgroundColor() != colorRed);
}

TEST_F(YAxisTest, VisibleDataSeriesAndProxy)
{
    VXYAxisGraphContent* a = axis(watts, 0, 1000, 201);
    EXPECT_FALSE(a->hasVisibleDataSeries());
    VXPlotContent* plot = new VXPlotContent(&facet, "power", "all", colorBlack, VXVector(), VXVector(), nullPoint);
    // A plot added to the proxy gets the real axis, and the proxy answers scale questions from
    // that axis's layout though it is never laid out itself.
    VXYAxisGraphContent proxy(nullptr, a);
    proxy.addPlot(plot);
    EXPECT_EQ(plot->yAxis(), a);
    EXPECT_TRUE(a->hasVisibleDataSeries());
    plot->setVisible(false);
    EXPECT_FALSE(a->hasVisibleDataSeries());

    a->layoutContent();
    EXPECT_FLOAT_EQ(proxy.scale(500), 100);
    EXPECT_DOUBLE_EQ(proxy.unscale(100), 500);
    EXPECT_EQ(proxy.units(), &watts);
}

namespace {

// The fixture's standard font: every character 10 wide.
constexpr float kAverageWidth = 10;

// Where the ink of a drawn text runs across, by the recording context's rule of one average
// width per character.
std::pair<float, float> inkOf(RecordingDrawingContext::Op const& text, float averageWidth)
{
    // Characters are counted, not bytes, because a thousands separator can take several bytes in
    // UTF-8. For instance "500" is 30 wide, so right-aligned in a box from 11 to 51 its ink runs
    // from 21 to 51.
    float const width = static_cast<float>(RecordingDrawingContext::characterCount(text.text)) * averageWidth;
    float left = text.rect.x();
    if (text.horzAlign == HorzAlignRight)
        left = text.rect.x() + text.rect.width() - width;
    else if (text.horzAlign == HorzAlignCenter)
        left = text.rect.x() + (text.rect.width() - width) / 2;
    return {left, left + width};
}

} // namespace

// Axes on either side over ranges across zero and beyond a thousand, in the three locales: every
// label reads, in the locale, as the value at the height of its tick, zero is labelled where the
// range crosses it, and each tick's mark stands at least a character's width from its label, so
// that it reads as no minus sign or dash.
TEST_F(YAxisTest, EveryLabelIsItsValueOnEitherSideInEveryLocale)
{
    VXUnits const tenths("TESTTENTHS", -1, "", 1);
    struct Case {
        VXUnits const* units;
        double minimum, maximum;
        float height;
    } const cases[] = {
        {&unnamed, -62, 68, 300},    // form of a training-load chart
        {&unnamed, -27.2, 9.1, 200}, // a ride below sea level
        {&watts, 0, 2500, 300},      // labels with a thousands separator
        {&tenths, -1.35, 2.75, 400}, // decimals
        {&unnamed, -5000, -1000, 300},
    };
    RecordingDrawingContext dc(VXRect(-1000, -1000, 3000, 3000), VXRect(-1000, -1000, 3000, 3000));
    for (char const* locale : {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        ScopedThreadLocale scoped(locale);
        ASSERT_TRUE(scoped.ok()) << "locale " << locale << " is not installed";
        for (Case const& c : cases) {
            for (auto align : {VXYAxisGraphContent::AlignLeft, VXYAxisGraphContent::AlignRight}) {
                SCOPED_TRACE(std::string(locale) + " " + std::to_string(c.minimum) + " to " +
                             std::to_string(c.maximum) + (align == VXYAxisGraphContent::AlignLeft ? " left" : " right"));
                VXYAxisGraphContent* a = axis(*c.units, c.minimum, c.maximum, c.height);
                a->setAlign(align);
                a->layoutContent();
                std::vector<VXTickContent*> const ticks = ticksOf(a);
                ASSERT_GE(ticks.size(), 3u);
                // A pixel's worth of value: the labels' boxes sit on whole pixels.
                double const pixel = (c.maximum - c.minimum) / c.height;
                bool zero = false;
                for (VXTickContent* tick : ticks) {
                    double value = 0;
                    // Reads the label by the rules of the current locale: "2.500" is 2500 in
                    // German, not 2.5.
                    ASSERT_TRUE(VXUnits::parseLocaleNumber(tick->text(), value)) << tick->text();
                    double const atTick = a->unscale(tick->rect().y() + tick->rect().height() / 2);
                    EXPECT_NEAR(value, atTick, pixel) << tick->text();
                    EXPECT_GE(value, c.minimum - pixel) << tick->text();
                    EXPECT_LE(value, c.maximum + pixel) << tick->text();
                    if (tick->text() == "0")
                        zero = true;

                    // Each tick is drawn into an emptied recording, so the one line found is its
                    // own mark.
                    dc.clear();
                    tick->draw(&dc);
                    std::vector<RecordingDrawingContext::Op> const lines = dc.opsOfKind(RecordingDrawingContext::Line);
                    RecordingDrawingContext::Op const* text = dc.findText(tick->text());
                    ASSERT_EQ(lines.size(), 1u);
                    ASSERT_NE(text, nullptr);
                    auto const [inkLeft, inkRight] = inkOf(*text, kAverageWidth);
                    float const markLeft = std::min(lines[0].points[0].x(), lines[0].points[1].x());
                    float const markRight = std::max(lines[0].points[0].x(), lines[0].points[1].x());
                    // On a left axis the mark stands right of the label, on a right axis left of
                    // it, so the gap is measured between the facing edges.
                    if (align == VXYAxisGraphContent::AlignLeft)
                        EXPECT_GE(markLeft - inkRight, kAverageWidth) << tick->text() << " and its mark";
                    else
                        EXPECT_GE(inkLeft - markRight, kAverageWidth) << tick->text() << " and its mark";
                }
                // Limits count as taken in, so 0 to 2500 needs a zero, while -5000 to -1000 must
                // have none.
                EXPECT_EQ(zero, c.minimum <= 0 && c.maximum >= 0) << "zero is labelled where the axis takes it in";
            }
        }
    }
}
