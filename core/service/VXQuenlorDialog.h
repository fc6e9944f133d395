#pragma once

#include "dialogs/VXDialogPageBase.h"
#include "home/VXQuenlorAccount.h"
#include "sync/VXQuenlorAthlete.h"

#include <list>
#include <map>
#include <string>

class VXAthleteDocument;
class VXQuenlorLoginThread;

// Links one local athlete to an athlete of the online service: the user types the user name and
// password of a service account, a check in the background lists the athletes it may reach, and
// Close stores the choice in the athlete document. Main thread.
class VXQuenlorDialog : public VXDialogPageBase {
public:
    VXQuenlorDialog(VXCustomWidget* parent, VXAthleteDocument* athlete);
    // Lets go of the checks still running (the application ends them); their reports are dropped.
    ~VXQuenlorDialog() override;

    VX_DECLARE_ACTIONMAP()

    // Runs the dialog modally; "close" after Close (the choice is then stored), empty when
    // nothing could be shown. A null parent means the active window.
    static std::string run(VXCustomWidget* parent, VXAthleteDocument* athlete);

    static std::string layoutText();

    VXQuenlorAccount account() const { return serviceAccount; }
    int linkedAthleteId() const { return linkedId; }
    std::string linkedAthleteFirstName() const { return linkedFirstName; }
    std::string linkedAthleteLastName() const { return linkedLastName; }

    void updateAthletes();

    void onInitialUpdate(std::string const& extra);
    void onThreadFinished(std::string const& extra);
    void onUsernameCompleted(std::string const& extra);
    void onPasswordCompleted(std::string const& extra);
    void onAthleteChanged(std::string const& extra);

private:
    void storeChoice();

    VXAthleteDocument* athleteDocument;
    VXQuenlorAccount serviceAccount;
    int linkedId = 0;
    std::string linkedFirstName;
    std::string linkedLastName;
    std::string linkedUserName;
    std::list<VXQuenlorAthlete> serviceAthletes;
    std::map<std::string, VXQuenlorLoginThread*> loginThreads;
    std::string currentLoginId;
};
