#include "BVApp.h"

#include "BVContentView.h"
#include "BVDispatcher.h"
#include "BVHostWatcher.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVView.h"
#include "DocumentBase.h"

#include "charts/VXChartDocument.h"
#include "dialogs/VXDialogFrameBase.h"
#include "settings/VXDroppedFilesPage.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentBase.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXPoint.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXFileHelpers.h"
#include "widgets/VXNativeWidgetBase.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QUrl>

#include <algorithm>
#include <utility>

// --- Message boxes and pickers ---

int BVApp::messageBox(std::string const& message, std::string const& informative, std::string const& buttons) const
{
    std::vector<std::string> titles;
    splitString(buttons, '|', titles);
    if (titles.size() > 3)
        titles.resize(3);
    if (titles.empty() || (titles.size() == 1 && titles[0].empty()))
        titles = {translate("Close")};
    const_cast<BVApp*>(this)->log("Message: %s %s", message.c_str(), informative.c_str());
    // An answered box stands for a shown one, whose loop would run here.
    if (isMainThread())
        expectNoNestedLoop("A message box");
    if (_dialogAnswerer)
        return std::clamp(_dialogAnswerer(message, informative, buttons), 0, int(titles.size()) - 1);
    if (!isMainThread() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(applicationName()));
    box.setText(QString::fromUtf8(message.data(), qsizetype(message.size())));
    // Shown as typed: no markup, "%" stays "%".
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QString::fromUtf8(informative.data(), qsizetype(informative.size())));
    std::vector<QAbstractButton*> made;
    for (size_t i = 0; i < titles.size(); ++i) {
        QMessageBox::ButtonRole const role = i == 0 ? QMessageBox::AcceptRole
                                             : i == 1 ? QMessageBox::RejectRole
                                                      : QMessageBox::DestructiveRole;
        made.push_back(box.addButton(QString::fromUtf8(titles[i].data(), qsizetype(titles[i].size())), role));
    }
    box.setDefaultButton(static_cast<QPushButton*>(made[0]));
    const_cast<BVApp*>(this)->beginModal();
    box.exec();
    const_cast<BVApp*>(this)->endModal();
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return int(i);
    return titles.size() > 1 ? 1 : 0;
}

void BVApp::alert(std::string const& text) const
{
    alertAbout(text, {}, AlertKept::PastTheRun);
}

void BVApp::alertAbout(std::string const& text, std::vector<std::string> const& files, AlertKept kept) const
{
    // The one deferral of boxes. Inside a close or under a lock the box's loop would run the next
    // posted close, which waits on the lock this thread holds; a worker has no box of its own;
    // once the quit has begun, a box would hold it up; over a window that changes what it shows,
    // the box would stay in front of a window that cannot paint: held, the box comes once that
    // has ended, or at the end of the quit.
    bool const now = !_quitting &&
                     (!_dispatcher || (isMainThread() && !nestedLoopForbidden() && _frozenWindows == 0));
    if (!now) {
        const_cast<BVApp*>(this)->holdAlert(text, files, kept);
        return;
    }
    messageBox(text, std::string(), std::string());
    // The quit ended the box, not the person: it waits for the quit's end with the others.
    if (_quitting)
        const_cast<BVApp*>(this)->holdAlert(text, files, kept);
}

BVKeptAlerts& BVApp::keptAlerts() const
{
    std::call_once(_keptMade, [this] { _kept = std::make_unique<BVKeptAlerts>(logsPath()); });
    return *_kept;
}

std::string BVApp::keptAlertsPath() const
{
    return keptAlerts().path();
}

void BVApp::holdAlert(std::string const& text, std::vector<std::string> const& files, AlertKept kept)
{
    log("Shown once the close, the locked work or the quit has ended: %s", text.c_str());
    if (kept == AlertKept::ThisRunOnly) {
        holdKept({text, 0, nullptr});
        return;
    }
    // On disk before anything waits: a quit cut short still tells it at the next start.
    holdKept({text, keptAlerts().keep(text, files), nullptr});
}

