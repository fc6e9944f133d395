/*
 * Turns mouse movement over a graph into three effects: the tracking cursor, the highlight of a
 * selectable item, and "solo", where pointing at a legend, series, range or y axis hides the plots
 * that don't belong to it. Entering and leaving go through the same path as moving. Each move
 * compares what is under the mouse with the remembered hover pointers and repaints only on a
 * change. Those pointers refer to nodes of the content tree and do not own them.
 */
#include "chartviews/VXGraphWidget.h"

#include "charts/VXGraphConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXGridlinePlotContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXSelectableGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXStringPairs.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <cstdlib>
#include <vector>

bool VXGraphWidget::onMouseEnter(VXPoint point)
{
    onMouseMove(point);
    return VXCustomScrollingWidget::onMouseEnter(point);
}

// The exit point goes through the move handler first, so that hover and solo effects end if
// nothing lies under it. The position is reset afterwards, because the move handler stores the
// point it is given.
bool VXGraphWidget::onMouseExit(VXPoint point)
{
    onMouseMove(point);
    _mousePosition = maxPoint;
    return VXCustomScrollingWidget::onMouseExit(point);
}

bool VXGraphWidget::onMouseMove(VXPoint point)
{
    VXContent* root = content();
    VXGraphConfig* config = graphConfig();
    // The tree is searched only when no layout is running and the widget is not busy, since its
    // nodes may be changing. The base class still gets the event.
    if (root && layoutDepth() == 0 && !busy() && config) {
        _hoverFacet = nullptr;
        for (auto f = root->firstChild(); f != root->lastChild(); ++f) {
            auto* facet = dynamic_cast<VXFacetContent*>(*f);
            if (facet && plotRectForFacet(facet).hasPoint(point)) {
                _hoverFacet = facet;
                break;
            }
        }
        // Outside the plot rects the cursor stays where it was. With a root widget, its global
        // tracking switch decides whether the cursor follows the mouse.
        if (_hoverFacet) {
            VXRootWidget* r = rootWidget();
            if (!r || r->globalCursorTracking())
                moveCursor(point);
        }

        VXContent* hit = root->hitTest(point);
        VXContent* selectable = nullptr;
        // The hit may be a small part inside a selectable item, so the search climbs to the
        // nearest ancestor that is selectable.
        for (VXContent* node = hit; node; node = node->parent())
            if (dynamic_cast<VXSelectableGraphContent*>(node)) {
                selectable = node;
                break;
            }
        // The old item loses its hover state before the new one gets it. The color is set after
        // each change of state, because it is derived from that state.
        if (selectable != _hoverSelectable) {
            if (_hoverSelectable) {
                _hoverSelectable->setHover(false);
                _hoverSelectable->setColorForState();
                invalidateContentRect(_hoverSelectable);
            }
            _hoverSelectable = selectable;
            if (selectable) {
                selectable->setHover(true);
                selectable->setColorForState();
                invalidateContentRect(selectable);
            }
        }
        VXContent* candidate = soloCandidate(hit);
        if (candidate != _hoverSoloContent)
            updateSolo(candidate);
    }
    if (layoutDepth() == 0)
        _mousePosition = point;
    VXCustomScrollingWidget::onMouseMove(point);
    return true;
}

// Climbs from the hit towards the root and returns the first node that can be shown alone. This
// makes sense only where plots lie over each other, so each kind of tag depends on the overlap
// mode of series or ranges. The caller must have checked that there is a configuration.
VXContent* VXGraphWidget::soloCandidate(VXContent* hit) const
{
    VXGraphConfig* config = graphConfig();
    bool const seriesOverlap = config->dataSeriesMode() == VXGraphConfig::SeriesOverlap;
    bool const rangesOverlap = config->rangesMode() == VXGraphConfig::RangesOverlap;
    for (VXContent* node = hit; node; node = node->parent()) {
        std::string const& tag = node->tag();
        if ((seriesOverlap || rangesOverlap) && tag.compare(0, 6, "legend") == 0)
            return node;
        if (seriesOverlap && tag.compare(0, 6, "series") == 0)
            return node;
        // The prefix range| is 6 characters long, so substr(6) is the range's own tag. The
        // transient selection is passed over, or it would solo itself while the user works with
        // it.
        if (rangesOverlap && tag.compare(0, 5, "range") == 0 &&
            !(tag.size() > 6 && startsWith(tag.substr(6), rTRANSIENT)))
            return node;
        if (seriesOverlap && tag.compare(0, 5, "yaxis") == 0)
            return node;
    }
    return nullptr;
}

