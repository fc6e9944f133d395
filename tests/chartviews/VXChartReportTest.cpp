/*
 * Checks the tab-separated text that a chart thread produces when its config is of the report
 * type. Each test stores x and y values under an expression in the athlete's answers, adds series
 * that use the expression, and builds over some of the fixture's three ranges. The block texts are
 * then compared with the expected headings, units and rows. Answers, series and modes must be in
 * place before the report is built, since the build reads them.
 */
#include "ChartViewsTestSupport.h"

#include <memory>

using namespace charttest;

namespace {

std::string const H = "\x1BH";
// The literal is split because A is a hexadecimal digit: written in one piece, the escape would
// swallow it. H and N are not hexadecimal digits and need no split.
std::string const A = "\x1B" "A";
std::string const N = "\x1BN";

// Report tests share three ranges that do not overlap, a being the earliest and c the latest, and
// a config switched to reports.
class ReportTest : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        config.setConfigType(VXGraphConfig::Report);
        athlete.addRange("a", "Week A", 100, 106);
        athlete.addRange("b", "Week B", 200, 206);
        athlete.addRange("c", "Week C", 300, 306);
    }
    // The blocks' texts of a report built over the ranges.
    std::vector<std::string> report(std::list<std::string> const& tags, std::string* error = nullptr)
    {
        // The thread owns the blocks and is gone when the function returns, so the texts are
        // copied out and not referenced.
        auto t = thread(tags);
        t->build();
        if (error)
            *error = t->displayError();
        std::vector<std::string> texts;
        for (auto it = t->beginBlock(); it != t->endBlock(); ++it)
            texts.push_back(it->text);
        return texts;
    }
};

} // namespace

// With one series and one range there is no H heading: both names go into the column head. Rows
// alternate between A and N starting with A, and a further N closes the table whatever the row
// count.
TEST_F(ReportTest, OneSeriesOnOneRange)
{
    // The first list holds the x values and the second the y values, matched by position.
    athlete.answers["hr"] = {{1, 2, 3}, {120, 130, 140}};
    addSeries("Heart", "hr", "WATTS", "BPM");
    EXPECT_EQ(report({"a"}),
              std::vector<std::string>{"\tWeek A\n\tHeart\nW\tbpm\n\n" + A + "1\t120\n" + N + "2\t130\n" + A +
                                       "3\t140\n" + N + "\n\n"});
}

TEST_F(ReportTest, OneSeriesOnThreeRangesIsHeadedBySeries)
{
    athlete.answers["hr"] = {{1, 2}, {120, 130}};
    addSeries("Heart", "hr", "WATTS", "BPM");
    std::vector<std::string> texts = report({"a", "b", "c"});
    ASSERT_EQ(texts.size(), 1u);
    // Athlete reports list the latest range first; every range starts at the same row.
    EXPECT_EQ(texts[0], H + "Heart\n\n\tWeek C\tWeek B\tWeek A\nW\tbpm\tbpm\tbpm\n\n" + A + "1\t120\t120\t120\n" + N +
                            "2\t130\t130\t130\n" + N + "\n\n");
}

// With a single range the roles swap: the range becomes the heading and the series become the
// columns. A series without a name appears as Data Series.
TEST_F(ReportTest, ThreeSeriesOnOneRangeAreHeadedByRange)
{
    athlete.answers["hr"] = {{1}, {120}};
    addSeries("One", "hr", "WATTS", "BPM");
    addSeries("", "hr", "WATTS", "BPM");
    addSeries("Three", "hr", "WATTS", "BPM");
    std::vector<std::string> texts = report({"a"});
    ASSERT_EQ(texts.size(), 1u);
    // Cuts the text after its first blank line; the 2 keeps both newlines in the compared part.
    EXPECT_EQ(texts[0].substr(0, texts[0].find("\n\n") + 2), H + "Week A\n\n");
    EXPECT_NE(texts[0].find("\tOne\tData Series\tThree\n"), std::string::npos);
}

