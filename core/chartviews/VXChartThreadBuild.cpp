/*
 * Turns the ranges and the configured series into a drawing tree of facets, plots and axes, on the
 * worker thread. buildChart queries each pair of enabled series and range, smooths the result if
 * asked and adds it to the current facet. Only then are the axes scaled, facet by facet and in a
 * fixed order: the x limits come first, plots still empty are evaluated with those limits, and the
 * y limits follow because they need the values just filled in. DBL_MAX marks a limit or extent
 * that is not set.
 */
#include "chartviews/VXChartThread.h"

#include "data/VXDataFrame.h"
#include "drawing/VXAnnotationContent.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "expressions/VXExpressionParser.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXPaceUnits.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <algorithm>
#include <cfloat>
#include <memory>

namespace {

// With these units an overlapped range is shifted to begin where the first one does; with others
// it is plotted unshifted.
bool alignsOverlappedRanges(std::string const& unitsTag)
{
    return unitsTag == uHHMMSS || unitsTag == uDATE || unitsTag == uWEEK || unitsTag == uMONTH || unitsTag == uYEAR;
}

// Wraps a number as a frame with a unitless y, the form in which the parser's gaussian and filter
// functions take their arguments here. The caller owns the frame.
VXDataFrame* oneValueFrame(double value)
{
    auto* frame = new VXDataFrame(value);
    frame->addVector("unitsy", VXVector::repV(1, uNONE));
    return frame;
}

// A range without extent becomes ten units from its low bound, moved up onto the units' floor
// and cut at their ceiling (both in display scale).
void widenDegenerate(VXUnits const* units, double& low, double& high)
{
    // With low at -5 and a floor of 0, high starts at 5, then both move up by 5 to give 0 to 10. A
    // ceiling of 8 would cut that to 0 to 8.
    high = low + 10;
    if (units && units->floor() != DBL_MAX) {
        double const floor = units->scale(units->floor());
        if (floor > low) {
            high += floor - low;
            low = floor;
        }
    }
    if (units && units->ceiling() != DBL_MAX)
        high = std::min(high, units->scale(units->ceiling()));
}

} // namespace

// Does nothing at this level: buildChart returns right after this call, so a stacked layout comes
// entirely from a derived class's override.
void VXChartThread::buildStackedChart(RangeList const&) {}

VXFacetContent* VXChartThread::createFacet(VXContent* parent, VXDataSeriesConfig const&, VXRangeItemBase const*)
{
    return new VXFacetContent(parent);
}

