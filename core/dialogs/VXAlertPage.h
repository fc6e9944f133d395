#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

// A message with a row of buttons in a one-page modal dialog. The button list is
// "tag|title|tag|title..."; run returns the result tag that ended the dialog ("cancel" or
// "close"; every caller passes a button tagged one of these).
class VXAlertPage : public VXDialogPageBase {
public:
    VXAlertPage(VXCustomWidget* parent, std::string const& message, std::string const& buttons);
    ~VXAlertPage() override;

    VX_DECLARE_ACTIONMAP()

    static std::string run(VXCustomWidget* parent, std::string const& title, std::string const& message,
                           std::string const& buttons);
    // The layout text of an alert, fields quoted and escaped for the layout reader.
    static std::string layoutText(std::string const& message, std::string const& buttons);
};
