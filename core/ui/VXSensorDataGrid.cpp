/*
 * Recolours a grid from the platform's palette whenever colours are updated. The base class goes
 * first so that the colours set here are the ones that remain; without a peer or a platform its
 * colours stand.
 */
#include "ui/VXSensorDataGrid.h"

#include "runtime/VXPlatform.h"

VXSensorDataGrid::VXSensorDataGrid(VXWidgetBase* parent) : VXVirtualGridWidget(parent)
{
    setGridLines(2);
}

VXSensorDataGrid::~VXSensorDataGrid() = default;

void VXSensorDataGrid::onUpdateColors()
{
    VXVirtualGridWidget::onUpdateColors();
    VXNativeGridWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (!peer || !app)
        return;
    VXColor const text = app->color(VXPlatform::ColorText);
    VXColor const background = app->color(VXPlatform::ColorBackground);
    VXColor const line = app->color(VXPlatform::ColorLine);
    peer->setHeadingBackgroundColor(background);
    peer->setHeadingTextColor(text);
    peer->setHeadingDividerColor(line);
    peer->setGridlineColor(line);
    peer->setBackgroundColor(background);
    peer->setAlternateBackgroundColor(app->color(VXPlatform::ColorBackgroundAlternate));
    peer->setTextColor(text);
    // Text and background trade places, so the selected row stays readable in whatever scheme the
    // platform supplies.
    peer->setSelectedBackgroundColor(text);
    peer->setSelectedTextColor(background);
}
