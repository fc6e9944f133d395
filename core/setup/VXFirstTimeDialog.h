#pragma once

#include "dialogs/VXModelessDialog.h"

#include <string>

class VXHomeDocument;
class VXSyncInstallDialog;

// The first-run wizard: a modeless frame of eight pages (six steps, the three mode pages share
// step 5) that sets up a data store. Finishing applies every choice; any other end applies
// nothing. The mode is read from the mode page's radio buttons wherever it is needed.
class VXFirstTimeDialog : public VXModelessDialog {
public:
    explicit VXFirstTimeDialog(std::string const& title);
    ~VXFirstTimeDialog() override;

    VX_DECLARE_ACTIONMAP()

    // Builds the wizard and shows it; returns at once. The frame deletes itself when it ends.
    static void run();
    // The same, handing back the frame (for hosts and tests that drive it); null without a peer.
    static VXFirstTimeDialog* create();

    // "fresh", "upgrade" or "sync": the selected radio button of the mode page; "" without one.
    std::string selectedMode();

    void onPreviousClicked(std::string const& extra);
    void onNextClicked(std::string const& extra);
    void onEndDialog(std::string const& extra);

private:
    // The finish step: false when no data store could be made (nothing further is applied).
    void applyChoices();
    VXHomeDocument* makeHomeDocument(std::string const& mode, std::string const& homePath);
    void applyFresh(VXHomeDocument* home);
    void applySync(VXHomeDocument* home);
    // What follows the finish: the upgrade, or a window (and the first sync).
    void startWork(std::string const& mode);
};
