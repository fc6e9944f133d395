/*
 * Carries Qt's paint, mouse and key events over to the core widget behind the view's peer, while
 * drags of chart tabs are answered by the view itself. The paint, mouse and key handlers look the
 * widget up anew through owner() and call no hook once the peer is gone. An input hook may run
 * code that deletes this view, so those handlers hold a QPointer to themselves and go on to the
 * event or the base class only while it is still set.
 */
#include "BVView.h"

#include "BVConvert.h"
#include "BVDrawingContext.h"
#include "BVNativeCustomWidget.h"

#include "app/VXApp.h"
#include "widgets/VXWidgetBase.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

BVView::BVView(BVNativeCustomWidget* peer, QWidget* parent) : QWidget(parent), _native(peer)
{
    // Without tracking, Qt sends moves only while a button is down, and onMouseMove would not be
    // called for a plain hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt goes on filling the background before a paint, so areas that onDraw leaves out hold no
    // stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Chart tabs can be dragged over a view bound to a peer.
    setAcceptDrops(peer != nullptr);
}

VXWidgetBase* BVView::owner() const
{
    return _native ? _native->widget() : nullptr;
}

// Control and Meta share bit 2 because Qt on macOS reports Command as Control and the Control key
// as Meta. Shift with Alt gives 1 | 4 = 5.
unsigned int BVView::modifierBits(Qt::KeyboardModifiers modifiers)
{
    unsigned int bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 1;
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        bits |= 2;
    if (modifiers & Qt::AltModifier)
        bits |= 4;
    return bits;
}

float BVView::pixelRatio() const
{
    return float(devicePixelRatioF());
}

void BVView::postAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    // The strings are captured by value, as the caller's may be gone when the call runs. The peer
    // is looked up only then, so one cleared in between gets no action.
    QPointer<BVView> self(this);
    // Queued to the view itself: a view deleted meanwhile takes its pending calls with it.
    QMetaObject::invokeMethod(
        this,
        [self, sender, message, extra] {
            if (!self)
                return;
            if (BVNativeCustomWidget* peer = self->nativeWidget())
                peer->action(sender, message, extra);
        },
        Qt::QueuedConnection);
}

void BVView::paintEvent(QPaintEvent* event)
{
    VXWidgetBase* widget = owner();
    if (!widget)
        return;
    QPainter painter(this);
    QRect const dirty = event->rect();
    // The context gets the whole view as its bounds and the dirty rectangle as the part to redraw,
    // both in Qt's logical pixels. It lives on the stack, so onDraw must not keep the pointer.
    BVDrawingContext context(&painter, VXRect(0, 0, float(width()), float(height())),
                             VXRect(float(dirty.x()), float(dirty.y()), float(dirty.width()), float(dirty.height())));
    widget->onDraw(&context);
}

void BVView::mousePressEvent(QMouseEvent* event)
{
    QPointer<BVView> self(this);
    if (VXWidgetBase* widget = owner()) {
        // With an interval of 400 ms, a press 250 ms after the double click is swallowed and one
        // after 600 ms is reported. Either way the timer is cleared, so a fourth quick press
        // counts as a new click. The release of a swallowed press still reaches onMouseUp.
        bool const thirdClick =
            _sinceDoubleClick.isValid() && _sinceDoubleClick.elapsed() < QApplication::doubleClickInterval();
        _sinceDoubleClick.invalidate();
        if (!thirdClick)
            widget->onMouseDown(snapToPixels(event->position(), pixelRatio()), modifierBits(event->modifiers()));
    }
    if (self)
        QWidget::mousePressEvent(event);
}

void BVView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPointer<BVView> self(this);
    if (VXWidgetBase* widget = owner()) {
        _sinceDoubleClick.start();
        widget->onMouseDoubleClick(snapToPixels(event->position(), pixelRatio()), modifierBits(event->modifiers()));
    }
    // The base class is left out on purpose: its double-click handler calls mousePressEvent, which
    // would use up the timer just started and let the real third click through.
    if (self)
        event->accept();
}

void BVView::mouseReleaseEvent(QMouseEvent* event)
{
    QPointer<BVView> self(this);
    if (VXWidgetBase* widget = owner())
        widget->onMouseUp(snapToPixels(event->position(), pixelRatio()), modifierBits(event->modifiers()));
    if (self)
        QWidget::mouseReleaseEvent(event);
}

void BVView::mouseMoveEvent(QMouseEvent* event)
{
    QPointer<BVView> self(this);
    VXWidgetBase* widget = owner();
    if (widget && (event->buttons() & Qt::LeftButton)) {
        // Drags get the unsnapped point.
        widget->onMouseDrag(VXPoint(float(event->position().x()), float(event->position().y())));
        return;
    }
    if (widget) {
        VXPoint const point = snapToPixels(event->position(), pixelRatio());
        QPointF const snapped(point.x(), point.y());
        // Moves that snap to the same point are reported once. The starting value lies far outside
        // any view, so the first move gets through. The new point is stored before the hook runs,
        // because the hook may delete the view.
        if (snapped != _lastMouseMove) {
            _lastMouseMove = snapped;
            widget->onMouseMove(point);
        }
    }
    if (self)
        QWidget::mouseMoveEvent(event);
}

void BVView::enterEvent(QEnterEvent* event)
{
    QPointer<BVView> self(this);
    if (VXWidgetBase* widget = owner())
        widget->onMouseEnter(snapToPixels(event->position(), pixelRatio()));
    if (self)
        QWidget::enterEvent(event);
}

void BVView::leaveEvent(QEvent* event)
{
    QPointer<BVView> self(this);
    if (VXWidgetBase* widget = owner()) {
        // A leave event carries no position, so the cursor's is taken; it may lie outside the
        // view.
        QPointF const local = mapFromGlobal(QCursor::pos());
        widget->onMouseExit(snapToPixels(local, pixelRatio()));
    }
    if (self)
        QWidget::leaveEvent(event);
}

void BVView::keyPressEvent(QKeyEvent* event)
{
    QPointer<BVView> self(this);
    // Only the text of the key is passed on, without modifier bits; a key that types nothing, such
    // as Shift alone, gives an empty string.
    if (VXWidgetBase* widget = owner())
        widget->onKeyDown(event->text().toUtf8().toStdString());
    if (self)
        QWidget::keyPressEvent(event);
}

void BVView::keyReleaseEvent(QKeyEvent* event)
{
    QPointer<BVView> self(this);
    if (VXWidgetBase* widget = owner())
        widget->onKeyUp(event->text().toUtf8().toStdString());
    if (self)
        QWidget::keyReleaseEvent(event);
}

void BVView::dragEnterEvent(QDragEnterEvent* event)
{
    // A chart tab moved within the program; nothing from outside.
    if (event->source() && (event->possibleActions() & Qt::MoveAction) && event->mimeData() &&
        event->mimeData()->hasFormat(tabMimeType())) {
        // The action is set to a move before accepting, since Qt may have proposed a copy.
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void BVView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() && event->mimeData() && event->mimeData()->hasFormat(tabMimeType())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void BVView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(tabMimeType())) {
        event->ignore();
        return;
    }
    // A dropped tab is only noted; nothing acts on it yet.
    QByteArray const tab = event->mimeData()->data(tabMimeType()).left(256);
    if (VXApp* app = theVXApp())
        app->log("Dropped a %s", QString::fromUtf8(tab).toStdString().c_str());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
