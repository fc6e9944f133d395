#pragma once

#include "dialogs/VXDialogPageBase.h"

class VXFirstTimeDialog;

// The wizard page that finds the previous edition's data store: the folder of a readable
// "Tessendorfia.dat". Only read; the wizard goes on only once a folder was found.
class VXUpgradeInstallDialog : public VXDialogPageBase {
public:
    VXUpgradeInstallDialog(VXFirstTimeDialog* parent, unsigned int number);
    ~VXUpgradeInstallDialog() override;

    VX_DECLARE_ACTIONMAP()
    bool validatePage() override;

    bool isFound() const { return found; }

    void onInitialUpdate(std::string const& extra);
    void onVisible(std::string const& extra);
    void onPickLocation(std::string const& extra);
    void onBrowseClicked(std::string const& extra);
    void onLocationChanged(std::string const& extra);

private:
    bool found = false;
};
