#include "charts/VXWorkoutGraphConfig.h"

#include "chartviews/VXWorkoutGraphWidget.h"
#include "workout/VXDocumentHost.h"
#include "widgets/VXFont.h"

VXWorkoutGraphConfig::VXWorkoutGraphConfig() = default;

VXWorkoutGraphConfig::VXWorkoutGraphConfig(VXWorkoutGraphConfig const& other) = default;

VXWorkoutGraphConfig::~VXWorkoutGraphConfig() = default;

VXPanelConfig* VXWorkoutGraphConfig::clone() const
{
    return new VXWorkoutGraphConfig(*this);
}

VXCustomWidget* VXWorkoutGraphConfig::createWidget(VXCustomWidget* parent)
{
    auto* widget = new VXWorkoutGraphWidget(parent);
    if (VXFont const* standard = theDocumentHost()->font(100, false, false, false))
        widget->setMinimumPlotHeight(12 * standard->lineHeight());
    widget->setPanelConfig(this);
    return widget;
}

VXObject* VXWorkoutGraphConfig::createObject()
{
    return new VXWorkoutGraphConfig;
}
