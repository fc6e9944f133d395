/*
 * Draws a framed bar filled in proportion to a value within a range; before a range is set only
 * the empty frame is drawn.
 */
#include "BVProgressIndicator.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

BVProgressIndicator::BVProgressIndicator(QWidget* parent) : QWidget(parent) {}

void BVProgressIndicator::setRange(double minimum, double maximum)
{
    _indeterminate = false;
    _minimum = minimum;
    _maximum = maximum;
    update();
}

void BVProgressIndicator::setValue(double value)
{
    // Stored as given; limiting it is left to fraction(), so a later range applies to the full
    // value.
    _value = value;
    update();
}

double BVProgressIndicator::fraction() const
{
    double const span = _maximum - _minimum;
    // Written as a negation so that a NaN span is caught too. With a range of 0 to 200, 50 gives
    // 0.25 and 250 gives 1.
    if (_indeterminate || !(span > 0) || !std::isfinite(_value))
        return 0;
    return std::clamp((_value - _minimum) / span, 0.0, 1.0);
}

void BVProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRectF const bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(bar);
    if (_indeterminate)
        return;
    QRectF filled = bar;
    filled.setWidth(bar.width() * fraction());
    painter.fillRect(filled, palette().color(QPalette::Highlight));
}
