/*
 * Replaces the layout set by the base constructor with one of title and tags.
 */
#include "chartconfig/VXBasicGeneralPage.h"

VXBasicGeneralPage::VXBasicGeneralPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart)
    : VXChartGeneralPage(parent, tag, chart)
{
    config = titleAndTagsLayout("Panel Settings", "37");
}

VXBasicGeneralPage::~VXBasicGeneralPage() = default;
