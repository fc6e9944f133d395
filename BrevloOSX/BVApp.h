#pragma once

#include "BVKeptAlerts.h"

#include "app/VXApp.h"
#include "setup/VXImportSource.h"
#include "workout/VXSaveTelling.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class BVDispatcher;
class BVHostWatcher;
class BVDocumentController;
class BVMainWindow;
class DocumentBase;
class QTimer;

// The shell's application object: every platform service of the core over Qt. Made by theApp()
// before the QApplication exists; everything that needs Qt's application object waits for
// attachToApplication().
class BVApp : public VXApp {
public:
    BVApp();
    ~BVApp() override;

    // Called once the QApplication exists: re-applies the start-up locale (Qt's constructor
    // resets it) and makes the main-thread dispatcher.
    void attachToApplication();

    // Start-up locale: the environment's, or en_US.UTF-8 when that is "C".
    static void applyStartupLocale();

    // --- Start-up and shut-down ---
    bool stopWorkers() override;
    // Once per run, whichever window's root first shows a document.
    void onReady() override;
    bool isReady() const { return _ready; }
    std::string defaultDataStorePath() override;
    void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) override;
    void enableSleep(bool allow, std::string const& reason) override;
    void reloadHomeDocument() override;
    void newWindow() override;

    // --- Paths and files ---
    std::string logsPath() const override;
    std::string desktopPath() const override;
    std::string settingsPath() const override;
    std::string defaultChartsPath() const override;
    std::string resourcePath(std::string const& name) const override;
    bool compareExistingPaths(std::string const& a, std::string const& b) const override;
    std::string appendToPath(std::string const& path, std::string const& component) const override;
    std::string removeLastPathComponent(std::string const& path) const override;
    std::string lastPathComponent(std::string const& path) const override;
    std::vector<std::string> pathComponents(std::string const& path) const override;
    std::string removePathExtension(std::string const& path) const override;
    std::string pathExtension(std::string const& path) const override;
    std::string removeDirectoryFromPath(std::string const& path, std::string const& folder) const override;
    bool createDirectory(std::string const& path, std::string& error) const override;
    void attachedVolumes(std::vector<std::string>& volumes) const override;
    bool isFileInSubdirectory(std::string const& file, std::string const& folder) const override;
    bool fileAttributes(std::string const& path, VXFileAttributes& attributes) const override;
    bool touchFile(std::string const& path, VXFileAttributes& attributes) const override;
    std::string demangle(char const* typeName) const override;
    bool contentsOfDirectory(std::string const& folder, std::string const& extension, unsigned int depth,
                             unsigned int kinds, VXFileList& list) const override;
    bool copyFile(std::string const& from, std::string const& to, std::string& error) const override;
    bool moveFile(std::string const& from, std::string const& to, std::string& error) const override;
    bool deleteFile(std::string const& path, std::string& error) const override;
    bool setFileReadOnly(std::string const& path, bool readOnly) const override;

    // --- Documents ---
    VXSettingsDocument* newSettingsDocument(std::string const& path, std::string& error) override;
    VXHomeDocument* newHomeDocument(std::string const& path, std::string& error) override;
    void filePicker(std::string const& title, std::string const& message, std::string const& folder,
                    std::vector<std::string>& result) override;
    void directoryPicker(std::string const& title, std::string const& message, std::string const& folder,
                         std::vector<std::string>& result) override;
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override;
    bool unsafeIsValidDocument(VXDocumentBase const* document) const override;
    VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const override;
    VXSettingsDocument* openSettingsDocument(std::string const& path, std::string& error) override;
    VXHomeDocument* openHomeDocument(std::string const& path, std::string& error) override;
    VXChartDocument* openChartDocument(std::string const& path, std::string& error) override;
    VXAthleteDocument* openAthleteDocument(std::string const& path, VXHomeDocument* parent,
                                           std::string& error) override;
    VXExprCacheDocument* openExprCacheDocument(std::string const& path, VXAthleteDocument* parent,
                                               std::string& error) override;
    VXWorkoutDocument* openWorkoutDocument(std::string const& path, VXAthleteDocument* parent,
                                           std::string& error) override;
    using VXApp::openHomeDocument;
    using VXApp::openSettingsDocument;

    // --- Texts and dates ---
    std::string localizedDisplayDate(VXDate const& date) const override;
    std::string localizedLongDate(VXDate const& date) const override;
    std::string localizedShortDate(VXDate const& date) const override;
    std::string localizedTimeOfDay(VXTime const& time) const override;
    std::string localizedDayOfWeek(VXDate const& date, bool shortForm) const override;
    std::string localizedMonth(VXDate const& date, bool shortForm) const override;
    int utf8CompareNoCase(std::string const& a, std::string const& b) const override;
    int findNoCase(std::string const& text, std::string const& pattern) override;
    VXDateTime stringToLocalizedDateTime(std::string const& text) const override;
    VXRect textBoundsX(std::string text, VXFont const* font, VXSize const& size) const override;
    std::string asciiToUTF8(char const* text) const override;
    int utf8Strlen(std::string const& text) const override;
    std::string utf8Substr(std::string const& text, int start, int length) const override;
    using VXApp::font;

    // --- Threads and timers ---
    void dispatchWorkerFunction(unsigned int (*worker)(VXThread*), VXThread* thread) override;
    std::string threadName() const override;
    bool isMainThread() const override;
    void scheduleTimer(std::string const& name, VXActionTarget* target, float seconds, bool repeat) override;
    void cancelTimer(std::string const& name, VXActionTarget const* target) override;
    void fireTimer(std::string const& name, VXActionTarget const* target) override;
    void timerExpired(std::string const& name) override;

    // --- Messages, dialogs, environment ---
    int messageBox(std::string const& message, std::string const& informative,
                   std::string const& buttons) const override;
    int localTimeBias() const override;
    int random() const override;
    VXDateTime now() const override;
    std::string applicationName() const override;
    std::string applicationVersion() const override;
    std::string md5sum(std::string const& text) const override;
    void launchBrowser(std::string const& address) const override;
    void launchSendrel() const override;
    void checkForUpdates() const override;
    void alert(std::string const& text) const override;
    void alertAbout(std::string const& text, std::vector<std::string> const& files, AlertKept kept) const override;
    void updateColors() const override;
    VXRootWidget* activeRoot() const override;
    VXDialogFrameBase* findDialog(std::string const& tag) const override;
    VXPoint mousePosition(VXWidgetBase* widget) const override;
    bool isInternetReachable() override;

    // --- Delivery to the user interface ---
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void postUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void postUpdateWidgets(VXDocumentBase* document, unsigned int hints, VXObject* extra) override;
    void postReloadHomeDocument() override;
    std::string uniqueIdentifier() const override;
    void sleep(float seconds) override;
    float standardWidgetHeight() const override;
    void copyTextToClipboard(std::string const& text) const override;

    // --- Documents of the shell ---
    BVDocumentController& documentController() { return *_documents; }
    // A save asked on a worker thread: done on the main thread, the worker waiting for it or not.
    // Waiting, the answer is the save's outcome, with its error text; queued, it is true and a
    // failure is reported on the main thread.
    bool handOverSave(DocumentBase* document, bool wait, std::string* error = nullptr);
    // The last close asked on a worker thread: done later on the main thread.
    void handOverClose(DocumentBase* document);
    // Main thread: the save or close of a document that is still open; a failed save is reported.
    // A failure is logged, and shown unless the asker tells of it itself.
    // The failure is given in *failedSave when asked for.
    bool performSaveDocument(DocumentBase* document, std::string* error = nullptr, bool shown = true,
                             VXSaveTelling::Failed* failedSave = nullptr);
    void performCloseDocument(DocumentBase* document);
    // Logged, and told as VXSaveTelling decides.
    void reportFailedSave(VXSaveTelling::Failed const& failed);
    // Set once the shut-down sequence is asked for, before it waits for a modal loop to return.
    void setQuitting() { _quitting = true; }
    bool isQuitting() const override { return _quitting; }
    // Any thread: the windows showing the document update their title and edited mark.
    void documentStateChanged(DocumentBase* document);
    // True while the home document is being reloaded (its window closes and a new one opens).
    bool isReloadingHome() const { return _reloadingHome; }

    // --- Windows ---
    // The active main window, else the one the user activated last; null when none.
    BVMainWindow* mainWindow() const;
    // The open main windows, the one the user activated last first (front to back).
    std::vector<BVMainWindow*> mainWindows() const;
    // A main window came to the front (opened, or activated by the user); it goes first.
    void mainWindowActivated(BVMainWindow* window);
    void mainWindowGone(BVMainWindow* window);
    // The folder of the application's resources (its "Default Library", "Default Charts").
    std::string resourceFolderPath() const;
    // What a drop on a window hands over: chart packs, chart files and workout files; files handed
    // over with them that were refused go with the workouts' page, to be told in its outcome.
    void importDroppedFiles(std::vector<std::string> const& packs, std::vector<std::string> const& charts,
                            std::vector<std::string> const& workouts,
                            std::vector<VXImportSource::Refused> const& refused = {});
    // Workout files handed to the application: the page that picks their athlete.
    void runDroppedFilesPage(std::vector<std::string> const& workouts,
                             std::vector<VXImportSource::Refused> const& refused = {});

    // Answers the message boxes and alerts instead of showing them (tests, unattended runs);
    // the answer is the button's index. Unset: they are shown.
    using DialogAnswerer = std::function<int(std::string const& message, std::string const& informative,
                                             std::string const& buttons)>;
    void setDialogAnswerer(DialogAnswerer answerer) { _dialogAnswerer = std::move(answerer); }
    // The boxes held by alert (asked for inside a close or under a lock, on a worker, or while
    // the program quits): shown in order once no modal loop runs, and while the program quits,
    // at its end. Any thread.
    void holdAlert(std::string const& text, std::vector<std::string> const& files = {},
                   AlertKept kept = AlertKept::PastTheRun);
    // The person's edits of the file could not be saved by the quit, which leaves the telling to
    // the document's close: kept for the next start at once, in case the quit is cut before that.
    void keepLossUntilTold(VXSaveTelling::Failed const& failed);
    // A document was saved to the file, carrying the unsaved changes of whose they were (any
    // thread): a save of the person's edits ends the loss kept of them.
    void fileWritten(std::string const& file, VXDocumentBase::Whose whose);
    // At the end of the quit (main thread): the held boxes, kept since they were held, are shown
    // when a person is there to answer them (the quit did not come from a signal); each answered
    // one is kept no longer.
    void tellHeldAlertsAtTheEnd(bool personThere);
    // What the runs that have ended could not show, in one box now (once the window is up); what
    // a cut write of their files left beside them goes.
    void tellKeptAlerts();
    // This run's file of the boxes it keeps, beside the log.
    std::string keptAlertsPath() const;
    // Posts a notification to the desktop; logged where there is none.
    void notify(std::string const& text) const;
    // Display-sleep requests still held.
    int sleepCount() const;
    // The watcher of the online service's host; null before the application is attached and
    // after it has gone (main thread).
    BVHostWatcher* hostWatcher() const;
    // Cancels every timer whose target is that object (main thread).
    void cancelTimersOf(VXActionTarget const* target);

    // --- Shell services ---
    // The root widgets of the open windows (main thread).
    void addRootWidget(VXWidgetBase* root);
    void removeRootWidget(VXWidgetBase* root);
    // The active root (activeRoot): where actions without a widget of their own go.
    VXWidgetBase* activeRootWidget() const;

    // Work that must wait until no modal dialog or popup runs (updates, reloads, navigation);
    // any thread. Runs on the main thread in the order posted.
    void postWhenNotModal(std::function<void()> work);
    // Work that runs on the main thread as soon as it serves events, also inside a modal loop.
    void postToMainThread(std::function<void()> work);
    // Brackets a modal loop that the shell runs itself (main thread). Every nested event loop
    // begins here.
    void beginModal();
    void endModal();
    bool isModal() const;
    // A window holds its screen updates while it changes what it shows (main thread): a box
    // asked for meanwhile would run over a window that cannot paint, and hold its change half
    // done, so it is held until the change has ended.
    void windowFrozen(bool frozen);
    // True while the calling thread holds one of the core's locks or closes a document: a nested
    // event loop started now would run posted work (another close, a save) that waits on that
    // lock for good, or reaches a document half closed.
    static bool nestedLoopForbidden();
    // Before a nested event loop or the box's answer: such a loop where it is forbidden ends a
    // debug build at once, naming it; other builds log it.
    void expectNoNestedLoop(char const* what) const;
    // Runs the held work when no modal loop runs any more (main thread).
    void drainHeldWork();

    // Worker threads started and not yet finished.
    size_t runningWorkerCount();
    // Waits until every worker thread has returned and joins them. On the main thread it serves
    // the saves workers wait for meanwhile, so a worker in such a save still returns.
    void joinWorkerThreads();

    static constexpr size_t maxThreadNameBytes = 15;
    // The tag cut to what Linux keeps of a thread name, never inside a UTF-8 character.
    static std::string threadNameForTag(std::string const& tag);

