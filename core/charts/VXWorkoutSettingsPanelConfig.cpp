/*
 * Provides the title, copy and widget of the workout details panel; it has no state beyond that of
 * VXPanelConfig.
 */
#include "charts/VXWorkoutSettingsPanelConfig.h"

#include "charts/VXPanelViews.h"

VXWorkoutSettingsPanelConfig::VXWorkoutSettingsPanelConfig() = default;

VXWorkoutSettingsPanelConfig::VXWorkoutSettingsPanelConfig(VXWorkoutSettingsPanelConfig const& other) = default;

VXWorkoutSettingsPanelConfig::~VXWorkoutSettingsPanelConfig() = default;

std::string VXWorkoutSettingsPanelConfig::defaultTitle() const
{
    return "Workout Details";
}

VXPanelConfig* VXWorkoutSettingsPanelConfig::clone() const
{
    return new VXWorkoutSettingsPanelConfig(*this);
}

VXCustomWidget* VXWorkoutSettingsPanelConfig::createWidget(VXCustomWidget* parent)
{
    // The widget's class stays unknown here: the registered maker builds it, and without one the
    // caller gets null.
    return VXPanelViews::makeWidget("VXWorkoutSettingsPanelConfig", *this, parent);
}

VXObject* VXWorkoutSettingsPanelConfig::createObject()
{
    return new VXWorkoutSettingsPanelConfig;
}
