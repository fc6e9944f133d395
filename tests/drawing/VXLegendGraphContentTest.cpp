/*
 * Adds plots to a legend, lays it out as a table and inspects the cells, the text and the size of
 * the entries. The number of distinct series and ranges decides the shape: one cell, one row or a
 * grid, and what a header cell already says is left out of the entry's text. The legend finds an
 * entry by its series and range tags, while the plot points to the same entry through legend().
 * Entries must therefore survive repeated layouts as the same objects, and several tests lay out
 * more than once to prove it.
 */
#include "drawing/VXLabelContent.h"
#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXLegendItem.h"
#include "drawing/VXPlotContent.h"
#include "app/VXApp.h"
#include "vocabulary/VXGlobals.h"

#include "DrawingTestApp.h"
#include "DrawingTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>

using drawingtest::NA;
using drawingtest::num;

namespace {

class LegendTest : public DrawingTest {
protected:
    // The units are looked up in the body, once the base fixture has been constructed.
    LegendTest()
    {
        powerUnits = theVXApp()->unitsWithTag(uWATTS);
        heartUnits = theVXApp()->unitsWithTag(uBPM);
    }

    // The plot has no x values, since an entry needs only the y values, from which it works out
    // its widest text. The facet is the parent and frees the plot.
    VXPlotContent* plot(std::vector<double> const& y)
    {
        return new VXPlotContent(&facet, "s", "r", colorRed, VXVector(), num(y), nullPoint);
    }
    // Empty titles fall back to the tags. The 0 passed after the units sets the rounding of the
    // shown value: 212.4 appears as 212, whereas the -1 used in FirstSeriesRecordWins turns 72.26
    // into 72.3.
    VXPlotContent* add(std::string const& series, std::string const& range, VXUnits const* units,
                       std::vector<double> const& y = {100, 250}, std::string const& seriesTitle = "",
                       std::string const& rangeTitle = "")
    {
        VXPlotContent* p = plot(y);
        legend->addPlot(p, *units, 0, seriesTitle.empty() ? series : seriesTitle, series,
                        rangeTitle.empty() ? range : rangeTitle, range);
        return p;
    }
    VXContent* cell(unsigned int row, unsigned int column) { return legend->contentForCell(row, column); }
    std::string valueOf(VXPlotContent* p) { return p->legend()->valueText()->text(); }

    // Must be declared before the legend, whose initializer passes this object as the parent.
    VXContent facet{nullptr};
    VXLegendGraphContent* legend = new VXLegendGraphContent(&facet);
    VXUnits const* powerUnits = nullptr;
    VXUnits const* heartUnits = nullptr;
};

} // namespace

// With no header cells the entry itself carries series title, range title, value and units. Until
// a value is set, "--" holds its place.
TEST_F(LegendTest, OneSeriesOneRangeIsOneCell)
{
    VXPlotContent* p = add("power", "ride1", powerUnits, {100, 250}, "Power", "Morning Ride");
    ASSERT_NE(p->legend(), nullptr);
    EXPECT_EQ(p->legend()->tag(), "legend|power|ride1");
    EXPECT_EQ(p->legend()->plot(), p);
    legend->layoutContent();
    EXPECT_EQ(legend->countOfColumns(0), 1u);
    EXPECT_EQ(cell(0, 0), p->legend());
    std::string const watts = powerUnits->name();
    EXPECT_EQ(valueOf(p), "Power   Morning Ride   -- " + watts);
    p->legend()->setLegendValue(212.4);
    EXPECT_EQ(valueOf(p), "Power   Morning Ride   212 " + watts);
}