TEST_F(ReportTest, OneValuePerRangeTable)
{
    // No x values and one y value make a single figure per range, so ranges turn into rows and
    // series into columns.
    athlete.answers["avg"] = {{}, {150}};
    athlete.answers["max"] = {{}, {400}};
    addSeries("Average", "avg", "", "WATTS");
    addSeries("Peak", "max", "", "WATTS");
    config.setRangesMode(VXGraphConfig::RangesFacet);
    config.setDataSeriesMode(VXGraphConfig::SeriesOverlap);
    std::vector<std::string> texts = report({"a", "b", "c"});
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "\tAverage\tPeak\n\tW\tW\n\n" + A + "Week C\t150\t400\n" + N + "Week B\t150\t400\n" + A +
                            "Week A\t150\t400\n" + N + "\n\n");
}

TEST_F(ReportTest, RangesStartingLaterAreShiftedToTheLatestStart)
{
    athlete.answers["early"] = {{100, 101}, {1, 2}};
    athlete.answers["late"] = {{160, 161}, {3, 4}};
    addSeries("Early", "early", "WATTS", "BPM");
    addSeries("Late", "late", "WATTS", "BPM");
    std::vector<std::string> texts = report({"a"});
    ASSERT_EQ(texts.size(), 1u);
    // Both columns belong to one range, so they share its start: nothing moves.
    EXPECT_NE(texts[0].find("100\t1\t\n"), std::string::npos) << texts[0];

    // Two ranges whose first x values are 100 and 160: the first moves by +60.
    config.removeAllDataSeries();
    // A key with @ and a range tag answers for that range alone. Range b is later and comes first,
    // so the row at 160 reads 3 from b, then 1 from a, whose 100 has moved to 160.
    athlete.answers["byrange@a"] = {{100, 101}, {1, 2}};
    athlete.answers["byrange@b"] = {{160, 161}, {3, 4}};
    addSeries("Value", "byrange", "WATTS", "BPM");
    texts = report({"a", "b"});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(A + "160\t3\t1\n" + N + "161\t4\t2\n"), std::string::npos) << texts[0];
}

TEST_F(ReportTest, ColumnsWithoutDataAreDropped)
{
    // All y values are NA, so the series has x values but nothing to show, and its column name
    // must not appear.
    athlete.answers["none"] = {{1, 2}, {NA, NA}};
    athlete.answers["hr"] = {{1, 2}, {120, 130}};
    addSeries("Nothing", "none", "WATTS", "BPM");
    addSeries("Heart", "hr", "WATTS", "BPM");
    std::vector<std::string> texts = report({"a"});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].find("Nothing"), std::string::npos);
}

TEST_F(ReportTest, BlankReports)
{
    std::string error;
    // Neither ranges nor series exist at this point, and the message names the range: that check
    // wins over the one for series.
    EXPECT_TRUE(report({}, &error).empty());
    EXPECT_EQ(error, "This report is blank because no range is selected. Select a range using the right side explorer.");
    report({"a"}, &error);
    EXPECT_EQ(error, "This report is blank because no data series are configured. Add one or more data series to the "
                     "chart configuration.");
}

// The two series differ in x units, so they cannot share a block even when overlapping, which
// gives 2. Facets for both ranges and series give 2 x 2 = 4.
TEST_F(ReportTest, BlockBoundaries)
{
    athlete.answers["hr"] = {{1, 2}, {120, 130}};
    addSeries("Heart", "hr", "WATTS", "BPM");
    addSeries("Time", "hr", "HHMMSS", "BPM");
    struct Case {
        VXGraphConfig::RangesMode ranges;
        VXGraphConfig::DataSeriesMode series;
        size_t blocks;
    };
    for (Case c : {Case{VXGraphConfig::RangesOverlap, VXGraphConfig::SeriesOverlap, 2},
                   Case{VXGraphConfig::RangesFacet, VXGraphConfig::SeriesFacet, 4},
                   Case{VXGraphConfig::RangesOverlap, VXGraphConfig::SeriesFacet, 2}}) {
        config.setRangesMode(c.ranges);
        config.setDataSeriesMode(c.series);
        std::vector<std::string> texts = report({"a", "b"});
        size_t filled = 0;
        // Blocks with empty text may occur and are left out of the count.
        for (std::string const& t : texts)
            filled += t.empty() ? 0 : 1;
        EXPECT_EQ(filled, c.blocks) << c.ranges << "/" << c.series;
    }
}
