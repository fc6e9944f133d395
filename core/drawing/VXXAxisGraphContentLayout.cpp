/*
 * Builds the axis's children: ticks with labels, the units caption and the cursor marker.
 * layoutContent clears the old children, checks the range, hands over to the linear, duration or
 * generic layout, then adds the caption below and restores the marker. On a fixed-width axis these
 * layouts derive the multiplier from the width before they place a tick, since scale depends on
 * it. The logarithmic ones try ticks from dense to sparse until the labels no longer collide.
 */
#include "drawing/VXAxisTicks.h"
#include "drawing/VXTickContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNA = DBL_MAX;

// Without a font the height is 0, so the caption takes no room.
float lineHeightOf(VXFont const* font)
{
    return font ? font->lineHeight() : 0.0f;
}

// A collision: the previous tick of the pass reaches the left edge of this one.
bool collides(VXRect const* previous, VXRect const& tick)
{
    // Touching counts: a tick at 10 with width 30 collides with one at 40, but not with one at 41.
    return previous && previous->x() + previous->width() >= tick.x();
}

} // namespace

VXRect VXXAxisGraphContent::labelBounds(std::string const& text) const
{
    return theDocumentHost()->textBoundsX(text, font(), maxSize);
}

void VXXAxisGraphContent::deleteTicks()
{
    // The marker is a child like the ticks and goes with them; a pointer left behind would be used
    // by setHighlight.
    _marker = nullptr;
    removeAll();
}

void VXXAxisGraphContent::layoutContent()
{
    // A proxy has no ticks or marker of its own.
    if (delegate())
        return;
    deleteTicks();
    if (rect().width() <= 0)
        return;
    float const lineHeight = lineHeightOf(font());
    {
        VXRect r = rect();
        // A provisional height, which stays when ticks are disabled or the range is unusable.
        r.setHeight(lineHeight + 1);
        setRect(alignToPixel(r));
    }
    if (!_ticksEnabled)
        return;
    // Written as a negation so that a NaN bound is turned away as well.
    if (_minimum == kNA || _maximum == kNA || !(_minimum < _maximum))
        return;
    // The logarithm needs a positive bound. It is stored in the field because scale divides by the
    // same minimum.
    if (_scaleFunction == ScaleLogarithmic && _minimum <= 0)
        _minimum = 1;
    // Here the multiplier is given and the width follows: on a linear axis, multiplier 2 over 10
    // to 60 gives 100. With AutoSizeFixed the layouts work the other way round.
    if (autoSize() == AutoSizeFit) {
        VXRect r = rect();
        r.setWidth(static_cast<float>(_multiplier * (_maximum - _minimum)));
        setRect(r);
    }

    VXUnits const* u = units();
    if (_scaleFunction == ScaleLinear)
        layoutLinear();
    else if (u->tag() == uHMSSHORT)
        layoutLogDuration();
    else if (u->tag() == uMI || u->tag() == uKM)
        layoutLogDistance();
    else
        layoutLogGeneric();

    if (!u->name().empty() && _displayLabel) {
        VXRect r = rect();
        VXContent* caption = new VXContent(this);
        caption->setRect(VXRect(0, r.height(), r.width(), lineHeight));
        caption->setText(u->name(), 0);
        caption->setTextColor(_color);
        caption->setHorzAlign(HorzAlignCenter);
        caption->setFont(font());
        r.setHeight(r.height() + lineHeight);
        setRect(r);
    }
    // Comes after the children are made, since the colour is handed down to them and to the
    // marker.
    onUpdateColors();
    _layoutRect = contentRect();
    if (_marker) {
        bringToFront(_marker);
        _marker->setFont(font());
        _marker->setTag("cursorX");
        // The highlighted value outlives the marker, so the new marker returns to it on the new
        // scale. The empty text makes it show the formatted value.
        setHighlight(_highlight, std::string());
    }
}

