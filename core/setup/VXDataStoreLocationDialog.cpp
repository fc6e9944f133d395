/*
 * Lets the user choose the folder for the data store and checks that it can be used. The
 * "location" field is the shared state: the first update and the two buttons write it, and
 * validatePage reads it back, compares it with the disk and reports in the status line. The
 * handlers do no checking themselves, so validatePage has to run after a change for the status and
 * the default button to match the field.
 */
#include "setup/VXDataStoreLocationDialog.h"

#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXSetupPages.h"
#include "ui/VXButtonWidget.h"
#include "runtime/VXTranslate.h"

#include <vector>

namespace {

// Hidden entries (".DS_Store" and the like) do not make a folder taken.
bool hasVisibleEntry(VXFileList const& entries)
{
    // The host is used without a null test, so callers must have checked it, as validatePage does.
    VXDocumentHost* app = theDocumentHost();
    for (VXFileAttributes const& entry : entries) {
        // The entry is reduced to its last component, because the leading dot that marks it as
        // hidden belongs to the name and not to the whole path.
        std::string const name = app->lastPathComponent(entry.path());
        if (!name.empty() && name[0] != '.')
            return true;
    }
    return false;
}

} // namespace

VX_BEGIN_ACTIONMAP(VXDataStoreLocationDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("browse", "clicked", onBrowseClicked)
    VX_ACTION("default", "clicked", onDefaultClicked)
VX_END_ACTIONMAP()

VXDataStoreLocationDialog::VXDataStoreLocationDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "location", "", number)
{
    using VXSetupPages::layoutLine;
    // The handlers and validatePage look the widgets up by these tags, so a renamed tag must be
    // changed there as well.
    config = layoutLine("title", "VXStaticTextFieldWidget", "3, 1, 65, 1", "center", "Choose a Data Folder Location") +
             layoutLine("instructions", "VXStaticWidget", "3, 3, 65, 5", "left",
                        "ZYL4 will be installed on your computer in the folder listed below. We recommend you use "
                        "the default location.  To install on your computer in a different location, click the ... "
                        "button and select the location.") +
             layoutLine("location", "VXTextFieldWidget", "3, 9, 60.5, 1", "disable", "") +
             layoutLine("browse", "VXButtonWidget", "64, 9, 3, 1", "", "...") +
             layoutLine("status", "VXStaticTextFieldWidget", "3, 10, 64, 1", "", "") +
             layoutLine("default", "VXButtonWidget", "23, 12, 24, 1.5", "", "Use the Default Location");
}

VXDataStoreLocationDialog::~VXDataStoreLocationDialog() = default;

void VXDataStoreLocationDialog::onInitialUpdate(std::string const&)
{
    VXSetupPages::setTitleFont(*this);
    VXDocumentHost* app = theDocumentHost();
    VXSettingsDocument* settings = app ? app->settingsDocument() : nullptr;
    // The configured data directory wins. Without settings the host's default path is shown, and
    // without a host the field stays empty.
    setStringValue("location", settings ? settings->dataDirectory() : app ? app->defaultDataStorePath() : "");
}

void VXDataStoreLocationDialog::onBrowseClicked(std::string const&)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return;
    // The default folder's own name is added to the picked directory, so the store gets a
    // subfolder of its own. If the default is /base/Store and the user picks /other, the location
    // becomes /other/Store.
    std::string const name = app->lastPathComponent(app->defaultDataStorePath());
    // The picker opens in the parent of the current location, since the location itself may not
    // exist yet.
    std::string const start = app->removeLastPathComponent(stringValue("location"));
    std::vector<std::string> chosen;
    app->directoryPicker("Choose the ZYL4 Storage Directory",
                         "Browse to and select the directory where you want to store ZYL4 data.", start, chosen);
    // Unless exactly one directory comes back, the earlier location is kept.
    if (chosen.size() == 1)
        setStringValue("location", app->appendToPath(chosen.front(), name));
}

void VXDataStoreLocationDialog::onDefaultClicked(std::string const&)
{
    if (VXDocumentHost* app = theDocumentHost())
        setStringValue("location", app->defaultDataStorePath());
}

bool VXDataStoreLocationDialog::validatePage()
{
    // The flag is raised first because setValid clears it for an invalid label; without this, one
    // failed check would keep the page invalid for good.
    pageValid = true;
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return false;
    std::string const location = stringValue("location");
    std::string const fallback = app->defaultDataStorePath();
    // The button is enabled only while pressing it would change the location.
    if (auto* button = dynamic_cast<VXButtonWidget*>(childWithTag("default")))
        button->setEnabled(location != fallback);

    std::string const home = app->appendToPath(location, "ZYL4." + VXHomeDocument::defaultExtension());
    std::string const parentFolder = app->removeLastPathComponent(location);
    VXFileAttributes attributes;
    VXFileList entries;
    std::string status;
    // The order matters, as the first failing test supplies the message. The second test reads the
    // attributes that the first one filled for the parent folder, and later calls overwrite them.
    // An existing store is looked for before other files, so it gets its own message. The chosen
    // folder may be missing, but its parent must exist.
    if (location.empty() || !app->fileAttributes(parentFolder, attributes))
        status = "That directory is not found.";
    else if (attributes.fileType() != VXFileAttributes::Directory)
        status = "Not a directory.";
    else if (app->fileAttributes(home, attributes))
        status = "Another ZYL4 data store is found at that location.";
    else if (app->contentsOfDirectory(location, "", 0, 3, entries) && hasVisibleEntry(entries))
        status = "That directory already contains some files. Please choose a different directory.";
    else if (app->fileAttributes(location, attributes) && attributes.fileType() != VXFileAttributes::Directory)
        status = "Not a directory.";
    // An empty status doubles as the sign of success, both for the text shown here and for the
    // validity set next.
    setStringValue("status", translate(status.empty() ? "The above location is valid." : status));
    setValid("status", status.empty());
    return pageValid;
}
