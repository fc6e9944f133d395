/*
 * Converts values to pixel rows and back for a vertical axis, and keeps the state that decides its
 * look: side, border, colour and attached plots. The conversions share _minimum, _multiplier and
 * _endPadding. The multiplier comes from layoutContent, so positions fit the current range and
 * height only once a layout has run. An axis that follows another forwards its conversions and
 * several setters along the delegate chain, so the values at the end of the chain count.
 */
#include "drawing/VXYAxisGraphContent.h"

#include "drawing/VXAxisTicks.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXTickContent.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"

#include <cmath>

namespace {

constexpr double kNA = DBL_MAX;

} // namespace

// Handing the default _align back to setAlign looks redundant, but it runs doBorder, which gives
// the new axis its first border.
VXYAxisGraphContent::VXYAxisGraphContent(VXContent* parent, VXUnits const& units)
    : VXSelectableGraphContent(nullptr), _units(&units), _color(colorClear)
{
    if (parent)
        parent->add(this);
    setTag("yaxis" + units.tag());
    setAlign(_align);
    setAutoSize(AutoSizeFit);
    onUpdateColors();
}

VXYAxisGraphContent::VXYAxisGraphContent(VXContent* parent, VXContent* delegate)
    : VXSelectableGraphContent(nullptr), _units(&nullUnits), _color(colorClear)
{
    if (parent)
        parent->add(this);
    setDelegate(delegate);
}

VXYAxisGraphContent::~VXYAxisGraphContent() = default;

VXYAxisGraphContent* VXYAxisGraphContent::delegate() const
{
    // The cast gives null when the followed content is not an axis, and the forwarding methods
    // then act on this object's own fields.
    return dynamic_cast<VXYAxisGraphContent*>(VXSelectableGraphContent::delegate());
}

VXRect const& VXYAxisGraphContent::drawingRect()
{
    // Stored near the end of layoutContent; a layout that returns early leaves the previous
    // rectangle in place.
    return _layoutRect;
}

VXRect VXYAxisGraphContent::contentRect()
{
    VXRect result = rect();
    // The union keeps the result at least as large as the axis's own rectangle, even where the
    // children cover less of it.
    result.unionRect(VXSelectableGraphContent::contentRect());
    return result;
}

void VXYAxisGraphContent::setAlign(AlignAxis align)
{
    if (VXYAxisGraphContent* d = delegate()) {
        d->setAlign(align);
        return;
    }
    _align = align;
    doBorder();
}

// Reads both _align and _showBorder, so it has to run after a change of either. Setting all four
// widths at once clears the border of the other side when the axis changes sides.
void VXYAxisGraphContent::doBorder()
{
    if (!_showBorder)
        setBorder(0, 0, 0, 0);
    else if (_align == AlignLeft)
        setBorder(0, 0, 1, 0);
    else if (_align == AlignRight)
        setBorder(1, 0, 0, 0);
}

void VXYAxisGraphContent::setShowBorder(bool show)
{
    if (VXYAxisGraphContent* d = delegate()) {
        d->setShowBorder(show);
        return;
    }
    _showBorder = show;
    doBorder();
}

void VXYAxisGraphContent::setDisplayLabel(bool display)
{
    if (VXYAxisGraphContent* d = delegate())
        d->setDisplayLabel(display);
    else
        _displayLabel = display;
}

VXUnits const* VXYAxisGraphContent::units() const
{
    if (VXYAxisGraphContent const* d = delegate())
        return d->units();
    return _units;
}

void VXYAxisGraphContent::addPlot(VXPlotContent* plot)
{
    if (VXYAxisGraphContent* d = delegate()) {
        d->addPlot(plot);
        return;
    }
    // The forwarding above makes the plot point at the followed axis rather than at the proxy, so
    // plot and axis list refer to each other.
    plot->setYAxis(this);
    _plots.push_back(plot);
}

bool VXYAxisGraphContent::hasVisibleDataSeries() const
{
    for (VXPlotContent const* plot : _plots) {
        if (plot && plot->visible())
            return true;
    }
    return false;
}

