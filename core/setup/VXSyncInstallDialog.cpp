/*
 * Checks a Quenlor user name and password in background threads and keeps the athletes of an
 * accepted account for the wizard. Completing a changed field starts a check through
 * updateAthleteList, and the thread's completed action brings its identifier to onThreadFinished.
 * Several checks can run at once, but only the one named by currentLoginId may change the status
 * or the accepted account. The status field's validity is what validatePage reports to the wizard.
 */
#include "setup/VXSyncInstallDialog.h"
#include "mainwindow/VXAppHost.h"

#include "home/VXQuenlorAccount.h"
#include "service/Quenlor.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXSetupPages.h"
#include "sync/VXQuenlorLoginThread.h"

VX_BEGIN_ACTIONMAP(VXSyncInstallDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("QuenlorLogin", "completed", onThreadFinished)
    VX_ACTION("user", "completed", onUsernameCompleted)
    VX_ACTION("pass", "completed", onPasswordCompleted)
VX_END_ACTIONMAP()

VXSyncInstallDialog::VXSyncInstallDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "sync", "", number), firstTimeDialog(parent)
{
    using VXSetupPages::layoutLine;
    config = layoutLine("title", "VXStaticTextFieldWidget", "3, 1, 65, 1", "center", "Sync With Quenlor") +
             layoutLine("instructions", "VXStaticWidget", "3, 3, 64, 5", "left",
                        "To sync all data from Quenlor please enter your Quenlor account login and password") +
             layoutLine("userlabel", "VXStaticTextFieldWidget", "12, 8, 10, 1", "right|middle", "Username") +
             layoutLine("user", "VXTextFieldWidget", "23, 8, 30, 1", "limit(50)", "") +
             layoutLine("passlabel", "VXStaticTextFieldWidget", "12, 9.5, 10, 1", "right|middle", "Password") +
             layoutLine("pass", "VXSecureTextWidget", "23, 9.5, 30, 1", "limit(50)", "") +
             layoutLine("status", "VXStaticWidget", "23, 10.9, 40, 3", "left|top", "");
}

VXSyncInstallDialog::~VXSyncInstallDialog()
{
    // A check stopped here never reports; one already queued finds the page gone.
    currentLoginId.clear();
    // A check may wait on the service for a minute: the application ends it, the page goes now.
    VXAppHost* app = theAppHost();
    for (auto& [id, check] : loginThreads) {
        // The thread must drop its pointer to this page before it is handed over, since it can
        // outlive the page.
        check->forgetOwner();
        if (app) {
            app->letGoOfThread(check);
        } else {
            // With no application to take the thread over, the page has to wait for it to end
            // before deleting it.
            check->quitAndWait();
            delete check;
        }
    }
    loginThreads.clear();
}

void VXSyncInstallDialog::onInitialUpdate(std::string const&)
{
    VXSetupPages::setTitleFont(*this);
    // With both fields still empty this shows the prompt and marks the status invalid.
    updateAthleteList();
}

void VXSyncInstallDialog::onUsernameCompleted(std::string const&)
{
    std::string const name = stringValue("user");
    // Completing a field without changing it starts no new login. The same test guards the
    // password.
    if (name == userName)
        return;
    userName = name;
    updateAthleteList();
}

void VXSyncInstallDialog::onPasswordCompleted(std::string const&)
{
    std::string const pass = stringValue("pass");
    if (pass == password)
        return;
    password = pass;
    updateAthleteList();
}

void VXSyncInstallDialog::updateAthleteList()
{
    // Both values are needed for a login, so the first field completed only brings up the prompt
    // and the second starts the check.
    if (userName.empty() || password.empty()) {
        setStringValue("status", "Enter your username and password.");
        setValid("status", false);
        return;
    }
    currentLoginId.clear();
    // The status counts as valid while a check runs, so validity alone does not mean an account
    // was accepted; hasAcceptedAccount tells that.
    setValid("status", true);
    setStringValue("status", "Logging in to " + Quenlor::webDomain() + "...");
    auto* check = new VXQuenlorLoginThread(this, userName, password);
    currentLoginId = check->uniqueId();
    // Both maps use the thread's identifier as key, so the completed action can find the thread
    // and the values it was started with.
    loginThreads[currentLoginId] = check;
    checkedAccounts[currentLoginId] = {userName, password};
}

void VXSyncInstallDialog::onThreadFinished(std::string const& extra)
{
    auto const found = loginThreads.find(extra);
    VXQuenlorLoginThread* check = found == loginThreads.end() ? nullptr : found->second;
    // A check overtaken by a newer one fails this test: its result is ignored, but it is still
    // deleted below.
    if (check && extra == currentLoginId) {
        std::string const error = check->error();
        if (!error.empty()) {
            setStringValue("status", error);
            setValid("status", false);
        } else if (check->account()->canDownload()) {
            setStringValue("status", "The username and password are valid.");
            setValid("status", true);
            // Taken over before the check is deleted further down. Athletes, user name and
            // password are replaced together, so they describe the same account.
            serviceAthletes = check->athletes();
            // The athletes belong to the account this check was for, not to what the fields
            // hold by the time the wizard finishes.
            auto const& [user, pass] = checkedAccounts[extra];
            acceptedUser = user;
            acceptedPass = pass;
            accepted = true;
        } else {
            setStringValue("status", "Download is allowed only from premium and coach accounts.");
            setValid("status", false);
        }
    }
    if (found != loginThreads.end()) {
        delete check;
        loginThreads.erase(found);
    }
    // Erased only now, because the names bound above refer into this entry.
    checkedAccounts.erase(extra);
    // Asks the wizard to validate again, since the result arrives after the user's last input.
    if (firstTimeDialog)
        firstTimeDialog->validateCurrentPage();
}

bool VXSyncInstallDialog::validatePage()
{
    pageValid = valid("status");
    return pageValid;
}
