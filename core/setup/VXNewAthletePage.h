#pragma once

#include "dialogs/VXDialogPageBase.h"

class VXRootWidget;
class VXUnits;

// The page that adds an athlete to the open data store: names, birth date, gender, weight, heart
// rates and thresholds, in the data store's units. Only the thresholds a shown row holds are
// stored; the others keep the defaults of a new athlete. Main thread.
class VXNewAthletePage : public VXDialogPageBase {
public:
    VXNewAthletePage(VXCustomWidget* parent, std::string const& tag);
    ~VXNewAthletePage() override;

    VX_DECLARE_ACTIONMAP()
    bool validatePage() override;

    // Runs the page modally; "close" after Create, "cancel" after Cancel, "" without a main
    // window or an open data store. A parent that is not a root widget means the active window.
    static std::string run(VXCustomWidget* parent);
    // Creates the athlete from the page's entries; the relative path of its file, "" when none
    // could be made.
    std::string createAthlete();

    VXUnits const* unitsFor(std::string const& key) const;

    void onInitialUpdate(std::string const& extra);
};
