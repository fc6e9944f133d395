/*
 * Hosts one owned content tree and a list of child widgets, and turns layout, drawing and mouse
 * events into calls on them. A resize or a show leads to layout(), which places the content, then
 * the visible custom children, then repaints. Mouse events go through visibleHit() to a node. The
 * hover and pressed nodes are kept between events as bare pointers, so later events read them
 * through hoverContent() and pressedContent(), which drop nodes no longer in the tree.
 */
#include "widgets/VXCustomWidget.h"

#include "charts/VXPanelConfig.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXContent.h"
#include "widgets/VXImage.h"
#include "widgets/VXNativeWidgetBase.h"

#include <algorithm>
#include <memory>

VX_BEGIN_ACTIONMAP(VXCustomWidget, VXWidgetBase)
VX_ACTION("", "redraw", onRedraw)
VX_END_ACTIONMAP()

VXCustomWidget::VXCustomWidget(char const* nativeClassName, VXWidgetBase* parent)
    : VXWidgetBase(nativeClassName, parent)
{
}

VXCustomWidget::~VXCustomWidget()
{
    if (VXPlatform* app = theVXPlatform())
        app->cancelTimer("longclick", this);
    destroyContent();
    setBusy(false);
    // The front is read afresh each time, since deleting a child can change the list. After the
    // delete the pointer is only compared, not followed.
    while (!_children.empty()) {
        VXWidgetBase* child = _children.front();
        delete child;
        // A child that never joined through its parent link would stay listed.
        if (!_children.empty() && _children.front() == child)
            _children.erase(_children.begin());
    }
    delete _panelConfig;
    _panelConfig = nullptr;
}

void VXCustomWidget::onRedraw(std::string const&)
{
    invalidateInterior();
}

void VXCustomWidget::setPanelConfig(VXPanelConfig const* config)
{
    delete _panelConfig;
    _panelConfig = config ? config->clone() : nullptr;
}

void VXCustomWidget::removeAll()
{
    // removeChild() is virtual and may leave the list as it was; erasing the front entry then
    // keeps the loop from running forever.
    while (!_children.empty()) {
        VXWidgetBase* child = _children.front();
        size_t const before = _children.size();
        removeChild(child);
        if (_children.size() == before)
            _children.erase(_children.begin());
    }
}

void VXCustomWidget::addChild(VXWidgetBase* child)
{
    _children.push_back(child);
}

void VXCustomWidget::removeChild(VXWidgetBase* child)
{
    _children.erase(std::remove(_children.begin(), _children.end(), child), _children.end());
}

VXWidgetBase* VXCustomWidget::childWithTag(std::string const& tag)
{
    for (VXWidgetBase* child : _children) {
        if (child->tag() == tag)
            return child;
    }
    return nullptr;
}

VXWidgetBase const* VXCustomWidget::childWithTag(std::string const& tag) const
{
    for (VXWidgetBase const* child : _children) {
        if (child->tag() == tag)
            return child;
    }
    return nullptr;
}

VXWidgetBase* VXCustomWidget::descendantWithTag(std::string const& tag)
{
    // Direct children win over deeper ones: a match in the last child beats one inside the first.
    if (VXWidgetBase* child = childWithTag(tag))
        return child;
    for (VXWidgetBase* child : _children) {
        if (VXWidgetBase* found = child->descendantWithTag(tag))
            return found;
    }
    return nullptr;
}

void VXCustomWidget::setContent(VXContent* content)
{
    // Setting the current tree again must not reach destroyContent(), which would delete the very
    // tree to be hosted.
    if (content == _content)
        return;
    destroyContent();
    _content = content;
}

void VXCustomWidget::destroyContent()
{
    // The pointers into the tree are cleared before the delete, so code that runs while the nodes
    // are destroyed finds no content here.
    _hoverContent = nullptr;
    _pressedContent = nullptr;
    if (_content) {
        _content->setDestroyContent();
        VXContent* doomed = _content;
        _content = nullptr;
        delete doomed;
    }
}

void VXCustomWidget::setBusy(bool busy)
{
    _hoverContent = nullptr;
    _pressedContent = nullptr;
    VXWidgetBase::setBusy(busy);
}

