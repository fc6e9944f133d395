/*
 * Turns a data series into bars by giving each usable sample a coloured child node, placed through
 * the scales of the x and y axes. Every layout drops the old bars and builds new ones from the
 * current scales, so the axes must be laid out first. Drawing adds nothing to what the base class
 * does.
 */
#include "drawing/VXBarPlotContent.h"

#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr double kNA = DBL_MAX;

} // namespace

VXBarPlotContent::VXBarPlotContent(VXContent* parent, std::string const& seriesTag, std::string const& rangeTag,
                                   VXColor const& color, VXVector const& x, VXVector const& y, VXPoint const& shift)
    : VXPlotContent(parent, seriesTag, rangeTag, color, x, y, shift)
{
}

VXBarPlotContent::~VXBarPlotContent() = default;

void VXBarPlotContent::draw(VXDrawingContext* dc)
{
    VXPlotContent::draw(dc);
}

void VXBarPlotContent::addBar(VXRect bar, float width, float height)
{
    // intersectRect cuts the bar down to the plot area; a bar wholly outside gets no node.
    if (!bar.intersectRect(VXRect(0, 0, width, height)))
        return;
    VXContent* node = new VXContent(this);
    node->setBackgroundColor(plotColor(), false);
    node->setRect(bar);
}

void VXBarPlotContent::layoutContent()
{
    removeAll();
    VXRect const r = rect();
    float const W = r.width();
    float const H = r.height();
    VXYAxisGraphContent const* yAxis = this->yAxis();
    if (!yAxis || W == 0)
        return;
    float const baseline = yAxis->scale(0) + shift().y();
    VXVector const x = xV();
    VXVector const y = yV();

    if (x.length() > 0) {
        VXXAxisGraphContent const* xAxis = this->xAxis();
        // Without an x axis, or with an x range that holds no whole unit, there is nothing to share.
        if (!xAxis)
            return;
        // Both ends of the scale count: 0 to 9 makes 10 units, so 250 pixels give 25 each, and a
        // gap of a tenth, rounded up to 3, leaves bars 22 wide.
        double const units = roundUpToDouble(xAxis->maxScale() - xAxis->minScale() + 1);
        if (!(units > 0))
            return;
        float w = static_cast<float>(W / units);
        if (w > 3)
            w -= roundUpToFloat(w * 0.1f);

        unsigned int const n = x.length();
        // Prefilled as not available, so samples beyond the end of a shorter y vector are skipped
        // below.
        std::vector<double> ys(n, kNA);
        if (y.hasNumbers())
            y.values(0, std::min(n, y.length()), ys.data());
        std::vector<double> xs(n, kNA);
        if (x.hasNumbers())
            x.values(0, n, xs.data());
        for (unsigned int i = 0; i < n; ++i) {
            // A missing x value would place its bar far outside the plot.
            if (ys[i] == kNA || (x.hasNumbers() && xs[i] == kNA))
                continue;
            float const top = yAxis->scale(ys[i] + shift().y());
            if (almostEqual(top, baseline))
                continue;
            // Without x numbers the sample's index serves as its x position.
            float const centre = x.hasNumbers() ? xAxis->scale(xs[i] + shift().x()) : xAxis->scale(i);
            // The minimum and the absolute difference let a bar reach to either side of the
            // baseline.
            addBar(VXRect(centre - w / 2, std::min(top, baseline), w, std::fabs(baseline - top)), W, H);
        }
        return;
    }

    if (y.length() == 1 && y.hasNumbers() && !y.isNA(0)) {
        float const top = yAxis->scale(y.value(0) + shift().y());
        if (!almostEqual(top, baseline))
            addBar(VXRect(0, std::min(top, baseline), W, std::fabs(baseline - top)), W, H);
    }
}
