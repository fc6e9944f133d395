/*
 * Turns one data series over one range into drawable content in a facet: a plot with its axes, or
 * an annotation text. addPlotToFacet() drives the plot path: createPlot() picks the plot class and
 * colour and fills the legend, then createYAxis() and createXAxis() supply the axes the plot is
 * added to. Axes are shared through the chart: the first facet to need one creates and configures
 * it, and later facets get an axis linked to that master.
 */
#include "chartviews/VXChartThread.h"

#include "drawing/VXAnnotationContent.h"
#include "drawing/VXBarPlotContent.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXGridlinePlotContent.h"
#include "drawing/VXLinePlotContent.h"
#include "drawing/VXSquareLinePlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXRangeItemBase.h"

#include <cfloat>

// Returns null when no plot could be made, and a plot without axes when both line and symbol style
// are "none". createPlot() rejects a null facet or range, so both can be used once a plot came
// back.
VXPlotContent* VXChartThread::addPlotToFacet(VXFacetContent* facet, VXDataSeriesConfig const& series,
                                             VXRangeItemBase const* range, VXVector const& x, VXVector const& y,
                                             VXPoint const& shift, unsigned int rangeIndex, unsigned int rangeCount)
{
    VXPlotContent* plot = createPlot(facet, series, range, x, y, shift, rangeIndex, rangeCount);
    if (!plot)
        return nullptr;
    // pruneTrackedSeries() in the graph widget splits this tag at the bars and expects exactly
    // three parts, with the series before the range.
    plot->setTag("plot|" + series.tag() + "|" + range->tag());
    if (series.lineStyle() == "none" && series.symbolStyle() == "none")
        return plot;
    VXDocumentHost* app = theDocumentHost();
    if (VXYAxisGraphContent* yAxis = createYAxis(*app->unitsWithTag(series.unitsyTag()), series, facet))
        yAxis->addPlot(plot);
    if (series.unitsxTag() != uINVALID || x.length() > 0) {
        if (VXXAxisGraphContent* xAxis = createXAxis(*app->unitsWithTag(series.unitsxTag()), range->tag(), facet)) {
            xAxis->addPlot(plot);
            if (x.hasStrings()) {
                // The axis may already serve another plot of this facet, so its old labels go
                // first; otherwise a shorter list would leave some of them behind its end.
                xAxis->clearLabels();
                for (unsigned int i = 0; i < x.length(); ++i)
                    xAxis->setLabel(i, x.stringValue(i));
            }
        }
    }
    return plot;
}

VXPlotContent* VXChartThread::createPlot(VXFacetContent* facet, VXDataSeriesConfig const& series,
                                         VXRangeItemBase const* range, VXVector const& x, VXVector const& y,
                                         VXPoint const& shift, unsigned int rangeIndex, unsigned int)
{
    if (!facet || !range)
        return nullptr;
    VXColor color = series.color();
    // Ranges of one series are told apart by hue, a ninth of the colour circle per index; index 0
    // keeps the configured colour. A hue of 0.95 at index 1 becomes 1.061 and wraps to 0.061.
    if (rangeIndex > 0) {
        float hue = color.h() + 0.1111111f * static_cast<float>(rangeIndex);
        if (hue >= 1)
            hue -= 1;
        color = VXColor::colorWithHSV(hue, color.s(), color.v(), color.alpha());
    }
    std::string const type = series.chartType();
    VXPlotContent* plot = nullptr;
    if (type == "line")
        plot = new VXLinePlotContent(facet, series.tag(), range->tag(), color, series.lineStyle(), series.lineWeight(),
                                     series.symbolStyle(), series.symbolSize(), x, y, shift);
    else if (type == "squareline")
        plot = new VXSquareLinePlotContent(facet, series.tag(), range->tag(), color, series.lineStyle(),
                                           series.lineWeight(), series.symbolStyle(), series.symbolSize(), x, y,
                                           shift);
    else if (type == "bar")
        plot = new VXBarPlotContent(facet, series.tag(), range->tag(), color, x, y, shift);
    else
        return nullptr;
    if (series.showInLegend())
        facet->addPlotToLegend(plot, *theDocumentHost()->unitsWithTag(series.unitsyTag()), series.rounding(), series.title(),
                               series.tag(), range->displayName(), range->tag());
    return plot;
}