TEST_F(LegendTest, RelayoutKeepsTheEntries)
{
    VXPlotContent* a = add("power", "ride1", powerUnits);
    VXPlotContent* b = add("power", "ride2", powerUnits);
    legend->layoutContent();
    VXContent* firstLabel = cell(0, 0);
    EXPECT_EQ(firstLabel->tag(), "series|power");
    // The entries are children of the legend and sit in its cells, so a relayout that discarded
    // the old cells with their contents would leave the plots with dangling pointers.
    for (int round = 0; round < 3; ++round) {
        legend->layoutContent();
        ASSERT_NE(a->legend(), nullptr);
        EXPECT_EQ(cell(0, 1), a->legend());
        EXPECT_EQ(cell(0, 2), b->legend());
        EXPECT_EQ(a->legend()->parent(), legend);
        // item() takes series and range indexes, not table cells: range 0 is in column 1, because
        // column 0 holds the series label.
        EXPECT_EQ(legend->item(0, 0), a->legend());
        EXPECT_EQ(legend->item(0, 1), b->legend());
        EXPECT_EQ(valueOf(a), "ride1  --");
    }
    a->legend()->setLegendValue(180.0);
    EXPECT_EQ(valueOf(a), "ride1  180");
    // The units follow the label and the two entries once for the whole row, so the entries show
    // no units.
    EXPECT_EQ(cell(0, 3)->text(), powerUnits->name());
}

TEST_F(LegendTest, GridOfSeriesAndRanges)
{
    VXPlotContent* p1 = add("power", "ride1", powerUnits, {100, 250}, "Power", "Ride 1");
    VXPlotContent* p2 = add("power", "ride2", powerUnits, {100, 2500}, "Power", "Ride 2");
    VXPlotContent* h1 = add("hr", "ride1", heartUnits, {90, 180}, "Heart Rate", "Ride 1");
    VXPlotContent* h2 = add("hr", "ride2", heartUnits, {90, 180}, "Heart Rate", "Ride 2");
    legend->layoutContent();
    // The second layout checks that a grid, like a single row, can be rebuilt around its existing
    // entries.
    legend->layoutContent();

    // The corner above the series labels and left of the range labels holds one space, not an
    // empty string.
    EXPECT_EQ(cell(0, 0)->text(), " ");
    EXPECT_EQ(cell(0, 1)->tag(), "range|ride1");
    EXPECT_EQ(cell(0, 2)->text(), "Ride 2");
    EXPECT_EQ(cell(0, 2)->padding(VXContent::Bottom), -2);
    EXPECT_EQ(cell(1, 0)->tag(), "series|power");
    EXPECT_EQ(cell(1, 0)->horzAlign(), HorzAlignRight);
    EXPECT_EQ(cell(2, 0)->text(), "Heart Rate");
    EXPECT_EQ(cell(1, 1), p1->legend());
    EXPECT_EQ(cell(1, 2), p2->legend());
    EXPECT_EQ(cell(2, 1), h1->legend());
    EXPECT_EQ(cell(2, 2), h2->legend());
    EXPECT_EQ(cell(1, 3)->text(), powerUnits->name());
    EXPECT_EQ(cell(2, 3)->text(), heartUnits->name());
    // Series, range and units all have cells of their own in a grid, which leaves only the value
    // for the entry.
    EXPECT_EQ(valueOf(p1), "--");

    // Entries of a column share its width; their bars span it less the column padding (30).
    EXPECT_EQ(p1->legend()->rect().width(), h1->legend()->rect().width());
    EXPECT_EQ(p2->legend()->rect().width(), h2->legend()->rect().width());
    EXPECT_EQ(h1->legend()->symbol()->rect().width(), h1->legend()->rect().width() - 30);
    EXPECT_EQ(h1->legend()->symbol()->rect().height(), 2);
    EXPECT_FALSE(h1->legend()->symbol()->backgroundColor() != colorRed);
}

