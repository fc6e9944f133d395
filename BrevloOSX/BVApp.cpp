#include "BVApp.h"

#include "BVDispatcher.h"

#include "runtime/VXClass.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXThread.h"
#include "widgets/VXWidgetBase.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <clocale>
#include <algorithm>
#include <cstring>

namespace {

// Documents, dialogs and the other services that later parts of the shell bring.
void notBuiltYet(char const* what)
{
    if (VXApp* app = theVXApp())
        app->log("%s is not built yet.", what);
}

} // namespace

BVApp::BVApp() : _mainThread(std::this_thread::get_id())
{
    applyStartupLocale();
}

BVApp::~BVApp()
{
    // The core's background threads call into this host: they end while it is whole.
    finishBackgroundThreads();
    joinWorkerThreads();
    for (auto& entry : _timers)
        delete entry.second.timer;
    _timers.clear();
    delete _dispatcher;
    _dispatcher = nullptr;
}

BVApp* theApp()
{
    if (auto* existing = dynamic_cast<BVApp*>(theVXApp()))
        return existing;
    static BVApp* made = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        static BVApp app;
        made = &app;
    });
    return made;
}

void BVApp::applyStartupLocale()
{
    char const* chosen = std::setlocale(LC_ALL, "");
    if (!chosen || std::strcmp(chosen, "C") == 0)
        std::setlocale(LC_ALL, "en_US.UTF-8");
}

void BVApp::attachToApplication()
{
    // QCoreApplication's constructor calls setlocale(LC_ALL, "") on its own.
    applyStartupLocale();
    _mainThread = std::this_thread::get_id();
    if (!_dispatcher && QCoreApplication::instance()) {
        _dispatcher = new BVDispatcher();
        QCoreApplication::instance()->installEventFilter(_dispatcher);
    }
}

// --- Start-up and shut-down ---

bool BVApp::stopBackgroundThreads()
{
    bool noneRunning = true;
    for (VXThread* thread : {_importFilesThread, _upgradeThread, _quenlorThread}) {
        if (!thread)
            continue;
        thread->quitNoWait();
        std::lock_guard<std::mutex> guard(_workerMutex);
        if (_runningThreads.count(thread))
            noneRunning = false;
    }
    return stopTileDownloads() && noneRunning;
}

void BVApp::enableSleep(bool allow, std::string const& reason)
{
    // No screen-saver inhibition on this platform yet: the request is only logged.
    log("Display sleep %s (%s).", allow ? "allowed" : "held off", reason.c_str());
}

void BVApp::reloadHomeDocument()
{
    notBuiltYet("Reloading the home document");
}

void BVApp::newWindow()
{
    // Without a home document there is nothing to show in a new window.
    if (!homeDocument())
        return;
    notBuiltYet("The document window");
}

// --- Documents ---

VXSettingsDocument* BVApp::newSettingsDocument(std::string const&, std::string& error)
{
    error = "The settings document is not built yet.";
    return nullptr;
}

VXHomeDocument* BVApp::newHomeDocument(std::string const&, std::string& error)
{
    error = "The home document is not built yet.";
    return nullptr;
}

void BVApp::filePicker(std::string const&, std::string const&, std::string const&, std::vector<std::string>& result)
{
    result.clear();
    notBuiltYet("The file picker");
}

void BVApp::directoryPicker(std::string const&, std::string const&, std::string const&,
                            std::vector<std::string>& result)
{
    result.clear();
    notBuiltYet("The folder picker");
}

VXDocumentBase* BVApp::unsafeOpenDocument(std::string const&, std::string& error)
{
    error = "Documents are not built yet.";
    return nullptr;
}

bool BVApp::unsafeIsValidDocument(VXDocumentBase const*) const
{
    return false;
}

VXDocumentBase* BVApp::unsafeFindOpenDocument(std::string const&) const
{
    return nullptr;
}

VXSettingsDocument* BVApp::openSettingsDocument(std::string const&, std::string& error)
{
    error = "The settings document is not built yet.";
    return nullptr;
}

VXHomeDocument* BVApp::openHomeDocument(std::string const&, std::string& error)
{
    error = "The home document is not built yet.";
    return nullptr;
}

VXChartDocument* BVApp::openChartDocument(std::string const&, std::string& error)
{
    error = "Chart documents are not built yet.";
    return nullptr;
}

VXAthleteDocument* BVApp::openAthleteDocument(std::string const&, VXHomeDocument*, std::string& error)
{
    error = "Athlete documents are not built yet.";
    return nullptr;
}

VXExprCacheDocument* BVApp::openExprCacheDocument(std::string const&, VXAthleteDocument*, std::string& error)
{
    error = "Expression caches are not built yet.";
    return nullptr;
}

VXWorkoutDocument* BVApp::openWorkoutDocument(std::string const&, VXAthleteDocument*, std::string& error)
{
    error = "Workout documents are not built yet.";
    return nullptr;
}

// --- Messages, dialogs, environment ---

int BVApp::messageBox(std::string const& message, std::string const& informative, std::string const&) const
{
    notBuiltYet("The message box");
    const_cast<BVApp*>(this)->log("Message: %s %s", message.c_str(), informative.c_str());
    return 0;
}

void BVApp::launchBrowser(std::string const& address) const
{
    const_cast<BVApp*>(this)->log("Browser not built yet; address %s", address.c_str());
}

void BVApp::launchSendrel() const
{
    notBuiltYet("Starting the companion application");
}

void BVApp::checkForUpdates() const
{
    // No update client on this platform.
    const_cast<BVApp*>(this)->log("[UPDATER]There is no update client on this platform.");
}

void BVApp::alert(std::string const& text) const
{
    const_cast<BVApp*>(this)->log("Alert: %s", text.c_str());
}

void BVApp::updateColors() const
{
    for (VXWidgetBase* root : _roots)
        root->onUpdateColors();
}

VXRootWidget* BVApp::activeRoot() const
{
    // The root widget class arrives with the main window.
    return nullptr;
}

VXDialogFrameBase* BVApp::findDialog(std::string const&) const
{
    return nullptr;
}

VXPoint BVApp::mousePosition(VXWidgetBase*) const
{
    notBuiltYet("The mouse position in a window");
    return nullPoint;
}

bool BVApp::isInternetReachable()
{
    // The host watcher comes with the web client.
    return true;
}

float BVApp::standardWidgetHeight() const
{
    return 21.0f;
}

void BVApp::copyTextToClipboard(std::string const& text) const
{
    // QClipboard belongs to the GUI thread.
    const_cast<BVApp*>(this)->postToMainThread([text] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    });
}

// --- Root widgets ---

void BVApp::addRootWidget(VXWidgetBase* root)
{
    if (root && std::find(_roots.begin(), _roots.end(), root) == _roots.end())
        _roots.push_back(root);
}

void BVApp::removeRootWidget(VXWidgetBase* root)
{
    _roots.erase(std::remove(_roots.begin(), _roots.end(), root), _roots.end());
}

VXWidgetBase* BVApp::activeRootWidget() const
{
    return _roots.empty() ? nullptr : _roots.front();
}
