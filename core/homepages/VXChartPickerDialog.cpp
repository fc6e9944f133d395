/*
 * Runs the modal chart picker with its search field, sort menu and chart grid. run() puts the page
 * into a VXModalDialog and returns the dialog's result, with the pick in an output argument.
 * onInitialUpdate() replaces the "charts" placeholder by the grid and connects it to the page's
 * own source. From then on a changed search or sort, and a confirmed delete, go through
 * updateCharts(), which refills the source and redraws. A double click ends the dialog with
 * "checkout", the exchange button with "chartexchange".
 */
#include "homepages/VXChartPickerDialog.h"

#include "dialogs/VXModalDialog.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXChartGridWidget.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "ui/VXTextFieldWidget.h"
#include "runtime/VXTranslate.h"

#include <limits>

// The "charts" entries reach the real grid only because onInitialUpdate() gives it the
// placeholder's tag.
VX_BEGIN_ACTIONMAP(VXChartPickerDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("search", "changed", onSearchChanged)
    VX_ACTION("sort", "changed", onSortChanged)
    VX_ACTION("charts", "doubleclicked", onGridDoubleClicked)
    VX_ACTION("charts", "delete", onDeleteChart)
    VX_ACTION("chartexchange", "clicked", onExchangeClicked)
VX_END_ACTIONMAP()

VXChartPickerDialog::VXChartPickerDialog(VXCustomWidget* parent, std::string const& level_)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "chartpicker", "", std::numeric_limits<unsigned int>::max()),
      source(level_), level(level_)
{
    config = layoutText();
}

VXChartPickerDialog::~VXChartPickerDialog()
{
    // The grid goes with the children, after the source it refers to.
    if (grid)
        grid->setDataSource(nullptr);
}

std::string VXChartPickerDialog::layoutText()
{
    // One widget to a line, tag first, then class. The tags must match the action map and the
    // lookups below. The sort menu's text pairs a value with its caption, and the values are those
    // VXChartGridSource::sort() knows.
    return "search, VXTextFieldWidget, 3, 1, 43, 1, limit(100), \"\"\n"
           "sort, VXPullDownWidget, 48, 1, 18, 1, , \"mostused|Most Used|recentused|Recently Used|alpha|Alphabetical\"\n"
           "chartexchange, VXButtonWidget, 68, 1, 15, 1, , \"More Charts\"\n"
           "charts, VXStaticWidget, 1, 3.5, 84, 34, , \"\"\n"
           "cancel, VXButtonWidget, 31, 10, 10, 1.5, , \"Close\"\n";
}

std::string VXChartPickerDialog::run(VXRootWidget* root, std::string const& level, std::string& picked)
{
    // Cleared first, so the early returns leave no name from a previous call.
    picked.clear();
    if (!root)
        return std::string();
    VXModalDialog dialog(translate("Chart Picker"), root);
    // The page's "enddialog" carries the page's tag; the frame ends only on its own.
    dialog.setTag("chartpicker");
    auto* page = new VXChartPickerDialog(&dialog, level);
    // A page that did not become the dialog's child would not go with it, so it is deleted here.
    if (page->parent() != &dialog) {
        delete page;
        return std::string();
    }
    std::string const result = dialog.showDialog();
    // Read while the dialog is still in scope, since the page is its child.
    picked = page->selection();
    return result;
}

void VXChartPickerDialog::onInitialUpdate(std::string const&)
{
    setWidgetVisible("cancel", false);
    setWidgetEnabled("cancel", false);
    if (VXWidgetBase* placeholder = childWithTag("charts")) {
        // Copied before the placeholder is deleted; the grid takes over its place.
        VXRect const rect = placeholder->exteriorRect();
        delete placeholder;
        grid = new VXChartGridWidget(this);
        grid->setTag("charts");
        grid->setExteriorRect(rect);
        grid->setHeaderVisible(false);
        // "col1" is the name the source looks for to pick the right-hand chart of a row, so it
        // must not change here alone. The two widths of 42 make up the 84 of the placeholder.
        grid->addColumn("col0", ColumnTypeCustom, ColumnAlignLeft, translate("col0"), 42);
        grid->addColumn("col1", ColumnTypeCustom, ColumnAlignLeft, translate("col1"), 42);
        grid->setEmptyMessage(translate("There are no charts that match the search criteria."));
        grid->setDataSource(&source);
        grid->onUpdateColors();
    }
    setStringValue("sort", "mostused");
    if (auto* search = dynamic_cast<VXTextFieldWidget*>(childWithTag("search"))) {
        search->setText("");
        search->setPlaceholderText(translate("Search"));
    }
    // Comes last, because it reads the sort and search fields set above and redraws the grid.
    updateCharts();
}

void VXChartPickerDialog::updateCharts()
{
    // Rebuilds the whole list, so thumbnails already loaded are dropped and read again when drawn.
    source.fill(stringValue("search"), stringValue("sort"));
    if (grid)
        grid->redraw();
}

void VXChartPickerDialog::onSearchChanged(std::string const&)
{
    updateCharts();
}

void VXChartPickerDialog::onSortChanged(std::string const&)
{
    updateCharts();
}

void VXChartPickerDialog::onGridDoubleClicked(std::string const&)
{
    if (!grid || grid->rowClicked() < 0)
        return;
    std::string const name = source.tagForCell(static_cast<unsigned int>(grid->rowClicked()), grid->columnClicked());
    // A double click on an empty cell leaves the dialog open.
    if (name.empty())
        return;
    // Stored before the action is posted, so the name is in place when the dialog ends.
    pickedName = name;
    postAction(tag(), "enddialog", "checkout");
}

void VXChartPickerDialog::onExchangeClicked(std::string const&)
{
    postAction(tag(), "enddialog", "chartexchange");
}

void VXChartPickerDialog::onDeleteChart(std::string const&)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!grid || !home || grid->rowClicked() < 0)
        return;
    std::string const name = source.tagForCell(static_cast<unsigned int>(grid->rowClicked()), grid->columnClicked());
    if (name.empty())
        return;
    int const answer = app->messageBox(stringFormat(translate("Delete %s?"), app->removePathExtension(name).c_str()),
                                       translate("This action will permanently delete the chart from the Library."),
                                       translate("Delete|Cancel"));
    // Answer 0 is the first button, Delete; any other answer keeps the file.
    if (answer != 0)
        return;
    std::string const path = app->appendToPath(home->chartLibraryDirectory(level), name);
    std::string error;
    if (app->deleteFile(path, error)) {
        std::string const selected = source.selection();
        // Only the last path components are compared, as the selection is a file name and path
        // includes the folder.
        if (app->comparePaths(app->lastPathComponent(selected), app->lastPathComponent(path)) == 0) {
            // The neighbour has to be found before updateCharts(), while the deleted chart is
            // still in the list. With A, B, C shown, deleting a selected B selects C, deleting a
            // selected C selects B, and deleting the only chart leaves no selection.
            std::string next = source.next(selected);
            if (next.empty())
                next = source.prev(selected);
            source.setSelection(next);
        }
    }
    // Also runs when the deletion failed, so the grid again shows what the folder holds.
    updateCharts();
}
