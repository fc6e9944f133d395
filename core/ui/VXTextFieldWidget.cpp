/*
 * Hands text, placeholder, length limit and formatter calls to the native peer when there is one;
 * without it, setters have no effect and getters give an empty string, 0 or FormatterNone. Both
 * constructors end in the one that takes a native class name, so a subclass can name another peer
 * class and still get the standard font. The string value is the same as the text, but
 * setStringValue skips an equal value while setText passes it on regardless.
 */
#include "ui/VXTextFieldWidget.h"

#include "runtime/VXPlatform.h"

VXTextFieldWidget::VXTextFieldWidget(VXWidgetBase* parent) : VXTextFieldWidget("BVNativeTextFieldWidget", parent) {}

VXTextFieldWidget::VXTextFieldWidget(char const* nativeClassName, VXWidgetBase* parent)
    : VXWidgetBase(nativeClassName, parent)
{
    // Must follow the base constructor, which is given the native class name. During construction
    // the virtual nativeWidget() resolves to this class's version, so a subclass override plays no
    // part here.
    setStandardFont();
}

VXTextFieldWidget::~VXTextFieldWidget() = default;

void VXTextFieldWidget::setStandardFont()
{
    VXNativeTextFieldWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (peer && app)
        peer->setFont(app->font(100, false, false, false));
}

VXNativeTextFieldWidget* VXTextFieldWidget::nativeWidget() const
{
    // A subclass that names another native class must name one derived from
    // VXNativeTextFieldWidget; for any other the cast gives null and the calls of this class do
    // nothing.
    return dynamic_cast<VXNativeTextFieldWidget*>(VXWidgetBase::nativeWidget());
}

std::string VXTextFieldWidget::stringValue() const
{
    return text();
}

void VXTextFieldWidget::setStringValue(std::string const& value)
{
    if (text() != value)
        setText(value);
}

void VXTextFieldWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    VXNativeTextFieldWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (!peer || !app)
        return;
    peer->setBackgroundColor(app->color(VXPlatform::ColorInputBackground));
    peer->setTextColor(app->color(VXPlatform::ColorInputText));
    peer->setPlaceholderTextColor(app->color(VXPlatform::ColorPlaceholderText));
}

void VXTextFieldWidget::setText(std::string const& text)
{
    if (VXNativeTextFieldWidget* peer = nativeWidget())
        peer->setText(text);
}

std::string VXTextFieldWidget::text() const
{
    VXNativeTextFieldWidget* peer = nativeWidget();
    return peer ? peer->text() : std::string();
}

void VXTextFieldWidget::setPlaceholderText(std::string const& text)
{
    if (VXNativeTextFieldWidget* peer = nativeWidget())
        peer->setPlaceholderText(text);
}

std::string VXTextFieldWidget::placeholderText() const
{
    VXNativeTextFieldWidget* peer = nativeWidget();
    return peer ? peer->placeholderText() : std::string();
}

void VXTextFieldWidget::setMaxLength(unsigned int length)
{
    if (VXNativeTextFieldWidget* peer = nativeWidget())
        peer->setMaxLength(length);
}

unsigned int VXTextFieldWidget::maxLength() const
{
    VXNativeTextFieldWidget* peer = nativeWidget();
    // A result of 0 can also mean that there is no peer, so it does not prove that a limit of 0
    // was set.
    return peer ? peer->maxLength() : 0;
}

void VXTextFieldWidget::setFormatterType(FormatterEnum type)
{
    if (VXNativeTextFieldWidget* peer = nativeWidget())
        peer->setFormatterType(type);
}

FormatterEnum VXTextFieldWidget::formatterType() const
{
    VXNativeTextFieldWidget* peer = nativeWidget();
    return peer ? peer->formatterType() : FormatterNone;
}
