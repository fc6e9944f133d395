#pragma once

#include "dialogs/VXDialogPageBase.h"

class VXFirstTimeDialog;

// The wizard page that chooses the folder of the new data store. It writes nothing: the finish
// step reads its "location" field.
class VXDataStoreLocationDialog : public VXDialogPageBase {
public:
    VXDataStoreLocationDialog(VXFirstTimeDialog* parent, unsigned int number);
    ~VXDataStoreLocationDialog() override;

    VX_DECLARE_ACTIONMAP()
    bool validatePage() override;

    void onInitialUpdate(std::string const& extra);
    void onBrowseClicked(std::string const& extra);
    void onDefaultClicked(std::string const& extra);
};
