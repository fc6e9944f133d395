/*
 * Turns filter edits, clicks and double clicks of the explorer's children into stored widget
 * state, list rebuilds and messages to the parent. Athlete and workout rows share one path: pin
 * the selected rows, store the chosen path, rebuild if the previously chosen row has left the
 * filter, then send the full path. Ranges store their joined tags instead and are announced only
 * when the tags or extents differ from those last sent. Filter and selection are kept in the home
 * document's widget state under separate keys, and updateFilter feeds the stored filter back
 * through onFilterCompleted. Pins must reach the list before its filter is tested.
 */
#include "explorer/VXExplorerWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCache.h"
#include "explorer/VXAthleteListItem.h"
#include "explorer/VXAthleteListWidget.h"
#include "explorer/VXAthleteRangeListItem.h"
#include "explorer/VXAthleteRangeListWidget.h"
#include "explorer/VXSportFilterWidget.h"
#include "explorer/VXWorkoutListItem.h"
#include "explorer/VXWorkoutListWidget.h"
#include "explorer/VXWorkoutRangeListItem.h"
#include "explorer/VXWorkoutRangeListWidget.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXLock.h"
#include "ui/VXComboWidget.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

namespace {

// The walk starts at the document itself, so an athlete yields itself and a workout yields the
// athlete above it. The result is null for no document or for a chain without an athlete.
VXAthleteDocument* owningAthlete(VXDocumentBase* document)
{
    for (VXDocumentBase* d = document; d; d = d->parentDocument()) {
        if (auto* athlete = dynamic_cast<VXAthleteDocument*>(d))
            return athlete;
    }
    return nullptr;
}

std::string const allRanges = "All Ranges";

} // namespace

// The key carries the level and the athlete but not the workout, so the workouts of one athlete
// share a stored range filter.
std::string VXExplorerWidget::filterKey() const
{
    std::string key = wFILTER + "|" + (_document ? _document->documentLevel() : std::string());
    if (VXAthleteDocument* athlete = owningAthlete(_document))
        key += "|" + athlete->uniqueName();
    return key;
}

// Built from the document's own path, unlike the filter key, so the selection is remembered per
// document.
std::string VXExplorerWidget::selectKey() const
{
    return stringFormat("select:%s", _document ? _document->relativePath().c_str() : "");
}

