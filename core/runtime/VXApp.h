#pragma once

#include "runtime/VXActionTarget.h"
#include "runtime/VXColor.h"

#include <shared_mutex>
#include <string>
#include <vector>

class VXAllUnits;
class VXAthleteDocument;
class VXChartDocument;
class VXDate;
class VXDateTime;
class VXDialogFrameBase;
class VXDocumentBase;
class VXEasyWeb;
class VXExprCacheDocument;
class VXFileAttributes;
class VXFileList;
class VXFont;
class VXFontFactory;
class VXHomeDocument;
class VXMutex;
class VXPoint;
class VXRect;
class VXRootWidget;
class VXSettingsDocument;
class VXSize;
class VXThread;
class VXTileQueue;
class VXTime;
class VXUnits;
class VXWidgetBase;
class VXWorkoutDocument;

// Appearance stored in the settings document.
enum ColorScheme : int { ColorSchemeDark = 0, ColorSchemeLight = 1 };

// Units system of a lookup.
enum UnitsSystem : int { UnitsEnglish = 0, UnitsMetric = 1 };

// The abstract application object. The host constructs exactly one object of its own subclass
// before any other core code runs; the core reaches it through theVXApp(). Platform services
// are virtual operations that the host implements.
class VXApp : public VXActionTarget {
public:
    // Index into the application's colour table (34 entries).
    enum ColorEnum : int {
        ColorText = 0,
        ColorTextSelected = 1,
        ColorTextDisabled = 2,
        ColorTextHover = 3,
        ColorCellText = 4,
        ColorCellTextSelected = 5,
        ColorErrorText = 6,
        ColorInputText = 7,
        ColorPlaceholderText = 8,
        ColorGridTextSelected = 9,
        ColorGridButtonTextDisabled = 10,
        ColorGridButtonTextHover = 11,
        ColorBackground = 12,
        ColorBackgroundAlternate = 13,
        ColorBackgroundSelected = 14,
        ColorDialogBackground = 15,
        ColorInputBackground = 16,
        ColorEditorBackgroundAlternate = 17,
        ColorGridRowSelected = 18,
        ColorBarBackground = 19,
        ColorMenuBarShade = 20,
        Color21 = 21,
        Color22 = 22,
        Color23 = 23,
        ColorBevelShade = 24,
        ColorLine = 25,
        Color26 = 26,
        ColorAxis = 27,
        ColorCursor = 28,
        ColorHighlightRange = 29,
        ColorAlert = 30,
        ColorWarning = 31,
        ColorGood = 32,
        ColorRoute = 33,
        ColorCount = 34
    };

    VXApp();
    ~VXApp() override;

    VXApp(VXApp const&) = delete;
    VXApp& operator=(VXApp const&) = delete;

    VX_DECLARE_ACTIONMAP()

    // --- Start-up and shut-down ---
    virtual void onReady();
    virtual bool stopBackgroundThreads();

