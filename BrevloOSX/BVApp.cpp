#include "BVApp.h"

#include "BVDispatcher.h"
#include "BVDocumentController.h"
#include "BVHostWatcher.h"
#include "BVImage.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVStandardError.h"

#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentBase.h"

#include "runtime/VXClass.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXHints.h"
#include "runtime/VXThread.h"
#include "widgets/VXWidgetBase.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <clocale>
#include <algorithm>
#include <cstring>


BVApp::BVApp() : _documents(std::make_unique<BVDocumentController>()), _mainThread(std::this_thread::get_id())
{
    applyStartupLocale();
}

BVApp::~BVApp()
{
    // The core's background threads call into this host: they end while it is whole.
    finishBackgroundThreads();
    joinWorkerThreads();
    // Documents still open go while the application object is whole.
    _documents.reset();
    for (auto& entry : _timers)
        delete entry.second.timer;
    _timers.clear();
    delete _dispatcher;
    _dispatcher = nullptr;
    BVStandardError::applicationEnds(this);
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
    if (!_hostWatcher && QCoreApplication::instance()) {
        log("beginInternetConnectionCheck()");
        _hostWatcher = new BVHostWatcher(BVHostWatcher::apiHost(), QCoreApplication::instance());
        _reachable = _hostWatcher->answer();
        QObject::connect(_hostWatcher, &QObject::destroyed, [this] { _hostWatcher = nullptr; });
        _hostWatcher->start();
    }
    // Chart threads scale pictures for the main screen's pixel ratio.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            BVImage::setScreenScale(screen->devicePixelRatio());
        QObject::connect(gui, &QGuiApplication::primaryScreenChanged, gui, [](QScreen* screen) {
            BVImage::setScreenScale(screen ? screen->devicePixelRatio() : 1.0);
        });
    }
    // Documents reach the windows that show them through their root peers.
    VXDocumentBase::setViewHandlers(
        [](VXRootWidget* widget, unsigned int hints, VXObject* extra) {
            if (!widget)
                return;
            widget->onUpdateWidgets(hints, extra);
            // A renamed athlete renames the window: its title changes only with the edited mark
            // otherwise, and that mark stays set while the person types the name.
            if (hints & HINT_ATHLETECHANGED)
                if (auto* peer = dynamic_cast<BVNativeRootWidget*>(widget->nativeWidget()))
                    if (BVRootView* view = peer->rootView())
                        if (BVMainWindow* window = view->mainWindow())
                            window->updateTitle();
        },
        [](VXRootWidget* widget) {
            // The document is going while this window still shows it: the window's root ends.
            auto* peer = widget ? dynamic_cast<BVNativeRootWidget*>(widget->nativeWidget()) : nullptr;
            VXDocumentBase* document = widget ? widget->document() : nullptr;
            if (widget)
                widget->setDocumentX(nullptr);
            if (peer)
                peer->documentGone(document);
        });
}

// --- Start-up and shut-down ---

bool BVApp::stopWorkers()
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
    bool const detachedEnded = stopDetachedWork();
    return stopTileDownloads() && detachedEnded && noneRunning;
}

void BVApp::onReady()
{
    // Every window's root asks when it first shows a document: volumes are offered and the
    // first import starts only once.
    if (_ready)
        return;
    _ready = true;
    VXApp::onReady();
    tellKeptAlerts();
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
    // The front window's root; a root outside any window (a host without one) otherwise.
    if (VXRootWidget* root = activeRoot())
        return root;
    return _roots.empty() ? nullptr : _roots.front();
}
