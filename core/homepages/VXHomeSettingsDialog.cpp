/*
 * Runs the modal preferences dialog and sends its fields to two documents, both looked up through
 * the application on each use and possibly null. The handlers for changed fields write to them
 * while the dialog is open. The location is only text until then: validatePage() reads it for the
 * status line, and run() reads it once the dialog has ended. run() then saves the home document,
 * hands a new location to VXDataStoreSwitch and saves the settings, in that order.
 */
#include "homepages/VXHomeSettingsDialog.h"

#include "dialogs/VXModalDialog.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "homepages/VXDataStoreSwitch.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXHints.h"
#include "runtime/VXTranslate.h"

#include <cstdlib>
#include <limits>

VX_BEGIN_ACTIONMAP(VXHomeSettingsDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("appearance", "changed", onAppearanceChanged)
    VX_ACTION("units", "changed", onUnitsChanged)
    VX_ACTION("weekstart", "changed", onWeekStartChanged)
    VX_ACTION("qlsync", "changed", onSyncChanged)
    VX_ACTION("browse", "clicked", onBrowseClicked)
VX_END_ACTIONMAP()

namespace {

VXSettingsDocument* settingsDocument()
{
    VXAppHost* app = theAppHost();
    return app ? app->settingsDocument() : nullptr;
}

VXHomeDocument* homeDocument()
{
    VXAppHost* app = theAppHost();
    return app ? app->homeDocument() : nullptr;
}

// Uses the application without a check, so callers must have tested theAppHost() first. The
// presence of this file is what makes a directory count as a data store.
std::string homeFilePath(std::string const& location)
{
    return theAppHost()->appendToPath(location, "ZYL4.zyl4home");
}

// Marks the document modified whether or not a value differs from before. A null document is
// ignored, which lets run() pass its settings unchecked; the error text is not passed on.
void save(VXDocumentBase* document)
{
    if (!document)
        return;
    std::string error;
    document->setDocumentModified(true);
    document->saveDocument(error);
}

} // namespace

VXHomeSettingsDialog::VXHomeSettingsDialog(VXCustomWidget* parent, std::string const& tag)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, "", std::numeric_limits<unsigned int>::max())
{
    config = layoutText();
}

VXHomeSettingsDialog::~VXHomeSettingsDialog() = default;

std::string VXHomeSettingsDialog::layoutText()
{
    // "cancel" is never shown: it is the button that Escape and the close control press, so
    // the dialog can be left while no valid data store is chosen.
    return "appearancelabel, VXStaticTextFieldWidget, 3, 1, 23, 1, right|middle, \"Appearance\"\n"
           "appearance, VXSegmentedWidget, 27, 1, 21, 1, left, \"dark|Dark|light|Light\"\n"
           "unitslabel, VXStaticTextFieldWidget, 3, 2.5, 23, 1, right|middle, \"Units\"\n"
           "units, VXSegmentedWidget, 27, 2.5, 21, 1, left, \"metric|Metric|english|English\"\n"
           "weekstartlabel, VXStaticTextFieldWidget, 3, 4, 23, 1, right|middle, \"Start week on\"\n"
           "weekstart, VXPullDownWidget, 27, 4, 21, 1, , "
           "\"0|Sunday|1|Monday|2|Tuesday|3|Wednesday|4|Thursday|5|Friday|6|Saturday\"\n"
           "qlsynclabel, VXStaticTextFieldWidget, 3, 5.5, 23, 1, right|middle, \"Sync with Quenlor\"\n"
           "qlsync, VXPullDownWidget, 27, 5.5, 21, 1, , "
           "\"manualsync|Manually|startupsync|When ZYL4 starts|hourlysync|Every Hour\"\n"
           "locationlabel, VXStaticTextFieldWidget, 3, 7, 23, 1, right|middle, \"Data store location\"\n"
           "location, VXTextFieldWidget, 27, 7, 61, 1, disable, \"\"\n"
           "browse, VXButtonWidget, 88, 7, 3, 1, , \"...\"\n"
           "status, VXStaticTextFieldWidget, 27, 8.2, 64, 1, , \"\"\n"
           "cancel, VXButtonWidget, 30, 10.5, 10, 1, , \"Cancel\"\n"
           "close, VXButtonWidget, 41.5, 10.5, 10, 1, , \"Close\"\n";
}

std::string VXHomeSettingsDialog::run(VXRootWidget* root)
{
    VXAppHost* app = theAppHost();
    VXSettingsDocument* settings = settingsDocument();
    if (!app)
        return std::string();
    if (!root)
        root = app->activeRoot();
    if (!root)
        return std::string();

    std::string result, location;
    {
        VXModalDialog dialog(translate("ZYL4 Preferences"), root);
        auto* page = new VXHomeSettingsDialog(&dialog, "page");
        // A page that did not get the dialog as its parent would not be deleted with it, so it is
        // deleted here.
        if (page->parent() != &dialog) {
            delete page;
            return std::string();
        }
        result = dialog.showDialog();
        // Read inside the block, because the page goes with the dialog at its end.
        location = page->stringValue("location");
    }
    // Saved before the data directory can change: the home document refuses a save outside it.
    if (VXHomeDocument* home = homeDocument()) {
        std::string error;
        home->saveDocument(error);
    }
    // A switch needs three things: the dialog ended with "close", the home file exists with file
    // type 0, and the path differs from the current directory. Closing with the location untouched
    // therefore does not ask the background threads to stop.
    if (settings && result == "close") {
        VXFileAttributes attributes;
        if (app->fileAttributes(homeFilePath(location), attributes) && attributes.fileType() == 0 &&
            location != settings->dataDirectory())
            switchDataStore(location);
    }
    // Needed with or without a switch. If the switch is still waiting, this writes the old
    // directory and the switch saves again later.
    save(settings);
    return result;
}

