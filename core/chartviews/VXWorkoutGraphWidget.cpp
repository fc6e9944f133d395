/*
 * Connects the workout chart widget to its document: it rebuilds the chart, highlights ranges and
 * turns a drag into a range. update replaces the chart thread with one for the current range tags.
 * In a drag, dropAnchor fixes one end, and transientSelectionChanged compares it with the cursor
 * and sets or clears the document's transient range. onSaveRange makes a user range from the
 * transient selection, and editRangeWithTag opens the editor held in the shared slot.
 */
#include "chartviews/VXWorkoutGraphWidget.h"

#include "chartviews/VXGraphSelection.h"
#include "chartconfig/VXWorkoutRangePage.h"
#include "chartviews/VXWorkoutChartThread.h"
#include "charts/VXGraphConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <cfloat>
#include <set>
#include <vector>

namespace {

// One slot serves all widgets: the function-local static is created once, on the first call,
// whichever thread makes it.
VXRangeEditorSlot<VXWorkoutRangeItem*>& editorSlot()
{
    // The range page by default; tests put their own in its place.
    static VXRangeEditorSlot<VXWorkoutRangeItem*> slot([](VXCustomWidget* parent, VXWorkoutRangeItem* range) {
        return VXWorkoutRangePage::run(parent, range);
    });
    return slot;
}

// An empty tag stands for a missing facet, axis or units, so a caller must not take two empty tags
// for a match.
std::string unitsTagOf(VXFacetContent* facet)
{
    VXXAxisGraphContent* axis = facet ? facet->facetXAxis() : nullptr;
    return axis && axis->units() ? axis->units()->tag() : std::string();
}

} // namespace

VX_BEGIN_ACTIONMAP(VXWorkoutGraphWidget, VXGraphWidget)
VX_ACTION("graphpopup", mCLICKED, onGraphpopupClicked)
VX_END_ACTIONMAP()

VXWorkoutGraphWidget::VXWorkoutGraphWidget(VXCustomWidget* parent) : VXGraphWidget(parent)
{
    // Null when the document is not a workout; transientSelectionChanged and onSaveRange then do
    // nothing.
    _workoutDocument = dynamic_cast<VXWorkoutDocument*>(document());
}

VXWorkoutGraphWidget::~VXWorkoutGraphWidget()
{
    // The build's last step calls back into this widget: it must end while the widget is whole.
    stopChartThread();
}

void VXWorkoutGraphWidget::setRangeEditor(RangeEditor editor)
{
    editorSlot().set(std::move(editor));
}

void VXWorkoutGraphWidget::onGraphpopupClicked(std::string const& entry)
{
    onGraphPopup(entry);
}

void VXWorkoutGraphWidget::update()
{
    // The old build is stopped before the config's units change and a new thread takes its place.
    stopChartThread();
    VXGraphConfig* config = graphConfig();
    if (!config)
        return;
    if (VXHomeDocument* home = theDocumentHost()->homeDocument())
        config->changeUnitsSystem(home->defaultUnitsSystem(), _workoutDocument);
    std::list<std::string> tags;
    // The stacked build reads only the front range of its list, so it gets the whole workout
    // whatever is selected.
    if (config->layoutMode() == VXGraphConfig::LayoutStacked)
        tags.push_back(rALL);
    else
        selectedRangeTags(tags);
    // The thread's constructor already starts the worker, so the busy state has to be set before
    // it.
    setBusy(true);
    setChartThread(new VXWorkoutChartThread(this, config, _workoutDocument, tags));
}

void VXWorkoutGraphWidget::updateHighlightWithRanges()
{
    std::list<std::string> tags;
    selectedRangeTags(tags);
    // Old highlights go even when the config or the document is missing and nothing replaces them.
    clearAllSelections();
    VXGraphConfig* config = graphConfig();
    VXDocumentBase* d = document();
    if (!config || !d)
        return;
    for (std::string const& tag : tags) {
        VXRangeItemBase* range = d->findRangeByTag(tag);
        if (!range || range->tag() == rALL)
            continue;
        // rfind at position 0 is a prefix test. Outside the highlight mode only ranges whose tag
        // begins with rTRANSIENT are drawn.
        if (config->rangesMode() != VXGraphConfig::RangesHighlight && range->tag().rfind(rTRANSIENT, 0) != 0)
            continue;
        setRangeHighlight(range->tag(), uHHMMSS, range->from(), range->from() + range->length(),
                          range->displayName(), colorWhite);
    }
}

void VXWorkoutGraphWidget::dropAnchor()
{
    // Only a facet whose x axis is in uHHMMSS can hold the anchor. Elsewhere all three fields take
    // their unset values, so the call below finds no valid pair and clears a transient range that
    // is set. A fresh anchor equals the cursor, which clears it too.
    if (_cursorFacet && unitsTagOf(_cursorFacet) == uHHMMSS) {
        _anchorFacet = _cursorFacet;
        _anchorValue = _cursorValue;
        _anchorPoint = _cursorPoint;
    } else {
        _anchorFacet = nullptr;
        _anchorValue = DBL_MAX;
        _anchorPoint = maxPoint;
    }
    transientSelectionChanged();
}

