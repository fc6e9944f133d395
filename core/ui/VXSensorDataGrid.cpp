#include "ui/VXSensorDataGrid.h"

#include "runtime/VXApp.h"

VXSensorDataGrid::VXSensorDataGrid(VXWidgetBase* parent) : VXVirtualGridWidget(parent)
{
    setGridLines(2);
}

VXSensorDataGrid::~VXSensorDataGrid() = default;

void VXSensorDataGrid::onUpdateColors()
{
    VXVirtualGridWidget::onUpdateColors();
    VXNativeGridWidget* peer = nativeWidget();
    VXApp* app = theVXApp();
    if (!peer || !app)
        return;
    VXColor const text = app->color(VXApp::ColorText);
    VXColor const background = app->color(VXApp::ColorBackground);
    VXColor const line = app->color(VXApp::ColorLine);
    peer->setHeadingBackgroundColor(background);
    peer->setHeadingTextColor(text);
    peer->setHeadingDividerColor(line);
    peer->setGridlineColor(line);
    peer->setBackgroundColor(background);
    peer->setAlternateBackgroundColor(app->color(VXApp::ColorBackgroundAlternate));
    peer->setTextColor(text);
    peer->setSelectedBackgroundColor(text);
    peer->setSelectedTextColor(background);
}
