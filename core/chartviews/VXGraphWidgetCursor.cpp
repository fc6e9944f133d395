/*
 * Turns a mouse position over a facet into a data value shared through the root widget, and places
 * crosshair lines where the plots meet that value. moveCursor snaps the mouse to a plotted point
 * and publishes its value with units; updateCursor reads the shared value back, picks a plot in
 * each facet and hands its point to the two place methods. These highlight the axis, move the line
 * and invalidate the areas touched. Published values include the plot's shift, so plots with
 * different shifts can be compared. DBL_MAX marks a missing value and maxPoint a missing position.
 */
#include "chartviews/VXCursorContent.h"
#include "chartviews/VXGraphWidget.h"

#include "charts/VXGraphConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXLegendItem.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringPairs.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXNativeWidgetBase.h"

#include <cfloat>
#include <cmath>
#include <vector>

// Creates the line on first request and keeps it in _cursors, so later calls with the same key get
// the same object. A new line starts hidden and has no place until storeLine gives it one.
VXCursorContent* VXGraphWidget::cursor(std::string const& key)
{
    auto it = _cursors.find(key);
    if (it != _cursors.end())
        return it->second;
    auto* line = new VXCursorContent(nullptr);
    line->setTag(key);
    line->setVisible(false);
    _cursors[key] = line;
    return line;
}

// Needs _hoverFacet to be set beforehand. If no plot offers a point with a readable value, it
// returns before touching the cursor state, so the last published position stays in force. It
// moves no lines itself: that happens in updateCursor, from the published value.
void VXGraphWidget::moveCursor(VXPoint const& point)
{
    if (!graphConfig() || !_hoverFacet)
        return;
    VXPoint local = point;
    // The plots are asked in coordinates relative to the plot area: with the area at (40, 10), a
    // mouse at (100, 30) becomes (60, 20). maxPoint is a marker, not a position, and must pass
    // through unshifted.
    if (point != maxPoint) {
        VXRect const plotArea = plotRectForFacet(_hoverFacet);
        local = VXPoint(point.x() - plotArea.x(), point.y() - plotArea.y());
    }
    // One visible scatter plot switches the search mode for the whole facet, so it has to be known
    // before the first plot is asked.
    bool scatter = false;
    for (auto c = _hoverFacet->firstChild(); c != _hoverFacet->lastChild(); ++c) {
        auto* plot = dynamic_cast<VXPlotContent*>(*c);
        if (plot && plot->visible() && plot->isScatter())
            scatter = true;
    }
    // Starts below the DBL_MAX that distance is preset to, so a plot that returns an index but
    // leaves the distance unset cannot win. On equal distances the earlier plot is kept.
    double best = FLT_MAX;
    VXPlotContent* bestPlot = nullptr;
    unsigned int bestIndex = VXPlotContent::notFound;
    VXPoint bestPoint = maxPoint;
    for (auto c = _hoverFacet->firstChild(); c != _hoverFacet->lastChild(); ++c) {
        auto* plot = dynamic_cast<VXPlotContent*>(*c);
        if (!plot || !plot->visible())
            continue;
        double distance = DBL_MAX;
        unsigned int const index = plot->indexClosestToPoint(scatter, local, bestIndex, distance);
        if (index == VXPlotContent::notFound)
            continue;
        if (distance < best) {
            best = distance;
            bestPlot = plot;
            bestIndex = index;
            bestPoint = plot->pointAtIndex(index);
        }
    }
    double x, y;
    std::string xUnits, yUnits;
    if (!bestPlot || !bestPlot->valueAtIndex(bestIndex, x, xUnits, y, yUnits))
        return;
    _cursorPoint = bestPoint;
    // The widget keeps the plot's own x, taken before the shift is added below; the root widget
    // receives the shifted one.
    _cursorValue = x;
    _cursorFacet = _hoverFacet;
    VXPoint const shift = bestPlot->shift();
    if (x != DBL_MAX)
        x += shift.x();
    if (y != DBL_MAX)
        y += shift.y();
    if (VXRootWidget* r = rootWidget()) {
        r->setGlobalCursorPosition(x, xUnits, y, yUnits);
        r->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    }
}

