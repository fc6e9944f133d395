/*
 * Handles what the user does with the tab bar: selecting and reordering tabs, opening the tab and
 * new-chart menus, and running their commands. Selecting a tab goes through onMenubarChanged,
 * which makes the panel if needed, swaps it with the shown one and counts the use. Both menus
 * share one popup, and their choices come back to onTabMenuClicked, which sends them on by command
 * name. A configuration dialog belongs to one view and works on an existing panel, so a chart has
 * to be selected before configureChart can open it.
 */
#include "mainwindow/VXViewWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "chartconfig/VXAthleteChartConfigDialog.h"
#include "chartconfig/VXWorkoutChartConfigDialog.h"
#include "dialogs/VXDialogFrameBase.h"
#include "home/VXChartLibraryItem.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXChartPickerDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXClass.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "setup/VXExportPage.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXMenubarWidget.h"

#include <memory>

namespace {

// The kinds of chart a view can make, by the registered name of their panel configuration.
bool isChartKind(std::string const& command)
{
    // Only names in this list reach VXClass::createObject through createChart. A kind offered in
    // fillNewChartItem must stand here too, or its command would be taken for one on the selected
    // chart and do nothing.
    static char const* const kinds[] = {
        "VXAthleteGraphConfig",           "VXAthleteSettingsPanelConfig", "VXAthleteConsolePanelConfig",
        "VXWorkoutGraphConfig",           "VXWorkoutStackedPanelConfig",  "VXWorkoutHorizontalPanelConfig",
        "VXWorkoutLanesPanelConfig",      "VXWorkoutSettingsPanelConfig", "VXSensorDataPanelConfig",
        "VXMapPanelConfig",               "VXWorkoutConsolePanelConfig",  "VXDocumentPanelConfig",
    };
    for (char const* kind : kinds)
        if (command == kind)
            return true;
    return false;
}

VXAthleteDocument* windowAthlete(VXWidgetBase* widget)
{
    auto* window = dynamic_cast<VXRootWidget*>(widget->root());
    return window ? window->athleteDocument() : nullptr;
}

} // namespace

void VXViewWidget::endConfigDialog()
{
    VXAppHost* app = theAppHost();
    if (!app)
        return;
    // The view's tag is part of the dialog's key, so ending the dialog of one view leaves that of
    // a view with another tag open.
    if (VXDialogFrameBase* dialog = app->findDialog("chartconfig|" + tag()))
        dialog->endDialog(tag());
}

void VXViewWidget::onHideWidget(std::string const&)
{
    endConfigDialog();
}

void VXViewWidget::onMenubarChanged(std::string const& extra)
{
    // An empty extra leaves panel null, and so does a chart for which no panel can be made; the
    // area below the tabs is then empty.
    VXCustomWidget* panel = nullptr;
    if (!extra.empty()) {
        panel = panelForFilename(extra);
        if (!panel)
            panel = createPanelForFilename(this, extra);
    }
    // If the same panel comes back, the open dialog stays, and neither the use count nor the
    // selection hint is touched.
    if (panel == _currentPanel)
        return;
    // The dialog ends before the swap, since it was opened on the panel that is about to be
    // hidden.
    endConfigDialog();
    if (_currentPanel)
        _currentPanel->setVisible(false);
    _currentPanel = panel;
    if (_currentPanel)
        _currentPanel->setVisible(true);
    // layoutThis sizes only _currentPanel, so the panel just shown may still have the bounds of an
    // earlier window size, or none.
    layout(false);

    VXAppHost* app = theAppHost();
    if (!app)
        return;
    if (VXHomeDocument* home = app->homeDocument()) {
        // The library item is a reference into the home document, so the count changes in place: 4
        // uses become 5.
        VXChartLibraryItem& usage = home->chartLibraryCache(_level, extra);
        usage.setUseCount(usage.useCount() + 1);
        usage.setLastUsed(VXDateTime::currentDateTime());
        home->setModifiedByProgram();
    }
    if (tag() == xTOPVIEW) {
        VXStringObject selected(extra);
        app->onUpdateWidgets(HINT_TOPCHARTSELECTED, &selected);
    }
}

void VXViewWidget::onMenubarOrder(std::string const&)
{
    if (!_tabBar || !_document)
        return;
    // The bar already has the new order, so its tags from left to right are the new list: dragging
    // C to the front of A, B, C gives C, A, B.
    VXChartList order;
    for (unsigned int i = 0; i < _tabBar->itemCount(); ++i)
        order.push_back(_tabBar->tagForIndex(i));
    _document->setChartOrder(_level, sportFolder(), order);
    _document->setDocumentModified(true);
    std::string ignored;
    // The order is saved at once. After a failed save it still holds in memory, with the document
    // marked modified.
    _document->saveDocument(ignored);
    // In a view whose document is itself a chart, the new order changes that chart, so the widgets
    // showing it are told by its file name.
    if (auto* chart = dynamic_cast<VXChartDocument*>(_document)) {
        VXStringObject name(chart->filename());
        if (VXAppHost* app = theAppHost())
            app->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &name);
    }
}