void VXWorkoutGraphWidget::transientSelectionChanged()
{
    if (!_workoutDocument)
        return;
    VXRootWidget* r = rootWidget();
    std::string const anchorUnits = unitsTagOf(_anchorFacet);
    // Both ends must be set, lie on facets with the same non-empty x units and differ in value.
    // The facets themselves need not be the same, so a drag can run from one row of the stacked
    // chart into another.
    bool const valid = _anchorValue != DBL_MAX && _cursorValue != DBL_MAX && _anchorFacet && _cursorFacet &&
                       !anchorUnits.empty() && anchorUnits == unitsTagOf(_cursorFacet) &&
                       !almostEqual(_anchorValue, _cursorValue);
    VXRangeItemBase* transient = _workoutDocument->transientRange();
    if (valid) {
        double const start = std::min(_anchorValue, _cursorValue);
        double const end = std::max(_anchorValue, _cursorValue);
        // A new transient range starts with length zero and gets its length on the next call.
        // Anchor 120 and cursor 90 first give start 90 with length 0, then, at the same cursor,
        // start 90 with length 30.
        if (transient->from() == DBL_MAX)
            _workoutDocument->setTransientRange(start, 0);
        else
            _workoutDocument->setTransientRange(start, end - start);
        // The item is fetched again after the change, so the metrics go to the one the document
        // holds now.
        if (auto* range = dynamic_cast<VXWorkoutRangeItem*>(_workoutDocument->transientRange()))
            _workoutDocument->updateRangeMetrics(range);
        if (r)
            r->onUpdateWidgets(HINT_TRANSIENTSELECTION, nullptr);
    } else if (transient->from() != DBL_MAX) {
        // Clears and notifies only if a range was set, so cursor moves without a valid anchor send
        // no updates.
        _workoutDocument->clearTransientRange();
        if (r)
            r->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    }
}

void VXWorkoutGraphWidget::onSaveRange()
{
    auto found = selections().find(rTRANSIENT);
    if (found == selections().end() || !_workoutDocument)
        return;
    VXDocumentHost* app = theDocumentHost();
    VXGraphSelection const* selection = found->second;
    double start = DBL_MAX;
    double length = DBL_MAX;
    VXUnits const* units = app->unitsWithTag(selection->unitsTag());
    VXUnits const* timeUnits = _workoutDocument->unitsForVariable(kTIME);
    VXUnits const* distanceUnits = _workoutDocument->unitsForVariable(kDISTANCE);
    if (!units)
        return;
    if (timeUnits && units->tag() == timeUnits->tag()) {
        start = selection->from();
        length = selection->to() - selection->from();
    } else if (distanceUnits && units->tag() == distanceUnits->tag()) {
        VXDataFrame const* frame = _workoutDocument->findVector(kDISTANCE);
        VXVector const* distance = frame ? frame->vectorByName(kDISTANCE) : nullptr;
        VXVector const* time = frame ? frame->vectorByName(kTIME) : nullptr;
        if (distance && time) {
            // Distances are turned into times by sample. With distances 0, 10, 20, 30 at times 0,
            // 5, 10, 15, an unscaled selection from 12 to 28 gives i = 2 and j = 3. The range
            // starts one sample before i, at time 5, and lasts 10, so it covers the whole
            // selection.
            unsigned int const i = distance->findGreaterThanOrEqualTo(units->unscale(selection->from()));
            unsigned int const j = distance->findGreaterThanOrEqualTo(units->unscale(selection->to()));
            if (i < distance->length() && j < distance->length()) {
                start = i == 0 ? 0 : time->value(i - 1);
                length = time->value(j) - start;
            }
        }
    } else {
        // Other x units offer no way back to time, so nothing is saved.
        return;
    }

    std::string const tag = _workoutDocument->uniqueRangeTag();
    auto* range = new VXWorkoutRangeItem(translate("New Range"), tag, start, length, true);
    range->setSportType(_workoutDocument->sportType());
    range->addTag(rUSER);
    if (!_workoutDocument->addWorkoutRange(range)) {
        // Refused (the tag is taken): the range is still ours, and the dialog must not open on
        // the range that holds the tag.
        delete range;
        return;
    }
    // Once accepted, the range belongs to the document and must not be deleted here.
    _workoutDocument->updateRangeMetrics(range);
    showSavedRange(_workoutDocument, tag);
}

bool VXWorkoutGraphWidget::editRangeWithTag(std::string const& tag)
{
    VXDocumentBase* d = document();
    auto* range = d ? dynamic_cast<VXWorkoutRangeItem*>(d->findRangeByTag(tag)) : nullptr;
    if (!range)
        return false;
    // The slot drops the tag of the closing button, so true means that a workout range was found,
    // not that it was changed.
    editorSlot().run(rootWidget(), range);
    return true;
}
