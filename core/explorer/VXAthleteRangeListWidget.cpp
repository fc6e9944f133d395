/*
 * Turns an athlete's ranges into a sorted, selectable column of cards. The three-argument
 * updateList stores its inputs and starts the rebuild, and the base class starts the same rebuild
 * from them on a resize or colour change. A rebuild saves the selected tags, replaces the rows,
 * lays out and sorts them, and selects the saved tags again.
 */
#include "explorer/VXAthleteRangeListWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "explorer/VXAthleteRangeListItem.h"
#include "runtime/VXPlatform.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"
#include "widgets/VXTableContent.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr int ownRounding = 0x7FFFFFFF;

} // namespace

VXAthleteRangeListWidget::VXAthleteRangeListWidget(VXCustomWidget* parent) : VXExplorerItemList(parent, true)
{
    setTag("athleterangelist");
    setEmptyMessage(translate("There are no athlete filters."));
    setHeaderVisible(false);
    setAllowMultipleSelection(true);
    addColumn("column", ColumnTypeCustom, ColumnAlignLeft, "Filter", 30);
    enableButton(xGRIDADDBUTTON, true);
    enableButton(xGRIDDELETEBUTTON, true);
}

VXAthleteRangeListWidget::~VXAthleteRangeListWidget()
{
    // The base list does not delete its rows on destruction, so this call frees them.
    VXAthleteRangeListWidget::clear();
}

void VXAthleteRangeListWidget::updateList(VXAthleteDocument const* athlete, std::string const& filter,
                                          VXTagSet const& sports)
{
    // Stored before the rebuild is tried: if the list is deferred, the later rebuild uses the
    // newest inputs.
    _document = athlete;
    _filterText = filter;
    _sports = sports;
    updateList();
}

void VXAthleteRangeListWidget::clear()
{
    // Without a document updateList() returns early, so a resize or colour change after this
    // builds no rows.
    _document = nullptr;
    _filterText.clear();
    clearList();
}

// Case is ignored throughout. A tag title must equal the filter, while the display name need only
// contain it, so "spring" lists a range named "Early Spring".
bool VXAthleteRangeListWidget::listed(VXAthleteRangeItem const* range) const
{
    if (_filterText.empty() || utf8CompareNoCase(_filterText, "All Ranges") == 0)
        return true;
    // A tag is named by its title, as the filter's choices show it.
    for (auto it = range->beginTag(); it != range->endTag(); ++it) {
        if (utf8CompareNoCase(VXAthleteDocument::athleteTagToTitle(*it), _filterText) == 0)
            return true;
    }
    return theVXPlatform()->findNoCase(range->displayName(), _filterText) >= 0;
}

void VXAthleteRangeListWidget::updateList()
{
    // holdUpdate() comes first so that a deferred call is noted even while there is no document.
    if (holdUpdate() || !_document)
        return;
    VXPlatform* app = theVXPlatform();
    float const width = exteriorRect().width() - 4 * app->font(100, false, false, false)->averageWidth();
    VXTagSet saved;
    // The tags are read from the rows, so this must run before clearList() deletes them.
    beginRebuild(saved);
    clearList();

    // A sync updates the athlete's ranges on its own thread: the rows are made from copies.
    VXAthleteRangeItem const transient = _document->transientRangeCopy();
    // DBL_MAX as start or length means no transient range is set. This row skips listed(), so no
    // filter hides it.
    if (transient.from() != DBL_MAX && transient.length() != DBL_MAX) {
        _items.push_back(new VXAthleteRangeListItem(transient, _sports));
        saved.insert(rTRANSIENT);
    }
    for (auto const& range : _document->rangesCopy()) {
        if (listed(range.get()))
            _items.push_back(new VXAthleteRangeListItem(*range, _sports));
    }
    float height = 0;
    // The grid takes one height for all rows, so the tallest card decides: cards of 60 and 72 give
    // rows of 72.
    for (VXAthleteRangeListItem* item : _items)
        height = std::max(height, buildCard(item, width));
    // selectByTags turns tags into row numbers, so the order must be final before it runs.
    std::sort(_items.begin(), _items.end(), sortAthleteRanges);
    if (VXNativeGridWidget* peer = nativeWidget()) {
        peer->setRowCount(static_cast<unsigned int>(_items.size()));
        if (!_items.empty())
            peer->setRowHeight(height);
        peer->redraw();
    }
    // Runs while reports are still suppressed, so restoring the selection is not reported as a
    // change. Saved tags whose rows are gone match nothing.
    selectByTags(saved);
    endRebuild();
    enableButton(xGRIDADDBUTTON, true);
    enableButton(xGRIDDELETEBUTTON, rowCount() != 0);
}

