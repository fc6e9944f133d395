/*
 * Stores the colours for a button's states and passes a platform click on to the owning widget as
 * an action. The setters redraw nothing by themselves.
 */
#include "ui/VXNativeButtonWidget.h"

#include "widgets/VXWidgetBase.h"

void VXNativeButtonWidget::setPlainColor(VXColor const& color)
{
    _plainColor = color;
}

void VXNativeButtonWidget::setPushedColor(VXColor const& color)
{
    _pushedColor = color;
}

void VXNativeButtonWidget::setDisabledColor(VXColor const& color)
{
    _disabledColor = color;
}

void VXNativeButtonWidget::setMouseoverColor(VXColor const& color)
{
    _mouseoverColor = color;
}

void VXNativeButtonWidget::setBackgroundColor(VXColor const& color)
{
    _backgroundColor = color;
}

void VXNativeButtonWidget::setPushedBackgroundColor(VXColor const& color)
{
    _pushedBackgroundColor = color;
}

void VXNativeButtonWidget::buttonClicked()
{
    // A click without an owner is dropped.
    if (VXWidgetBase* owner = widget()) {
        // The handler may delete the button; the tag is copied first.
        std::string const sender = owner->tag();
        // Has to stay the last step, as this object may be gone once the handler returns.
        owner->action(sender, "clicked", "");
    }
}
