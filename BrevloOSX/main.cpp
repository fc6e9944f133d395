#include "BVApp.h"
#include "BVEasyWeb.h"
#include "BrevloApplication.h"
#include "BVQuitWatch.h"
#include "BVStandardError.h"

#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef ZYL4_TEST_SETTINGS
// The program the tests start, built only with them: its quit's bound is theirs to set.
int quitBoundSeconds()
{
    char const* text = std::getenv("ZYL4_QUIT_BOUND_SECONDS");
    if (!text || !*text)
        return BVQuitWatch::defaultBoundSeconds;
    char* end = nullptr;
    long const seconds = std::strtol(text, &end, 10);
    if (*end != '\0' || seconds < 1 || seconds > 3600)
        return BVQuitWatch::defaultBoundSeconds;
    return int(seconds);
}
#else
constexpr int quitBoundSeconds()
{
    return BVQuitWatch::defaultBoundSeconds;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // A write past a file size limit (ulimit -f) fails as a full file, for the writer to report,
    // rather than ending the program; the log at start is often the first such write.
    std::signal(SIGXFSZ, SIG_IGN);
    // The application object exists before anything else.
    theApp();
    // From the first of Qt's messages on, none waits on a standard error that nobody reads.
    BVStandardError::takeQtMessages();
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
    // One instance per user: a later start (the launcher clicked again, a file or a link named)
    // hands what it was given to the running one and ends. A start at the same moment that took
    // the name first is handed to as well.
    bool handedOver = BrevloApplication::passToRunningInstance(links, files);
    if (!handedOver && !application.listenForLinks())
        handedOver = BrevloApplication::passToRunningInstance(links, files);
    if (handedOver) {
        BVStandardError::write("ZYL4 is running already; what this start was given went to it.\n");
        BVEasyWeb::stopLibrary();
        return 0;
    }
    application.watchQuitSignals(quitBoundSeconds());
    QTimer::singleShot(0, &application, [&application, links, files] {
        application.startUp();
#ifdef ZYL4_TEST_SETTINGS
        // For the tests of the quit's watch: a main thread that serves nothing any more, as one
        // waiting on a lock it holds, or one whose save never ends ("save").
        if (qEnvironmentVariableIsSet("ZYL4_TEST_STALL_MAIN_THREAD")) {
            bool const inSave = qEnvironmentVariable("ZYL4_TEST_STALL_MAIN_THREAD") == "save";
            std::optional<BVQuitWatch::SaveUnderWay> saving;
            if (inSave)
                saving.emplace();
            theApp()->log("The main thread stalls, as the test asked%s.", inSave ? ", in a save" : "");
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
#endif
        std::vector<std::string> paths;
        for (QString const& file : files)
            paths.push_back(file.toStdString());
        application.openFiles(paths);
        for (QString const& link : links)
            application.getUrl(link.toStdString());
    });
    int const result = application.exec();
    BVEasyWeb::stopLibrary();
    return result;
}
