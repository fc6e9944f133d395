#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXObject.h"
#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"
#include "runtime/VXSize.h"
#include "widgets/VXDrawingContext.h"

#include <cstdint>
#include <list>
#include <string>

class VXFont;

// A drawable node of a custom-drawn widget: a rectangle (in its parent's coordinates) with an
// optional solid or gradient background, an inner border, one padded text and owned children
// (the head of the list is the front-most). A node with a delegate is a proxy: it keeps its own
// position and takes size, look and text from the delegate. A tree is used by one thread at a
// time.
class VXContent : public VXObject {
public:
    enum Side : std::int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    // 0 keeps the size the owner gives; 1 fits the text plus padding and the children.
    enum AutoSize : std::int32_t { AutoSizeFixed = 0, AutoSizeFit = 1 };

    using ChildList = std::list<VXContent*>;
    using ChildIterator = ChildList::const_iterator;

    // Joins the parent through its (virtual) add when one is given.
    explicit VXContent(VXContent* parent);
    // Leaves its delegate, frees its proxies, deletes its subtree and leaves its parent.
    ~VXContent() override;

    VXContent(VXContent const&) = delete;
    VXContent& operator=(VXContent const&) = delete;

    // --- Virtual operations ---
    virtual void setDelegate(VXContent* delegate);
    virtual void layoutContent();
    virtual void draw(VXDrawingContext* context);
    virtual VXPoint alignToPixel(VXPoint point) const;
    virtual VXRect alignToPixel(VXRect rect) const;
    virtual VXContent* delegate() const;
    // The area tested against the dirty rectangle; the rectangle field by default.
    virtual VXRect const& drawingRect();
    virtual std::string text() const;
    virtual void setRect(VXRect rect);
    virtual void setBackgroundColor(VXColor const& color, bool recursive);
    virtual void setBackgroundGradient(VXColor const& from, VXColor const& to, float angle);
    virtual void onUpdateColors();
    virtual void setPadding(float left, float top, float right, float bottom);
    virtual void setText(std::string const& text, float angle);
    virtual void setTextColor(VXColor const& color);
    virtual void setFont(VXFont const* font);
    virtual void setHorzAlign(HorzAlign align);
    virtual void setHover(bool hover);
    virtual void setSelected(bool selected);
    virtual void setEnabled(bool enabled);
    virtual void add(VXContent* child);
    virtual void remove(VXContent* child);
    // The front-most node under the point (in the parent's coordinates), or null. Visibility is
    // not consulted; callers that react to the pointer check isShown().
    virtual VXContent* hitTest(VXPoint point);
    virtual void setColorForState();
    // The area the content covers, in the parent's coordinates.
    virtual VXRect contentRect();

    // --- Tree ---
    void removeAll();
    void setDestroyContent() { _destroying = true; }
    bool destroying() const { return _destroying; }
    bool bringToFront(VXContent* child);
    VXContent* childAtIndex(unsigned int index) const;
    int countChildren() const { return static_cast<int>(_children.size()); }
    ChildIterator firstChild() const { return _children.begin(); }
    ChildIterator lastChild() const { return _children.end(); }
    VXContent* parent() const { return _parent; }
    void setParent(VXContent* parent) { _parent = parent; }
    bool findChild(VXContent const* node) const;
    VXContent* findChildWithTag(std::string const& tag) const;
    bool descendsFrom(VXContent const* node) const;
    VXRect convertToAncestor(VXContent const* ancestor, VXRect rect) const;
    // True when this node and every ancestor are visible.
    bool isShown() const;

    // --- Delegate ---
    void addDelegated(VXContent* proxy);
    void removeDelegated(VXContent* proxy);
    std::list<VXContent*> const& delegated() const { return _delegated; }

    // --- Geometry ---
    VXRect const& rect();
    VXRect const& layoutRect() const { return _layoutRect; }

    // --- Appearance ---
    VXFont const* font() const;
    HorzAlign horzAlign() const;
    VertAlign vertAlign() const { return _vertAlign; }
    LineBreak lineBreak() const { return _lineBreak; }
    float textAngle() const { return _textAngle; }
    void setVertAlign(VertAlign align) { _vertAlign = align; }
    void setLineBreak(LineBreak mode) { _lineBreak = mode; }
    VXColor const& textColor() const { return _textColor; }
    VXColor const& backgroundColor() const { return _backgroundColor; }
    VXColor const& gradientColor() const { return _gradientColor; }
    float gradientAngle() const { return _gradientAngle; }
    VXColor const& borderColor() const { return _borderColor; }
    void setTextColorRecursive(VXColor const& color);
    void setBorderColor(VXColor const& color);
    void setBorderColorRecursive(VXColor const& color);
    void setBorder(float left, float top, float right, float bottom);
    float border(Side side) const;
    float padding(Side side) const;
    bool visible() const;
    void setVisible(bool visible);
    AutoSize autoSize() const;
    void setAutoSize(AutoSize autoSize);

    // --- State ---
    bool hover() const { return _hover; }
    bool selected() const { return _selected; }
    bool enabled() const { return _enabled; }

    // --- Layout and measurement ---
    // The node's own text within the maximum size, measured with a fresh "BVDrawingContext";
    // the empty rectangle when no context can be made.
    VXRect textBounds(VXSize const& maximum);
    VXRect textBounds(VXSize const& maximum, std::string const& text);
    // With the caller's context: empty when the text is empty or the context null.
    VXRect textBounds(VXSize const& maximum, VXDrawingContext* context);
    static float standardCellPadding(Side side);
    void setStandardCellPadding();
    void defaultLayout();

    // Standard cell padding factors: left and right times the standard font's average width,
    // top and bottom times its line height.
    static float const cellPadding[4];

protected:
    // The node drawing without the visibility and proxy steps: dirty test, background,
    // border, text, children.
    void drawNode(VXDrawingContext* context);
    // The children from tail to head, shifted by the rectangle's origin.
    void drawChildren(VXDrawingContext* context);
    VXRect& rectField() { return _rect; }

private:
    bool _destroying = false;
    VXContent* _parent = nullptr;
    VXContent* _delegate = nullptr;
    VXRect _rect;
    VXColor _backgroundColor;
    VXColor _gradientColor;
    float _gradientAngle = 0;
    VXColor _borderColor;
    AutoSize _autoSize = AutoSizeFixed;
    float _padding[4] = {0, 0, 0, 0};
    float _border[4] = {0, 0, 0, 0};
    bool _visible = true;
    ChildList _children;
    std::list<VXContent*> _delegated;
    std::string _text;
    float _textAngle = 0;
    VXFont const* _font = nullptr;
    VXColor _textColor;
    HorzAlign _horzAlign = HorzAlignLeft;
    VertAlign _vertAlign = VertAlignTop;
    LineBreak _lineBreak = LineBreakClip;
    bool _hover = false;
    bool _selected = false;
    bool _enabled = true;
    VXRect _layoutRect;
};