// The choices depend on the document level and on which of the two explorers this is. A
// combination without a branch, such as a workout in the document explorer, leaves the combo
// without choices and with an empty default. A stored text that is not empty wins over the
// default.
void VXExplorerWidget::updateFilter()
{
    if (!_filterCombo)
        return;
    _filterCombo->removeAll();
    if (!_document)
        return;
    VXDocumentHost* app = theDocumentHost();
    std::string const level = _document->documentLevel();
    std::string defaultText;
    if (level == xHOMEDOCUMENT && !_filterExplorer) {
        if (auto* home = dynamic_cast<VXHomeDocument*>(_document)) {
            _filterCombo->addChoice("All Athletes");
            for (std::string const& tag : home->athleteTags())
                _filterCombo->addChoice(tag);
        }
        _filterCombo->setPlaceholderText("All Athletes");
        defaultText = "All Athletes";
    } else if (level == xATHLETELEVEL && _filterExplorer) {
        _filterCombo->addChoice(allRanges);
        if (auto* athlete = dynamic_cast<VXAthleteDocument*>(_document)) {
            for (std::string const& tag : athlete->rangeTags())
                _filterCombo->addChoice(VXAthleteDocument::athleteTagToTitle(tag));
        }
        _filterCombo->setPlaceholderText(allRanges);
        defaultText = allRanges;
    } else if (level == xATHLETELEVEL) {
        // The default filter is the row named "Last 30 Days" in its own spelling, if the athlete
        // has one; this text stands in when there is none.
        std::string hint = "All Workouts";
        if (auto* athlete = dynamic_cast<VXAthleteDocument*>(_document)) {
            VXTagSet chosen;
            sports(chosen);
            std::vector<std::unique_ptr<VXAthleteRangeListItem>> rows;
            for (auto const& range : athlete->rangesCopy())
                rows.push_back(std::make_unique<VXAthleteRangeListItem>(*range, chosen));
            std::sort(rows.begin(), rows.end(),
                      [](auto const& a, auto const& b) { return sortAthleteRanges(a.get(), b.get()); });
            bool found = false;
            for (auto const& row : rows) {
                _filterCombo->addChoice(row->displayName);
                if (!found && utf8CompareNoCase(row->displayName, "Last 30 Days") == 0) {
                    hint = row->displayName;
                    found = true;
                }
            }
        }
        _filterCombo->setPlaceholderText(hint);
        defaultText = hint;
    } else if (level == xWORKOUTLEVEL && _filterExplorer) {
        _filterCombo->addChoice(allRanges);
        if (auto* workout = dynamic_cast<VXWorkoutDocument*>(_document)) {
            for (std::string const& tag : workout->rangeTags())
                _filterCombo->addChoice(workoutTagToTitle(tag));
        }
        _filterCombo->setPlaceholderText(allRanges);
        defaultText = allRanges;
    }

    // Widget state is stored under the tag, so an explorer without one has nothing to restore and
    // stops once the choices are filled.
    if (tag().empty())
        return;
    VXHomeDocument* home = app->homeDocument();
    std::string stored;
    if (home && home->widgetState(tag()).valueForKey(filterKey(), stored) && !stored.empty())
        _lastFilterText = stored;
    else
        _lastFilterText = defaultText;
    std::string const restored = _lastFilterText;
    // The trailing tab makes the restored text count as a change even if the combo already shows
    // it. With "Run" stored, _lastFilterText becomes "Run" plus a tab, and setting that same text
    // is ignored by onFilterCompleted because the two are equal. Setting "Run" then differs, so
    // the list is rebuilt, and the tab at the end of the old text tells onFilterCompleted to keep
    // the pinned rows.
    _lastFilterText += "\t";
    _restoringFilter = true;
    if (_filterCombo->text() != _lastFilterText)
        _filterCombo->setText(_lastFilterText);
    _filterCombo->setText(restored);
    _restoringFilter = false;
}

// Serves both a choice by the person and the restore in updateFilter. Text equal to the last one
// handled is ignored, which also stops repeated completions from rebuilding the list.
void VXExplorerWidget::onFilterCompleted(std::string const&)
{
    std::string const text = _filterCombo ? _filterCombo->text() : std::string();
    if (text == _lastFilterText)
        return;
    // Pins keep selected rows visible under the filter they were selected in, so a real change of
    // filter drops them. A tab at the end marks a restore, where they must survive.
    if (!_lastFilterText.empty() && _lastFilterText.back() != '\t')
        _pinnedTags.clear();
    _lastFilterText = text;
    // Deferrals are counted, so this one must be matched by the call at the end; an early return
    // in between would leave the lists held.
    setDeferUpdate(true);
    VXHomeDocument* home = theDocumentHost()->homeDocument();
    if (!tag().empty() && _document && home) {
        std::string& stored = home->widgetState(tag())[filterKey()];
        // Writing only a different text keeps the home document from being marked modified when
        // the same filter is restored.
        if (stored != text) {
            stored = text;
            if (_restoringFilter)
                home->setModifiedByProgram();
            else
                home->setModifiedByWindowSettings();
        }
    }
    updateListX();
    setDeferUpdate(false);
}

// The choice is stored per athlete under a fixed name instead of this widget's tag, so explorers
// with different tags share it. With no sport on, the stored text is empty.
void VXExplorerWidget::onSportFilterChanged(std::string const&)
{
    auto* athlete = dynamic_cast<VXAthleteDocument*>(_document);
    VXHomeDocument* home = theDocumentHost()->homeDocument();
    if (!_sportFilter || !athlete || !home)
        return;
    VXTagSet chosen;
    _sportFilter->selection(chosen);
    VXTagSet sportsOnly;
    for (std::string const& sport : chosen) {
        if (sport != "all")
            sportsOnly.insert(sport);
    }
    home->widgetState("sportfilter")[athlete->uniqueName()] = joinSeparated(sportsOnly);
}

