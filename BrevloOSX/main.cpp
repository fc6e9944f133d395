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
    QStringList links;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        QString const argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith("zyl4:"))
            links.push_back(argument);
        else if (!argument.startsWith('-'))
            files.push_back(argument);
    }
    // One running instance: a link given to a later start goes to it.
    if (!links.isEmpty() && BrevloApplication::passToRunningInstance(links)) {
        BVEasyWeb::stopLibrary();
        return 0;
    }
    application.listenForLinks();
    application.watchQuitSignals();
    QTimer::singleShot(0, &application, [&application, links, files] {
        application.startUp();
        for (QString const& file : files)
            application.openFile(file.toStdString());
        for (QString const& link : links)
            application.getUrl(link.toStdString());
    });
    int const result = application.exec();
    BVEasyWeb::stopLibrary();
    return result;
}
