/*
 * Checks the metric grids of the athlete settings panel: the rows they show, and how edits,
 * additions and deletions reach the athlete's stored values. A test may seed dated values, builds
 * the panel with makePanel, and then acts through the fake grid peer for typing in a cell or
 * through the page's action for a grid button. What is shown is read from the grid's data source,
 * what is stored from the athlete. Grid rows run newest first while entries() runs oldest first,
 * so the two indexes count in opposite directions.
 */
#include "SettingsTestSupport.h"

#include "runtime/VXDate.h"
#include "runtime/VXHints.h"
#include "ui/VXGroupBoxWidget.h"
#include "ui/VXTextEditWidget.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXGridButtonWidget.h"

namespace {

// A name that no button carries gives false, the same answer as a disabled button.
bool buttonEnabled(VXVirtualGridWidget* grid, std::string const& name)
{
    for (VXGridButtonWidget* button : grid->buttons())
        if (button->tag() == name)
            return button->enabled();
    return false;
}

// Date cells hold the day's serial number as text, so expected cells and typed dates are both
// written this way.
std::string serial(VXDate const& date)
{
    return std::to_string(date.serial());
}

struct MetricGridTest : AthleteSettingsTest {
    VXDate const today = VXDate::currentDate();
    FakeGridPeer* peer(std::string const& variable) const { return fakePeerAs<FakeGridPeer>(grid(variable)); }
    std::vector<std::pair<VXDate, double>> entries(std::string const& variable) const
    {
        std::vector<double> dates, values;
        // Fills two parallel vectors in which index i pairs a day with its value. The days arrive
        // as doubles holding serials and are cast back to build the dates.
        athlete->copyVariable(variable, dates, values);
        std::vector<std::pair<VXDate, double>> result;
        for (size_t i = 0; i < dates.size(); ++i)
            result.emplace_back(VXDate(static_cast<unsigned int>(dates[i])), values[i]);
        return result;
    }
};

} // namespace

TEST_F(MetricGridTest, RowsListTheHistoryNewestFirst)
{
    athlete->setVariable("weight", VXDate(2015, 6, 1), 72);
    athlete->setVariable("weight", VXDate(2016, 3, 1), 71.5);
    makePanel();
    VXMetricGridDataSource* weight = source("weight");
    ASSERT_NE(weight, nullptr);
    // Two values were set but three rows appear: the athlete starts with a default entry on the
    // first valid date, which ends up on the last row.
    ASSERT_EQ(weight->rowCount(), 3u);
    // Serials count days with 1901-01-01 as 0, which makes 2016-03-01 42063 and puts 28854, the
    // last row, on 1980-01-01.
    EXPECT_EQ(weight->textForCell(0, "date"), "42063");
    EXPECT_EQ(weight->textForCell(1, "date"), serial(VXDate(2015, 6, 1)));
    EXPECT_EQ(weight->textForCell(2, "date"), "28854");
    EXPECT_EQ(weight->textForCell(0, "weight"), "71.5");
    EXPECT_EQ(weight->textForCell(0, "tag"), "");
    // The display text adds a thin space and the unit, while the plain cell text is the bare
    // number.
    EXPECT_EQ(weight->displayTextForCell(0, "weight"), "71.5\u2009kg");
    EXPECT_EQ(weight->displayTextForCell(0, "date"), VXDate(2016, 3, 1).displayDate());
    // The oldest entry of an athlete without workouts reads as today; its date cannot be edited.
    EXPECT_EQ(weight->displayTextForCell(2, "date"), today.displayDate());
    EXPECT_FALSE(weight->shouldEditCell(2, "date"));
    EXPECT_TRUE(weight->shouldEditCell(2, "weight"));
    EXPECT_TRUE(weight->shouldEditCell(1, "date"));
    // Row 5 of three rows: a row past the end gives empty text.
    EXPECT_EQ(weight->displayTextForCell(5, "weight"), "");
    // The grid is prepared with its two columns and the newest row selected.
    FakeGridPeer* grid = peer("weight");
    ASSERT_EQ(grid->columns.size(), 2u);
    EXPECT_EQ(grid->columns[1].tag, "weight");
    EXPECT_FALSE(grid->headerVisible);
    // The local variable grid hides the fixture's grid() function, hence the this.
    EXPECT_EQ(this->grid("weight")->selectedRow(), 0u);
    EXPECT_TRUE(buttonEnabled(this->grid("weight"), xGRIDADDBUTTON));
}

