/*
 * Fits a settings page to the height of its visible widgets and has the scrolling panel around it
 * lay itself out again.
 */
#include "settings/VXSettingsPages.h"

#include "dialogs/VXDialogPageBase.h"
#include "mainwindow/VXScrollingPanel.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cfloat>

void VXSettingsPages::resizePanelToFit(VXDialogPageBase& page, float& dialogHeight)
{
    float bottom = 0;
    float top = FLT_MAX;
    bool counted = false;
    for (VXDialogItem const& item : page.dialogItems()) {
        VXWidgetBase* widget = page.childWithTag(item.tag());
        if (!widget || !widget->visible())
            continue;
        VXRect const r = widget->exteriorRect();
        // A widget without height takes no room, yet its position could still shift top or bottom.
        if (almostEqual(r.height(), 0))
            continue;
        bottom = std::max(bottom, r.y() + r.height());
        top = std::min(top, r.y());
        counted = true;
    }
    if (!counted)
        return;
    // Widgets reaching from 10 down to 200 give a height of 210.
    float const height = roundToFloat(bottom + top, 0);
    dialogHeight = height;
    VXRect const interior = page.interiorRect();
    VXRect const outer = page.exteriorRect();
    page.setExteriorRect(VXRect(outer.x(), outer.y(), interior.width(), height));
    for (VXWidgetBase* up = page.parent(); up; up = up->parent())
        if (auto* panel = dynamic_cast<VXScrollingPanel*>(up)) {
            // The nearest panel above the page is enough, so the climb ends here.
            panel->layout(false);
            break;
        }
}
