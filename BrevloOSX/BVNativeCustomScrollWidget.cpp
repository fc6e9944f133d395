/*
 * Scrolls a custom widget by making its BVView the content of a BVScrollView. The scroll view
 * exists from construction, the content view only after create. Since outerWidget returns the
 * scroll view, the base class places, shows and raises that one, while painting and the content
 * size concern the inner view. Scroll positions are the values of the two scroll bars.
 */
#include "BVNativeCustomScrollWidget.h"

#include "BVScrollView.h"
#include "BVView.h"

#include "runtime/VXClass.h"

#include <QScrollBar>

#include <cmath>

namespace {

VXObject* makePeer()
{
    return new BVNativeCustomScrollWidget();
}

VXClass const registration("BVNativeCustomScrollWidget", &makePeer);

// Content sizes beyond this are refused: Qt widgets cannot be larger.
constexpr float maxContentExtent = 16000000.0f;

} // namespace

BVNativeCustomScrollWidget::BVNativeCustomScrollWidget() : _scrollView(new BVScrollView(this)) {}

BVNativeCustomScrollWidget::~BVNativeCustomScrollWidget()
{
    if (_scrollView) {
        _scrollView->setNativeWidget(nullptr);
        _scrollView->hide();
        // The content view is deleted by the base (later); keep it out of the scroll view's
        // own deletion.
        if (_view && _scrollView->widget() == _view)
            _scrollView->takeWidget();
        _scrollView->deleteLater();
    }
}

QWidget* BVNativeCustomScrollWidget::outerWidget() const
{
    return _scrollView.data();
}

bool BVNativeCustomScrollWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    // Needs a custom parent that has its view; other peers are refused before a content view is
    // made.
    auto* parentPeer = dynamic_cast<BVNativeCustomWidget*>(parent);
    if (!parentPeer || !owner || !parentPeer->view() || !_scrollView)
        return false;
    if (!makeView(owner))
        return false;
    // The scroll view owns its content from here on, which is why the destructor has to take it
    // out.
    _scrollView->setWidget(_view);
    // Directly into the parent's view: the scroll view joins no keyboard loop.
    _scrollView->setParent(parentPeer->view());
    _scrollView->show();
    return true;
}

VXSize BVNativeCustomScrollWidget::interiorSize() const
{
    if (!_scrollView)
        return nullSize;
    // The viewport leaves out the room that scroll bars take.
    QSize const visible = _scrollView->viewport()->size();
    return VXSize(float(visible.width()), float(visible.height()));
}

VXSize BVNativeCustomScrollWidget::contentSize() const
{
    if (!_view)
        return nullSize;
    return VXSize(float(_view->width()), float(_view->height()));
}

void BVNativeCustomScrollWidget::setContentSize(VXSize size)
{
    if (!_view || !_scrollView)
        return;
    float const w = size.width(), h = size.height();
    // Tested before rounding, as lround has no usable result for infinity or NaN. A refused size
    // leaves the old one in place.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || w > maxContentExtent || h > maxContentExtent)
        return;
    QSize const wanted(int(std::lround(w)), int(std::lround(h)));
    if (_view->size() == wanted)
        return;
    // The resize can move the bars, so the position is put back afterwards, as far as the new
    // range allows: content shrunk to 400 in a viewport of 300 ends at 100, so a position of 500
    // becomes 100.
    QPoint const position(_scrollView->horizontalScrollBar()->value(), _scrollView->verticalScrollBar()->value());
    _view->resize(wanted);
    _scrollView->horizontalScrollBar()->setValue(position.x());
    _scrollView->verticalScrollBar()->setValue(position.y());
}

VXPoint BVNativeCustomScrollWidget::scrollPoint() const
{
    if (!_view || !_scrollView)
        return nullPoint;
    return VXPoint(float(_scrollView->horizontalScrollBar()->value()), float(_scrollView->verticalScrollBar()->value()));
}

void BVNativeCustomScrollWidget::setScrollPoint(VXPoint point)
{
    if (!_view || !_scrollView || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;
    // Clamped first so that the rounded value fits an int; the bar then limits it to its own
    // range. A point of -5 gives 0.
    _scrollView->horizontalScrollBar()->setValue(int(std::lround(std::clamp(point.x(), 0.0f, maxContentExtent))));
    _scrollView->verticalScrollBar()->setValue(int(std::lround(std::clamp(point.y(), 0.0f, maxContentExtent))));
}
