/*
 * Builds the stacked workout chart on the worker thread by cutting one long timeline into rows.
 * buildStackedChart first plots the enabled series over the whole length, lets autoScale and
 * layoutOwnChart settle that row, and then reads the x axis width as the page length. The first
 * row is cut back to this page, and each further row queries the series again for its own facet.
 * The loop ends at the range's length, on a quit request or when the first row gets no axis.
 */
#include "chartviews/VXWorkoutChartThread.h"

#include "charts/VXAxisConfig.h"
#include "charts/VXDataSeriesConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <cfloat>
#include <memory>

namespace {

std::string onlyText(VXDataFrame const* frame, std::string const& name)
{
    // Only a vector of exactly one element gives its text; a missing, empty or longer one yields
    // uINVALID, so the caller has a tag to look up in either case. The frame must not be null.
    VXVector const* v = frame->vectorByName(name);
    return v && v->length() == 1 ? v->stringValue(0) : uINVALID;
}

} // namespace

void VXWorkoutChartThread::layoutOwnChart(VXGraphContent* chart) const
{
    // The zoom goes in before the fit, and only where ranges are highlighted; in the other range
    // modes the copied state is ignored.
    if (_hasZoom && config().rangesMode() == VXGraphConfig::RangesHighlight)
        VXGraphWidget::applyZoom(chart, _zoom);
    VXGraphWidget::fitChart(chart, _layout, config().dataSeriesMode());
}

void VXWorkoutChartThread::autoScale(VXYAxisGraphContent* axis)
{
    // DBL_MAX in a scale marks that end as automatic. As the start value of lo it also loses to
    // the first real minimum, as -DBL_MAX does for hi against the first maximum.
    bool const autoMin = axis->minScale() == DBL_MAX;
    bool const autoMax = axis->maxScale() == DBL_MAX;
    if (!autoMin && !autoMax)
        return;
    double lo = axis->minScale();
    double hi = autoMax ? -DBL_MAX : axis->maxScale();
    for (auto it = axis->beginPlot(); it != axis->endPlot(); ++it) {
        double const minY = (*it)->minY();
        double const maxY = (*it)->maxY();
        // Bounds of DBL_MAX mean the plot has none to offer; letting them in would push hi to
        // DBL_MAX.
        if (minY == DBL_MAX || maxY == DBL_MAX)
            continue;
        if (autoMin)
            lo = std::min(lo, minY);
        if (autoMax)
            hi = std::max(hi, maxY);
    }
    VXUnits const* units = axis->units();
    double const floor = units ? units->floor() : DBL_MAX;
    double const ceiling = units ? units->ceiling() : DBL_MAX;
    if (floor != DBL_MAX && lo != DBL_MAX && autoMin)
        lo = std::max(lo, floor);
    if (ceiling != DBL_MAX && hi != -DBL_MAX && hi != DBL_MAX && autoMax)
        hi = std::min(hi, units->scale(ceiling));
    bool const unusable = lo == DBL_MAX || hi == DBL_MAX || hi == -DBL_MAX;
    // No plot bounds, a flat line or crossed ends leave no usable span. With both ends automatic
    // and no units' bounds, no data gives 0 to 10 and a flat line at 150 gives 145 to 155. A fixed
    // minimum of 200 over data peaking at 150 gives 200 to 210.
    if (unusable || almostEqual(lo, hi) || lo > hi) {
        if (autoMin)
            lo = (unusable || lo > hi) ? 0 : lo - 5;
        if (autoMax) {
            hi = lo + 10;
            // Moves the window up as a whole so that it starts at the floor: with a scaled floor
            // of 0, -5 to 5 becomes 0 to 10. A floor other than DBL_MAX implies that units is set,
            // so it is not tested again.
            if (floor != DBL_MAX && units->scale(floor) > lo) {
                double const shift = units->scale(floor) - lo;
                lo += shift;
                hi += shift;
            }
            if (ceiling != DBL_MAX)
                hi = std::min(hi, units->scale(ceiling));
        }
    }
    axis->setMinScale(lo);
    axis->setMaxScale(hi);
}

