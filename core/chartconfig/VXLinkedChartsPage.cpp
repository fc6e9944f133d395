/*
 * Shows the panel's linked charts in a grid and turns the grid's buttons into edits of that list.
 * The panel configuration holds the list; the grid is only a view, rebuilt after every edit, with
 * each chart's file name as its row tag. An edit changes the panel first, then listChanged marks
 * the chart modified, tells the other widgets and refills the grid. Adding a chart may also copy
 * its file from the library into the athlete's folder.
 */
#include "chartconfig/VXLinkedChartsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXChartPickerDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXFileHelpers.h"
#include "widgets/VXGridWidget.h"
#include "workout/VXWorkoutDocument.h"

#include <atomic>
#include <climits>

VX_BEGIN_ACTIONMAP(VXLinkedChartsPage, VXCustomWidget)
VX_ACTION("", "initialupdate", onInitialUpdate)
VX_ACTION("grid", "changed", onSelectionChanged)
VX_ACTION("grid", "gridadd", onAddButtonClicked)
VX_ACTION("grid", "griddelete", onDeleteButtonClicked)
VX_ACTION("grid", "gridup", onMoveUpButtonClicked)
VX_ACTION("grid", "griddown", onMoveDownButtonClicked)
VX_END_ACTIONMAP()

namespace {

// Shared by all pages of this class; atomic, so setting and reading the pointer from different
// threads is well defined.
std::atomic<VXLinkedChartsPage::ChartPicker> picker{&VXChartPickerDialog::run};

} // namespace

// Passing null brings back the standard picker dialog, so chartPicker never returns null.
void VXLinkedChartsPage::setChartPicker(ChartPicker chosen)
{
    picker = chosen ? chosen : &VXChartPickerDialog::run;
}

VXLinkedChartsPage::ChartPicker VXLinkedChartsPage::chartPicker()
{
    return picker;
}

VXLinkedChartsPage::VXLinkedChartsPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart)
    : VXChartPageBase(parent, tag, chart, nullptr)
{
    config = "pagetitle, VXStaticTextFieldWidget, 0, 0, 50, 1, center, \"Linked Charts\"\n"
             "grid, VXGridWidget, 1, 2, 48, 10, , \"\"\n";
}

VXLinkedChartsPage::~VXLinkedChartsPage() = default;

void VXLinkedChartsPage::onInitialUpdate(std::string const&)
{
    if (!panelConfig())
        return;
    // Kept for the other methods, which test it for null because it stays unset when there is no
    // panel or no grid child.
    _grid = dynamic_cast<VXGridWidget*>(childWithTag("grid"));
    if (!_grid)
        return;
    _grid->setHeaderVisible(false);
    _grid->addColumn("title", static_cast<ColumnType>(0), static_cast<ColumnAlign>(0), "Chart", 48);
    _grid->setEmptyMessage("There are no linked charts. Click + to link a chart.");
    _grid->enableButton("gridadd", true);
    _grid->enableButton("griddelete", false);
    _grid->enableButton("gridup", false);
    _grid->enableButton("griddown", false);
    updateLinkedChartsWidget();
}

