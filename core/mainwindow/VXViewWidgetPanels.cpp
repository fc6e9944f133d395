/*
 * Makes, saves, closes and deletes the panels of a chart view. A panel is made hidden at its first
 * use, kept in _panels under the chart's file name, and removed by destroyWidget, which warns the
 * dialogs first. Closing a chart runs in two stages: all questions are asked and all saves done
 * before anything is unlinked or deleted, so a Cancel or a failed save leaves every chart in
 * place. Afterwards the tabs are rebuilt and a neighbouring chart is selected.
 */
#include "mainwindow/VXViewWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXMenubarWidget.h"

#include <memory>

VXCustomWidget* VXViewWidget::createPanelForFilename(VXCustomWidget*, std::string const& name)
{
    // An existing panel is returned as it is, which keeps one panel for each file name. The host
    // argument is not used; the new panel's parent is this view.
    if (VXCustomWidget* panel = panelForFilename(name))
        return panel;
    auto* window = dynamic_cast<VXRootWidget*>(root());
    if (!window || !window->athleteDocument())
        return nullptr;
    VXChartDocument* chart = findChart(name);
    if (!chart || !chart->config())
        return nullptr;
    if (VXDocumentBase* shown = window->document()) {
        // The chart takes the channels of the workout it shows, and so does the copy it is
        // compared with: the program's part, made again at every showing, is no edit and is not
        // saved for itself.
        bool const wasModified = chart->isDifferent();
        chart->config()->updateFromDocument(shown);
        if (VXPanelConfig const* original = chart->originalConfig()) {
            std::unique_ptr<VXPanelConfig> const updated(original->clone());
            updated->updateFromDocument(shown);
            chart->setOriginalConfig(updated.get());
        }
        bool const modified = chart->isDifferent();
        // The answer can flip in either direction, so the bullet is added or taken away; an
        // unchanged answer leaves the title and the document's state alone.
        if (modified != wasModified) {
            if (_tabBar)
                _tabBar->setTitleForTag(name, formatChartTitle(modified, chart->documentTitle()));
            chart->setModifiedByProgram();
        }
    }
    VXCustomWidget* panel = chart->config()->createWidget(this);
    if (!panel)
        return nullptr;
    // The panel is registered before its first update, so a lookup made during that update finds
    // it and cannot make a second one. It stays hidden until onMenubarChanged shows it.
    _panels[name] = panel;
    panel->setVisible(false);
    panel->onUpdateWidgets(HINT_INITIALUPDATE, nullptr);
    return panel;
}

bool VXViewWidget::savePanelWithFilename(std::string const& name)
{
    VXDocumentHost* app = theDocumentHost();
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
    // The comparison copy moves on only after both files are written. After a failed library copy
    // the chart's own file is already saved, but the chart still compares with its old state. The
    // rebuild then renews the tab titles.
    chart->setOriginalConfig(chart->config());
    updateCharts();
    return true;
}

void VXViewWidget::destroyWidget(std::string const& name)
{
    auto const it = _panels.find(name);
    if (it == _panels.end())
        return;
    // The hint goes out while the panel still exists, so dialogs can let go of it. No handler may
    // remove this entry from _panels, because the iterator is used again below.
    if (VXDocumentHost* app = theDocumentHost()) {
        VXStringObject closing(name);
        app->onUpdateWidgets(HINT_CHARTCLOSING, &closing);
    }
    VXCustomWidget* panel = it->second;
    // Otherwise layoutThis and onMenubarChanged would use the deleted panel.
    if (panel == _currentPanel)
        _currentPanel = nullptr;
    _panels.erase(it);
    delete panel;
}

namespace {

// 0 Save, 1 Discard Changes, 2 Cancel.
int askToSave(VXDocumentHost* app, VXChartDocument const* chart)
{
    return app->messageBox(
        stringFormat("Do you want to save the changes you made to %s?", chart->documentTitle().c_str()),
        "You made some changes. You can save this chart back to the Library, or you can discard changes.",
        "Save|Discard Changes|Cancel");
}

} // namespace

void VXViewWidget::hidePanelWithFilename(std::string const& name)
{
    VXDocumentHost* app = theDocumentHost();
    auto* window = dynamic_cast<VXRootWidget*>(root());
    VXAthleteDocument* athlete = window ? window->athleteDocument() : nullptr;
    if (!app || !athlete)
        return;
    std::string const sport = sportFolder();
    VXChartDocument* chart = athlete->findChart(_level, sport, name);
    if (!chart)
        return;
    // The position is taken before the tabs are rebuilt, to choose the next selection at the end.
    int const index = _tabBar ? _tabBar->indexForTag(name) : -1;
    // An unchanged chart counts as "Discard Changes" and closes without a question. A failed save
    // turns 0 into 2 and so cancels the closing.
    int answer = 1;
    if (chart->isDifferent()) {
        answer = askToSave(app, chart);
        if (answer == 0 && !savePanelWithFilename(name))
            answer = 2;
    }
    VXChartList const linkedCopy = chart->linkedChartsCopy(_level, sport);
    if (tag() == xTOPVIEW) {
        // Each changed linked chart brings its own question, and the first Cancel ends the loop.
        // Charts saved by then stay saved.
        for (std::string const& other : linkedCopy) {
            if (answer == 2)
                break;
            VXChartDocument* linkedChart = athlete->findChart(_level, sport, other);
            if (linkedChart && linkedChart->isDifferent()) {
                answer = askToSave(app, linkedChart);
                if (answer == 0 && !savePanelWithFilename(other))
                    answer = 2;
            }
        }
    }
    if (answer == 2)
        return;
    VXChartList toDelete;
    if (_document && _document->linkedCharts(_level, sport))
        toDelete = linkedCopy;
    // The link goes first, because a chart that is still listed keeps its file.
    if (_document)
        _document->unlinkChart(_level, sport, name);
    if (tag() == xTOPVIEW)
        for (std::string const& other : toDelete)
            if (app->comparePaths(other, name) != 0)
                athlete->deleteChart(_level, sport, other, false);
    // The panel and every dialog on the chart go before the chart document does.
    destroyWidget(name);
    athlete->deleteChart(_level, sport, name, false);
    updateCharts();
    unsigned int const count = _tabBar ? _tabBar->itemCount() : 0;
    // With tabs A, B and C, closing B (index 1) leaves two and selects index 1, now C; closing C
    // (index 2) selects index 1, which is B. An index of -1 becomes a huge unsigned number and
    // also gives the last tab.
    if (count == 0)
        selectChart(0u);
    else if (static_cast<unsigned int>(index) < count)
        selectChart(static_cast<unsigned int>(index));
    else
        selectChart(count - 1);
    // The bottom view's document is the top chart, so the hint names the chart whose links have
    // changed.
    if (tag() == xBOTTOMVIEW && _document) {
        VXStringObject top(app->lastPathComponent(_document->absolutePath()));
        app->onUpdateWidgets(HINT_LINKEDCHARTSCHANGED, &top);
    }
}
