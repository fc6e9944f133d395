/*
 * Keeps the node tree, the proxy links and the stored look that drawing and layout read. Links run
 * both ways and must agree: a child's parent pointer mirrors the parent's list, and a proxy's
 * delegate pointer mirrors the delegate's list, which lets either end be destroyed first. On a
 * proxy the colour, border, padding, visibility and size-mode setters write through to the
 * delegate, while text, font and alignment stay on the node itself. State setters only record
 * flags; setColorForState turns them into colours when called.
 */
#include "widgets/VXContent.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"

#include <algorithm>

VXContent::VXContent(VXContent* parent)
    : _backgroundColor(colorClear), _gradientColor(colorClear), _borderColor(colorClear), _textColor(colorBlack)
{
    if (VXPlatform* app = theVXPlatform())
        _font = app->font(100, false, false, false);
    // The parent's add runs while this object is still a plain VXContent, so an override of add
    // must not rely on the child's derived type.
    if (parent)
        parent->add(this);
}

VXContent::~VXContent()
{
    setDelegate(nullptr);
    // Each call takes the proxy off this list through removeDelegated, which is what ends the
    // loop.
    while (!_delegated.empty())
        _delegated.front()->setDelegate(nullptr);
    // The derived part is already gone here, so each child that leaves reaches VXContent::remove
    // and not an override.
    removeAll();
    if (_parent)
        _parent->remove(this);
}

// --- Tree ---

void VXContent::removeAll()
{
    // Reads the head afresh each round, because the child's destructor normally unlinks itself
    // through its parent and would invalidate a held iterator.
    while (!_children.empty()) {
        VXContent* child = _children.front();
        delete child;
        // A child whose destructor did not take it off the list (a derived remove that keeps
        // it) must not be deleted twice.
        if (!_children.empty() && _children.front() == child)
            _children.pop_front();
    }
}

void VXContent::add(VXContent* child)
{
    if (!child)
        return;
    // The child must not be in a list already: a former parent is not told, and a second entry is
    // not detected.
    child->setParent(this);
    // The tail is the back, so a new child is painted before its older siblings and hit after
    // them.
    _children.push_back(child);
}

void VXContent::remove(VXContent* child)
{
    if (!child)
        return;
    // Only unlinks. The child is not deleted, and whoever removed it now owns it.
    _children.remove(child);
    child->setParent(nullptr);
}

bool VXContent::bringToFront(VXContent* child)
{
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end())
        return false;
    // Relinks the existing list node, so iterators into the list stay valid and the child keeps
    // its parent.
    _children.splice(_children.begin(), _children, it);
    return true;
}

VXContent* VXContent::childAtIndex(unsigned int index) const
{
    if (index >= _children.size())
        return nullptr;
    auto it = _children.begin();
    std::advance(it, index);
    return *it;
}

bool VXContent::findChild(VXContent const* node) const
{
    for (VXContent* child : _children) {
        if (child == node)
            return true;
    }
    for (VXContent* child : _children) {
        if (child->findChild(node))
            return true;
    }
    return false;
}

// Searches the direct children first, then each subtree from the front. A direct child with the
// tag therefore wins over a deeper match under a sibling nearer the front. The node's own tag is
// not tested.
VXContent* VXContent::findChildWithTag(std::string const& tag) const
{
    for (VXContent* child : _children) {
        if (child->tag() == tag)
            return child;
    }
    for (VXContent* child : _children) {
        if (VXContent* found = child->findChildWithTag(tag))
            return found;
    }
    return nullptr;
}

bool VXContent::descendsFrom(VXContent const* node) const
{
    for (VXContent const* up = _parent; up; up = up->_parent) {
        if (up == node)
            return true;
    }
    return false;
}

