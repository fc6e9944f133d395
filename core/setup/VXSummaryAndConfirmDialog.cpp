/*
 * Shows a closing text that depends on the install mode chosen earlier in the wizard. The layout
 * leaves the summary empty, and it is filled each time the page becomes visible, so going back and
 * choosing another mode changes the text. The mode comes from the parent wizard, and summaryText
 * turns it into the wording.
 */
#include "setup/VXSummaryAndConfirmDialog.h"

#include "setup/VXFirstTimeDialog.h"
#include "setup/VXInstallModeDialog.h"
#include "setup/VXSetupPages.h"

VX_BEGIN_ACTIONMAP(VXSummaryAndConfirmDialog, VXDialogPageBase)
    VX_ACTION("", "visible", onVisible)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

VXSummaryAndConfirmDialog::VXSummaryAndConfirmDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "summary", "", number)
{
    using VXSetupPages::layoutLine;
    config = layoutLine("title", "VXStaticTextFieldWidget", "5, 1, 60, 1", "center", "Confirm Installation of ZYL4") +
             layoutLine("summary", "VXStaticWidget", "5, 3, 60, 12", "left", "");
}

VXSummaryAndConfirmDialog::~VXSummaryAndConfirmDialog() = default;

// Maps the mode names "fresh", "upgrade" and "sync" to their texts. Any other name gives an empty
// string, which onVisible would then show as a blank summary. A new mode therefore needs its own
// branch here.
std::string VXSummaryAndConfirmDialog::summaryText(std::string const& mode)
{
    if (mode == "fresh")
        return "ZYL4 is ready to create your athlete and save your initial settings.  Press the Finish button to "
               "begin using ZYL4.";
    if (mode == "upgrade")
        return "ZYL4 Installer has enough information to begin upgrading your files.  After a brief file review, "
               "ZYL4 will begin upgrading  data files.  Progress can be viewed in the lower left hand corner of the "
               "application. You can begin using ZYL4 during the upgrade but please be aware, if you have a large "
               "number of files to be upgraded, it can take some time to finish.";
    if (mode == "sync")
        return "ZYL4 Installation has enough information to begin syncing your files.  After a brief file review, "
               "ZYL4 will begin syncing data files.  Progress can be viewed in the lower left hand corner of the "
               "application. You can start using ZYL4 during the initial data sync but please be aware, if you "
               "have a significant amount of files to be synced, it can take some time to finish.";
    return "";
}

void VXSummaryAndConfirmDialog::onInitialUpdate(std::string const&)
{
    // Only the title is set here, because this action does not follow later changes of mode; the
    // summary waits for onVisible.
    VXSetupPages::setTitleFont(*this);
}

void VXSummaryAndConfirmDialog::onVisible(std::string const&)
{
    auto* frame = dynamic_cast<VXFirstTimeDialog*>(parent());
    // The mode is asked for only when the parent is the wizard and it holds a mode page. Otherwise
    // the summary stays as it was.
    if (!frame || !dynamic_cast<VXInstallModeDialog*>(frame->findPageByTag("mode")))
        return;
    std::string const mode = frame->selectedMode();
    // An empty mode means there is nothing to describe yet, so the existing text is kept and not
    // cleared.
    if (!mode.empty())
        setStringValue("summary", summaryText(mode));
}
