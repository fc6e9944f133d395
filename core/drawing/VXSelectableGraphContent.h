#pragma once

#include "widgets/VXContent.h"

// The chart parts that the chart widget can select and hover: axes, labels, legend entries.
class VXSelectableGraphContent : public VXContent {
public:
    explicit VXSelectableGraphContent(VXContent* parent);
    ~VXSelectableGraphContent() override;
};
