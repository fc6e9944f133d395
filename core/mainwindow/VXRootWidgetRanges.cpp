/*
 * Adds, edits and deletes the ranges of athlete and workout documents from the main window. Adding
 * makes a range with a fresh tag, seeds it from the rows selected in the filter explorer, hands it
 * to the document, tells the widgets and then opens the range's page. Editing and deleting start
 * from the selected rows and reach the document's ranges through the rows' tags. Rows are rebuilt
 * when ranges change, so a tag, not a row pointer, carries over from one step to the next.
 */
#include "mainwindow/VXRootWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "chartconfig/VXWorkoutRangePage.h"
#include "explorer/VXAthleteRangeListItem.h"
#include "explorer/VXExplorerWidget.h"
#include "explorer/VXWorkoutRangeListItem.h"
#include "runtime/VXDate.h"
#include "runtime/VXHints.h"
#include "settings/VXAthleteRangePage.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <set>

namespace {

// Ranges the user made (and ranges of the import or a chart selection, which share the counter).
bool isUserRangeTag(std::string const& tag)
{
    // The length test refuses a bare "range"; "range7" passes. What follows the prefix is not
    // looked at.
    return tag.size() > 5 && tag.compare(0, 5, "range") == 0;
}

} // namespace

void VXRootWidget::onAddAthleteRange(std::string const&)
{
    VXAthleteDocument* athlete = athleteDocument();
    if (!athlete)
        return;
    std::string const rangeTag = athlete->uniqueRangeTag();
    auto* range = new VXAthleteRangeItem(translate("New Range"), rangeTag,
                                         VXDateRange(athlete->firstWorkoutDate(), VXDate::currentDate()), true);
    range->addTag(rUSER);
    std::set<VXObject const*> selection;
    filterSelection(selection);
    // The set is ordered by pointer, so the choice must not depend on its order: the row with the
    // latest start wins. With a first workout at serial 100 and rows starting at 200 and 300, the
    // range ends up as the row of 300, whichever comes first.
    for (VXObject const* object : selection)
        if (auto const* row = dynamic_cast<VXAthleteRangeListItem const*>(object))
            if (row->dateRange.from().serial() > range->dateRange().from().serial())
                range->setDateRange(row->dateRange);
    athlete->updateAthleteRangeMetrics(range);
    // Ownership passes only when the athlete accepts the range; a refused one still belongs to
    // this method.
    if (!athlete->addAthleteRange(range)) {
        delete range;
        return;
    }
    range = nullptr; // the list's now
    athlete->setDocumentModified(true);
    athlete->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    if (_filterExplorer)
        _filterExplorer->selectByTags(VXTagSet{rangeTag});
    VXAthleteRangePage::run(this, rangeTag);
    // Runs whatever the page returned, because the range is in the document already, even if the
    // page was cancelled.
    onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}

void VXRootWidget::onAddWorkoutRange(std::string const&)
{
    auto* workout = dynamic_cast<VXWorkoutDocument*>(_document);
    // The range tagged rALL supplies the default length. Without it there is no extent to give a
    // new range, so nothing is added.
    VXRangeItemBase* all = workout ? workout->findRangeByTag(rALL) : nullptr;
    if (!all)
        return;
    std::string const rangeTag = workout->uniqueRangeTag();
    auto* range = new VXWorkoutRangeItem(translate("New Range"), rangeTag, 0, all->length(), true);
    range->addTag(rUSER);
    std::set<VXObject const*> selection;
    filterSelection(selection);
    for (VXObject const* object : selection) {
        if (!dynamic_cast<VXWorkoutRangeListItem const*>(object))
            continue;
        // The row only supplies a tag; start and length come from the workout's own range. If the
        // tag finds nothing, the range keeps its default extent, from 0 over the full length.
        if (VXRangeItemBase* selected = workout->findRangeByTag(object->tag())) {
            range->setFrom(selected->from());
            range->setLength(selected->length());
        }
    }
    // The workout computes only ranges it holds: add first, then compute.
    if (!workout->addWorkoutRange(range)) {
        delete range;
        return;
    }
    workout->updateRangeMetrics(range);
    workout->setDocumentModified(true);
    workout->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    if (_filterExplorer)
        _filterExplorer->selectByTags(VXTagSet{rangeTag});
    VXWorkoutRangePage::run(this, range);
    onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}

