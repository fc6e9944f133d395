/*
 * Keeps no choices of its own: list, selection and count are read from and written to the native
 * control on each call. Without a peer the changes do nothing and the queries answer false, 0 or
 * an empty tag. Only the colours are held here and pushed to the peer by onUpdateColors.
 */
#include "ui/VXPullDownWidget.h"

#include "runtime/VXPlatform.h"

VXPullDownWidget::VXPullDownWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativePullDownWidget", parent)
{
    VXNativePullDownWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (peer && app)
        peer->setFont(app->font(100, false, false, false));
}

VXPullDownWidget::~VXPullDownWidget() = default;

VXNativePullDownWidget* VXPullDownWidget::nativeWidget() const
{
    return dynamic_cast<VXNativePullDownWidget*>(VXWidgetBase::nativeWidget());
}

std::string VXPullDownWidget::stringValue() const
{
    return selection();
}

void VXPullDownWidget::setStringValue(std::string const& value)
{
    // Skipping the tag already selected spares the peer a needless selection. Without a peer
    // selection() is empty, and any other value is dropped further down.
    if (selection() != value)
        setSelectionByTag(value);
}

void VXPullDownWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    VXNativePullDownWidget* peer = nativeWidget();
    if (!peer)
        return;
    VXPlatform* app = theVXPlatform();
    // With default colours the platform's input colours are fetched anew at each update, so a
    // changed scheme is picked up. Without a platform the last colours stay, black on white at
    // first.
    if (_defaultColors) {
        if (app) {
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
    // Has to come last: the peer's colour setters only store, and this call tells it that the new
    // values are in place.
    peer->onUpdateColors();
}

void VXPullDownWidget::removeAll()
{
    if (VXNativePullDownWidget* peer = nativeWidget())
        peer->removeAll();
}

void VXPullDownWidget::addChoice(std::string const& tag, std::string const& title)
{
    if (VXNativePullDownWidget* peer = nativeWidget())
        peer->addChoice(tag, title);
}

void VXPullDownWidget::addSeparator()
{
    if (VXNativePullDownWidget* peer = nativeWidget())
        peer->addSeparator();
}

bool VXPullDownWidget::setSelectionByTag(std::string const& tag)
{
    VXNativePullDownWidget* peer = nativeWidget();
    return peer ? peer->setSelection(tag) : false;
}

bool VXPullDownWidget::setSelectionByIndex(unsigned int index)
{
    // Separators take up an index too: with A, separator, B, the choice B has index 2.
    VXNativePullDownWidget* peer = nativeWidget();
    return peer ? peer->setSelection(index) : false;
}

std::string VXPullDownWidget::selection() const
{
    VXNativePullDownWidget* peer = nativeWidget();
    return peer ? peer->selection() : std::string();
}

unsigned int VXPullDownWidget::count() const
{
    VXNativePullDownWidget* peer = nativeWidget();
    return peer ? peer->count() : 0;
}