// Rebuilds all rows from the panel while keeping the user's place. The selected chart is found
// again by its tag, so the selection follows a chart that moved; the old row number serves when
// that chart is gone.
void VXLinkedChartsPage::updateLinkedChartsWidget()
{
    VXPanelConfig* panel = panelConfig();
    VXDocumentHost* app = theDocumentHost();
    if (!panel || !_grid || !app)
        return;
    unsigned int const before = _grid->selectedRow();
    // Tag and row number must be read before clear() empties the grid. A selected row at or beyond
    // rowCount, such as UINT_MAX, counts as no selection.
    std::string const remembered = before < _grid->rowCount() ? _grid->cell(before, "tag") : std::string();
    int const index = before < _grid->rowCount() ? static_cast<int>(before) : -1;
    _grid->clear();
    unsigned int selected = UINT_MAX;
    for (std::string const& name : panel->linkedChartsCopy()) {
        unsigned int const row = _grid->addRow(name);
        _grid->setCell(row, "title", app->removePathExtension(name));
        // The first row with the remembered name wins, should the name occur twice.
        if (selected == UINT_MAX && !remembered.empty() && name == remembered)
            selected = row;
    }
    _grid->redraw();
    unsigned int const count = _grid->rowCount();
    // The remembered chart is gone or nothing was selected. With A, B, C and B selected at row 1,
    // removing B leaves A, C and selects C at row 1. With C selected at row 2, removing it leaves
    // two rows, so the last one, row 1, is taken. Without an earlier selection row 0 is used.
    if (selected == UINT_MAX && count > 0) {
        if (index == -1)
            selected = 0;
        else if (static_cast<unsigned int>(index) < count)
            selected = static_cast<unsigned int>(index);
        else
            selected = count - 1;
    }
    if (selected != UINT_MAX)
        _grid->selectRow(selected, true);
    else
        _grid->selectRow(UINT_MAX, true);
}

void VXLinkedChartsPage::selectChart(std::string const& name)
{
    if (!_grid)
        return;
    unsigned int const row = _grid->findRow("tag", name, 0);
    // A name that is not in the grid leaves the selection as it is.
    if (row != UINT_MAX)
        _grid->selectRow(row, false);
}

// Sets the buttons to fit the row whose tag is given. Adding needs only a panel, while deleting
// needs at least one linked chart.
void VXLinkedChartsPage::onSelectionChanged(std::string const& name)
{
    if (!chartDocument() || !_grid)
        return;
    VXPanelConfig* panel = panelConfig();
    if (!panel) {
        for (char const* button : {"gridadd", "griddelete", "gridup", "griddown"})
            _grid->enableButton(button, false);
        return;
    }
    int const count = static_cast<int>(panel->countLinkedCharts());
    _grid->enableButton("gridadd", true);
    _grid->enableButton("griddelete", count > 0);
    int const position = panel->linkedChartsOrderByTag(name);
    bool up = true;
    bool down = true;
    // A single chart has nowhere to move. With three charts, position 0 can only go down, position
    // 2 only up, and position 1 both ways.
    if (count < 2) {
        up = false;
        down = false;
    } else if (position == 0) {
        up = false;
    } else if (position == count - 1) {
        down = false;
    }
    _grid->enableButton("gridup", up);
    _grid->enableButton("griddown", down);
}

// Last step of each edit, called once the panel holds the new list. The chart's file name travels
// with the hint so that pages of other charts can ignore it.
void VXLinkedChartsPage::listChanged()
{
    VXChartDocument* chart = chartDocument();
    VXDocumentHost* app = theDocumentHost();
    if (!chart || !app)
        return;
    chart->setDocumentModified(true);
    VXStringObject name(chart->filename());
    app->onUpdateWidgets(HINT_LINKEDCHARTSCHANGED, &name);
    // Also when no window passes the update down to this page.
    updateLinkedChartsWidget();
}

