#pragma once

#include "app/VXApp.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The test host: a small, honest VXApp. Paths and files work on the real file system, with the
// logs, desktop and settings paths inside a temporary folder of each TestApp. Work for the main
// thread waits in a queue that the test pumps with pumpMainQueue(); timers fire only when the
// test calls timerExpired() or fireTimer(); workers are std::threads. Dialogs answer from a script.
// The thread that constructs the TestApp is its main thread.
class TestApp : public VXApp {
public:
    TestApp();
    ~TestApp() override;

    // --- Test controls ---
    std::string const& tempFolder() const { return _tempFolder; }
    void setLogsPath(std::string const& path);
    void setDesktopPath(std::string const& path);
    void setSettingsPath(std::string const& path);
    void setResourceFolder(std::string const& path);
    void setInternetReachable(bool reachable);
    // Whether the quit has begun, as the shell's sequence sets it (not until set).
    void setQuitting(bool quitting) { _quitting = quitting; }
    // What attachedVolumes reports (nothing until set).
    void setAttachedVolumes(std::vector<std::string> const& volumes);
    // The application log: all of it, and its lines.
    std::string logText() const;
    std::vector<std::string> logLines() const;
    // The build applicationVersion answers ("0.0-test" until set). Loading refuses documents of
    // builds below 19, so hosts that load documents set a number; set it before work starts.
    void setApplicationVersion(std::string const& build) { _applicationVersion = build; }

    // Documents for hosts made elsewhere (a benchmark program has one application for all):
    // when set, opening and finding documents by path go to it. Not owned.
    struct DocumentHost {
        virtual ~DocumentHost() = default;
        virtual VXDocumentBase* open(std::string const& path, std::string& error) = 0;
        virtual VXDocumentBase* findOpen(std::string const& path) const = 0;
    };
    void setDocumentHost(DocumentHost* host) { _documentHost = host; }

    // Ends the background threads and waits for every worker thread to be gone. A host that
    // derives from this one calls it in its own destructor, and a fixture before it tears down
    // what the workers use: the destructor here runs only after the derived parts are gone.
    void joinWorkers();

    // Runs queued main-thread work, including work queued meanwhile, until the queue is empty.
    // Returns how many items ran. Call it on the main thread.
    size_t pumpMainQueue();
    // Pumps it until the condition holds while workers post to it, for at most a minute; whether
    // the condition held. Call it on the main thread.
    bool pumpMainQueueUntil(std::function<bool()> const& done);
    size_t queuedMainWork() const;

    // Stands in for the active root widget, which receives dispatchGuiAction.
    void setGuiTarget(VXActionTarget* target);

    struct GuiAction {
        std::string sender, message, extra;
    };
    std::vector<GuiAction> guiActions() const;

    struct Update {
        unsigned int hints;
        std::string extraType; // typeName() of the extra, empty without one
    };
    std::vector<Update> updates() const;
    // Called for every update delivered by onUpdateWidgets, with the extra still alive.
    void setUpdateHook(std::function<void(unsigned int, VXObject*)> hook);
    // Updates for one document that found it closed (the extra was deleted all the same).
    int droppedDocumentUpdates() const;
    int reloadCount() const;
    // Calls of updateColors (the repaint after a colour scheme).
    int updateColorsCount() const { return _updateColorsCount.load(); }

    bool hasTimer(std::string const& name) const;
    float timerSeconds(std::string const& name) const;
    bool timerRepeats(std::string const& name) const;
    VXActionTarget* timerTarget(std::string const& name) const;

    struct MessageBoxCall {
        std::string message, informative;
        std::vector<std::string> buttons;
    };
    // Answers given, in order, by the following message boxes; 0 once the script is used up.
    void scriptMessageBoxAnswer(int answer);
    std::vector<MessageBoxCall> messageBoxes() const;
    std::vector<std::string> alerts() const;
    // The texts of the alerts that are not to outlive the run.
    std::vector<std::string> alertsForThisRunOnly() const;
    std::vector<std::string> launchedAddresses() const;
    std::string clipboard() const;
    int sleepBlockCount() const;
    std::string sleepAssertion() const; // empty while the display may sleep

    // --- VXApp ---
    std::string defaultDataStorePath() override;
    void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) override;
    void enableSleep(bool allow, std::string const& reason) override;
    void reloadHomeDocument() override;
    void newWindow() override;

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

    void dispatchWorkerFunction(unsigned int (*worker)(VXThread*), VXThread* thread) override;
    std::string threadName() const override;
    bool isMainThread() const override;
    void scheduleTimer(std::string const& name, VXActionTarget* target, float seconds, bool repeat) override;
    void cancelTimer(std::string const& name, VXActionTarget const* target) override;
    void fireTimer(std::string const& name, VXActionTarget const* target) override;
    void timerExpired(std::string const& name) override;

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
    bool isQuitting() const override { return _quitting; }

    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void postUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void postUpdateWidgets(VXDocumentBase* document, unsigned int hints, VXObject* extra) override;
    void postReloadHomeDocument() override;
    std::string uniqueIdentifier() const override;
    void sleep(float seconds) override;
    float standardWidgetHeight() const override;
    void copyTextToClipboard(std::string const& text) const override;

private:
    struct Timer {
        VXActionTarget* target;
        float seconds;
        bool repeat;
    };

    void queueMain(std::function<void()> work);
    void deliverGuiAction(std::string const& sender, std::string const& message, std::string const& extra);

    std::string _tempFolder;
    std::string _logsPath, _desktopPath, _settingsPath, _dataStorePath, _chartsPath, _resourceFolder;
    std::thread::id _mainThread;

    mutable std::mutex _mutex; // guards everything below
    std::deque<std::function<void()>> _mainQueue;
    std::vector<std::thread> _workers;
    VXActionTarget* _guiTarget = nullptr;
    std::vector<GuiAction> _guiActions;
    std::vector<Update> _updates;
    std::function<void(unsigned int, VXObject*)> _updateHook;
    int _droppedDocumentUpdates = 0;
    int _reloadCount = 0;
    mutable std::atomic<int> _updateColorsCount{0};
    std::map<std::string, Timer> _timers;
    mutable std::deque<int> _messageBoxAnswers;
    mutable std::vector<MessageBoxCall> _messageBoxes;
    mutable std::vector<std::string> _alerts;
    mutable std::vector<std::string> _alertsForThisRunOnly;
    mutable std::vector<std::string> _launched;
    mutable std::string _clipboard;
    int _sleepBlocks = 0;
    std::string _sleepAssertion;
    bool _internetReachable = false;
    std::atomic<bool> _quitting{false};
    DocumentHost* _documentHost = nullptr;
    std::vector<std::string> _attachedVolumes;
    std::string _applicationVersion = "0.0-test";
};
