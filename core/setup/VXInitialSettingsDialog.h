#pragma once

#include "dialogs/VXDialogPageBase.h"

class VXFirstTimeDialog;

// The wizard page of appearance and units. The appearance applies to the running application
// at once; both are stored only by the finish step.
class VXInitialSettingsDialog : public VXDialogPageBase {
public:
    VXInitialSettingsDialog(VXFirstTimeDialog* parent, unsigned int number);
    ~VXInitialSettingsDialog() override;

    VX_DECLARE_ACTIONMAP()

    void onInitialUpdate(std::string const& extra);
    void onAppearanceChanged(std::string const& extra);
};
