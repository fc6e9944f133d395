#pragma once

#include "widgets/VXCustomWidget.h"

// A horizontal line in the rule colour of the scheme.
class VXHorzRuleWidget : public VXCustomWidget {
public:
    explicit VXHorzRuleWidget(VXWidgetBase* parent);
    ~VXHorzRuleWidget() override;

    void onUpdateColors() override;
};
