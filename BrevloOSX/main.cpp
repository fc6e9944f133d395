#include "BVApp.h"
#include "BrevloApplication.h"

#include <QTimer>

int main(int argc, char** argv)
{
    // The application object exists before anything else.
    theApp();
    BrevloApplication application(argc, argv);
    application.watchQuitSignals();
    QTimer::singleShot(0, &application, [&application] { application.startUp(); });
    return application.exec();
}
