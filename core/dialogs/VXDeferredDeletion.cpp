#include "dialogs/VXDeferredDeletion.h"

#include "runtime/VXApp.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXWidgetBase.h"

#include <algorithm>

VXDeferredDeletion& VXDeferredDeletion::instance()
{
    static VXDeferredDeletion* one = new VXDeferredDeletion;
    return *one;
}

void VXDeferredDeletion::deleteLater(VXWidgetBase* widget)
{
    if (!widget)
        return;
    VXDeferredDeletion& self = instance();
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
    if (VXApp* app = theVXApp())
        app->scheduleTimer("deletelater", &self, 0, false);
}

size_t VXDeferredDeletion::flush()
{
    VXDeferredDeletion& self = instance();
    size_t done = 0;
    // Deleting one may queue more (a frame's pages do not, but a subclass might).
    while (!self._waiting.empty()) {
        std::vector<VXWidgetBase*> batch;
        batch.swap(self._waiting);
        for (VXWidgetBase* widget : batch) {
            delete widget;
            ++done;
        }
    }
    return done;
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
