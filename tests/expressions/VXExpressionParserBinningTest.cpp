/*
 * Checks how the parser's bin operation turns a series into the time spent in each range of its
 * values. The fixture wraps plain vectors in frames, calls the parser and owns the result. In that
 * result y holds summed steps of the old x and x holds the bin labels, so the two units change
 * places. The tests go from ordinary widths through gaps, unusable widths and bad input to
 * validate mode, where the frame has units but no values.
 */
#include "StatisticsTestHelpers.h"

#include "vocabulary/VXUnits.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <memory>

using namespace statstest;
using Frame = std::unique_ptr<VXDataFrame>;

namespace {

class ExpressionBins : public ::testing::Test {
protected:
    // Takes the values first and their times second, then a choice that is a width or the name of
    // a scheme. The input series is destroyed on return, while the tests go on reading the
    // returned frame.
    Frame bin(std::vector<double> const& y, std::vector<double> const& x, VXDataFrame const& choice)
    {
        VXDataFrame const a = series(y, x, "WATTS", "HHMMSS");
        return Frame(parser.bin(&a, &choice));
    }

    // Builds the expected label with the same unit formatting as the bins, so the tests don't
    // depend on how a number of watts is written. WATTS has to be registered in the application
    // for the lookup.
    std::string label(double from, double to)
    {
        VXUnits const* watts = app.unitsWithTag("WATTS");
        return watts->format(from, VXUnits::kUnitsRounding) + " - " + watts->format(to, VXUnits::kUnitsRounding);
    }

    // Declared before the parser, so the application exists before the parser is made and outlives
    // it.
    TestApp app;
    Parser parser;
};

TEST_F(ExpressionBins, TimePerValue)
{
    // The first sample has none before it, so its step counts from 0 and the steps are 1, 1 and 1.
    // 100 and 130 share the bin from 100, which gives 2; 180 falls in the next, which gives 1.
    Frame out = bin({100, 130, 180}, {1, 2, 3}, scalar(50));
    ASSERT_TRUE(out) << parser.error();
    EXPECT_EQ(ys(out.get()), (std::vector<double>{2, 1}));
    EXPECT_EQ(parsertest::texts(out.get(), "x"), (std::vector<std::string>{label(100, 150), label(150, 200)}));
    EXPECT_EQ(parsertest::units(out.get()), "HHMMSS");
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "WATTS");

    // A value on an inner edge counts in the upper bin; the largest value in the last bin.
    out = bin({100, 150, 200}, {1, 3, 6}, scalar(50));
    // The steps are 1 - 0, 3 - 1 and 6 - 3. Since 200 is itself a multiple of 50, it needs a third
    // bin.
    EXPECT_EQ(ys(out.get()), (std::vector<double>{1, 2, 3}));
    // Bins start at a whole multiple of the width below the smallest value.
    out = bin({-30, 20}, {1, 2}, scalar(25));
    // -30 goes down to -50, not towards zero to -25. The middle bin has no samples but stays in
    // the result with 0.
    EXPECT_EQ(parsertest::texts(out.get(), "x"),
              (std::vector<std::string>{label(-50, -25), label(-25, 0), label(0, 25)}));
    EXPECT_EQ(ys(out.get()), (std::vector<double>{1, 0, 1}));
}

TEST_F(ExpressionBins, OneBinWithoutAWidth)
{
    std::vector<VXDataFrame> const widths = {scalar(0), value({10, 20}), scalar(NA)};
    for (VXDataFrame const& w : widths) {
        for (std::vector<double> const& y : {std::vector<double>{100, 130, 180}, std::vector<double>{-40, 0, 35}}) {
            Frame out = bin(y, {2, 3, 7}, w);
            ASSERT_TRUE(out) << parser.error();
            // The steps 2, 1 and 4 add up to the last time, whatever the values are.
            EXPECT_EQ(ys(out.get()), std::vector<double>{7});
            EXPECT_EQ(parsertest::texts(out.get(), "x"), std::vector<std::string>{"All"});
        }
    }
}

