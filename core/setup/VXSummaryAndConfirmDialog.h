#pragma once

#include "dialogs/VXDialogPageBase.h"

class VXFirstTimeDialog;

// The wizard's last page: what finishing will do in the chosen mode.
class VXSummaryAndConfirmDialog : public VXDialogPageBase {
public:
    VXSummaryAndConfirmDialog(VXFirstTimeDialog* parent, unsigned int number);
    ~VXSummaryAndConfirmDialog() override;

    VX_DECLARE_ACTIONMAP()

    static std::string summaryText(std::string const& mode);

    void onInitialUpdate(std::string const& extra);
    void onVisible(std::string const& extra);
};