// Takes a rectangle already in root coordinates and converts nothing. Empty rectangles are
// dropped, and without a native widget the call does nothing.
void VXGraphWidget::invalidateRootRect(VXRect const& r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->invalidateRect(r);
}

void VXGraphWidget::storeLine(VXCursorContent* line, VXRect r, bool tracking)
{
    if (r == line->rect() && line->trackingMouse() == tracking)
        return;
    line->setTrackingMouse(tracking);
    // The old rectangle has to be invalidated before setRect replaces it, or the line would leave
    // its former image behind.
    invalidateRootRect(line->rect());
    line->setRect(r);
    invalidateRootRect(r);
}

// The point is relative to the plot area and the range is half open: in a plot 200 wide, x = 0
// shows the line and x = 200 hides it. A maxPoint hides it too, whatever show says.
void VXGraphWidget::placeVerticalLine(VXFacetContent* facet, VXPlotContent* plot, VXRect const& plotRect,
                                      VXPoint const& point, bool show, bool tracking)
{
    VXCursorContent* line = cursor(facet->tag() + "X");
    VXContent* root = content();
    bool const inside = show && point != maxPoint && point.x() >= 0 && point.x() < plotRect.width();
    if (!inside) {
        line->setVisible(false);
        invalidateRootRect(line->rect());
        // The axis comes from the facet here because plot may be null when there is nothing to
        // show.
        if (VXXAxisGraphContent* axis = facet->facetXAxis()) {
            axis->setHighlight(DBL_MAX, "");
            VXRect strip = axis->convertToAncestor(root, axis->rect());
            strip.setX(0);
            strip.setWidth(root->rect().width());
            invalidateRootRect(strip);
        }
        return;
    }
    line->setVisible(true);
    // The oversized height is cut to the plot by the intersection: for x = 50 in a 200 by 100 plot
    // the result is (50, 0, 1, 100).
    VXRect r(point.x(), 0, 1, FLT_MAX);
    r.intersectRect(VXRect(0, 0, plotRect.width(), plotRect.height()));
    if (VXXAxisGraphContent* axis = plot ? plot->xAxis() : nullptr) {
        double const v = roundToDouble(axis->unscale(r.x()), -5);
        bool changed = false;
        // On a labelled axis the value is rounded to a label index, and an index past the last
        // label leaves the highlight as it was. Negative values and axes without labels take the
        // other branch, which highlights the bare value with no text.
        if (!axis->labels().empty() && v >= 0) {
            unsigned int const n = roundToUnsigned(v);
            if (n < axis->labels().size() && axis->highlight() != v) {
                axis->setHighlight(n, axis->labels()[n]);
                changed = true;
            }
        } else if (axis->highlight() != v) {
            axis->setHighlight(v, "");
            changed = true;
        }
        if (changed) {
            VXRect strip = axis->convertToAncestor(root, axis->rect());
            strip.setX(0);
            strip.setWidth(root->rect().width());
            strip.setY(strip.y() - 1);
            strip.setHeight(strip.height() + 2);
            invalidateRootRect(strip);
        }
    }
    // Moves the line from plot to facet to root coordinates. This must follow the unscale call,
    // which takes a plot-relative x. With the plot at (40, 10) in a facet at (0, 300), (50, 0)
    // ends at (90, 310).
    r.offset(plotRect.origin());
    r.offset(facet->rect().origin());
    storeLine(line, r, tracking);
}

