/*
 * Ties a widget to a native peer that is made by class name, and forwards geometry, visibility,
 * painting and clipboard calls to it. Without a peer these calls do nothing or answer neutral
 * values. Actions climb from a widget through its parents, whether or not one of them handled it
 * on the way. Child handling, drawing and input are empty defaults for subclasses to override.
 */
#include "widgets/VXWidgetBase.h"

#include "dialogs/VXDeferredDeletion.h"

#include "runtime/VXClass.h"
#include "widgets/VXBusyWidget.h"
#include "widgets/VXImage.h"
#include "widgets/VXNativeWidgetBase.h"

#include <memory>

VXWidgetBase::VXWidgetBase(char const* nativeClassName, VXWidgetBase* parent)
{
    // Runs while only the base part exists, so virtual calls the peer makes on the widget during
    // creation reach the versions in this class.
    create(nativeClassName, parent);
}

VXWidgetBase::VXWidgetBase() = default;

VXWidgetBase::~VXWidgetBase()
{
    // A widget deleted by its owner while it waits for deferred deletion is not deleted twice
    // (a grid deletes the buttons it made, which a page rebuild queued with the grid).
    VXDeferredDeletion::forget(this);
    // The overlay was made with this widget as its parent, so it goes while the peer and this
    // object are still there.
    delete _busyWidget;
    _busyWidget = nullptr;
    // A peer handed in through setNativeWidget belongs to someone else and is only let go.
    if (_ownsNativeWidget)
        delete _nativeWidget;
    _nativeWidget = nullptr;
    if (_parent) {
        _parent->removeChild(this);
        _parent = nullptr;
    }
}

void VXWidgetBase::create(char const* nativeClassName, VXWidgetBase* parent)
{
    // A widget gets one peer; further calls change nothing.
    if (_nativeWidget || !nativeClassName)
        return;
    // Held by the unique_ptr until the cast succeeds, so an object of an unsuitable class is
    // deleted on the early return.
    std::unique_ptr<VXObject> made(VXClass::createObject(nativeClassName));
    auto* peer = dynamic_cast<VXNativeWidgetBase*>(made.get());
    if (!peer)
        return;
    made.release();
    _nativeWidget = peer;
    VXNativeWidgetBase* parentPeer = parent ? parent->nativeWidget() : nullptr;
    // The parent link is made only after the peer was created. On failure the widget keeps and
    // owns the peer but has no parent, so its actions do not climb and the destructor has nothing
    // to unlink.
    if (!peer->create(this, parentPeer))
        return;
    if (parent) {
        parent->addChild(this);
        _parent = parent;
    }
}

void VXWidgetBase::setNativeWidget(VXNativeWidgetBase* peer)
{
    _nativeWidget = peer;
    // From here on the destructor leaves the peer alone.
    _ownsNativeWidget = false;
}

bool VXWidgetBase::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    // Read first: a handler may change the tree.
    VXWidgetBase* parent = _parent;
    bool handled = VXActionTarget::action(sender, message, extra);
    // The parent is asked even if this widget handled the action, so one message can have several
    // takers; the answer is true if at least one of them took it.
    if (parent && parent->action(sender, message, extra))
        handled = true;
    return handled;
}

void VXWidgetBase::postAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    // Without a peer the message is dropped, not delivered directly.
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->postAction(sender, message, extra);
}

void VXWidgetBase::create(VXWidgetBase*, std::string const&) {}

VXImage* VXWidgetBase::createThumbnail()
{
    // Lays the widget out at 1024 by 576, takes the picture and scales it to a quarter of each
    // side, 256 by 144. The old rectangle is put back before the result is checked, so a failed
    // capture does not leave the widget resized.
    VXRect const saved = exteriorRect();
    setExteriorRect(VXRect(0, 0, 1024, 576));
    std::unique_ptr<VXImage> full(imageFromWidget(VXRect(0, 0, 1024, 576)));
    setExteriorRect(saved);
    return full ? full->scaleImage(VXSize(256, 144)) : nullptr;
}

void VXWidgetBase::dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    if (VXNativeWidgetBase* peer = nativeWidget())
        peer->dispatchGuiAction(sender, message, extra);
}

std::string VXWidgetBase::stringValue() const
{
    return std::string();
}

void VXWidgetBase::setStringValue(std::string const&) {}

VXNativeWidgetBase* VXWidgetBase::nativeWidget() const
{
    return _nativeWidget;
}

VXWidgetBase* VXWidgetBase::root()
{
    // A widget at the top answers null, not itself, so a chain yields a root only if an override
    // along it supplies one.
    return _parent ? _parent->root() : nullptr;
}

// The base keeps no list of children: adding and removing do nothing and lookups find nothing.
// Containers override these together.
void VXWidgetBase::addChild(VXWidgetBase*) {}

void VXWidgetBase::removeChild(VXWidgetBase*) {}

VXWidgetBase* VXWidgetBase::childWithTag(std::string const&)
{
    return nullptr;
}

