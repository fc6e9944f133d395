#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

// The page that takes the files the companion device-sync application announces: the user picks
// the athlete, each file is copied into the import folder under that athlete's name and the
// import is asked for. The companion's own files are never moved or changed. Main thread.
class VXSendrelPage : public VXDialogPageBase {
public:
    VXSendrelPage(VXCustomWidget* parent, std::string const& tag);
    ~VXSendrelPage() override;

    VX_DECLARE_ACTIONMAP()

    // Runs the page for the announced files (full paths joined by "|"); "close" after Import,
    // "cancel" when cancelled, "" when nothing was shown (no data store open, no athletes, or no
    // window to show it in). A null parent means the active window.
    static std::string run(VXCustomWidget* parent, std::string const& files);

    void onInitialUpdate(std::string const& extra);
};
