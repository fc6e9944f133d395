/*
 * Keeps the tabs and panels of a chart view in step with the chart list of its document.
 * updateCharts fills the tab bar from that list, and onUpdateWidgets answers hints about renamed,
 * retitled, reconfigured or relisted charts. Tabs, panels and lookups share the chart's file name
 * as their key, so a rename has to change both the tab's tag and the key in _panels. Chart
 * documents are not held here but looked up by name through the window's athlete, which makes an
 * open window with an athlete a precondition for nearly everything.
 */
#include "mainwindow/VXViewWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXStringPair.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"
#include "widgets/VXMenubarWidget.h"

#include <vector>

// The tags "menubar" and "tabpopup" set in the constructor must match these strings, or the
// messages find no handler. Clicks on the bar and choices in the tab popup share onTabMenuClicked.
VX_BEGIN_ACTIONMAP(VXViewWidget, VXCustomWidget)
VX_ACTION("", mHIDE, onHideWidget)
VX_ACTION("menubar", mCHANGED, onMenubarChanged)
VX_ACTION("menubar", "order", onMenubarOrder)
VX_ACTION("menubar", "tabmenu", onTabMenu)
VX_ACTION("menubar", "buttonmenu", onButtonMenu)
VX_ACTION("menubar", mCLICKED, onTabMenuClicked)
VX_ACTION("tabpopup", mCLICKED, onTabMenuClicked)
VX_ACTION("graphpopup", mCLICKED, onGraphmenuClicked)
VX_END_ACTIONMAP()

VXViewWidget::VXViewWidget(VXCustomWidget* parent, std::string const& tag, VXDocumentBase* document,
                           std::string const& level)
    : VXCustomWidget("BVNativeCustomWidget", parent), _document(document), _level(level)
{
    setTag(tag);
    _tabBar = new VXMenubarWidget(this);
    _tabBar->setTag("menubar");
    _tabPopup.setTag("tabpopup");
    onUpdateColors();
}

VXViewWidget::~VXViewWidget()
{
    // The destructor body runs before the members are destroyed, so the popup handed to the bar
    // with setMenu still exists while the bar is deleted. Clearing _panels drops plain pointers
    // and deletes no widget.
    delete _tabBar;
    _tabBar = nullptr;
    _currentPanel = nullptr;
    _panels.clear();
}

VXCustomWidget* VXViewWidget::panelForFilename(std::string const& name) const
{
    auto const it = _panels.find(name);
    return it == _panels.end() ? nullptr : it->second;
}

std::string VXViewWidget::sportFolder() const
{
    auto* window = dynamic_cast<VXRootWidget*>(const_cast<VXViewWidget*>(this)->root());
    return window ? window->sportFolder() : std::string();
}

VXChartDocument* VXViewWidget::findChart(std::string const& name) const
{
    auto* window = dynamic_cast<VXRootWidget*>(const_cast<VXViewWidget*>(this)->root());
    VXAthleteDocument* athlete = window ? window->athleteDocument() : nullptr;
    return athlete ? athlete->findChart(_level, sportFolder(), name) : nullptr;
}

void VXViewWidget::updateCharts()
{
    auto* window = dynamic_cast<VXRootWidget*>(root());
    VXAthleteDocument* athlete = window ? window->athleteDocument() : nullptr;
    if (!athlete || !_tabBar)
        return;
    // The selection is read before clearCharts, because the emptied bar can no longer tell it.
    std::string const sport = sportFolder();
    std::string const selectedTag = _tabBar->selectedItemTag();
    int const selectedIndex = _tabBar->selectedItemIndex();
    clearCharts();
    // An import may be linking the charts of a new sport meanwhile.
    VXChartList const names = _document ? _document->linkedChartsCopy(_level, sport) : VXChartList();
    std::vector<std::string> setAside;
    // The loop runs over a copy of the list, so unlinkChart can shorten the document's own list
    // meanwhile. Without a document the copy is empty, which is why _document needs no test
    // inside.
    for (std::string const& name : names) {
        if (VXChartDocument* chart = athlete->findChart(_level, sport, name)) {
            addChart(chart);
        } else {
            _document->unlinkChart(_level, sport, name);
            // The file may have failed for a passing reason (a full disk, a lock, a newer build):
            // it is kept, in the athlete's Trash.
            if (setChartAside(athlete, sport, name))
                setAside.push_back(name);
        }
    }
    if (!setAside.empty()) {
        std::string charts;
        for (std::string const& name : setAside)
            charts += (charts.empty() ? "" : ", ") + name;
        window->setStatusVisible(true);
        window->setStatusError(stringFormat(
            translate("The chart %s could not be opened. It was removed from the list and moved to the athlete's Trash."),
            charts.c_str()));
    }
    // The selection falls back from the same chart to the same position and then to the last tab.
    // If the last of three tabs (index 2) is gone, count is 2, the test 2 < 2 fails and index 1 is
    // selected. A negative index becomes a huge unsigned number and also ends at the last tab.
    if (_tabBar->selectItemWithTag(selectedTag))
        return;
    unsigned int const count = _tabBar->itemCount();
    if (static_cast<unsigned int>(selectedIndex) < count)
        _tabBar->selectItemWithIndex(static_cast<unsigned int>(selectedIndex));
    else if (count != 0)
        _tabBar->selectItemWithIndex(count - 1);
}

