#pragma once

#include "ui/VXButtonWidget.h"

// A small image button under a grid; the grid sets its colours.
class VXGridButtonWidget : public VXButtonWidget {
public:
    explicit VXGridButtonWidget(VXWidgetBase* parent);
    ~VXGridButtonWidget() override;

    // Only the peer's own colour update.
    void onUpdateColors() override;
};
