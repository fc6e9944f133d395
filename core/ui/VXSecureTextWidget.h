#pragma once

#include "ui/VXTextFieldWidget.h"

// A text field for passwords over "BVNativeSecureTextWidget": the characters are hidden. Its
// text never travels in actions: "changed" carries an empty extra, because actions pass
// through every handler up to the dialog and may be logged or stored on the way.
class VXSecureTextWidget : public VXTextFieldWidget {
public:
    explicit VXSecureTextWidget(VXWidgetBase* parent);
    ~VXSecureTextWidget() override;

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    // Copying a secret to the clipboard is refused.
    void copyTextToClipboard() override;
    void copyToClipboard() override;
};
