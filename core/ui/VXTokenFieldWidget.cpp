/*
 * Shows a set of tokens through a native peer, which holds both the tokens and the autocomplete
 * choices. Reads and writes go through nativeWidget(), and without a peer they give empty results
 * or do nothing. The string value is built from the token set at each call and is not stored.
 */
#include "ui/VXTokenFieldWidget.h"

#include "runtime/VXPlatform.h"

// Pairs the class name with a factory that makes a field without a parent.
VXClass VXTokenFieldWidget::classVXTokenFieldWidget("VXTokenFieldWidget", &VXTokenFieldWidget::createObject);

VXTokenFieldWidget::VXTokenFieldWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeTokenFieldWidget", parent)
{
    VXNativeTokenFieldWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (peer && app)
        peer->setFont(app->font(100, false, false, false));
}

VXTokenFieldWidget::~VXTokenFieldWidget() = default;

VXNativeTokenFieldWidget* VXTokenFieldWidget::nativeWidget() const
{
    return dynamic_cast<VXNativeTokenFieldWidget*>(VXWidgetBase::nativeWidget());
}

std::string VXTokenFieldWidget::stringValue() const
{
    std::string joined;
    for (std::string const& token : tokens()) {
        // The tab goes in front of a token once something has been joined, so no separator leads
        // the result: "hill" and "race" give "hill", a tab, then "race". An empty set gives an
        // empty string.
        if (!joined.empty())
            joined += '\t';
        joined += token;
    }
    return joined;
}

VXSize VXTokenFieldWidget::contentSize() const
{
    VXNativeTokenFieldWidget* peer = nativeWidget();
    return peer ? peer->contentSize() : VXSize(0, 0);
}

void VXTokenFieldWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    VXNativeTokenFieldWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    if (!peer || !app)
        return;
    peer->setBackgroundColor(app->color(VXPlatform::ColorInputBackground));
    peer->setTextColor(app->color(VXPlatform::ColorInputText));
}

void VXTokenFieldWidget::setTokens(VXTagSet const& tokens)
{
    if (VXNativeTokenFieldWidget* peer = nativeWidget())
        peer->setTokens(tokens);
}

VXTagSet VXTokenFieldWidget::tokens() const
{
    VXNativeTokenFieldWidget* peer = nativeWidget();
    // An empty set can mean a field without tokens or a widget without a peer.
    return peer ? peer->tokens() : VXTagSet();
}

void VXTokenFieldWidget::setAutocompleteTokens(VXTagSet const& tokens)
{
    if (VXNativeTokenFieldWidget* peer = nativeWidget())
        peer->setAutocompleteTokens(tokens);
}
