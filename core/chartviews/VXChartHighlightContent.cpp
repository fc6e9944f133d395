/*
 * Shades a highlighted range in the platform's highlight colour, read at construction and again on
 * each colour update.
 */
#include "chartviews/VXChartHighlightContent.h"

#include "runtime/VXPlatform.h"

VXChartHighlightContent::VXChartHighlightContent(VXContent* parent) : VXContent(parent)
{
    // During construction this virtual call runs this class's version, even for a derived object.
    onUpdateColors();
}

VXChartHighlightContent::~VXChartHighlightContent() = default;

void VXChartHighlightContent::onUpdateColors()
{
    VXContent::onUpdateColors();
    if (VXPlatform* app = theVXPlatform())
        setBackgroundColor(app->color(VXPlatform::ColorHighlightRange), false);
}
