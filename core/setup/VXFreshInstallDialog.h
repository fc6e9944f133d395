#pragma once

#include "dialogs/VXDialogPageBase.h"
#include "runtime/VXPlatform.h"

class VXFirstTimeDialog;
class VXUnits;

// The wizard page that describes the first athlete of a fresh data store. Numbers are typed in
// the units system the settings page chose; the finish step reads the fields by tag.
class VXFreshInstallDialog : public VXDialogPageBase {
public:
    VXFreshInstallDialog(VXFirstTimeDialog* parent, unsigned int number);
    ~VXFreshInstallDialog() override;

    VX_DECLARE_ACTIONMAP()
    bool validatePage() override;

    void setUnitsSystem(UnitsSystem system) { unitsSystem = system; }
    UnitsSystem currentUnitsSystem() const { return unitsSystem; }
    VXFirstTimeDialog* wizard() const { return firstTimeDialog; }
    VXUnits const* unitsFor(std::string const& key) const;

    void onInitialUpdate(std::string const& extra);
    void onVisible(std::string const& extra);

private:
    UnitsSystem unitsSystem = UnitsMetric;
    VXFirstTimeDialog* firstTimeDialog = nullptr;
};
