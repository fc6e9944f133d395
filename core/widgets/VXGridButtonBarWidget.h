#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXCustomWidget.h"

// The strip under a grid that holds its buttons: one node with a top border line.
class VXGridButtonBarWidget : public VXCustomWidget {
public:
    explicit VXGridButtonBarWidget(VXCustomWidget* parent);
    ~VXGridButtonBarWidget() override;

    void setBorderColor(VXColor const& color);
    void setBackgroundColor(VXColor const& color);
};