// The new pins go to the list before anything is tested against the filter, and the path is sent
// last, when the list is already up to date.
void VXExplorerWidget::onAthleteSelected(std::string const&)
{
    std::set<VXObject const*> objects;
    if (!pinSelectedRows(_athleteList, objects))
        return;
    _athleteList->setPinnedTags(_pinnedTags);
    // The set holds at least one row here, as pinSelectedRows returned true. It orders rows by
    // address, so with several selected this need not be the topmost.
    auto const* row = dynamic_cast<VXAthleteListItem const*>(*objects.begin());
    auto* home = dynamic_cast<VXHomeDocument*>(_document);
    if (!row || !home)
        return;
    // A rebuild below deletes the row; only this copy is used after it.
    std::string const relativePath = row->relativePath;
    VXDocumentHost* app = theDocumentHost();
    std::string const previous = storeSelectedPath(home, relativePath);

    bool excluded = false;
    {
        // The entry belongs to the cache, so it is looked up and tested under the lock, and only
        // the flag leaves the block.
        VXLock lock("athlete cache", home->athleteCacheMutex());
        VXAthleteCacheItem* entry = home->findAthleteByAbsolutePath(app->appendToPath(home->absoluteDirectory(), previous));
        excluded = entry && !_athleteList->athleteMatchesFilter(entry);
    }
    rebuildWithoutPrevious(excluded);
    action(tag(), mCHANGED,
           app->appendToPath(app->removeLastPathComponent(home->absolutePath()), relativePath));
}

// Works as for athletes, but looks the previous workout up in the explored athlete's cache. The
// previous row may have been visible only because it was pinned; with the pins replaced it can now
// fail the filter.
void VXExplorerWidget::onWorkoutSelected(std::string const&)
{
    std::set<VXObject const*> objects;
    if (!pinSelectedRows(_workoutList, objects))
        return;
    _workoutList->setPinnedTags(_pinnedTags);
    auto const* row = dynamic_cast<VXWorkoutListItem const*>(*objects.begin());
    auto* athlete = dynamic_cast<VXAthleteDocument*>(_document);
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app->homeDocument();
    if (!row || !athlete || !home)
        return;
    // A rebuild below deletes the row; only this copy is used after it.
    std::string const relativePath = row->relativePath;
    std::string const previous = storeSelectedPath(home, relativePath);

    // The block ends before the rebuild because listing the workouts takes the same lock, which
    // does not nest.
    bool excluded = false;
    {
        // findWorkoutByRelativePath would take this lock again; it does not nest.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        VXWorkoutCacheItem* entry = athlete->workoutCache().findByRelativePath(previous);
        excluded = entry && !_workoutList->workoutMatchesFilter(entry);
    }
    rebuildWithoutPrevious(excluded);
    // The row's path is relative to the folder of the athlete document: with the athlete at /a/b.x
    // and the row c/d.y, /a/c/d.y is sent.
    action(tag(), mCHANGED,
           app->appendToPath(app->removeLastPathComponent(athlete->absolutePath()), relativePath));
}

// On true, objects holds at least one row, which the callers rely on when they read the first. The
// old pins go first, so an empty selection leaves none behind.
bool VXExplorerWidget::pinSelectedRows(VXExplorerListWidget* list, std::set<VXObject const*>& objects)
{
    _pinnedTags.clear();
    list->selection(objects);
    if (objects.empty()) {
        action(tag(), mCHANGED, "");
        return false;
    }
    VXTagSet selected;
    selection(selected);
    _pinnedTags.insert(selected.begin(), selected.end());
    return true;
}

std::string VXExplorerWidget::storeSelectedPath(VXHomeDocument* home, std::string const& relativePath)
{
    std::string& stored = home->widgetState(tag())[selectKey()];
    // Copied before the overwrite, since stored refers to the entry itself. The caller needs the
    // old path to test whether that row still belongs in the list.
    std::string const previous = stored;
    stored = relativePath;
    // Window state: the program's to keep, not an edit of the person's.
    home->setModifiedByProgram();
    return previous;
}

