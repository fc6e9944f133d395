#include "ui/VXButtonWidget.h"

#include "widgets/VXFont.h"

VXButtonWidget::VXButtonWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeButtonWidget", parent)
{
    if (VXNativeButtonWidget* peer = nativeWidget()) {
        if (VXApp* app = theVXApp())
            peer->setFont(app->font(100, false, false, false));
        peer->setBorderMask(15);
    }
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
    VXApp* app = theVXApp();
    if (!peer || !app)
        return;
    _plain = VXApp::ColorText;
    _pushed = VXApp::ColorTextSelected;
    _disabled = VXApp::ColorTextDisabled;
    _mouseover = VXApp::ColorTextHover;
    peer->setPlainColor(app->color(VXApp::ColorText));
    peer->setPushedColor(app->color(VXApp::ColorTextSelected));
    peer->setDisabledColor(app->color(VXApp::ColorTextDisabled));
    peer->setMouseoverColor(app->color(VXApp::ColorTextHover));
    peer->setBackgroundColor(app->color(_background));
    peer->setPushedBackgroundColor(app->color(VXApp::ColorBackgroundSelected));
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

void VXButtonWidget::applyStateColor(VXApp::ColorEnum index, void (VXNativeButtonWidget::*setter)(VXColor const&))
{
    VXNativeButtonWidget* peer = nativeWidget();
    VXApp* app = theVXApp();
    if (!peer || !app)
        return;
    (peer->*setter)(app->color(index));
    peer->onUpdateColors();
}

void VXButtonWidget::setPlainColor(VXApp::ColorEnum index)
{
    _plain = index;
    applyStateColor(index, &VXNativeButtonWidget::setPlainColor);
}

void VXButtonWidget::setPushedColor(VXApp::ColorEnum index)
{
    _pushed = index;
    applyStateColor(index, &VXNativeButtonWidget::setPushedColor);
}

void VXButtonWidget::setDisabledColor(VXApp::ColorEnum index)
{
    _disabled = index;
    applyStateColor(index, &VXNativeButtonWidget::setDisabledColor);
}

void VXButtonWidget::setMouseoverColor(VXApp::ColorEnum index)
{
    _mouseover = index;
    applyStateColor(index, &VXNativeButtonWidget::setMouseoverColor);
}

void VXButtonWidget::setBackgroundColor(VXApp::ColorEnum index)
{
    _background = index;
    onUpdateColors();
}

void VXButtonWidget::sizeToContent()
{
    VXNativeButtonWidget* peer = nativeWidget();
    if (!peer)
        return;
    peer->sizeToContent();
    if (text().size() > 1) {
        VXFont const* f = font();
        VXRect r = exteriorRect();
        r.setHeight(1.5f * (f ? f->lineHeight() : 0.0f));
        setExteriorRect(r);
    }
}
