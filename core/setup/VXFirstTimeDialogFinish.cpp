/*
 * Applies what the wizard's pages hold once the user finishes. applyChoices reads the pages by tag
 * and gets a home document from makeHomeDocument, then lets applyFresh or applySync add athletes
 * to it before both documents are saved and startWork takes over. The order carries meaning: the
 * data directory is set before the home path is asked for, and the units system is set before
 * typed numbers are stored. A null home document ends the sequence early.
 */
#include "setup/VXFirstTimeDialog.h"

#include "mainwindow/VXAppHost.h"
#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXDialogPageBase.h"
#include "home/VXHomeDocument.h"
#include "home/VXQuenlorAccount.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXLock.h"
#include "setup/VXAthleteFields.h"
#include "setup/VXSyncInstallDialog.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

// The finish step: data folder, home document, appearance and units, then the mode's athletes,
// the saves, and what follows. The previous edition's files are only read.
void VXFirstTimeDialog::applyChoices()
{
    VXAppHost* app = theAppHost();
    VXSettingsDocument* settings = app ? app->settingsDocument() : nullptr;
    if (!settings)
        return;
    VXDialogPageBase* location = findPageByTag("location");
    settings->setDataDirectory(location ? location->stringValue("location") : std::string());
    settings->setDocumentModified(true);

    // Asked for only after setDataDirectory, so that a path depending on the chosen folder follows
    // the new choice.
    std::string const homePath = settings->homeDocumentPath();
    std::string const folder = app->removeLastPathComponent(homePath);
    VXFileAttributes attributes;
    std::string error;
    if (!app->fileAttributes(folder, attributes))
        app->createDirectory(folder, error);

    std::string const mode = selectedMode();
    VXHomeDocument* home = makeHomeDocument(mode, homePath);
    // Stopping here leaves the host's current home document in place, and neither save below runs.
    if (!home)
        return;
    app->setHomeDocument(home);

    if (VXDialogPageBase* page = findPageByTag("settings")) {
        std::string const appearance = page->stringValue("appearance");
        if (appearance == "dark")
            settings->setColorScheme(ColorSchemeDark);
        else if (appearance == "light")
            settings->setColorScheme(ColorSchemeLight);
        std::string const units = page->stringValue("units");
        // Must come before applyFresh, which asks the home document for the units in which to read
        // the typed weight and thresholds. Any other value leaves the document's units system as
        // it is.
        if (units == "english")
            home->setDefaultUnitsSystem(UnitsEnglish);
        else if (units == "metric")
            home->setDefaultUnitsSystem(UnitsMetric);
    }

    // An upgrade takes neither branch: its home document was opened from existing data, and
    // startWork hands the old folder to the upgrade thread.
    if (mode == "fresh")
        applyFresh(home);
    else if (mode == "sync")
        applySync(home);

    settings->setDocumentModified(true);
    settings->saveDocument(error);
    home->setDocumentModified(true);
    home->saveDocument(error);
    // Comes after both saves, so the window or thread it starts does not run ahead of them.
    startWork(mode);
}

VXHomeDocument* VXFirstTimeDialog::makeHomeDocument(std::string const& mode, std::string const& homePath)
{
    VXAppHost* app = theAppHost();
    std::string error;
    if (mode == "fresh" || mode == "sync")
        return app->newHomeDocument(homePath, error);
    // selectedMode gives "" when no radio button is selected; that ends here as a null document,
    // without an alert.
    if (mode != "upgrade")
        return nullptr;
    VXDialogPageBase* page = findPageByTag("upgrade");
    if (!page)
        return nullptr;
    // The page holds the old store's folder, so the data file's name is added here. startWork
    // passes on the folder alone.
    std::string const oldData = app->appendToPath(page->stringValue("location"), "Tessendorfia.dat");
    bool saved = false;
    VXHomeDocument* home = nullptr;
    {
        // The lock covers the open, the save under the new path and the close after a failed save,
        // so other holders of this mutex do not meet the document while it is still bound to the
        // old file. The block ends before the alert, which therefore does not keep the mutex while
        // the user reads it.
        VXLock lock("document", app->documentMutex());
        home = app->openHomeDocument(oldData, error);
        if (!home)
            return nullptr;
        saved = home->saveDocumentAs(homePath, error);
        if (!saved)
            // Still bound to the old file: its import folder would be made inside the old store.
            home->unsafeCloseDocument();
    }
    if (saved)
        return home;
    app->log("The converted data store could not be saved as %s: %s", homePath.c_str(), error.c_str());
    app->alert(stringFormat(translate("The data store could not be created at %s.\n%s"), homePath.c_str(),
                            error.c_str()));
    return nullptr;
}

