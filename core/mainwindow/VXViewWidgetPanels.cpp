#include "mainwindow/VXViewWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXApp.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "widgets/VXMenubarWidget.h"

VXCustomWidget* VXViewWidget::createPanelForFilename(VXCustomWidget*, std::string const& name)
{
    if (VXCustomWidget* panel = panelForFilename(name))
        return panel;
    auto* window = dynamic_cast<VXRootWidget*>(root());
    if (!window || !window->athleteDocument())
        return nullptr;
    VXChartDocument* chart = findChart(name);
    if (!chart || !chart->config())
        return nullptr;
    if (VXDocumentBase* shown = window->document()) {
        bool const wasModified = chart->isDifferent();
        chart->config()->updateFromDocument(shown);
        bool const modified = chart->isDifferent();
        if (modified != wasModified) {
            if (_tabBar)
                _tabBar->setTitleForTag(name, formatChartTitle(modified, chart->documentTitle()));
            chart->setDocumentModified(true);
        }
    }
    VXCustomWidget* panel = chart->config()->createWidget(this);
    if (!panel)
        return nullptr;
    _panels[name] = panel;
    panel->setVisible(false);
    panel->onUpdateWidgets(HINT_INITIALUPDATE, nullptr);
    return panel;
}

bool VXViewWidget::savePanelWithFilename(std::string const& name)
{
    VXApp* app = theVXApp();
    auto* window = dynamic_cast<VXRootWidget*>(root());
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home || !window || !window->athleteDocument())
        return false;
    VXChartDocument* chart = findChart(name);
    if (!chart)
        return false;
    std::string const library = home->chartLibraryDirectory(_level);
    if (library.empty())
        return false;
    std::string error;
    if (!chart->saveDocument(error))
        return false;
    // The library copy is replaced only by a complete new one: a failed copy keeps the old.
    if (!VXRootWidget::copyReplacing(chart->absolutePath(), app->appendToPath(library, chart->filename()), error))
        return false;
    chart->setOriginalConfig(chart->config());
    updateCharts();
    return true;
}

void VXViewWidget::destroyWidget(std::string const& name)
{
    auto const it = _panels.find(name);
    if (it == _panels.end())
        return;
    if (VXApp* app = theVXApp()) {
        VXStringObject closing(name);
        app->onUpdateWidgets(HINT_CHARTCLOSING, &closing);
    }
    VXCustomWidget* panel = it->second;
    if (panel == _currentPanel)
        _currentPanel = nullptr;
    _panels.erase(it);
    delete panel;
}
