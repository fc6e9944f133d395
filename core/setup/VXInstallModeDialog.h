#pragma once

#include "dialogs/VXDialogPageBase.h"

class VXFirstTimeDialog;

// The wizard page that chooses how the data store is set up: three radio buttons "fresh",
// "upgrade" and "sync", exactly one of them selected.
class VXInstallModeDialog : public VXDialogPageBase {
public:
    VXInstallModeDialog(VXFirstTimeDialog* parent, unsigned int number);
    ~VXInstallModeDialog() override;

    VX_DECLARE_ACTIONMAP()
    bool validatePage() override;

    // Selects the mode's button and deselects the other two.
    void selectMode(std::string const& mode);

    void onInitialUpdate(std::string const& extra);
    void onFreshClicked(std::string const& extra);
    void onUpgradeClicked(std::string const& extra);
    void onSyncClicked(std::string const& extra);
};
