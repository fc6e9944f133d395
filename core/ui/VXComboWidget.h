#pragma once

#include "runtime/VXColor.h"
#include "ui/VXNativeComboWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

// An editable text with suggested texts over "BVNativeComboWidget"; its value is the text.
class VXComboWidget : public VXWidgetBase {
public:
    explicit VXComboWidget(VXWidgetBase* parent);
    ~VXComboWidget() override;

    std::string stringValue() const override;
    void setStringValue(std::string const& value) override;
    VXNativeComboWidget* nativeWidget() const override;
    void onUpdateColors() override;

    void removeAll();
    void addChoice(std::string const& text);
    unsigned int count() const;
    std::string choice(unsigned int index) const;
    void setText(std::string const& text);
    std::string text() const;
    void setPlaceholderText(std::string const& text);
    std::string placeholderText() const;
    // Own colours from the next onUpdateColors on, with a border in the text colour.
    void setTextColor(VXColor const& color);
    void setBackgroundColor(VXColor const& color);

private:
    bool _defaultColors = true;
    VXColor _textColor = colorBlack;
    VXColor _backgroundColor = colorWhite;
};