// The flag athleteRows picks the row type that counts, while the type of the document picks the
// delete call, so the two must agree. The document must not be null: it is used after the loop
// even if no row matched. Both callers check this first.
void VXRootWidget::deleteSelectedRanges(VXDocumentBase* document, bool athleteRows)
{
    std::set<VXObject const*> selection;
    filterSelection(selection);
    // Read before anything is deleted, since the position is needed once the list has changed.
    int const index = _filterExplorer ? _filterExplorer->selection() : -1;
    for (VXObject const* object : selection) {
        bool const row = athleteRows ? dynamic_cast<VXAthleteRangeListItem const*>(object) != nullptr
                                     : dynamic_cast<VXWorkoutRangeListItem const*>(object) != nullptr;
        if (!row || !isUserRangeTag(object->tag()))
            continue;
        // The row goes with the next rebuild: take the tag before the range is gone.
        std::string const rangeTag = object->tag();
        if (auto* athlete = dynamic_cast<VXAthleteDocument*>(document))
            athlete->deleteRangeByTag(rangeTag);
        else if (auto* workout = dynamic_cast<VXWorkoutDocument*>(document))
            workout->deleteRangeByTag(rangeTag);
    }
    document->setDocumentModified(true);
    document->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    // With several rows selected there is no single position to return to.
    if (selection.size() != 1 || !_filterExplorer)
        return;
    unsigned int const rows = _filterExplorer->count();
    auto const i = static_cast<unsigned int>(index);
    // Keeps the selection near the deleted row. If five rows become four, deleting index 1 selects
    // index 1 again, the row that moved up, and deleting index 4 selects index 3. An index of -1
    // turns into a huge unsigned value, fails both tests and ends at row 0.
    if (i < rows)
        _filterExplorer->selectByIndex(i);
    else if (index > 0)
        _filterExplorer->selectByIndex(i - 1);
    else
        _filterExplorer->selectByIndex(0);
}

void VXRootWidget::onDeleteAthleteRange(std::string const&)
{
    if (VXAthleteDocument* athlete = athleteDocument())
        deleteSelectedRanges(athlete, true);
}

void VXRootWidget::onDeleteWorkoutRange(std::string const&)
{
    if (auto* workout = dynamic_cast<VXWorkoutDocument*>(_document))
        deleteSelectedRanges(workout, false);
}

// Null for no selection and also for several rows, so the edit methods act on exactly one. The
// result is a row of the explorer and must not be kept across a rebuild.
VXObject const* VXRootWidget::singleSelectedRange() const
{
    if (!_filterExplorer || _filterExplorer->selection() == -1)
        return nullptr;
    std::set<VXObject const*> selection;
    filterSelection(selection);
    return selection.size() == 1 ? *selection.begin() : nullptr;
}

void VXRootWidget::onEditAthleteRange(std::string const&)
{
    auto const* row = dynamic_cast<VXAthleteRangeListItem const*>(singleSelectedRange());
    auto* athlete = dynamic_cast<VXAthleteDocument*>(_document);
    // Only ranges with a user tag are edited here; the cast and the tag test together also cover a
    // null selection.
    if (!row || !isUserRangeTag(row->tag()) || !athlete)
        return;
    // The page holds the range by its tag, as a sync may drop it while the page is open; a copy,
    // as the page's edits rebuild the rows.
    std::string const rangeTag = row->tag();
    if (VXAthleteRangePage::run(this, rangeTag).empty())
        return;
    onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}

void VXRootWidget::onEditWorkoutRange(std::string const&)
{
    auto* workout = dynamic_cast<VXWorkoutDocument*>(_document);
    auto const* row = dynamic_cast<VXWorkoutRangeListItem const*>(singleSelectedRange());
    if (!workout || !row)
        return;
    // Unlike the athlete's page, this one takes the range itself, so the tag is resolved first. A
    // tag that finds no VXWorkoutRangeItem ends the edit.
    auto* range = dynamic_cast<VXWorkoutRangeItem*>(workout->findRangeByTag(row->tag()));
    if (!range)
        return;
    if (VXWorkoutRangePage::run(this, range) == "close")
        onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}
