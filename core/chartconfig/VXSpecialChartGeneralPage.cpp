/*
 * Replaces the layout of the general chart page with the title and tags block and a labelled
 * smoothing slider, leaving the handling of these fields to the base class.
 */
#include "chartconfig/VXSpecialChartGeneralPage.h"

VXSpecialChartGeneralPage::VXSpecialChartGeneralPage(VXCustomWidget* parent, std::string const& tag,
                                                     VXChartDocument* chart)
    : VXChartGeneralPage(parent, tag, chart)
{
    config = titleAndTagsLayout("Chart Settings", "37") +
             "smoothinglabel, VXStaticTextFieldWidget, 0, 5, 12, 1, right|middle, \"Smoothing\"\n"
             "smoothing, VXSliderWidget, 13, 5, 37, 1, , \"\"\n";
}

VXSpecialChartGeneralPage::~VXSpecialChartGeneralPage() = default;