TEST_F(MetricGridTest, ValueEditsKeepToTheAcceptedRange)
{
    makePanel();
    struct Case {
        char const* variable;
        char const* text;
        bool accepted;
    } const cases[] = {
        {"weight", "9.9", false}, {"weight", "10", true},   {"weight", "250", true},  {"weight", "250.1", false},
        {"weight", "", false},    {"weight", "--", false},  {"mhr", "254", true},     {"mhr", "255", false},
        {"thr", "abc", false},    {"weight", "250", false}, // the value it already holds
    };
    for (Case const& c : cases) {
        double const before = athlete->variableValue(c.variable, firstValidWorkoutDate, true);
        bool const accepted = peer(c.variable)->userEdits(0, c.variable, c.text);
        EXPECT_EQ(accepted, c.accepted) << c.variable << " " << c.text;
        if (!c.accepted) {
            EXPECT_EQ(athlete->variableValue(c.variable, firstValidWorkoutDate, true), before) << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(athlete->variableValue("mhr", firstValidWorkoutDate, true), 254);
    // An accepted edit is saved and shown.
    EXPECT_FALSE(athlete->documentModified());
    // The typed 250 comes back as 250.0, so the cell is formatted from the stored value and does
    // not echo the input.
    EXPECT_EQ(source("weight")->textForCell(0, "weight"), "250.0");
}

TEST_F(MetricGridTest, DateEditsMoveAnEntryOnlyToAFreePastDay)
{
    athlete->setVariable("weight", VXDate(2015, 6, 1), 72);
    athlete->setVariable("weight", VXDate(2016, 3, 1), 71);
    makePanel();
    FakeGridPeer* grid = peer("weight");
    // Onto a day that holds an entry, into the future, not a serial at all: refused.
    EXPECT_FALSE(grid->userEdits(0, "date", serial(VXDate(2015, 6, 1))));
    EXPECT_FALSE(grid->userEdits(0, "date", serial(today + 1)));
    EXPECT_FALSE(grid->userEdits(0, "date", "soon"));
    EXPECT_FALSE(grid->userEdits(2, "date", serial(VXDate(2000, 1, 1)))); // the oldest entry
    // Without workouts any day after 1901-01-01 up to today will do, even before 1980.
    EXPECT_TRUE(grid->userEdits(0, "date", serial(VXDate(1975, 2, 3))));
    EXPECT_EQ(entries("weight"), (std::vector<std::pair<VXDate, double>>{
                                     {VXDate(1975, 2, 3), 71}, {firstValidWorkoutDate, 70}, {VXDate(2015, 6, 1), 72}}));
    // It is now the oldest entry, on the last row.
    EXPECT_EQ(source("weight")->textForCell(2, "date"), serial(VXDate(1975, 2, 3)));
}

TEST_F(MetricGridTest, AddingRepeatsTheValueInEffectOnTheLatestFreeDay)
{
    athlete->setVariable("weight", today, 72);
    makePanel();
    // Today is taken, so the new entry goes to yesterday. Its value is 70, in effect on that day
    // through the default entry, and not the 72 that starts today.
    page()->action("weightgrid", xGRIDADDBUTTON, "");
    EXPECT_EQ(entries("weight"),
              (std::vector<std::pair<VXDate, double>>{{firstValidWorkoutDate, 70}, {today - 1, 70}, {today, 72}}));
    // The new row is selected and may be deleted.
    EXPECT_EQ(grid("weight")->selectedRow(), 1u);
    EXPECT_TRUE(buttonEnabled(grid("weight"), xGRIDDELETEBUTTON));
    EXPECT_FALSE(athlete->documentModified());

    // Deleting the newest entry selects the next older one, now row 0.
    grid("weight")->selectRow(0, true);
    page()->action("weightgrid", xGRIDDELETEBUTTON, "");
    EXPECT_EQ(entries("weight"), (std::vector<std::pair<VXDate, double>>{{firstValidWorkoutDate, 70}, {today - 1, 70}}));
    EXPECT_EQ(grid("weight")->selectedRow(), 0u);

    // The default entry is never deleted, and its row leaves the delete button off.
    grid("weight")->selectRow(1, true);
    EXPECT_FALSE(buttonEnabled(grid("weight"), xGRIDDELETEBUTTON));
    // Sent straight to the page although the button is off: the page itself has to refuse the
    // deletion.
    page()->action("weightgrid", xGRIDDELETEBUTTON, "");
    EXPECT_EQ(entries("weight").size(), 2u);
    EXPECT_EQ(entries("weight").front().first, firstValidWorkoutDate);
}

TEST_F(MetricGridTest, AnEditedThresholdShowsInTheHeadingAndTheLevels)
{
    // The stored choice has to be there before the panel is built. It names a scheme whose levels
    // depend on thr; otherwise the last check would see no change.
    app.home()->widgetState("zonesgroup")[athlete->uniqueName() + "|zones"] = "cogganhr";
    makePanel();
    std::string const before = child<VXTextEditWidget>("zones")->text();
    EXPECT_TRUE(peer("thr")->userEdits(0, "thr", "172"));
    EXPECT_NE(child<VXGroupBoxWidget>("thrgroup")->text(2).find("172"), std::string::npos);
    EXPECT_NE(child<VXTextEditWidget>("zones")->text(), before);
}