void VXHomeSettingsDialog::switchDataStore(std::string const& location)
{
    VXDataStoreSwitch::shared().request(location);
}

void VXHomeSettingsDialog::onInitialUpdate(std::string const&)
{
    setWidgetVisible("cancel", false);
    VXSettingsDocument* settings = settingsDocument();
    VXHomeDocument* home = homeDocument();
    if (settings)
        setStringValue("appearance", settings->colorScheme() == ColorSchemeLight ? "light" : "dark");
    // Anything but UnitsEnglish shows as metric, just as anything but ColorSchemeLight shows as
    // dark, so these controls start on one of their listed choices.
    if (home) {
        setStringValue("units", home->defaultUnitsSystem() == UnitsEnglish ? "english" : "metric");
        setStringValue("weekstart", std::to_string(home->dayOfWeekStart()));
        setStringValue("qlsync", home->quenlorFrequency());
    }
    if (settings)
        setStringValue("location", settings->dataDirectory());
}

void VXHomeSettingsDialog::onAppearanceChanged(std::string const&)
{
    VXAppHost* app = theAppHost();
    VXSettingsDocument* settings = settingsDocument();
    if (!app || !settings)
        return;
    std::string const value = stringValue("appearance");
    // Any other text leaves the scheme as it is. Applying it here makes the change visible while
    // the dialog is still open.
    if (value == "dark" || value == "light") {
        ColorScheme const scheme = value == "light" ? ColorSchemeLight : ColorSchemeDark;
        settings->setColorScheme(scheme);
        app->applyColorScheme(scheme);
    }
    save(settings);
}

void VXHomeSettingsDialog::onUnitsChanged(std::string const&)
{
    VXAppHost* app = theAppHost();
    VXHomeDocument* home = homeDocument();
    if (!app || !home)
        return;
    std::string const value = stringValue("units");
    UnitsSystem system;
    if (value == "english")
        system = UnitsEnglish;
    else if (value == "metric")
        system = UnitsMetric;
    else
        return;
    // Choosing the current system again ends here and spares the widgets a HINT_UNITSCHANGED
    // refresh, on which VXMainBarWidget, for one, refills its tiles.
    if (home->defaultUnitsSystem() == system)
        return;
    home->setDefaultUnitsSystem(system);
    app->onUpdateWidgets(HINT_UNITSCHANGED, nullptr);
}

void VXHomeSettingsDialog::onWeekStartChanged(std::string const&)
{
    VXHomeDocument* home = homeDocument();
    if (!home)
        return;
    // atoi gives 0 for empty or non-numeric text, and a number outside 0 to 6 also falls back to
    // 0, which is Sunday: "3" stores 3, "9" stores 0.
    int const day = std::atoi(stringValue("weekstart").c_str());
    home->setDayOfWeekStart(day >= 0 && day <= 6 ? static_cast<unsigned int>(day) : 0);
    save(home);
}

void VXHomeSettingsDialog::onSyncChanged(std::string const&)
{
    VXHomeDocument* home = homeDocument();
    if (!home)
        return;
    home->setQuenlorFrequency(stringValue("qlsync"));
    save(home);
}

void VXHomeSettingsDialog::onBrowseClicked(std::string const&)
{
    VXAppHost* app = theAppHost();
    if (!app)
        return;
    std::string const start = app->removeLastPathComponent(stringValue("location"));
    std::vector<std::string> chosen;
    app->directoryPicker("ZYL4 Data Storage Directory",
                         "Browse to and select the directory where your ZYL4 data is stored.", start, chosen);
    // Without exactly one choice the field keeps its text. A choice only fills the field; nothing
    // is stored until run() looks at it.
    if (chosen.size() == 1)
        setStringValue("location", chosen.front());
}

// Checks from the outside in and stops at the first answer: the parent folder must exist, it must
// be a directory (file type 1), and the location must hold the home file. For "/data/store" that
// means "/data" first, then "/data/store/ZYL4.zyl4home". Each branch sets a status text, but only
// the home file makes the status valid.
bool VXHomeSettingsDialog::validatePage()
{
    pageValid = true;
    VXAppHost* app = theAppHost();
    if (!app)
        return pageValid;
    std::string const location = stringValue("location");
    std::string const parentFolder = app->removeLastPathComponent(location);
    VXFileAttributes attributes;
    char const* status;
    bool valid = false;
    if (!app->fileAttributes(parentFolder, attributes))
        status = "That directory is not found.";
    else if (attributes.fileType() != 1)
        status = "Not a directory.";
    else if (VXFileAttributes home; app->fileAttributes(homeFilePath(location), home)) {
        status = "The above location is a valid ZYL4 data store.";
        valid = true;
    } else {
        status = "The above location is not a valid ZYL4 data store.";
    }
    setStringValue("status", translate(status));
    setValid("status", valid);
    return pageValid;
}
