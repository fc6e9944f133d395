/*
 * Places the content of a graph widget inside its layout rect and sets the scales of the x axes to
 * suit the ranges shown. The widget's layout picks a path by the kind of configuration, and an
 * unstacked chart goes on through three stages: x scales first, then the fit of axes and plots,
 * then width corrections that read the fitted rects. The order matters, because the fit uses the
 * scales and the corrections use the fit. The zoom history, keyed by axis units, carries scales
 * over from one layout to the next.
 */
#include "chartviews/VXGraphWidget.h"

#include "charts/VXGraphConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXHints.h"
#include "ui/VXReportWidget.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "runtime/VXNumbers.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <algorithm>
#include <cfloat>
#include <memory>

void VXGraphWidget::layoutThis()
{
    VXGraphConfig* config = graphConfig();
    if (!config)
        return;
    VXRect const r = layoutRect();
    if (config->configType() == VXGraphConfig::Report) {
        if (_reportWidget)
            _reportWidget->setExteriorRect(r);
        setContentSize(r.size());
        return;
    }
    if (config->configType() != VXGraphConfig::Chart)
        return;
    // A stacked chart is not laid out here; a new width only asks for update(). Going from 800x600
    // to 800x400 therefore does nothing but record the new rect.
    if (config->layoutMode() == VXGraphConfig::LayoutStacked) {
        if (r.width() != _lastLayoutRect.width())
            update();
    } else {
        if (VXContent* root = content()) {
            if (auto* chart = dynamic_cast<VXGraphContent*>(root))
                layoutChart(chart);
            else
                root->setRect(r);
            setContentSize(root->rect().size());
        }
        // Sent once the content size is set, so listeners that ask for the geometry get the new
        // one.
        if (VXRootWidget* w = rootWidget())
            w->onUpdateWidgets(HINT_GRAPHLAYOUTCHANGED, nullptr);
    }
    // Stored last, because the stacked branch above compares the new width with the previous one.
    _lastLayoutRect = r;
}

// Lets the visible y axes size themselves and lays the chart out around them. In SeriesFacet mode
// a second pass gives each visible y axis the width of the widest, so that the facets line up:
// axes 38 and 52 wide both end up 52 wide.
void VXGraphWidget::fitChart(VXGraphContent* chart, VXRect const& interior, int dataSeriesMode)
{
    chart->setRect(interior);
    // Written as a negated test so that a NaN width or height also stops here.
    if (!(chart->rect().width() > 0 && chart->rect().height() > 0))
        return;
    for (auto it = chart->beginYAxis(); it != chart->endYAxis(); ++it) {
        VXYAxisGraphContent* axis = it->second;
        // Decided before the layout, so an axis without visible series is neither fitted nor
        // counted in the common width below.
        axis->setVisible(axis->hasVisibleDataSeries());
        if (axis->visible())
            axis->setAutoSize(VXContent::AutoSizeFit);
    }
    chart->layoutContent();
    if (dataSeriesMode != VXGraphConfig::SeriesFacet)
        return;
    float widest = 0;
    for (auto it = chart->beginYAxis(); it != chart->endYAxis(); ++it) {
        VXYAxisGraphContent* axis = it->second;
        if (!axis->visible())
            continue;
        // With AutoSizeFit left on, the second layoutContent() would size the axis to its own
        // labels again and undo the common width.
        axis->setAutoSize(VXContent::AutoSizeFixed);
        widest = std::max(widest, roundDownToFloat(axis->rect().width()));
    }
    for (auto it = chart->beginYAxis(); it != chart->endYAxis(); ++it) {
        VXYAxisGraphContent* axis = it->second;
        if (!axis->visible())
            continue;
        VXRect r = axis->rect();
        r.setWidth(widest);
        axis->setRect(r);
    }
    chart->layoutContent();
}

// Copies the stored minimum and maximum to each x axis whose units have an entry in the zoom;
// other axes keep their scale. It changes scales only, so the chart needs a layout afterwards for
// the new scale to take effect.
void VXGraphWidget::applyZoom(VXGraphContent* chart, ZoomState const& zoom)
{
    for (auto it = chart->beginXAxis(); it != chart->endXAxis(); ++it) {
        auto found = zoom.find(it->first.first);
        if (found != zoom.end()) {
            it->second->setMinScale(found->second.first);
            it->second->setMaxScale(found->second.second);
        }
    }
}

