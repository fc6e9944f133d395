/*
 * Ties a window's parts together: the explorers, the main bar, the top and bottom chart views and
 * the status area. exploreDocumentX changes what the left explorer lists, and setDocumentX what
 * the window shows; the two documents are tracked apart in _listedDocument and _document, and
 * updateViewMembership registers the window with them. Switching saves the old document, drops its
 * views, and then builds new ones. onUpdateWidgets reacts to hints by updating the status area and
 * the bottom pane before passing them on. The selection functions use the filter explorer while it
 * lists the shown document, and stored copies otherwise.
 */
#include "mainwindow/VXRootWidget.h"

#include "runtime/VXLock.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "explorer/VXExplorerWidget.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXMainBarWidget.h"
#include "runtime/VXStringPairs.h"
#include "mainwindow/VXLeftWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXProgressHint.h"
#include "runtime/VXStringObject.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXStatusWidget.h"
#include "widgets/VXTwoUpWidget.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXRangeItemBase.h"
#include "workout/VXSaveTelling.h"
#include "workout/VXWorkoutDocument.h"

#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <utility>

// The widget, the document and the application are all offered the action, even if an earlier one
// has handled it.
bool VXRootWidget::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    bool handled = VXCustomWidget::action(sender, message, extra);
    if (_document && _document->action(sender, message, extra))
        handled = true;
    if (VXAppHost* app = theAppHost(); app && app->action(sender, message, extra))
        handled = true;
    return handled;
}

void VXRootWidget::saveModified(VXDocumentBase* document)
{
    if (!document || !document->documentModified())
        return;
    std::string error;
    if (document->saveDocument(error))
        return;
    // The window lets the document go next: its unsaved changes must not vanish unnoticed. When
    // only this window holds it (its peer, and the explorers that explore it), the close that
    // follows tells what goes with it; a box here too would tell the one cause twice. One that
    // nothing holds stays as it is.
    theAppHost()->log("[WINDOW] Saving %s failed: %s", document->absolutePath().c_str(), error.c_str());
    // The quit closes every document before the program ends, and that close tells.
    if (theAppHost()->isQuitting())
        return;
    if (document == _document) {
        // Counts the references this window accounts for: one for itself and one for each of its
        // explorers on the document. With the filter explorer alone that makes 2, so a count of 2
        // returns quietly, while a third reference from elsewhere leads to the message.
        unsigned int held = 1;
        for (VXExplorerWidget const* explorer : {_leftExplorer, _filterExplorer})
            if (explorer && explorer->document() == document)
                ++held;
        // A worker may take or give back a reference meanwhile.
        VXLock lock("saveModified", theAppHost()->documentMutex());
        unsigned int const references = document->referenceCount();
        if (references > 0 && references <= held)
            return;
    }
    VXSaveTelling::tell(VXSaveTelling::of(*document, error), false);
}

// The splitter lets go of the views before they are deleted, so it is not left with pointers to
// freed widgets. The pointers are then cleared, which makes a second call harmless.
void VXRootWidget::deleteViews()
{
    if (_viewSplit) {
        _viewSplit->setFirst(nullptr);
        _viewSplit->setSecond(nullptr);
    }
    delete _topView;
    _topView = nullptr;
    delete _bottomView;
    _bottomView = nullptr;
}

bool VXRootWidget::listsHome() const
{
    VXAppHost* app = theAppHost();
    return _leftExplorer && app && _leftExplorer->document() == app->homeDocument();
}

VXDocumentBase* VXRootWidget::mainBarDocument() const
{
    return _mainBar ? _mainBar->mainBarDocument() : nullptr;
}

// A document that is not an athlete arrives at the bar as null, which is how callers empty it.
void VXRootWidget::setMainBarDocument(VXDocumentBase* document, bool showBackButton)
{
    if (_mainBar)
        _mainBar->setMainBarDocument(dynamic_cast<VXAthleteDocument*>(document), showBackButton);
}

