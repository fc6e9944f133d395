/*
 * Lets a widget take part in a form row as if it were content. The size flows from the widget and
 * the character minimums into contentRect, and the place flows back to the widget in
 * layoutContent.
 */
#include "dialogs/VXWidgetContent.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXFont.h"
#include "widgets/VXWidgetBase.h"

#include <algorithm>

// Raises the minimums to two characters and one line, so a caller passing 0 still gets a usable
// column.
VXWidgetContent::VXWidgetContent(unsigned int columnId, VXWidgetBase* widget, unsigned int widthChars,
                                 unsigned int heightLines)
    : VXContent(nullptr),
      _widget(widget),
      _widthChars(std::max(widthChars, 2u)),
      _heightLines(heightLines == 0 ? 1 : heightLines),
      _columnId(columnId)
{
    if (VXPlatform* app = theVXPlatform())
        setFont(app->font(100, false, false, false));
}

VXWidgetContent::~VXWidgetContent() = default;

float VXWidgetContent::minimumWidth()
{
    VXFont const* f = font();
    return f ? static_cast<float>(_widthChars) * f->averageWidth() : 0;
}

void VXWidgetContent::setRect(VXRect rect)
{
    VXContent::setRect(rect);
}

void VXWidgetContent::layoutContent()
{
    if (!_widget)
        return;
    // The widget's place is expressed in the topmost content's coordinates, so all rectangles on
    // the way up must be set before this runs.
    VXContent const* top = this;
    while (top->parent())
        top = top->parent();
    _widget->setExteriorRect(convertToAncestor(top, rect()));
}

VXRect VXWidgetContent::contentRect()
{
    VXRect result = VXContent::contentRect();
    VXFont const* f = font();
    float const average = f ? f->averageWidth() : 0;
    float const line = f ? f->lineHeight() : 0;
    VXRect const outer = _widget ? _widget->exteriorRect() : nullRect;
    // The larger of the widget's present size and the minimum wins: ten characters of 7 ask for
    // 70, but a widget 90 wide gives 90.
    VXRect own(rect().x(), rect().y(), std::max(outer.width(), static_cast<float>(_widthChars) * average),
               std::max(outer.height(), static_cast<float>(_heightLines) * line));
    if (result.width() <= 0 || result.height() <= 0)
        result = own;
    else
        result.unionRect(own);
    return result;
}