void VXFirstTimeDialog::applyFresh(VXHomeDocument* home)
{
    // Without the page, or when newAthlete gives null, the data store is kept without a first
    // athlete and the home document is still updated.
    VXDialogPageBase* page = findPageByTag("fresh");
    if (page) {
        std::string const sport = page->stringValue("type");
        VXAthleteDocument* athlete = home->newAthlete(page->stringValue("last"), page->stringValue("first"));
        if (athlete) {
            athlete->setGender(page->stringValue("gender"));
            athlete->setDateOfBirth(page->dateValue("dob"));
            auto const units = [home](std::string const& key) { return home->unitsForVariable(key); };
            // Typed in the units the page showed, which are the data store's now.
            VXAthleteFields::storeVariableText(*athlete, vWEIGHT, page->stringValue("weight"), units(vWEIGHT));
            // The typed value counts only if the sport uses power; otherwise the text "60" is
            // stored through the same conversion. The run pace below works the same way, with
            // "7:30". validatePage of the fresh page makes the same sport tests, so a field read
            // here is one that was checked as in use.
            VXAthleteFields::storeVariableText(*athlete, vSFTP,
                                               VXAthleteFields::usesPower(sport) ? page->stringValue("ftp") : "60",
                                               units(vSFTP));
            VXAthleteFields::storeVariableText(
                *athlete, vTRUNPACE, VXAthleteFields::usesRunPace(sport) ? page->stringValue("tpace") : "7:30",
                units(vTRUNPACE));
            VXAthleteFields::storeVariableText(*athlete, vTHR, page->stringValue("thr"), units(vTHR));
            VXAthleteFields::storeVariableText(*athlete, vMHR, page->stringValue("mhr"), units(vMHR));
            // The athlete is marked, saved and closed in this order, and the pointer is not used
            // after the close. The home document is updated only afterwards.
            athlete->setDocumentModified(true);
            std::string error;
            athlete->saveDocument(error);
            athlete->safeCloseDocument();
        }
    }
    home->updateDocument();
}

void VXFirstTimeDialog::applySync(VXHomeDocument* home)
{
    VXAppHost* app = theAppHost();
    auto* page = dynamic_cast<VXSyncInstallDialog*>(findPageByTag("sync"));
    if (page) {
        // The account whose check gave the athlete list; the fields only while none was accepted.
        bool const accepted = page->hasAcceptedAccount();
        std::string const user = accepted ? page->acceptedUserName() : page->stringValue("user");
        std::string const pass = accepted ? page->acceptedPassword() : page->stringValue("pass");
        VXQuenlorAccount account;
        account.setUserName(user);
        account.setPass(pass);
        home->setQuenlorAccount(account);
        for (VXQuenlorAthlete const& record : *page) {
            std::string first = record.firstName(); // the accessors trim
            std::string last = record.lastName();
            // Fallbacks apply only if both names are empty. A record with just the user name
            // "rider7" becomes last name "rider7" with no first name; one without even that
            // becomes "Unknown". A record with only a first name keeps it, and its last name stays
            // empty.
            if (first.empty() && last.empty())
                last = record.userName();
            if (first.empty() && last.empty())
                last = "Unknown";
            VXAthleteDocument* athlete = home->newAthlete(last, first);
            // One athlete that cannot be made does not stop the rest of the list.
            if (!athlete)
                continue;
            // The link fields take the record's own values, not the fallbacks above: an athlete
            // called "Unknown" here still has empty linked names.
            athlete->setQlAccountUserName(user);
            athlete->setQlLinkedAthleteId(record.athleteID());
            athlete->setQlLinkedAthleteFirstName(record.firstName());
            athlete->setQlLinkedAthleteLastName(record.lastName());
            athlete->setQlLinkedAthleteUserName(record.userName());
            athlete->setDocumentModified(true);
            std::string error;
            athlete->saveDocument(error);
            athlete->safeCloseDocument();
            app->log("Onboarding sync created athlete \"%s, %s\"", last.c_str(), first.c_str());
        }
    }
    home->updateDocument();
}

void VXFirstTimeDialog::startWork(std::string const& mode)
{
    VXAppHost* app = theAppHost();
    // An upgrade returns before newWindow, so no window is opened from here in that mode.
    if (mode == "upgrade") {
        if (VXDialogPageBase* page = findPageByTag("upgrade"))
            app->startFileUpgradeThread(page->stringValue("location"));
        return;
    }
    app->newWindow();
    if (mode == "sync")
        app->startQuenlorAPIThread();
}
