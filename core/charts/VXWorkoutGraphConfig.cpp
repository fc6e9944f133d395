/*
 * Makes copies, new objects and the widget of a workout chart.
 */
#include "charts/VXWorkoutGraphConfig.h"

#include "charts/VXPanelViews.h"

VXWorkoutGraphConfig::VXWorkoutGraphConfig() = default;

VXWorkoutGraphConfig::VXWorkoutGraphConfig(VXWorkoutGraphConfig const& other) = default;

VXWorkoutGraphConfig::~VXWorkoutGraphConfig() = default;

VXPanelConfig* VXWorkoutGraphConfig::clone() const
{
    return new VXWorkoutGraphConfig(*this);
}

VXCustomWidget* VXWorkoutGraphConfig::createWidget(VXCustomWidget* parent)
{
    // Subclasses that do not override this, such as VXRideGraphConfig, get the widget registered
    // for this kind.
    return VXPanelViews::makeWidget("VXWorkoutGraphConfig", *this, parent);
}

VXObject* VXWorkoutGraphConfig::createObject()
{
    return new VXWorkoutGraphConfig;
}
