#include "BrevloApplication.h"

#include "BVApp.h"
#include "BVEmptyRootWidget.h"


#include <QSocketNotifier>
#include <QWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

int signalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    char const byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] ssize_t const written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

BrevloApplication::BrevloApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("ZYL4");
    setApplicationVersion("1.0");
    // Closing the last window goes through our own shut-down sequence.
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::lastWindowClosed, this, [this] { terminate(); });
    if (BVApp* app = theApp())
        app->attachToApplication();
}

BrevloApplication::~BrevloApplication() = default;

void BrevloApplication::watchQuitSignals()
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] ssize_t const got = ::read(signalPipe[0], &byte, 1);
        terminate();
    });
    struct sigaction action {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void BrevloApplication::startUp()
{
    BVApp* app = theApp();
    app->log("Starting up %s", app->applicationName().c_str());
    // The crash-report client has no counterpart here.
    app->log("There is no crash-report client on this platform.");

    // Documents, the first-run wizard and the main window come with later parts of the shell.
    app->log("The settings document is not built yet; the crash counter is not kept.");
    app->log("The home document and the first-run wizard are not built yet.");
    app->log("The main window is not built yet; showing an empty window.");
    app->log("The companion application's announcements are not built yet.");
    app->checkForUpdates();

    auto* window = new QWidget();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromStdString(app->applicationName()));
    // The root goes with its window.
    auto* root = new BVEmptyRootWidget(window);
    connect(window, &QObject::destroyed, this, [root] { delete root; });
    window->resize(960, 640);
    window->show();
    _window = window;
}

void BrevloApplication::terminate()
{
    if (_terminating)
        return;
    _terminating = true;
    BVApp* app = theApp();
    app->log("Shutting down.");
    // Windows close from the last to the first.
    QWidgetList const windows = topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->isVisible())
            (*it)->close();
    performTerminateLoop();
}

void BrevloApplication::performTerminateLoop()
{
    BVApp* app = theApp();
    if (!app->stopBackgroundThreads()) {
        QTimer::singleShot(1000, this, [this] { performTerminateLoop(); });
        return;
    }
    performTerminate();
}

void BrevloApplication::performTerminate()
{
    BVApp* app = theApp();
    // Closing the home and settings documents (and storing the crash counter as 0) comes with
    // the documents.
    if (app->homeDocument() || app->settingsDocument())
        app->log("Closing documents at shut-down is not built yet.");
    // Every worker has returned before the application object goes.
    app->joinWorkerThreads();
    app->log("App is shut down.");
    emit terminated();
    quit();
}
