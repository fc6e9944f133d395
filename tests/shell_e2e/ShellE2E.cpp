// The first session of a new user, run through the shell's own objects on a real display: the
// first-run wizard makes a data store and an athlete, the real rides are dropped on the window,
// a ride with power is opened and its workout chart shown, and the quit command ends the run.
// The folders of the run come from the environment (scripts/e2e-shell makes them fresh).
#include "BVApp.h"
#include "BVContentView.h"
#include "BVDialogWindow.h"
#include "BVEasyWeb.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVView.h"
#include "BrevloApplication.h"
#include "E2EDriver.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder of FIT files> <artifacts folder>\n", argv[0]);
        return 2;
    }
    theApp();
    BVEasyWeb::startLibrary();
    int result = 1;
    {
        BrevloApplication application(argc, argv);
        application.watchQuitSignals();
        E2EDriver driver(application, argv[1], argv[2]);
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