TEST_F(LegendTest, OneRangeManySeriesIsOneRow)
{
    VXPlotContent* p = add("power", "ride1", powerUnits, {100, 250}, "Power", "Ride");
    VXPlotContent* h = add("hr", "ride1", heartUnits, {90, 180}, "Heart Rate", "Ride");
    legend->layoutContent();
    EXPECT_EQ(cell(0, 0)->tag(), "range|ride1");
    EXPECT_EQ(cell(0, 1), p->legend());
    EXPECT_EQ(cell(0, 2), h->legend());
    // One label and two entries. There is no units column here, because the series may differ in
    // units and each entry names its own.
    EXPECT_EQ(legend->countOfColumns(0), 3u);
    EXPECT_EQ(valueOf(h), "Heart Rate  -- " + heartUnits->name());
    EXPECT_EQ(p->legend()->padding(VXContent::Left), 30);
}

// A one-row legend wider than the width its facet offers continues on further rows, in columns,
// instead of making the chart wider than its pane; with room enough it stays one row.
TEST_F(LegendTest, AOneRowLegendWiderThanItsFacetWrapsIntoColumns)
{
    std::vector<VXPlotContent*> plots;
    for (char const* name : {"Power", "Heart Rate", "Cadence", "Speed", "Elevation", "Temperature"})
        plots.push_back(add(name, "ride1", powerUnits, {100, 250}, name, "Entire Workout"));
    // An unlimited width gives the natural width of the single row, which the later steps use as
    // their measure.
    legend->setRect(VXRect(0, 0, FLT_MAX, 14));
    legend->layoutContent();
    float const oneRow = legend->rect().width();
    ASSERT_GT(oneRow, 0);
    // The range label and six entries.
    EXPECT_EQ(legend->countOfColumns(0), 7u);
    float const oneRowHeight = legend->rect().height();

    // The second round starts from a table that is already wrapped and must arrive at the same
    // arrangement. The rectangle is set each time because layout changes it.
    for (int round = 0; round < 2; ++round) {
        legend->setRect(VXRect(0, 0, oneRow / 2, 14));
        legend->layoutContent();
        SCOPED_TRACE(round);
        EXPECT_LE(legend->rect().width(), oneRow / 2);
        EXPECT_GT(legend->rect().height(), oneRowHeight);
        EXPECT_EQ(cell(0, 0)->tag(), "range|ride1");
        unsigned int columns = 0;
        // How many entries fit depends on the text widths, so the test reads the number from the
        // layout by counting the entries level with the first. The size check comes first and
        // stops the loop before it indexes past the end.
        while (columns < plots.size() && plots[columns]->legend()->rect().y() == plots[0]->legend()->rect().y())
            ++columns;
        ASSERT_GE(columns, 1u);
        ASSERT_LT(columns, plots.size());
        for (size_t i = 0; i < plots.size(); ++i) {
            // Column 0 is kept for the label, so with three entries to a row entry 4 lands in row
            // 1, column 2.
            unsigned int const row = static_cast<unsigned int>(i / columns);
            unsigned int const column = static_cast<unsigned int>(1 + i % columns);
            EXPECT_EQ(cell(row, column), plots[i]->legend()) << i;
            EXPECT_EQ(plots[i]->legend()->parent(), legend);
            EXPECT_EQ(legend->item(static_cast<unsigned int>(i), 0), plots[i]->legend());
            // Entries of a later row start where the first row's entries start.
            EXPECT_EQ(plots[i]->legend()->rect().x(), plots[i % columns]->legend()->rect().x()) << i;
            // Half a pixel of slack allows for rounding; each row must otherwise start at least
            // one full row height below the one before.
            EXPECT_GT(plots[i]->legend()->rect().y() + 0.5f, static_cast<float>(row) * oneRowHeight) << i;
        }
        // Under the label, later rows get a cell with empty text, which keeps their entries
        // aligned with the first row.
        EXPECT_EQ(cell(1, 0)->text(), "");
    }

    // Given room again, it is one row again.
    legend->setRect(VXRect(0, 0, oneRow + 10, 14));
    legend->layoutContent();
    // The spare 10 pixels are not taken up: the legend returns to its natural width.
    EXPECT_EQ(legend->rect().width(), oneRow);
    EXPECT_EQ(legend->rect().height(), oneRowHeight);
    for (size_t i = 0; i < plots.size(); ++i)
        EXPECT_EQ(cell(0, static_cast<unsigned int>(i + 1)), plots[i]->legend());
}