bool VXViewWidget::setChartAside(VXAthleteDocument* athlete, std::string const& sport, std::string const& name)
{
    VXPlatform* app = theVXPlatform();
    std::string const folder = athlete->chartDirectory(_level, sport);
    // A listed name that would leave the folder is only unlinked.
    if (!app || folder.empty() || name.empty() ||
        name != VXAthleteDocument::safePathComponent(name))
        return false;
    std::string const path = app->appendToPath(folder, name);
    VXFileAttributes attributes;
    if (!app->fileAttributes(path, attributes))
        return false; // nothing to keep
    std::string error;
    std::string const relative = app->removeDirectoryFromPath(path, athlete->absoluteDirectory());
    // The move takes a path relative to the athlete's directory. When it fails, updateCharts has
    // already unlinked the chart; the false only keeps its name out of the status message.
    if (!athlete->moveWorkoutToTrash(relative, error)) {
        app->log("The chart %s that could not be opened was left in place: %s", path.c_str(), error.c_str());
        return false;
    }
    app->log("The chart %s could not be opened; it was moved to the athlete's Trash.", path.c_str());
    return true;
}

void VXViewWidget::clearCharts()
{
    if (_tabBar)
        _tabBar->clear();
}

void VXViewWidget::addChart(VXChartDocument const* chart)
{
    if (!_tabBar || !chart)
        return;
    // A chart without a configuration is titled by its document.
    std::string const title = chart->config() ? chart->config()->title() : chart->documentTitle();
    // The bar gets the file name and a finished title, not the document, so a tab does not follow
    // later changes of the chart until a hint or a rebuild updates it.
    _tabBar->addItem(chart->filename(), formatChartTitle(chart->isDifferent(), title));
}

std::string VXViewWidget::formatChartTitle(bool modified, std::string const& title)
{
    if (!modified)
        return title;
    return std::string(xBULLET) + xNONBREAKSPACE + title;
}

bool VXViewWidget::selectChart(std::string const& name)
{
    return _tabBar && _tabBar->selectItemWithTag(name);
}

bool VXViewWidget::selectChart(unsigned int index)
{
    return _tabBar && _tabBar->selectItemWithIndex(index);
}

std::string VXViewWidget::selectedChart() const
{
    return _tabBar ? _tabBar->selectedItemTag() : std::string();
}

VXChartDocument* VXViewWidget::currentChartDocument() const
{
    std::string const name = selectedChart();
    return name.empty() ? nullptr : findChart(name);
}

void VXViewWidget::showChartButton(bool show)
{
    if (_tabBar)
        _tabBar->showChartButton(show);
}

void VXViewWidget::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    // Hints that arrive off the main thread or without an athlete are dropped before the base
    // class sees them. The others are bit flags tested in turn, so one call can carry several; a
    // failed dynamic_cast of extra skips the hints that expect another type.
    VXPlatform* app = theVXPlatform();
    if (!app || !app->isMainThread())
        return;
    auto* window = dynamic_cast<VXRootWidget*>(root());
    if (!window || !window->athleteDocument())
        return;
    if ((hints & HINT_CHARTRENAMED) && _tabBar) {
        if (auto* pair = dynamic_cast<VXStringPair*>(extra)) {
            // The pair holds the old and the new file name. The existing panel moves to the new
            // key instead of being made again, and its pointer is taken before erase invalidates
            // the iterator.
            auto const it = _panels.find(pair->first());
            if (it != _panels.end()) {
                VXCustomWidget* panel = it->second;
                _panels.erase(it);
                _panels[pair->second()] = panel;
            }
            int const index = _tabBar->indexForTag(pair->first());
            if (index != -1)
                _tabBar->setTagForIndex(static_cast<unsigned int>(index), pair->second());
        }
    }
    if ((hints & HINT_CHARTTITLECHANGED) && _tabBar) {
        if (auto* pair = dynamic_cast<VXStringPair*>(extra)) {
            VXChartDocument* chart = findChart(pair->first());
            if (chart && _tabBar->hasTag(pair->first()))
                _tabBar->setTitleForTag(pair->first(), formatChartTitle(chart->isDifferent(), pair->second()));
        }
    }
    if ((hints & HINT_CHARTCONFIGCHANGED) && _tabBar) {
        if (auto* name = dynamic_cast<VXStringObject*>(extra)) {
            if (VXChartDocument* chart = findChart(name->value())) {
                // A chart whose tab was never selected has no panel yet, so only its tab title is
                // refreshed.
                if (VXCustomWidget* panel = panelForFilename(name->value()))
                    panel->setPanelConfig(chart->config());
                if (_tabBar->hasTag(name->value())) {
                    std::string const title =
                        formatChartTitle(chart->isDifferent(), app->removePathExtension(name->value()));
                    if (title != _tabBar->titleForTag(name->value()))
                        _tabBar->setTitleForTag(name->value(), title);
                }
            }
        }
    }
    // The rebuild comes after the rename step, so the new tabs meet panels that already have their
    // new keys.
    if (hints & HINT_CHARTLISTCHANGED)
        updateCharts();
    VXCustomWidget::onUpdateWidgets(hints, extra);
}

void VXViewWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    VXRect rect = layoutRect();
    if (_tabBar) {
        VXPlatform* app = theVXPlatform();
        VXFont* font = app ? app->font(100, false, false, false) : nullptr;
        VXRect strip = rect;
        // The strip is 2.5 lines high, so a line height of 16 gives 40, and the panel gets what
        // remains. Without a font the height is 0. Hidden panels are not sized here, so a change
        // of _currentPanel needs a new layout.
        strip.setHeight(2.5f * (font ? font->lineHeight() : 0.0f));
        _tabBar->setExteriorRect(strip);
        rect.subtractRect(strip);
    }
    if (_currentPanel)
        _currentPanel->setExteriorRect(rect);
}

bool sortTitleAscending(VXChartDocument const* a, VXChartDocument const* b)
{
    // Capitals sort before small letters: "Zones" comes before "pace", since Z is 90 and p is 112.
    // Both pointers must be set.
    return a->documentTitle() < b->documentTitle();
}
