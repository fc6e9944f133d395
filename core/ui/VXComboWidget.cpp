/*
 * Forwards text, choices and placeholder to a native peer, and gives empty values or does nothing
 * when there is none. The widget itself keeps two colours and a flag telling whether they follow
 * the platform's scheme. The colour setters only record their value; onUpdateColors carries it to
 * the peer, so a new colour shows only after that call. Once either setter has run, nothing here
 * returns the widget to the scheme colours.
 */
#include "ui/VXComboWidget.h"

#include "runtime/VXPlatform.h"

VXComboWidget::VXComboWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeComboWidget", parent)
{
    VXNativeComboWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    // Only the font is set here; this class first hands colours to the peer in onUpdateColors.
    if (peer && app)
        peer->setFont(app->font(100, false, false, false));
}

VXComboWidget::~VXComboWidget() = default;

VXNativeComboWidget* VXComboWidget::nativeWidget() const
{
    // Null both for a missing peer and for one of another kind.
    return dynamic_cast<VXNativeComboWidget*>(VXWidgetBase::nativeWidget());
}

std::string VXComboWidget::stringValue() const
{
    return text();
}

void VXComboWidget::setStringValue(std::string const& value)
{
    // An equal text is not written again, which spares the peer a needless change; setText writes
    // in either case.
    if (text() != value)
        setText(value);
}

void VXComboWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    VXNativeComboWidget* peer = nativeWidget();
    if (!peer)
        return;
    VXPlatform* app = theVXPlatform();
    if (_defaultColors) {
        if (app) {
            // The scheme colours are stored in the members and not just passed on. If only
            // setTextColor is called later, the background therefore stays at the last scheme
            // colour, or at white if no update has run yet.
            _backgroundColor = app->color(VXPlatform::ColorInputBackground);
            _textColor = app->color(VXPlatform::ColorInputText);
        }
        peer->setBackgroundColor(_backgroundColor);
        peer->setTextColor(_textColor);
        peer->setBorderColor(colorClear);
    } else {
        peer->setBackgroundColor(_backgroundColor);
        peer->setTextColor(_textColor);
        peer->setBorderColor(_textColor);
    }
    // Comes last so that the peer refreshes with all three colours in place.
    peer->onUpdateColors();
}

void VXComboWidget::removeAll()
{
    if (VXNativeComboWidget* peer = nativeWidget())
        peer->removeAll();
}

void VXComboWidget::addChoice(std::string const& text)
{
    if (VXNativeComboWidget* peer = nativeWidget())
        peer->addChoice(text);
}

unsigned int VXComboWidget::count() const
{
    VXNativeComboWidget* peer = nativeWidget();
    return peer ? peer->count() : 0;
}

std::string VXComboWidget::choice(unsigned int index) const
{
    VXNativeComboWidget* peer = nativeWidget();
    return peer ? peer->choice(index) : std::string();
}

void VXComboWidget::setText(std::string const& text)
{
    if (VXNativeComboWidget* peer = nativeWidget())
        peer->setText(text);
}

std::string VXComboWidget::text() const
{
    VXNativeComboWidget* peer = nativeWidget();
    return peer ? peer->text() : std::string();
}

void VXComboWidget::setPlaceholderText(std::string const& text)
{
    if (VXNativeComboWidget* peer = nativeWidget())
        peer->setPlaceholderText(text);
}

std::string VXComboWidget::placeholderText() const
{
    VXNativeComboWidget* peer = nativeWidget();
    return peer ? peer->placeholderText() : std::string();
}

void VXComboWidget::setTextColor(VXColor const& color)
{
    _textColor = color;
    _defaultColors = false;
}

void VXComboWidget::setBackgroundColor(VXColor const& color)
{
    _backgroundColor = color;
    _defaultColors = false;
}
