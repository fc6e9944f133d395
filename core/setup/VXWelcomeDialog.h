#pragma once

#include "dialogs/VXDialogPageBase.h"

class VXFirstTimeDialog;

// The wizard's first page: what the wizard does and what to have at hand.
class VXWelcomeDialog : public VXDialogPageBase {
public:
    VXWelcomeDialog(VXFirstTimeDialog* parent, unsigned int number);
    ~VXWelcomeDialog() override;

    VX_DECLARE_ACTIONMAP()

    static std::string welcomeText();
    void onInitialUpdate(std::string const& extra);
};
