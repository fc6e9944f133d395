/*
 * Fills the grid with the ranges of one workout and keeps the selection over a rebuild. The
 * overload with arguments stores the document and the filter, and the one without rebuilds from
 * them, so a later refresh needs no arguments. A rebuild collects the rows, builds their cards to
 * find the common height, sorts them and only then tells the native grid. The two static pace
 * functions serve the cards.
 */
#include "explorer/VXWorkoutRangeListWidget.h"

#include "explorer/VXWorkoutRangeListItem.h"
#include "runtime/VXPlatform.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <cfloat>

VXWorkoutRangeListWidget::VXWorkoutRangeListWidget(VXCustomWidget* parent) : VXExplorerItemList(parent, true)
{
    setTag("workoutrangelist");
    setEmptyMessage(translate("There are no workout ranges for this workout."));
    setHeaderVisible(false);
    setAllowMultipleSelection(true);
    addColumn("column", ColumnTypeCustom, ColumnAlignLeft, "Filter", 20);
    enableButton(xGRIDADDBUTTON, false);
    enableButton(xGRIDDELETEBUTTON, false);
}

VXWorkoutRangeListWidget::~VXWorkoutRangeListWidget()
{
    // Virtual calls in a destructor do not reach a derived class; the qualified name makes plain
    // which clear runs.
    VXWorkoutRangeListWidget::clear();
}

double VXWorkoutRangeListWidget::averagePace(double seconds, double kilometres)
{
    if (seconds == DBL_MAX || kilometres == DBL_MAX || kilometres == 0 || seconds != seconds ||
        kilometres != kilometres)
        return DBL_MAX;
    // 1500 seconds over 5 kilometres are 300 seconds per kilometre, so the result is 5.
    return seconds / kilometres / 60;
}

double VXWorkoutRangeListWidget::paceAtSpeed(double kilometresPerHour)
{
    if (kilometresPerHour == DBL_MAX || kilometresPerHour == 0 || kilometresPerHour != kilometresPerHour)
        return DBL_MAX;
    // 12 kilometres per hour give 5 minutes per kilometre; a higher speed gives a smaller number.
    return 60 / kilometresPerHour;
}

void VXWorkoutRangeListWidget::updateList(VXWorkoutDocument const* workout, std::string const& filter)
{
    // Only the pointer is kept, so the workout must stay alive until clear or until another one is
    // set.
    _document = workout;
    _filterText = filter;
    updateList();
}

void VXWorkoutRangeListWidget::clear()
{
    _document = nullptr;
    _filterText.clear();
    clearList();
}

bool VXWorkoutRangeListWidget::listed(VXWorkoutRangeItem const* range) const
{
    // The tests run from cheap to costly. A filter can name a range's tag by its title, or be any
    // part of the display name; findNoCase gives a position, so 0 is a match too.
    return _filterText.empty() || utf8CompareNoCase(_filterText, "All Ranges") == 0 ||
           range->hasTagWithTitle(_filterText) || theVXPlatform()->findNoCase(range->displayName(), _filterText) >= 0;
}

void VXWorkoutRangeListWidget::updateList()
{
    // This return has to come before beginRebuild, so that each beginRebuild is paired with the
    // endRebuild below.
    if (holdUpdate() || !_document)
        return;
    VXPlatform* app = theVXPlatform();
    float const width = exteriorRect().width() - 4 * app->font(100, false, false, false)->averageWidth();
    VXTagSet saved;
    // The selected tags are saved before the old rows go, and selectByTags uses them once the new
    // rows exist.
    beginRebuild(saved);
    // This must be clearList and not clear, which would also drop the document and the filter that
    // the rest of the method reads.
    clearList();

    auto const* transient = dynamic_cast<VXWorkoutRangeItem const*>(_document->transientRange());
    // The transient range skips the filter, but is listed only when both its start and its length
    // are set.
    if (transient && transient->from() != DBL_MAX && transient->length() != DBL_MAX)
        _items.push_back(new VXWorkoutRangeListItem(*transient));
    for (auto it = _document->beginRange(); it != _document->endRange(); ++it) {
        if (listed(*it))
            _items.push_back(new VXWorkoutRangeListItem(**it));
    }
    float height = 0;
    // The grid has a single row height, so the tallest card sets it: cards of 60, 75 and 70 give
    // rows of 75.
    for (VXWorkoutRangeListItem* item : _items)
        height = std::max(height, buildCard(item, width));
    std::sort(_items.begin(), _items.end(), sortWorkoutRangesByMagicKey);
    if (VXNativeGridWidget* peer = nativeWidget()) {
        // Without rows the height is still 0, so the grid keeps the one it has.
        if (!_items.empty())
            peer->setRowHeight(height);
        peer->setRowCount(static_cast<unsigned int>(_items.size()));
        peer->redraw();
    }
    selectByTags(saved);
    endRebuild();
    // Adding needs the range that covers the whole workout; deleting needs at least one row.
    enableButton(xGRIDADDBUTTON, _document->findRangeByTag(rALL) != nullptr);
    enableButton(xGRIDDELETEBUTTON, rowCount() != 0);
}
