#pragma once

#include "BVNativeCustomWidget.h"

// The peer of the busy overlay: a custom view drawn over its siblings, redrawn by the spinner's
// worker through dispatchGuiAction.
class BVNativeBusyWidget : public BVNativeCustomWidget {
public:
    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
};
