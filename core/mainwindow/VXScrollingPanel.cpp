/*
 * Sizes the scrolled content to the pages of its only child, and leaves the layout alone if there
 * is not exactly one.
 */
#include "mainwindow/VXScrollingPanel.h"

#include <algorithm>

VXScrollingPanel::VXScrollingPanel(VXCustomWidget* parent)
    : VXCustomScrollingWidget("BVNativeCustomScrollWidget", parent)
{
}

VXScrollingPanel::~VXScrollingPanel() = default;

void VXScrollingPanel::layoutThis()
{
    VXRect rect = interiorRect();
    if (childCount() != 1)
        return;
    auto* child = dynamic_cast<VXCustomWidget*>(*beginChild());
    if (!child)
        return; // only a custom widget holds pages to measure
    float width = 0;
    float height = 0;
    // Width and height are maximised separately: pages of 300 by 500 and 400 by 200 need 400 by
    // 500.
    for (auto it = child->beginChild(); it != child->endChild(); ++it) {
        VXRect const page = (*it)->interiorRect();
        width = std::max(width, page.width());
        height = std::max(height, page.height());
    }
    rect.unionRect(VXRect(0, 0, width, height));
    setContentSize(rect.size());
    child->setExteriorRect(rect);
}
