#pragma once

#include "widgets/VXCustomWidget.h"

class VXSpinContent;

// The overlay laid over a busy widget: a spinner whose ticker runs while the overlay exists.
class VXBusyWidget : public VXCustomWidget {
public:
    explicit VXBusyWidget(VXWidgetBase* parent);
    // Stops the spinner before anything of the widget goes.
    ~VXBusyWidget() override;

    VXSpinContent* spinContent() const;
};
