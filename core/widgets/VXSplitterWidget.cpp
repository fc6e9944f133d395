/*
 * Turns mouse input on the bar into splitter calls on the parent, which does the actual moving of
 * panes. A press records the anchor and begins the drag, each move sends a new position, and the
 * release ends it. Direction is derived from the bar's current shape, so it picks the axis and the
 * cursor without a stored flag.
 */
#include "widgets/VXSplitterWidget.h"

#include "workout/VXDocumentHost.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXSplitterContent.h"

VXSplitterWidget::VXSplitterWidget(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    setContent(new VXSplitterContent(nullptr));
    onUpdateColors();
}

VXSplitterWidget::~VXSplitterWidget() = default;

bool VXSplitterWidget::isHorz() const
{
    VXRect const interior = interiorRect();
    return interior.width() > interior.height();
}

void VXSplitterWidget::setExteriorRect(VXRect rect)
{
    VXCustomWidget::setExteriorRect(rect);
    // Set after the base has applied the new frame, since isHorz() reads the interior that results
    // from it.
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setCursor(isHorz() ? CursorResizeUpDown : CursorResizeLeftRight);
}

// The point is in the bar's own coordinates, so the bar's offset is added first: a bar at y 200, a
// point at y 10 and a parent 420 high give 0.5.
float VXSplitterWidget::ratioFromPoint(VXPoint point) const
{
    VXRect const frame = exteriorRect();
    VXRect const parentFrame = parent() ? parent()->exteriorRect() : nullRect;
    if (isHorz())
        return (frame.y() + point.y()) / parentFrame.height();
    return (frame.x() + point.x()) / parentFrame.width();
}

// True when less than one unit is left between the bar and either end of the parent. In a parent
// 400 high, a bar at y 394.5 with height 5 leaves 0.5 and counts as snapped.
bool VXSplitterWidget::isSnapped() const
{
    VXRect const e = exteriorRect();
    VXRect const p = parent() ? parent()->interiorRect() : nullRect;
    if (isHorz())
        return e.y() < 1 || (p.y() + p.height()) - (e.y() + e.height()) < 1;
    return e.x() < 1 || (p.x() + p.width()) - (e.x() + e.width()) < 1;
}

bool VXSplitterWidget::onMouseDown(VXPoint point, unsigned int modifiers)
{
    _anchor = point;
    if (auto* owner = dynamic_cast<VXCustomWidget*>(parent()))
        owner->beginDragSplitter();
    return VXCustomWidget::onMouseDown(point, modifiers);
}

bool VXSplitterWidget::onMouseDrag(VXPoint point)
{
    VXDocumentHost* app = theDocumentHost();
    auto* owner = dynamic_cast<VXCustomWidget*>(parent());
    if (!app || !app->homeDocument() || !owner)
        return false;
    VXRect const frame = exteriorRect();
    // Subtracting the anchor keeps the grabbed spot under the pointer: bar at 200, anchor 3, point
    // 10 gives 207. The frame is read anew on each move because the point is relative to the bar,
    // which moves too.
    float const position = isHorz() ? frame.y() + point.y() - _anchor.y() : frame.x() + point.x() - _anchor.x();
    owner->dragSplitterTo(roundToFloat(position, 0));
    if (VXNativeWidgetBase* peer = owner->VXWidgetBase::nativeWidget()) {
        peer->invalidateRect(VXRect(nullPoint, interiorRect().size()));
        peer->updateNow();
    }
    return true;
}

bool VXSplitterWidget::onMouseUp(VXPoint point, unsigned int modifiers)
{
    if (auto* owner = dynamic_cast<VXCustomWidget*>(parent()))
        owner->endDragSplitter();
    return VXCustomWidget::onMouseUp(point, modifiers);
}

bool VXSplitterWidget::onMouseDoubleClick(VXPoint point, unsigned int modifiers)
{
    bool const result = VXCustomWidget::onMouseDoubleClick(point, modifiers);
    // Sent after the base handling, whose result is what the caller gets; the action's own result
    // is not used.
    action(tag(), "doubleclicked", "");
    return result;
}