void BVApp::holdKept(HeldAlert held)
{
    {
        std::lock_guard<std::mutex> guard(_heldMutex);
        _heldAlerts.push_back(std::move(held));
    }
    if (!_quitting)
        postWhenNotModal([this] { showHeldAlerts(); });
}

void BVApp::keepLossUntilTold(VXSaveTelling::Failed const& failed)
{
    if (failed.whose != VXDocumentBase::Whose::Person || failed.cache)
        return;
    keptAlerts().keepUntilTold(failed.file, VXSaveTelling::lostText(failed));
}

void BVApp::fileWritten(std::string const& file, VXDocumentBase::Whose whose)
{
    // What the program wrote of itself carries no edit that was lost.
    if (whose == VXDocumentBase::Whose::Person)
        keptAlerts().editsSaved(file);
}

void BVApp::alertShown(HeldAlert const& held)
{
    keptAlerts().forget(held.kept);
    if (held.ended)
        held.ended->shown();
}

std::vector<BVApp::HeldAlert> BVApp::takeHeldAlerts()
{
    std::lock_guard<std::mutex> guard(_heldMutex);
    return std::exchange(_heldAlerts, {});
}

void BVApp::showHeldAlerts()
{
    // What is held when the quit begins waits for its end.
    while (!_quitting) {
        HeldAlert held;
        {
            std::lock_guard<std::mutex> guard(_heldMutex);
            if (_heldAlerts.empty())
                return;
            held = std::move(_heldAlerts.front());
            _heldAlerts.erase(_heldAlerts.begin());
        }
        messageBox(held.text, std::string(), std::string());
        // The quit ended the box, not the person: it waits for the quit's end with the others.
        if (_quitting) {
            std::lock_guard<std::mutex> guard(_heldMutex);
            _heldAlerts.insert(_heldAlerts.begin(), std::move(held));
            return;
        }
        alertShown(held);
    }
}

namespace {

// The start's one box shows this many of the texts kept; the rest are summed up in it and
// written whole in the log.
constexpr std::size_t keptTextsShown = 8;
// A longer text is cut in the box (the log has it whole).
constexpr std::size_t keptTextBytes = 2000;

// At most that many bytes of the text, never inside a UTF-8 character.
std::string shortened(std::string const& text, std::size_t most)
{
    if (text.size() <= most)
        return text;
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "\u2026";
}

} // namespace

void BVApp::tellHeldAlertsAtTheEnd(bool personThere)
{
    std::vector<HeldAlert> held = takeHeldAlerts();
    if (held.empty())
        return;
    bool const canShow = _dialogAnswerer || qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!personThere || !canShow || !isMainThread() || nestedLoopForbidden()) {
        // Each was kept as it was held, but those about what the program makes again: the next
        // start shows it.
        auto const left =
            std::count_if(held.begin(), held.end(), [](HeldAlert const& one) { return one.kept != 0 || one.ended; });
        log("Left for the next start: %u message(s).", static_cast<unsigned int>(left));
        std::lock_guard<std::mutex> guard(_heldMutex);
        _heldAlerts.insert(_heldAlerts.begin(), std::make_move_iterator(held.begin()),
                           std::make_move_iterator(held.end()));
        return;
    }
    for (HeldAlert const& one : held) {
        messageBox(one.text, std::string(), std::string());
        alertShown(one);
    }
}

