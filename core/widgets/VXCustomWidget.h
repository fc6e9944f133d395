#pragma once

#include "widgets/VXWidgetBase.h"

#include <vector>

class VXContent;
class VXPanelConfig;

// A widget the framework draws itself: a container of child widgets and the host of one
// content tree, which it lays out into its interior, draws and hit-tests for hover and clicks.
// Main thread only.
class VXCustomWidget : public VXWidgetBase {
public:
    using ChildList = std::vector<VXWidgetBase*>;

    VXCustomWidget(char const* nativeClassName, VXWidgetBase* parent);
    // Cancels its "longclick" timer, destroys the content and the busy overlay, deletes the
    // children and the panel configuration.
    ~VXCustomWidget() override;

    VX_DECLARE_ACTIONMAP()

    VXImage* createThumbnail() override;
    void addChild(VXWidgetBase* child) override;
    void removeChild(VXWidgetBase* child) override;
    VXWidgetBase* childWithTag(std::string const& tag) override;
    VXWidgetBase const* childWithTag(std::string const& tag) const override;
    VXWidgetBase* descendantWithTag(std::string const& tag) override;
    void destroyContent() override;
    void setExteriorRect(VXRect rect) override;
    void setVisible(bool visible) override;
    void onUpdateColors() override;
    void setBusy(bool busy) override;
    void onSize(VXSize size) override;
    void onDraw(VXDrawingContext* context) override;
    void onDrawBackground(VXDrawingContext* context) override;
    bool onMouseDown(VXPoint point, unsigned int modifiers) override;
    bool onMouseDoubleClick(VXPoint point, unsigned int modifiers) override;
    bool onMouseUp(VXPoint point, unsigned int modifiers) override;
    bool onMouseEnter(VXPoint point) override;
    bool onMouseMove(VXPoint point) override;
    bool onMouseExit(VXPoint point) override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;

    // Gives the content root the interior and lays it out.
    virtual void layoutThis();
    // Lays out every visible child custom widget.
    virtual void layoutChildren();
    // The layout pass; absorbed while one runs, deferred while hidden unless forced.
    virtual void layout(bool force);
    virtual void draw(VXDrawingContext* context);
    virtual void drawBackground(VXDrawingContext* context);
    virtual VXPoint alignToPixel(VXPoint point) const;
    virtual VXRect alignToPixel(VXRect rect) const;
    virtual void onMouseEnterContent(VXContent* node);
    virtual void onMouseLeaveContent(VXContent* node);
    virtual void onMouseDownContent(VXPoint point, unsigned int modifiers, VXContent* node);
    virtual void onMouseDoubleClickContent(VXPoint point, unsigned int modifiers, VXContent* node);
    virtual void onMouseUpContent(VXContent* node);
    // Splitter hooks, called by a splitter on its parent while it is dragged.
    virtual void dragSplitterTo(float position);
    virtual void beginDragSplitter();
    virtual void endDragSplitter();
    virtual void splitterDoubleClicked();

    // Keeps its own clone of the configuration (none for null).
    void setPanelConfig(VXPanelConfig const* config);
    VXPanelConfig* panelConfig() const { return _panelConfig; }
    // Takes every child out of the list without deleting it.
    void removeAll();
    // Repaints the area of one node of the content tree.
    void invalidateContentRect(VXContent* node);
    bool needsLayout() const { return _needsLayout; }
    ChildList::const_iterator beginChild() const { return _children.begin(); }
    ChildList::const_iterator endChild() const { return _children.end(); }
    size_t childCount() const { return _children.size(); }
    VXContent* content() const { return _content; }
    // Destroys the current tree and hosts this one (owned).
    void setContent(VXContent* content);
    VXContent* hoverContent();
    VXContent* pressedContent();
    VXRect const& layoutRect() const { return _layoutRect; }
    int layoutDepth() const { return _layoutDepth; }

protected:
    void onRedraw(std::string const& extra);
    // Forgets the node under the mouse and the pressed node when they are that node (any node
    // for null), before a subclass deletes it.
    void forgetContent(VXContent const* node);
    VXRect& layoutRectField() { return _layoutRect; }
    // For subclasses that run a layout pass of their own.
    void setNeedsLayout(bool needs) { _needsLayout = needs; }
    int& layoutDepthField() { return _layoutDepth; }

private:
    // A node still in the tree; hover and pressed nodes may have been deleted by a rebuild.
    bool isLiveContent(VXContent const* node) const;
    // The node under the point that the user can see: a hit inside a hidden subtree goes to
    // the nearest shown ancestor, or to nothing.
    VXContent* visibleHit(VXPoint point) const;

    ChildList _children;
    VXContent* _content = nullptr;
    VXContent* _hoverContent = nullptr;
    VXContent* _pressedContent = nullptr;
    VXRect _layoutRect;
    bool _needsLayout = true;
    int _layoutDepth = 0;
    VXPanelConfig* _panelConfig = nullptr;
};