void VXChartThread::buildChart(RangeList const& ranges)
{
    if (_config.layoutMode() == VXGraphConfig::LayoutStacked) {
        buildStackedChart(ranges);
        return;
    }
    // Created before the checks below, so a chart with nothing to plot still has an empty tree to
    // go with its message.
    setChart(new VXGraphContent(nullptr));
    if (ranges.empty()) {
        _displayError = "This chart is blank because no range is selected. Select a range using the right side explorer.";
        return;
    }
    std::list<VXDataSeriesConfig> series;
    groupDataSeries(series);
    if (series.empty()) {
        _displayError = "This chart is blank because no data series are configured. Add one or more data series to "
                        "the chart configuration.";
        return;
    }
    _chart->setFacetDirection(_config.facetDirection());

    VXDocumentHost* app = theDocumentHost();
    // Gives the end iterator when no series is enabled, and then the loop below does not run at
    // all.
    auto firstEnabled = [&series]() {
        return std::find_if(series.begin(), series.end(), [](VXDataSeriesConfig const& s) { return s.enabled(); });
    };
    // The search starts after the given position, so it must not be called with the end iterator.
    auto nextEnabled = [&series](std::list<VXDataSeriesConfig>::iterator it) {
        return std::find_if(std::next(it), series.end(), [](VXDataSeriesConfig const& s) { return s.enabled(); });
    };

    auto seriesIt = firstEnabled();
    size_t rangeIndex = 0;
    // The ranges arrive sorted, so the reference for overlapped ranges is the first in sort order,
    // not the first one selected.
    double const firstStart = ranges.front()->from();
    VXFacetContent* facet = nullptr;
    unsigned int facetCount = 0;
    std::string previousUnits = uINVALID;
    bool const rangesFacet = _config.rangesMode() == VXGraphConfig::RangesFacet;
    bool const seriesFacet = _config.dataSeriesMode() == VXGraphConfig::SeriesFacet;
    // Replaces the current facet captured from outside and numbers the facets in order of
    // creation: facet0, facet1 and so on.
    auto makeFacet = [&](VXDataSeriesConfig const& s, VXRangeItemBase const* range) {
        facet = createFacet(_chart, s, range);
        facet->setTag(stringFormat("facet%u", facetCount++));
    };

    while (seriesIt != series.end() && rangeIndex < ranges.size() && !isQuit()) {
        VXDataSeriesConfig const& s = *seriesIt;
        VXRangeItemBase const* range = ranges[rangeIndex];
        // A hidden series is still queried and added to the tree; its plot and annotation are only
        // made invisible.
        bool const hidden = isSeriesHidden(s.tag());
        if (!facet)
            makeFacet(s, range);
        VXDataFrame* frame = _document->query(this, range, _sports, s.expr());
        double smoothing = s.smoothing();
        // A series smoothing of 0 means the chart's own setting applies, so a single series cannot
        // switch it off.
        if (almostEqual(smoothing, 0))
            smoothing = _config.smoothing();
        if (frame && !almostEqual(smoothing, 0)) {
            VXVector const* x = frame->vectorByName("x");
            if (x && x->length() >= 3) {
                // The width is 3 percent of the samples but at least 3: 1000 samples give 30,
                // while 50 would give 1.5 and so get 3.
                double const width = std::max(0.03 * x->length(), 3.0);
                frame = gaussianSmooth(frame, smoothing, width);
            }
        }
        if (frame) {
            VXVector x, y;
            if (VXVector const* v = frame->vectorByName("x"))
                x = *v;
            if (VXVector const* v = frame->vectorByName("y"))
                y = *v;
            std::string const unitsTag = s.unitsxTag();
            VXUnits const* units = app->unitsWithTag(unitsTag);
            VXPoint shift(0, 0);
            if (_config.rangesMode() == VXGraphConfig::RangesOverlap && firstStart != DBL_MAX &&
                alignsOverlappedRanges(unitsTag)) {
                // Both starts are taken in display scale, the scale of the shift. If the first
                // range starts at 100 and this one at 130, the shift is -30 and they begin at the
                // same x.
                float const first = roundDownToFloat(static_cast<float>(units->scale(firstStart)));
                float const own = roundDownToFloat(static_cast<float>(units->scale(range->from())));
                shift.setX(first - own);
            }
            // A facet has a single x axis, so a series with other x units than the one before it
            // needs a new facet. An empty facet is used as it is.
            if (facet->countChildren() > 0 && unitsTag != previousUnits)
                makeFacet(s, range);
            previousUnits = unitsTag;
            if (s.annotation() != "none") {
                VXAnnotationContent* note = addAnnotationToFacet(facet, s, range, x, y, shift);
                if (note && hidden)
                    note->setVisible(false);
            }
            VXPlotContent* plot = addPlotToFacet(facet, s, range, x, y, shift, static_cast<unsigned int>(rangeIndex),
                                                 static_cast<unsigned int>(ranges.size()));
            if (plot) {
                // Recorded for lateEvaluation. The pointers stay valid because thread() deletes
                // the ranges only after the build has returned and the map is cleared.
                _plotRanges[plot] = range;
                if (hidden)
                    plot->setVisible(false);
            }
            delete frame;
        }

        // Decides the walk. With series A and B and ranges 1 and 2, facets by range alone go A1,
        // B1, then A2, B2 in a new facet. Otherwise the ranges run fastest: A1, A2, B1, B2, with a
        // new facet after each pair if both modes facet, after each series if only the series do,
        // and none if neither does.
        if (rangesFacet && !seriesFacet) {
            seriesIt = nextEnabled(seriesIt);
            if (seriesIt == series.end()) {
                ++rangeIndex;
                seriesIt = firstEnabled();
                facet = nullptr;
            }
        } else {
            if (rangesFacet)
                facet = nullptr;
            ++rangeIndex;
            if (rangeIndex >= ranges.size()) {
                if (seriesFacet)
                    facet = nullptr;
                seriesIt = nextEnabled(seriesIt);
                rangeIndex = 0;
            }
        }
    }

    for (auto it = _chart->firstChild(); it != _chart->lastChild(); ++it)
        if (auto* f = dynamic_cast<VXFacetContent*>(*it))
            axisPass(f);
}

