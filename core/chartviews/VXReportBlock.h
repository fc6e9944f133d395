#pragma once

#include "data/VXVector.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class VXDataSeriesConfig;
class VXRangeItemBase;

// One data series evaluated on one range, as a column of a text report. The series and range
// pointers are read only while the chart thread builds the report.
struct VXReportColumn {
    VXReportColumn(VXDataSeriesConfig const* series, VXRangeItemBase const* range, VXVector const& x,
                   std::string const& xUnitsTag, VXVector const& y, std::string const& yUnitsTag)
        : series(series), range(range), x(x), xUnitsTag(xUnitsTag), y(y), yUnitsTag(yUnitsTag)
    {
    }

    VXDataSeriesConfig const* series = nullptr;
    VXRangeItemBase const* range = nullptr;
    // Copies share the storage of the vectors they were made from.
    VXVector x;
    std::string xUnitsTag;
    VXVector y;
    std::string yUnitsTag;
    // The next element of x the report builder writes.
    std::uint32_t row = 0;
    double xOffset = 0.0;
};

// One table of a text report: its styled text and the columns it was made from. A block moved
// from is left empty, ready to be filled again.
struct VXReportBlock {
    VXReportBlock() = default;
    VXReportBlock(VXReportBlock const&) = default;
    VXReportBlock& operator=(VXReportBlock const&) = default;
    VXReportBlock(VXReportBlock&& other) noexcept : text(std::move(other.text)), columns(std::move(other.columns))
    {
        other.text.clear();
        other.columns.clear();
    }
    VXReportBlock& operator=(VXReportBlock&& other) noexcept
    {
        if (this != &other) {
            text = std::move(other.text);
            columns = std::move(other.columns);
            other.text.clear();
            other.columns.clear();
        }
        return *this;
    }

    std::string text;
    std::vector<VXReportColumn> columns;
};
