#include "BrevloApplication.h"

#include "BVApp.h"
#include "BVFileManager.h"
#include "BVInstanceFolder.h"
#include "BVDialogWindow.h"
#include "BVDocumentController.h"
#include "BVEasyWeb.h"
#include "BVQuitWatch.h"
#include "BVMainWindow.h"
#include "BVStoreLock.h"
#include "DocumentBase.h"

#include "explorer/VXExplorerWidget.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXHomeSettingsDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXChartLink.h"
#include "settings/VXAboutDialog.h"
#include "setup/VXFirstTimeDialog.h"
#include "vocabulary/VXGlobals.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXTranslate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

int signalPipe[2] = {-1, -1};
std::atomic<int> quitSignals{0};

// Only async-signal-safe work here: the event loop does the quit, the watch the rest. Transfers
// end here already, so a main thread that waits on one is free for the quit's saves.
void onQuitSignal(int signal)
{
    int const saved = errno;
    BVEasyWeb::endTransfers();
    BVQuitWatch::signalled(signal);
    if (quitSignals.fetch_add(1) == 0) {
        char const byte = 1;
        [[maybe_unused]] ssize_t const written = ::write(signalPipe[1], &byte, 1);
    }
    errno = saved;
}

constexpr char const* helpCentre = "https://help.harrowfen.com";
constexpr int volumePollMilliseconds = 2000;
// A request of a later start (a link or a file) is a short line; a longer one is refused whole.
constexpr qsizetype maxLinkBytes = 8191;
// The most lines of one later start that are taken; a start names a few files or links.
constexpr int maxRequestLines = 1000;
// How often handed files look again whether the dialog they wait for has ended.
constexpr int modalWaitMilliseconds = 250;

// Without a session bus, libdbus would start one by forking a helper from this threaded process and
// reading its answer; a child stuck before its exec leaves every caller of the bus waiting for good
// (an import once hung the quit that way). A bus that is not there is left alone instead.
int& withoutBusAutolaunch(int& argc)
{
    char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return argc;
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error))
        return argc;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    return argc;
}

} // namespace

BrevloApplication::BrevloApplication(int& argc, char** argv) : QApplication(withoutBusAutolaunch(argc), argv)
{
    setApplicationName("ZYL4");
    setApplicationVersion(QString::fromLatin1(ZYL4_BUILD_NUMBER));
    // Closing the last window goes through our own shut-down sequence.
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::lastWindowClosed, this, [this] {
        // Reloading the home document closes its window before the new one opens.
        BVApp* app = theApp();
        if (app->isReloadingHome() || !app->mainWindows().empty())
            return;
        terminate();
    });
    if (BVApp* app = theApp())
        app->attachToApplication();
}

BrevloApplication::~BrevloApplication() = default;

void BrevloApplication::watchQuitSignals(int boundSeconds, int saveBoundSeconds)
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    BVQuitWatch::start(theApp()->appendToPath(theApp()->logsPath(), "zyl4.log"), boundSeconds, saveBoundSeconds);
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
    // A closed terminal and a log-out end the program as a shut-down does: through the quit.
    for (int const signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaction(signal, &action, nullptr);
}

// --- Start-up ---

void BrevloApplication::startUp()
{
    BVApp* app = theApp();
    app->log("Starting up %s", app->applicationName().c_str());
    // The crash-report client has no counterpart here.
    app->log("There is no crash-report client on this platform.");

    VXSettingsDocument* settings = app->openSettingsDocument();
    if (!settings) {
        app->messageBox(::translate("Unable to open the ZYL4 settings file."), std::string(), ::translate("Quit"));
        terminate();
        return;
    }
    settings->bumpCrashDetect();
    settings->setDocumentModified(true);
    std::string error;
    settings->saveDocument(error);

    VXFileAttributes attributes;
    if (app->fileAttributes(settings->homeDocumentPath(), attributes)) {
        if (!app->openHomeDocument()) {
            // The core has shown why; the settings keep the raised counter.
            app->log("The data store could not be opened.");
            app->joinWorkerThreads();
            emit terminated();
            quit();
            return;
        }
        showHomeDocument();
    } else {
        // The wizard is modeless: start-up goes on while it shows, and its finish opens the
        // store's window.
        app->log("No data store yet: the first-run wizard runs.");
        VXFirstTimeDialog::run();
    }

    app->log("There is no companion application on this platform; no announcements are watched.");
    _volumes.clear();
    std::vector<std::string> volumes;
    app->attachedVolumes(volumes);
    _volumes.insert(volumes.begin(), volumes.end());
    _volumeTimer = new QTimer(this);
    connect(_volumeTimer, &QTimer::timeout, this, &BrevloApplication::checkVolumes);
    _volumeTimer->start(volumePollMilliseconds);
    app->checkForUpdates();
}