// Takes a rectangle in the same space as this node's own and returns it in the space of the
// ancestor's own, so the ancestor's origin is added as well: (2, 3) under an ancestor parent at
// (10, 20) becomes (12, 23). If the ancestor is null or not above this node, the origins are
// summed up to the root.
VXRect VXContent::convertToAncestor(VXContent const* ancestor, VXRect rect) const
{
    if (ancestor == this)
        return rect;
    for (VXContent const* up = _parent; up; up = up->_parent) {
        rect.offset(up->_rect.origin());
        if (up == ancestor)
            break;
    }
    return rect;
}

bool VXContent::isShown() const
{
    for (VXContent const* node = this; node; node = node->_parent) {
        if (!node->visible())
            return false;
    }
    return true;
}

// --- Delegate ---

void VXContent::setDelegate(VXContent* delegate)
{
    // Leaving comes before joining. With the same delegate given again, joining first would add
    // nothing and the removal would then drop the only entry.
    if (_delegate)
        _delegate->removeDelegated(this);
    if (delegate)
        delegate->addDelegated(this);
    _delegate = delegate;
}

VXContent* VXContent::delegate() const
{
    return _delegate;
}

void VXContent::addDelegated(VXContent* proxy)
{
    if (std::find(_delegated.begin(), _delegated.end(), proxy) == _delegated.end())
        _delegated.push_back(proxy);
}

void VXContent::removeDelegated(VXContent* proxy)
{
    auto it = std::find(_delegated.begin(), _delegated.end(), proxy);
    if (it != _delegated.end())
        _delegated.erase(it);
}

// --- Geometry ---

VXRect const& VXContent::rect()
{
    // A proxy's size is refreshed only when it is read here or set by setRect; code that uses the
    // _rect field directly sees the size from the last such call.
    if (_delegate)
        _rect.setSize(_delegate->rect().size());
    return _rect;
}

void VXContent::setRect(VXRect rect)
{
    if (_delegate) {
        // Only the position of a proxy can be set; the size passed in is ignored.
        _rect.setOrigin(rect.origin());
        _rect.setSize(_delegate->rect().size());
        return;
    }
    _rect = rect;
}

VXRect const& VXContent::drawingRect()
{
    return _rect;
}

VXPoint VXContent::alignToPixel(VXPoint point) const
{
    return VXPoint(roundToFloat(point.x(), 0), roundToFloat(point.y(), 0));
}

VXRect VXContent::alignToPixel(VXRect rect) const
{
    // Position and size are rounded separately, so the right edge is the sum of two rounded
    // values, not the rounded edge.
    return VXRect(roundToFloat(rect.x(), 0), roundToFloat(rect.y(), 0), roundToFloat(rect.width(), 0),
                  roundToFloat(rect.height(), 0));
}

// --- Appearance ---

std::string VXContent::text() const
{
    return _delegate ? _delegate->text() : _text;
}

void VXContent::setText(std::string const& text, float angle)
{
    // On a proxy this stays hidden while the delegate is set, since text() reads from the
    // delegate.
    _text = text;
    _textAngle = angle;
}

VXFont const* VXContent::font() const
{
    return _delegate ? _delegate->font() : _font;
}

void VXContent::setFont(VXFont const* font)
{
    _font = font;
}

HorzAlign VXContent::horzAlign() const
{
    return _delegate ? _delegate->horzAlign() : _horzAlign;
}

void VXContent::setHorzAlign(HorzAlign align)
{
    _horzAlign = align;
}

void VXContent::setTextColor(VXColor const& color)
{
    if (_delegate) {
        _delegate->setTextColor(color);
        return;
    }
    _textColor = color;
}

void VXContent::setTextColorRecursive(VXColor const& color)
{
    // On a proxy the walk covers the delegate's subtree and not the proxy's own children.
    if (_delegate) {
        _delegate->setTextColorRecursive(color);
        return;
    }
    setTextColor(color);
    for (VXContent* child : _children)
        child->setTextColorRecursive(color);
}

void VXContent::setBorderColor(VXColor const& color)
{
    if (_delegate) {
        _delegate->setBorderColor(color);
        return;
    }
    _borderColor = color;
}

