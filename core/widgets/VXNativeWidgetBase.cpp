/*
 * Supplies the default behaviour of a platform peer, so that a concrete control overrides just
 * what it supports. Optional commands do nothing, and requests that report success answer false.
 * The size queries fall back on one another and end at the pure exteriorRect(). The owner pointer
 * links the two sides: it stays null until a create override calls setWidget, and both action()
 * and the destructor depend on it.
 */
#include "widgets/VXNativeWidgetBase.h"

#include "widgets/VXWidgetBase.h"

VXNativeWidgetBase::VXNativeWidgetBase() = default;

VXNativeWidgetBase::~VXNativeWidgetBase()
{
    // A peer whose creation failed has no owner and was never bound, so there is nothing to undo.
    // Otherwise the owner must still be alive here, because its parent is read through it.
    if (_widget) {
        if (VXWidgetBase* parent = _widget->parent()) {
            // The derived part is already destroyed at this point, so removeChild may use the
            // pointer to find its entry but must not call the child's pure virtuals, such as
            // handle().
            if (VXNativeWidgetBase* parentPeer = parent->nativeWidget())
                parentPeer->removeChild(this);
        }
    }
}

void VXNativeWidgetBase::addChild(VXNativeWidgetBase*) {}

void VXNativeWidgetBase::removeChild(VXNativeWidgetBase*) {}

bool VXNativeWidgetBase::create(VXWidgetBase*, VXNativeWidgetBase*)
{
    return false;
}

void VXNativeWidgetBase::showDialog() {}

void VXNativeWidgetBase::endDialog() {}

void VXNativeWidgetBase::doNavigateNow(std::string const&) {}

bool VXNativeWidgetBase::showWindowModal(bool)
{
    return false;
}

bool VXNativeWidgetBase::showApplicationModal(bool)
{
    return false;
}

bool VXNativeWidgetBase::showModeless(bool)
{
    return false;
}

bool VXNativeWidgetBase::closeDialog(bool)
{
    return false;
}

void VXNativeWidgetBase::endEditing() {}

void VXNativeWidgetBase::copyImageToClipboard(VXRect) {}

void VXNativeWidgetBase::copyTextToClipboard() {}

VXImage* VXNativeWidgetBase::imageFromWidget(VXRect)
{
    return nullptr;
}

void VXNativeWidgetBase::firstWidget() {}

void VXNativeWidgetBase::setCancelButton(VXButtonWidget*) {}

void VXNativeWidgetBase::onUpdateColors() {}

void VXNativeWidgetBase::dispatchGuiAction(std::string const&, std::string const&, std::string const&) {}

void VXNativeWidgetBase::postNavigateMessage(std::string const&) {}

void VXNativeWidgetBase::postExploreMessage(std::string const&) {}

void VXNativeWidgetBase::postTerminateMessage() {}

VXSize VXNativeWidgetBase::interiorSize() const
{
    return exteriorRect().size();
}

VXWidgetBase* VXNativeWidgetBase::widget() const
{
    return _widget;
}

void VXNativeWidgetBase::disableScreenUpdates() {}

void VXNativeWidgetBase::enableScreenUpdates() {}

void VXNativeWidgetBase::beginLayout() {}

void VXNativeWidgetBase::endLayout() {}

void VXNativeWidgetBase::invalidateRect(VXRect) {}

void VXNativeWidgetBase::updateNow() {}

void VXNativeWidgetBase::setCursor(CursorType) {}

void VXNativeWidgetBase::setTitle(std::string const&) {}

VXSize VXNativeWidgetBase::contentSize() const
{
    // Goes through the virtual interiorSize(), so a peer that overrides that one changes the
    // content size too.
    return interiorSize();
}

void VXNativeWidgetBase::setContentSize(VXSize) {}

VXPoint VXNativeWidgetBase::scrollPoint() const
{
    return nullPoint;
}

void VXNativeWidgetBase::setScrollPoint(VXPoint) {}

void VXNativeWidgetBase::setContextWidget(VXWidgetBase const*) {}

bool VXNativeWidgetBase::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    VXWidgetBase* owner = widget();
    return owner ? owner->action(sender, message, extra) : false;
}

void VXNativeWidgetBase::postAction(std::string const&, std::string const&, std::string const&) {}
