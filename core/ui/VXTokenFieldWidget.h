#pragma once

#include "runtime/VXClass.h"
#include "ui/VXNativeTokenFieldWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

// A field of tokens over "BVNativeTokenFieldWidget". Its string value is the tokens in
// case-insensitive order joined by TAB; tokens are set with setTokens.
class VXTokenFieldWidget : public VXWidgetBase {
public:
    explicit VXTokenFieldWidget(VXWidgetBase* parent);
    ~VXTokenFieldWidget() override;

    std::string stringValue() const override;
    VXNativeTokenFieldWidget* nativeWidget() const override;
    VXSize contentSize() const override;
    void onUpdateColors() override;

    void setTokens(VXTagSet const& tokens);
    VXTagSet tokens() const;
    void setAutocompleteTokens(VXTagSet const& tokens);

    static VXObject* createObject() { return new VXTokenFieldWidget(nullptr); }
    static VXClass classVXTokenFieldWidget;
};
