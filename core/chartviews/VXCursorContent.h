#pragma once

#include "widgets/VXContent.h"

// One line of the chart cursor, drawn by the chart widget over its chart: a one-pixel line along
// the longer side of its rectangle, dotted while the window's cursor follows the pointer.
class VXCursorContent : public VXContent {
public:
    explicit VXCursorContent(VXContent* parent);
    ~VXCursorContent() override;

    void draw(VXDrawingContext* context) override;
    void onUpdateColors() override;

    bool trackingMouse() const { return _trackingMouse; }
    void setTrackingMouse(bool tracking) { _trackingMouse = tracking; }

private:
    bool _trackingMouse = true;
};