void VXContent::setBorderColorRecursive(VXColor const& color)
{
    if (_delegate) {
        _delegate->setBorderColorRecursive(color);
        return;
    }
    setBorderColor(color);
    for (VXContent* child : _children)
        child->setBorderColorRecursive(color);
}

void VXContent::setBorder(float left, float top, float right, float bottom)
{
    if (_delegate) {
        _delegate->setBorder(left, top, right, bottom);
        return;
    }
    _border[Left] = left;
    _border[Top] = top;
    _border[Right] = right;
    _border[Bottom] = bottom;
}

float VXContent::border(Side side) const
{
    return side >= Left && side <= Bottom ? _border[side] : 0.0f;
}

void VXContent::setPadding(float left, float top, float right, float bottom)
{
    if (_delegate) {
        _delegate->setPadding(left, top, right, bottom);
        return;
    }
    _padding[Left] = left;
    _padding[Top] = top;
    _padding[Right] = right;
    _padding[Bottom] = bottom;
}

float VXContent::padding(Side side) const
{
    if (_delegate)
        return _delegate->padding(side);
    return side >= Left && side <= Bottom ? _padding[side] : 0.0f;
}

void VXContent::setBackgroundColor(VXColor const& color, bool recursive)
{
    if (_delegate) {
        _delegate->setBackgroundColor(color, recursive);
        return;
    }
    _backgroundColor = color;
    // Equal start and end colours are how drawNode recognises a solid fill, so both must be set
    // together.
    _gradientColor = color;
    if (recursive) {
        for (VXContent* child : _children)
            child->setBackgroundColor(color, true);
    }
}

void VXContent::setBackgroundGradient(VXColor const& from, VXColor const& to, float angle)
{
    if (_delegate) {
        _delegate->setBackgroundGradient(from, to, angle);
        return;
    }
    _backgroundColor = from;
    _gradientColor = to;
    _gradientAngle = angle;
}

bool VXContent::visible() const
{
    return _delegate ? _delegate->visible() : _visible;
}

void VXContent::setVisible(bool visible)
{
    if (_delegate) {
        _delegate->setVisible(visible);
        return;
    }
    _visible = visible;
}

VXContent::AutoSize VXContent::autoSize() const
{
    return _delegate ? _delegate->autoSize() : _autoSize;
}

void VXContent::setAutoSize(AutoSize autoSize)
{
    if (_delegate) {
        _delegate->setAutoSize(autoSize);
        return;
    }
    _autoSize = autoSize;
}

// --- State ---

void VXContent::setHover(bool hover)
{
    _hover = hover;
}

void VXContent::setSelected(bool selected)
{
    _selected = selected;
}

void VXContent::setEnabled(bool enabled)
{
    _enabled = enabled;
}

void VXContent::onUpdateColors()
{
    // The base node has no colours of its own to refresh; an override that does not call this cuts
    // its subtree off from the update.
    for (VXContent* child : _children)
        child->onUpdateColors();
}

void VXContent::setColorForState()
{
    if (_delegate) {
        _delegate->setColorForState();
        return;
    }
    VXPlatform* app = theVXPlatform();
    auto colour = [app](VXPlatform::ColorEnum index) { return app ? app->color(index) : colorBlack; };
    // The order is the precedence: selected beats disabled, and disabled beats hover. A node both
    // selected and disabled gets the selected colours. Children are not touched.
    if (_selected) {
        setTextColor(colour(VXPlatform::ColorTextSelected));
        setBackgroundColor(colour(VXPlatform::ColorBackgroundSelected), false);
    } else if (!_enabled) {
        setTextColor(colour(VXPlatform::ColorTextDisabled));
        setBackgroundColor(colorClear, false);
    } else if (_hover) {
        setTextColor(colour(VXPlatform::ColorTextHover));
        setBackgroundColor(colorClear, false);
    } else {
        setTextColor(colour(VXPlatform::ColorText));
        setBackgroundColor(colorClear, false);
    }
}
