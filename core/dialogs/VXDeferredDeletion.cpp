/*
 * Takes widgets out of the window at once and deletes them later from one process-wide waiting
 * list. deleteLater detaches and queues a widget, the timer's message arrives in action, and flush
 * empties the list. A widget destroyed some other way is taken off the list through forget.
 */
#include "dialogs/VXDeferredDeletion.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXWidgetBase.h"

#include <algorithm>

VXDeferredDeletion& VXDeferredDeletion::instance()
{
    // Allocated and never deleted, so forget still finds a valid list when widgets are destroyed
    // during program exit.
    static VXDeferredDeletion* one = new VXDeferredDeletion;
    return *one;
}

void VXDeferredDeletion::deleteLater(VXWidgetBase* widget)
{
    if (!widget)
        return;
    VXDeferredDeletion& self = instance();
    // A second entry for the same widget would delete it twice.
    if (std::find(self._waiting.begin(), self._waiting.end(), widget) != self._waiting.end())
        return;
    widget->setVisible(false);
    if (VXWidgetBase* parent = widget->parent()) {
        VXNativeWidgetBase* parentPeer = parent->nativeWidget();
        VXNativeWidgetBase* peer = widget->VXWidgetBase::nativeWidget();
        parent->removeChild(widget);
        if (parentPeer && peer)
            parentPeer->removeChild(peer);
        widget->setParent(nullptr);
    }
    self._waiting.push_back(widget);
    if (VXPlatform* app = theVXPlatform())
        app->scheduleTimer("deletelater", &self, 0, false);
}

size_t VXDeferredDeletion::flush()
{
    VXDeferredDeletion& self = instance();
    size_t done = 0;
    // One at a time from the list itself: deleting one may delete others that wait (they leave
    // the list through forget) or queue more.
    while (!self._waiting.empty()) {
        VXWidgetBase* widget = self._waiting.front();
        // The entry goes before the delete, because the destructor may change the list through
        // forget or deleteLater.
        self._waiting.erase(self._waiting.begin());
        delete widget;
        ++done;
    }
    return done;
}

void VXDeferredDeletion::forget(VXWidgetBase* widget)
{
    VXDeferredDeletion& self = instance();
    std::erase(self._waiting, widget);
}

size_t VXDeferredDeletion::pending()
{
    return instance()._waiting.size();
}

bool VXDeferredDeletion::action(std::string const&, std::string const& message, std::string const&)
{
    if (message != "deletelater")
        return false;
    flush();
    return true;
}
