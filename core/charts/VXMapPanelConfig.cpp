#include "charts/VXMapPanelConfig.h"

#include "drawing/VXMapPanel.h"

VXMapPanelConfig::VXMapPanelConfig() = default;

VXMapPanelConfig::VXMapPanelConfig(VXMapPanelConfig const& other) = default;

VXMapPanelConfig::~VXMapPanelConfig() = default;

std::string VXMapPanelConfig::defaultTitle() const
{
    return "Map";
}

VXPanelConfig* VXMapPanelConfig::clone() const
{
    return new VXMapPanelConfig(*this);
}

VXCustomWidget* VXMapPanelConfig::createWidget(VXCustomWidget* parent)
{
    auto* panel = new VXMapPanel(parent);
    panel->setPanelConfig(this);
    return panel;
}

VXObject* VXMapPanelConfig::createObject()
{
    return new VXMapPanelConfig;
}
