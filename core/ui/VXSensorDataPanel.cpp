/*
 * Shows a document's samples as a grid, one row per time and one column per channel, and ties the
 * selected row to the shared cursor in both directions. Update hints arrive in onUpdateWidgets,
 * which moves the row or rebuilds the grid through update. A rebuild asked for while the panel is
 * hidden is remembered in _updatePending. The data source supplies the rows and maps times to
 * them.
 */
#include "ui/VXSensorDataPanel.h"

#include "charts/VXSensorDataPanelConfig.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXCursorSharing.h"
#include "workout/VXRangeItemBase.h"
#include "workout/VXWorkoutDocument.h"

#include <cfloat>
#include <set>

namespace {

// Runs while the panel's members are being constructed, when the base class is already complete.
// Null if the widget has no root.
VXDocumentBase* documentOfRoot(VXWidgetBase* widget)
{
    VXCursorSharing* root = VXCursorSharing::of(widget);
    return root ? root->document() : nullptr;
}

// The hints that rebuild the panel whatever their extra.
constexpr unsigned int rebuildHints = HINT_INITIALUPDATE | HINT_FILTERSELECTED | HINT_UPDATECHARTS |
                                      HINT_RANGECHANGED | HINT_UNITSCHANGED | HINT_DOCUMENTCHANGED;

} // namespace

// The sender name must equal the tag the constructor gives the grid, or selections would not reach
// onSelectionChanged.
VX_BEGIN_ACTIONMAP(VXSensorDataPanel, VXCustomWidget)
VX_ACTION("sensorgrid", mCHANGED, onSelectionChanged)
VX_END_ACTIONMAP()

VXSensorDataPanel::VXSensorDataPanel(VXCustomWidget* parent)
    : VXCustomWidget("BVNativeCustomWidget", parent), _grid(this), _dataSource(documentOfRoot(this))
{
    _workoutDocument = _dataSource.document();
    _grid.setTag("sensorgrid");
    _grid.setHeaderVisible(true);
    _grid.setDataSource(&_dataSource);
    _grid.onUpdateColors();
}

VXSensorDataPanel::~VXSensorDataPanel()
{
    // The source goes before the grid: the grid must not reach it meanwhile.
    _grid.setDataSource(nullptr);
}

VXCursorSharing* VXSensorDataPanel::cursorSharing()
{
    return VXCursorSharing::of(this);
}

void VXSensorDataPanel::setVisible(bool visible)
{
    VXCustomWidget::setVisible(visible);
    // Makes up for any number of rebuilds missed while hidden with a single one.
    if (visible && _updatePending)
        update();
}

void VXSensorDataPanel::layoutThis()
{
    _grid.setExteriorRect(interiorRect());
}

void VXSensorDataPanel::copyToClipboard()
{
    copyTextToClipboard();
}

void VXSensorDataPanel::copyTextToClipboard()
{
    _grid.copyTextToClipboard();
}

// Rebuilds in a fixed order: the old columns go before the source is refreshed, as their channels
// may be gone afterwards, and the new ones come after the redraw. Without rows the grid is left
// with no columns.
void VXSensorDataPanel::update()
{
    _grid.removeColumns();
    _dataSource.refresh();
    // The control learns the new row count only through a redraw.
    _grid.redraw();
    if (_dataSource.rowCount() > 0) {
        _grid.addColumn(kTIME, ColumnTypeText, ColumnAlignLeft, displayNameFromVariableName(kTIME), 10);
        // The channel name serves as the column's tag; only the heading uses the display name.
        for (auto channel = _dataSource.beginChannel(); channel != _dataSource.endChannel(); ++channel)
            _grid.addColumn(*channel, ColumnTypeNumber, ColumnAlignRight, displayNameFromVariableName(*channel), 10);
        _grid.addColumn(std::string(), ColumnTypeText, ColumnAlignLeft, std::string(), 0);
        updateCursor();
        onUpdateColors();
        // Highlights are cleared first so that those of an earlier selection do not remain under
        // the new ones.
        _grid.clearRangeHighlights();
        addRangeHighlights();
    }
    layout(false);
    _updatePending = false;
}

