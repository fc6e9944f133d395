#include "BVScrollView.h"

#include "BVDrawingContext.h"
#include "BVNativeCustomScrollWidget.h"
#include "BVView.h"

#include "widgets/VXWidgetBase.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

BVScrollView::BVScrollView(BVNativeCustomScrollWidget* peer, QWidget* parent) : QScrollArea(parent), _native(peer)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
}

void BVScrollView::paintEvent(QPaintEvent* event)
{
    VXWidgetBase* owner = _native ? _native->widget() : nullptr;
    if (owner) {
        QPainter painter(viewport());
        QRect const dirty = event->rect();
        BVDrawingContext context(&painter, VXRect(0, 0, float(width()), float(height())),
                                 VXRect(float(dirty.x()), float(dirty.y()), float(dirty.width()), float(dirty.height())));
        owner->onDrawBackground(&context);
    }
    QScrollArea::paintEvent(event);
}

bool BVScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        viewportResized();
    return QScrollArea::viewportEvent(event);
}

void BVScrollView::viewportResized()
{
    // A scroll bar that comes or goes changes the visible width or height while the frame stays:
    // the owner laid its content out for the old size and lays it out again. Scroll bars that
    // would come and go with each layout are given two tries, then left as they are.
    if (size() != _frame) {
        _frame = size();
        _scrollBarRelayouts = 0;
        return;
    }
    if (_relayoutPosted || _scrollBarRelayouts >= 2)
        return;
    ++_scrollBarRelayouts;
    _relayoutPosted = true;
    QPointer<BVScrollView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->_relayoutPosted = false;
        if (VXWidgetBase* owner = self->_native ? self->_native->widget() : nullptr) {
            QSize const visible = self->viewport()->size();
            owner->onSize(VXSize(float(visible.width()), float(visible.height())));
        }
    });
}

void BVScrollView::scrolled()
{
    QPointer<BVScrollView> self(this);
    float const x = float(horizontalScrollBar()->value());
    float const y = float(verticalScrollBar()->value());
    VXWidgetBase* owner = _native ? _native->widget() : nullptr;
    if (x != _horizontalPos) {
        float const previous = _horizontalPos;
        _horizontalPos = x;
        if (owner)
            owner->onHorizontalScroll(x, previous);
    }
    if (!self)
        return;
    owner = _native ? _native->widget() : nullptr;
    if (y != _verticalPos) {
        float const previous = _verticalPos;
        _verticalPos = y;
        if (owner)
            owner->onVerticalScroll(y, previous);
    }
    if (!self)
        return;
    // After a scroll the content under the unmoved pointer is a different point.
    owner = _native ? _native->widget() : nullptr;
    if (owner && widget()) {
        QPointF const local = widget()->mapFromGlobal(QCursor::pos());
        owner->onMouseMove(VXPoint(float(local.x()), float(local.y())));
    }
}