// One series over many ranges wraps the same way; the units name comes last.
TEST_F(LegendTest, OneSeriesManyRangesWrapsWithItsUnitsLast)
{
    for (char const* ride : {"Monday Ride", "Tuesday Ride", "Wednesday Ride", "Thursday Ride"})
        add("power", ride, powerUnits, {100, 250}, "Power", ride);
    legend->setRect(VXRect(0, 0, FLT_MAX, 14));
    legend->layoutContent();
    float const oneRow = legend->rect().width();
    legend->setRect(VXRect(0, 0, oneRow * 0.6f, 14));
    legend->layoutContent();
    EXPECT_LE(legend->rect().width(), oneRow * 0.6f);
    EXPECT_EQ(cell(0, 0)->tag(), "series|power");
    unsigned int columns = 0;
    // Here the entries differ by range, so the second index of item() advances. The limit of 4
    // keeps it within the ranges added.
    while (columns < 4 && legend->item(0, columns)->rect().y() == legend->item(0, 0)->rect().y())
        ++columns;
    ASSERT_GE(columns, 1u);
    ASSERT_LT(columns, 4u);
    unsigned int const last = 4; // four entries, then the units name
    // The units name is placed like a fifth entry at index 4: with two columns it falls in row 2,
    // column 1, with three in row 1, column 2.
    EXPECT_EQ(cell(last / columns, 1 + last % columns)->text(), powerUnits->name());
}

// Titles become part of a format string whose %s receives the value, so their percent signs have
// to be escaped. Laying out twice shows that the escaping is not applied a second time to text
// already escaped.
TEST_F(LegendTest, PercentSignsInTitlesStayLiteral)
{
    VXPlotContent* p = add("ftp", "r", powerUnits, {100}, "% of FTP", "100% ride");
    legend->layoutContent();
    legend->layoutContent();
    EXPECT_EQ(valueOf(p), "% of FTP   100% ride   -- " + powerUnits->name());
    p->legend()->setLegendValue(95.0);
    EXPECT_EQ(valueOf(p), "% of FTP   100% ride   95 " + powerUnits->name());
}

TEST_F(LegendTest, FirstSeriesRecordWins)
{
    VXPlotContent* p = add("power", "ride1", powerUnits, {100}, "Power");
    VXPlotContent* q = plot({100});
    // Same series tag, but another title and other units: the stored series record keeps those of
    // the first plot, and the row's label and units cell follow it. Only the rounding belongs to
    // the new entry.
    legend->addPlot(q, *heartUnits, -1, "Other", "power", "ride2", "ride2");
    ASSERT_EQ(legend->series().size(), 1u);
    EXPECT_EQ(legend->series()[0].title, "Power");
    EXPECT_EQ(legend->series()[0].unitsTag, powerUnits->tag());
    legend->layoutContent();
    EXPECT_EQ(cell(0, 0)->text(), "Power");
    EXPECT_EQ(cell(0, 3)->text(), powerUnits->name());
    q->legend()->setLegendValue(72.26);
    EXPECT_EQ(valueOf(q), "ride2  72.3"); // its own rounding
    EXPECT_NE(p->legend(), nullptr);
}