namespace {

// Marks the athlete's entry in the home document's cache viewed and tells the home's windows.
void markAthleteViewed(VXHomeDocument* home, VXDocumentBase* document, bool always)
{
    // With always false, an entry already marked as viewed ends the call early; with true, the
    // home document is marked modified and its windows are told regardless.
    auto* athlete = dynamic_cast<VXAthleteDocument*>(document);
    if (!athlete || !home)
        return;
    {
        // The import thread sorts the list and frees its entries under this lock.
        VXLock lock("athlete cache", home->athleteCacheMutex());
        VXAthleteCacheItem* item = home->findAthleteByAbsolutePath(athlete->absolutePath());
        if (!item || (!always && item->documentViewed()))
            return;
        // The lock ends with this block, so the widgets are updated without holding it.
        item->setDocumentViewed(true);
    }
    home->setModifiedByProgram();
    VXDocumentWrapper wrapper(home);
    home->onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
}

} // namespace

bool VXRootWidget::exploreDocumentX(std::string path)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!_leftExplorer)
        return false;
    // Updates of the explorer are held back until the list has changed; the matching call with
    // false stands before the return at the end, so a new early return in between would leave them
    // held.
    _leftExplorer->setDeferUpdate(true);
    setMainBarDocument(nullptr, false);
    if (VXDocumentBase* listed = _leftExplorer->document())
        markAthleteViewed(home, listed, false);
    // _listedDocument is cleared first because updateViewMembership reads it: with the old value
    // still there, the window would stay registered. If the window also shows this document, it
    // remains one of its views.
    if (VXDocumentBase* previous = std::exchange(_listedDocument, nullptr))
        updateViewMembership(previous);
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->doNavigateNow(std::string());
    bool const explored = _leftExplorer->exploreDocument(path);
    // Goes by what the explorer lists now, not by the result of exploreDocument, so the bar and
    // the stored path match the list.
    if (VXDocumentBase* listed = _leftExplorer->document()) {
        markAthleteViewed(home, listed, true);
        _listedDocument = listed;
        updateViewMembership(listed);
        listed->updateDocument();
        if (dynamic_cast<VXAthleteDocument*>(listed))
            setMainBarDocument(listed, true);
        if (home) {
            std::string& stored = home->widgetState(tag())["explore"];
            std::string const relative = listed->relativePath();
            // The home document counts as modified only when the path differs, so listing the same
            // document again does not cause a save by itself.
            if (stored != relative) {
                stored = relative;
                home->setModifiedByProgram();
            }
        }
    }
    // A window left showing nothing asks for what the explorer now lists.
    if (!_topView && _clientSplit && _clientSplit->second() == _noDocumentText)
        showNoDocumentText();
    _leftExplorer->setDeferUpdate(false);
    return explored;
}

void VXRootWidget::showNoDocumentText()
{
    if (!_noDocumentText || !_clientSplit)
        return;
    // Which list the left explorer shows tells the user what to pick.
    _noDocumentText->setText(translate(listsHome() ? "No athlete is selected. Select an athlete using the left side explorer."
                                                   : "No workout is selected. Select a workout using the left side explorer."));
    _clientSplit->setSecond(_noDocumentText);
}

void VXRootWidget::pinInExplorer(std::string const& tag)
{
    if (_leftExplorer)
        _leftExplorer->pinByTag(tag);
}

void VXRootWidget::selectDocument(std::string const& tag)
{
    if (_leftExplorer)
        _leftExplorer->selectByTags(VXTagSet{tag});
}