// Runs a full layout of an unstacked or stacked chart. Ranges set the scale of uDATE axes only at
// athlete level and of uHHMMSS axes only at workout level; other combinations keep the scale they
// have.
void VXGraphWidget::layoutChart(VXGraphContent* chart)
{
    VXGraphConfig* config = graphConfig();
    if (!chart || !config)
        return;
    std::string const level = _document ? _document->documentLevel() : std::string();
    bool const athlete = level == xATHLETELEVEL;
    bool const workout = level == xWORKOUTLEVEL;

    // The rows of a stacked chart each carry their own part of the timeline: neither the zoom
    // (kept by units) nor the ranges' extent may give them all one scale.
    bool const stackedRows = config->layoutMode() == VXGraphConfig::LayoutStacked;
    if (!stackedRows && config->rangesMode() == VXGraphConfig::RangesHighlight) {
        for (auto it = chart->beginXAxis(); it != chart->endXAxis(); ++it) {
            VXXAxisGraphContent* axis = it->second;
            std::string const units = it->first.first;
            // With no history yet, the axis records its present scale as the bottom entry. Later
            // layouts take the scale from the newest entry instead, which is how a zoom outlives a
            // relayout.
            if (_zoomHistory.empty()) {
                ZoomState bottom;
                bottom[units] = {axis->minScale(), axis->maxScale()};
                _zoomHistory.push_back(bottom);
                continue;
            }
            auto found = _zoomHistory.back().find(units);
            if (found != _zoomHistory.back().end()) {
                axis->setMinScale(found->second.first);
                axis->setMaxScale(found->second.second);
            }
        }
    } else if (VXContent* root = stackedRows ? nullptr : content()) {
        // Throughout these loops lastChild() is the end position and is not itself visited.
        for (auto f = root->firstChild(); f != root->lastChild(); ++f) {
            auto* facet = dynamic_cast<VXFacetContent*>(*f);
            if (!facet || !_document)
                continue;
            // DBL_MAX stands for "no visible range found"; a facet that still has it after the
            // loop is left alone.
            double start = DBL_MAX;
            double longest = 0;
            for (auto c = facet->firstChild(); c != facet->lastChild(); ++c) {
                auto* plot = dynamic_cast<VXPlotContent*>(*c);
                if (!plot || !plot->visible())
                    continue;
                // A copy: a sync moves the athlete's standard ranges on its own thread.
                std::unique_ptr<VXRangeItemBase> const range(_document->copyRangeByTag(plot->rangeTag()));
                if (!range)
                    continue;
                // The first range sets the start; after that the athlete level keeps the latest
                // start and the workout level the earliest, while the longest length is kept
                // apart. Ranges from 10 for 7 and from 20 for 5 give start 20, longest 7 at
                // athlete level, and start 10, longest 7 at workout level.
                if (start == DBL_MAX)
                    start = range->from();
                else if (athlete)
                    start = std::max(start, range->from());
                else if (workout)
                    start = std::min(start, range->from());
                longest = std::max(longest, range->length());
            }
            VXXAxisGraphContent* x = facet->facetXAxis();
            if (!x || start == DBL_MAX || !x->units())
                continue;
            // A date scale includes its last day, hence the 1 taken off: start 20 and length 7
            // give 20 to 26. The time scale below runs to the full 27.
            if (x->units()->tag() == uDATE && athlete) {
                x->setMinScale(start);
                x->setMaxScale(start + longest - 1);
            } else if (x->units()->tag() == uHHMMSS && workout) {
                x->setMinScale(start);
                x->setMaxScale(start + longest);
            }
        }
    }

    // The pointers into the tree may not survive the layout.
    _hoverSelectable = nullptr;
    _clickedContent = nullptr;
    forgetContent(nullptr);
    fitChart(chart, layoutRect(), config->dataSeriesMode());

    bool hasFacet = false;
    // Only facets keep the place the fit gave them; other children are stretched over the whole
    // layout rect.
    for (auto c = chart->firstChild(); c != chart->lastChild(); ++c) {
        if (dynamic_cast<VXFacetContent*>(*c))
            hasFacet = true;
        else
            (*c)->setRect(layoutRect());
    }
    if (!hasFacet)
        chart->setRect(layoutRect());

    if (!stackedRows && config->rangesMode() == VXGraphConfig::RangesFacet &&
        chart->beginXAxis() != chart->endXAxis()) {
        // All facets get the smallest multiplier found among the chart's x axes, so that they
        // share one scale. The condition above ensures at least one axis, so DBL_MAX does not
        // remain as the result.
        double m = DBL_MAX;
        for (auto it = chart->beginXAxis(); it != chart->endXAxis(); ++it)
            m = std::min(m, it->second->scaleMultiplier());
        VXContent* root = content();
        for (auto f = root ? root->firstChild() : chart->lastChild(); root && f != root->lastChild(); ++f) {
            auto* facet = dynamic_cast<VXFacetContent*>(*f);
            VXXAxisGraphContent* x = facet ? facet->facetXAxis() : nullptr;
            if (!x || !x->units())
                continue;
            std::string const units = x->units()->tag();
            if (!((units == uDATE && athlete) || (units == uHHMMSS && workout)))
                continue;
            // Read before setRectToScale() changes the axis; the difference from the new width is
            // needed to move the y axes.
            float const w0 = x->rect().width();
            if (!(w0 > 0) || !x->setRectToScale(m))
                continue;
            // Fixed, so that the layout on the next line keeps the width just set.
            x->setAutoSize(VXContent::AutoSizeFixed);
            x->layoutContent();
            float const w1 = x->rect().width();
            for (auto c = facet->firstChild(); c != facet->lastChild(); ++c) {
                if (auto* plot = dynamic_cast<VXPlotContent*>(*c)) {
                    if (!plot->visible())
                        continue;
                    VXRect r = plot->rect();
                    r.setWidth(w1);
                    plot->setRect(r);
                    plot->layoutContent();
                } else if (auto* y = dynamic_cast<VXYAxisGraphContent*>(*c)) {
                    // Only y axes to the right of the x axis have to follow its new end. If the
                    // width goes from 400 to 300, an axis at 410 moves to 310; one on the left
                    // stays.
                    if (y->rect().x() > x->rect().x()) {
                        VXRect r = y->rect();
                        r.setX(r.x() + (w1 - w0));
                        y->setRect(r);
                        y->layoutContent();
                    }
                }
            }
        }
    }
    // Comes last because the plots only now have their final rects.
    updateHighlightWithRanges();
}
