#pragma once

#include "widgets/VXContent.h"

// The shaded area of a range highlight in a facet's plot area.
class VXChartHighlightContent : public VXContent {
public:
    explicit VXChartHighlightContent(VXContent* parent);
    ~VXChartHighlightContent() override;

    void onUpdateColors() override;
};
