#include "BVApp.h"
#include "BVEasyWeb.h"
#include "BrevloApplication.h"

#include <QTimer>

int main(int argc, char** argv)
{
    // The application object exists before anything else.
    theApp();
    // libcurl's global state is set up here, before any worker thread makes a web client.
    BVEasyWeb::startLibrary();
    BrevloApplication application(argc, argv);
    application.watchQuitSignals();
    QTimer::singleShot(0, &application, [&application] { application.startUp(); });
    int const result = application.exec();
    BVEasyWeb::stopLibrary();
    return result;
}