void VXViewWidget::onTabMenu(std::string const& extra)
{
    VXAthleteDocument* athlete = windowAthlete(this);
    VXChartDocument* chart = athlete ? athlete->findChart(_level, sportFolder(), extra) : nullptr;
    // The button menu fills the same popup, so old entries have to go first. The clicked tab
    // decides only the state of the save entry; the commands themselves apply to the selected tab.
    _tabPopup.clear();
    _tabPopup.setTarget(this);
    _tabPopup.addItem("configure", translate("Configure..."), 0);
    _tabPopup.addItem("exportchart", translate("Export..."), 0);
    _tabPopup.addItem("clone", translate("Make a Copy"), 0);
    _tabPopup.addSeparator();
    _tabPopup.addItem("copytoclipboard", translate("Copy to Clipboard"), 0);
    _tabPopup.addSeparator();
    // The flag is 0 only for a chart that was found and differs from its comparison copy; an
    // unchanged or unknown chart gets 1.
    _tabPopup.addItem("save", translate("Save Chart to Library"), chart && chart->isDifferent() ? 0u : 1u);
    _tabPopup.addItem("hide", translate("Close Chart"), 0);
    if (_tabBar)
        _tabBar->setMenu(&_tabPopup);
}

bool VXViewWidget::fillNewChartItem()
{
    // A level other than these two has no chart kinds, and onButtonMenu then leaves the sub-menu
    // out. The item is assigned anew at each call, so entries do not pile up. Its own command is
    // the graph kind, the same as that of its first entry.
    bool const athlete = _level == xATHLETELEVEL;
    if (!athlete && _level != xWORKOUTLEVEL)
        return false;
    VXAppHost* app = theAppHost();
    bool const developer = app && app->isDeveloperMachine();
    // Kind names and titles as they stand: the kinds are class names, the titles are not translated.
    _newChartItem = VXMenuItem(athlete ? "VXAthleteGraphConfig" : "VXWorkoutGraphConfig", "Create a New Chart", 0);
    _newChartItem.addItem(athlete ? "VXAthleteGraphConfig" : "VXWorkoutGraphConfig", "Custom Chart", 0);
    _newChartItem.addSeparator();
    if (athlete) {
        _newChartItem.addItem("VXAthleteSettingsPanelConfig", "Athlete Details", 0);
        if (developer)
            _newChartItem.addItem("VXDocumentPanelConfig", "Documentation", 0);
        _newChartItem.addItem("VXAthleteConsolePanelConfig", "Console", 0);
    } else {
        _newChartItem.addItem("VXWorkoutStackedPanelConfig", "Stacked Chart", 0);
        _newChartItem.addItem("VXWorkoutHorizontalPanelConfig", "Horizontal Chart", 0);
        _newChartItem.addItem("VXWorkoutLanesPanelConfig", "Lanes Chart", 0);
        _newChartItem.addItem("VXWorkoutSettingsPanelConfig", "Workout Details", 0);
        _newChartItem.addItem("VXSensorDataPanelConfig", "Sensor Data", 0);
        _newChartItem.addItem("VXMapPanelConfig", "Map", 0);
        if (developer)
            _newChartItem.addItem("VXDocumentPanelConfig", "Documentation", 0);
        _newChartItem.addItem("VXWorkoutConsolePanelConfig", "Console", 0);
    }
    return true;
}

void VXViewWidget::onButtonMenu(std::string const&)
{
    _tabPopup.clear();
    _tabPopup.setTarget(this);
    _tabPopup.addItem("chartpicker", translate("Chart Picker..."), 0);
    // The sub-menu's commands are class names, which onTabMenuClicked recognizes with isChartKind.
    if (fillNewChartItem())
        _tabPopup.addItem(_newChartItem);
    _tabPopup.addItem("chartexchange", translate("Chart Exchange"), 0);
    if (_tabBar)
        _tabBar->setMenu(&_tabPopup);
}

bool VXViewWidget::configureChart(std::string const& name, std::string const& selection)
{
    VXAthleteDocument* athlete = windowAthlete(this);
    VXChartDocument* chart = athlete ? athlete->findChart(_level, sportFolder(), name) : nullptr;
    if (!chart)
        return false;
    // The view's open dialog ends even if the chart then turns out to have no panel. The panel is
    // not made here: false tells the caller that the tab was never selected or has nothing to
    // show.
    endConfigDialog();
    VXCustomWidget* panel = panelForFilename(name);
    if (!panel)
        return false;
    showConfigDialog(panel, chart, selection);
    return true;
}