void VXChartThread::axisPass(VXFacetContent* facet)
{
    if (VXXAxisGraphContent* x = facet->facetXAxis()) {
        xAxisPass(x);
        lateEvaluation(x);
    }
    for (auto it = facet->beginFacetYAxis(); it != facet->endFacetYAxis(); ++it)
        yAxisPass(*it);
}

void VXChartThread::xAxisPass(VXXAxisGraphContent* axis)
{
    bool const autoMin = axis->minScale() == DBL_MAX;
    bool const autoMax = axis->maxScale() == DBL_MAX;
    if (!autoMin && !autoMax)
        return;
    // The limits start inverted so that the first plot with an extent sets both; if none has one,
    // low is still DBL_MAX afterwards.
    double low = DBL_MAX;
    double high = -DBL_MAX;
    bool const logarithmic = axis->scaleFunction() == VXXAxisGraphContent::ScaleLogarithmic;
    for (auto it = axis->beginPlot(); it != axis->endPlot(); ++it) {
        VXPlotContent const* plot = *it;
        // Plots without an x extent, such as those waiting for the late evaluation, have no say in
        // the limits.
        if (plot->minX() == DBL_MAX || plot->maxX() == DBL_MAX)
            continue;
        // Zero and negative values have no logarithm, so a logarithmic axis takes its minimum from
        // minLogX.
        low = std::min(low, logarithmic ? plot->minLogX() : plot->minX());
        high = std::max(high, plot->maxX());
    }
    VXUnits const* units = axis->units();
    if (units) {
        if (units->floor() != DBL_MAX)
            low = std::max(low, units->floor());
        if (units->ceiling() != DBL_MAX)
            high = std::min(high, units->scale(units->ceiling()));
    }
    // Without unit limits, an axis with no values becomes 0 to 10, and one where every x is 20
    // becomes 15 to 25. Left alone, the scale would have no extent.
    if (low == DBL_MAX || almostEqual(low, high) || low > high) {
        low = (low == DBL_MAX || low > high) ? 0.0 : low - 5;
        widenDegenerate(units, low, high);
    }
    // Only an automatic end is written; a configured one keeps its value.
    if (autoMin)
        axis->setMinScale(low);
    if (autoMax)
        axis->setMaxScale(high);
}

