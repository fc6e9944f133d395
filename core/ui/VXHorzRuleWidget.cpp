#include "ui/VXHorzRuleWidget.h"

#include "runtime/VXApp.h"
#include "widgets/VXContent.h"

VXHorzRuleWidget::VXHorzRuleWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    setContent(new VXContent(nullptr));
    onUpdateColors();
}

VXHorzRuleWidget::~VXHorzRuleWidget() = default;

void VXHorzRuleWidget::onUpdateColors()
{
    VXApp* app = theVXApp();
    if (content() && app)
        content()->setBackgroundColor(app->color(VXApp::ColorLine), false);
}