void VXViewWidget::showConfigDialog(VXCustomWidget* panel, VXChartDocument* chart, std::string const& selection)
{
    // The level picks the dialog; for another level none opens, although configureChart still
    // returns true.
    if (_level == xWORKOUTLEVEL)
        VXWorkoutChartConfigDialog::run(this, panel, chart, selection);
    else if (_level == xATHLETELEVEL)
        VXAthleteChartConfigDialog::run(this, panel, chart, selection);
}

void VXViewWidget::exportSelectedChart(VXChartDocument* chart)
{
    VXAppHost* app = theAppHost();
    if (!app)
        return;
    // The choices are pairs of type and label, and the chosen type goes to exportChart. A chart
    // with links is offered only as a pack, since a single chart file would leave the linked
    // charts behind.
    bool const links = chart->config() && chart->config()->countLinkedCharts() > 0;
    std::string const choices =
        links ? "zip|Compressed file (.zip)" : "zyl4chart|ZYL4 Chart (.zyl4chart)|zip|Compressed file (.zip)";
    std::string const title = stringFormat("Export %s", app->lastPathComponent(chart->relativePath()).c_str());
    std::string path, type;
    // False ends the export before path and type are used. Later failures are shown by exportChart
    // itself.
    if (!VXExportPage::run(this, title, chart->absolutePath(), choices, path, type))
        return;
    exportChart(chart, path, type);
}

void VXViewWidget::createChart(std::string const& kind, VXAthleteDocument* athlete, std::string const& sport)
{
    if (!_document)
        return;
    std::unique_ptr<VXObject> object(VXClass::createObject(kind));
    // A name that creates nothing, or an object that is no panel configuration, ends here, and the
    // unique_ptr frees the object.
    auto* config = dynamic_cast<VXPanelConfig*>(object.get());
    if (!config)
        return;
    std::string const selected = _tabBar ? _tabBar->selectedItemTag() : std::string();
    VXChartDocument* after = selected.empty() ? nullptr : athlete->findChart(_level, sport, selected);
    VXChartDocument* chart = athlete->newChart(_level, sport, config->defaultTitle(), config, after);
    if (!chart)
        return;
    // The order matters: updateCharts makes the tab, selecting it makes the panel, and
    // configureChart needs that panel. Only the two graph kinds open their dialog at once.
    std::string const name = chart->filename();
    updateCharts();
    selectChart(name);
    if (kind == "VXAthleteGraphConfig" || kind == "VXWorkoutGraphConfig")
        configureChart(name, std::string());
}

void VXViewWidget::onTabMenuClicked(std::string const& extra)
{
    VXAppHost* app = theAppHost();
    VXAthleteDocument* athlete = windowAthlete(this);
    if (!app || !athlete)
        return;
    std::string const sport = sportFolder();
    std::string command = extra;
    // The new-chart button sends an empty command and so opens the picker. The picker's answer
    // becomes the command and runs through the tests below, so it can also be a chart kind or
    // "chartexchange". Without a window the answer is empty, so "checkout" never meets a null
    // window.
    if (command.empty() || command == "chartpicker") {
        auto* window = dynamic_cast<VXRootWidget*>(root());
        std::string picked;
        command = window ? VXChartPickerDialog::run(window, _level, picked) : std::string();
        if (command == "checkout") {
            window->checkoutChartTop(_level, picked);
            return;
        }
    }
    if (command == "chartexchange") {
        app->chartExchange();
        return;
    }
    // Making a chart needs no selected one, so this test stands before the lookup that returns
    // when no tab is selected.
    if (isChartKind(command)) {
        createChart(command, athlete, sport);
        return;
    }
    std::string const selected = _tabBar ? _tabBar->selectedItemTag() : std::string();
    VXChartDocument* chart = selected.empty() ? nullptr : athlete->findChart(_level, sport, selected);
    if (!chart)
        return;
    // The name is a copy of its own because "hide" deletes the chart document while the name is
    // still in use.
    std::string const name = chart->filename();
    if (command == "configure") {
        configureChart(name, std::string());
    } else if (command == "clone") {
        // A chart without a configuration has nothing to copy.
        if (!_document || !chart->config())
            return;
        // The copy starts from the configuration in memory, so it includes changes not yet saved.
        // Its file name is kept before the tabs are rebuilt, and it is selected before its dialog
        // opens, as in createChart.
        VXChartDocument* copy = athlete->newChart(_level, sport, chart->documentTitle(), chart->config(), chart);
        if (!copy)
            return;
        std::string const copyName = copy->filename();
        updateCharts();
        selectChart(copyName);
        configureChart(copyName, std::string());
    } else if (command == "exportchart") {
        exportSelectedChart(chart);
    } else if (command == "copytoclipboard") {
        // This copies the panel on screen, and does nothing if the selected chart has none.
        if (_currentPanel)
            _currentPanel->copyToClipboard();
    } else if (command == "save") {
        savePanelWithFilename(name);
    } else if (command == "hide") {
        hidePanelWithFilename(name);
    }
}
