/*
 * Paints a combo box by hand as background, double arrow, frame and title, and passes the user's
 * choices on to the peer.
 */
#include "BVPopUpButton.h"

#include "ui/VXNativePullDownWidget.h"

#include <QPainter>
#include <QPainterPath>

BVPopUpButton::BVPopUpButton(VXNativePullDownWidget* peer, QWidget* parent) : QComboBox(parent), _native(peer)
{
    setEditable(false);
    setMaxVisibleItems(20);
    // Qt emits activated only for a choice by the user, even of the current item, so setting the
    // index in code reports nothing.
    connect(this, &QComboBox::activated, this, [this] {
        if (VXNativePullDownWidget* owner = _native)
            owner->selectionChanged();
    });
}

void BVPopUpButton::setColors(QColor plain, QColor background, QColor border)
{
    _plain = plain;
    _background = background;
    _border = border;
    update();
}

void BVPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Moved in by half a pixel, so that the one-pixel frame stays inside the widget.
    QRectF const frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), _background);
    // The double arrow at the right end, in the title colour.
    double const middle = height() / 2.0;
    double const right = width() - 8.0;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_plain);
    // In a box of 100 by 20, right is 92 and middle 10: this triangle has its base from 86 to 92
    // at height 8 and its tip at (89, 4).
    QPainterPath up;
    up.moveTo(right - 6, middle - 2);
    up.lineTo(right, middle - 2);
    up.lineTo(right - 3, middle - 6);
    up.closeSubpath();
    QPainterPath down;
    down.moveTo(right - 6, middle + 2);
    down.lineTo(right, middle + 2);
    down.lineTo(right - 3, middle + 6);
    down.closeSubpath();
    painter.drawPath(up);
    painter.drawPath(down);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(_border, 1));
    painter.drawRect(frame);
    QString const title = currentText();
    if (!title.isEmpty()) {
        painter.setPen(_plain);
        painter.setFont(font());
        // At width 100 the title runs from 6 to 84, just short of the arrow; the lower limit of 0
        // serves very narrow boxes.
        painter.drawText(QRectF(6, 0, std::max(0.0, right - 14), height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    }
}