// Skipped while the previous row still passes the filter, which spares a rebuild on an ordinary
// click.
void VXExplorerWidget::rebuildWithoutPrevious(bool excluded)
{
    if (!excluded)
        return;
    setDeferUpdate(true);
    updateListX();
    setDeferUpdate(false);
}

// Callers must have checked that a list is shown.
void VXExplorerWidget::rangeSelected()
{
    VXHomeDocument* home = theDocumentHost()->homeDocument();
    if (!home)
        return;
    std::string& stored = home->widgetState(tag())[selectKey()];
    VXTagSet selected;
    _currentList->selection(selected);
    std::string const joined = joinSeparated(selected);
    // An empty selection leaves the last stored ranges in place, so they can still be restored
    // later.
    if (!joined.empty())
        stored = joined;
    home->setModifiedByProgram();
}

void VXExplorerWidget::onAthleteRangeSelected(std::string const&)
{
    if (!_document || !_currentList)
        return;
    rangeSelected();
    announceRanges();
}

void VXExplorerWidget::onWorkoutRangeSelected(std::string const&)
{
    if (!_document || !_currentList)
        return;
    rangeSelected();
    // A transient range that has a start but no length yet is not announced. The selection is
    // stored all the same, and the ranges last sent stay as they were for the next comparison.
    if (VXRangeItemBase const* transient = _document->transientRange()) {
        if (transient->from() != DBL_MAX && transient->length() == 0)
            return;
    }
    announceRanges();
}

void VXExplorerWidget::announceRanges()
{
    VXTagSet selected;
    selection(selected);
    // A selected range that moved counts as a change: panels that follow only the selection
    // must see its new extent.
    RangeExtents ranges;
    for (std::string const& rangeTag : selected) {
        // A copy: a sync moves the athlete's standard ranges on its own thread.
        std::unique_ptr<VXRangeItemBase> const range(_document ? _document->copyRangeByTag(rangeTag) : nullptr);
        // A tag without a range gets DBL_MAX for both values, so a range that vanishes or appears
        // also counts as a change. A range moved from start 100 to 120 at length 60 differs in its
        // start and is sent.
        ranges.emplace_back(rangeTag, range ? range->from() : DBL_MAX, range ? range->length() : DBL_MAX);
    }
    // Before the first announcement nothing is set, so even an empty selection is sent once.
    if (_announcedRanges && *_announcedRanges == ranges)
        return;
    // Stored before sending, so a call that comes back here during the action with the same ranges
    // stops at the comparison.
    _announcedRanges = std::move(ranges);
    action(tag(), mCHANGED, "");
}

// Neither pins nor stored selection change here; an empty selection sends nothing.
void VXExplorerWidget::onAthleteDoubleclicked(std::string const&)
{
    std::set<VXObject const*> objects;
    _athleteList->selection(objects);
    if (objects.empty())
        return;
    auto const* row = dynamic_cast<VXAthleteListItem const*>(*objects.begin());
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app->homeDocument();
    if (!row || !home)
        return;
    action(tag(), mDOUBLECLICKED,
           app->appendToPath(app->removeLastPathComponent(home->absolutePath()), row->relativePath));
}

void VXExplorerWidget::onAthleteRangeDoubleclicked(std::string const&)
{
    std::set<VXObject const*> objects;
    _athleteRangeList->selection(objects);
    if (objects.empty())
        return;
    if (auto const* row = dynamic_cast<VXAthleteRangeListItem const*>(*objects.begin())) {
        // Copied first, because the action may lead to a rebuild that deletes the row.
        std::string const rangeTag = row->tag();
        action(tag(), mDOUBLECLICKED, rangeTag);
    }
}

// Sends the range's tag instead of a path, as for athlete ranges.
void VXExplorerWidget::onWorkoutRangeDoubleclicked(std::string const&)
{
    std::set<VXObject const*> objects;
    _workoutRangeList->selection(objects);
    if (objects.empty())
        return;
    if (auto const* row = dynamic_cast<VXWorkoutRangeListItem const*>(*objects.begin())) {
        std::string const rangeTag = row->tag();
        action(tag(), mDOUBLECLICKED, rangeTag);
    }
}
