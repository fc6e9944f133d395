#include "app/VXApp.h"
#include "app/VXChartLinkDownload.h"
#include "drawing/VXTileQueue.h"

#include "dialogs/VXAlertPage.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXClass.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXThread.h"
#include "runtime/VXTranslate.h"
#include "setup/VXImportFilesThread.h"
#include "setup/VXQuenlorThread.h"
#include "workout/VXDocumentBase.h"

#include "setup/VXUpgradeZYL3.h"

namespace {

// A thread object made by class name, kept only when it is of the class Kind; tagged and started.
template <class Kind>
VXThread* makeThread(char const* className, char const* tag)
{
    VXObject* object = VXClass::createObject(className);
    auto* thread = dynamic_cast<Kind*>(object);
    if (!thread) {
        delete object;
        return nullptr;
    }
    // A thread that starts in its own constructor already runs and reads its tag: it keeps the
    // one it was given there.
    if (thread->tag() != tag)
        thread->setTag(tag);
    thread->run();
    return thread;
}

bool isRunning(VXThread* thread)
{
    return thread && !thread->isFinished();
}

} // namespace

bool VXApp::moveAsideUnreadable(std::string const& path)
{
    VXFileAttributes attributes;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string const aside = path + (attempt == 1 ? ".unreadable" : ".unreadable-" + std::to_string(attempt));
        if (fileAttributes(aside, attributes))
            continue;
        std::string error;
        if (moveFile(path, aside, error)) {
            log("The settings file %s could not be read; it was moved to %s and new settings are made.\n",
                path.c_str(), aside.c_str());
            return true;
        }
        log("The settings file %s could not be read nor moved aside: %s\n", path.c_str(), error.c_str());
        return false;
    }
    log("The settings file %s could not be read and no free name was found to keep it.\n", path.c_str());
    return false;
}

VXSettingsDocument* VXApp::openSettingsDocument()
{
    if (_settingsDocument)
        return _settingsDocument;

    std::string const path = settingsPath();
    VXFileAttributes attributes;
    bool const exists = fileAttributes(path, attributes);
    if (exists) {
        std::string error;
        VXDocumentBase* document = safeOpenDocument(path, error);
        if (auto* settings = dynamic_cast<VXSettingsDocument*>(document))
            setSettingsDocument(settings);
    }

    if (_settingsDocument) {
        log("Starting up %s\n", applicationVersion().c_str());
        log("Crash detect is %u (one is normal).\n", _settingsDocument->crashDetect());
        return _settingsDocument;
    }

    // What the user had is kept under another name before new settings take its place.
    if (exists && !moveAsideUnreadable(path))
        return nullptr;

    std::string error;
    if (createDirectory(removeLastPathComponent(path), error))
        setSettingsDocument(newSettingsDocument(path, error));
    return _settingsDocument;
}

VXHomeDocument* VXApp::openHomeDocument()
{
    // A switch of data store finished the tile downloads with the old one's threads.
    if (_tileQueue)
        _tileQueue->reopen();
    if (!_settingsDocument)
        return nullptr;
    std::string const path = _settingsDocument->homeDocumentPath();
    VXFileAttributes attributes;
    if (!fileAttributes(path, attributes))
        return nullptr;

    std::string error;
    VXDocumentBase* document = safeOpenDocument(path, error);
    if (auto* home = dynamic_cast<VXHomeDocument*>(document)) {
        setHomeDocument(home);
        if (_homeDocument && _homeDocument->needsUpdateDocument())
            _homeDocument->updateDocument();
        return _homeDocument;
    }
    VXAlertPage::run(nullptr, "Error", error, "cancel|Close");
    return nullptr;
}

void VXApp::onReady()
{
    if (_homeDocument)
        _homeDocument->chartLibraryDirectory("");

    std::vector<std::string> volumes;
    attachedVolumes(volumes);
    for (std::string const& volume : volumes)
        volumeMounted(volume);

    startFileImportThread();

    if (_settingsDocument) {
        unsigned int const count = _settingsDocument->crashDetect();
        log("Crash detect count is %u. Zero means the last session ended normally.\n", count);
        if (count != 1) {
            _settingsDocument->resetCrashDetect();
            _settingsDocument->bumpCrashDetect();
            std::string error;
            _settingsDocument->saveDocument(error);
        }
    }
    log("%s\n", isDeveloperMachine() ? "Hidden features are enabled." : "Standard features are enabled.");
}

bool VXApp::anyBackgroundThreadRunning() const
{
    return isRunning(_quenlorThread) || isRunning(_upgradeThread) || isRunning(_importFilesThread);
}

void VXApp::startFileImportThread()
{
    if (anyBackgroundThreadRunning())
        return;
    delete _importFilesThread;
    _importFilesThread = makeThread<VXImportFilesThread>("BVImportFilesThread", "importfiles");
}

void VXApp::startQuenlorAPIThread()
{
    if (anyBackgroundThreadRunning())
        return;
    delete _quenlorThread;
    _quenlorThread = makeThread<VXQuenlorThread>("BVQuenlorThread", "quenlor");
}

