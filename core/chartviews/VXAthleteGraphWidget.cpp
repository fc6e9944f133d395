/*
 * Links an athlete chart to the window around it. An update stops the running build, collects the
 * selected ranges and sports and starts a new chart thread. A drag passes through dropAnchor,
 * which fixes one end, then transientSelectionChanged, which writes the athlete's transient range,
 * and finally onSaveRange, which turns the transient selection into a lasting range. The anchor
 * and cursor members carry the state between these steps, with DBL_MAX standing for no value.
 */
#include "chartviews/VXAthleteGraphWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "chartviews/VXAthleteChartThread.h"
#include "chartviews/VXGraphSelection.h"
#include "settings/VXAthleteRangePage.h"
#include "charts/VXGraphConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <cfloat>
#include <memory>
#include <set>
#include <vector>

namespace {

// The slot is a function-local static, so it is created on first use and shared by all widgets; an
// editor set through one call applies to every athlete chart.
VXRangeEditorSlot<std::string const&>& editorSlot()
{
    // The range page by default; tests put their own in its place.
    static VXRangeEditorSlot<std::string const&> slot([](VXCustomWidget* parent, std::string const& tag) {
        return VXAthleteRangePage::run(parent, tag);
    });
    return slot;
}

// Gives an empty string when the facet, its axis or the units are missing, so callers can compare
// tags without null checks of their own.
std::string unitsTagOf(VXFacetContent* facet)
{
    VXXAxisGraphContent* axis = facet ? facet->facetXAxis() : nullptr;
    return axis && axis->units() ? axis->units()->tag() : std::string();
}

} // namespace

VX_BEGIN_ACTIONMAP(VXAthleteGraphWidget, VXGraphWidget)
VX_ACTION("graphpopup", mCLICKED, onGraphpopupClicked)
VX_END_ACTIONMAP()

VXAthleteGraphWidget::VXAthleteGraphWidget(VXCustomWidget* parent) : VXGraphWidget(parent)
{
    if (VXDocumentBase* d = document())
        _athleteDocument = d->asAthleteDocument();
}

VXAthleteGraphWidget::~VXAthleteGraphWidget()
{
    // The build's last step calls back into this widget: it must end while the widget is whole.
    stopChartThread();
}

void VXAthleteGraphWidget::setRangeEditor(RangeEditor editor)
{
    editorSlot().set(std::move(editor));
}

void VXAthleteGraphWidget::onGraphpopupClicked(std::string const& entry)
{
    onGraphPopup(entry);
}

void VXAthleteGraphWidget::update()
{
    stopChartThread();
    std::list<std::string> tags;
    selectedRangeTags(tags);
    VXChartThread::SportSet sports;
    if (VXRootWidget* r = rootWidget())
        r->sportFilterSelection(sports);
    VXGraphConfig* config = graphConfig();
    if (!config)
        return;
    // The units must change before the thread is made, because the thread copies the configuration
    // in its constructor and would miss a later change.
    if (VXHomeDocument* home = theDocumentHost()->homeDocument())
        config->changeUnitsSystem(home->defaultUnitsSystem(), _athleteDocument);
    // Set before the thread exists: the worker starts inside its constructor and may post its
    // completion at once.
    setBusy(true);
    setChartThread(new VXAthleteChartThread(this, config, _athleteDocument, tags, sports));
}

void VXAthleteGraphWidget::updateHighlightWithRanges()
{
    std::list<std::string> tags;
    selectedRangeTags(tags);
    // Cleared before the mode is checked, so highlights also disappear when the chart has left
    // highlight mode.
    clearAllSelections();
    VXGraphConfig* config = graphConfig();
    VXDocumentBase* d = document();
    if (!config || config->rangesMode() != VXGraphConfig::RangesHighlight || !d)
        return;
    for (std::string const& tag : tags) {
        // A copy: a sync moves the athlete's standard ranges on its own thread.
        std::unique_ptr<VXRangeItemBase> const range(d->copyRangeByTag(tag));
        // The rALL range is what this mode plots, so shading it would mark nothing out.
        if (!range || range->tag() == rALL)
            continue;
        setRangeHighlight(range->tag(), uDATE, range->from(), range->from() + range->length(), range->displayName(),
                          colorWhite);
    }
}

