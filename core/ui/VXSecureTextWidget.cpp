/*
 * A text-field peer's editChanged puts the text into the extra; action here swaps it for an empty
 * string before the base class handles the message.
 */
#include "ui/VXSecureTextWidget.h"

VXSecureTextWidget::VXSecureTextWidget(VXWidgetBase* parent) : VXTextFieldWidget("BVNativeSecureTextWidget", parent)
{
    setStandardFont();
}

VXSecureTextWidget::~VXSecureTextWidget() = default;

bool VXSecureTextWidget::action(std::string const& sender, std::string const& message, std::string const&)
{
    // Whatever the peer put in the extra, it stays here.
    return VXTextFieldWidget::action(sender, message, std::string());
}

void VXSecureTextWidget::copyTextToClipboard() {}

void VXSecureTextWidget::copyToClipboard() {}