void VXXAxisGraphContent::layoutLinear()
{
    VXRect r = rect();
    float const width = r.width();
    if (autoSize() == AutoSizeFixed) {
        double const range = _maximum - _minimum;
        double const s = almostEqual(range, 0) ? 1.0 : range;
        // Width 301 over 0 to 100 gives 3, the padding of 1 being left free at the end.
        _multiplier = (width - _endPadding) / s;
        if (almostEqual(_multiplier, 0))
            return;
        // A range of almost nothing counts as 1 wide, and half the multiplier as offset puts its
        // value in the middle.
        if (almostEqual(range, 0))
            _offset = roundToDouble(_multiplier * 0.5, 0);
    }
    double const n = _maximum - _minimum + 1;

    VXUnits const* u = units();
    VXRect box;
    // One box serves all ticks: the union of the given labels, or the formatted maximum as a
    // sample.
    if (_labels.empty()) {
        box = labelBounds(u->format(_maximum, VXUnits::kUnitsRounding));
    } else {
        box = labelBounds(_labels.front());
        for (size_t i = 1; i < _labels.size(); ++i)
            box.unionRect(labelBounds(_labels[i]));
    }
    if (width < 2 * box.width() + 1.33f) {
        r.setHeight(1);
        setRect(r);
        return;
    }
    // A label that measures nothing would ask for unbounded ticks; the tick list is bounded.
    int const tickCount = roundDownToInt(width / box.width() / 1.33 - 1);
    // Width 400 with labels 50 wide gives 400 / 50 / 1.33 - 1, rounded down to 5 ticks; over 0 to
    // 100, timeStep then gets 101 / 5 = 20.2. Width 120 gives 0 ticks, hence step 0 and neither
    // ticks nor marker.
    double const step = tickCount > 0 ? VXAxisTicks::timeStep(n / tickCount) : 0.0;
    box.setWidth(box.width() * 1.33f);
    box = alignToPixel(box);
    if (step == 0)
        return;

    float height = 0;
    for (double v : VXAxisTicks::multipleTicks(_minimum, _maximum, step)) {
        // The tick's value doubles as the index of its label: value 2 shows _labels[2]. Values
        // past the list show the formatted number.
        unsigned int const index = roundToUnsigned(v);
        std::string const text = !_labels.empty() && index < _labels.size()
                                     ? _labels[index]
                                     : VXAxisTicks::trimDecimalZeros(u->format(v, VXUnits::kUnitsRounding));
        VXTickContent* tick = new VXTickContent(this, VXTickContent::TickTop, text);
        tick->setFont(font());
        height = std::max(height, box.height() + tick->padding(Top) + tick->padding(Bottom));
        tick->setRect(VXRect(scale(v) - box.width() / 2, 0, box.width(), height));
    }
    VXFont const* f = font();
    _marker = new VXTickContent(this, VXTickContent::TickTop, std::string());
    _marker->setRect(VXRect(0, 0, box.width() + (f ? f->averageWidth() : 0.0f), height));
    r = rect();
    r.setHeight(height + 1);
    setRect(r);
}

// Over 1 to 1000, width 301 gives 100 per decade. An axis that is not fixed keeps the multiplier
// it was given.
bool VXXAxisGraphContent::fitLogMultiplier()
{
    if (autoSize() != AutoSizeFixed)
        return true;
    double const s = std::log10(_maximum) - std::log10(_minimum);
    if (almostEqual(s, 0) || !std::isfinite(s))
        return false;
    _multiplier = (rect().width() - _endPadding) / s;
    return !almostEqual(_multiplier, 0);
}

void VXXAxisGraphContent::layoutLogDistance()
{
    layoutLogGeneric();
}