void VXSensorDataPanel::addRangeHighlights()
{
    VXCursorSharing* root = cursorSharing();
    if (!_workoutDocument || !root)
        return;
    std::set<VXObject const*> selection;
    root->filterSelection(selection);
    unsigned int const rows = _dataSource.rowCount();
    for (VXObject const* object : selection) {
        // Selected objects are matched to ranges by tag; the rALL entry and tags the document has
        // no range for get no highlight.
        if (!object || object->tag() == rALL)
            continue;
        VXRangeItemBase const* range = _workoutDocument->findRangeByTag(object->tag());
        if (!range)
            continue;
        unsigned int const from = _dataSource.fromRowForTime(range->from());
        unsigned int const to = _dataSource.toRowForTime(range->from() + range->length());
        // A range between two samples covers no row.
        if (from < rows && to < rows && from <= to)
            _grid.addRangeHighlight(from, to);
    }
}

void VXSensorDataPanel::updateCursor()
{
    if (!dynamic_cast<VXSensorDataPanelConfig const*>(panelConfig()))
        return;
    VXCursorSharing* root = cursorSharing();
    if (!root)
        return;
    double x = DBL_MAX, y = DBL_MAX;
    std::string xUnits, yUnits;
    root->globalCursorPosition(x, xUnits, y, yUnits);
    // Only a position in time can be mapped to a row; with other units on the x axis the selection
    // stays as it is.
    if (xUnits != uHHMMSS)
        return;
    unsigned int const row = _dataSource.toRowForTime(x);
    // The row follows the cursor; the control's report of that selection must not move the
    // cursor in turn (onto the row's time, or off the window when no row is at it).
    VXNativeGridWidget* peer = _grid.nativeWidget();
    // The earlier state is restored afterwards instead of plain false, so a caller that had
    // already suppressed the action keeps it so.
    bool const suppressed = peer && peer->suppressSelectAction();
    if (peer)
        peer->setSuppressSelectAction(true);
    _grid.selectRow(row, false);
    if (peer)
        peer->setSuppressSelectAction(suppressed);
}

void VXSensorDataPanel::onSelectionChanged(std::string const&)
{
    unsigned int const row = _grid.selectedRow();
    // DBL_MAX stands for no time: a selected row outside the source's rows clears the shared
    // cursor instead of moving it.
    double const t = row < _dataSource.rowCount() ? _dataSource.timeForRow(row) : DBL_MAX;
    if (VXCursorSharing* root = cursorSharing()) {
        if (t != DBL_MAX)
            root->setGlobalCursorPosition(t, uHHMMSS, DBL_MAX, uINVALID);
        else
            root->clearGlobalCursorPosition();
    }
    // This leads back into updateCursor, whose suppressed selection keeps the two from calling
    // each other endlessly.
    onUpdateWidgets(HINT_CURSORMOVED, nullptr);
}

void VXSensorDataPanel::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXPlatform* app = theVXPlatform();
    // Off the main thread the hint is dropped altogether, including the base class's handling.
    if (!app || !app->isMainThread())
        return;
    auto const* text = dynamic_cast<VXStringObject const*>(extra);
    std::string const extraText = text ? text->value() : std::string();
    if ((hints & HINT_CURSORMOVED) && widgetAndAncestorsVisible())
        updateCursor();
    bool rebuild = (hints & rebuildHints) != 0;
    // A configuration change concerns this panel if the extra equals its configuration's tag. A
    // missing, empty or non-string extra counts as concerning every panel, so it rebuilds too.
    if (!rebuild && (hints & HINT_CHARTCONFIGCHANGED))
        rebuild = extraText.empty() || (panelConfig() && extraText == panelConfig()->tag());
    if (rebuild) {
        if (widgetAndAncestorsVisible())
            update();
        else
            _updatePending = true;
    }
    VXCustomWidget::onUpdateWidgets(hints, extra);
}
