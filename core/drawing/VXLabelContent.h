#pragma once

#include "drawing/VXSelectableGraphContent.h"

// A selectable text label of a chart, coloured by its state.
class VXLabelContent : public VXSelectableGraphContent {
public:
    explicit VXLabelContent(VXContent* parent);
    ~VXLabelContent() override;

    void onUpdateColors() override;
    void setColorForState() override;
};
