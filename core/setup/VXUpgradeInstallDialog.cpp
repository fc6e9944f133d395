/*
 * Lets the user pick the data folder of an earlier installation and tests it by opening the
 * document inside. A click on the browse button posts an action that runs the file picker, and the
 * chosen file's folder goes into the location field. onLocationChanged then tries to open the
 * data, sets the status text and records the outcome in found, which validatePage passes on as the
 * validity of the status field.
 */
#include "setup/VXUpgradeInstallDialog.h"

#include "home/VXHomeDocument.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXLock.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXSetupPages.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "runtime/VXTranslate.h"

#include <vector>

VX_BEGIN_ACTIONMAP(VXUpgradeInstallDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("", "visible", onVisible)
    VX_ACTION("", "picklocation", onPickLocation)
    VX_ACTION("browse", "clicked", onBrowseClicked)
    VX_ACTION("location", "changed", onLocationChanged)
VX_END_ACTIONMAP()

VXUpgradeInstallDialog::VXUpgradeInstallDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "upgrade", "", number)
{
    using VXSetupPages::layoutLine;
    config = layoutLine("title", "VXStaticTextFieldWidget", "3, 1, 65, 1", "center",
                        "Upgrade from a Previous Version of ZYL+") +
             layoutLine("instructions", "VXStaticWidget", "3, 3, 64, 5", "left",
                        "You have selected to upgrade from a previous version of ZYL+. You will need your entire ZYL+ "
                        "data folder on a USB stick or known location on your computer. Click ... below to navigate "
                        "to your ZYL+ data folder and select the Tessendorfia.dat file inside it.") +
             layoutLine("location", "VXTextFieldWidget", "3, 9, 60.5, 1", "disable", "") +
             layoutLine("browse", "VXButtonWidget", "64, 9, 3, 1", "", "...") +
             layoutLine("status", "VXStaticTextFieldWidget", "3, 10.2, 64, 2", "", "");
}

VXUpgradeInstallDialog::~VXUpgradeInstallDialog() = default;

void VXUpgradeInstallDialog::onInitialUpdate(std::string const&)
{
    VXSetupPages::setTitleFont(*this);
}

void VXUpgradeInstallDialog::onVisible(std::string const&)
{
    // The folder is tested again whenever the page appears, so found reflects what is there now,
    // for instance after a USB stick was removed.
    onLocationChanged("");
}

void VXUpgradeInstallDialog::onBrowseClicked(std::string const&)
{
    // After the click has been handled: the picker runs its own loop.
    postAction(tag(), "picklocation", "");
}

void VXUpgradeInstallDialog::onPickLocation(std::string const&)
{
    VXAppHost* app = theAppHost();
    // Without the location field there is nowhere to put the result, so the picker is not opened.
    if (!app || !dynamic_cast<VXTextFieldWidget*>(childWithTag("location")))
        return;
    std::vector<std::string> chosen;
    app->filePicker("Choose Tessendorfia.dat", "Browse to and select the Tessendorfia.dat file you wish to import.",
                    stringValue("location"), chosen);
    // Cancelling leaves the list empty and the previous location in place. Only the folder is
    // kept: picking /old/data/Tessendorfia.dat stores /old/data, and onLocationChanged appends the
    // file name again.
    if (chosen.size() == 1)
        setStringValue("location", app->removeLastPathComponent(chosen.front()));
}

void VXUpgradeInstallDialog::onLocationChanged(std::string const&)
{
    VXAppHost* app = theAppHost();
    if (!app || !dynamic_cast<VXStaticTextFieldWidget*>(childWithTag("status")) ||
        !dynamic_cast<VXTextFieldWidget*>(childWithTag("location")))
        return;
    std::string const location = stringValue("location");
    // Held from the opening of the document until it is closed again, so other holders of the
    // mutex do not run in between.
    VXLock lock("document", app->documentMutex());
    std::string error;
    // An empty location skips the attempt to open and counts as not found.
    VXHomeDocument* home =
        location.empty() ? nullptr : app->openHomeDocument(app->appendToPath(location, "Tessendorfia.dat"), error);
    // Set on success and failure alike, so a wrong folder chosen after a good one withdraws the
    // earlier result.
    found = home != nullptr;
    if (home) {
        setStringValue("status", translate("Found data from a previous version of ZYL+. Click Next to continue."));
        // The document was opened only as a test. It is closed at once, and the page keeps nothing
        // but the flag and the folder.
        home->unsafeCloseDocument();
    } else if (location.empty()) {
        // Two texts for the same negative result: one when no folder has been chosen yet, the
        // other when the chosen folder could not be opened as data.
        setStringValue("status", translate("Click the ... button to browse to and select a Tessendorfia.dat file."));
    } else {
        setStringValue("status",
                       translate("That location does not contain ZYL+ data. Click ... to choose a different location."));
    }
}

bool VXUpgradeInstallDialog::validatePage()
{
    // The page's own result is true in both cases; whether data was found is expressed through the
    // validity of the status field.
    pageValid = true;
    setValid("status", found);
    return pageValid;
}
