/*
 * Finds the shared state through the widget's root, by runtime type.
 */
#include "widgets/VXCursorSharing.h"

#include "widgets/VXWidgetBase.h"

VXCursorSharing* VXCursorSharing::of(VXWidgetBase* widget)
{
    return widget ? dynamic_cast<VXCursorSharing*>(widget->root()) : nullptr;
}
