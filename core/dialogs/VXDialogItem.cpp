/*
 * Copies the items of a dialog layout field by field.
 */
#include "dialogs/VXDialogItem.h"

VXDialogItem::VXDialogItem() = default;

// The base is constructed afresh, so the tag has to be carried over by setTag. The widget pointer
// is copied as it is, and both items then name the same widget.
VXDialogItem::VXDialogItem(VXDialogItem const& other)
    : VXObject(),
      className(other.className),
      x(other.x),
      y(other.y),
      width(other.width),
      height(other.height),
      options(other.options),
      text(other.text),
      widget(other.widget),
      rect(other.rect)
{
    setTag(other.tag());
}

VXDialogItem& VXDialogItem::operator=(VXDialogItem const& other)
{
    if (this == &other)
        return *this;
    setTag(other.tag());
    className = other.className;
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    options = other.options;
    text = other.text;
    widget = other.widget;
    rect = other.rect;
    return *this;
}

VXDialogItem::~VXDialogItem() = default;
