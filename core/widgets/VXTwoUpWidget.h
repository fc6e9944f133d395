#pragma once

#include "widgets/VXCustomWidget.h"

#include <cstdint>

class VXSplitterWidget;

// Two pane widgets side by side or stacked with a draggable splitter between them. The
// division follows the maintain mode when the container is resized; either pane can be
// collapsed and restored to its remembered extent; every change of the division is reported
// as (own tag, "changed").
class VXTwoUpWidget : public VXCustomWidget {
public:
    enum Orientation : std::int32_t { Horizontal = 0, Vertical = 1 };
    enum Maintain : std::int32_t { MaintainRatio = 0, MaintainFirst = 1, MaintainSecond = 2 };

    VXTwoUpWidget(VXCustomWidget* parent, Orientation orientation, Maintain maintain);
    ~VXTwoUpWidget() override;

    // The splitter carries the same tag.
    void setTag(std::string const& tag) override;
    void layoutThis() override;
    void dragSplitterTo(float position) override;
    void beginDragSplitter() override;
    void endDragSplitter() override;
    void splitterDoubleClicked() override;
    virtual void setRatio(float ratio);
    virtual void setFirstDimension(float extent);
    virtual void setSecondDimension(float extent);

    // Panes must be children of this container.
    void setFirst(VXWidgetBase* widget);
    void setSecond(VXWidgetBase* widget);
    VXWidgetBase* first() const { return _first; }
    VXWidgetBase* second() const { return _second; }
    float firstDimension() const;
    float secondDimension() const;
    // The extents the panes keep when there is room: the kept pane's own, before it gave way
    // to a container too small for both.
    float preferredFirstDimension() const;
    float preferredSecondDimension() const;
    // Along this container's axis: the extent it wants for its panes as they are, and the least
    // with which each shown pane keeps its minimum.
    float wantedExtent() const;
    float minimumExtent() const;
    // First extent over both; 0.5 when both are 0.
    float ratio() const;
    bool firstCollapsed() const;
    bool secondCollapsed() const;
    void collapseFirst();
    void collapseSecond();
    void restoreFirst();
    void restoreSecond();
    // Divides the interior between the two pane rectangles by the maintain mode.
    void calculateSplit(VXRect const& interior, VXRect& firstRect, VXRect& secondRect) const;

    VXSplitterWidget* splitter() const { return _splitter; }
    float splitterThickness() const { return _splitterThickness; }
    float minimumPaneSize() const { return _minimumPaneSize; }
    VXRect const& firstRect() const { return _firstRect; }
    VXRect const& secondRect() const { return _secondRect; }
    float rememberedFirst() const { return _rememberedFirst; }
    float rememberedSecond() const { return _rememberedSecond; }
    bool dragging() const { return _dragging; }

private:
    float extentOf(VXRect const& rect) const;
    void setExtent(VXRect& rect, float extent) const;
    // Brings both panes back to their remembered sizes; the restored one gets at least the
    // minimum pane size, taken from the other.
    void restorePanes(VXRect& restored, VXRect& other);
    float interiorExtent() const;
    void sendChanged();
    // Lays out after the division was set (not resized): the kept pane gives no way.
    void layoutAsSet();
    // What the other pane of a kept one wants and needs along the axis.
    void otherPaneNeeds(VXWidgetBase const* other, float remembered, float& wanted, float& least) const;

    Orientation _orientation;
    Maintain _maintain;
    float _splitterThickness = 0;
    float _minimumPaneSize = 0;
    VXSplitterWidget* _splitter = nullptr;
    VXWidgetBase* _first = nullptr;
    VXRect _firstRect{0, 0, 1, 1};
    float _rememberedFirst = 1;
    VXWidgetBase* _second = nullptr;
    VXRect _secondRect{0, 0, 1, 1};
    float _rememberedSecond = 1;
    bool _dragging = false;
    // How much the kept pane gave way in the last layout, so that it grows back with the container.
    float _gaveWay = 0;
    // Set while the division is being set rather than the container resized.
    bool _setting = false;
    // The pane beside the kept one was dragged or set shut: resizing keeps it so.
    bool _otherHeldShut = false;
};