    virtual std::string defaultDataStorePath() = 0;
    virtual void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) = 0;
    virtual void enableSleep(bool allow, std::string const& reason) = 0;
    virtual void reloadHomeDocument() = 0;
    virtual void newWindow() = 0;

    // --- Paths and files (any thread) ---
    virtual std::string logsPath() const = 0;
    virtual std::string desktopPath() const = 0;
    virtual std::string settingsPath() const = 0;
    virtual std::string defaultChartsPath() const = 0;
    virtual std::string resourcePath(std::string const& name) const = 0;
    virtual bool compareExistingPaths(std::string const& a, std::string const& b) const = 0;
    virtual int comparePaths(std::string const& a, std::string const& b) const;
    virtual std::string appendToPath(std::string const& path, std::string const& component) const = 0;
    virtual std::string removeLastPathComponent(std::string const& path) const = 0;
    virtual std::string lastPathComponent(std::string const& path) const = 0;
    virtual std::vector<std::string> pathComponents(std::string const& path) const = 0;
    virtual std::string removePathExtension(std::string const& path) const = 0;
    virtual std::string pathExtension(std::string const& path) const = 0;
    virtual std::string removeDirectoryFromPath(std::string const& path, std::string const& folder) const = 0;
    virtual bool createDirectory(std::string const& path, std::string& error) const = 0;
    virtual std::string searchForTessendorfiaDat();
    virtual std::string platformPathToUniformPath(std::string const& path);
    virtual std::string uniformPathToPlatformPath(std::string const& path);
    virtual void attachedVolumes(std::vector<std::string>& volumes) const = 0;
    virtual bool isFileInSubdirectory(std::string const& file, std::string const& folder) const = 0;
    virtual bool fileAttributes(std::string const& path, VXFileAttributes& attributes) const = 0;
    virtual bool touchFile(std::string const& path, VXFileAttributes& attributes) const = 0;
    virtual std::string demangle(char const* typeName) const = 0;
    virtual bool contentsOfDirectory(std::string const& folder, std::string const& extension, unsigned int depth,
                                     unsigned int kinds, VXFileList& list) const = 0;
    virtual bool copyFile(std::string const& from, std::string const& to, std::string& error) const = 0;
    virtual bool moveFile(std::string const& from, std::string const& to, std::string& error) const = 0;
    virtual bool deleteFile(std::string const& path, std::string& error) const = 0;
    virtual bool setFileReadOnly(std::string const& path, bool readOnly) const = 0;

    // --- Documents (under the document mutex) ---
    virtual VXSettingsDocument* newSettingsDocument(std::string const& path, std::string& error) = 0;
    virtual VXHomeDocument* newHomeDocument(std::string const& path, std::string& error) = 0;
    virtual void filePicker(std::string const& title, std::string const& message, std::string const& folder,
                            std::vector<std::string>& result) = 0;
    virtual void directoryPicker(std::string const& title, std::string const& message, std::string const& folder,
                                 std::vector<std::string>& result) = 0;
    virtual VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) = 0;
    virtual bool unsafeIsValidDocument(VXDocumentBase const* document) const = 0;
    virtual VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const = 0;
    virtual VXSettingsDocument* openSettingsDocument(std::string const& path, std::string& error) = 0;
    virtual VXHomeDocument* openHomeDocument(std::string const& path, std::string& error) = 0;
    virtual VXChartDocument* openChartDocument(std::string const& path, std::string& error) = 0;
    virtual VXAthleteDocument* openAthleteDocument(std::string const& path, VXHomeDocument* parent,
                                                   std::string& error) = 0;
    virtual VXExprCacheDocument* openExprCacheDocument(std::string const& path, VXAthleteDocument* parent,
                                                       std::string& error) = 0;
    virtual VXWorkoutDocument* openWorkoutDocument(std::string const& path, VXAthleteDocument* parent,
                                                   std::string& error) = 0;

    // --- Localized dates and texts (any thread) ---
    virtual std::string localizedDisplayDate(VXDate const& date) const = 0;
    virtual std::string localizedLongDate(VXDate const& date) const = 0;
    virtual std::string localizedShortDate(VXDate const& date) const = 0;
    virtual std::string localizedTimeOfDay(VXTime const& time) const = 0;
    virtual std::string localizedDayOfWeek(VXDate const& date, bool shortForm) const = 0;
    virtual std::string localizedMonth(VXDate const& date, bool shortForm) const = 0;
    virtual int utf8CompareNoCase(std::string const& a, std::string const& b) const = 0;
    virtual int findNoCase(std::string const& text, std::string const& pattern) = 0;
    virtual VXDateTime stringToLocalizedDateTime(std::string const& text) const = 0;
    virtual VXRect textBoundsX(std::string text, VXFont const* font, VXSize const& size) const = 0;
    virtual std::string asciiToUTF8(char const* text) const = 0;
    virtual int utf8Strlen(std::string const& text) const = 0;
    virtual std::string utf8Substr(std::string const& text, int start, int length) const = 0;

    // --- Fonts and colours ---
    virtual VXFont* font(float size, bool bold, bool italic, bool fixedPitch);
    virtual VXFont* font(std::string const& style);
    virtual VXColor color(ColorEnum index) const;

    // --- Threads and timers ---
    virtual void dispatchWorkerFunction(unsigned int (*worker)(VXThread*), VXThread* thread) = 0;
    virtual std::string threadName() const = 0;
    virtual bool isMainThread() const = 0;
    virtual void scheduleTimer(std::string const& name, VXActionTarget* target, float seconds, bool repeat) = 0;
    virtual void cancelTimer(std::string const& name, VXActionTarget const* target) = 0;
    virtual void fireTimer(std::string const& name, VXActionTarget const* target) = 0;
    virtual void timerExpired(std::string const& name) = 0;

    // --- Messages, dialogs, environment ---
    virtual int messageBox(std::string const& message, std::string const& informative,
                           std::string const& buttons) const = 0;
    virtual int localTimeBias() const = 0;
    virtual int random() const = 0;
    virtual VXDateTime now() const = 0;
    virtual std::string applicationName() const = 0;
    virtual std::string applicationVersion() const = 0;
    virtual std::string md5sum(std::string const& text) const = 0;
    virtual void launchBrowser(std::string const& address) const = 0;
    virtual void launchSendrel() const = 0;
    virtual void checkForUpdates() const = 0;
    virtual void alert(std::string const& text) const = 0;
    virtual void updateColors() const = 0;
    virtual VXRootWidget* activeRoot() const = 0;
    virtual VXDialogFrameBase* findDialog(std::string const& tag) const = 0;
    virtual VXPoint mousePosition(VXWidgetBase* widget) const = 0;
    virtual bool isInternetReachable() = 0;

    // --- Delivery to the user interface ---
    virtual void onUpdateWidgets(unsigned int hints, VXObject* extra) = 0;
    virtual void postUpdateWidgets(unsigned int hints, VXObject* extra) = 0;
    virtual void postUpdateWidgets(VXDocumentBase* document, unsigned int hints, VXObject* extra) = 0;
    virtual void postReloadHomeDocument() = 0;
    virtual int testHandler() const;
    virtual std::string uniqueIdentifier() const = 0;
    virtual void sleep(float seconds) = 0;
    virtual float standardWidgetHeight() const = 0;
    virtual void copyTextToClipboard(std::string const& text) const = 0;

    // --- Core services (not virtual) ---
    VXHomeDocument* homeDocument() const { return _homeDocument; }
    VXSettingsDocument* settingsDocument() const { return _settingsDocument; }
    void setSettingsDocument(VXSettingsDocument* document);
    void setHomeDocument(VXHomeDocument* document);
    VXMutex* documentMutex() const { return _documentMutex; }
    bool isDeveloperMachine() const;

    // Units of measure from the application's own registry; never null (nullUnits when not
    // found). Any thread.
    VXUnits const* unitsWithTag(std::string const& tag);
    VXUnits const* unitsForVariable(std::string const& key, UnitsSystem system);
    // By display name, ignoring case and white space at both ends. A name no unit bears gives a
    // custom unit, registered on first use; with register false it gives null and adds nothing.
    VXUnits const* unitsWithName(std::string const& name, bool registerCustom = true);

    // Start-up, documents and background threads.
    VXSettingsDocument* openSettingsDocument();
    VXHomeDocument* openHomeDocument();
    VXDocumentBase* safeOpenDocument(std::string const& path, std::string& error);
    void startFileImportThread();
    void startQuenlorAPIThread();
    // False when refused: an upgrade is already running (or none can be made).
    bool startFileUpgradeThread(std::string const& folder);
    // The import once the running upgrade's thread has finished (main thread).
    void startFileImportThreadAfterUpgrade();
    // The map tile downloads; they end with the background threads, until a home opens. Any thread.
    VXTileQueue* tileQueue() const { return _tileQueue; }

    // Logs: printf-style, any thread.
    void log(char const* format, ...) __attribute__((format(printf, 2, 3)));
    void logMessage(char const* format, ...) __attribute__((format(printf, 2, 3)));

    // Workout start-time probes.
    bool workoutDateTimeFromFile(std::string const& path, VXDateTime& result);
    bool workoutDateTimeFromMemory(std::vector<char> const& bytes, std::string const& extension, VXDateTime& result);

    void applyColorScheme(ColorScheme scheme);
    void volumeMounted(std::string const& path);
    void volumeUnmounted(std::string const& path);
    // A "zyl4://" link: the file it names is fetched over HTTP and, when it is a chart or a chart
    // pack, imported into the active window's chart library.
    void openURL(std::string const& url);
    // The decoded file name at the end of a link, or "" when it could name anything but a file
    // in one folder (separators, "." and "..", control characters, empty).
    static std::string linkFileName(std::string const& link, VXEasyWeb& web);
    // A chart file's magic, or a zip's signature for a pack, within the size of a chart download.
    static bool isChartDownload(std::string const& bytes, bool pack);
    void chartExchange();
    VXAthleteDocument* openAthleteParent(std::string const& path);

    void onTagHelpClicked(std::string const& extra);
    void onQuenlorHelpClicked(std::string const& extra);

