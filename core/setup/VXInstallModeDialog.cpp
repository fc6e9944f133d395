/*
 * Lays out a wizard page with three radio buttons, each with an explaining text, and keeps their
 * selection exclusive. The initial update sets fonts and texts and preselects a mode by whether
 * the platform's search finds existing data. That choice and each click go through selectMode, so
 * the buttons themselves hold the mode and no separate field has to be kept in step with them.
 */
#include "setup/VXInstallModeDialog.h"

#include "runtime/VXPlatform.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXSetupPages.h"
#include "ui/VXButtonWidget.h"

namespace {

// These are the tags of the radio buttons in the layout and the names selectMode takes. A further
// mode needs its entry here, or its button would be neither selected nor cleared with the others.
char const* const kModes[] = {"fresh", "upgrade", "sync"};

} // namespace

VX_BEGIN_ACTIONMAP(VXInstallModeDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("fresh", "clicked", onFreshClicked)
    VX_ACTION("upgrade", "clicked", onUpgradeClicked)
    VX_ACTION("sync", "clicked", onSyncClicked)
VX_END_ACTIONMAP()

VXInstallModeDialog::VXInstallModeDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "mode", "", number)
{
    using VXSetupPages::layoutLine;
    // Each explanation starts 1.2 below its button and the groups are 4.5 apart: buttons at 5.5,
    // 10 and 14.5, texts at 6.7, 11.2 and 15.7. A text that grows must still end before the next
    // button.
    config =
        layoutLine("title", "VXStaticTextFieldWidget", "3, 1, 65, 1", "center", "ZYL4 Data Import/Sync Options") +
        layoutLine("instructions", "VXStaticWidget", "3, 3, 65, 2", "left|top",
                   "Choose to set up as new ZYL4, upgrade from a previous version of ZYL or sync with an existing "
                   "Quenlor account.") +
        layoutLine("fresh", "VXButtonWidget", "3, 5.5, 65, 1", "radio", "New Install") +
        layoutLine("freshinfo", "VXStaticWidget", "3, 6.7, 65, 3", "left|top",
                   "For users neither upgrading from a previous version of ZYL nor syncing with an existing Quenlor "
                   "account. You will need to download your workout files from your device or a location on your "
                   "computer after the installation is finished.") +
        layoutLine("upgrade", "VXButtonWidget", "3, 10, 65, 1", "radio", "Upgrade From a Previous Version of ZYL+") +
        layoutLine("upgradeinfo", "VXStaticWidget", "3, 11.2, 65, 3", "left|top",
                   "Athlete and workout data will be extracted from stored ZYL+ files.  You will need a copy of your "
                   "ZYL+ data folder on a USB stick or known location on this computer. If you have a Quenlor "
                   "account you can configure it later.") +
        layoutLine("sync", "VXButtonWidget", "3, 14.5, 65, 1", "radio", "Sync with your Quenlor Account") +
        layoutLine("syncinfo", "VXStaticWidget", "3, 15.7, 65, 3", "left|top",
                   "Athlete and workout files will be downloaded automatically from your Quenlor account.");
}

VXInstallModeDialog::~VXInstallModeDialog() = default;

void VXInstallModeDialog::onInitialUpdate(std::string const&)
{
    VXSetupPages::setTitleFont(*this);
    VXSetupPages::fitTexts(*this);
    VXPlatform* app = theVXPlatform();
    if (!app)
        return;
    // The cast yields null for a tag that is missing or belongs to another kind of widget, and
    // that one is then skipped.
    for (char const* tag : {"sync", "fresh", "upgrade"})
        if (auto* button = dynamic_cast<VXButtonWidget*>(childWithTag(tag)))
            button->setFont(app->font(100, true, false, false));
    // An empty search result means no earlier data was found and preselects "fresh"; a result of
    // any content preselects "upgrade". "sync" is selected only by a click.
    selectMode(app->searchForTessendorfiaDat().empty() ? "fresh" : "upgrade");
}

// Sets all three buttons on each call, so the outcome does not depend on what was selected before.
// With "sync", the first two are cleared and the third is set; a name outside kModes would clear
// them all.
void VXInstallModeDialog::selectMode(std::string const& mode)
{
    // One selection at a time on every platform, whatever its radio buttons do by themselves.
    for (char const* tag : kModes)
        setButtonSelected(tag, mode == tag);
}

// Selecting again on each click also keeps a button selected that was clicked while already on.
void VXInstallModeDialog::onFreshClicked(std::string const&)
{
    selectMode("fresh");
}

void VXInstallModeDialog::onUpgradeClicked(std::string const&)
{
    selectMode("upgrade");
}

void VXInstallModeDialog::onSyncClicked(std::string const&)
{
    selectMode("sync");
}

// There is no entry to check, as the page only offers choices, so it passes in every case.
bool VXInstallModeDialog::validatePage()
{
    pageValid = true;
    return true;
}
