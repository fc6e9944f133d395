#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>
#include <vector>

class VXAthleteDocument;

// The page that brings the files of an attached recording device into the data store: the
// user picks the athlete, every file the athlete does not have yet is copied into the import
// folder with a side file holding its start, and the import thread is asked for. Main thread.
class VXGarminPage : public VXDialogPageBase {
public:
    VXGarminPage(VXCustomWidget* parent, std::string const& tag, std::string const& folder, std::string const& unitId,
                 std::string const& make, std::string const& model);
    ~VXGarminPage() override;

    VX_DECLARE_ACTIONMAP()

    // Runs the page modally for the device; "close" after Import, "cancel" when cancelled, ""
    // when nothing was shown (no athletes, or no window to show it in). A null parent means the
    // active window.
    static std::string run(VXCustomWidget* parent, std::string const& folder, std::string const& unitId,
                           std::string const& make, std::string const& model, std::string const& extension);

    // The layout of the page.
    static std::string layoutText();

    // Whether a file starting then counts as imported already: a cached workout of the athlete
    // starts on the same date less than a minute apart.
    static bool alreadyImported(std::vector<VXDateTime> const& cached, VXDateTime const& start);

    struct DeviceFile {
        std::string path;
        VXDateTime start;
    };
    // The files of the extension directly in the device folder (any letter case, hidden files
    // left out) whose start can be read and that are not imported already, in listing order.
    // False when the folder cannot be listed.
    static bool newFiles(std::string const& folder, std::string const& extension,
                         std::vector<VXDateTime> const& cached, std::vector<DeviceFile>& files);

    void onInitialUpdate(std::string const& extra);

private:
    // Copies the device's new files of the extension into the import folder, each with its side
    // file, for the athlete.
    static void copyNewFiles(std::string const& folder, std::string const& extension, VXAthleteDocument& athlete,
                             std::string const& uniqueName);

    std::string _unitId;
    std::string _make;
    std::string _model;
    std::string _folder;
};
