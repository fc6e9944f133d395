/*
 * Queries each pairing of data series and range and gathers the results as columns of report
 * blocks. groupDataSeries() first brings series with equal x units together, so that they can
 * share a block. buildReport() then walks the pairs, always adding to the last block; when a block
 * is complete, buildReportFacet() turns it into text and an empty block is opened. With no range
 * or no series, a message is left in _displayError instead.
 */
#include "chartviews/VXChartThread.h"

#include "data/VXDataFrame.h"
#include "data/VXVectorStorageBase.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <memory>

// Groups by x units in order of first appearance and keeps the order within a group: units A, B,
// A, C come out as A, A, B, C. The front element always matches its own key, so each pass shrinks
// the working list.
void VXChartThread::groupDataSeries(std::list<VXDataSeriesConfig>& output) const
{
    std::list<VXDataSeriesConfig> working(const_cast<VXGraphConfig&>(_config).beginDataSeries(),
                                          const_cast<VXGraphConfig&>(_config).endDataSeries());
    while (!working.empty()) {
        std::string const key = working.front().unitsxTag();
        for (auto it = working.begin(); it != working.end();) {
            if (it->unitsxTag() == key) {
                output.push_back(*it);
                it = working.erase(it);
            } else {
                ++it;
            }
        }
    }
}

namespace {

// Compares addresses, not contents, so the pointers must refer to the same list of series for the
// whole build.
VXReportColumn* columnOfSeries(VXReportBlock& block, VXDataSeriesConfig const* series)
{
    for (VXReportColumn& column : block.columns)
        if (column.series == series)
            return &column;
    return nullptr;
}

} // namespace

void VXChartThread::buildReport(RangeList const& ranges)
{
    if (ranges.empty()) {
        _displayError = "This report is blank because no range is selected. Select a range using the right side "
                        "explorer.";
        return;
    }
    std::list<VXDataSeriesConfig> series;
    groupDataSeries(series);
    if (series.empty()) {
        _displayError = "This report is blank because no data series are configured. Add one or more data series to "
                        "the chart configuration.";
        return;
    }
    _blocks.clear();
    _blocks.emplace_back();
    std::string previousUnits = uINVALID;
    // Range-major order runs all series for the first range before the next range; otherwise all
    // ranges run for the first series. With S1, S2 and R1, R2 that is S1R1, S2R1, S1R2, S2R2
    // against S1R1, S1R2, S2R1, S2R2.
    bool const rangeMajor = _config.rangesMode() == VXGraphConfig::RangesFacet &&
                            _config.dataSeriesMode() == VXGraphConfig::SeriesOverlap;
    auto startBlock = [this]() {
        buildReportFacet(_blocks.back());
        _blocks.emplace_back();
    };

    auto seriesIt = series.begin();
    size_t rangeIndex = 0;
    while (seriesIt != series.end() && rangeIndex < ranges.size()) {
        VXDataSeriesConfig const& s = *seriesIt;
        VXRangeItemBase const* range = ranges[rangeIndex];
        bool oneValueStep = false;
        std::unique_ptr<VXDataFrame> frame(_document->query(this, range, _sports, s.expr()));
        if (frame) {
            VXVector x, y;
            if (VXVector const* v = frame->vectorByName("x"))
                x = *v;
            if (VXVector const* v = frame->vectorByName("y"))
                y = *v;
            std::string const ux = s.unitsxTag();
            std::string const uy = s.unitsyTag();
            // Columns of a block share one x column, so a change of x units ends the block. The
            // check for columns keeps the first result from closing an empty one.
            if (ux != previousUnits && !_blocks.back().columns.empty())
                startBlock();
            previousUnits = ux;
            oneValueStep = rangeMajor && ux.empty() && x.length() == 0 && y.length() == 1;
            if (oneValueStep) {
                // One value per range: one column per series, one row per range. A series keeps its
                // own column even when another series gave nothing for an earlier range.
                if (VXReportColumn* column = columnOfSeries(_blocks.back(), &s)) {
                    column->x.add(range->displayName());
                    column->y.add(y.value(0));
                } else {
                    VXVector names(1, 0, VXVectorStorageBase::storageString, 1.0);
                    names.add(range->displayName());
                    VXVector values(1, 0, VXVectorStorageBase::storageDouble, 1.0);
                    values.add(y.value(0));
                    _blocks.back().columns.emplace_back(&s, range, names, uNONE, values, uy);
                }
            } else {
                _blocks.back().columns.emplace_back(&s, range, x, ux, y, uy);
            }
        }
        if (rangeMajor) {
            ++seriesIt;
            if (seriesIt == series.end()) {
                ++rangeIndex;
                seriesIt = series.begin();
                // After a one-value step the block stays open, so that the next range can add its
                // row to the same columns.
                if (!_blocks.back().columns.empty() && !oneValueStep)
                    startBlock();
            }
        } else {
            if (_config.rangesMode() == VXGraphConfig::RangesFacet && !_blocks.back().columns.empty())
                startBlock();
            ++rangeIndex;
            if (rangeIndex >= ranges.size()) {
                ++seriesIt;
                rangeIndex = 0;
                if (_config.dataSeriesMode() == VXGraphConfig::SeriesFacet && !_blocks.back().columns.empty())
                    startBlock();
            }
        }
    }
    if (!_blocks.back().columns.empty())
        buildReportFacet(_blocks.back());
    // The series copies and the ranges go with this build; readers of the blocks use text and y.
    for (VXReportBlock& block : _blocks)
        for (VXReportColumn& column : block.columns) {
            // This has to follow the last buildReportFacet(), which still reads titles, rounding
            // and range names through these pointers.
            column.series = nullptr;
            column.range = nullptr;
        }
}
