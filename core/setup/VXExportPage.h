#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

// Asks where an exported file goes and in which of the offered types; writes nothing itself.
// The folder of the last export is remembered in the home document ("exportdialog", "path").
class VXExportPage : public VXDialogPageBase {
public:
    VXExportPage(VXCustomWidget* parent, std::string const& proposedPath, std::string const& choices);
    ~VXExportPage() override;

    VX_DECLARE_ACTIONMAP()

    // True after Export, with the path to write and the chosen type's tag; false, with both
    // untouched, when cancelled or when there is no window to show it in. The choices are tags
    // and titles joined by "|"; empty offers the source's own extension.
    static bool run(VXCustomWidget* parent, std::string const& title, std::string const& sourcePath,
                    std::string const& choices, std::string& path, std::string& type);
    // The path proposed for the source in the start folder, without an extension.
    static std::string proposedPath(std::string const& sourcePath);

    std::string const& path() const { return _path; }
    std::string const& type() const { return _type; }

    void onInitialUpdate(std::string const& extra);
    void onTypeChanged(std::string const& extra);
    void onBrowseClicked(std::string const& extra);
    void onCloseClicked(std::string const& extra);

private:
    std::string _path;
    std::string _type;
    std::string _choices;
};