VXWidgetBase const* VXWidgetBase::childWithTag(std::string const&) const
{
    return nullptr;
}

VXWidgetBase* VXWidgetBase::descendantWithTag(std::string const&)
{
    return nullptr;
}

void VXWidgetBase::destroyContent() {}

VXRect VXWidgetBase::exteriorRect() const
{
    // The qualified call goes past overrides that narrow the peer's type, such as the grid's,
    // which answers null for a peer that is not a grid.
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    return peer ? peer->exteriorRect() : nullRect;
}

void VXWidgetBase::setExteriorRect(VXRect rect)
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setExteriorRect(rect);
    if (_busyWidget) {
        // The overlay is placed in this widget's own coordinates, hence the origin at zero instead
        // of the position in rect.
        _busyWidget->setExteriorRect(VXRect(nullPoint, rect.size()));
        _busyWidget->layout(false);
    }
}

VXRect VXWidgetBase::interiorRect() const
{
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    return peer ? VXRect(nullPoint, peer->interiorSize()) : nullRect;
}

VXSize VXWidgetBase::contentSize() const
{
    return interiorRect().size();
}

void VXWidgetBase::setVisible(bool visible)
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setVisible(visible);
}

void VXWidgetBase::setEnabled(bool enabled)
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setEnabled(enabled);
}

bool VXWidgetBase::enabled() const
{
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    return peer ? peer->enabled() : false;
}

void VXWidgetBase::invalidateInterior()
{
    VXRect const interior = interiorRect();
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    // An empty interior has nothing to repaint, so the peer is not bothered.
    if (peer && interior.width() > 0 && interior.height() > 0)
        peer->invalidateRect(interior);
}

void VXWidgetBase::onUpdateColors()
{
    invalidateInterior();
}

bool VXWidgetBase::busy() const
{
    return _busyWidget != nullptr;
}

void VXWidgetBase::setBusy(bool busy)
{
    // Busy is a flag, not a count: after two calls with true, a single false removes the overlay.
    if (busy && !_busyWidget) {
        _busyWidget = new VXBusyWidget(this);
        _busyWidget->setExteriorRect(interiorRect());
        _busyWidget->layout(false);
        invalidateInterior();
    } else if (!busy && _busyWidget) {
        invalidateInterior();
        VXBusyWidget* overlay = _busyWidget;
        // Cleared before the deletion, so busy() already answers false and no call reaches the
        // overlay while it is being destroyed.
        _busyWidget = nullptr;
        delete overlay;
    }
}

void VXWidgetBase::onSize(VXSize) {}

void VXWidgetBase::onDraw(VXDrawingContext*) {}

void VXWidgetBase::onDrawBackground(VXDrawingContext*) {}

// The input handlers from here down to the scroll ones answer false, meaning not handled, until a
// subclass overrides them.
bool VXWidgetBase::onMouseDown(VXPoint, unsigned int)
{
    return false;
}

bool VXWidgetBase::onMouseDoubleClick(VXPoint, unsigned int)
{
    return false;
}

bool VXWidgetBase::onMouseDrag(VXPoint)
{
    return false;
}

bool VXWidgetBase::onMouseUp(VXPoint, unsigned int)
{
    return false;
}

bool VXWidgetBase::onMouseEnter(VXPoint)
{
    return false;
}

bool VXWidgetBase::onMouseMove(VXPoint)
{
    return false;
}

bool VXWidgetBase::onMouseExit(VXPoint)
{
    return false;
}

bool VXWidgetBase::onKeyDown(std::string const&)
{
    return false;
}

bool VXWidgetBase::onKeyUp(std::string const&)
{
    return false;
}

bool VXWidgetBase::onHorizontalScroll(float, float)
{
    return false;
}

bool VXWidgetBase::onVerticalScroll(float, float)
{
    return false;
}

void VXWidgetBase::onUpdateWidgets(unsigned int, VXObject*) {}

void VXWidgetBase::copyToClipboard()
{
    copyImageToClipboard(interiorRect());
}

void VXWidgetBase::copyImageToClipboard(VXRect rect)
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->copyImageToClipboard(rect);
}

void VXWidgetBase::copyTextToClipboard()
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->copyTextToClipboard();
}

VXImage* VXWidgetBase::imageFromWidget(VXRect rect)
{
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    // The caller owns the image; createThumbnail puts it straight into a unique_ptr.
    return peer ? peer->imageFromWidget(rect) : nullptr;
}

bool VXWidgetBase::visible() const
{
    return _nativeWidget && _nativeWidget->visible();
}

bool VXWidgetBase::widgetAndAncestorsVisible() const
{
    // A widget without a peer counts as shown here and leaves the answer to its parent, while
    // visible() answers false for it. One hidden ancestor is enough for false; a chain that ends
    // without one gives true.
    if (_nativeWidget && !_nativeWidget->visible())
        return false;
    return _parent ? _parent->widgetAndAncestorsVisible() : true;
}
