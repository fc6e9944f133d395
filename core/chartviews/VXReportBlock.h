#pragma once

#include "data/VXVector.h"

#include <cstdint>
#include <string>
#include <vector>

class VXDataSeriesConfig;
class VXRangeItemBase;

// One data series evaluated on one range, as a column of a text report. The series and range
// pointers are read only while the chart thread builds the report.
struct VXReportColumn {
    VXReportColumn(VXDataSeriesConfig const* series, VXRangeItemBase const* range, VXVector const& x,
                   std::string const& unitsxTag, VXVector const& y, std::string const& unitsyTag)
        : series(series), range(range), x(x), unitsxTag(unitsxTag), y(y), unitsyTag(unitsyTag)
    {
    }

    VXDataSeriesConfig const* series = nullptr;
    VXRangeItemBase const* range = nullptr;
    VXVector x;
    std::string unitsxTag;
    VXVector y;
    std::string unitsyTag;
    std::uint32_t cursor = 0;
    double xOffset = 0.0;
};

// One table of a text report: its styled text and the columns it was made from.
struct VXReportBlock {
    std::string text;
    std::vector<VXReportColumn> columns;
};