void VXGraphWidget::placeHorizontalLine(VXFacetContent* facet, VXPlotContent* plot, VXRect const& plotRect,
                                        VXPoint const& point, bool show, bool tracking)
{
    VXCursorContent* line = cursor(facet->tag() + "Y");
    VXContent* root = content();
    bool const inside = show && point != maxPoint && point.y() >= 0 && point.y() < plotRect.height();
    if (!inside) {
        line->setVisible(false);
        invalidateRootRect(line->rect());
        return;
    }
    line->setVisible(true);
    VXRect r(0, point.y(), FLT_MAX, 1);
    r.intersectRect(VXRect(0, 0, plotRect.width(), plotRect.height()));
    // Aligned before the axis is read, so the highlighted value belongs to the row where the line
    // is really drawn.
    r = VXCustomWidget::alignToPixel(r);
    if (VXYAxisGraphContent* axis = plot ? plot->yAxis() : nullptr) {
        double const v = axis->unscale(r.y());
        if (axis->highlight() != v) {
            axis->setHighlight(v);
            VXRect strip = axis->convertToAncestor(root, axis->rect());
            strip.setY(0);
            strip.setHeight(root->rect().height());
            invalidateRootRect(strip);
        }
    }
    r.offset(plotRect.origin());
    r.offset(facet->rect().origin());
    storeLine(line, r, tracking);
}

