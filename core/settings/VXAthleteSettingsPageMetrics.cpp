/*
 * Routes messages from the metric grids and section groups, and adds, deletes and charts dated
 * metric values. A metric's name is the common stem of its widget tags: with grid, chart or group
 * appended it finds the matching widget. Rows are matched to the athlete's values by date, written
 * as a decimal serial number. An add or delete changes and saves the athlete first, then refreshes
 * the data source, redraws the grid and leaves the chart, the levels and both documents to
 * refreshMetric. An edit refreshes just the chart and the levels.
 */
#include "settings/VXAthleteSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "chartviews/VXAthleteGraphWidget.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDate.h"
#include "runtime/VXHints.h"
#include "settings/VXMetricGridDataSource.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXVirtualGridWidget.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool endsWith(std::string const& text, std::string const& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

VXDate dateFromSerialText(std::string const& text)
{
    VXDate date;
    // Text without a number reads as serial 0; a number beyond 32 bits leaves the date as
    // constructed.
    unsigned long const serial = std::strtoul(text.c_str(), nullptr, 10);
    if (serial <= 0xFFFFFFFFul)
        date.setDate(static_cast<unsigned int>(serial));
    return date;
}

std::string serialText(VXDate const& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", date.serial());
    return text;
}

void saveAthlete(VXAthleteDocument* athlete)
{
    std::string error;
    athlete->setDocumentModified(true);
    athlete->saveDocument(error);
}

} // namespace

bool VXAthleteSettingsPage::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    bool const handled = VXDialogPageBase::action(sender, message, extra);
    // More than four characters, so the name before the suffix is never empty: ftpgrid gives ftp.
    if (sender.size() > 4 && endsWith(sender, "grid")) {
        std::string const variable = sender.substr(0, sender.size() - 4);
        if (message == xGRIDADDBUTTON) {
            onAddMetricValue(variable);
            return true;
        }
        if (message == xGRIDDELETEBUTTON) {
            onDeleteMetricValue(variable);
            return true;
        }
        if (message == mCOMPLETED) {
            onEditMetricValue(variable);
            return true;
        }
        if (message == mCHANGED) {
            onMetricSelectionChanged(variable);
            return true;
        }
    }
    if (!handled && message == mCLICKED && sender.size() > 5 && endsWith(sender, "group")) {
        VXDocumentHost* app = theDocumentHost();
        VXHomeDocument* home = app ? app->homeDocument() : nullptr;
        if (athleteDocument && home) {
            std::string const stored = home->widgetState(sender)[stateKey("visible")];
            // Reverses the stored state: 1 closes the section, while 0 or an empty entry, which
            // atoi reads as 0, opens it.
            showGroup(sender, std::atoi(stored.c_str()) == 0);
        }
    }
    return true;
}

void VXAthleteSettingsPage::onAddMetricValue(std::string const& variable)
{
    auto* grid = dynamic_cast<VXVirtualGridWidget*>(childWithTag(variable + "grid"));
    if (!grid || !athleteDocument)
        return;
    VXDate day = VXDate::currentDate();
    // Steps back to the latest day without a value of its own: with entries for today and
    // yesterday, the new one goes two days back. The search goes no further than
    // firstValidWorkoutDate.
    while (athleteDocument->variableValue(variable, day, true) != vxunits::kNA && day > firstValidWorkoutDate)
        day--;
    if (day < firstValidWorkoutDate)
        return;
    double const value = athleteDocument->variableValue(variable, day, false);
    athleteDocument->setVariable(variable, day, value);
    saveAthlete(athleteDocument);
    if (auto* source = dynamic_cast<VXMetricGridDataSource*>(grid->dataSource()))
        source->refresh();
    grid->redraw();
    // Searched after the refresh, so that the source can supply the new day; an index at or past
    // rowCount means it was not found.
    unsigned int const row = grid->findRow("date", serialText(day), 0);
    if (row < grid->rowCount())
        grid->selectRow(row, true);
    refreshMetric(variable);
}

void VXAthleteSettingsPage::onDeleteMetricValue(std::string const& variable)
{
    auto* grid = dynamic_cast<VXVirtualGridWidget*>(childWithTag(variable + "grid"));
    if (!grid || !athleteDocument)
        return;
    auto* source = dynamic_cast<VXMetricGridDataSource*>(grid->dataSource());
    if (!source)
        return;
    unsigned int const row = grid->selectedRow();
    if (row < grid->rowCount()) {
        VXDate const date = dateFromSerialText(source->textForCell(row, "date"));
        // The entry on firstValidWorkoutDate stays; onMetricSelectionChanged disables the delete
        // button for it as well.
        if (date != firstValidWorkoutDate) {
            athleteDocument->deleteVariableValue(variable, date);
            saveAthlete(athleteDocument);
            source->refresh();
            grid->redraw();
            // The same index now means the entry that followed. Deleting row 4 of five leaves rows
            // 0 to 3, so the last one, 3, is selected instead.
            if (row < source->rowCount())
                grid->selectRow(row, true);
            else if (source->rowCount() > 0)
                grid->selectRow(source->rowCount() - 1, true);
        }
    }
    refreshMetric(variable);
}

void VXAthleteSettingsPage::updateChart(std::string const& variable)
{
    if (auto* chart = dynamic_cast<VXAthleteGraphWidget*>(childWithTag(variable + "chart")))
        chart->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
}

void VXAthleteSettingsPage::refreshMetric(std::string const& variable)
{
    updateChart(variable);
    updateLevels();
    if (!athleteDocument)
        return;
    athleteDocument->updateDocument();
    // Saved after updateDocument, so that anything it changes is kept, and before the home
    // document is updated and saved in turn.
    saveAthlete(athleteDocument);
    VXDocumentHost* app = theDocumentHost();
    if (VXHomeDocument* home = app ? app->homeDocument() : nullptr) {
        std::string error;
        home->updateDocument();
        home->saveDocument(error);
    }
}

void VXAthleteSettingsPage::onEditMetricValue(std::string const& variable)
{
    updateChart(variable);
    updateLevels();
}

void VXAthleteSettingsPage::onMetricSelectionChanged(std::string const& variable)
{
    auto* grid = dynamic_cast<VXVirtualGridWidget*>(childWithTag(variable + "grid"));
    if (!grid)
        return;
    auto* source = dynamic_cast<VXMetricGridDataSource*>(grid->dataSource());
    if (!source)
        return;
    unsigned int const row = grid->selectedRow();
    VXDate date = nullDate;
    // An index at or past rowCount means no selection; the date then stays null and delete is
    // disabled.
    bool const selected = row < grid->rowCount();
    if (selected)
        date = dateFromSerialText(source->textForCell(row, "date"));
    grid->enableButton(xGRIDADDBUTTON, true);
    grid->enableButton(xGRIDDELETEBUTTON, selected && date != firstValidWorkoutDate);
}
