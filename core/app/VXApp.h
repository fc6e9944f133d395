#pragma once

#include "mainwindow/VXAppHost.h"

#include <map>
#include <string>
#include <vector>

class VXChartLinkDownload;
class VXEasyWeb;
class VXFontFactory;
class VXThread;
class VXTileQueue;

// The application object. The host constructs exactly one object of its own subclass before
// any other core code runs; the core reaches it through theVXApp(), or through the part of it that
// its layer may use: theVXPlatform(), theDocumentHost(), theAppHost(). Platform services are
// virtual operations that the host implements; the start-up, the background threads, links and
// volumes are the application's own.
class VXApp : public VXAppHost {
public:
    VXApp();
    ~VXApp() override;

    VXApp(VXApp const&) = delete;
    VXApp& operator=(VXApp const&) = delete;

    VX_DECLARE_ACTIONMAP()

    // --- Start-up and shut-down ---
    void onReady() override;
    bool stopBackgroundThreads() final;
    void cancelBackgroundWork() final;

    // --- Fonts, from the widgets' font factory ---
    VXFont* font(float size, bool bold, bool italic, bool fixedPitch) override;
    VXFont* font(std::string const& style) override;

    // Start-up, documents and background threads.
    VXSettingsDocument* openSettingsDocument() override;
    VXHomeDocument* openHomeDocument() override;
    using VXAppHost::openHomeDocument;
    using VXAppHost::openSettingsDocument;
    void startFileImportThread() override;
    void startQuenlorAPIThread() override;
    bool startFileUpgradeThread(std::string const& folder) override;
    void startFileImportThreadAfterUpgrade() override;
    void letGoOfThread(VXThread* thread) override;
    // The map tile downloads; they end with the background threads, until a home opens. Any thread.
    VXTileQueue* tileQueue() const { return _tileQueue; }

    void volumeMounted(std::string const& path);
    void volumeUnmounted(std::string const& path);
    // A "zyl4://" link the user agreed to import (the shell asks first), read as VXChartLink reads
    // it; a refused link is alerted with the reason. The file is fetched from the link's host over
    // HTTPS (plain http only to this machine), at most VXChartLink::maxDownloadBytes and without
    // following redirects. A chart file, or a chart pack (a zip, kept in the store's trash while
    // it is read), goes into the active window's chart library, and the chart of the link's name
    // is checked out and shown. A failed download or a file of neither kind is alerted. The
    // download runs on a worker and the rest follows on the main thread once it has the answer;
    // it stops only with the data store's switch or the quit (stopBackgroundThreads), which log
    // and tell it.
    void openURL(std::string const& url);
    // Link downloads under way or not yet taken up (main thread).
    size_t linkDownloads() const { return _linkDownloads.size(); }
    void onLinkDownloaded(std::string const& extra);
    // Tells that a download was given up (the text); posted, as the switch that gave it up may
    // not run a box.
    void onLinkGivenUp(std::string const& extra);
    // The decoded file name at the end of a link, or "" when it could name anything but a file
    // in one folder (separators, "." and "..", control characters, empty).
    static std::string linkFileName(std::string const& link, VXEasyWeb& web);
    // A chart file's magic, or a zip's signature for a pack, within the size of a chart download.
    static bool isChartDownload(std::string const& bytes, bool pack);
    void chartExchange() override;
    VXAthleteDocument* openAthleteParent(std::string const& path);

    void onTagHelpClicked(std::string const& extra);
    void onQuenlorHelpClicked(std::string const& extra);

protected:
    // Asks all background threads to quit, waits for each and deletes it. The destructor does
    // this too, but a host whose workers call back into it calls it first in its own destructor,
    // while it is still whole.
    void finishBackgroundThreads();
    // The import, upgrade and sync threads, the threads let go of and the tile downloads are told
    // to quit; true when none runs. Part of stopBackgroundThreads and cancelBackgroundWork; a host
    // that counts its running workers itself replaces it.
    virtual bool stopWorkers();
    // Drops waiting tile downloads and tells running ones to quit; true when none runs. Part of
    // stopWorkers, for hosts that replace it.
    bool stopTileDownloads();
    // Tells the threads let go of to quit and deletes those that have ended; true when none runs.
    // Part of stopWorkers, for hosts that replace it.
    bool stopDetachedWork();
    // The thread that upgrades the previous edition's store in that folder, not yet started.
    virtual VXThread* newUpgradeThread(std::string const& folder);
    // Imports a downloaded chart (its bytes) or chart pack (the path of its temporary file, with
    // the name of the chart to check out) into the root widget's library.
    virtual bool importChartDownload(VXRootWidget* root, std::string const& name, std::string const& data, bool pack);

    VXFontFactory* _fontFactory = nullptr;
    // Held through their common base, so the application can delete them without the worker classes.
    VXThread* _importFilesThread = nullptr;
    VXThread* _upgradeThread = nullptr;
    VXThread* _quenlorThread = nullptr;
    VXTileQueue* _tileQueue = nullptr;

private:
    // Main thread only.
    std::vector<VXThread*> _letGoThreads;
    std::map<std::string, VXChartLinkDownload*> _linkDownloads;

    bool anyBackgroundThreadRunning() const;
    void stopBackgroundThreadsNoWait();
    // Tells the chart links' downloads to quit, each logged and told once as given up, and
    // deletes those that have ended; true when none runs.
    bool stopLinkDownloads();
    bool moveAsideUnreadable(std::string const& path);
};

// The one application object; null before its construction and after its destruction.
VXApp* theVXApp();