void VXAthleteGraphWidget::dropAnchor()
{
    // An anchor is taken only on a date axis. Elsewhere it is reset to DBL_MAX, which
    // transientSelectionChanged reads as no selection.
    if (_cursorFacet && unitsTagOf(_cursorFacet) == uDATE) {
        _anchorFacet = _cursorFacet;
        _anchorValue = _cursorValue;
        _anchorPoint = _cursorPoint;
    } else {
        _anchorFacet = nullptr;
        _anchorValue = DBL_MAX;
        _anchorPoint = maxPoint;
    }
}

void VXAthleteGraphWidget::transientSelectionChanged()
{
    if (!_athleteDocument)
        return;
    VXRootWidget* r = rootWidget();
    std::string const anchorUnits = unitsTagOf(_anchorFacet);
    // Both ends must be set, lie on axes with the same units and differ in value; a click without
    // a drag has equal ends and selects nothing.
    bool const valid = _anchorValue != DBL_MAX && _cursorValue != DBL_MAX && !anchorUnits.empty() &&
                       anchorUnits == unitsTagOf(_cursorFacet) && !almostEqual(_anchorValue, _cursorValue);
    VXRangeItemBase* transient = _athleteDocument->transientRange();
    if (valid) {
        double const low = std::min(_anchorValue, _cursorValue);
        double const high = std::max(_anchorValue, _cursorValue);
        // A transient range without a start is first begun with length 0, and later moves give it
        // the dragged extent. From then on an anchor at 100 and a cursor at 93 give start 93 and
        // length 7, whichever way the drag went.
        if (transient->from() == DBL_MAX)
            _athleteDocument->setTransientRange(low, 0);
        else
            _athleteDocument->setTransientRange(low, high - low);
        if (auto* range = dynamic_cast<VXAthleteRangeItem*>(_athleteDocument->transientRange()))
            _athleteDocument->updateAthleteRangeMetrics(range);
    } else if (transient->from() != DBL_MAX) {
        // Reached only when a transient range was set, so the range-changed hint is not sent again
        // for each further move without a selection.
        _athleteDocument->clearTransientRange();
        if (r)
            r->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    }
    if (r)
        r->onUpdateWidgets(HINT_TRANSIENTSELECTION, nullptr);
}

void VXAthleteGraphWidget::onSaveRange()
{
    auto found = selections().find(rTRANSIENT);
    if (found == selections().end() || !_athleteDocument)
        return;
    VXDate const from(roundToUnsigned(found->second->from()));
    VXDate const to(roundToUnsigned(found->second->to()));
    std::string const tag = _athleteDocument->uniqueRangeTag();
    auto* range = new VXAthleteRangeItem(translate("New Range"), tag, VXDateRange(from, to), true);
    range->addTag(rUSER);
    // Its totals while it is still ours: once added, the list owns it.
    _athleteDocument->updateAthleteRangeMetrics(range);
    if (!_athleteDocument->addAthleteRange(range)) {
        // Refused (the tag is taken): the range that holds the tag stands in for it.
        delete range;
    }
    // The pointer is now either owned by the document or deleted, so the range is addressed by its
    // tag from here on.
    range = nullptr;
    showSavedRange(_athleteDocument, tag);
}

bool VXAthleteGraphWidget::editRangeWithTag(std::string const& tag)
{
    // By its tag: the editor's dialog runs long enough for a sync to drop the range.
    VXAthleteDocument* athlete = document() ? document()->asAthleteDocument() : nullptr;
    if (!athlete || !athlete->hasRange(tag))
        return false;
    // The button that closed the editor is not looked at: true means only that the range existed
    // and the editor was run.
    editorSlot().run(rootWidget(), tag);
    return true;
}
