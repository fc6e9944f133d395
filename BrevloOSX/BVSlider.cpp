/*
 * Draws a horizontal slider and turns mouse and key input into values. Presses, drags and keys all
 * go through userMovedTo, which clamps, snaps, repaints and then tells the peer if the value
 * differs from the last one reported. valueAt and thumbCentre map between pixels and values in
 * opposite directions, so both must keep the same margin at the ends.
 */
#include "BVSlider.h"

#include "widgets/VXNativeSliderWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double thumbRadius = 6;

} // namespace

BVSlider::BVSlider(VXNativeSliderWidget* peer, QWidget* parent) : QWidget(parent), _native(peer)
{
    setFocusPolicy(Qt::StrongFocus);
}

void BVSlider::setRange(double minimum, double maximum, double step)
{
    _minimum = std::isfinite(minimum) ? minimum : 0;
    // A maximum that is not finite shrinks the range to the minimum alone. The current value is
    // not adjusted to the new range.
    _maximum = std::isfinite(maximum) ? maximum : _minimum;
    _step = std::isfinite(step) ? step : 0;
    update();
}

void BVSlider::setValue(double value)
{
    _value = value;
    _previous = value;
    update();
}

void BVSlider::userMovedTo(double value)
{
    if (!std::isfinite(value))
        return;
    // The range may run backwards, but std::clamp needs its bounds in order.
    double const low = std::min(_minimum, _maximum);
    double const high = std::max(_minimum, _maximum);
    double snapped = std::clamp(value, low, high);
    // Without a usable step the value is taken as it is.
    if (_step > 0) {
        // With a range of 0 to 10 and a step of 4, the value 10 gives round(2.5) = 3 steps, which
        // is 12; the second clamp brings it back to 10.
        double const steps = std::round((snapped - _minimum) / _step);
        snapped = std::clamp(_minimum + steps * _step, low, high);
    }
    _value = snapped;
    update();
    if (snapped == _previous)
        return;
    // Stored before the call, so that a setValue made by the peer during the report is not
    // overwritten afterwards.
    _previous = snapped;
    if (VXNativeSliderWidget* peer = _native)
        peer->sliderChanged();
}

QSize BVSlider::sizeHint() const
{
    return QSize(120, 21);
}

double BVSlider::valueAt(double x) const
{
    double const track = width() - 2 * thumbRadius;
    if (track <= 0)
        return _minimum;
    // At a width of 212 the track is 200 long, so x = 56 gives (56 - 6) / 200 = 0.25, which is 2.5
    // in a range of 0 to 10.
    double const fraction = std::clamp((x - thumbRadius) / track, 0.0, 1.0);
    return _minimum + fraction * (_maximum - _minimum);
}

double BVSlider::thumbCentre() const
{
    double const span = _maximum - _minimum;
    // An empty range would divide by zero, so the thumb rests at the left end. A value outside the
    // range is drawn at the nearer end but kept as it is.
    double const fraction = span != 0 ? std::clamp((_value - _minimum) / span, 0.0, 1.0) : 0.0;
    return thumbRadius + fraction * std::max(0.0, width() - 2 * thumbRadius);
}

void BVSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    double const middle = height() / 2.0;
    QColor const ink = isEnabled() ? palette().color(QPalette::WindowText) : palette().color(QPalette::PlaceholderText);
    painter.setPen(QPen(ink, 2));
    painter.drawLine(QPointF(thumbRadius, middle), QPointF(width() - thumbRadius, middle));
    painter.setBrush(palette().color(QPalette::Button));
    painter.setPen(QPen(ink, 1));
    painter.drawEllipse(QPointF(thumbCentre(), middle), thumbRadius - 0.5, thumbRadius - 0.5);
}

void BVSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    userMovedTo(valueAt(event->position().x()));
}

void BVSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        userMovedTo(valueAt(event->position().x()));
}

void BVSlider::keyPressEvent(QKeyEvent* event)
{
    // Without a usable step a key moves by a tenth of the range: 5 for 0 to 50.
    double const by = _step > 0 ? _step : (_maximum - _minimum) / 10;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        userMovedTo(_value - by);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        userMovedTo(_value + by);
        break;
    case Qt::Key_Home:
        userMovedTo(_minimum);
        break;
    case Qt::Key_End:
        userMovedTo(_maximum);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