void VXGraphWidget::updateCursor()
{
    VXGraphConfig* config = graphConfig();
    VXContent* root = content();
    if (!config || !visible() || !root)
        return;
    std::string trackedSeries, trackedRange;
    if (VXHomeDocument* home = theDocumentHost()->homeDocument()) {
        std::vector<std::string> parts;
        // The state must split into exactly two parts, series and range; otherwise both stay empty
        // and the plots compete freely. A tracked "power|lap2" matches a plot tagged
        // "main|power|lap2".
        if (splitString(home->widgetState(stringFormat("%s", config->tag().c_str()))["track"], '|', parts) == 2) {
            trackedSeries = parts[0];
            trackedRange = parts[1];
        }
    }
    double gx = DBL_MAX, gy = DBL_MAX;
    std::string gxUnits, gyUnits;
    VXRootWidget* rw = rootWidget();
    if (rw)
        rw->globalCursorPosition(gx, gxUnits, gy, gyUnits);
    bool const tracking = rw ? rw->globalCursorTracking() : true;

    for (auto f = root->firstChild(); f != root->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        if (!facet)
            continue;
        bool showV = false, showH = false;
        VXPlotContent* chosen = nullptr;
        unsigned int index = VXPlotContent::notFound;
        VXRect plotRect;
        VXPoint point = maxPoint;
        // Takes the plot's shift off the shared value before searching its data, the reverse of
        // what moveCursor adds. A shared x of 15 is looked up as 12 in a plot shifted by 3.
        auto ask = [&](VXPlotContent* plot) {
            VXPoint const shift = plot->shift();
            double const x = gx == DBL_MAX ? DBL_MAX : gx - shift.x();
            double const y = gy == DBL_MAX ? DBL_MAX : gy - shift.y();
            return plot->indexClosestToValue(x, gxUnits, y, gyUnits);
        };
        auto plots = [&]() {
            std::vector<VXPlotContent*> list;
            for (auto c = facet->firstChild(); c != facet->lastChild(); ++c)
                if (auto* plot = dynamic_cast<VXPlotContent*>(*c))
                    list.push_back(plot);
            return list;
        }();
        if (!trackedSeries.empty() && !trackedRange.empty()) {
            for (VXPlotContent* plot : plots) {
                std::vector<std::string> parts;
                if (!plot->visible() || splitString(plot->tag(), '|', parts) != 3 || parts[1] != trackedSeries ||
                    parts[2] != trackedRange)
                    continue;
                unsigned int const i = ask(plot);
                if (i != VXPlotContent::notFound) {
                    showV = showH = true;
                    chosen = plot;
                    index = i;
                    plotRect = plot->rect();
                    point = plot->pointAtIndex(i);
                }
                // The first visible match ends the search even if it has no point near the value.
                // The facet then shows no lines rather than falling back to another plot.
                break;
            }
        } else {
            for (VXPlotContent* plot : plots) {
                if (chosen)
                    break;
                if (!plot->visible() || !plot->isScatter() || !plot->xAxis() || !plot->yAxis() ||
                    !plot->xAxis()->units() || !plot->yAxis()->units() ||
                    plot->xAxis()->units()->tag() != gxUnits || plot->yAxis()->units()->tag() != gyUnits)
                    continue;
                // Set before a point is found, which is harmless: without one, point stays
                // maxPoint and both place methods hide their lines.
                showV = showH = true;
                unsigned int const i = ask(plot);
                double x, y;
                std::string xu, yu;
                if (i != VXPlotContent::notFound && plot->valueAtIndex(i, x, xu, y, yu)) {
                    chosen = plot;
                    index = i;
                    point = plot->pointAtIndex(i);
                    plotRect = plot->rect();
                }
            }
            // With no scatter plot chosen, plots sharing just the x units compete and only the
            // vertical line is shown. The smallest x distance wins: for a cursor at 100, a plot
            // offering 101 beats one offering 98.
            if (!chosen) {
                double best = DBL_MAX;
                for (VXPlotContent* plot : plots) {
                    if (!plot->visible() || !plot->xAxis() || plot->isScatter() || !plot->xAxis()->units() ||
                        plot->xAxis()->units()->tag() != gxUnits)
                        continue;
                    showV = true;
                    showH = false;
                    unsigned int const i = ask(plot);
                    double vx, vy;
                    std::string xu, yu;
                    if (i == VXPlotContent::notFound || !plot->valueAtIndex(i, vx, xu, vy, yu))
                        continue;
                    double const distance = std::fabs(gx - vx);
                    if (!chosen || distance < best) {
                        best = distance;
                        chosen = plot;
                        index = i;
                        point = plot->pointAtIndex(i);
                    }
                }
                if (chosen)
                    plotRect = chosen->rect();
            }
        }
        placeVerticalLine(facet, chosen, plotRect, point, showV, tracking);
        placeHorizontalLine(facet, chosen, plotRect, point, showH, tracking);

        // The legends follow the chosen point, not the raw cursor, so their numbers belong to
        // where the line stands. Its value is shifted back to the shared scale first: a stored 98
        // in a plot shifted by 5 becomes 103.
        double cx = DBL_MAX, cy = DBL_MAX;
        if (chosen && index != VXPlotContent::notFound) {
            std::string xu, yu;
            if (chosen->valueAtIndex(index, cx, xu, cy, yu)) {
                VXPoint const shift = chosen->shift();
                if (cx != DBL_MAX)
                    cx += shift.x();
                if (cy != DBL_MAX)
                    cy += shift.y();
            } else {
                // Resets both, in case the failed call has already written to one of them.
                cx = cy = DBL_MAX;
            }
        }
        // Hidden plots are included, so their legend items are refreshed as well. A plot without a
        // matching value gets DBL_MAX, which replaces the number left from the previous cursor
        // position.
        for (VXPlotContent* plot : plots) {
            VXLegendItem* item = plot->legend();
            if (!item)
                continue;
            double value = DBL_MAX;
            if (plot->xAxis() && plot->yAxis() && plot->xAxis()->units() && plot->yAxis()->units() &&
                (showV || showH)) {
                VXPoint const shift = plot->shift();
                double const x = cx == DBL_MAX ? DBL_MAX : cx - shift.x();
                double const y = cy == DBL_MAX ? DBL_MAX : cy - shift.y();
                unsigned int const j = plot->indexMatchingValue(x, plot->xAxis()->units()->tag(), y,
                                                                plot->yAxis()->units()->tag());
                if (j != VXPlotContent::notFound)
                    value = plot->yV().value(j);
            }
            item->setLegendValue(value);
            invalidateContentRect(item);
        }
    }
}
