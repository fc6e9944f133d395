#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

class BrevloApplication;
class VXDialogFrameBase;
class VXDialogPageBase;

// Plays a new user's first session against the running application and checks what it left:
// run() drives the session from inside the event loop and ends it with the quit command;
// finish() runs after the loop and says whether everything held. A cancelling driver only
// cancels the first-run wizard, which ends the program.
class E2EDriver {
public:
    E2EDriver(BrevloApplication& application, std::vector<std::string> rideFolders, std::string artifacts,
              bool cancelWizard);

    void run();
    // 0 when the session and every check passed; the reasons are printed.
    int finish(int loopStatus);

private:
    bool waitUntil(std::function<bool()> const& done, int milliseconds, char const* what);
    void fail(std::string const& why);
    // The frontmost dialog frame on screen, modal or not; null when none shows.
    static VXDialogFrameBase* shownDialog();
    // Clicks the button of that tag in the next dialog that shows within the time, from the
    // event loop, so a modal dialog's own loop is served.
    void clickWhenShown(std::string const& button, int milliseconds);

    // The user cancels the first-run wizard: the program ends by itself, leaving no data store.
    void cancelWizard();
    bool makeDataStore();
    // The first-run wizard as a new cyclist fills it in: a fresh data store and one athlete.
    bool driveWizard(VXDialogFrameBase* wizard);
    bool goTo(VXDialogFrameBase* wizard, std::string const& page);
    void type(VXDialogPageBase* page, std::string const& item, std::string const& value);
    bool dropRides();
    bool showRideChart();
    // The companion import: not made for this platform, so its command says so and nothing is
    // watched.
    void checkCompanionImport();
    // Clicks the first button of the next message box within the time; its text is kept.
    void answerMessageBox(int milliseconds);
    // The athlete's window holds the athlete's default charts of every sport of its rides; its
    // training-load chart is shown.
    bool showAthleteCharts();
    // In the training-load chart's settings, as the user's locale writes them: a figure typed as
    // the y axis' maximum and a date typed as the date axis' first day are stored as those values.
    bool checkChartBounds();
    bool saveScreenshot(char const* name);

    BrevloApplication& _application;
    std::vector<std::string> _rideFolders;
    std::string _artifacts;
    bool _cancelWizard = false;
    std::vector<std::string> _messageBoxes;
    std::vector<std::string> _rides;
    std::vector<std::string> _failures;
    std::string _store;
    std::string _athleteFolder;
    bool _skipped = false;
};
