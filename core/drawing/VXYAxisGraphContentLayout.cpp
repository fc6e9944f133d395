/*
 * Builds the children of an axis from its range and height, and moves the cursor marker among
 * them. A layout discards the old children, derives the multiplier, creates and measures the tick
 * labels, settles the width, and then adds caption and marker. The order matters: tick rows come
 * from scale, which needs the new multiplier, and the highlight can be shown again only once the
 * new marker exists.
 */
#include "drawing/VXAxisTicks.h"
#include "drawing/VXTickContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kNA = DBL_MAX;

// Ranges beyond this (or not set, or not a number) get no ticks.
bool isDrawableRange(double minimum, double maximum)
{
    // Both tests are upper bounds because a comparison with NaN is false, so NaN fails them just
    // as the unset DBL_MAX does.
    return std::fabs(minimum) < 1e10 && std::fabs(maximum) <= 1e10;
}

} // namespace

void VXYAxisGraphContent::layoutContent()
{
    // Negating the comparison also turns away a NaN height. An axis with a delegate builds no
    // children of its own.
    if (delegate() || !(rect().height() > 0))
        return;
    // The marker is one of the children about to be removed. Clearing the pointer first lets
    // setHighlight return quietly if this layout ends before a new marker is made.
    _marker = nullptr;
    removeAll();

    VXFont const* f = font();
    float const lineHeight = f ? f->lineHeight() : 0.0f;
    // A provisional width of one average character, which remains if the range turns out not to be
    // drawable; the measured labels replace it further down.
    if (autoSize() == AutoSizeFit) {
        VXRect r = rect();
        r.setWidth(f ? f->averageWidth() : 0.0f);
        setRect(r);
    }
    if (!isDrawableRange(_minimum, _maximum))
        return;

    VXUnits const* u = units();
    float const height = rect().height();
    double const range = _maximum - _minimum;
    double const step = VXAxisTicks::valueStep(range, height, lineHeight, u->rounding());
    if (step != kNA) {
        // The multiplier divides by the range, so a flat or reversed one has to stop here.
        if (almostEqual(range, 0) || !(range > 0))
            return;
        _multiplier = (height - _endPadding) / range;

        VXTickContent::TickAlign const tickAlign =
            _align == AlignRight ? VXTickContent::TickLeft : VXTickContent::TickRight;
        VXRect box(0, 0, rect().width(), lineHeight);
        float widest = 0;
        // Where only two labels fit they are the ends; otherwise the multiples of the step, so an
        // axis across zero labels zero.
        std::vector<double> const values = step >= range ? VXAxisTicks::valueTicks(_minimum, _maximum, step)
                                                         : VXAxisTicks::multipleTicks(_minimum, _maximum, step);
        for (double v : values) {
            VXTickContent* tick =
                new VXTickContent(this, tickAlign, VXAxisTicks::trimDecimalZeros(u->format(v, VXUnits::kUnitsRounding)));
            tick->setFont(font());
            float const labelWidth = roundToFloat(tick->textBounds(maxSize).width(), 0) +
                                     tick->padding(Left) + tick->padding(Right);
            widest = std::max(widest, labelWidth);
            // Centres the label on its value's row. The same box is reused for each tick, and the
            // marker later takes its height from it.
            box.setY(scale(v) - box.height() / 2);
            box = alignToPixel(box);
            tick->setRect(box);
        }

        bool const caption = !u->name().empty() && _displayLabel;
        VXRect r = rect();
        if (autoSize() == AutoSizeFit) {
            // The caption is rotated, so it takes one line height of width plus a pixel. Labels 30
            // wide and a line height of 12 give 43, and on a left axis the labels then start at 43
            // - 30 = 13, clear of the caption.
            r.setWidth(caption ? widest + lineHeight + 1 : widest);
            setRect(r);
        } else {
            widest = r.width();
        }
        float const childX = _align == AlignLeft ? r.width() - widest : 0.0f;
        // Only ticks are children at this point, so the common width does not touch the caption or
        // the marker, which are added below.
        for (auto it = firstChild(); it != lastChild(); ++it) {
            VXRect c = (*it)->rect();
            c.setWidth(widest);
            if (_align == AlignLeft)
                c.setX(childX);
            (*it)->setRect(c);
        }

        if (caption) {
            VXContent* label = new VXContent(this);
            label->setRect(VXRect(_align == AlignRight ? r.width() - lineHeight : 0, 0, lineHeight, r.height()));
            label->setText(u->name(), _align == AlignRight ? 90.0f : 270.0f);
            label->setTextColor(_color);
            label->setHorzAlign(HorzAlignCenter);
            label->setFont(font());
        }

        _marker = new VXTickContent(this, tickAlign, std::string());
        _marker->setFont(font());
        _marker->setTag("cursorY");
        VXRect m = box;
        m.setWidth(widest);
        if (_align == AlignLeft)
            m.setX(childX);
        _marker->setRect(m);
        bringToFront(_marker);
    }

    // Colours come after the children because they are passed down to them and to the marker. The
    // last call puts the remembered highlight on the new marker.
    onUpdateColors();
    _layoutRect = contentRect();
    setHighlight(_highlight);
}

void VXYAxisGraphContent::setHighlight(double value)
{
    if (!_marker)
        return;
    // Stored before the test for kNA, so that a hidden marker stays hidden after the next layout.
    _highlight = value;
    if (value == kNA) {
        _marker->setVisible(false);
        return;
    }
    _marker->setVisible(true);
    _marker->setText(units()->format(value, VXUnits::kUnitsRounding), 0);
    VXRect r = _marker->rect();
    r.setY(scale(value) - r.height() / 2);
    r.setOrigin(alignToPixel(r.origin()));
    _marker->setRect(r);
}
