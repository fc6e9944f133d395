/*
 * Maps values to horizontal positions and back for a chart axis, linearly or by logarithm, and
 * looks after the axis's colours, plots, labels and cursor marker. The mapping rests on the
 * minimum, multiplier and offset; on a fixed-width axis the layout derives the multiplier from the
 * width, so positions are current only after a layout. The marker also comes from the layout,
 * which discards the old one each time. An axis that follows another passes units, mapping and
 * plots on to it.
 */
#include "drawing/VXXAxisGraphContent.h"

#include "drawing/VXAxisTicks.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXTickContent.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"

#include <cmath>

namespace {

// Means "no value": an unset range, a hidden marker, an unscale without a result. It is compared
// exactly, so it must stay equal to the DBL_MAX defaults in the header.
constexpr double kNA = DBL_MAX;

} // namespace

// Keeps the address of units, not a copy, so units must outlive the axis.
VXXAxisGraphContent::VXXAxisGraphContent(VXContent* parent, VXUnits const& units)
    : VXSelectableGraphContent(nullptr), _units(&units), _color(colorClear)
{
    if (parent)
        parent->add(this);
    setTag("xaxis" + units.tag());
    setBorder(0, 1, 0, 0);
    onUpdateColors();
}

// nullUnits is what units() returns when the delegate given is not itself an axis.
VXXAxisGraphContent::VXXAxisGraphContent(VXContent* parent, VXContent* delegate)
    : VXSelectableGraphContent(nullptr), _units(&nullUnits), _color(colorClear)
{
    if (parent)
        parent->add(this);
    setDelegate(delegate);
}

VXXAxisGraphContent::~VXXAxisGraphContent() = default;

VXXAxisGraphContent* VXXAxisGraphContent::delegate() const
{
    return dynamic_cast<VXXAxisGraphContent*>(VXSelectableGraphContent::delegate());
}

VXUnits const* VXXAxisGraphContent::units() const
{
    if (VXXAxisGraphContent const* d = delegate())
        return d->units();
    return _units;
}

void VXXAxisGraphContent::setDisplayLabel(bool display)
{
    if (VXXAxisGraphContent* d = delegate())
        d->setDisplayLabel(display);
    else
        _displayLabel = display;
}

void VXXAxisGraphContent::setEnableTicks(bool enable)
{
    if (VXXAxisGraphContent* d = delegate())
        d->setEnableTicks(enable);
    else
        _ticksEnabled = enable;
}

// The call runs down to the end of the chain, so a plot added to a proxy is tied to the axis that
// does the scaling.
void VXXAxisGraphContent::addPlot(VXPlotContent* plot)
{
    if (VXXAxisGraphContent* d = delegate()) {
        d->addPlot(plot);
        return;
    }
    plot->setXAxis(this);
    _plots.push_back(plot);
}

void VXXAxisGraphContent::setLabel(unsigned int index, std::string const& text)
{
    // Gaps become empty texts: setting index 3 in an empty list gives four entries, the first
    // three empty.
    if (index >= _labels.size())
        _labels.resize(static_cast<size_t>(index) + 1);
    _labels[index] = text;
}

VXRect const& VXXAxisGraphContent::drawingRect()
{
    return _layoutRect;
}

VXRect VXXAxisGraphContent::contentRect()
{
    VXRect result = rect();
    result.unionRect(VXSelectableGraphContent::contentRect());
    return result;
}

// --- Scaling ---

float VXXAxisGraphContent::scale(double value) const
{
    if (VXXAxisGraphContent const* d = delegate())
        return d->scale(value);
    if (_minimum == kNA)
        return VXAxisTicks::toPixel(value);
    // The minimum lands at 0 and each decade takes one multiplier: with minimum 1 and multiplier
    // 100, 1000 gives 300. Zero and negative values have no logarithm and go to 0; the offset
    // plays no part.
    if (_scaleFunction == ScaleLogarithmic)
        return value > 0 ? VXAxisTicks::toPixel(std::log10(value / _minimum) * _multiplier) : 0.0f;
    return VXAxisTicks::toPixel((value - _minimum) * _multiplier + _offset);
}

