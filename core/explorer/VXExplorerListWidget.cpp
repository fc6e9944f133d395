/*
 * Holds back and replays work for the explorer's lists and gives them shared drawing and
 * formatting steps. Resizes and colour changes end in the virtual updateList(), where a list first
 * asks holdUpdate() and then works between beginRebuild() and endRebuild(). While the deferral
 * count is above zero, the need to rebuild and the wanted selection are kept for setDeferUpdate()
 * to carry out.
 */
#include "explorer/VXExplorerListWidget.h"

#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXContent.h"
#include "widgets/VXCustomWidget.h"
#include "widgets/VXDrawingContext.h"
#include "widgets/VXTableContent.h"
#include "widgets/VXGridButtonBarWidget.h"
#include "widgets/VXGridButtonWidget.h"

#include <cfloat>
#include <cmath>

namespace {

bool notAvailable(double value)
{
    // NaN is not equal even to itself, so it needs its own test.
    return value == DBL_MAX || std::isnan(value);
}

VXUnits const* unitsFor(std::string const& name)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    return home ? home->unitsForVariable(name) : nullptr;
}

} // namespace

VXExplorerListWidget::VXExplorerListWidget(VXCustomWidget* parent) : VXVirtualGridWidget(parent)
{
    // During construction updateList() resolves to the empty one of this class, so this sets
    // colours without touching a derived list's rows.
    VXExplorerListWidget::onUpdateColors();
}

VXExplorerListWidget::~VXExplorerListWidget() = default;

bool VXExplorerListWidget::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    if (_deferCount > 0)
        return true;
    return VXVirtualGridWidget::action(sender, message, extra);
}

void VXExplorerListWidget::setExteriorRect(VXRect rect)
{
    VXVirtualGridWidget::setExteriorRect(rect);
    // Lists lay their cards out to the current width, so both widths are set before the rebuild.
    setColumnWidth("column", rect.width());
    updateList();
}

void VXExplorerListWidget::onUpdateColors()
{
    VXDocumentHost* app = theDocumentHost();
    VXNativeGridWidget* peer = nativeWidget();
    if (app && peer) {
        peer->setBackgroundColor(app->color(VXPlatform::ColorBarBackground));
        peer->setAlternateBackgroundColor(app->color(VXPlatform::ColorBarBackground));
        peer->setSelectedBackgroundColor(app->color(VXPlatform::ColorBackgroundSelected));
        peer->setTextColor(app->color(VXPlatform::ColorText));
        peer->setSelectedTextColor(app->color(VXPlatform::ColorTextSelected));
        if (VXGridButtonBarWidget* bar = buttonBar()) {
            bar->setBackgroundColor(peer->backgroundColor());
            for (VXGridButtonWidget* button : buttons())
                button->onUpdateColors();
        }
    }
    updateList();
}

bool VXExplorerListWidget::selectRow(unsigned int row, bool notify)
{
    if (_deferCount > 0) {
        // Only the last row asked for is kept, and the later selection runs without notifying,
        // whatever notify says here.
        _pendingRow = row;
        return true;
    }
    return VXVirtualGridWidget::selectRow(row, notify);
}

void VXExplorerListWidget::updateList() {}

void VXExplorerListWidget::setDeferUpdate(bool defer)
{
    if (defer) {
        // Deferrals nest: after two calls with true, the first false leaves the count at 1 and
        // nothing runs yet.
        ++_deferCount;
        return;
    }
    if (_deferCount == 0)
        return;
    if (--_deferCount > 0 || !_updatePending)
        return;
    _updatePending = false;
    updateList();
    // Tags win over a row number. When none of them is listed any more, the first row is selected
    // instead.
    if (!_pendingTags.empty()) {
        VXTagSet const tags = _pendingTags;
        if (!selectByTags(tags))
            selectRow(0, false);
    } else if (_pendingRow != 0xFFFFFFFFu) {
        selectRow(_pendingRow, false);
    }
    _pendingTags.clear();
    _pendingRow = 0xFFFFFFFFu;
}

// Any number of held calls sets one flag, so five of them cost one rebuild.
bool VXExplorerListWidget::holdUpdate()
{
    if (_deferCount > 0) {
        _updatePending = true;
        return true;
    }
    return false;
}

void VXExplorerListWidget::beginRebuild(VXTagSet& saved)
{
    selection(saved);
    if (VXNativeGridWidget* peer = nativeWidget()) {
        // Suppressed first, so that clearing the selection is not itself reported.
        peer->setSuppressSelectAction(true);
        peer->selectRows(std::set<unsigned int>());
    }
}

void VXExplorerListWidget::endRebuild()
{
    if (VXNativeGridWidget* peer = nativeWidget())
        peer->setSuppressSelectAction(false);
}

bool VXExplorerListWidget::selectIndices(std::set<unsigned int> const& rows)
{
    selectRows(rows);
    return !rows.empty();
}

void VXExplorerListWidget::drawCard(VXDrawingContext* context, VXContent* card, unsigned int state)
{
    card->setSelected((state & 1u) != 0);
    card->setColorForState();
    VXRect const cell = context->contentRect();
    // The card is placed at (0, 0), so the context origin moves to the cell and is put back for
    // the next drawing.
    card->setRect(VXRect(0, 0, cell.width(), cell.height()));
    VXPoint const previous = context->setContextOrigin(cell.origin());
    card->draw(context);
    context->setContextOrigin(previous);
}

// The position is passed by value, so a caller may give one point as both position and pen. The
// height is read after layoutContent() has run. With y 10, height 20 and a gap of 3 the pen goes
// to 33; its x stays.
void VXExplorerListWidget::placeTable(VXTableContent* table, VXPoint at, float below, VXPoint& pen)
{
    table->onUpdateColors();
    table->layoutContent();
    VXRect r = table->rect();
    r.setOrigin(at);
    table->setRect(r);
    pen.setY(r.y() + r.height() + below);
}

// A missing home document or a metric without units reads as "--", just like a missing value.
std::string VXExplorerListWidget::formatMetric(std::string const& name, double value, int rounding)
{
    VXUnits const* units = unitsFor(name);
    if (notAvailable(value) || !units)
        return "--";
    return units->scaleAndFormat(value, rounding);
}

std::string VXExplorerListWidget::formatMetricWithUnits(std::string const& name, double value, int rounding)
{
    VXUnits const* units = unitsFor(name);
    if (notAvailable(value) || !units)
        return "--";
    return units->scaleAndFormatWithUnits(value, rounding);
}

std::string VXExplorerListWidget::unitName(std::string const& name)
{
    VXUnits const* units = unitsFor(name);
    return units ? units->name() : std::string();
}
