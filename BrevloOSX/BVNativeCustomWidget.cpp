/*
 * Gives a widget of the core a BVView and carries calls both ways: geometry, repaints and the
 * cursor go to the view, actions to the owning widget. Placing, showing and raising go through
 * outerWidget, which a subclass can point at a widget around the view. The view comes from create
 * or createInHost, and the destructor cuts it off and has it deleted later. Actions from other
 * threads are queued for the main thread and checked there against a counter that outlives the
 * peer.
 */
#include "BVNativeCustomWidget.h"

#include "BVApp.h"
#include "BVColorWell.h"
#include "BVConvert.h"
#include "BVImage.h"
#include "BVNativeCustomScrollWidget.h"
#include "BVScrollView.h"
#include "BVView.h"

#include "runtime/VXClass.h"
#include "widgets/VXWidgetBase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

namespace {

VXObject* makePeer()
{
    return new BVNativeCustomWidget();
}

VXClass const registration("BVNativeCustomWidget", &makePeer);

QWidget* outerOf(VXNativeWidgetBase* peer)
{
    // Tested first because a scrolling peer is a BVNativeCustomWidget too: the next test would
    // return its inner view and addChild would pull that out of the scroll view.
    if (auto* scrolling = dynamic_cast<BVNativeCustomScrollWidget*>(peer))
        return scrolling->scrollView();
    if (auto* custom = dynamic_cast<BVNativeCustomWidget*>(peer))
        return custom->view();
    return peer ? static_cast<QWidget*>(peer->handle()) : nullptr;
}

} // namespace

BVNativeCustomWidget::BVNativeCustomWidget() : _liveCounter(std::make_shared<LiveCounter>(aliveBit)) {}

BVNativeCustomWidget::~BVNativeCustomWidget()
{
    // Queued actions hold the counter themselves and do nothing once they find this bit cleared.
    _liveCounter->fetch_and(~aliveBit);
    _liveCounter.reset();
    if (_view) {
        // Late events and queued actions of the view must reach nothing.
        _view->setNativeWidget(nullptr);
        _view->hide();
        // The view may be running one of its own handlers right now.
        _view->deleteLater();
    }
}

bool BVNativeCustomWidget::makeView(VXWidgetBase* owner)
{
    _view = new BVView(this);
    // A view starts with no size, not the toolkit's window default: widgets that spread their
    // children over their width (segmented choices) must see nothing to spread before they
    // are placed.
    _view->setGeometry(0, 0, 0, 0);
    setWidget(owner);
    return true;
}

QWidget* BVNativeCustomWidget::outerWidget() const
{
    return _view.data();
}

bool BVNativeCustomWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!parent || !owner)
        return false;
    if (!makeView(owner))
        return false;
    parent->addChild(this);
    return true;
}

bool BVNativeCustomWidget::createInHost(VXWidgetBase* owner, QWidget* host)
{
    // A second view is refused, since makeView would overwrite _view and lose hold of the first.
    if (!host || _view)
        return false;
    makeView(owner);
    // A layout the host already has is used again, because a Qt widget takes only one.
    auto* layout = host->layout() ? host->layout() : new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);
    _view->show();
    return true;
}

void BVNativeCustomWidget::addChild(VXNativeWidgetBase* child)
{
    QWidget* childWidget = outerOf(child);
    if (!_view || !childWidget)
        return;
    childWidget->setParent(_view);
    childWidget->show();
    // Tab cycles through the children in the order they were added.
    if (!_firstChild && !_lastChild) {
        _firstChild = child;
        _lastChild = child;
    } else if (_lastChild) {
        if (QWidget* previous = outerOf(_lastChild))
            QWidget::setTabOrder(previous, childWidget);
        _lastChild = child;
    }
}

void BVNativeCustomWidget::removeChild(VXNativeWidgetBase* child)
{
    if (_firstChild == child)
        _firstChild = nullptr;
    // Forgotten so that the next addChild does not link the tab order to a peer that has left.
    if (_lastChild == child)
        _lastChild = nullptr;
}

void* BVNativeCustomWidget::handle()
{
    return _view.data();
}

void BVNativeCustomWidget::endEditing()
{
    if (VXApp* app = theVXApp())
        app->fireTimer("completetimer", nullptr);
}