bool VXApp::startFileUpgradeThread(std::string const& folder)
{
    // A second upgrade while one runs is refused: replacing it would wait for it on the main thread.
    if (isRunning(_upgradeThread))
        return false;
    delete _upgradeThread;
    _upgradeThread = newUpgradeThread(folder);
    if (!_upgradeThread)
        return false;
    _upgradeThread->setTag("upgradezyl3");
    _upgradeThread->run();
    return true;
}

VXThread* VXApp::newUpgradeThread(std::string const& folder)
{
    // The progress dialog is made and shown here, on the main thread, before the worker starts.
    return VXUpgradeZYL3::withProgressDialog(folder);
}

void VXApp::startFileImportThreadAfterUpgrade()
{
    // The upgrade's last step posts the end of its dialog just before its thread finishes; that
    // wait is short, and the main thread is never the worker.
    if (_upgradeThread && isMainThread())
        _upgradeThread->wait();
    startFileImportThread();
}

bool VXApp::stopBackgroundThreads()
{
    // Both are told before either is waited for.
    bool const workersEnded = stopWorkers();
    bool const linksEnded = stopLinkDownloads();
    return workersEnded && linksEnded;
}

void VXApp::cancelBackgroundWork()
{
    stopWorkers();
}

bool VXApp::stopWorkers()
{
    bool noneRunning = true;
    for (VXThread* thread : {_upgradeThread, _importFilesThread, _quenlorThread}) {
        if (isRunning(thread)) {
            thread->quitNoWait();
            noneRunning = false;
        }
    }
    bool const detachedEnded = stopDetachedWork();
    return stopTileDownloads() && detachedEnded && noneRunning;
}

bool VXApp::stopTileDownloads()
{
    return !_tileQueue || _tileQueue->stop();
}

void VXApp::letGoOfThread(VXThread* thread)
{
    if (!thread)
        return;
    thread->quitNoWait();
    _letGoThreads.push_back(thread);
    // Those let go of earlier that have ended go now.
    stopDetachedWork();
}

bool VXApp::stopDetachedWork()
{
    bool noneRunning = true;
    std::erase_if(_letGoThreads, [&noneRunning](VXThread* thread) {
        thread->quitNoWait();
        if (!thread->isFinished()) {
            noneRunning = false;
            return false;
        }
        delete thread;
        return true;
    });
    return noneRunning;
}

bool VXApp::stopLinkDownloads()
{
    bool noneRunning = true;
    // A stopped download is not taken up: its report, if one is on its way, finds it told to
    // quit, or nothing.
    std::erase_if(_linkDownloads, [this, &noneRunning](auto const& entry) {
        VXChartLinkDownload* download = entry.second;
        if (!download->isQuit()) {
            download->quitNoWait();
            VXChartLink const& link = download->link();
            std::string const text =
                isQuitting()
                    ? stringFormat(translate("The chart \"%s\" from %s was not imported: ZYL4 quit before its "
                                             "download had ended."),
                                   link.name.c_str(), link.host.c_str())
                    : stringFormat(translate("The chart \"%s\" from %s was not imported: the data store was "
                                             "switched before its download had ended."),
                                   link.name.c_str(), link.host.c_str());
            log("[LINK] %s", text.c_str());
            // The quit holds its boxes for its end itself; a switch polls from a timer, where a
            // box's loop would run the next poll inside this one.
            if (isQuitting())
                alert(text);
            else
                dispatchGuiAction("chartlink", "givenup", text);
        }
        if (!download->isFinished()) {
            noneRunning = false;
            return false;
        }
        delete download;
        return true;
    });
    return noneRunning;
}

void VXApp::finishBackgroundThreads()
{
    // All are told first, so they wind down together. Each is waited for before any is deleted:
    // a subclass's own destructor runs before the base one could wait, while its work may still
    // be using that subclass.
    stopBackgroundThreadsNoWait();
    // Tile downloads take no more work from here on; the queue itself goes with the application.
    if (_tileQueue)
        _tileQueue->finish();
    for (VXThread* thread : {_upgradeThread, _importFilesThread, _quenlorThread})
        if (thread)
            thread->wait();
    for (VXThread** slot : {&_upgradeThread, &_importFilesThread, &_quenlorThread}) {
        delete *slot;
        *slot = nullptr;
    }
    // Told to quit above, their transfers end within about a second.
    for (VXThread* thread : _letGoThreads)
        delete thread;
    _letGoThreads.clear();
    for (auto const& [id, download] : _linkDownloads)
        delete download;
    _linkDownloads.clear();
}

void VXApp::stopBackgroundThreadsNoWait()
{
    for (VXThread* thread : {_upgradeThread, _importFilesThread, _quenlorThread})
        if (thread)
            thread->quitNoWait();
    for (VXThread* thread : _letGoThreads)
        thread->quitNoWait();
    for (auto const& [id, download] : _linkDownloads)
        download->quitNoWait();
}
