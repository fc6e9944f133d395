/*
 * Lays out the left column by giving the explorer the upper part and the status area a strip along
 * the bottom. Both are found among the children by type, the first of each kind counting, so
 * either may be missing.
 */
#include "mainwindow/VXLeftWidget.h"

#include "explorer/VXExplorerWidget.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXFont.h"
#include "widgets/VXStatusWidget.h"

VXLeftWidget::VXLeftWidget(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}

void VXLeftWidget::setStatusVisible(bool visible)
{
    _statusVisible = visible;
    layout(false);
}

void VXLeftWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    VXStatusWidget* status = nullptr;
    VXExplorerWidget* explorer = nullptr;
    for (auto it = beginChild(); it != endChild(); ++it) {
        if (!status)
            status = dynamic_cast<VXStatusWidget*>(*it);
        if (!explorer)
            explorer = dynamic_cast<VXExplorerWidget*>(*it);
    }
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app ? app->font(100, false, false, false) : nullptr;
    float const H = roundToFloat(10 * (standard ? standard->lineHeight() : 0.0f), 0);

    VXRect& R = layoutRectField();
    VXRect top = R;
    // The strip is ten text lines high and is granted only if the column has twice that: with
    // lines of 16 the strip takes 160, and a column of 300 goes wholly to the explorer while the
    // status is hidden.
    if (_statusVisible && top.height() >= 2 * H)
        top.setHeight(top.height() - H);
    if (explorer)
        explorer->setExteriorRect(top);
    R.subtractRect(top);
    if (status) {
        bool const shown = _statusVisible && R.height() >= H;
        status->setVisible(shown);
        if (shown)
            status->setExteriorRect(R);
    }
}