// Replaces the shown document; null leaves the window with the text that asks for a choice. The
// order matters: the old document is saved while it is still _document, which saveModified
// compares with, and its views go before the window gives up its membership.
void VXRootWidget::setDocumentX(VXDocumentBase* document)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (_leftExplorer)
        _leftExplorer->setDeferUpdate(true);
    saveModified(_document);
    saveModified(home);
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->disableScreenUpdates();
    deleteViews();
    // Setting the same document again leaves the membership as it is, since _document already
    // holds the new value when it is checked.
    if (VXDocumentBase* previous = std::exchange(_document, document))
        updateViewMembership(previous);
    if (_document)
        updateViewMembership(_document);
    // The home document has no charts of its own: its window asks for an athlete instead.
    if (_document && !dynamic_cast<VXHomeDocument*>(_document)) {
        _topView = new VXViewWidget(_viewSplit, xTOPVIEW, athleteDocument(), _document->documentLevel());
        _topView->showChartButton(true);
        _viewSplit->setFirst(_topView);
        auto* athlete = dynamic_cast<VXAthleteDocument*>(_document->parentDocument());
        if (athlete && dynamic_cast<VXWorkoutDocument*>(_document)) {
            // The import and the sync replace cache items on their threads: the item is read and
            // marked in one hold of the cache lock.
            bool marked = false;
            {
                VXLock lock("workout cache", athlete->workoutCacheMutex());
                VXWorkoutCacheItem* item = athlete->workoutCache().findByRelativePath(_document->relativePath());
                if (item && !item->documentViewed()) {
                    item->setDocumentViewed(true);
                    marked = true;
                }
            }
            // Done after the cache lock is released, so that the widgets update without it, and
            // only on the first viewing, so that showing the workout again does not modify the
            // athlete.
            if (marked) {
                athlete->setModifiedByProgram();
                VXDocumentWrapper wrapper(athlete);
                athlete->onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
            }
        }
    }
    // The bar shows the document itself if it is an athlete, or else its parent if that is one.
    // Failing both, it keeps its present athlete, unless the left explorer lists the home
    // document, in which case the bar is emptied. The back button appears whenever the home is not
    // listed.
    VXDocumentBase* athlete = nullptr;
    if (dynamic_cast<VXAthleteDocument*>(_document))
        athlete = _document;
    else if (_document && dynamic_cast<VXAthleteDocument*>(_document->parentDocument()))
        athlete = _document->parentDocument();
    bool const homeListed = listsHome();
    if (!athlete && !homeListed)
        athlete = mainBarDocument();
    setMainBarDocument(athlete, !homeListed);
    if (_topView) {
        _clientSplit->setSecond(_documentSplit);
        // The document is brought up to date before the filter explorer and the charts read from
        // it.
        if (_document->needsUpdateDocument())
            _document->updateDocument();
        if (_filterExplorer)
            _filterExplorer->exploreDocument(_document->absolutePath());
    } else {
        if (_filterExplorer)
            _filterExplorer->exploreDocument(std::string());
        deleteViews();
        showNoDocumentText();
    }
    // The new views get their colors and places while screen updates are still off, so the steps
    // in between are not drawn.
    onUpdateColors();
    layout(false);
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->enableScreenUpdates();
    // Charts are filled last, once the parent has taken in the child's state. They come from the
    // athlete, so without one the top view stays without a selected chart.
    if (_topView) {
        if (VXDocumentBase* parent = _document->parentDocument())
            parent->safeUpdateFromChildDocument(_document);
        _topView->onUpdateWidgets(HINT_INITIALUPDATE, nullptr);
        if (athleteDocument()) {
            _topView->updateCharts();
            _topView->selectChart(0u);
        }
    }
    // Tells the application once per window, after the first document has been set, even if that
    // was null.
    if (!_readyNotified) {
        _readyNotified = true;
        if (app)
            app->onReady();
    }
    if (_leftExplorer)
        _leftExplorer->setDeferUpdate(false);
}

// Saves and drops the views in the same order as setDocumentX. The listed document is left alone,
// and if it is the same one, the window stays registered with it.
void VXRootWidget::closeDocument()
{
    VXAppHost* app = theAppHost();
    saveModified(_document);
    saveModified(app ? app->homeDocument() : nullptr);
    deleteViews();
    if (VXDocumentBase* previous = std::exchange(_document, nullptr))
        updateViewMembership(previous);
}

// Compares the document with both fields, so a caller must change _document or _listedDocument
// first. The document itself must not be null.
void VXRootWidget::updateViewMembership(VXDocumentBase* document)
{
    // A window both showing and listing a document is one of its views, not two: each update
    // reaches it once.
    bool const wanted = document == _document || document == _listedDocument;
    if (wanted && !document->hasWidget(this))
        document->addWidget(this);
    else if (!wanted)
        document->removeWidget(this);
}

// Walks up the parents to the nearest athlete, starting from the shown document or, when none is
// shown, from the one in the main bar. A workout thus leads to the athlete it belongs to.
VXAthleteDocument* VXRootWidget::athleteDocument() const
{
    for (VXDocumentBase* at = _document ? _document : mainBarDocument(); at; at = at->parentDocument())
        if (auto* athlete = dynamic_cast<VXAthleteDocument*>(at))
            return athlete;
    return nullptr;
}