void VXCustomWidget::setExteriorRect(VXRect rect)
{
    // Only a change of size asks for a new layout: moving a 100 by 50 widget from x 0 to x 20
    // leaves the flag as it was.
    if (rect.size() != exteriorRect().size())
        _needsLayout = true;
    VXWidgetBase::setExteriorRect(rect);
}

void VXCustomWidget::setVisible(bool visible)
{
    // The base goes first because layout(false) checks visibility and would otherwise put the pass
    // off again.
    VXWidgetBase::setVisible(visible);
    if (visible && _needsLayout)
        layout(false);
}

void VXCustomWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    // By index: a handler may add or remove children.
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onUpdateColors();
}

void VXCustomWidget::onSize(VXSize)
{
    layout(false);
}

void VXCustomWidget::onDraw(VXDrawingContext* context)
{
    draw(context);
}

void VXCustomWidget::onDrawBackground(VXDrawingContext* context)
{
    drawBackground(context);
}

void VXCustomWidget::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXPlatform* app = theVXPlatform();
    if (!app || !app->isMainThread())
        return;
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onUpdateWidgets(hints, extra);
}

// --- Layout ---

void VXCustomWidget::layoutThis()
{
    if (!_content)
        return;
    _content->setRect(interiorRect());
    _content->layoutContent();
}

void VXCustomWidget::layoutChildren()
{
    for (size_t i = 0; i < _children.size(); ++i) {
        // Children of other kinds are skipped. Hidden ones are passed over too and catch up in
        // their own setVisible() if their flag is set.
        auto* child = dynamic_cast<VXCustomWidget*>(_children[i]);
        if (child && child->visible())
            child->layout(false);
    }
}

void VXCustomWidget::layout(bool force)
{
    // Set before the early returns, so a pass put off while hidden stays pending until
    // setVisible(true) runs it. A nested call returns early as well, and the outer pass clears the
    // flag at its end, so the request is absorbed rather than repeated.
    _needsLayout = true;
    if (_layoutDepth > 0)
        return;
    if (!force && !widgetAndAncestorsVisible())
        return;
    ++_layoutDepth;
    _layoutRect = interiorRect();
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    if (peer)
        peer->beginLayout();
    layoutThis();
    if (peer)
        peer->endLayout();
    // Still inside the depth count, so a child that asks this widget for a layout in turn starts
    // no second pass.
    layoutChildren();
    invalidateInterior();
    _needsLayout = false;
    --_layoutDepth;
}

void VXCustomWidget::draw(VXDrawingContext* context)
{
    if (_content)
        _content->draw(context);
}

void VXCustomWidget::drawBackground(VXDrawingContext*) {}

VXPoint VXCustomWidget::alignToPixel(VXPoint point) const
{
    return VXPoint(roundToFloat(point.x(), 0), roundToFloat(point.y(), 0));
}

VXRect VXCustomWidget::alignToPixel(VXRect rect) const
{
    return VXRect(roundToFloat(rect.x(), 0), roundToFloat(rect.y(), 0), roundToFloat(rect.width(), 0),
                  roundToFloat(rect.height(), 0));
}

// --- Mouse over the content tree ---

bool VXCustomWidget::isLiveContent(VXContent const* node) const
{
    // A remembered pointer may belong to a deleted node, so it is looked for in the current tree
    // before anyone uses it.
    return node && _content && (node == _content || _content->findChild(node));
}

VXContent* VXCustomWidget::hoverContent()
{
    if (_hoverContent && !isLiveContent(_hoverContent))
        _hoverContent = nullptr;
    return _hoverContent;
}

void VXCustomWidget::forgetContent(VXContent const* node)
{
    if (!node || _hoverContent == node)
        _hoverContent = nullptr;
    if (!node || _pressedContent == node)
        _pressedContent = nullptr;
}

VXContent* VXCustomWidget::pressedContent()
{
    if (_pressedContent && !isLiveContent(_pressedContent))
        _pressedContent = nullptr;
    return _pressedContent;
}