private:
    struct Worker {
        std::thread thread;
        bool finished = false;
    };
    struct TimerInfo {
        QTimer* timer = nullptr;
        bool repeats = false;
        VXActionTarget* target = nullptr;
    };

    void removeTimer(std::map<std::string, TimerInfo>::iterator it);
    struct HeldAlert {
        std::string text;
        // Its number in this run's kept file, or the files of ended runs it tells.
        std::uint64_t kept = 0;
        std::shared_ptr<BVKeptAlerts::Ended> ended;
    };
    std::vector<HeldAlert> takeHeldAlerts();
    void holdKept(HeldAlert held);
    // The box has shown: it is kept no longer.
    void alertShown(HeldAlert const& held);
    BVKeptAlerts& keptAlerts() const;
    // Main thread, no modal loop: the held boxes, until the quit begins.
    void showHeldAlerts();
    // Runs the saves that workers wait for (main thread).
    void serveWaitedSaves();
    void reapFinishedWorkers();

    template <class Core, class Platform>
    Core* openDocumentOfKind(std::string const& path, std::string const& type, VXDocumentBase* parent,
                             std::string& error);
    template <class Core, class Platform>
    Core* newDocumentOfKind(char const* lockName, std::string const& path, std::string& error, bool keepOnFailedSave);
    void continueReloadHomeDocument();
    // Main thread: brings the screen saver in line with the count.
    void applySleepInhibition();

    std::unique_ptr<BVDocumentController> _documents;
    DialogAnswerer _dialogAnswerer;
    bool _reloadingHome = false;
    bool _ready = false;
    std::atomic<bool> _quitting{false};
    mutable std::mutex _sleepMutex;
    int _sleepCount = 0;
    std::string _sleepReason;
    // Main-thread state of the screen saver's inhibition, under the same lock as the count.
    bool _sleepAsked = false;
    bool _sleepAsking = false;
    unsigned int _sleepCookie = 0;
    BVDispatcher* _dispatcher = nullptr;
    // The watcher belongs to the Qt application; its answer outlives it.
    BVHostWatcher* _hostWatcher = nullptr;
    std::shared_ptr<std::atomic<bool> const> _reachable;
    std::thread::id _mainThread;
    std::map<std::string, TimerInfo> _timers;
    std::vector<VXWidgetBase*> _roots;
    // Main windows, front to back: the order in which the user last activated them.
    std::vector<BVMainWindow*> _windowOrder;
    int _modalDepth = 0;
    int _frozenWindows = 0;

    std::mutex _heldMutex;
    std::deque<std::function<void()>> _held;
    std::vector<HeldAlert> _heldAlerts;
    mutable std::once_flag _keptMade;
    mutable std::unique_ptr<BVKeptAlerts> _kept;

    std::mutex _waitedSavesMutex;
    std::deque<std::function<void()>> _waitedSaves;

    std::mutex _workerMutex;
    std::condition_variable _workerDone;
    std::vector<std::unique_ptr<Worker>> _workers;
    std::set<VXThread*> _runningThreads;
};

// The one application object of the shell, made on the first call.
BVApp* theApp();