// Tells whether a plot shows when nothing is soloed. Grid line plots follow the setting of their y
// axis; other plots follow the "hidden" entry of their series, and a missing entry or home
// document means shown.
bool VXGraphWidget::plotNormallyVisible(VXPlotContent const* plot) const
{
    VXGraphConfig* config = graphConfig();
    if (dynamic_cast<VXGridlinePlotContent const*>(plot)) {
        VXYAxisGraphContent const* axis = plot->yAxis();
        if (!axis || !axis->units())
            return plot->visible();
        return config->yAxisConfig(axis->units()->tag())->gridlines();
    }
    VXHomeDocument* home = theDocumentHost()->homeDocument();
    if (!home)
        return true;
    VXStringPairs& state =
        home->widgetState(stringFormat("%s:%s", config->tag().c_str(), plot->seriesTag().c_str()));
    return std::atoi(state["hidden"].c_str()) == 0;
}

// Shows only the plots that belong to the candidate, or with null brings back the normal
// visibility. It relies on a root content being present, which the move handler checks.
void VXGraphWidget::updateSolo(VXContent* candidate)
{
    VXContent* root = content();
    std::vector<VXPlotContent*> plots;
    for (auto f = root->firstChild(); f != root->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        if (!facet)
            continue;
        for (auto c = facet->firstChild(); c != facet->lastChild(); ++c)
            if (auto* plot = dynamic_cast<VXPlotContent*>(*c))
                plots.push_back(plot);
    }
    // Everything is hidden first and the matches are then switched on. The "hidden" setting is not
    // consulted, so pointing at the legend of a hidden series shows that series for the moment.
    if (candidate) {
        for (VXPlotContent* plot : plots) {
            plot->setVisible(false);
            invalidateContentRect(plot);
        }
        std::string const& tag = candidate->tag();
        std::vector<std::string> parts;
        unsigned int const n = splitString(tag, '|', parts);
        if (startsWith(tag, "legend")) {
            // A tag legend|s|r keeps one series in one range, while series|s keeps that series in
            // all ranges and range|r all series of that range. A tag with another number of fields
            // leaves every plot hidden.
            if (n == 3)
                for (VXPlotContent* plot : plots)
                    if (plot->seriesTag() == parts[1] && plot->rangeTag() == parts[2])
                        plot->setVisible(true);
        } else if (startsWith(tag, "series")) {
            if (n == 2)
                for (VXPlotContent* plot : plots)
                    if (plot->seriesTag() == parts[1])
                        plot->setVisible(true);
        } else if (startsWith(tag, "range")) {
            if (n == 2)
                for (VXPlotContent* plot : plots)
                    if (plot->rangeTag() == parts[1])
                        plot->setVisible(true);
        } else if (startsWith(tag, "yaxis")) {
            // An axis knows its plots, so they are taken from it and not matched by tag.
            if (auto* axis = dynamic_cast<VXYAxisGraphContent*>(candidate))
                for (auto it = axis->beginPlot(); it != axis->endPlot(); ++it)
                    (*it)->setVisible(true);
        }
    } else {
        for (VXPlotContent* plot : plots) {
            plot->setVisible(plotNormallyVisible(plot));
            invalidateContentRect(plot);
        }
    }
    invalidateContentRect(root);
    // Remembered so that further moves over the same content do not start this work again.
    _hoverSoloContent = candidate;
}