void VXXAxisGraphContent::layoutLogDuration()
{
    if (_minimum < 1)
        _minimum = 1;
    if (!fitLogMultiplier())
        return;
    VXUnits const* u = units();
    // The tables are compared in the units' scaled values, so entries go back through unscale
    // before they are placed.
    double const lo = u->scale(_minimum);
    double const hi = u->scale(_maximum);
    if (almostEqual(hi - lo, 0))
        return;
    VXRect box = labelBounds("00m");
    box.setWidth(box.width() * 1.1f);
    box = alignToPixel(box);

    float height = 0;
    double const* tables[] = {VXAxisTicks::durationTable1, VXAxisTicks::durationTable2, VXAxisTicks::durationTable3};
    // Each pass tries another table and gives up at its first collision; the next one clears the
    // partial ticks. The third is kept even if labels overlap, so the axis is not left without
    // ticks.
    for (int pass = 0; pass < 3; ++pass) {
        deleteTicks();
        bool failed = false;
        VXRect previous;
        bool hasPrevious = false;
        // The table must ascend and end with DBL_MAX: the loop stops at the first entry above the
        // range.
        for (double const* e = tables[pass]; *e != kNA && *e <= hi; ++e) {
            VXTickContent* tick = new VXTickContent(
                this, VXTickContent::TickTop, VXAxisTicks::trimDecimalZeros(u->format(*e, VXUnits::kUnitsRounding)));
            tick->setFont(font());
            height = std::max(height, box.height() + tick->padding(Top) + tick->padding(Bottom));
            float const x = scale(u->unscale(*e));
            VXRect const tickRect(x - box.width() / 2, 1, box.width(), height);
            tick->setRect(alignToPixel(tickRect));
            if (collides(hasPrevious ? &previous : nullptr, tickRect) && pass < 2) {
                failed = true;
                break;
            }
            previous = tickRect;
            hasPrevious = true;
        }
        if (!failed)
            break;
    }

    if (u->tag() == uHMSSHORT)
        box = labelBounds(theDocumentHost()->unitsWithTag(uHHMMSS)->format(hi, VXUnits::kUnitsRounding) + "  ");
    // Made after the passes, because deleteTicks would take it away.
    _marker = new VXTickContent(this, VXTickContent::TickTop, std::string());
    _marker->setRect(VXRect(0, 0, box.width(), height));
    VXRect r = rect();
    r.setHeight(height + 1);
    setRect(r);
}

void VXXAxisGraphContent::layoutLogGeneric()
{
    if (!fitLogMultiplier())
        return;
    VXUnits const* u = units();
    double const first = std::log10(u->scale(_minimum));
    double const top = std::log10(u->scale(_maximum));
    if (!std::isfinite(first) || !std::isfinite(top))
        return;
    // Starts at the decade at or below the minimum: a scaled minimum of 5 starts at 1, left of the
    // axis origin.
    int const lo = static_cast<int>(std::floor(first));
    int k = 1;
    float height = 0;
    float widest = 0;

    // Every failed pass thins the decades out; a pass of one tick cannot fail.
    for (bool failed = true; failed;) {
        failed = false;
        deleteTicks();
        VXRect previous;
        bool hasPrevious = false;
        // almostEqual keeps the last decade when rounding leaves the logarithm of the maximum just
        // below a whole number.
        for (int e = lo; e <= top || almostEqual(e, top); e += k) {
            double const v = std::pow(10.0, e);
            std::string const label = u->format(v, VXUnits::kUnitsRounding);
            VXTickContent* tick = new VXTickContent(this, VXTickContent::TickTop, VXAxisTicks::trimDecimalZeros(label));
            VXRect box = labelBounds(label);
            // Taken from the untrimmed label, because setHighlight writes untrimmed text into the
            // marker.
            widest = std::max(widest, box.width());
            box.setWidth(box.width() * 1.1f);
            tick->setFont(font());
            height = std::max(height, box.height() + tick->padding(Top) + tick->padding(Bottom));
            float const x = scale(u->unscale(v));
            VXRect const tickRect(x - box.width() / 2, 1, box.width(), height);
            tick->setRect(alignToPixel(tickRect));
            if (collides(hasPrevious ? &previous : nullptr, tickRect)) {
                failed = true;
                // From 1 to 10000 the ticks go from 1, 10, 100, 1000, 10000 to 1, 100, 10000, then
                // to 1, 1000.
                ++k;
                break;
            }
            previous = tickRect;
            hasPrevious = true;
        }
    }

    _marker = new VXTickContent(this, VXTickContent::TickTop, std::string());
    _marker->setRect(VXRect(0, 0, widest, height));
    VXRect r = rect();
    r.setHeight(height + 1);
    setRect(r);
}
