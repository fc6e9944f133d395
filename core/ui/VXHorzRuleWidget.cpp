/*
 * Shows its line as the background of one empty content node, with the colour fetched from the
 * platform again at each onUpdateColors.
 */
#include "ui/VXHorzRuleWidget.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXContent.h"

VXHorzRuleWidget::VXHorzRuleWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    setContent(new VXContent(nullptr));
    // Must follow setContent, since the colour is skipped while there is no content.
    onUpdateColors();
}

VXHorzRuleWidget::~VXHorzRuleWidget() = default;

void VXHorzRuleWidget::onUpdateColors()
{
    VXPlatform* app = theVXPlatform();
    if (content() && app)
        content()->setBackgroundColor(app->color(VXPlatform::ColorLine), false);
}