void VXChartThread::lateEvaluation(VXXAxisGraphContent* axis)
{
    for (auto it = axis->beginPlot(); it != axis->endPlot(); ++it) {
        VXPlotContent* plot = *it;
        // Only plots with neither x nor y values are evaluated again, so results of the first
        // query are never replaced.
        if (plot->xV().length() != 0 || plot->yV().length() != 0)
            continue;
        // The range this plot was evaluated on (a combined range is no range of the document),
        // with the same sport filter as the first evaluation.
        auto known = _plotRanges.find(plot);
        VXRangeItemBase const* range = known == _plotRanges.end() ? nullptr : known->second;
        VXVector x, y;
        auto series = _config.findDataSeriesByTag(plot->seriesTag());
        if (series != _config.endDataSeries()) {
            std::unique_ptr<VXExpressionParser> parser(newExpressionParser(this));
            // The limits have to be set before evaluate, since they are what this second
            // evaluation has beyond the first. They are final by now, because xAxisPass has run on
            // this axis.
            parser->setMaxX(axis->maxScale());
            parser->setMinX(axis->minScale());
            std::unique_ptr<VXDataFrame> result(parser->evaluate(series->expr(), _document, range, _sports));
            if (result) {
                if (VXVector const* v = result->vectorByName("x"))
                    x = *v;
                if (VXVector const* v = result->vectorByName("y"))
                    y = *v;
            }
        }
        plot->setX(x);
        plot->setY(y);
    }
}

void VXChartThread::yAxisPass(VXYAxisGraphContent* axis)
{
    bool const autoMin = axis->minScale() == DBL_MAX;
    bool const autoMax = axis->maxScale() == DBL_MAX;
    if (!autoMin && !autoMax)
        return;
    // A configured end takes part from the start, so the check for a missing extent further down
    // compares the range that will really be shown.
    double low = autoMin ? DBL_MAX : axis->minScale();
    double high = autoMax ? -DBL_MAX : axis->maxScale();
    for (auto it = axis->beginPlot(); it != axis->endPlot(); ++it) {
        VXPlotContent const* plot = *it;
        if (plot->minY() == DBL_MAX || plot->maxY() == DBL_MAX)
            continue;
        if (autoMin)
            low = std::min(low, plot->minY());
        if (autoMax)
            high = std::max(high, plot->maxY());
    }
    VXUnits const* units = axis->units();
    if (units) {
        if (autoMin && low != DBL_MAX && units->floor() != DBL_MAX)
            low = std::max(low, units->floor());
        if (autoMax && high != -DBL_MAX && units->ceiling() != DBL_MAX)
            high = std::min(high, units->scale(units->ceiling()));
        // An automatic range ends at the longest pace a label can show: a crawl at a transition
        // would otherwise stretch the axis to paces that every tick shows as not available.
        if (autoMax && high != -DBL_MAX && dynamic_cast<VXPaceUnits const*>(units))
            high = std::min(high, VXPaceUnits::longestShown());
    }
    // Only automatic ends are recomputed. Without values or unit limits, a maximum fixed at 50
    // gives 0 to 50, and a minimum fixed at 20 gives 20 to 30.
    if (low == DBL_MAX || almostEqual(low, high) || low > high) {
        if (autoMin)
            low = (low == DBL_MAX || low > high) ? 0.0 : low - 5;
        if (autoMax)
            widenDegenerate(units, low, high);
    }
    axis->setMinScale(low);
    axis->setMaxScale(high);
}

VXDataFrame* VXChartThread::gaussianSmooth(VXDataFrame* frame, double sigma, double width)
{
    // Smaller settings leave the data as it is: a smoothing of 0.5 has no effect, even though
    // buildChart passes it on.
    if (width < 3 || sigma < 1)
        return frame;
    VXExpressionParser parser("", nullptr);
    std::unique_ptr<VXDataFrame> sides(oneValueFrame(2));
    std::unique_ptr<VXDataFrame> sigmaFrame(oneValueFrame(sigma));
    std::unique_ptr<VXDataFrame> widthFrame(oneValueFrame(width));
    std::unique_ptr<VXDataFrame> kernel(parser.gaussian(sigmaFrame.get(), widthFrame.get()));
    sigmaFrame.reset();
    widthFrame.reset();
    VXDataFrame* result = kernel ? parser.filter(frame, kernel.get(), sides.get()) : nullptr;
    // If no kernel or no filtered frame results, the input is returned undeleted, so the caller
    // has exactly one frame to delete either way.
    if (!result)
        return frame;
    delete frame;
    return result;
}
