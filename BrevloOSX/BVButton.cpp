/*
 * Draws a flat button and turns clicks, presses and the Space key into one call on the peer,
 * buttonClicked. Push buttons get there through Qt's clicked signal; the other kinds change their
 * checked state and call the peer straight from the press handlers. The setters store their values
 * and ask for a repaint, and painting reads them back: pushed() chooses the fill and edge colours,
 * currentTitleColor() the colour of title and face.
 */
#include "BVButton.h"

#include "ui/VXNativeButtonWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

BVButton::BVButton(VXNativeButtonWidget* peer, QWidget* parent) : QAbstractButton(parent), _native(peer)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The on state is kept for every kind; only the core changes a push button's.
    setCheckable(true);
    // Push buttons act once released over the control.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The other kinds report from their press handlers, so a clicked signal of theirs is not
        // passed on.
        if (_kind == Push)
            clickedByUser();
    });
}

void BVButton::setNativeWidget(VXNativeWidgetBase* peer)
{
    // A peer of another class gives null, and clicks then reach nobody.
    _native = dynamic_cast<VXNativeButtonWidget*>(peer);
}

void BVButton::clickedByUser()
{
    // The handler may delete the peer and with it this control (later): nothing after it.
    if (VXNativeButtonWidget* peer = _native)
        peer->buttonClicked();
}

void BVButton::setKind(int kind)
{
    // A number outside the four kinds falls back to Push, so 7 makes a push button.
    _kind = (kind == Toggle || kind == Check || kind == Radio) ? kind : Push;
    update();
}

void BVButton::nextCheckState()
{
    // Qt calls this on each click of a checkable button and would flip it; skipping the call
    // leaves a push button's on state as it was.
    if (_kind != Push)
        QAbstractButton::nextCheckState();
}

void BVButton::setBorderMask(unsigned int mask)
{
    _borderMask = mask;
    update();
}

void BVButton::setColors(QColor plain, QColor pushed, QColor disabled, QColor mouseover, QColor background,
                         QColor pushedBackground)
{
    _plain = plain;
    _pushed = pushed;
    _disabled = disabled;
    _mouseoverColor = mouseover;
    _background = background;
    _pushedBackground = pushedBackground;
    update();
}

void BVButton::setFaceImage(QImage const& image)
{
    // This format has an alpha channel, which tinted() needs to tell the picture from its
    // surroundings. A null image stays null.
    _face = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    update();
}

QColor BVButton::currentTitleColor() const
{
    // The order sets the priority: disabled, then mouse-over, then pushed. A button held down
    // under the pointer therefore keeps the mouse-over colour for its title.
    if (!isEnabled())
        return _disabled;
    if (_mouseover)
        return _mouseoverColor;
    return pushed() ? _pushed : _plain;
}

bool BVButton::pushed() const
{
    // A push button's on state does not count here; it looks pushed only while held down.
    return isDown() || (_kind != Push && isChecked());
}

QSize BVButton::sizeHint() const
{
    // With a title 40 wide and a font 16 high the hint starts at 52 by 22. A face beside the title
    // adds 16 + 4, and a check or radio mark another 20, which makes 92 by 22.
    QFontMetrics const metrics(font());
    int width = metrics.horizontalAdvance(text()) + 12;
    int height = metrics.height() + 6;
    if (!_face.isNull()) {
        if (text().isEmpty()) {
            width = _face.width();
            height = std::max(height, _face.height());
        } else {
            width += metrics.height() + 4;
        }
    }
    if (_kind == Check || _kind == Radio)
        width += metrics.height() + 4;
    return QSize(width, height);
}

QImage BVButton::tinted(QColor const& color) const
{
    // Painting detaches the copy from the shared image data, so _face keeps its own pixels for the
    // next colour.
    QImage copy = _face;
    QPainter painter(&copy);
    // Only the opaque pixels take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), color);
    return copy;
}

QRectF BVButton::fittedImageRect() const
{
    QRectF area = rect();
    if (_face.isNull() || _face.height() == 0 || area.height() <= 0)
        return area;
    // A face of 40 by 20 has ratio 2. In a control of 100 by 30 the height limits it: width 60,
    // left edge at 20. In one of 50 by 50 the width does: height 25, top at 12.5.
    float const ratio = float(_face.width()) / float(_face.height());
    if (area.width() > area.height() * ratio) {
        double const width = ratio * area.height();
        // setX moves the left edge and leaves the right one, so the width has to be set
        // afterwards; the same holds for setY and the height below.
        area.setX((area.width() - width) * 0.5);
        area.setWidth(width);
    } else {
        double const height = area.width() / ratio;
        area.setY(area.y() + (area.height() - height) * 0.5);
        area.setHeight(height);
    }
    return area;
}

void BVButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    bool const down = pushed();
    bool const titled = !text().isEmpty();
    bool const marked = _kind == Check || _kind == Radio;
    // A face without a title gets its bezel around the fitted picture, not around the whole
    // control.
    QRectF const bezel = (!_face.isNull() && !titled) ? fittedImageRect() : QRectF(rect());
    // Without a title only the full mask draws the bezel. Check boxes and radio buttons are
    // borderless: an on one shows its mark, not a filled bar.
    if (!marked && (titled || _borderMask == 15)) {
        painter.fillRect(bezel, down ? _pushedBackground : _background);
        if (_borderMask != 0) {
            painter.setPen(QPen(down ? _pushed : _plain, 1));
            double const x = bezel.x(), y = bezel.y(), w = bezel.width(), h = bezel.height();
            // The mask bits are 1 left, 2 top, 4 right and 8 bottom, so 5 draws just the two
            // sides. The half pixel inwards centres the one-wide pen on a row of pixels at the
            // edge.
            if (_borderMask & 1)
                painter.drawLine(QPointF(x + 0.5, y), QPointF(x + 0.5, y + h));
            if (_borderMask & 2)
                painter.drawLine(QPointF(x, y + 0.5), QPointF(x + w, y + 0.5));
            if (_borderMask & 4)
                painter.drawLine(QPointF(x + w - 0.5, y), QPointF(x + w - 0.5, y + h));
            if (_borderMask & 8)
                painter.drawLine(QPointF(x, y + h - 0.5), QPointF(x + w, y + h - 0.5));
        }
    }
    QColor const titleColor = currentTitleColor();
    QRectF textArea = rect();
    if (marked) {
        // The box or circle of a check box or radio button, then the title beside it.
        double const side = std::min<double>(height() - 4, QFontMetrics(font()).height());
        // In a control 24 high with a font 16 high, side is 16 and the mark spans 2 to 18 across
        // and 4 to 20 down; the text area then begins at 22.
        QRectF const mark(2, (height() - side) / 2, side, side);
        painter.setPen(QPen(isEnabled() ? _plain : _disabled, 1));
        painter.setRenderHint(QPainter::Antialiasing);
        if (_kind == Radio)
            painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
        else
            painter.drawRect(mark.adjusted(0.5, 0.5, -0.5, -0.5));
        if (isChecked()) {
            painter.setBrush(isEnabled() ? _plain : _disabled);
            if (_kind == Radio)
                painter.drawEllipse(mark.adjusted(3, 3, -3, -3));
            else
                painter.drawRect(mark.adjusted(3, 3, -3, -3));
            painter.setBrush(Qt::NoBrush);
        }
        textArea.setLeft(mark.right() + 4);
    }
    if (!_face.isNull()) {
        QImage const picture = tinted(currentTitleColor());
        if (!titled) {
            painter.drawImage(fittedImageRect(), picture);
        } else {
            // Beside the title: left of a check box's, right of every other kind's.
            double const side = QFontMetrics(font()).height();
            // The picture is scaled to the font's height and keeps its proportions; the max avoids
            // a division by zero.
            double const width = side * picture.width() / std::max(1, picture.height());
            QRectF place(0, (height() - side) / 2, width, side);
            if (marked) {
                place.moveLeft(textArea.left());
                textArea.setLeft(place.right() + 2);
            } else {
                place.moveRight(textArea.right() - 4);
                // Narrowing the text area keeps the centred title from running under the picture.
                textArea.setRight(place.left() - 2);
            }
            painter.drawImage(place, picture);
        }
    }
    if (titled) {
        painter.setPen(titleColor);
        painter.setFont(font());
        painter.drawText(textArea, marked ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter, text());
    }
}

void BVButton::mousePressEvent(QMouseEvent* event)
{
    if (_kind == Push || event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    // Toggles, check boxes and radio buttons act at once, having changed their own state.
    event->accept();
    // A radio button can only be switched on here: pressing one that is on leaves it on, yet still
    // reports the click.
    setChecked(_kind == Radio ? true : !isChecked());
    clickedByUser();
}

void BVButton::keyPressEvent(QKeyEvent* event)
{
    // Without the auto-repeat test, holding Space down would flip the state over and over.
    if (_kind != Push && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        setChecked(_kind == Radio ? true : !isChecked());
        clickedByUser();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void BVButton::enterEvent(QEnterEvent* event)
{
    _mouseover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BVButton::leaveEvent(QEvent* event)
{
    _mouseover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
