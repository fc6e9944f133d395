/*
 * Lays out a row of widgets by cutting slices off one rectangle, the layout rectangle kept by the
 * base class. layoutThis first takes a margin from both ends, then place cuts the leading widgets
 * from the left and after them the trailing ones from the right, so leading widgets have first
 * call on the room. Visibility is decided anew in each pass from the remaining width and the
 * switches stored by tag.
 */
#include "ui/VXToolbarWidget.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXBevelContent.h"
#include "widgets/VXFont.h"
#include "widgets/VXNativeWidgetBase.h"

#include <algorithm>

VXToolbarWidget::VXToolbarWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    // The content must be set before onUpdateColors, which passes the background colour to it.
    setContent(new VXBevelContent(nullptr));
    onUpdateColors();
}

VXToolbarWidget::~VXToolbarWidget() = default;

void VXToolbarWidget::removeChild(VXWidgetBase* child)
{
    // Both lists must forget the child, or the next layout pass would still use its pointer.
    std::erase(_leading, child);
    std::erase(_trailing, child);
    VXCustomWidget::removeChild(child);
}

void VXToolbarWidget::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    if (content())
        content()->setBackgroundColor(_backgroundColor, false);
}

void VXToolbarWidget::setBackgroundColor(VXColor const& color)
{
    _backgroundColor = color;
    onUpdateColors();
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->invalidateRect(interiorRect());
}

void VXToolbarWidget::showWidget(std::string const& tag, bool show)
{
    // Stored by tag and not by widget, so it may be set before the widget is added and applies to
    // each widget with that tag. A tag without an entry counts as shown.
    _shownByTag[tag] = show;
}

void VXToolbarWidget::addLeadingWidget(VXWidgetBase* widget)
{
    if (widget)
        _leading.push_back(widget);
}

void VXToolbarWidget::addTrailingWidget(VXWidgetBase* widget)
{
    if (widget)
        _trailing.push_back(widget);
}

void VXToolbarWidget::place(VXWidgetBase* widget, float margin, bool fromRight)
{
    // A reference, so what is cut off here is gone for the next widget placed.
    VXRect& room = layoutRectField();
    bool show = true;
    auto const found = _shownByTag.find(widget->tag());
    if (found != _shownByTag.end())
        show = found->second;
    VXRect const own = widget->interiorRect();
    VXRect r = room;
    r.setWidth(own.width());
    // A width equal to the room still fits. A hidden widget uses up neither room nor gap, so a
    // narrower one after it can still be placed.
    if (own.width() > room.width() || !show) {
        widget->setVisible(false);
        return;
    }
    widget->setVisible(true);
    if (fromRight)
        r.setX(room.x() + room.width() - r.width());
    // The slice is cut while r still has the full height of the room; shrinking r to the widget's
    // height first would leave part of the column behind.
    room.subtractRect(r);
    r.setHeight(own.height());
    r.setY((room.height() - r.height()) / 2);
    widget->setExteriorRect(r);
    VXRect gap = room;
    // With a margin of 8 the gap is 16, or 10 when only 10 is left, so it is never wider than the
    // room.
    gap.setWidth(std::min(2 * margin, room.width()));
    if (fromRight)
        gap.setX(room.x() + room.width() - gap.width());
    room.subtractRect(gap);
}

void VXToolbarWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    VXPlatform* app = theVXPlatform();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    // Without a platform or font the margin is 0 and widgets stand edge to edge.
    float const margin = roundUpToFloat(font ? font->averageWidth() : 0.0f);
    VXRect& room = layoutRectField();
    VXRect strip = room;
    strip.setWidth(std::min(margin, room.width()));
    room.subtractRect(strip);
    strip = room;
    strip.setWidth(std::min(margin, room.width()));
    strip.setX(room.x() + room.width() - strip.width());
    room.subtractRect(strip);
    // Copies: a widget's setVisible may change the tree.
    std::vector<VXWidgetBase*> const leading = _leading;
    std::vector<VXWidgetBase*> const trailing = _trailing;
    for (VXWidgetBase* widget : leading)
        place(widget, margin, false);
    // Runs backwards because each call takes the rightmost free place: with A added before B, B
    // goes to the edge and A to its left.
    for (auto it = trailing.rbegin(); it != trailing.rend(); ++it)
        place(*it, margin, true);
}
