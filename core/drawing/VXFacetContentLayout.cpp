/*
 * Lays out one facet by cutting pieces off a rectangle p until the plot area is left. The legend
 * and a blank line come off the top, the x axes off the bottom and the y axes off the sides; the x
 * axes are then fitted to the remaining width. Plots and annotations come last because they need
 * finished axis scales. p is in the facet's own coordinates, and the early helpers shrink it for
 * the later ones, so the order of calls matters.
 */
#include "drawing/VXAnnotationContent.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "runtime/VXPlatform.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXFont.h"

#include <algorithm>
#include <cfloat>
#include <map>

namespace {

VXFont const* standardFont()
{
    return theVXPlatform()->font(100, false, false, false);
}

bool isCorner(std::string const& p)
{
    return p == xTOPLEFT || p == xTOPRIGHT || p == xBOTTOMLEFT || p == xBOTTOMRIGHT;
}

bool isRight(std::string const& p)
{
    return p == xTOPRIGHT || p == xBOTTOMRIGHT || p == xABOVERIGHT || p == xBELOWRIGHT;
}

} // namespace

// When the minimum wins, the parts placed below p can reach past the facet: 100 less 30 with a
// minimum of 80 stays 80. The end of layoutContent enlarges the facet to hold them.
void VXFacetContent::reduce(VXRect& p, float h) const
{
    p.setHeight(std::max(p.height() - h, _minimumPlotHeight));
}

bool VXFacetContent::hasData() const
{
    for (auto it = firstChild(); it != lastChild(); ++it) {
        auto* plot = dynamic_cast<VXPlotContent*>(*it);
        if (plot && !plot->empty())
            return true;
    }
    return false;
}

void VXFacetContent::showBlankMessage()
{
    setText("This chart is blank because there is no data in the selected range.", 0);
    setFont(theVXPlatform()->font(130, false, false, false));
    setHorzAlign(HorzAlignCenter);
    setVertAlign(VertAlignMiddle);
    setColorForState();
}

void VXFacetContent::layoutContent()
{
    if (almostEqual(rect().width(), 0) || almostEqual(rect().height(), 0))
        return;
    if (!hasData()) {
        showBlankMessage();
        return;
    }
    // Clears the message that an earlier layout without data may have left.
    setText("", 0);
    VXFont const* standard = standardFont();
    float const lineHeight = standard->lineHeight();
    float const averageWidth = standard->averageWidth();

    VXRect p(0, 0, rect().width(), rect().height());
    p.growRect(VXSize(-2 * averageWidth, -lineHeight));
    p = alignToPixel(p);
    p.setHeight(std::max(p.height(), _minimumPlotHeight));

    if (_legend) {
        float const legendLine = _legend->font()->lineHeight();
        VXRect q = p;
        q.setHeight(legendLine);
        _legend->setRect(alignToPixel(q));
        _legend->layoutContent();
        // Read back, since the legend's layout may change its height. A tenth of a line is added
        // as a gap: 20 high with a line of 14 gives 21.
        q = _legend->rect();
        q.setHeight(roundToFloat(q.height() + 0.1f * legendLine, 0));
        reduce(p, q.height());
        p.setY(q.y() + q.height());
    }

    VXRect s = p;
    s.setHeight(lineHeight);
    s = alignToPixel(s);
    reduce(p, s.height());
    p.setY(s.y() + s.height());

    // The x axes' heights limit the y axes, whose widths in turn limit the x axes; hence two
    // passes over the x axes.
    layoutXAxesFirst(p);
    int const placed = layoutYAxes(p, font()->averageWidth());
    p.setX(p.x() + 3);
    // Three pixels stay free on the left, and three more on the right if any y axis was placed.
    p.setWidth(p.width() - (placed > 0 ? 6 : 3));
    layoutXAxesSecond(p);
    p = alignToPixel(p);
    _plotRect = p;

    for (auto it = firstChild(); it != lastChild(); ++it) {
        if (auto* plot = dynamic_cast<VXPlotContent*>(*it)) {
            plot->setRect(p);
            plot->layoutContent();
        }
    }
    layoutAnnotations(p);

    VXRect e = contentRect();
    e.setHeight(e.height() + lineHeight / 2);
    // The union keeps the facet from ending up smaller than the rectangle it was given.
    e.unionRect(rect());
    setRect(e);
}

void VXFacetContent::layoutXAxesFirst(VXRect& p)
{
    for (auto it = firstChild(); it != lastChild(); ++it) {
        auto* axis = dynamic_cast<VXXAxisGraphContent*>(*it);
        if (!axis)
            continue;
        VXRect r = p;
        if (!axis->delegate()) {
            axis->setEnableTicks(true);
            axis->setVisible(true);
            axis->setRect(r);
            axis->layoutContent();
        }
        // An axis with a delegate is not laid out here and brings its present height. Later axes
        // lie nearer the plot: with p 200 high from 0, axes of 30 and 20 start at 170 and 150.
        r = axis->rect();
        reduce(p, r.height());
        r.setY(p.y() + p.height());
        r.setWidth(p.width());
        axis->setRect(r);
    }
}