void VXYAxisGraphContent::setColor(VXColor const& color)
{
    _color = color;
    onUpdateColors();
}

// Without inversion, rows are counted up from the bottom, less _endPadding. With minimum 0,
// multiplier 2, height 201 and padding 1, the value 25 gives 200 - 50 = 150 before toPixel;
// inverted, it gives 50.
float VXYAxisGraphContent::scale(double value) const
{
    if (VXYAxisGraphContent const* d = delegate())
        return d->scale(value);
    if (_invert)
        return VXAxisTicks::toPixel((value - _minimum) * _multiplier);
    float const h = const_cast<VXYAxisGraphContent*>(this)->rect().height();
    return VXAxisTicks::toPixel((h - _endPadding) - (value - _minimum) * _multiplier);
}

// Solves the formula of scale for the value: with the same numbers, position 150 gives (200 - 150)
// / 2 + 0 = 25. A multiplier of almost zero cannot be divided by, so the result is then DBL_MAX,
// which callers have to test for.
double VXYAxisGraphContent::unscale(float position) const
{
    if (VXYAxisGraphContent const* d = delegate())
        return d->unscale(position);
    if (almostEqual(_multiplier, 0))
        return kNA;
    if (_invert)
        return position / _multiplier + _minimum;
    float const h = const_cast<VXYAxisGraphContent*>(this)->rect().height();
    return ((h - _endPadding) - position) / _multiplier + _minimum;
}

void VXYAxisGraphContent::setHover(bool hover)
{
    if (VXYAxisGraphContent* d = delegate()) {
        d->setHover(hover);
        return;
    }
    VXSelectableGraphContent::setHover(hover);
    setColorForState();
}

void VXYAxisGraphContent::onUpdateColors()
{
    if (!delegate())
        setColorForState();
}

void VXYAxisGraphContent::setColorForState()
{
    // Asks the base class for the delegate, because one that is not an axis must also receive the
    // call.
    if (VXContent* d = VXSelectableGraphContent::delegate()) {
        d->setColorForState();
        return;
    }
    VXPlatform* app = theVXPlatform();
    // Selection wins over hover, and hover over the axis's own colour. colorClear in _color means
    // that no own colour is set, which leaves the platform's axis colour.
    VXColor const color = selected()                ? app->color(VXPlatform::ColorTextSelected)
                          : hover()                 ? app->color(VXPlatform::ColorTextHover)
                          : _color != colorClear ? _color
                                                    : app->color(VXPlatform::ColorAxis);
    setTextColorRecursive(color);
    setBorderColor(color);
    if (_marker)
        _marker->setBackgroundColor(color, false);
    setBackgroundColor(colorClear, false);
}

// Walks from proxy to proxy: if A follows B and B follows C, the result is C. An axis without a
// delegate returns itself, and the walk also ends when the chain leads back to its start.
VXYAxisGraphContent const* VXYAxisGraphContent::target() const
{
    VXYAxisGraphContent const* axis = this;
    for (VXYAxisGraphContent const* d = axis->delegate(); d && d != this; d = d->delegate())
        axis = d;
    return axis;
}

// Resolves the chain and reads the mapping once instead of for every value. Both arrays need room
// for count entries. With minimum 0, multiplier 2 and bottom 200, value 15 and shift 10 give 200 -
// 25 * 2 = 150, the row scale gives for 25.
void VXYAxisGraphContent::scaleValues(double const* values, size_t count, double shift, float* out) const
{
    VXYAxisGraphContent const* axis = target();
    double const minimum = axis->_minimum;
    double const multiplier = axis->_multiplier;
    if (axis->_invert) {
        for (size_t i = 0; i < count; ++i)
            out[i] = VXAxisTicks::toPixel((values[i] + shift - minimum) * multiplier);
    } else {
        double const bottom = const_cast<VXYAxisGraphContent*>(axis)->rect().height() - axis->_endPadding;
        for (size_t i = 0; i < count; ++i)
            out[i] = VXAxisTicks::toPixel(bottom - (values[i] + shift - minimum) * multiplier);
    }
}