void BVApp::tellKeptAlerts()
{
    // A run cut while it wrote its kept boxes left the write's temporary in the folder.
    if (std::size_t const removed = removeAbandonedTemporaries(logsPath()))
        log("Removed %lu temporary files that ended runs left in the state folder.",
            static_cast<unsigned long>(removed));
    std::shared_ptr<BVKeptAlerts::Ended> const ended = keptAlerts().takeEnded();
    if (!ended)
        return;
    if (ended->damaged() > 0)
        log("ERROR: %u message(s) kept at the end of the last run could not be read whole.",
            static_cast<unsigned int>(ended->damaged()));
    std::vector<std::string> const& texts = ended->texts();
    if (texts.empty()) {
        ended->shown();
        return;
    }
    for (std::string const& text : texts)
        log("Told at this start, from the end of the last run: %s", text.c_str());
    std::string box;
    if (texts.size() == 1) {
        box = stringFormat(translate("When ZYL4 last ended: %s"), shortened(texts.front(), keptTextBytes).c_str());
    } else {
        box = translate("When ZYL4 last ended:");
        std::size_t const shown = texts.size() > keptTextsShown ? keptTextsShown - 1 : texts.size();
        for (std::size_t i = 0; i < shown; ++i)
            box += "\n\n" + shortened(texts[i], keptTextBytes);
        if (shown < texts.size())
            box += "\n\n" + stringFormat(translate("... and %u more, each written in full in the log (Help > Show "
                                                     "Log File)."),
                                          static_cast<unsigned int>(texts.size() - shown));
    }
    holdKept({box, 0, ended});
}

namespace {

void runPicker(std::string const& title, std::string const& message, std::string const& folder,
               std::vector<std::string>& result, bool folders)
{
    result.clear();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QFileDialog dialog(nullptr, QString::fromUtf8(title.data(), qsizetype(title.size())),
                       QString::fromUtf8(folder.data(), qsizetype(folder.size())));
    dialog.setFileMode(folders ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (folders)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!message.empty())
        dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(message.data(), qsizetype(message.size())));
    theApp()->beginModal();
    int const answer = dialog.exec();
    theApp()->endModal();
    if (answer == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        result.push_back(dialog.selectedFiles().constLast().toStdString());
}

} // namespace

void BVApp::filePicker(std::string const& title, std::string const& message, std::string const& folder,
                       std::vector<std::string>& result)
{
    runPicker(title, message, folder, result, false);
}

void BVApp::directoryPicker(std::string const& title, std::string const& message, std::string const& folder,
                            std::vector<std::string>& result)
{
    runPicker(title, message, folder, result, true);
}

// --- The desktop ---

void BVApp::launchBrowser(std::string const& address) const
{
    QUrl const url(QString::fromUtf8(address.data(), qsizetype(address.size())), QUrl::StrictMode);
    // Web addresses only: a link must not start a program or open a local file.
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https"))
        return;
    // Without a browser the user still gets the address, to open it another way.
    if (!QDesktopServices::openUrl(url))
        messageBox(translate("No web browser could be opened."),
                   std::string(translate("Open this address in a web browser:")) + "\n" + address, std::string());
}

void BVApp::launchSendrel() const
{
    // The companion application is not made for this platform.
    messageBox(translate("Sendrel was not found on your computer."),
               translate("You must install Sendrel before you can use this feature. Please visit the Quenlor web "
                         "site to download and install Sendrel."),
               std::string());
}

void BVApp::checkForUpdates() const
{
    const_cast<BVApp*>(this)->log("[UPDATER]There is no update client on this platform.");
}

void BVApp::notify(std::string const& text) const
{
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        static QSystemTrayIcon* icon = new QSystemTrayIcon(qApp);
        icon->show();
        icon->showMessage(QString::fromStdString(applicationName()), QString::fromUtf8(text.data(), qsizetype(text.size())));
        return;
    }
    const_cast<BVApp*>(this)->log("Notification: %s", text.c_str());
}

void BVApp::enableSleep(bool allow, std::string const& reason)
{
    // Workers (the import, the sync) ask here: only the count changes on their thread. The screen saver
    // is told later on the main thread and never waited for, so one that does not answer holds no one.
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(_sleepMutex);
        if (!allow) {
            changed = _sleepCount++ == 0;
            if (changed)
                _sleepReason = reason;
        } else if (_sleepCount > 0) {
            changed = --_sleepCount == 0;
        }
    }
    // Through the dispatcher's own queue: a functor built on a worker for Qt's queue would reach
    // the main thread with no hand-over our race checks can see.
    if (changed)
        postToMainThread([this] { applySleepInhibition(); });
}