VXImage* BVNativeCustomWidget::imageFromWidget(VXRect rect)
{
    if (!_view)
        return nullptr;
    QRect area = _view->rect();
    // A rectangle without width and height stands for the whole view.
    if (rect.width() != 0 || rect.height() != 0)
        area = toPixelRect(rect);
    if (area.width() <= 0 || area.height() <= 0 || area.width() > BVImage::maxSide || area.height() > BVImage::maxSide)
        return nullptr;
    QSize const saved = _view->size();
    // An area at the origin with another size is drawn with the view briefly resized to it: a 200
    // x 100 view asked for 400 x 300 is grabbed at 400 x 300 and then set back. With any other
    // origin the view keeps its size and only that part is grabbed.
    bool const resize = area.size() != saved && area.topLeft() == QPoint(0, 0);
    if (resize)
        _view->resize(area.size());
    QImage const picture = _view->grab(QRect(area.topLeft(), area.size())).toImage();
    if (resize)
        _view->resize(saved);
    // The caller owns the picture, as copyImageToClipboard shows by deleting it.
    return new BVImage(picture);
}

void BVNativeCustomWidget::copyImageToClipboard(VXRect rect)
{
    VXImage* made = imageFromWidget(rect);
    if (auto* picture = dynamic_cast<BVImage*>(made)) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setImage(picture->image());
    }
    delete made;
}

void BVNativeCustomWidget::dispatchGuiAction(std::string const& sender, std::string const& message,
                                             std::string const& extra)
{
    BVApp* app = theApp();
    // Here the action has run by the time this returns; from another thread it is only queued,
    // with copies of the strings.
    if (!app || app->isMainThread()) {
        if (VXWidgetBase* owner = widget())
            owner->action(sender, message, extra);
        return;
    }
    std::shared_ptr<LiveCounter> counter = _liveCounter;
    if (!counter)
        return;
    counter->fetch_add(1);
    // Read now, because the queued action may run when this peer no longer exists and so must not
    // use it.
    VXWidgetBase* owner = widget();
    app->postToMainThread([counter, owner, sender, message, extra] {
        // fetch_sub returns the value before the subtraction, hence the - 1. With two actions
        // queued, the first finds aliveBit and a count of 1 and runs; if the peer is then
        // destroyed, the second finds 0 and stops.
        std::uint32_t const now = counter->fetch_sub(1) - 1;
        // The peer is gone: its widget too.
        if (!(now & aliveBit) || !owner)
            return;
        owner->action(sender, message, extra);
    });
}

VXRect BVNativeCustomWidget::exteriorRect() const
{
    QWidget* outer = outerWidget();
    if (!outer)
        return nullRect;
    QRect const frame = outer->geometry();
    return VXRect(float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height()));
}

void BVNativeCustomWidget::setExteriorRect(VXRect rect)
{
    QWidget* outer = outerWidget();
    // Without a parent Qt would take the rectangle as a window's place on the screen.
    if (!outer || !outer->parentWidget())
        return;
    outer->setGeometry(toPixelRect(makeAlignedRect(rect, float(outer->devicePixelRatioF()))));
}

void BVNativeCustomWidget::setVisible(bool visible)
{
    if (QWidget* outer = outerWidget())
        outer->setVisible(visible);
    if (!visible && _view) {
        // A hidden colour well must not go on taking the panel's colours.
        BVColorWell::deactivateWellsIn(_view);
        BVColorWell::closeSharedColorPanel();
    }
}

bool BVNativeCustomWidget::visible() const
{
    QWidget* outer = outerWidget();
    // isHidden looks at the widget's own state, so one shown inside a hidden parent still counts
    // as visible.
    return outer && !outer->isHidden();
}

void BVNativeCustomWidget::setEnabled(bool) {}

bool BVNativeCustomWidget::enabled() const
{
    return true;
}

void BVNativeCustomWidget::bringToFront()
{
    // Raised in place: taking the view out would unbind it from its peer.
    if (QWidget* outer = outerWidget())
        outer->raise();
}

void BVNativeCustomWidget::invalidateRect(VXRect rect)
{
    if (!_view)
        return;
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return;
    QRectF const area(rect.x(), rect.y(), rect.width(), rect.height());
    // Cut to the view, then rounded outwards so that partly covered pixels are redrawn: 10.4 to
    // 20.2 becomes 10 to 21.
    _view->update(area.intersected(QRectF(_view->rect())).toAlignedRect());
}

void BVNativeCustomWidget::updateNow()
{
    // Paints before returning, whereas the update in invalidateRect waits for the event loop.
    if (_view)
        _view->repaint();
}

void BVNativeCustomWidget::setCursor(CursorType cursor)
{
    if (!_view)
        return;
    switch (cursor) {
    case CursorArrow:
        _view->setCursor(Qt::ArrowCursor);
        break;
    case CursorResizeLeftRight:
        _view->setCursor(Qt::SizeHorCursor);
        break;
    case CursorResizeUpDown:
        _view->setCursor(Qt::SizeVerCursor);
        break;
    // Other types leave the present cursor as it is.
    default:
        break;
    }
}

void BVNativeCustomWidget::postAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    // Without a view the action is dropped.
    if (_view)
        _view->postAction(sender, message, extra);
}
