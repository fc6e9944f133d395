#pragma once

#include "runtime/VXPlatform.h" // ColorScheme
#include "workout/VXDocumentBase.h"

#include <mutex>
#include <string>

class VXWindowState;

// Settings of the user of this computer that are needed before a data store is open: the data
// store's folder, the main window's state, the colour scheme and the crash-detect counter that
// decides on safe mode. Stored in the settings file ("zyl4settings").
//
// Loaded, changed and saved on the main thread. The data directory is also read by worker
// threads, so it is kept behind a lock and handed out as a copy.
class VXSettingsDocument : public VXDocumentBase {
public:
    VXSettingsDocument();
    ~VXSettingsDocument() override;

    static std::string defaultExtension() { return "zyl4settings"; }
    // The data directory of the application's settings document; without one, the folder of
    // the application's home document; else empty. Any thread.
    static std::string currentDataDirectory();

    std::string dataDirectory() const;
    void setDataDirectory(std::string const& folder);
    // The data directory joined with "ZYL4.zyl4home".
    std::string homeDocumentPath() const;

    ColorScheme colorScheme() const { return _colorScheme; }
    void setColorScheme(ColorScheme scheme) { _colorScheme = scheme; }

    VXWindowState const* windowState() const { return _windowState; }
    // Takes ownership; the state held before is deleted.
    void setWindowState(VXWindowState* state);

    // The map tile server's address or address template of the user's choice, empty for the
    // program's default; applied to the tile downloads when the document is opened. An address
    // the downloads refuse is not kept.
    std::string const& tileAddress() const { return _tileAddress; }
    bool setTileAddress(std::string const& address);

    unsigned int crashDetect() const { return _crashDetect; }
    void resetCrashDetect();
    void bumpCrashDetect();
    // Set by the last load: the stored counter was above 2.
    bool safeMode() const { return _safeMode; }

    // Implemented by the shell: whether the path lies inside the data directory.
    virtual bool isInDataStore(std::string const& path) const = 0;

    bool needsUpdateDocument() override { return false; }
    std::string documentTitle() const override;
    void clearDocument() override;
    void postOpenDocument() override;
    void updateDocument() override {}
    bool loadDocument(VXReader* reader, std::string const& extension, std::string& error) override;
    bool writeDocument(VXWriter* writer) override;

private:
    void decodeDocument(VXStructValue const& value);

    mutable std::mutex _dataDirectoryMutex;
    std::string _dataDirectory;
    VXWindowState* _windowState = nullptr;
    ColorScheme _colorScheme = ColorSchemeDark;
    std::string _tileAddress;
    unsigned int _crashDetect = 0;
    bool _safeMode = false;
};