std::string VXRootWidget::sportFolder() const
{
    auto* workout = dynamic_cast<VXWorkoutDocument*>(_document);
    return workout ? subsportToSport(workout->sportType()) : std::string();
}

std::string VXRootWidget::selectedChart() const
{
    return _topView ? _topView->selectedChart() : std::string();
}

// Finds the chart by document level, sport and name. Null when no chart is selected, no athlete is
// found or no document is shown, so callers have to test it.
VXChartDocument* VXRootWidget::topChartDocument() const
{
    std::string const name = selectedChart();
    VXAthleteDocument* athlete = athleteDocument();
    if (name.empty() || !athlete || !_document)
        return nullptr;
    return athlete->findChart(_document->documentLevel(), sportFolder(), name);
}

void VXRootWidget::enableBottomPane(bool enable)
{
    if (!enable) {
        // Hiding only detaches the view. _bottomView lives on until the pane is enabled again or
        // deleteViews runs, which is why bottomPaneVisible asks the splitter too.
        _viewSplit->setSecond(nullptr);
        return;
    }
    // A pane already showing is kept with its view. To get a view built for another top chart, the
    // pane has to be disabled first.
    if (_bottomView && _viewSplit->second())
        return;
    delete _bottomView;
    _bottomView = nullptr;
    // The bottom view is built over the chart document of the top view, so without a selected top
    // chart there is nothing to show.
    if (VXChartDocument* top = topChartDocument()) {
        _bottomView = new VXViewWidget(_viewSplit, xBOTTOMVIEW, top, top->documentLevel());
        _viewSplit->setSecond(_bottomView);
        _bottomView->showChartButton(false);
    } else {
        _viewSplit->setSecond(nullptr);
    }
}

bool VXRootWidget::bottomPaneVisible() const
{
    return _bottomView && _viewSplit->second() == _bottomView;
}

void VXRootWidget::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXAppHost* app = theAppHost();
    if (hints & HINT_PROGRESS) {
        // A progress hint without a progress object means that the work is over and hides the
        // status area. Otherwise an error comes before a notice with details, and that before the
        // plain message.
        if (auto const* progress = dynamic_cast<VXProgressHint const*>(extra)) {
            setStatusVisible(true);
            setStatusTitle(progress->title);
            setStatusRange(progress->low, progress->high);
            setStatusPos(progress->position);
            if (!progress->error.empty())
                setStatusError(progress->error);
            else if (!progress->details.empty() && _statusWidget)
                _statusWidget->setNotice(progress->message);
            else
                setStatusMessage(progress->message);
            if (_statusWidget)
                _statusWidget->setDetails(progress->details);
        } else {
            setStatusVisible(false);
        }
    }
    if ((hints & HINT_UNITSCHANGED) && _document)
        if (VXDocumentBase* parent = _document->parentDocument())
            parent->safeUpdateFromChildDocument(_document);
    if (hints & HINT_CHARTCONFIGCHANGED) {
        VXChartDocument* top = topChartDocument();
        // Once its last linked chart is gone, the top chart has nothing left for the bottom pane.
        if (top && top->config() && top->config()->countLinkedCharts() == 0)
            enableBottomPane(false);
    }
    if (hints & (HINT_LINKEDCHARTSCHANGED | HINT_TOPCHARTSELECTED)) {
        bool const selected = (hints & HINT_TOPCHARTSELECTED) != 0;
        if ((hints & HINT_LINKEDCHARTSCHANGED) && _topView)
            _topView->updateCharts();
        auto const* named = dynamic_cast<VXStringObject const*>(extra);
        std::string const name = named ? named->value() : std::string();
        VXChartDocument* top = topChartDocument();
        if (!top) {
            // No top chart is left to link from, so a selection change closes the pane.
            if (selected)
                enableBottomPane(false);
        } else if (name.empty() || (app && app->comparePaths(name, top->filename()) == 0)) {
            // The name is empty or means the present top chart. After a new selection the pane is
            // closed first, so that enabling it below builds a view for the new chart; a mere
            // change of links keeps the view and refreshes it.
            if (selected)
                enableBottomPane(false);
            if (top->config() && top->config()->countLinkedCharts() > 0) {
                enableBottomPane(true);
                showBottomPane(true);
                if (_bottomView) {
                    // Read before updateCharts so that the user's chart can be selected again; if
                    // it is no longer there, the first one is taken.
                    std::string const remembered = _bottomView->selectedChart();
                    _bottomView->updateCharts();
                    if (remembered.empty() || !_bottomView->selectChart(remembered))
                        _bottomView->selectChart(0u);
                }
            }
        }
    }
    // Passed on last, so that the children get the hint with the panes already in their new state.
    VXCustomWidget::onUpdateWidgets(hints, extra);
}

