/*
 * Shows a modal dialog that asks for an export path and file type, and hands both back to the
 * caller. run creates the page with a proposed path; the first update fills the widgets, and later
 * type changes and browsing rewrite the location field. Pressing Export copies the widgets into
 * members, which run reads once the dialog has ended. The chosen folder is then kept in the home
 * document, where proposedPath finds it for the next export.
 */
#include "setup/VXExportPage.h"

#include "mainwindow/VXAppHost.h"
#include "dialogs/VXModalDialog.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXFileAttributes.h"
#include "setup/VXSetupPages.h"
#include "ui/VXPullDownWidget.h"
#include "runtime/VXTranslate.h"

#include <limits>
#include <vector>

namespace {

// proposedPath reads the folder under these two keys and run writes it under them, so both must
// keep using the same pair.
char const* const kExportState = "exportdialog";
char const* const kPathKey = "path";

} // namespace

VX_BEGIN_ACTIONMAP(VXExportPage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("type", "changed", onTypeChanged)
    VX_ACTION("browse", "clicked", onBrowseClicked)
    VX_ACTION("close", "clicked", onCloseClicked)
VX_END_ACTIONMAP()

VXExportPage::VXExportPage(VXCustomWidget* parent, std::string const& proposedPath, std::string const& choices)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "exportdialog", "", std::numeric_limits<unsigned int>::max()),
      _path(proposedPath), _choices(choices)
{
    using VXSetupPages::layoutLine;
    // The tag "close" on the Export button is also the result that run waits for. Any other result
    // counts as a cancel, so that tag cannot be changed here alone.
    config = layoutLine("instructions", "VXStaticWidget", "5, 1, 60, 1", "left|top", "") +
             layoutLine("location", "VXTextFieldWidget", "5, 3, 61, 1", "disable", "") +
             layoutLine("browse", "VXButtonWidget", "66, 3, 3, 1", "", "...") +
             layoutLine("status", "VXStaticTextFieldWidget", "5, 4.2, 61, 2", "", "") +
             layoutLine("type", "VXPullDownWidget", "20, 5.5, 34, 1", "", "") +
             layoutLine("cancel", "VXButtonWidget", "25, 8.5, 10, 1.5", "", "Cancel") +
             layoutLine("close", "VXButtonWidget", "39, 8.5, 10, 1.5", "", "Export");
}

VXExportPage::~VXExportPage() = default;

std::string VXExportPage::proposedPath(std::string const& sourcePath)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!app)
        return "";
    std::string start;
    if (home)
        home->widgetStateCopy(kExportState).valueForKey(kPathKey, start);
    // The start is still empty when there is no home document or no folder was stored, and the
    // desktop is used then.
    if (start.empty())
        start = app->desktopPath();
    // With a start folder of /out, a source of /in/ride.fit gives /out/ride. onTypeChanged adds
    // the extension later.
    return app->appendToPath(start, app->removePathExtension(app->lastPathComponent(sourcePath)));
}

bool VXExportPage::run(VXCustomWidget* parent, std::string const& title, std::string const& sourcePath,
                       std::string const& choices, std::string& path, std::string& type)
{
    VXAppHost* app = theAppHost();
    if (!app)
        return false;
    std::string offered = choices;
    if (offered.empty()) {
        std::string const extension = app->pathExtension(sourcePath);
        // The list is built as one tag and title pair, so an extension of fit gives "fit|Files
        // (.fit)".
        offered = extension + "|" + stringFormat("Files (.%s)", extension.c_str());
    }
    if (!parent)
        parent = app->activeRoot();
    if (!parent)
        return false;

    VXModalDialog dialog(title, parent);
    auto* page = new VXExportPage(&dialog, proposedPath(sourcePath), offered);
    // A page that did not join the dialog has no owner and must be deleted here. One that joined
    // belongs to the dialog and must not be.
    if (page->parent() != &dialog) {
        delete page;
        return false;
    }
    if (dialog.showDialog() != "close")
        return false;
    if (VXHomeDocument* home = app->homeDocument()) {
        // Indexing creates the entry on first use. The comparison that follows marks the document
        // as modified only when the folder really changes.
        std::string& stored = home->widgetState(kExportState)[kPathKey];
        std::string const folder = app->removeLastPathComponent(page->path());
        if (stored != folder) {
            stored = folder;
            home->setModifiedByWindowSettings();
        }
    }
    // The page belongs to the local dialog, so its values are copied out before the return
    // destroys both. The outputs are first touched here, which leaves them unchanged on the
    // earlier exits.
    path = page->path();
    type = page->type();
    return true;
}

void VXExportPage::onInitialUpdate(std::string const&)
{
    setStringValue("instructions", translate("Choose a path to store the exported file, and choose a file type."));
    VXAppHost* app = theAppHost();
    if (!app)
        return;
    VXFileAttributes attributes;
    std::string const folder = app->removeLastPathComponent(_path);
    // A remembered folder may have been removed since the last export. The file name is then kept
    // and moved to the desktop.
    if (!app->fileAttributes(folder, attributes) || attributes.fileType() != VXFileAttributes::Directory)
        _path = app->appendToPath(app->desktopPath(), app->lastPathComponent(_path));
    setStringValue("location", _path);
    auto* types = dynamic_cast<VXPullDownWidget*>(childWithTag("type"));
    if (types && !_choices.empty()) {
        std::vector<std::string> parts;
        ::splitString(_choices, '|', parts);
        // Tags and titles alternate, and the bound skips a last tag that has no title: "a|A|b"
        // adds only a.
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            types->addChoice(parts[i], parts[i + 1]);
        VXSetupPages::selectFirstChoice(*this, "type");
    }
    // The proposed path has no extension, so this adds the one for the first choice. It must
    // follow the lines that set the location and select the type, because it reads both fields.
    onTypeChanged("");
}

void VXExportPage::onTypeChanged(std::string const&)
{
    VXAppHost* app = theAppHost();
    std::string const tag = stringValue("type");
    if (!app || tag.empty())
        return;
    // The old extension is removed first so that they do not pile up: /out/ride.fit with the type
    // csv becomes /out/ride.csv.
    setStringValue("location", app->removePathExtension(stringValue("location")) + "." + tag);
}

void VXExportPage::onBrowseClicked(std::string const&)
{
    VXAppHost* app = theAppHost();
    if (!app)
        return;
    std::string const location = stringValue("location");
    std::string const name = app->lastPathComponent(location);
    std::vector<std::string> chosen;
    app->directoryPicker("Export", "Pick a directory to store the exported file.",
                         app->removeLastPathComponent(location), chosen);
    // The file name, with its extension, is carried over to the picked directory. Without exactly
    // one pick the location stays as it was.
    if (chosen.size() == 1)
        setStringValue("location", app->appendToPath(chosen.front(), name));
}

void VXExportPage::onCloseClicked(std::string const&)
{
    // run reads these members and not the widgets, so they must be filled before showDialog
    // returns to it.
    _path = stringValue("location");
    _type = stringValue("type");
}
