/*
 * Forwards button calls to a native peer, which the forwarding methods look up afresh, and falls
 * back to a neutral value or does nothing when there is none. Colours are held here as roles,
 * turned into real colours by the platform and stored in the peer, whose own onUpdateColors then
 * makes them take effect. The four state roles return to the scheme defaults at a full colour
 * update, while the background role survives it.
 */
#include "ui/VXButtonWidget.h"

#include "widgets/VXFont.h"

VXButtonWidget::VXButtonWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeButtonWidget", parent)
{
    if (VXNativeButtonWidget* peer = nativeWidget()) {
        if (VXPlatform* app = theVXPlatform())
            peer->setFont(app->font(100, false, false, false));
        // 15 is 1 + 2 + 4 + 8, a border on all four edges.
        peer->setBorderMask(15);
    }
    // During construction this runs the version of this class, even when a subclass overrides it.
    onUpdateColors();
}

VXButtonWidget::~VXButtonWidget() = default;

std::string VXButtonWidget::stringValue() const
{
    return text();
}

void VXButtonWidget::setStringValue(std::string const& value)
{
    setText(value);
}

VXNativeButtonWidget* VXButtonWidget::nativeWidget() const
{
    // A peer of another kind gives null, so callers handle it just like a missing peer.
    return dynamic_cast<VXNativeButtonWidget*>(VXWidgetBase::nativeWidget());
}

void VXButtonWidget::setEnabled(bool enabled)
{
    if (VXNativeButtonWidget* peer = nativeWidget())
        peer->setEnabled(enabled);
}

bool VXButtonWidget::enabled() const
{
    VXNativeButtonWidget* peer = nativeWidget();
    return peer && peer->enabled();
}

void VXButtonWidget::onUpdateColors()
{
    VXNativeButtonWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    // Leaves before the roles are reset, so without a peer or platform they keep their last
    // values.
    if (!peer || !app)
        return;
    _plain = VXPlatform::ColorText;
    _pushed = VXPlatform::ColorTextSelected;
    _disabled = VXPlatform::ColorTextDisabled;
    _mouseover = VXPlatform::ColorTextHover;
    peer->setPlainColor(app->color(VXPlatform::ColorText));
    peer->setPushedColor(app->color(VXPlatform::ColorTextSelected));
    peer->setDisabledColor(app->color(VXPlatform::ColorTextDisabled));
    peer->setMouseoverColor(app->color(VXPlatform::ColorTextHover));
    peer->setBackgroundColor(app->color(_background));
    peer->setPushedBackgroundColor(app->color(VXPlatform::ColorBackgroundSelected));
    // Has to follow the setters, which only hand over the colours.
    peer->onUpdateColors();
}

std::string VXButtonWidget::text() const
{
    VXNativeButtonWidget* peer = nativeWidget();
    return peer ? peer->text() : std::string();
}

void VXButtonWidget::setText(std::string const& text)
{
    if (VXNativeButtonWidget* peer = nativeWidget())
        peer->setText(text);
}

ButtonType VXButtonWidget::type() const
{
    VXNativeButtonWidget* peer = nativeWidget();
    return peer ? peer->type() : ButtonPush;
}

void VXButtonWidget::setType(ButtonType type)
{
    if (VXNativeButtonWidget* peer = nativeWidget())
        peer->setType(type);
}

bool VXButtonWidget::selected() const
{
    VXNativeButtonWidget* peer = nativeWidget();
    return peer && peer->selected();
}

void VXButtonWidget::setSelected(bool selected)
{
    if (VXNativeButtonWidget* peer = nativeWidget())
        peer->setSelected(selected);
}

bool VXButtonWidget::setImageUsingResource(std::string const& name)
{
    VXNativeButtonWidget* peer = nativeWidget();
    return peer ? peer->setImageUsingResource(name) : false;
}

VXFont const* VXButtonWidget::font() const
{
    VXNativeButtonWidget* peer = nativeWidget();
    return peer ? peer->font() : nullptr;
}

void VXButtonWidget::setFont(VXFont const* font)
{
    if (VXNativeButtonWidget* peer = nativeWidget())
        peer->setFont(font);
}

void VXButtonWidget::setBorderMask(unsigned int mask)
{
    if (VXNativeButtonWidget* peer = nativeWidget())
        peer->setBorderMask(mask);
}

// Shared tail of the four state setters: looks up the colour for the role and passes it through
// the given peer setter. The call through the member pointer is still virtual, so an override in
// the platform's peer is the one that runs.
void VXButtonWidget::applyStateColor(VXPlatform::ColorEnum index, void (VXNativeButtonWidget::*setter)(VXColor const&))
{
    VXNativeButtonWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (!peer || !app)
        return;
    (peer->*setter)(app->color(index));
    peer->onUpdateColors();
}

void VXButtonWidget::setPlainColor(VXPlatform::ColorEnum index)
{
    // The role is recorded before the peer is looked up, so plainColor() reports it even when no
    // colour could be applied. The other state setters work the same way.
    _plain = index;
    applyStateColor(index, &VXNativeButtonWidget::setPlainColor);
}

void VXButtonWidget::setPushedColor(VXPlatform::ColorEnum index)
{
    _pushed = index;
    applyStateColor(index, &VXNativeButtonWidget::setPushedColor);
}

void VXButtonWidget::setDisabledColor(VXPlatform::ColorEnum index)
{
    _disabled = index;
    applyStateColor(index, &VXNativeButtonWidget::setDisabledColor);
}

void VXButtonWidget::setMouseoverColor(VXPlatform::ColorEnum index)
{
    _mouseover = index;
    applyStateColor(index, &VXNativeButtonWidget::setMouseoverColor);
}

void VXButtonWidget::setBackgroundColor(VXPlatform::ColorEnum index)
{
    // The role must be stored first because onUpdateColors reads it. That call also puts the four
    // state colours back to their defaults, so set the background before any state colour.
    _background = index;
    onUpdateColors();
}

void VXButtonWidget::sizeToContent()
{
    VXNativeButtonWidget* peer = nativeWidget();
    if (!peer)
        return;
    peer->sizeToContent();
    // Counts bytes, so one character that takes several bytes in UTF-8 also gets the new height,
    // while a single ASCII character keeps the peer's.
    if (text().size() > 1) {
        VXFont const* f = font();
        VXRect r = exteriorRect();
        // A line height of 20 gives a height of 30; the width stays as the peer fitted it.
        r.setHeight(1.5f * (f ? f->lineHeight() : 0.0f));
        setExteriorRect(r);
    }
}
