#include "charts/VXWorkoutGraphConfig.h"

VXWorkoutGraphConfig::VXWorkoutGraphConfig() = default;

VXWorkoutGraphConfig::VXWorkoutGraphConfig(VXWorkoutGraphConfig const& other) = default;

VXWorkoutGraphConfig::~VXWorkoutGraphConfig() = default;

VXPanelConfig* VXWorkoutGraphConfig::clone() const
{
    return new VXWorkoutGraphConfig(*this);
}

VXCustomWidget* VXWorkoutGraphConfig::createWidget(VXCustomWidget*)
{
    // TODO(chart widgets): a VXWorkoutGraphWidget with a minimum plot height of 12 standard lines, given a
    // copy of this configuration, once the chart widgets exist.
    return nullptr;
}

VXObject* VXWorkoutGraphConfig::createObject()
{
    return new VXWorkoutGraphConfig;
}
