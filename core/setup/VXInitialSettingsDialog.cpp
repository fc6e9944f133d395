/*
 * Lays out a wizard page with two segmented choices and keeps the platform's colour scheme in step
 * with the first of them. The initial update puts both on their first choice, and from then on
 * each change of the appearance reaches onAppearanceChanged, which reads the widget and applies
 * the scheme. A change of the units has no handler here.
 */
#include "setup/VXInitialSettingsDialog.h"

#include "runtime/VXPlatform.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXSetupPages.h"
#include "ui/VXSegmentedWidget.h"

VX_BEGIN_ACTIONMAP(VXInitialSettingsDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("appearance", "changed", onAppearanceChanged)
VX_END_ACTIONMAP()

VXInitialSettingsDialog::VXInitialSettingsDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "settings", "", number)
{
    using VXSetupPages::layoutLine;
    // The choices are pairs of tag and label: "dark|Dark|light|Light" offers the tags "dark" and
    // "light". The handlers below compare and select by these tags, so both places must change
    // together.
    config = layoutLine("title", "VXStaticTextFieldWidget", "3, 1, 65, 1", "center", "Set ZYL4 Appearance & Units") +
             layoutLine("instructions", "VXStaticWidget", "3, 3, 65, 5", "left",
                        "Please set your initial Appearance and Units.  You can change these later as needed.") +
             layoutLine("appearancelabel", "VXStaticTextFieldWidget", "10, 9, 20, 1", "right|middle", "Appearance") +
             layoutLine("appearance", "VXSegmentedWidget", "31, 9, 20, 1", "left", "dark|Dark|light|Light") +
             layoutLine("unitslabel", "VXStaticTextFieldWidget", "10, 11, 20, 1", "right|middle", "Units") +
             layoutLine("units", "VXSegmentedWidget", "31, 11, 20, 1", "left", "metric|Metric|english|English");
}

VXInitialSettingsDialog::~VXInitialSettingsDialog() = default;

void VXInitialSettingsDialog::onInitialUpdate(std::string const&)
{
    // The first choices whatever the settings hold; a new selection applies the scheme at once.
    if (auto* appearance = dynamic_cast<VXSegmentedWidget*>(childWithTag("appearance"))) {
        // Read before the selection is set, since afterwards it would be "dark" in either case.
        // Where "dark" was selected already, setting it again changes nothing, so the handler is
        // called directly to have the scheme applied.
        bool const unchanged = appearance->selection() == "dark";
        appearance->setSelectionByTag("dark");
        if (unchanged)
            onAppearanceChanged("dark");
    }
    if (auto* units = dynamic_cast<VXSegmentedWidget*>(childWithTag("units")))
        units->setSelectionByTag("metric");
    VXSetupPages::setTitleFont(*this);
}

void VXInitialSettingsDialog::onAppearanceChanged(std::string const&)
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return;
    // The choice comes from the widget, not from the argument, so a direct call must follow the
    // selection. A value other than the two tags leaves the scheme alone.
    std::string const appearance = stringValue("appearance");
    if (appearance == "dark")
        app->applyColorScheme(ColorSchemeDark);
    else if (appearance == "light")
        app->applyColorScheme(ColorSchemeLight);
}
