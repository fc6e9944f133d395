#pragma once

#include "ui/VXNativeTextFieldWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

// A one-line text input over "BVNativeTextFieldWidget"; text, placeholder, length limit and
// formatter live in the peer. Reports (tag, "changed", text) and (tag, "completed", "").
class VXTextFieldWidget : public VXWidgetBase {
public:
    explicit VXTextFieldWidget(VXWidgetBase* parent);
    VXTextFieldWidget(char const* nativeClassName, VXWidgetBase* parent);
    ~VXTextFieldWidget() override;

    std::string stringValue() const override;
    // Reaches the peer only when the text differs: the peer reports every set as "changed".
    void setStringValue(std::string const& value) override;
    VXNativeTextFieldWidget* nativeWidget() const override;
    void onUpdateColors() override;

    void setText(std::string const& text);
    std::string text() const;
    void setPlaceholderText(std::string const& text);
    std::string placeholderText() const;
    void setMaxLength(unsigned int length);
    unsigned int maxLength() const;
    void setFormatterType(FormatterEnum type);
    FormatterEnum formatterType() const;

protected:
    void setStandardFont();
};