void BVApp::applySleepInhibition()
{
    static QString const service("org.freedesktop.ScreenSaver");
    static QString const path("/org/freedesktop/ScreenSaver");
    // Once the quit has begun the bus may already be gone; the process's end lifts an inhibition.
    if (_quitting)
        return;
    bool wanted = false;
    unsigned int cookie = 0;
    std::string reason;
    {
        std::lock_guard<std::mutex> guard(_sleepMutex);
        // An Inhibit still waiting for its answer applies the latest count when it comes.
        if (_sleepAsking)
            return;
        wanted = _sleepCount > 0;
        if (wanted == _sleepAsked)
            return;
        cookie = _sleepCookie;
        reason = _sleepReason;
        if (wanted) {
            _sleepAsking = true;
        } else {
            _sleepAsked = false;
            _sleepCookie = 0;
        }
    }
    // "disabled:" is the start's mark for a session without a bus (or the person's own choice):
    // asking Qt for that bus would only start its bus thread to be told so.
    bool const noBus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") == QLatin1String("disabled:");
    QDBusConnection bus = noBus ? QDBusConnection(QString()) : QDBusConnection::sessionBus();
    if (!wanted) {
        if (cookie != 0 && bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, "UnInhibit");
            call << cookie;
            bus.send(call);
        }
        return;
    }
    if (!bus.isConnected()) {
        std::lock_guard<std::mutex> guard(_sleepMutex);
        _sleepAsking = false;
        _sleepAsked = true;
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, "Inhibit");
    call << QString::fromStdString(applicationName())
         << QString::fromStdString(reason.empty() ? applicationName() : reason);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), _dispatcher);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, _dispatcher, [this](QDBusPendingCallWatcher* done) {
        QDBusPendingReply<unsigned int> const reply = *done;
        done->deleteLater();
        {
            std::lock_guard<std::mutex> guard(_sleepMutex);
            _sleepAsking = false;
            _sleepAsked = true;
            _sleepCookie = reply.isValid() && !reply.isError() ? reply.value() : 0;
        }
        applySleepInhibition();
    });
}

int BVApp::sleepCount() const
{
    std::lock_guard<std::mutex> guard(_sleepMutex);
    return _sleepCount;
}

bool BVApp::isInternetReachable()
{
    // Any thread: the watcher's last answer, false without a watcher.
    return _reachable && _reachable->load();
}

BVHostWatcher* BVApp::hostWatcher() const
{
    return _hostWatcher;
}

// --- Windows ---

std::vector<BVMainWindow*> BVApp::mainWindows() const
{
    std::vector<BVMainWindow*> windows;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return windows;
    // The application's own list is in no useful order: the windows go front to back, as the
    // user last activated them; one not yet seen (still being built) goes behind.
    QWidgetList const tops = QApplication::topLevelWidgets();
    for (BVMainWindow* window : _windowOrder)
        if (tops.contains(window) && !window->isClosed())
            windows.push_back(window);
    for (QWidget* widget : tops)
        if (auto* window = qobject_cast<BVMainWindow*>(widget))
            if (!window->isClosed() && std::find(windows.begin(), windows.end(), window) == windows.end())
                windows.push_back(window);
    return windows;
}

void BVApp::mainWindowActivated(BVMainWindow* window)
{
    if (!window)
        return;
    std::erase(_windowOrder, window);
    _windowOrder.insert(_windowOrder.begin(), window);
}

void BVApp::mainWindowGone(BVMainWindow* window)
{
    std::erase(_windowOrder, window);
}

BVMainWindow* BVApp::mainWindow() const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (auto* active = qobject_cast<BVMainWindow*>(QApplication::activeWindow()))
        if (!active->isClosed())
            return active;
    std::vector<BVMainWindow*> const windows = mainWindows();
    return windows.empty() ? nullptr : windows.front();
}

void BVApp::newWindow()
{
    BVMainWindow* current = mainWindow();
    DocumentBase* document = current && current->activeView() ? current->activeView()->document() : nullptr;
    if (!document && _homeDocument)
        document = static_cast<DocumentBase*>(_homeDocument->handle());
    if (!document)
        return;
    BVMainWindow* window = document->createWindow();
    BVRootView* view = document->createView(window->contentView()->rect());
    window->contentView()->addRootView(view);
    view->setActiveView(true);
    // The window's explorer may already have chosen what it shows (the athlete it selects, as
    // after the first-run wizard): the document asked for here would cover that choice.
    if (VXDocumentBase* core = document->vxdoc(); core && !view->navigationPending())
        view->postNavigateMessage(core->absolutePath());
}

