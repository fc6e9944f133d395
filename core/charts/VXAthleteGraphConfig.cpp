#include "charts/VXAthleteGraphConfig.h"

#include "chartviews/VXAthleteGraphWidget.h"
#include "workout/VXDocumentHost.h"
#include "widgets/VXFont.h"

VXAthleteGraphConfig::VXAthleteGraphConfig() = default;

VXAthleteGraphConfig::VXAthleteGraphConfig(VXAthleteGraphConfig const& other) = default;

VXAthleteGraphConfig::~VXAthleteGraphConfig() = default;

VXPanelConfig* VXAthleteGraphConfig::clone() const
{
    return new VXAthleteGraphConfig(*this);
}

VXCustomWidget* VXAthleteGraphConfig::createWidget(VXCustomWidget* parent)
{
    auto* widget = new VXAthleteGraphWidget(parent);
    if (VXFont const* standard = theDocumentHost()->font(100, false, false, false))
        widget->setMinimumPlotHeight(12 * standard->lineHeight());
    widget->setPanelConfig(this);
    return widget;
}

VXObject* VXAthleteGraphConfig::createObject()
{
    return new VXAthleteGraphConfig;
}
