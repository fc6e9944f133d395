#pragma once

#include "dialogs/VXDialogPageBase.h"

class VXProgressWidget;
class VXStaticWidget;
class VXUpgradeZYL3;

// The only page of the upgrade's progress dialog: a title and a bar that the upgrade worker
// drives with ("worker", "range" | "title" | "value") actions.
class VXUpgradeProgressPage : public VXDialogPageBase {
public:
    explicit VXUpgradeProgressPage(VXCustomWidget* parent);
    // Tells the upgrade that its page is gone, so that a worker still running sends no more.
    ~VXUpgradeProgressPage() override;

    VX_DECLARE_ACTIONMAP()

    // The upgrade that reports here (main thread); it lets go when it is deleted first.
    void setUpgrade(VXUpgradeZYL3* upgrade) { _upgrade = upgrade; }

    VXProgressWidget* progressBar() const { return _progressBar; }
    VXStaticWidget* titleText() const { return _titleText; }

    void onInitialUpdate(std::string const& extra);
    void onValue(std::string const& extra);
    void onRange(std::string const& extra);
    void onTitle(std::string const& extra);

private:
    VXProgressWidget* _progressBar = nullptr;
    VXStaticWidget* _titleText = nullptr;
    VXUpgradeZYL3* _upgrade = nullptr;
};
