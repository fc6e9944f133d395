/*
 * Gives the map panel its title, widget, copying and creation, leaving the stored state to the
 * base.
 */
#include "charts/VXMapPanelConfig.h"

#include "charts/VXPanelViews.h"

VXMapPanelConfig::VXMapPanelConfig() = default;

VXMapPanelConfig::VXMapPanelConfig(VXMapPanelConfig const& other) = default;

VXMapPanelConfig::~VXMapPanelConfig() = default;

std::string VXMapPanelConfig::defaultTitle() const
{
    return "Map";
}

// The base version would build a plain VXPanelConfig, so this type must copy itself.
VXPanelConfig* VXMapPanelConfig::clone() const
{
    return new VXMapPanelConfig(*this);
}

VXCustomWidget* VXMapPanelConfig::createWidget(VXCustomWidget* parent)
{
    return VXPanelViews::makeWidget("VXMapPanelConfig", *this, parent);
}

VXObject* VXMapPanelConfig::createObject()
{
    return new VXMapPanelConfig;
}
