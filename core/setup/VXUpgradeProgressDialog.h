#pragma once

#include "dialogs/VXModelessDialog.h"

// The small window that shows the previous-edition upgrade's progress. It has no buttons: only
// the upgrade's last action ends it, and that end opens the main window and starts the import.
class VXUpgradeProgressDialog : public VXModelessDialog {
public:
    VXUpgradeProgressDialog();
    ~VXUpgradeProgressDialog() override;

    VX_DECLARE_ACTIONMAP()

    void onEndDialog(std::string const& extra);
};