void VXWorkoutChartThread::buildStackedChart(RangeList const& ranges)
{
    // The ranges are the thread's own copies, taken on the main thread.
    auto const* range = ranges.empty() ? nullptr : dynamic_cast<VXWorkoutRangeItem const*>(ranges.front());
    // A front item that is not a workout range fails the cast and is treated like an empty list.
    if (!range)
        return;
    VXDocumentHost* app = theDocumentHost();
    auto* chart = new VXGraphContent(nullptr);
    // The thread gets the chart before the checks below, so their early returns leave an empty
    // chart instead of none.
    setChart(chart);
    chart->setRect(_interior);
    if (VXFont const* standard = app->font(100, false, false, false))
        chart->setFacetHeight(14 * standard->lineHeight());
    if (!(_interior.width() > 0 && _interior.height() > 0))
        return;
    // Without a length (a workout without a time channel) the rows would never reach the end.
    double const total = range->length();
    if (total == DBL_MAX || !(total > 0))
        return;

    VXGraphConfig& cfg = mutableConfig();
    auto firstEnabled = [&cfg]() {
        auto it = cfg.beginDataSeries();
        while (it != cfg.endDataSeries() && !it->enabled())
            ++it;
        return it;
    };
    auto nextEnabled = [&cfg](auto it) {
        ++it;
        while (it != cfg.endDataSeries() && !it->enabled())
            ++it;
        return it;
    };

    double pageStart = 0;
    // DBL_MAX means the page length is not known yet, which marks the first row. A length of zero
    // ends the loop, since pageStart would no longer advance.
    double pageLength = DBL_MAX;
    VXFacetContent* facet = nullptr;
    VXXAxisGraphContent* xAxis = nullptr;
    unsigned int facetCount = 0;
    auto series = firstEnabled();
    VXDocumentBase* doc = document();
    while (pageStart != DBL_MAX && series != cfg.endDataSeries() && pageLength != 0 && !isQuit()) {
        VXDataSeriesConfig const& s = *series;
        bool const hidden = isSeriesHidden(s.tag());
        std::unique_ptr<VXDataFrame> frame(doc ? doc->query(this, range, sports(), s.expr()) : nullptr);
        if (frame) {
            VXVector const* xv = frame->vectorByName("x");
            VXVector const* yv = frame->vectorByName("y");
            // The frame owns its vectors, so copies are taken before the reset destroys them.
            VXVector const x = xv ? *xv : VXVector();
            VXVector const y = yv ? *yv : VXVector();
            std::string const unitsX = onlyText(frame.get(), "unitsx");
            std::string const unitsY = onlyText(frame.get(), "unitsy");
            frame.reset();
            // The first series that yields a frame opens the row, and its units set the x axis for
            // the series that follow in it.
            if (!facet) {
                facet = createFacet(chart, s, range);
                std::string const facetTag = stringFormat("facet%u", facetCount++);
                facet->setTag(facetTag);
                VXAxisConfig const* axisConfig = cfg.xAxisConfig(s.unitsxTag());
                xAxis = chart->createXAxis(facet, *app->unitsWithTag(unitsX), facetTag);
                // The first row starts out over the whole range, because the page length comes
                // only from its laid-out width.
                if (pageLength == DBL_MAX) {
                    xAxis->setMinScale(0);
                    xAxis->setMaxScale(total);
                } else {
                    xAxis->setScaleMultiplier(1.0);
                    xAxis->setAutoSize(VXContent::AutoSizeFit);
                    xAxis->setMinScale(pageStart);
                    xAxis->setMaxScale(pageStart + pageLength);
                }
                xAxis->setFont(app->font(fH6));
                xAxis->setDisplayLabel(axisConfig && axisConfig->displayLabel());
            }
            if (VXPlotContent* plot = createPlot(facet, s, range, x, y, nullPoint, 0, 1)) {
                if (hidden)
                    plot->setVisible(false);
                xAxis->addPlot(plot);
                if (VXYAxisGraphContent* yAxis = createYAxis(*app->unitsWithTag(unitsY), s, facet))
                    yAxis->addPlot(plot);
            }
        }
        series = nextEnabled(series);
        if (series != cfg.endDataSeries())
            continue;

        // The row is complete.
        if (pageLength == DBL_MAX && xAxis) {
            for (auto it = facet->beginFacetYAxis(); it != facet->endFacetYAxis(); ++it)
                autoScale(*it);
            layoutOwnChart(chart);
            // At one x unit per pixel the axis width is also the number of units a row holds. A
            // width of 1000 and a length of 3600 give rows starting at 0, 1000, 2000 and 3000, the
            // last one shortened to 600.
            pageLength = xAxis->rect().width();
            xAxis->setMinScale(pageStart);
            xAxis->setMaxScale(pageLength);
            xAxis->setScaleMultiplier(1.0);
            xAxis->setAutoSize(VXContent::AutoSizeFit);
            xAxis->setFont(app->font(fH6));
        }
        // No series gave the first row an axis, so there is no width to page by.
        if (pageLength == DBL_MAX)
            break;
        pageStart += pageLength;
        // almostEqual keeps a rounding remainder from opening one more, nearly empty row.
        if (almostEqual(pageStart, total) || pageStart > total) {
            pageStart = DBL_MAX;
            break;
        }
        if (pageStart + pageLength > total)
            pageLength = total - pageStart;
        series = firstEnabled();
        facet = nullptr;
        xAxis = nullptr;
    }
}