TEST_F(ExpressionBins, GapsAndSteps)
{
    // Not-available samples are skipped with their steps.
    Frame out = bin({100, NA, 100}, {1, 2, 3}, scalar(50));
    // The first sample adds 1 and the third adds 3 - 2 = 1. The step of the skipped sample, 2 - 1,
    // is dropped rather than added to a neighbour.
    EXPECT_EQ(ys(out.get()), std::vector<double>{2});
    // A step that is not available spoils its bin from then on.
    out = bin({100, 100, 100}, {1, NA, 3}, scalar(50));
    // Comparing vectors this way relies on NA being equal to itself.
    EXPECT_EQ(ys(out.get()), std::vector<double>{NA});
    // The first step is taken from the sample before the view in its storage.
    VXVector const time = numbers({10, 11, 13, 16});
    VXDataFrame view;
    view.addVector("y", numbers({100, 100}));
    view.addVector("x", time.sliceV(2, 3));
    view.addVector("unitsy", unit("WATTS"));
    view.addVector("unitsx", unit("HHMMSS"));
    VXDataFrame const width = scalar(50);
    out.reset(parser.bin(&view, &width));
    // The view holds 13 and 16, with 11 just before it: 13 - 11 = 2 and 16 - 13 = 3. Counting the
    // first step from 0 would give 16 instead.
    EXPECT_EQ(ys(out.get()), std::vector<double>{5});
}

// A width that would make more bins than anyone can read is refused, as is a negative one.
TEST_F(ExpressionBins, BinCountIsBounded)
{
    struct Row {
        std::vector<double> y;
        double width;
        char const* message;
    };
    // The second row asks for about 1e12 bins. In the last row range divided by width overflows a
    // double to infinity, so the limit has to hold for counts that no integer can take.
    Row const rows[] = {{{100, 200}, -50, "Bin width must be greater than 0."},
                        {{0, 1000}, 1e-9, "Too many bins for this width."},
                        {{-1e300, 1e300}, 1, "Too many bins for this width."},
                        {{0, 1e308}, 1e-300, "Too many bins for this width."}};
    for (Row const& r : rows) {
        Frame out = bin(r.y, {1, 2}, scalar(r.width));
        EXPECT_FALSE(out) << r.width;
        EXPECT_EQ(parser.error(), r.message);
    }
    // Many bins, but not too many.
    Frame out = bin({0, 999}, {1, 2}, scalar(1));
    ASSERT_TRUE(out) << parser.error();
    // 999 starts a bin of its own, so the range 0 to 999 needs 1000 bins and not 999.
    EXPECT_EQ(ys(out.get()).size(), 1000u);
}

TEST_F(ExpressionBins, Refusals)
{
    Frame out = bin({NA, NA}, {1, 2}, scalar(50));
    EXPECT_FALSE(out);
    // Having nothing to bin is not reported as an error. This check must come before the refusals
    // below, which leave their messages in the same parser.
    EXPECT_EQ(parser.error(), "");
    out = bin({}, {}, scalar(50));
    EXPECT_FALSE(out);

    VXDataFrame noX = value({1, 2}, "WATTS");
    VXDataFrame const width = scalar(50);
    out.reset(parser.bin(&noX, &width));
    EXPECT_EQ(parser.error(), "Unrecognized arguments to bin");
    VXDataFrame noChoice;
    std::vector<double> const x = {1, 2};
    VXDataFrame const a = series({1, 2}, x, "WATTS", "HHMMSS");
    out.reset(parser.bin(&a, &noChoice));
    EXPECT_EQ(parser.error(), "Unrecognized arguments to bin");
    // Here the axis is present but its unit is not, which gives another message than a missing
    // axis.
    VXDataFrame noUnits;
    noUnits.addVector("y", numbers({1, 2}));
    noUnits.addVector("x", numbers(x));
    noUnits.addVector("unitsy", unit("WATTS"));
    out.reset(parser.bin(&noUnits, &width));
    EXPECT_FALSE(out);
    EXPECT_EQ(parser.error(), "Internal error.");
    // Level bins need an athlete document.
    VXDataFrame const scheme = text({"cogganclassic"});
    out.reset(parser.bin(&a, &scheme));
    EXPECT_FALSE(out);
    EXPECT_EQ(parser.error(), "Internal error document.");
}

TEST_F(ExpressionBins, ValidateOnlyShapes)
{
    parser.setValidate(true);
    Frame out = bin({1, 2}, {1, 2}, scalar(50));
    ASSERT_TRUE(out);
    // The samples and the width are valid, yet no bins are computed; callers get the units alone.
    EXPECT_TRUE(ys(out.get()).empty());
    EXPECT_EQ(parsertest::units(out.get()), "HHMMSS");
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "WATTS");
    out = bin({1, 2}, {1, 2}, text({"cogganclassic"}));
    ASSERT_TRUE(out) << parser.error();
    EXPECT_EQ(parsertest::units(out.get()), "HHMMSS");
    // A named scheme passes validation without the document that evaluation asks for, and its axis
    // has no unit, unlike the axis made from a width.
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "NONE");
}

} // namespace
