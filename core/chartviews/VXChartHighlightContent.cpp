#include "chartviews/VXChartHighlightContent.h"

#include "runtime/VXApp.h"

VXChartHighlightContent::VXChartHighlightContent(VXContent* parent) : VXContent(parent)
{
    onUpdateColors();
}

VXChartHighlightContent::~VXChartHighlightContent() = default;

void VXChartHighlightContent::onUpdateColors()
{
    VXContent::onUpdateColors();
    if (VXApp* app = theVXApp())
        setBackgroundColor(app->color(VXApp::ColorHighlightRange), false);
}