void BrevloApplication::showHomeDocument()
{
    BVApp* app = theApp();
    VXHomeDocument* home = app->homeDocument();
    auto* platform = home ? static_cast<DocumentBase*>(home->handle()) : nullptr;
    if (!platform)
        return;
    // The window's root starts the work of a first shown document (VXApp::onReady).
    platform->makeWindowControllers();
    platform->showWindows();
}

void BrevloApplication::checkVolumes()
{
    // A new device's import page is modal, and this timer fires again inside its loop: the look
    // in progress is the only one, and what it saw is recorded before anyone is told.
    if (_watchingVolumes)
        return;
    _watchingVolumes = true;
    BVApp* app = theApp();
    std::vector<std::string> now;
    app->attachedVolumes(now);
    std::set<std::string> const current(now.begin(), now.end());
    std::vector<std::string> mounted, unmounted;
    for (std::string const& volume : current)
        if (!_volumes.count(volume))
            mounted.push_back(volume);
    for (std::string const& volume : _volumes)
        if (!current.count(volume))
            unmounted.push_back(volume);
    _volumes = current;
    for (std::string const& volume : unmounted)
        app->volumeUnmounted(volume);
    for (std::string const& volume : mounted)
        app->volumeMounted(volume);
    _watchingVolumes = false;
}

// --- Menu commands ---

void BrevloApplication::newWindowCommand()
{
    theApp()->newWindow();
}

void BrevloApplication::findLogFile()
{
    BVApp* app = theApp();
    BVFileManager::reveal(app->appendToPath(app->logsPath(), "zyl4.log"));
}

void BrevloApplication::findDataStore()
{
    BVApp* app = theApp();
    if (VXSettingsDocument* settings = app->settingsDocument())
        BVFileManager::reveal(settings->dataDirectory());
}

void BrevloApplication::onlineHelp()
{
    theApp()->launchBrowser(std::string(helpCentre) + "/hc/en-us/categories/200328634-ZYL4");
}

void BrevloApplication::onlineUsersGuide()
{
    theApp()->launchBrowser(std::string(helpCentre) + "/hc/en-us/articles/204974514-ZYL4-Userguide-Manual");
}

void BrevloApplication::onlineExpressionsGuide()
{
    theApp()->launchBrowser(std::string(helpCentre) + "/hc/en-us/articles/204906860-ZYL4-Expression-Guide");
}

void BrevloApplication::sendrel()
{
    // Exactly what the burger menu's entry does.
    if (VXRootWidget* root = theApp()->activeRoot())
        root->action("burgermenu", mCLICKED, xSENDREL);
}

void BrevloApplication::syncWithQuenlor()
{
    if (VXRootWidget* root = theApp()->activeRoot())
        root->action("burgermenu", mCLICKED, xSYNCQL);
}

void BrevloApplication::fullScreenTop()
{
    if (VXRootWidget* root = theApp()->activeRoot()) {
        root->showLeftHandExplorer(false);
        root->showRightHandExplorer(false);
        root->showBottomPane(false);
        root->showTopPane(true);
    }
}

void BrevloApplication::fullScreenBottom()
{
    if (VXRootWidget* root = theApp()->activeRoot()) {
        root->showLeftHandExplorer(false);
        root->showRightHandExplorer(false);
        root->showTopPane(false);
        root->showBottomPane(true);
    }
}

