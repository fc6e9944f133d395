#include "charts/VXMapPanelConfig.h"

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

VXCustomWidget* VXMapPanelConfig::createWidget(VXCustomWidget*)
{
    // TODO(panel widgets): build the VXMapPanel panel once its widget exists.
    return nullptr;
}

VXObject* VXMapPanelConfig::createObject()
{
    return new VXMapPanelConfig;
}
