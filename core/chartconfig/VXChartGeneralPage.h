#pragma once

#include "chartconfig/VXChartPageBase.h"

#include <string>

// The general page of a chart: its title (the chart's file name, renamed on completion), its
// tags and, for a chart of data series, output type, series and ranges modes, facet direction
// and smoothing. Every edit is stored at once.
class VXChartGeneralPage : public VXChartPageBase {
public:
    VXChartGeneralPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart);
    ~VXChartGeneralPage() override;

    VX_DECLARE_ACTIONMAP()

    void onInitialUpdate(std::string const& extra);
    void onTitleChanged(std::string const& extra);
    void onTitleCompleted(std::string const& extra);
    void onTypeChanged(std::string const& extra);
    void onSeriesChanged(std::string const& extra);
    void onRangesChanged(std::string const& extra);
    void onLayoutChanged(std::string const& extra);
    void onSmoothingChanged(std::string const& extra);
    void onTagsChanged(std::string const& extra);
    void onTagsToken(std::string const& extra);
    void onTagsAutocomplete(std::string const& extra);

protected:
    // The first five rows (title and tags) with the given page title and field width.
    static std::string titleAndTagsLayout(char const* pageTitle, char const* width);
};