VXRootWidget* BVApp::activeRoot() const
{
    // The frontmost window's active view; a window whose views have no root yields to the next.
    for (BVMainWindow* window : mainWindows()) {
        if (BVRootView* view = window->activeView())
            if (BVNativeRootWidget* peer = view->nativeWidget())
                if (VXRootWidget* root = peer->rootWidget())
                    return root;
        for (BVRootView* view : window->contentView()->rootViews())
            if (BVNativeRootWidget* peer = view->nativeWidget())
                if (VXRootWidget* root = peer->rootWidget())
                    return root;
    }
    return nullptr;
}

VXDialogFrameBase* BVApp::findDialog(std::string const& tag) const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<BVMainWindow*>(top))
            continue;
        QList<BVView*> views = top->findChildren<BVView*>();
        if (auto* own = qobject_cast<BVView*>(top))
            views.prepend(own);
        for (BVView* view : views)
            if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner()))
                if (frame->tag() == tag)
                    return frame;
    }
    return nullptr;
}

VXPoint BVApp::mousePosition(VXWidgetBase* widget) const
{
    QPoint const global = QCursor::pos();
    if (!widget)
        return VXPoint(float(global.x()), float(global.y()));
    VXNativeWidgetBase* peer = widget->nativeWidget();
    auto* view = peer ? static_cast<QWidget*>(peer->handle()) : nullptr;
    if (!view || !view->window())
        return VXPoint(0.0f, 0.0f);
    QPoint const local = view->mapFromGlobal(global);
    return VXPoint(float(local.x()), float(local.y()));
}

void BVApp::updateColors() const
{
    for (VXWidgetBase* root : _roots)
        root->onUpdateColors();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Dialogs take the scheme too.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<BVMainWindow*>(top))
            continue;
        for (BVView* view : top->findChildren<BVView*>(QString(), Qt::FindDirectChildrenOnly))
            if (VXWidgetBase* owner = view->owner())
                owner->onUpdateColors();
    }
}

void BVApp::cancelTimersOf(VXActionTarget const* target)
{
    if (!target)
        return;
    for (auto it = _timers.begin(); it != _timers.end();) {
        auto const next = std::next(it);
        if (it->second.target == target)
            removeTimer(it);
        it = next;
    }
}

void BVApp::importDroppedFiles(std::vector<std::string> const& packs, std::vector<std::string> const& charts,
                               std::vector<std::string> const& workouts,
                               std::vector<VXImportSource::Refused> const& refused)
{
    // A pack is checked out only once its import succeeded: a failed one leaves no level to
    // check out from.
    for (std::string const& path : packs) {
        VXRootWidget* root = activeRoot();
        if (!root)
            break;
        std::string level;
        if (!root->importChartPack(path, level)) {
            log("[WINDOW] The chart pack %s could not be imported.", path.c_str());
            continue;
        }
        root->checkoutChartTop(level, removePathExtension(lastPathComponent(path)) + "." +
                                          VXChartDocument::defaultExtension());
    }
    for (std::string const& path : charts) {
        VXRootWidget* root = activeRoot();
        if (!root)
            break;
        std::string level;
        if (!root->importChartFile(path, level)) {
            log("[WINDOW] The chart %s could not be imported.", path.c_str());
            continue;
        }
        root->checkoutChartTop(level, lastPathComponent(path));
    }
    if (!workouts.empty())
        runDroppedFilesPage(workouts, refused);
}

void BVApp::runDroppedFilesPage(std::vector<std::string> const& workouts,
                                std::vector<VXImportSource::Refused> const& refused)
{
    // The page asks which athlete receives the files and queues them for the import.
    VXDroppedFilesPage::run(nullptr, workouts, refused);
}
