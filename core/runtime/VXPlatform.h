#pragma once

#include "runtime/VXActionTarget.h"
#include "runtime/VXColor.h"

#include <shared_mutex>
#include <string>
#include <vector>

class VXDate;
class VXDateTime;
class VXFileAttributes;
class VXFileList;
class VXFont;
class VXPoint;
class VXRect;
class VXSize;
class VXThread;
class VXTime;
class VXWidgetBase;

// Appearance stored in the settings document.
enum ColorScheme : int { ColorSchemeDark = 0, ColorSchemeLight = 1 };

// Units system of a lookup.
enum UnitsSystem : int { UnitsEnglish = 0, UnitsMetric = 1 };

// What every layer needs of the platform: the log, paths and files, localized texts, fonts and
// text measure, colours, threads and timers, alerts. The bottom of the application object: the
// document-aware parts derive from it, and the host implements the virtual operations. The
// core below the documents reaches it through theVXPlatform().
class VXPlatform : public VXActionTarget {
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

    VXPlatform();
    ~VXPlatform() override;

    VXPlatform(VXPlatform const&) = delete;
    VXPlatform& operator=(VXPlatform const&) = delete;

    virtual std::string defaultDataStorePath() = 0;
    virtual void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) = 0;
    virtual void enableSleep(bool allow, std::string const& reason) = 0;

    // --- Paths and files (any thread) ---
    virtual std::string logsPath() const = 0;
    // The desktop folder where there is one, else the home folder: a folder that exists.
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
    // Neither replaces a file of the name. The host writes a copy, and a move across file
    // systems, as every stored document is written: on disk, with its folder, before it says done.
    virtual bool copyFile(std::string const& from, std::string const& to, std::string& error) const = 0;
    virtual bool moveFile(std::string const& from, std::string const& to, std::string& error) const = 0;
    virtual bool deleteFile(std::string const& path, std::string& error) const = 0;
    virtual bool setFileReadOnly(std::string const& path, bool readOnly) const = 0;
    virtual void filePicker(std::string const& title, std::string const& message, std::string const& folder,
                            std::vector<std::string>& result) = 0;
    virtual void directoryPicker(std::string const& title, std::string const& message, std::string const& folder,
                                 std::vector<std::string>& result) = 0;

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
    // Fonts come from the widgets' font factory, which the application owns.
    virtual VXFont* font(float size, bool bold, bool italic, bool fixedPitch) = 0;
    virtual VXFont* font(std::string const& style) = 0;
    virtual VXColor color(ColorEnum index) const;
    void applyColorScheme(ColorScheme scheme);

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
    // A box with the text. Any thread: one asked for where a box cannot run now (inside a
    // document's close, under a lock, on a worker, during the quit) is held by the platform and
    // shown once that has ended.
    virtual void alert(std::string const& text) const = 0;
    // Whether a box not shown by the run's end is told at the next start. One about what the
    // program makes again by itself is not: the next start, or its own failure, brings it anew.
    enum class AlertKept : int { PastTheRun, ThisRunOnly };
    // The same for a box that tells of those files (a failed save): a platform that keeps a box
    // past the run's end drops it once they have all been written since.
    virtual void alertAbout(std::string const& text, std::vector<std::string> const& files, AlertKept kept) const
    {
        (void)files;
        (void)kept;
        alert(text);
    }
    virtual void updateColors() const = 0;
    virtual VXPoint mousePosition(VXWidgetBase* widget) const = 0;
    virtual bool isInternetReachable() = 0;
    bool isDeveloperMachine() const;

    // --- Delivery to the user interface ---
    virtual void onUpdateWidgets(unsigned int hints, VXObject* extra) = 0;
    virtual void postUpdateWidgets(unsigned int hints, VXObject* extra) = 0;
    virtual int testHandler() const;
    virtual std::string uniqueIdentifier() const = 0;
    virtual void sleep(float seconds) = 0;
    virtual float standardWidgetHeight() const = 0;
    virtual void copyTextToClipboard(std::string const& text) const = 0;

    // Logs: printf-style, any thread. Each call writes one stamped line: a line end that closes the
    // text is dropped, and control characters within show escaped ("\n", "\xNN").
    void log(char const* format, ...) __attribute__((format(printf, 2, 3)));
    void logMessage(char const* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    std::vector<VXColor> _colors;

private:
    // Guards the colour table: chart threads read it while the main thread rebuilds it.
    mutable std::shared_mutex _colorsMutex;
};

// The one platform object (the application); null before its construction and after its destruction.
VXPlatform* theVXPlatform();
