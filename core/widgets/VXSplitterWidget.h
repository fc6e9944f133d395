#pragma once

#include "widgets/VXCustomWidget.h"

// The draggable bar between the panes of a two-up container. It reports the drag to its
// parent through the custom widget's splitter hooks.
class VXSplitterWidget : public VXCustomWidget {
public:
    explicit VXSplitterWidget(VXCustomWidget* parent);
    ~VXSplitterWidget() override;

    void setExteriorRect(VXRect rect) override;
    bool onMouseDown(VXPoint point, unsigned int modifiers) override;
    bool onMouseDoubleClick(VXPoint point, unsigned int modifiers) override;
    bool onMouseDrag(VXPoint point) override;
    bool onMouseUp(VXPoint point, unsigned int modifiers) override;

    // Wider than tall: a bar between stacked panes.
    bool isHorz() const;
    float ratioFromPoint(VXPoint point) const;
    bool isSnapped() const;
    VXPoint anchor() const { return _anchor; }

private:
    VXPoint _anchor;
};
