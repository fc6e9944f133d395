/*
 * Builds the bar from a single root node, white with one border line, and recolours that node on
 * request. The setters reach it through content() and do nothing when there is none.
 */
#include "widgets/VXGridButtonBarWidget.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXContent.h"

VXGridButtonBarWidget::VXGridButtonBarWidget(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    auto* root = new VXContent(nullptr);
    root->setBackgroundColor(colorWhite, false);
    root->setBorder(0, 1, 0, 0);
    // Without a platform object the border keeps the node's own default colour.
    if (VXPlatform* app = theVXPlatform())
        root->setBorderColor(app->color(VXPlatform::ColorText));
    setContent(root);
}

VXGridButtonBarWidget::~VXGridButtonBarWidget() = default;

void VXGridButtonBarWidget::setBorderColor(VXColor const& color)
{
    if (content())
        content()->setBorderColor(color);
}

void VXGridButtonBarWidget::setBackgroundColor(VXColor const& color)
{
    if (content())
        content()->setBackgroundColor(color, false);
}
