/*
 * Gives the workout console panel its title, its copies and its widget; everything it stores is
 * held and archived by VXPanelConfig.
 */
#include "charts/VXWorkoutConsolePanelConfig.h"

#include "charts/VXPanelViews.h"

VXWorkoutConsolePanelConfig::VXWorkoutConsolePanelConfig() = default;

VXWorkoutConsolePanelConfig::VXWorkoutConsolePanelConfig(VXWorkoutConsolePanelConfig const& other) = default;

VXWorkoutConsolePanelConfig::~VXWorkoutConsolePanelConfig() = default;

std::string VXWorkoutConsolePanelConfig::defaultTitle() const
{
    return "Workout Console";
}

VXPanelConfig* VXWorkoutConsolePanelConfig::clone() const
{
    return new VXWorkoutConsolePanelConfig(*this);
}

VXCustomWidget* VXWorkoutConsolePanelConfig::createWidget(VXCustomWidget* parent)
{
    // Looks the maker up by this exact string, so renaming the class means changing the
    // registration too.
    return VXPanelViews::makeWidget("VXWorkoutConsolePanelConfig", *this, parent);
}

VXObject* VXWorkoutConsolePanelConfig::createObject()
{
    return new VXWorkoutConsolePanelConfig;
}