protected:
    // Asks all background threads to quit, waits for each and deletes it. The destructor does
    // this too, but a host whose workers call back into it calls it first in its own destructor,
    // while it is still whole.
    void finishBackgroundThreads();
    // Drops waiting tile downloads and tells running ones to quit; true when none runs. Part of
    // stopBackgroundThreads, for hosts that replace it.
    bool stopTileDownloads();
    // The thread that upgrades the previous edition's store in that folder, not yet started.
    virtual VXThread* newUpgradeThread(std::string const& folder);
    // Imports a downloaded chart (its bytes) or chart pack (the path of its temporary file, with
    // the name of the chart to check out) into the root widget's library.
    virtual bool importChartDownload(VXRootWidget* root, std::string const& name, std::string const& data, bool pack);

    VXSettingsDocument* _settingsDocument = nullptr;
    VXHomeDocument* _homeDocument = nullptr;
    std::vector<VXColor> _colors;
    VXFontFactory* _fontFactory = nullptr;
    // Held through their common base, so the application can delete them without the worker classes.
    VXThread* _importFilesThread = nullptr;
    VXThread* _upgradeThread = nullptr;
    VXThread* _quenlorThread = nullptr;
    VXMutex* _documentMutex = nullptr;
    VXAllUnits* _allUnits = nullptr;
    VXTileQueue* _tileQueue = nullptr;

private:
    bool anyBackgroundThreadRunning() const;
    void stopBackgroundThreadsNoWait();
    bool moveAsideUnreadable(std::string const& path);

    // Guards the colour table: chart threads read it while the main thread rebuilds it.
    mutable std::shared_mutex _colorsMutex;
};

// The one application object; null before its construction and after its destruction.
VXApp* theVXApp();
