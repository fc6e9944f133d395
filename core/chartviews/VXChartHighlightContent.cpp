#include "chartviews/VXChartHighlightContent.h"

#include "mainwindow/VXAppHost.h"

VXChartHighlightContent::VXChartHighlightContent(VXContent* parent) : VXContent(parent)
{
    onUpdateColors();
}

VXChartHighlightContent::~VXChartHighlightContent() = default;

void VXChartHighlightContent::onUpdateColors()
{
    VXContent::onUpdateColors();
    if (VXAppHost* app = theAppHost())
        setBackgroundColor(app->color(VXPlatform::ColorHighlightRange), false);
}
