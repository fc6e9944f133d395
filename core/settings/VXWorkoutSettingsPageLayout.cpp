/*
 * Opens and closes group boxes, resizes single widgets and moves whatever lies below them. Two
 * sets of coordinates are in play: the dialog items' layout rectangles decide which widget belongs
 * to which group, while the widgets' current rectangles are the ones that get changed. Both
 * showGroup and resizeWidget finish by fitting the panel, unless they return early.
 */
#include "settings/VXWorkoutSettingsPage.h"

#include "home/VXHomeDocument.h"
#include "settings/VXSettingsPages.h"
#include "workout/VXDocumentHost.h"
#include "ui/VXGroupBoxWidget.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cfloat>

namespace {

VXRect itemLayoutRect(VXDialogItem const& item)
{
    // Taken from the item's definition, which the code here does not change, so it still tells
    // group membership after widgets have moved.
    return VXRect(item.x, item.y, item.width, item.height);
}

// R's left or right edge lies within A's span, or R spans A.
bool overlapsHorizontally(VXRect const& r, VXRect const& a)
{
    float const left = a.x();
    float const right = a.x() + a.width();
    float const rRight = r.x() + r.width();
    // Touching edges count: with A from 100 to 300, an R from 20 to 100 overlaps, and one from 20
    // to 99 does not.
    return (r.x() >= left && r.x() <= right) || (rRight >= left && rRight <= right) || (r.x() < left && rRight > right);
}

bool containsRect(VXRect const& outer, VXRect const& inner)
{
    // Shared edges are allowed, so a rectangle contains itself; showGroup therefore skips the
    // group's own tag.
    return inner.x() >= outer.x() && inner.y() >= outer.y() && inner.x() + inner.width() <= outer.x() + outer.width() &&
           inner.y() + inner.height() <= outer.y() + outer.height();
}

} // namespace

void VXWorkoutSettingsPage::showGroup(std::string const& group, bool show)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    auto* box = dynamic_cast<VXGroupBoxWidget*>(childWithTag(group));
    VXDialogItem groupItem;
    if (!box || !home || !itemForTag(group, groupItem))
        return;
    VXRect const g = itemLayoutRect(groupItem);
    home->widgetState(group)["visible"] = show ? "1" : "0";
    box->setImage(1, show ? "PullDown.png" : "Sideways.png");
    // A closed group keeps one row. With a box height of 120 and a row unit of 20, widgets below
    // move down by 100 on opening and up by 100 on closing.
    float shift = roundToFloat(box->exteriorRect().height() - rowUnit(), 0);
    if (!show)
        shift = -shift;
    bool contentVisible = false;
    for (VXDialogItem const& item : items)
        if (item.tag() != group && containsRect(g, itemLayoutRect(item)))
            if (VXWidgetBase* widget = childWithTag(item.tag()); widget && widget->visible())
                contentVisible = true;
    // The content is already in the wanted state, so moving the widgets below again would shift
    // them twice. The stored state and the arrow image have been set by then.
    if (contentVisible == show)
        return;
    for (VXDialogItem const& item : items) {
        if (item.tag() == group)
            continue;
        VXWidgetBase* widget = childWithTag(item.tag());
        if (!widget)
            continue;
        VXRect const r = itemLayoutRect(item);
        if (r.intersects(g)) {
            widget->setVisible(show);
        } else if (r.y() >= g.y() + g.height() && overlapsHorizontally(r, g)) {
            VXRect moved = widget->exteriorRect();
            moved.setY(moved.y() + shift);
            widget->setExteriorRect(moved);
        }
    }
    resizePanelToFit();
}

void VXWorkoutSettingsPage::resizeWidget(std::string const& tag, VXSize const& size, bool onlyOverlapping)
{
    VXDialogItem target;
    VXWidgetBase* widget = childWithTag(tag);
    if (!widget || !itemForTag(tag, target))
        return;
    VXRect r = widget->exteriorRect();
    float const before = r.height();
    r.setHeight(size.height());
    widget->setExteriorRect(r);
    // Read back because the change must be the height the widget really took, which may differ
    // from the one asked for.
    r = widget->exteriorRect();
    float const change = r.height() - before;
    VXRect const own = itemLayoutRect(target);
    for (VXDialogItem const& item : items) {
        if (item.className != "VXGroupBoxWidget" || !containsRect(itemLayoutRect(item), own))
            continue;
        if (auto* group = dynamic_cast<VXCustomWidget*>(childWithTag(item.tag()))) {
            VXRect grown = group->exteriorRect();
            grown.setHeight(grown.height() + change);
            group->setExteriorRect(grown);
            group->layout(false);
        }
    }
    // The enclosing groups have grown by now even for a hidden widget, so a later showGroup shifts
    // by the right height. Only the widgets below stay put.
    if (!widget->visible())
        return;
    // With y 200 and a height going from 60 to 90, the old bottom is 260: a widget at 270 moves to
    // 300, and one at 260 stays.
    float const oldBottom = r.y() + before;
    if (!almostEqual(change, 0)) {
        for (VXDialogItem const& item : items) {
            VXWidgetBase* other = childWithTag(item.tag());
            if (!other || other == widget)
                continue;
            VXRect moved = other->exteriorRect();
            if (moved.y() <= oldBottom || (onlyOverlapping && !overlapsHorizontally(moved, r)))
                continue;
            moved.setY(moved.y() + change);
            other->setExteriorRect(moved);
        }
    }
    resizePanelToFit();
}

void VXWorkoutSettingsPage::resizePanelToFit()
{
    VXSettingsPages::resizePanelToFit(*this, dialogHeight);
}
