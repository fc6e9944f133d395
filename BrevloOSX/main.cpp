#include "BVApp.h"
#include "BVEasyWeb.h"
#include "BrevloApplication.h"
#include "BVQuitWatch.h"
#include "BVStandardError.h"

#include "runtime/VXMutex.h"
#include "runtime/VXThread.h"
#include "home/VXSettingsDocument.h"
#include "workout/VXDocumentBase.h"

#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef ZYL4_TEST_SETTINGS
// The program the tests start, built only with them: its quit's bounds are theirs to set.
int secondsSetting(char const* name, int otherwise)
{
    char const* text = std::getenv(name);
    if (!text || !*text)
        return otherwise;
    char* end = nullptr;
    long const seconds = std::strtol(text, &end, 10);
    if (*end != '\0' || seconds < 1 || seconds > 3600)
        return otherwise;
    return int(seconds);
}

int quitBoundSeconds()
{
    return secondsSetting("ZYL4_QUIT_BOUND_SECONDS", BVQuitWatch::defaultBoundSeconds);
}

int saveBoundSeconds()
{
    return secondsSetting("ZYL4_SAVE_BOUND_SECONDS", BVQuitWatch::defaultSaveBoundSeconds);
}

// A worker that never returns and never looks at its quit, as an upgrade of the edition before
// that checks none.
class StuckWorker : public VXThread {
public:
    StuckWorker() : VXThread("upgrade") {}
    unsigned int thread() override
    {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
};

// The test program's application object: what the tests of the quit set up through it.
//   ZYL4_TEST_EDIT=<file>: the document is open with the person's edits;
//   ZYL4_TEST_STUCK_WORKER=1: a worker that never stops;
//   ZYL4_TEST_HOLD_DOCUMENT_LOCK=1 (or "save"): a worker takes the document lock and never lets
//     it go (in a save that never ends); "quit": the same as the quit begins, before it waits;
//   ZYL4_TEST_ANSWER_BOXES=1: every box is answered with its first button, as a person would;
//   ZYL4_TEST_PROGRAM_WRITE=<file>: the program saves the document with changes of its own (as
//     figures brought in step), none of the person's.
class TestProgramApp : public BVApp {
public:
    void afterStartUp()
    {
        if (qEnvironmentVariableIsSet("ZYL4_TEST_ANSWER_BOXES"))
            setDialogAnswerer([](std::string const&, std::string const&, std::string const&) { return 0; });
        if (qEnvironmentVariableIsSet("ZYL4_TEST_EDIT")) {
            std::string error;
            std::string path = qEnvironmentVariable("ZYL4_TEST_EDIT").toStdString();
            VXDocumentBase* document = nullptr;
            if (path == "settings") {
                document = settingsDocument();
                path = document ? document->absolutePath() : path;
            } else {
                document = safeOpenDocument(path, error);
            }
            if (document) {
                document->setDocumentModified(true);
                log("The test's edit waits in %s.", path.c_str());
            } else {
                log("ERROR: The test's document %s did not open: %s", path.c_str(), error.c_str());
            }
        }
        if (qEnvironmentVariableIsSet("ZYL4_TEST_PROGRAM_WRITE")) {
            std::string error;
            std::string const path = qEnvironmentVariable("ZYL4_TEST_PROGRAM_WRITE").toStdString();
            VXDocumentBase* document = safeOpenDocument(path, error);
            if (document) {
                document->setModifiedByProgram();
                if (document->saveDocument(error))
                    log("The program wrote %s itself, as the test asked.", path.c_str());
                document->safeCloseDocument();
            }
            if (!error.empty())
                log("ERROR: The program's own write of %s failed: %s", path.c_str(), error.c_str());
        }
        if (qEnvironmentVariableIsSet("ZYL4_TEST_STUCK_WORKER")) {
            _upgradeThread = new StuckWorker;
            _upgradeThread->run();
            log("A worker that never stops runs, as the test asked.");
        }
        QString const hold = qEnvironmentVariable("ZYL4_TEST_HOLD_DOCUMENT_LOCK");
        if (!hold.isEmpty() && hold != "quit")
            holdDocumentLock(hold == "save");
    }

    void quitBegun()
    {
        if (qEnvironmentVariable("ZYL4_TEST_HOLD_DOCUMENT_LOCK") == "quit")
            holdDocumentLock(false);
    }

private:
    void holdDocumentLock(bool inSave)
    {
        auto held = std::make_shared<std::promise<void>>();
        std::future<void> taken = held->get_future();
        std::thread([this, inSave, held] {
            std::optional<BVQuitWatch::SaveUnderWay> saving;
            if (inSave)
                saving.emplace();
            documentMutex()->lock();
            held->set_value();
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }).detach();
        taken.wait();
        log("A worker holds the document lock for good%s, as the test asked.", inSave ? ", in a save" : "");
    }
};
#else
constexpr int quitBoundSeconds()
{
    return BVQuitWatch::defaultBoundSeconds;
}

constexpr int saveBoundSeconds()
{
    return BVQuitWatch::defaultSaveBoundSeconds;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // A write past a file size limit (ulimit -f) fails as a full file, for the writer to report,
    // rather than ending the program; the log at start is often the first such write.
    std::signal(SIGXFSZ, SIG_IGN);
    // The application object exists before anything else.
#ifdef ZYL4_TEST_SETTINGS
    static TestProgramApp testApp;
#endif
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
    application.watchQuitSignals(quitBoundSeconds(), saveBoundSeconds());
#ifdef ZYL4_TEST_SETTINGS
    QObject::connect(&application, &BrevloApplication::quitBegun, [] { testApp.quitBegun(); });
#endif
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
        testApp.afterStartUp();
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