TEST_F(LegendTest, EntrySizesItselfToTheWidestValue)
{
    VXPlotContent* p = add("power", "ride1", powerUnits, {100, 2500});
    legend->layoutContent();
    // "ride1  2500" is the widest: 11 characters of 10 points; no padding in the one-cell case.
    VXLegendItem* entry = p->legend();
    // From here the text is the bare value, so the widest is "2500": 4 characters of 10 make the
    // width of 40.
    entry->setLegendFormat("%s");
    // An empty rectangle asks the entry to choose its own size; a definite width, such as the 77
    // below, is kept.
    entry->setRect(nullRect);
    entry->layoutContent();
    EXPECT_EQ(entry->rect().width(), 40);
    EXPECT_EQ(entry->rect().height(), 13); // line height 10 + 3
    EXPECT_EQ(entry->symbol()->rect(), VXRect(0, 9, 40, 2));

    VXPlotContent* missing = add("hr", "ride1", heartUnits, {NA});
    VXLegendItem* none = missing->legend();
    none->setLegendFormat("x%s");
    // FLT_MAX counts as no width given, just as zero does. The only sample is missing, so "--" is
    // measured inside the format: 3 characters of 10.
    none->setRect(VXRect(0, 0, FLT_MAX, 0));
    none->layoutContent();
    EXPECT_EQ(none->rect().width(), 30); // "x--"

    none->setRect(VXRect(5, 5, 77, 13));
    none->layoutContent();
    EXPECT_EQ(none->rect().width(), 77);
    EXPECT_EQ(none->valueText()->rect().width(), 77);

    // Values of one digit are narrower than the "--" the entry shows before the cursor moves:
    // the entry takes the wider, so that text is not cut off.
    VXPlotContent* small = add("cad", "ride1", powerUnits, {3, 7});
    VXLegendItem* digits = small->legend();
    digits->setLegendFormat("%s");
    digits->setRect(nullRect);
    digits->layoutContent();
    EXPECT_EQ(digits->rect().width(), 20); // "--", not "7"
}

TEST_F(LegendTest, ReplacedAndUnplacedEntriesAreFreed)
{
    add("power", "ride1", powerUnits);
    // The same series and range tags again: the new entry takes the place of the first, which no
    // cell holds yet and which the legend has to free itself.
    VXPlotContent* q = add("power", "ride1", powerUnits);
    EXPECT_EQ(legend->item(0, 0), q->legend());
    legend->layoutContent();
    add("power", "ride1", powerUnits); // replaces a placed entry
    legend->layoutContent();
    // This entry is in no cell when the fixture is torn down, so freeing the table's cells alone
    // would miss it.
    add("power", "ride2", powerUnits); // never laid out
    EXPECT_EQ(legend->series().size(), 1u);
    // Four plots were added, but only two distinct range tags.
    EXPECT_EQ(legend->ranges().size(), 2u);
    // The facet deletes the legend with its entries; ASan reports anything left over.
}

TEST_F(LegendTest, TextOnlyEntryAndColours)
{
    // An entry without a plot shows fixed text, is sized by it (5 characters of 10 make 50), and
    // has a clear bar because there is no plot colour to take.
    VXLegendItem text(nullptr, "note", "hello");
    EXPECT_EQ(text.plot(), nullptr);
    EXPECT_EQ(text.valueText()->text(), "hello");
    text.setRect(nullRect);
    text.layoutContent();
    EXPECT_EQ(text.rect().width(), 50);
    text.setSelected(true);
    // Setting the state does not stand in for applying the colours: this call does it for one
    // entry, while the legend's onUpdateColors() below reaches its entries.
    text.setColorForState();
    EXPECT_FALSE(text.valueText()->textColor() != theVXApp()->color(VXApp::ColorTextSelected));
    EXPECT_FALSE(text.symbol()->backgroundColor() != colorClear);
    VXRect const content = text.contentRect();
    EXPECT_EQ(content.width(), 50);

    VXPlotContent* p = add("power", "ride1", powerUnits);
    legend->layoutContent();
    p->legend()->setHover(true);
    legend->onUpdateColors();
    EXPECT_FALSE(p->legend()->valueText()->textColor() != theVXApp()->color(VXApp::ColorTextHover));
    // Hover changes the text colour only; the bar keeps the plot's colour, by which the line is
    // recognised.
    EXPECT_FALSE(p->legend()->symbol()->backgroundColor() != colorRed);
}

TEST_F(LegendTest, EmptyLegendBuildsNothing)
{
    legend->layoutContent();
    EXPECT_EQ(legend->countChildren(), 0);
}
