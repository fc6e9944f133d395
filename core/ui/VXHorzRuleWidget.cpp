#include "ui/VXHorzRuleWidget.h"

#include "workout/VXDocumentHost.h"
#include "widgets/VXContent.h"

VXHorzRuleWidget::VXHorzRuleWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    setContent(new VXContent(nullptr));
    onUpdateColors();
}

VXHorzRuleWidget::~VXHorzRuleWidget() = default;

void VXHorzRuleWidget::onUpdateColors()
{
    VXDocumentHost* app = theDocumentHost();
    if (content() && app)
        content()->setBackgroundColor(app->color(VXPlatform::ColorLine), false);
}
