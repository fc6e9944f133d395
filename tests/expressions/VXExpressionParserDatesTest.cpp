/*
 * Checks the date function, which turns year, month and day into a day serial, and the argument
 * and document checks of hastag. Most calls go straight to the parser's methods with hand-made
 * frames; one goes through the expression text to cover the whole route. A bad date is a value (NA
 * without units, no message), while a bad hastag call gives no frame and a message.
 */
#include "StatisticsTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace statstest;
using Frame = std::unique_ptr<VXDataFrame>;

namespace {

TEST(ExpressionDates, DaySerials)
{
    struct Row {
        double year, month, day;
        double serial; // NA: the not-available frame
    };
    // Serials count days from 1901-01-01 as 0, and years outside 1901 to 2099 give NA. Fractions
    // are rounded before the date is checked: 2016.4, 2.6, 28.5 becomes 2016-03-29, which is 42062
    // + 29 = 42091. The year 4e9 does not fit a signed 32-bit integer.
    Row const rows[] = {{2016, 2, 29, 42062},   {2015, 2, 29, NA},       {1901, 1, 1, 0},
                        {2099, 12, 31, 72683},  {1900, 12, 31, NA},      {2100, 1, 1, NA},
                        {2016.4, 2.6, 28.5, 42091}, {2016, 3, -1, NA},   {2016, 13, 1, NA},
                        {NA, 1, 1, NA},         {4e9, 1, 1, NA}};
    for (Row const& r : rows) {
        for (bool validating : {false, true}) {
            Parser parser;
            parser.setValidate(validating);
            VXDataFrame const y = scalar(r.year), m = scalar(r.month), d = scalar(r.day);
            Frame out(parser.date(&y, &m, &d));
            ASSERT_TRUE(out);
            EXPECT_EQ(ys(out.get()), std::vector<double>{r.serial}) << r.year << "-" << r.month << "-" << r.day;
            EXPECT_EQ(parsertest::has(out.get(), "unitsy"), r.serial != NA);
            if (r.serial != NA) {
                EXPECT_EQ(parsertest::units(out.get()), "DATE");
            }
            EXPECT_EQ(parser.error(), "");
        }
    }
}

TEST(ExpressionDates, ArgumentsThatAreNoNumber)
{
    VXDataFrame const y = scalar(2016), m = scalar(2), d = scalar(1);
    VXDataFrame const words = text({"2016"});
    VXDataFrame const two = value({2016, 2017});
    VXDataFrame noY;
    // The cast gives all three pointers one type, which the braced list needs because noY is not
    // const.
    for (VXDataFrame const* bad : {&words, &two, static_cast<VXDataFrame const*>(&noY)}) {
        Parser parser;
        Frame out(parser.date(bad, &m, &d));
        ASSERT_TRUE(out);
        EXPECT_EQ(ys(out.get()), std::vector<double>{NA});
        EXPECT_FALSE(parsertest::has(out.get(), "unitsy"));
        out.reset(parser.date(&y, &m, bad));
        EXPECT_EQ(ys(out.get()), std::vector<double>{NA});
        EXPECT_EQ(parser.error(), "");
    }
    parsertest::Outcome o = parsertest::evaluate("date(2016, 2, 29)");
    ASSERT_TRUE(o.frame) << o.error;
    EXPECT_EQ(ys(o.frame.get()), std::vector<double>{42062});
}

TEST(ExpressionDates, HasTagNeedsATextAndAWorkout)
{
    VXDataFrame const number = scalar(1);
    VXDataFrame const twoTags = text({"race", "rest"});
    for (VXDataFrame const* bad : {&number, &twoTags}) {
        Parser parser;
        Frame out(parser.hastag(bad));
        EXPECT_FALSE(out);
        EXPECT_EQ(parser.error(), "Must specify a tag name.");
    }
    VXDataFrame const tag = text({"Race"});
    Parser parser;
    Frame out(parser.hastag(&tag));
    EXPECT_FALSE(out);
    EXPECT_EQ(parser.error(), "Internal error. Document is required.");
    // Validating needs no document: the answer is an empty series that still has its unit tag.
    Parser validating;
    validating.setValidate(true);
    out.reset(validating.hastag(&tag));
    ASSERT_TRUE(out);
    EXPECT_EQ(ys(out.get()).size(), 0u);
    EXPECT_EQ(parsertest::units(out.get()), "NONE");
}

} // namespace
