#pragma once

#include <functional>
#include <string>
#include <vector>

class BrevloApplication;
class VXDialogFrameBase;

// A first start whose user upgrades a previous edition's data store: the driver writes that
// store (three athletes with their workouts), chooses "Upgrade" in the first-run wizard, waits
// for the window on the result and the import of the copied workouts, and quits; finish() checks
// what the new store holds.
class E2EUpgrade {
public:
    E2EUpgrade(BrevloApplication& application, std::string oldStore, std::string artifacts);

    void run();
    // 0 when the upgrade and every check passed; the reasons are printed.
    int finish(int loopStatus);

private:
    struct OldAthlete {
        std::string last, first;
        int workouts = 0;
    };

    bool waitUntil(std::function<bool()> const& done, int milliseconds, char const* what);
    void fail(std::string const& why);
    bool writeOldStore();
    bool driveWizard(VXDialogFrameBase* wizard);
    bool goTo(VXDialogFrameBase* wizard, std::string const& page);
    // The athlete's new folder; empty while the store has none.
    std::string athleteFolder(OldAthlete const& athlete) const;
    size_t storedWorkouts(OldAthlete const& athlete) const;

    BrevloApplication& _application;
    std::string _oldStore;
    std::string _artifacts;
    std::vector<OldAthlete> _athletes;
    std::vector<std::string> _failures;
};
