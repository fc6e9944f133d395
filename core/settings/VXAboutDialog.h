#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

class VXRootWidget;

// The "About ZYL4" page: icon, product name, notice of rights and read-only credits. Close,
// Escape and the window's close control all end it with "cancel". Main thread only.
class VXAboutDialog : public VXDialogPageBase {
public:
    VXAboutDialog(VXCustomWidget* parent, std::string const& tag);
    ~VXAboutDialog() override;

    VX_DECLARE_ACTIONMAP()

    static std::string run(VXRootWidget* root);
    static std::string layoutText();
    static char const* creditsText();

    void onInitialUpdate(std::string const& extra);
};