void BrevloApplication::toggleLeftHandExplorer()
{
    if (VXRootWidget* root = theApp()->activeRoot())
        root->toggleLeftHandExplorer();
}

void BrevloApplication::toggleRightHandExplorer()
{
    if (VXRootWidget* root = theApp()->activeRoot())
        root->toggleRightHandExplorer();
}

void BrevloApplication::restoreLayout()
{
    if (VXRootWidget* root = theApp()->activeRoot()) {
        root->showLeftHandExplorer(true);
        root->showRightHandExplorer(true);
        root->showBottomPane(true);
        root->showTopPane(true);
    }
}

void BrevloApplication::newAthlete()
{
    BVApp* app = theApp();
    VXRootWidget* root = app->activeRoot();
    if (!root)
        return;
    // The new athlete is selected among the athletes: a window listing an athlete's workouts
    // would select nothing and be left showing no document.
    VXHomeDocument* home = app->homeDocument();
    VXExplorerWidget* explorer = root->leftExplorer();
    if (home && explorer && explorer->document() != home)
        root->exploreDocumentX(home->absolutePath());
    root->addAthlete();
}

void BrevloApplication::preferencesPanel()
{
    BVApp* app = theApp();
    VXRootWidget* root = app->activeRoot();
    if (!root)
        return;
    VXHomeSettingsDialog::run(root);
    // The dialog may have closed the window (a new data store): look for the root again.
    app->cancelTimer("synctimer", nullptr);
    VXHomeDocument* home = app->homeDocument();
    root = app->activeRoot();
    if (root && home && home->quenlorFrequency() == "hourlysync")
        app->scheduleTimer("synctimer", root, 60.0f, true);
}

void BrevloApplication::aboutPanel()
{
    // The core's own About dialog; the platform's standard panel is never shown.
    if (VXRootWidget* root = theApp()->activeRoot())
        VXAboutDialog::run(root);
}

// --- Files and links ---

void BrevloApplication::openFiles(std::vector<std::string> const& paths)
{
    if (paths.empty() || _terminating)
        return;
    // One modal page at a time: files that come while a dialog runs wait until it has ended,
    // instead of opening their page inside its loop.
    if (activeModalWidget()) {
        QTimer::singleShot(modalWaitMilliseconds, this, [this, paths] { openFiles(paths); });
        return;
    }
    bringMainWindowToFront();
    BVApp* app = theApp();
    std::vector<VXImportSource::Refused> const refused =
        app->documentController().openDocumentsWithContentsOfFiles(paths);
    if (refused.empty())
        return;
    // No import page took them: nothing else of the start is told with them.
    app->alert(VXImportSource::text(refused));
}

void BrevloApplication::bringMainWindowToFront()
{
    BVMainWindow* window = theApp()->mainWindow();
    if (window) {
        // Raising leaves a minimised window where it is.
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
    }
    // A dialog that shows goes over the window again: without a window manager that keeps it on
    // top, the window would hide the dialog whose loop holds it.
    QWidget* modal = activeModalWidget();
    if (modal)
        modal->raise();
    if (QWidget* front = modal ? modal : window)
        front->activateWindow();
}

void BrevloApplication::getUrl(std::string const& url)
{
    BVApp* app = theApp();
    // The link is read once, by the reading the download uses: the question names the file and
    // host that are fetched, and the text goes on to the download unchanged.
    BVEasyWeb web;
    VXChartLink link;
    if (!VXChartLink::parse(url, web, link)) {
        if (link.refusal.empty())
            app->log("[LINK] Ignored a link that is not a zyl4:// address.");
        else
            app->alert(stringFormat(::translate("Unable to import from this link. %s"), link.refusal.c_str()));
        return;
    }
    // Any web page can fire such a link: nothing is fetched unless the user agrees.
    std::string const question =
        stringFormat(::translate("Import the chart \"%s\" from %s?"), link.name.c_str(), link.host.c_str());
    int const answer = app->messageBox(question, ::translate("Only import charts from sites you trust."),
                                       ::translate("Import|Cancel"));
    if (answer != 0) {
        app->log("[LINK] The import of %s from %s was declined.", link.name.c_str(), link.host.c_str());
        return;
    }
    app->openURL(url);
}