// Decides where the selection lives. Once the filter explorer has moved to another document, its
// rows no longer belong to the shown one, and the window's own copies count.
bool VXRootWidget::filterListsDocument() const
{
    return _filterExplorer && _document && _filterExplorer->document() == _document;
}

void VXRootWidget::filterSelection(std::set<VXObject const*>& selection) const
{
    if (filterListsDocument()) {
        _filterExplorer->selection(selection);
        return;
    }
    // The pointers belong to _filterSelection and stay valid until setFilterSelection replaces the
    // rows, so a caller must not keep them.
    selection.clear();
    for (std::unique_ptr<VXObject const> const& row : _filterSelection)
        selection.insert(row.get());
}

void VXRootWidget::setFilterSelection(VXTagSet const& tags)
{
    _filterSelection.clear();
    for (std::string const& tag : tags)
        _filterSelection.push_back(std::make_unique<VXObject const>(tag));
}

void VXRootWidget::sportFilterSelection(std::set<std::string, InsensitiveCompare>& sports) const
{
    if (filterListsDocument())
        _filterExplorer->sports(sports);
    else
        sports = _sportSelection;
}

void VXRootWidget::addRangeToSelection(std::string const& tag)
{
    if (filterListsDocument()) {
        // The explorer replaces its selection as a whole, so the present tags are fetched first
        // and the new one added. A tag already selected changes nothing in the set.
        VXTagSet tags;
        _filterExplorer->selection(tags);
        tags.insert(tag);
        _filterExplorer->selectByTags(tags);
        return;
    }
    // Tags are compared without regard to case, so "Lap1" is not added beside "lap1".
    for (std::unique_ptr<VXObject const> const& row : _filterSelection)
        if (utf8CompareNoCase(row->tag(), tag) == 0)
            return;
    // The tag alone is kept: the range may go on the sync's thread.
    std::unique_ptr<VXRangeItemBase> const range(_document ? _document->copyRangeByTag(tag) : nullptr);
    if (range)
        _filterSelection.push_back(std::make_unique<VXObject const>(range->tag()));
}

void VXRootWidget::globalCursorPosition(double& x, std::string& xUnits, double& y, std::string& yUnits) const
{
    x = _cursorX;
    xUnits = _cursorXUnits;
    y = _cursorY;
    yUnits = _cursorYUnits;
}

void VXRootWidget::setGlobalCursorPosition(double x, std::string const& xUnits, double y, std::string const& yUnits)
{
    _cursorX = x;
    _cursorXUnits = xUnits;
    _cursorY = y;
    _cursorYUnits = yUnits;
}

// DBL_MAX with invalid units stands for no position, so readers have to check for it before using
// the numbers.
void VXRootWidget::clearGlobalCursorPosition()
{
    setGlobalCursorPosition(DBL_MAX, uINVALID, DBL_MAX, uINVALID);
}

void VXRootWidget::setGlobalCursorTracking(bool on)
{
    std::string const name = selectedChart();
    // Stores the opposite of the flag, so a chart with no entry counts as tracking. With no chart
    // selected, nothing is stored.
    if (!name.empty())
        _notTracking[name] = !on;
}

bool VXRootWidget::globalCursorTracking() const
{
    std::string const name = selectedChart();
    // Without a selected chart the search ends at end(), and the answer is true, as it is for a
    // chart that was not switched off.
    auto const it = name.empty() ? _notTracking.end() : _notTracking.find(name);
    return it == _notTracking.end() || !it->second;
}