int VXFacetContent::layoutYAxes(VXRect& p, float averageWidth)
{
    int k = 0;
    for (VXYAxisGraphContent* axis : _facetYAxes)
        if (axis->visible())
            ++k;
    int j = 0;
    // The left side gets the odd axis: 3 visible ones split into 2 left and 1 right, and a single
    // one goes left.
    int const lastLeft = (k - 1) / 2;
    for (auto it = _facetYAxes.begin(); it != _facetYAxes.end() && j <= lastLeft; ++it) {
        VXYAxisGraphContent* axis = *it;
        if (!axis->visible())
            continue;
        VXRect r = p;
        if (!axis->delegate()) {
            axis->setAlign(VXYAxisGraphContent::AlignLeft);
            if (axis->autoSize() == AutoSizeFixed)
                r.setWidth(axis->rect().width());
            axis->setRect(alignToPixel(r));
            axis->layoutContent();
        }
        r.setSize(axis->rect().size());
        r.setX(p.x() + averageWidth / 2);
        // The right edge of p stays put: x = 10 and width 400, with an average width of 6 and an
        // axis of 40, become x = 53 and width 357, ending at 410 as before.
        p.setWidth(p.width() - r.width() - averageWidth / 2);
        p.setX(r.x() + r.width());
        axis->setRect(alignToPixel(r));
        axis->layoutContent();
        ++j;
    }
    int const firstRight = lastLeft + 1;
    // Walking from the back puts the last axis outermost, and j stops the loop before it reaches
    // an axis already placed on the left.
    for (auto it = _facetYAxes.rbegin(); it != _facetYAxes.rend() && j < k; ++it) {
        VXYAxisGraphContent* axis = *it;
        if (!axis->visible())
            continue;
        VXRect r = p;
        if (!axis->delegate()) {
            axis->setAlign(VXYAxisGraphContent::AlignRight);
            if (axis->autoSize() == AutoSizeFixed)
                r.setWidth(axis->rect().width());
            axis->setRect(r);
            axis->layoutContent();
        }
        r.setSize(axis->rect().size());
        float const gap = j == firstRight ? 0 : averageWidth;
        r.setX(p.x() + p.width() - r.width() - gap);
        p.setWidth(p.width() - r.width() - gap);
        axis->setRect(r);
        axis->layoutContent();
        ++j;
    }
    return j;
}

void VXFacetContent::layoutXAxesSecond(VXRect const& p)
{
    for (auto it = firstChild(); it != lastChild(); ++it) {
        auto* axis = dynamic_cast<VXXAxisGraphContent*>(*it);
        if (!axis)
            continue;
        VXRect r = axis->rect();
        r.setX(p.x());
        if (r.width() != p.width()) {
            r.setWidth(p.width());
            axis->setRect(r);
            axis->layoutContent();
        }
    }
}

void VXFacetContent::layoutAnnotations(VXRect const& p)
{
    VXFont const* own = font();
    VXRect a = p;
    a.growRect(VXSize(-own->averageWidth(), -own->lineHeight() / 2));
    // Each corner has its own free area, so notes stack within a corner but take no account of
    // those in another.
    std::map<std::string, VXRect> free{{xTOPLEFT, a}, {xTOPRIGHT, a}, {xBOTTOMLEFT, a}, {xBOTTOMRIGHT, a}};

    for (auto it = firstChild(); it != lastChild(); ++it) {
        auto* note = dynamic_cast<VXAnnotationContent*>(*it);
        if (!note)
            continue;
        note->layoutContent();
        float const aw = note->rect().width();
        float const ah = note->rect().height();
        std::string const position = note->position();
        bool const above = position == xABOVELEFT || position == xABOVERIGHT;
        bool const below = position == xBELOWLEFT || position == xBELOWRIGHT;

        VXRect r;
        if (isCorner(position)) {
            r = free[position];
        } else if (above || below) {
            // A value whose units no y axis of this facet shows (a series that makes no plot)
            // is placed like one without a value.
            VXYAxisGraphContent const* axis =
                note->value() == DBL_MAX ? nullptr : facetYAxisByUnits(note->unitsTag());
            if (axis) {
                float const v = axis->scale(note->value());
                r = a;
                r.setHeight(ah);
                // Two pixels part the text from its level: with p.y() 40, v 100 and a text 12
                // high, an above note runs from 126 to 138 and a below note starts at 142.
                r.setY(above ? p.y() + v - ah - 2 : p.y() + v + 2);
            }
        }
        if (isRight(position))
            r.setX(r.x() + r.width() - aw);
        r.setWidth(aw);
        bool const downwards =
            position == xTOPLEFT || position == xTOPRIGHT || position == xBELOWLEFT || position == xBELOWRIGHT;
        // An above note beside its level already has the height ah and stays; a bottom corner note
        // moves to the foot of its free area.
        if (!downwards)
            r.setY(r.y() + r.height() - ah);
        r.setHeight(ah);
        note->setRect(r);
        // Takes the note's height off its corner, so the next one goes below it at the top or
        // above it at the bottom.
        if (isCorner(position)) {
            VXRect& area = free[position];
            if (downwards)
                area.setY(area.y() + ah);
            else
                area.setHeight(area.height() - ah);
        }
    }
}