QString BrevloApplication::instanceServerName()
{
    // One instance per user and settings (which name the data store): a run with other settings
    // folders, as a test's, is a program of its own. The folder is one only this user reaches.
    std::string const folder = BVInstanceFolder::path();
    if (folder.empty())
        return QString();
    QByteArray const settings = QByteArray::fromStdString(theApp()->settingsPath());
    QByteArray const digest = QCryptographicHash::hash(settings, QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(static_cast<qsizetype>(BVInstanceFolder::keyLength));
    return QString::fromStdString(folder + "/" + BVInstanceFolder::socketName(digest.toStdString()));
}

bool BrevloApplication::connectToOwnInstance(QLocalSocket& socket)
{
    QString const name = instanceServerName();
    if (name.isEmpty() || !BVInstanceFolder::isOwnSocket(name.toStdString()))
        return false;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    // Whoever else listens there is never told anything, and does not hold this start.
    if (BVInstanceFolder::peerIsOwnUser(socket.socketDescriptor()))
        return true;
    socket.abort();
    return false;
}

QByteArray BrevloApplication::fileRequest(QString const& path)
{
    // The later start's own folder means nothing to the running instance: the path goes whole.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8();
}

bool BrevloApplication::passToRunningInstance(QStringList const& links, QStringList const& files)
{
    QLocalSocket socket;
    if (!connectToOwnInstance(socket))
        return false;
    for (QString const& link : links)
        socket.write(link.toUtf8() + '\n');
    for (QString const& file : files)
        socket.write(fileRequest(file) + '\n');
    // The end mark: the running instance takes the request now, not once the socket closes.
    socket.write("\n");
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

bool BrevloApplication::listenForLinks()
{
    if (_linkServer)
        return true;
    std::string why;
    std::string const folder = BVInstanceFolder::path(&why);
    if (folder.empty()) {
        // No place of the user's own: this start runs alone, and later ones too.
        theApp()->log("[LINK] Links and files of later starts cannot be received: %s", why.c_str());
        return true;
    }
    if (!why.empty())
        theApp()->log("[LINK] Later starts reach this one through %s, as %s", folder.c_str(), why.c_str());
    QString const name = instanceServerName();
    _linkServer = new QLocalServer(this);
    _linkServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_linkServer, &QLocalServer::newConnection, this, &BrevloApplication::acceptLinkConnection);
    if (_linkServer->listen(name))
        return true;
    // The name is taken. Only a socket of this user's that answers belongs to a running instance,
    // which must keep it; one that no one answers on is left over from a crashed run, and one of
    // another user's is never trusted.
    QLocalSocket probe;
    if (connectToOwnInstance(probe)) {
        probe.abort();
        delete _linkServer;
        _linkServer = nullptr;
        return false;
    }
    QLocalServer::removeServer(name);
    if (!_linkServer->listen(name))
        theApp()->log("[LINK] Links of later starts cannot be received: %s",
                      _linkServer->errorString().toUtf8().constData());
    return true;
}

void BrevloApplication::takeInstanceRequest(QByteArray const& line, std::vector<QByteArray>& links,
                                            std::vector<std::string>& files)
{
    if (line.startsWith("file:")) {
        QString const path = QUrl::fromEncoded(line, QUrl::StrictMode).toLocalFile();
        if (path.isEmpty()) {
            theApp()->log("[LINK] Ignored a file request of a later start that names no file.");
            return;
        }
        files.push_back(path.toStdString());
        return;
    }
    links.push_back(line);
}

void BrevloApplication::acceptLinkConnection()
{
    struct Request {
        // The bytes after the last line break, and whether the line they begin is too long to take.
        QByteArray pending;
        bool overlong = false;
        int lines = 0;
        bool ended = false;
        std::vector<QByteArray> links;
        std::vector<std::string> files;
    };
    while (QLocalSocket* socket = _linkServer->nextPendingConnection()) {
        // Nothing of another user's is taken, nor does it raise the window.
        if (!BVInstanceFolder::peerIsOwnUser(socket->socketDescriptor())) {
            theApp()->log("[LINK] Refused a connection of another user to the socket of later starts.");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A later start: the user wanted the program, which is this one.
        bringMainWindowToFront();
        // What a sender may pile up unread is bounded here; the rest waits in the socket.
        socket->setReadBufferSize(4 * (maxLinkBytes + 1));
        auto request = std::make_shared<Request>();
        // A start that hangs before its end mark must not hold its files for ever.
        auto* wait = new QTimer(socket);
        wait->setSingleShot(true);
        wait->setInterval(_requestWaitMilliseconds);
        auto const finish = [this, socket, request, wait] {
            if (request->ended)
                return;
            request->ended = true;
            wait->stop();
            // Taken once the socket's handlers have returned: the link's question and the import
            // page run modal loops, which must not run inside them.
            for (QByteArray const& link : request->links)
                QTimer::singleShot(0, this, [this, link] { getUrl(link.toStdString()); });
            if (!request->files.empty())
                QTimer::singleShot(0, this, [this, files = std::move(request->files)] { openFiles(files); });
            request->links.clear();
            request->files.clear();
            // Nothing more is read from this start.
            QTimer::singleShot(0, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
        };
        auto const readLines = [this, socket, request, wait, finish] {
            QByteArray& pending = request->pending;
            while (!request->ended && socket->bytesAvailable() > 0) {
                pending.append(socket->read(maxLinkBytes + 1));
                qsizetype start = 0;
                for (qsizetype end = pending.indexOf('\n'); end >= 0 && !request->ended;
                     end = pending.indexOf('\n', start)) {
                    QByteArray const line = pending.mid(start, end - start).trimmed();
                    bool const overlong = request->overlong || end - start > maxLinkBytes;
                    start = end + 1;
                    request->overlong = false;
                    // An empty line is the end mark of a later start; senders before it only
                    // disconnected, and never sent one.
                    if (!overlong && line.isEmpty()) {
                        finish();
                        break;
                    }
                    if (++request->lines > maxRequestLines) {
                        if (request->lines == maxRequestLines + 1)
                            theApp()->log("[LINK] Dropped the lines of a later start beyond its first %d.",
                                          maxRequestLines);
                        continue;
                    }
                    wait->start();
                    if (overlong) {
                        // A line is taken whole or not at all: its pieces would be other links.
                        theApp()->log("[LINK] Refused a request of a later start longer than %lld bytes.",
                                      static_cast<long long>(maxLinkBytes));
                        continue;
                    }
                    takeInstanceRequest(line, request->links, request->files);
                }
                pending.remove(0, start);
                if (pending.size() > maxLinkBytes) {
                    // Only the end of this line is looked for now.
                    request->overlong = true;
                    pending.clear();
                }
            }
            if (request->ended)
                socket->readAll();
        };
        connect(socket, &QLocalSocket::readyRead, this, readLines);
        connect(wait, &QTimer::timeout, socket, [readLines, finish] {
            readLines();
            theApp()->log("[LINK] A later start sent no end mark; its request is taken as it stands.");
            finish();
        });
        connect(socket, &QLocalSocket::disconnected, this, [socket, readLines, finish] {
            readLines();
            finish();
            socket->deleteLater();
        });
        wait->start();
        // Bytes that came with the connection may have been read before the handlers were there.
        readLines();
    }
}

// --- Shut-down ---

void BrevloApplication::terminate()
{
    if (_terminating)
        return;
    // A later start from now on is a program of its own: handed to this one, its files and links
    // would go to a program that is ending.
    releaseInstanceName();
    // From now on a box is held for the quit's end: shown meanwhile, the wait below would close
    // it before anybody read it.
    BVApp* app = theApp();
    app->setQuitting();
    // Before anything waits (a modal loop's end, a window's close or a save under the document
    // lock): the bound may cut the quit before its saves reach an edit.
    if (!std::exchange(_editsKept, true)) {
        app->documentController().keepUnsavedEdits();
        emit quitBegun();
    }
    // A modal dialog's loop runs on the stack of the code that showed it, often a window's own
    // handler, and the dialog may belong to a window: end the dialog first and quit once that
    // code has returned, so no window is deleted from under it. A closed dialog's loop returns
    // only when its caller runs again, which on a loaded machine may come after a while.
    if (QWidget* modal = activeModalWidget()) {
        if (auto* dialog = qobject_cast<BVDialogWindow*>(modal)) {
            if (dialog->closeButton())
                dialog->titlebarCloseAction();
            else
                dialog->endDialog();
        } else {
            modal->close();
        }
    } else if (QWidget* popup = activePopupWidget()) {
        popup->close();
    }
    if (app->isModal()) {
        QTimer::singleShot(50, this, [this] { terminate(); });
        return;
    }
    _terminating = true;
    app->log("Shutting down.");
    if (_volumeTimer)
        _volumeTimer->stop();
    // Windows close from the last to the first.
    std::vector<BVMainWindow*> const windows = app->mainWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->close();
    QWidgetList const others = topLevelWidgets();
    for (auto it = others.rbegin(); it != others.rend(); ++it)
        if ((*it)->isVisible())
            (*it)->close();
    saveWhileWorkersStop();
    performTerminateLoop();
}

void BrevloApplication::saveWhileWorkersStop()
{
    // The workers are told first, so they wind down while the person's documents are saved; a
    // transfer (a sync's can take a minute) ends at once rather than hold the quit.
    BVApp* app = theApp();
    BVEasyWeb::endTransfers();
    app->stopBackgroundThreads();
    // Each write counts as a save for the quit's bound (DocumentBase::saveInPlace); the wait for
    // the document lock, which a stuck worker may hold, does not.
    app->documentController().reviewUnsavedDocuments(BVDocumentController::Review::WhileWorkersRun);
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
    {
        // What the workers left, then the home and the settings: each write under the saves' bound.
        app->documentController().reviewUnsavedDocuments();
        if (VXHomeDocument* home = app->homeDocument()) {
            app->setHomeDocument(nullptr);
            home->safeCloseDocument();
        }
        if (VXSettingsDocument* settings = app->settingsDocument()) {
            settings->resetCrashDetect();
            settings->setDocumentModified(true);
            std::string error;
            settings->saveDocument(error);
            app->setSettingsDocument(nullptr);
            settings->safeCloseDocument();
        }
    }
    // Every worker has returned before the application object goes. A background thread that
    // started during the sequence is told to stop too.
    app->stopBackgroundThreads();
    app->joinWorkerThreads();
    app->documentController().deleteRemoved();
    // What is still open (changes whose save failed) goes now, while Qt is whole: its closing
    // logs that the changes are lost, and the log's time stamps need Qt's locale.
    app->documentController().discardAll();
    // Nothing more goes into the store: a new start takes it over at once, also while this process
    // still winds down, which on a loaded machine takes seconds.
    BVStoreLock::release();
    // The boxes the closes held (edits lost, saves that failed): shown now when the quit is the
    // person's, and kept for the next start in any case until answered.
    app->tellHeldAlertsAtTheEnd(quitSignals.load() == 0);
    app->log("App is shut down.");
    emit terminated();
    // Not quit(): Qt lets any window still there (a dialog on its way out refuses to close by
    // itself) cancel that, and the process would stay without a window.
    QCoreApplication::exit(0);
}

void BrevloApplication::releaseInstanceName()
{
    if (!_linkServer)
        return;
    // Closing removes the name; the connections of earlier starts go with the server.
    _linkServer->close();
    _linkServer->deleteLater();
    _linkServer = nullptr;
}
