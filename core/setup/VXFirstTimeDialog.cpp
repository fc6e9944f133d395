/*
 * Assembles the first-run wizard and steers the user through it. Each page is added under a step
 * number, but the three install-mode pages share one, so Next and Previous choose among them by
 * tag and leave other moves to the base class. The units picked on the settings page are passed to
 * the fresh-install page on the way. When the dialog ends with "close", the choices are applied
 * before it is ended.
 */
#include "setup/VXFirstTimeDialog.h"

#include "setup/VXDataStoreLocationDialog.h"
#include "setup/VXFreshInstallDialog.h"
#include "setup/VXInitialSettingsDialog.h"
#include "setup/VXInstallModeDialog.h"
#include "setup/VXSummaryAndConfirmDialog.h"
#include "setup/VXSyncInstallDialog.h"
#include "setup/VXUpgradeInstallDialog.h"
#include "setup/VXWelcomeDialog.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXNativeWidgetBase.h"

namespace {

// The steps the counter shows: the three mode pages share the fifth.
constexpr unsigned int kStepCount = 6;

// Keeps a page only when it joined the frame (its peer could be made); else nothing owns it.
template <class Page>
void addPage(VXFirstTimeDialog* frame, unsigned int number)
{
    auto* page = new Page(frame, number);
    if (page->parent() != frame)
        delete page;
}

} // namespace

VX_BEGIN_ACTIONMAP(VXFirstTimeDialog, VXModelessDialog)
    VX_ACTION("previous", "clicked", onPreviousClicked)
    VX_ACTION("next", "clicked", onNextClicked)
    VX_ACTION("", "enddialog", onEndDialog)
VX_END_ACTIONMAP()

VXFirstTimeDialog::VXFirstTimeDialog(std::string const& title) : VXModelessDialog(title, nullptr) {}

VXFirstTimeDialog::~VXFirstTimeDialog() = default;

VXFirstTimeDialog* VXFirstTimeDialog::create()
{
    auto* frame = new VXFirstTimeDialog(translate("Initial ZYL4 Setup"));
    // A frame without a native widget cannot be shown, so it is deleted before any page is added
    // and the caller gets null.
    if (!frame->VXWidgetBase::nativeWidget()) {
        delete frame;
        return nullptr;
    }
    addPage<VXWelcomeDialog>(frame, 1);
    addPage<VXDataStoreLocationDialog>(frame, 2);
    addPage<VXInitialSettingsDialog>(frame, 3);
    addPage<VXInstallModeDialog>(frame, 4);
    addPage<VXFreshInstallDialog>(frame, 5);
    addPage<VXUpgradeInstallDialog>(frame, 5);
    addPage<VXSyncInstallDialog>(frame, 5);
    addPage<VXSummaryAndConfirmDialog>(frame, 6);
    frame->setPageCount(kStepCount);
    frame->showDialog();
    return frame;
}

void VXFirstTimeDialog::run()
{
    create();
}

std::string VXFirstTimeDialog::selectedMode()
{
    VXDialogPageBase* mode = findPageByTag("mode");
    if (!mode)
        return "";
    // These button tags are also the tags of the mode pages, so the result can go straight to
    // setCurrentPage. An empty result means no button is selected or the page is missing.
    for (char const* tag : {"fresh", "upgrade", "sync"})
        if (mode->buttonSelected(tag))
            return tag;
    return "";
}

void VXFirstTimeDialog::onNextClicked(std::string const& extra)
{
    VXDialogPageBase* current = currentPage();
    // Without a current page the tag is empty and matches none of the tests below, so current is
    // not dereferenced.
    std::string const tag = current ? current->tag() : std::string();
    if (tag == "settings") {
        std::string const units = current->stringValue("units");
        if (auto* fresh = dynamic_cast<VXFreshInstallDialog*>(findPageByTag("fresh"))) {
            // A value other than these two leaves the fresh page's unit system as it is.
            if (units == "english")
                fresh->setUnitsSystem(UnitsEnglish);
            else if (units == "metric")
                fresh->setUnitsSystem(UnitsMetric);
        }
    }
    std::string target;
    if (tag == "mode")
        target = selectedMode();
    else if (tag == "fresh" || tag == "upgrade" || tag == "sync")
        target = "summary";
    // If no target was chosen or its page cannot be made current, the base class handles the
    // click.
    if (!target.empty() && setCurrentPage(target))
        return;
    VXDialogFrameBase::onNextClicked(extra);
}

void VXFirstTimeDialog::onPreviousClicked(std::string const& extra)
{
    VXDialogPageBase* current = currentPage();
    std::string const tag = current ? current->tag() : std::string();
    std::string target;
    // This mirrors onNextClicked: the summary goes back to the mode page that was used, and a mode
    // page goes back to the choice of mode.
    if (tag == "summary")
        target = selectedMode();
    else if (tag == "fresh" || tag == "upgrade" || tag == "sync")
        target = "mode";
    if (!target.empty() && setCurrentPage(target))
        return;
    VXDialogFrameBase::onPreviousClicked(extra);
}

void VXFirstTimeDialog::onEndDialog(std::string const& extra)
{
    // A second "enddialog" (Finished pressed twice) must not apply everything again.
    if (ended())
        return;
    // Any other result, such as a cancel, ends the wizard without applying anything. The choices
    // are applied before endDialog, while the dialog has not yet ended.
    if (extra == "close")
        applyChoices();
    endDialog(extra);
}
