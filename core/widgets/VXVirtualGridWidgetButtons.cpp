/*
 * Splits the grid's rectangle between the table and an optional strip of buttons along its bottom
 * edge, and keeps that strip in step with the grid. The bar and buttons are children of the grid's
 * parent, so position, visibility, colors and deletion have to be passed on to them here.
 * enableButton makes them on demand and then runs the layout and color passes again to fit the new
 * button in.
 */
#include "widgets/VXVirtualGridWidget.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXFont.h"
#include "widgets/VXGridButtonBarWidget.h"
#include "widgets/VXGridButtonWidget.h"

VXRect VXVirtualGridWidget::exteriorRect() const
{
    // The peer knows only the table's part, so the full rectangle is kept here; enableButton reads
    // it back to divide it anew.
    return _exteriorRect;
}

void VXVirtualGridWidget::setExteriorRect(VXRect rect)
{
    _exteriorRect = rect;
    VXRect table = rect;
    if (_buttonBar) {
        float const lineHeight = _font ? _font->lineHeight() : 0.0f;
        VXRect bar = rect;
        // With a line height of 20 the bar is 33 high. In a rectangle at y 10 with height 300 it
        // starts at 277 and is taken off the table. If the rectangle is no higher than the bar,
        // the bar shrinks to 0 and the table gets everything.
        bar.setHeight(lineHeight * 1.65f);
        if (rect.height() > bar.height()) {
            bar.setY(rect.y() + rect.height() - bar.height());
            table.subtractRect(bar);
        } else {
            bar.setHeight(0);
        }
        _buttonBar->setExteriorRect(bar);
        _buttonBar->layout(false);

        VXPlatform* app = theVXPlatform();
        VXFont const* standard = app ? app->font(100, false, false, false) : nullptr;
        float x = bar.x() + 1.5f * (standard ? standard->averageWidth() : 0.0f);
        float const side = bar.height();
        // Square buttons in the order they were first enabled. With a side of 33 each starts 39.6
        // after the one before, which leaves a gap of 6.6.
        for (VXGridButtonWidget* button : _buttons) {
            button->setExteriorRect(VXRect(x, bar.y(), side, side));
            x += 1.2f * side;
        }
    }
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setExteriorRect(table);
}

void VXVirtualGridWidget::setVisible(bool visible)
{
    VXWidgetBase::setVisible(visible);
    if (_buttonBar) {
        _buttonBar->setVisible(visible);
        for (VXGridButtonWidget* button : _buttons)
            button->setVisible(visible);
    }
}

void VXVirtualGridWidget::onUpdateColors()
{
    VXNativeGridWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (!peer || !app)
        return;
    peer->setHeadingTextColor(app->color(VXPlatform::ColorInputText));
    peer->setHeadingBackgroundColor(app->color(VXPlatform::ColorInputBackground));
    peer->setHeadingDividerColor(app->color(VXPlatform::ColorLine));
    peer->setGridlineColor(app->color(VXPlatform::ColorLine));
    peer->setBackgroundColor(app->color(VXPlatform::ColorInputBackground));
    peer->setAlternateBackgroundColor(app->color(VXPlatform::ColorInputBackground));
    peer->setTextColor(app->color(VXPlatform::ColorInputText));
    peer->setSelectedBackgroundColor(app->color(VXPlatform::ColorGridRowSelected));
    peer->setSelectedTextColor(app->color(VXPlatform::ColorGridTextSelected));
    if (_buttonBar) {
        // Read back from the peer, so the peer's colors must be set before this block.
        _buttonBar->setBackgroundColor(peer->backgroundColor());
        _buttonBar->setBorderColor(peer->textColor());
        for (VXGridButtonWidget* button : _buttons) {
            button->setPlainColor(VXPlatform::ColorInputText);
            button->setPushedColor(VXPlatform::ColorGridTextSelected);
            button->setDisabledColor(VXPlatform::ColorGridButtonTextDisabled);
            button->setMouseoverColor(VXPlatform::ColorGridButtonTextHover);
        }
    }
}

void VXVirtualGridWidget::enableButton(std::string const& name, bool enabled)
{
    auto* parent = dynamic_cast<VXCustomWidget*>(this->parent());
    if (!parent)
        return;
    if (!_buttonBar)
        _buttonBar = new VXGridButtonBarWidget(parent);
    VXGridButtonWidget* button = nullptr;
    for (VXGridButtonWidget* candidate : _buttons) {
        if (candidate->tag() == name) {
            button = candidate;
            break;
        }
    }
    // Even a call that disables a button creates it. It must be in _buttons before the two passes
    // below, since both walk that list. The name serves as tag and as image name: "gridadd" loads
    // "gridadd.png" and is the sender that action() looks for.
    if (!button) {
        button = new VXGridButtonWidget(parent);
        _buttons.push_back(button);
        button->setBorderMask(6);
        button->setTarget(this);
        button->setTag(name);
        button->setImageUsingResource(name + ".png");
        setExteriorRect(exteriorRect());
        onUpdateColors();
    }
    button->setEnabled(enabled);
}

void VXVirtualGridWidget::removeAllButtons()
{
    std::vector<VXGridButtonWidget*> buttons;
    // The members are emptied before anything is deleted, so code that runs during the deletions
    // finds no dangling pointers. A second call does nothing.
    buttons.swap(_buttons);
    for (VXGridButtonWidget* button : buttons)
        delete button;
    VXGridButtonBarWidget* bar = _buttonBar;
    _buttonBar = nullptr;
    delete bar;
}