VXContent* VXCustomWidget::visibleHit(VXPoint point) const
{
    if (!_content)
        return nullptr;
    VXContent* hit = _content->hitTest(point);
    // The outermost hidden node on the way up decides; its parent is what the user sees.
    VXContent* shown = hit;
    // Example: a hit on B inside hidden A inside the root gives B at first, then the root, because
    // A is hidden. If the root is hidden as well, the last step makes it null.
    for (VXContent* node = hit; node; node = node->parent()) {
        if (!node->visible())
            shown = node == _content ? nullptr : node->parent();
        if (node == _content)
            break;
    }
    return shown;
}

bool VXCustomWidget::onMouseDown(VXPoint point, unsigned int modifiers)
{
    if (_content) {
        _pressedContent = visibleHit(point);
        if (_pressedContent)
            onMouseDownContent(point, modifiers, _pressedContent);
    }
    if (VXPlatform* app = theVXPlatform())
        app->scheduleTimer("longclick", this, 0.5f, false);
    return false;
}

bool VXCustomWidget::onMouseDoubleClick(VXPoint point, unsigned int modifiers)
{
    if (_content) {
        _pressedContent = visibleHit(point);
        if (_pressedContent)
            onMouseDoubleClickContent(point, modifiers, _pressedContent);
    }
    return false;
}

bool VXCustomWidget::onMouseUp(VXPoint, unsigned int)
{
    if (VXPlatform* app = theVXPlatform())
        app->cancelTimer("longclick", this);
    // The release goes to the node that was pressed, wherever the pointer is now. It is forgotten
    // before the callback, so a handler that rebuilds the tree leaves no stale node.
    if (VXContent* pressed = pressedContent()) {
        _pressedContent = nullptr;
        onMouseUpContent(pressed);
    }
    return false;
}

bool VXCustomWidget::onMouseEnter(VXPoint point)
{
    onMouseMove(point);
    return false;
}

bool VXCustomWidget::onMouseMove(VXPoint point)
{
    if (!_content || _layoutDepth > 0)
        return false;
    VXContent* node = visibleHit(point);
    VXContent* old = hoverContent();
    if (node != old) {
        // The old node is left while hoverContent() can still return it; the new one is stored
        // before it is entered.
        if (old)
            onMouseLeaveContent(old);
        _hoverContent = node;
        if (node)
            onMouseEnterContent(node);
    }
    return false;
}

bool VXCustomWidget::onMouseExit(VXPoint)
{
    if (_content) {
        if (VXContent* old = hoverContent()) {
            onMouseLeaveContent(old);
            _hoverContent = nullptr;
        }
    }
    return false;
}

void VXCustomWidget::onMouseEnterContent(VXContent* node)
{
    node->setHover(true);
    invalidateContentRect(node);
}

void VXCustomWidget::onMouseLeaveContent(VXContent* node)
{
    node->setHover(false);
    invalidateContentRect(node);
}

void VXCustomWidget::onMouseDownContent(VXPoint, unsigned int, VXContent*) {}

void VXCustomWidget::onMouseDoubleClickContent(VXPoint, unsigned int, VXContent*) {}

void VXCustomWidget::onMouseUpContent(VXContent*) {}

void VXCustomWidget::dragSplitterTo(float) {}

void VXCustomWidget::beginDragSplitter() {}

void VXCustomWidget::endDragSplitter() {}

void VXCustomWidget::splitterDoubleClicked() {}

void VXCustomWidget::invalidateContentRect(VXContent* node)
{
    if (!node)
        return;
    // The area is in the node's own coordinates and is converted to the content root's for the
    // peer; an empty one causes no repaint.
    VXRect const area = node->drawingRect();
    if (area.width() > 0 && area.height() > 0) {
        if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
            peer->invalidateRect(node->convertToAncestor(_content, area));
    }
}

// --- Thumbnail ---

VXImage* VXCustomWidget::createThumbnail()
{
    if (!_panelConfig)
        return VXWidgetBase::createThumbnail();
    // The widget itself is resized, laid out and captured, then gets its old rectangle and layout
    // back. The result is a quarter of the captured size each way, so the 16 to 9 proportions
    // stay.
    VXRect const saved = exteriorRect();
    setExteriorRect(VXRect(0, 0, 1024, 576));
    layout(false);
    std::unique_ptr<VXImage> full(imageFromWidget(VXRect(0, 0, 1024, 576)));
    setExteriorRect(saved);
    layout(false);
    return full ? full->scaleImage(VXSize(256, 144)) : nullptr;
}
