// The first session of a new user, run through the shell's own objects on a real display: the
// first-run wizard makes a data store and an athlete, the real rides (FIT and SRM) are dropped on
// the window, a ride with power is opened and its workout chart shown, and the quit command ends
// the run. With --cancel-wizard the user only cancels the wizard, which ends the program.
// The folders of the run come from the environment (scripts/e2e-shell makes them fresh).
#include "BVApp.h"
#include "BVContentView.h"
#include "BVDialogWindow.h"
#include "BVEasyWeb.h"
#include "BVMainWindow.h"
#include "BVQuitWatch.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVView.h"
#include "BrevloApplication.h"
#include "E2EDriver.h"
#include "E2EUpgrade.h"
#include "drawing/VXTileThread.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// --upgrade <folder for the previous edition's store> <artifacts folder>: a first start that
// upgrades that store through the wizard.
int runUpgrade(int argc, char** argv)
{
    theApp();
    BVEasyWeb::startLibrary();
    int result = 1;
    {
        BrevloApplication application(argc, argv);
        application.watchQuitSignals(BVQuitWatch::defaultBoundSeconds);
        E2EUpgrade upgrade(application, argv[2], argv[3]);
        QTimer::singleShot(0, &application, [&application, &upgrade] {
            application.startUp();
            upgrade.run();
        });
        int const status = application.exec();
        result = upgrade.finish(status);
    }
    BVEasyWeb::stopLibrary();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--upgrade")
        return runUpgrade(argc, argv);
    // A first option --cancel-wizard only cancels the first-run wizard.
    bool const cancel = argc > 1 && std::string(argv[1]) == "--cancel-wizard";
    int const first = cancel ? 2 : 1;
    if (argc - first != 3) {
        std::fprintf(stderr, "usage: %s [--cancel-wizard] <folder of FIT files> <folder of SRM files> <artifacts folder>\n",
                     argv[0]);
        return 2;
    }
    std::vector<std::string> const rides = {argv[first], argv[first + 1]};
    std::string const artifacts = argv[first + 2];
    theApp();
    // No map of the run reaches a real tile server.
    VXTileThread::setServerAddress("http://127.0.0.1:9");
    BVEasyWeb::startLibrary();
    int result = 1;
    {
        BrevloApplication application(argc, argv);
        application.watchQuitSignals(BVQuitWatch::defaultBoundSeconds);
        E2EDriver driver(application, rides, artifacts, cancel);
        QTimer::singleShot(0, &application, [&application, &driver] {
            application.startUp();
            driver.run();
        });
        int const status = application.exec();
        result = driver.finish(status);
    }
    BVEasyWeb::stopLibrary();
    return result;
}
