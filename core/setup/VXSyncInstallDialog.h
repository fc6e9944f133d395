#pragma once

#include "dialogs/VXDialogPageBase.h"
#include "sync/VXQuenlorAthlete.h"

#include <list>
#include <map>
#include <string>

class VXFirstTimeDialog;
class VXQuenlorLoginThread;

// The wizard page of the "sync" mode: checks an online account in the background as soon as a
// field is completed and keeps the athletes of the accepted check, together with the user name
// and password that check accepted, so that the finish step stores and links that account.
class VXSyncInstallDialog : public VXDialogPageBase {
public:
    VXSyncInstallDialog(VXFirstTimeDialog* parent, unsigned int number);
    ~VXSyncInstallDialog() override;

    VX_DECLARE_ACTIONMAP()
    bool validatePage() override;

    void updateAthleteList();

    using const_iterator = std::list<VXQuenlorAthlete>::const_iterator;
    const_iterator begin() const { return serviceAthletes.begin(); }
    const_iterator end() const { return serviceAthletes.end(); }
    // The account of the accepted check; empty while none was accepted.
    std::string const& acceptedUserName() const { return acceptedUser; }
    std::string const& acceptedPassword() const { return acceptedPass; }
    bool hasAcceptedAccount() const { return accepted; }
    // Checks still running.
    size_t runningChecks() const { return loginThreads.size(); }

    void onInitialUpdate(std::string const& extra);
    void onThreadFinished(std::string const& extra);
    void onUsernameCompleted(std::string const& extra);
    void onPasswordCompleted(std::string const& extra);

private:
    VXFirstTimeDialog* firstTimeDialog = nullptr;
    std::string userName;
    std::string password;
    std::list<VXQuenlorAthlete> serviceAthletes;
    std::map<std::string, VXQuenlorLoginThread*> loginThreads;
    std::string currentLoginId;
    // Who the accepted check was for: the athletes above belong to this account only.
    std::string acceptedUser;
    std::string acceptedPass;
    bool accepted = false;
    // The values each running check was started with, by its identifier.
    std::map<std::string, std::pair<std::string, std::string>> checkedAccounts;
};