// Stacks three tables, name with count, totals and dates, moving the point down after each.
float VXAthleteRangeListWidget::buildCard(VXAthleteRangeListItem* item, float width)
{
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app->font(100, false, false, false);
    VXFont const* base = app->font(fDEFAULT);
    VXFont const* h1 = app->font(fH1);
    VXFont const* h2 = app->font(fH2);
    VXFont const* h3 = app->font(fH3);
    VXFont const* h4 = app->font(fH4);
    VXPoint point(roundToFloat(1.5f * base->averageWidth(), 0), roundToFloat(base->lineHeight() / 2, 0));
    auto place = [&point](VXTableContent* table, float below) { placeTable(table, point, below, point); };

    auto* name = new VXTableContent(&item->content);
    name->setRect(VXRect(0, 0, width, 0));
    name->setTextByCell(0, 0, item->displayName);
    name->setTextByCell(0, 1, stringFormat("(%u)", item->workoutCount));
    name->setPadding(0, 0, 0, 0);
    name->setFontByCol(0, h2);
    name->setFontByCol(1, h1);
    name->setFloatByCol(1, VXTableContent::FloatRight);
    place(name, 3);

    float const g = 1.5f * h4->averageWidth();
    auto* totals = new VXTableContent(&item->content);
    totals->setTextByCell(0, 0, formatMetric(vRECORDINGDURATION, item->totalDuration, ownRounding));
    totals->setTextByCell(0, 1, formatMetric(vDISTANCE, item->totalDistance, ownRounding));
    totals->setTextByCell(0, 2, unitName(vDISTANCE));
    totals->setTextByCell(0, 3, formatMetric(vTSS, item->totalTss, ownRounding));
    totals->setTextByCell(0, 4, unitName(vTSS));
    totals->setPadding(0, 0, 0, 0);
    VXFont const* fonts[] = {h4, h4, h3, h4, h3};
    for (unsigned int c = 0; c < 5; ++c)
        totals->setFontByCol(c, fonts[c]);
    // Columns 1 and 3 begin a new metric and get the gap; columns 2 and 4 hold units and stay by
    // their values.
    totals->setPaddingByCol(1, g, 0, 0, 0);
    totals->setPaddingByCol(3, g, 0, 0, 0);
    place(totals, 4);

    float const d = 0.75f * base->averageWidth();
    auto* dates = new VXTableContent(&item->content);
    VXDate const from = item->dateRange.from();
    VXDate const to = item->dateRange.to();
    dates->setTextByCell(0, 0, from.displayDate());
    // A one-day range reads as its date and "only", and has no third column to pad below.
    if (!(from == to)) {
        dates->setTextByCell(0, 1, "to");
        dates->setTextByCell(0, 2, to.displayDate());
    } else {
        dates->setTextByCell(0, 1, "only");
    }
    dates->setPadding(0, 0, 0, 0);
    dates->setFont(h3);
    dates->setPaddingByCol(0, 0, 0, 0, 0);
    dates->setPaddingByCol(1, d, 0, 0, 0);
    if (!(from == to))
        dates->setPaddingByCol(2, d, 0, 0, 0);
    place(dates, standard->lineHeight() / 2);

    VXRect const bounds = item->content.contentRect();
    // The height is taken from the point, which counts the gap under the dates.
    item->content.setRect(VXRect(0, 0, bounds.width(), point.y()));
    return point.y();
}
