#pragma once

#include "ui/VXTextEditWidget.h"

// A read-only, non-wrapping text view for chart text reports.
class VXReportWidget : public VXTextEditWidget {
public:
    explicit VXReportWidget(VXWidgetBase* parent);
    ~VXReportWidget() override;

    void clear();
};