double VXXAxisGraphContent::unscale(float position) const
{
    if (VXXAxisGraphContent const* d = delegate())
        return d->unscale(position);
    // Without a range, or with a zero multiplier to divide by, there is no answer, and callers get
    // DBL_MAX.
    if (_minimum == kNA || almostEqual(_multiplier, 0))
        return kNA;
    if (_scaleFunction == ScaleLogarithmic)
        return VXAxisTicks::toPixel(std::pow(10.0, position / _multiplier) * _minimum);
    return (position - _offset) / _multiplier + _minimum;
}

double VXXAxisGraphContent::span() const
{
    // Decades on a logarithmic axis, 3 for 1 to 1000. A zero span counts as 1 because
    // scaleMultiplier divides by it.
    double const s = _scaleFunction == ScaleLogarithmic ? std::log10(_maximum) - std::log10(_minimum)
                                                        : _maximum - _minimum;
    return almostEqual(s, 0) ? 1.0 : s;
}

double VXXAxisGraphContent::scaleMultiplier() const
{
    float const width = const_cast<VXXAxisGraphContent*>(this)->rect().width();
    if (width == 0)
        return 0;
    return (width - _endPadding) / span();
}

// The reverse of scaleMultiplier: span 100 at multiplier 3 gives width 301, and (301 - 1) / 100 is
// 3 again. False means the width already fitted.
bool VXXAxisGraphContent::setRectToScale(double multiplier)
{
    float const width = roundToFloat(static_cast<float>(multiplier * span()) + _endPadding, 0);
    VXRect r = rect();
    if (width == r.width())
        return false;
    r.setWidth(width);
    setRect(r);
    return true;
}

// --- Colours ---

void VXXAxisGraphContent::onUpdateColors()
{
    if (!delegate())
        setColorForState();
}

void VXXAxisGraphContent::setColorForState()
{
    if (VXContent* d = VXSelectableGraphContent::delegate()) {
        d->setColorForState();
        return;
    }
    VXDocumentHost* app = theDocumentHost();
    // Selection wins over hover, hover over the axis's own colour, and that over the application's
    // default.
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

// --- Cursor marker ---

void VXXAxisGraphContent::setHighlight(double value, std::string const& text)
{
    // Without a marker the value is not remembered either.
    if (!_marker)
        return;
    _highlight = value;
    if (value == kNA) {
        _marker->setVisible(false);
        return;
    }
    _marker->setVisible(true);
    VXUnits const* u = units();
    std::string label = text;
    if (label.empty()) {
        // The layout sizes the marker for this longer format on logarithmic duration axes.
        if (u->tag() == uHMSSHORT && _scaleFunction == ScaleLogarithmic)
            label = theDocumentHost()->unitsWithTag(uHHMMSS)->format(value, VXUnits::kUnitsRounding);
        else if (u->tag() == uDATE)
            label = u->format(std::floor(value), VXUnits::kUnitsRounding);
        else
            label = u->format(value, VXUnits::kUnitsRounding);
    }
    _marker->setText(label, 0);
    VXRect r = _marker->rect();
    r.setX(scale(value) - r.width() / 2);
    r.setOrigin(alignToPixel(r.origin()));
    _marker->setRect(r);
}

VXXAxisGraphContent const* VXXAxisGraphContent::target() const
{
    // Stops if the chain leads back to this axis, which would otherwise loop for ever.
    VXXAxisGraphContent const* axis = this;
    for (VXXAxisGraphContent const* d = axis->delegate(); d && d != this; d = d->delegate())
        axis = d;
    return axis;
}

void VXXAxisGraphContent::scaleValues(double const* values, size_t count, double shift, float* out) const
{
    // The chain is followed once for the whole array. The three branches must stay in step with
    // scale, or plots drift from their ticks.
    VXXAxisGraphContent const* axis = target();
    double const minimum = axis->_minimum;
    double const multiplier = axis->_multiplier;
    double const offset = axis->_offset;
    if (minimum == kNA) {
        for (size_t i = 0; i < count; ++i)
            out[i] = VXAxisTicks::toPixel(values[i] + shift);
    } else if (axis->_scaleFunction == ScaleLogarithmic) {
        for (size_t i = 0; i < count; ++i) {
            double const v = values[i] + shift;
            out[i] = v > 0 ? VXAxisTicks::toPixel(std::log10(v / minimum) * multiplier) : 0.0f;
        }
    } else {
        for (size_t i = 0; i < count; ++i)
            out[i] = VXAxisTicks::toPixel((values[i] + shift - minimum) * multiplier + offset);
    }
}