// Links a chart picked from the library of this chart's level. The file is put in the athlete's
// folder before the link is stored, so a failed copy leaves the list unchanged.
void VXLinkedChartsPage::onAddButtonClicked(std::string const&)
{
    VXDocumentHost* app = theDocumentHost();
    VXChartDocument* chart = chartDocument();
    auto* window = dynamic_cast<VXRootWidget*>(root());
    VXAthleteDocument* athlete = window ? window->athleteDocument() : nullptr;
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!app || !chart || !panelConfig() || !athlete || !home)
        return;
    // Stays empty when the window shows something other than a workout; the athlete's chart folder
    // is then asked for without a sport.
    std::string sport;
    if (auto* workout = dynamic_cast<VXWorkoutDocument*>(window->document()))
        sport = subsportToSport(workout->sportType());
    std::string const level = chart->documentLevel();
    std::string name;
    if (chartPicker()(window, level, name) != "checkout" || name.empty())
        return;
    // The picker ran a modal loop: the chart may have gone meanwhile.
    chart = chartDocument();
    VXPanelConfig* panel = panelConfig();
    // The name becomes the last part of two paths, so it is accepted only if safePathComponent
    // returns it unchanged.
    if (!chart || !panel || name != VXAthleteDocument::safePathComponent(name))
        return;
    std::string const libraryPath = app->appendToPath(home->chartLibraryDirectory(level), name);
    std::string const athletePath = app->appendToPath(athlete->chartDirectory(level, sport), name);
    VXFileAttributes attributes;
    // Copies only when the athlete has no file of that name, so an existing chart with its own
    // settings is not overwritten.
    if (!app->fileAttributes(athletePath, attributes)) {
        std::string error;
        if (!copyToNewFile(libraryPath, athletePath, error)) {
            app->alert(error);
            return;
        }
    }
    // A chart that is already linked is not added twice, but it is still selected below. For a new
    // one the selected row's tag goes along as the anchor, or an empty string if no row is
    // selected.
    if (!panel->hasLinkedChart(name)) {
        std::string after;
        if (_grid) {
            unsigned int const row = _grid->selectedRow();
            if (row < _grid->rowCount())
                after = _grid->cell(row, "tag");
        }
        panel->addLinkedChart(name, after);
    }
    // Must come before selectChart, since the row of a new chart exists only after the grid is
    // refilled.
    listChanged();
    selectChart(name);
}

void VXLinkedChartsPage::onDeleteButtonClicked(std::string const&)
{
    VXPanelConfig* panel = panelConfig();
    if (!panel || !_grid)
        return;
    // Row and name are taken before the removal, because listChanged rebuilds the grid and its row
    // numbers.
    unsigned int const row = _grid->selectedRow();
    bool const hadSelection = row < _grid->rowCount();
    std::string const name = hadSelection ? _grid->cell(row, "tag") : std::string();
    if (!name.empty())
        panel->removeLinkedChart(name);
    listChanged();
    unsigned int const count = _grid->rowCount();
    if (count > 0) {
        // The count is that of the refilled grid. Deleting row 0 of three selects the new row 0;
        // deleting row 2 leaves two rows and selects row 1.
        unsigned int target = count - 1;
        if (hadSelection && row < count)
            target = row;
        _grid->selectRow(target, true);
    } else {
        _grid->selectRow(UINT_MAX, true);
    }
    changed();
}

// Moves the chart one way in the panel's order. The refill finds the chart by its tag, so it stays
// selected in its new row and the button can be pressed again.
void VXLinkedChartsPage::moveChart(std::string const& name, bool up)
{
    VXPanelConfig* panel = panelConfig();
    if (!panel)
        return;
    if (up)
        panel->moveLinkedChartUp(name);
    else
        panel->moveLinkedChartDown(name);
    updateLinkedChartsWidget();
    listChanged();
    changed();
}

void VXLinkedChartsPage::onMoveUpButtonClicked(std::string const& name)
{
    moveChart(name, true);
}

void VXLinkedChartsPage::onMoveDownButtonClicked(std::string const& name)
{
    moveChart(name, false);
}

void VXLinkedChartsPage::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXCustomWidget::onUpdateWidgets(hints, extra);
    VXDocumentHost* app = theDocumentHost();
    VXChartDocument* chart = chartDocument();
    auto* name = dynamic_cast<VXStringObject*>(extra);
    // The update must arrive on the main thread, as it rebuilds widgets, and must carry the file
    // name of this page's chart. Updates without a string object are ignored.
    if (!app || !app->isMainThread() || !chart || !name || app->comparePaths(name->value(), chart->filename()) != 0)
        return;
    if (hints & (HINT_LINKEDCHARTSCHANGED | HINT_CHARTCONFIGCHANGED))
        updateLinkedChartsWidget();
}
