#include "setup/VXUpgradeProgressDialog.h"

#include "mainwindow/VXAppHost.h"
#include "runtime/VXTranslate.h"

VX_BEGIN_ACTIONMAP(VXUpgradeProgressDialog, VXModelessDialog)
    VX_ACTION("", "enddialog", onEndDialog)
VX_END_ACTIONMAP()

VXUpgradeProgressDialog::VXUpgradeProgressDialog() : VXModelessDialog(translate("ZYL4"), nullptr) {}

VXUpgradeProgressDialog::~VXUpgradeProgressDialog() = default;

void VXUpgradeProgressDialog::onEndDialog(std::string const& extra)
{
    if (extra != "close" || ended())
        return;
    if (VXAppHost* app = theAppHost()) {
        app->newWindow();
        // The worker posts this as its last step, a moment before its thread counts as
        // finished; the import of the copied workouts must not be refused for that.
        app->startFileImportThreadAfterUpgrade();
    }
    endDialog(extra);
}
