#pragma once

#include "runtime/VXActionTarget.h"

#include <string>
#include <vector>

class VXWidgetBase;

// Deletes widgets on a later turn of the main run loop, like a deleteLater: a widget whose own
// action (or its peer's callback) is still on the stack must not be deleted at once. The widget
// is hidden and leaves its parent (and its peer the parent's peer) at once, so nothing reaches
// it any more; the one-shot application timer "deletelater" deletes it. Main thread only.
class VXDeferredDeletion : public VXActionTarget {
public:
    static void deleteLater(VXWidgetBase* widget);
    // Deletes every widget waiting now; returns how many.
    static size_t flush();
    static size_t pending();
    // The widget is being deleted by its owner: it no longer waits.
    static void forget(VXWidgetBase* widget);

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;

private:
    static VXDeferredDeletion& instance();

    std::vector<VXWidgetBase*> _waiting;
};