// Tries three sources in turn: an axis of these units already in the facet, a master in the chart
// to link to, then a new axis. Only the new one reads the configuration, so the first series to
// ask for the units decides whether the axis takes a series colour.
VXYAxisGraphContent* VXChartThread::createYAxis(VXUnits const& units, VXDataSeriesConfig const& series,
                                                VXFacetContent* facet)
{
    if (!_chart || units.tag() == uINVALID)
        return nullptr;
    if (VXYAxisGraphContent* own = facet->facetYAxisByUnits(units.tag()))
        return own;
    VXDocumentHost* app = theDocumentHost();
    if (VXYAxisGraphContent* master = _chart->findYAxis(units.tag())) {
        auto* linked = new VXYAxisGraphContent(facet, master);
        linked->setFont(app->font(fH6));
        return linked;
    }
    VXYAxisGraphContent* axis = _chart->createYAxis(facet, units);
    VXAxisConfig const* config = _config.yAxisConfig(units.tag());
    axis->setMinScale(units.scale(config->minScaleX()));
    axis->setMaxScale(units.scale(config->maxScaleX()));
    axis->setScaleFunction(static_cast<VXYAxisGraphContent::ScaleFunction>(config->scaleFunction()));
    axis->setDisplayLabel(config->displayLabel());
    axis->setInvert(config->invert());
    if (series.yaxisMatchesColor())
        axis->setColor(series.color());
    else if (config->color() != colorClear)
        axis->setColor(config->color());
    else
        axis->setColor(app->color(VXPlatform::ColorAxis));
    auto* gridlines = new VXGridlinePlotContent(facet);
    axis->addPlot(gridlines);
    gridlines->setVisible(config->gridlines());
    axis->setFont(app->font(fH6));
    return axis;
}

// A facet's existing x axis is returned whatever units are asked for. Across facets, an axis is
// shared only when both units and key match, and addPlotToFacet() passes the range tag as the key.
VXXAxisGraphContent* VXChartThread::createXAxis(VXUnits const& units, std::string const& key, VXFacetContent* facet)
{
    if (VXXAxisGraphContent* own = facet->facetXAxis())
        return own;
    if (!_chart)
        return nullptr;
    VXDocumentHost* app = theDocumentHost();
    if (VXXAxisGraphContent* master = _chart->findXAxis(units.tag(), key)) {
        auto* linked = new VXXAxisGraphContent(facet, master);
        linked->setFont(app->font(fH6));
        return linked;
    }
    VXXAxisGraphContent* axis = _chart->createXAxis(facet, units, key);
    VXAxisConfig const* config = _config.xAxisConfig(units.tag());
    double const minimum = config->minScaleX();
    double const maximum = config->maxScaleX();
    // DBL_MAX is handed on as it is, because scaling would turn the marker into an ordinary
    // number.
    axis->setMinScale(minimum == DBL_MAX ? DBL_MAX : units.scale(minimum));
    axis->setMaxScale(maximum == DBL_MAX ? DBL_MAX : units.scale(maximum));
    axis->setScaleFunction(static_cast<VXXAxisGraphContent::ScaleFunction>(config->scaleFunction()));
    axis->setDisplayLabel(config->displayLabel());
    axis->setFont(app->font(fH6));
    return axis;
}

VXAnnotationContent* VXChartThread::addAnnotationToFacet(VXFacetContent* facet, VXDataSeriesConfig const& series,
                                                         VXRangeItemBase const* range, VXVector const&,
                                                         VXVector const& y, VXPoint const&)
{
    if (!facet || !range)
        return nullptr;
    std::string const position = series.annotation();
    std::string text = series.title();
    // Puts the separator only between parts, so an empty title leaves no leading dash: "Peak",
    // "Lap 2" and "300 W" give "Peak - Lap 2 - 300 W".
    auto append = [&text](std::string const& part) {
        if (!text.empty())
            text += " - ";
        text += part;
    };
    if (_config.rangesMode() != VXGraphConfig::RangesFacet && _rangeTags.size() > 1)
        append(range->displayName());
    // DBL_MAX stands for no value. A single y value is used at every position; with more, a left
    // position takes the first and a right one the last, and other positions show none.
    double value = DBL_MAX;
    if (y.length() == 1)
        value = y.value(0);
    else if (position == xABOVELEFT || position == xBELOWLEFT)
        value = y.firstV().value(0);
    else if (position == xABOVERIGHT || position == xBELOWRIGHT)
        value = y.lastV().value(0);
    if (value != DBL_MAX) {
        std::string const formatted =
            theDocumentHost()->unitsWithTag(series.unitsyTag())->formatWithUnits(value, series.rounding());
        if (!formatted.empty())
            append(formatted);
    }
    return new VXAnnotationContent(facet, position, text, series.color(), value, series.unitsyTag());
}
