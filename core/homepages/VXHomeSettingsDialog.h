#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

class VXRootWidget;

// The preferences page of the data store: appearance and location (settings document), units,
// week start and sync frequency (home document). Everything but the location is stored as it
// changes; a new location is applied once the dialog has ended and no background thread runs.
// Escape and the window's close control end the dialog without applying a location. Main
// thread only.
class VXHomeSettingsDialog : public VXDialogPageBase {
public:
    VXHomeSettingsDialog(VXCustomWidget* parent, std::string const& tag);
    ~VXHomeSettingsDialog() override;

    VX_DECLARE_ACTIONMAP()

    bool validatePage() override;

    // The tag that ended the dialog ("close", or "cancel" for Escape and the close control); empty
    // when nothing could be shown.
    static std::string run(VXRootWidget* root);
    static std::string layoutText();
    // Stops the background threads and applies the location once none runs: at once, or from
    // the run loop's "datastoreswitch" timer. Never waits for a thread on the main thread.
    static void switchDataStore(std::string const& location);

    void onInitialUpdate(std::string const& extra);
    void onAppearanceChanged(std::string const& extra);
    void onUnitsChanged(std::string const& extra);
    void onWeekStartChanged(std::string const& extra);
    void onSyncChanged(std::string const& extra);
    void onBrowseClicked(std::string const& extra);
};
