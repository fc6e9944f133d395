#pragma once

#include "workout/VXDocumentHost.h"

#include <string>

class VXDialogFrameBase;
class VXRootWidget;
class VXThread;

// What windows, pages and the background work need of the application: its windows, the
// start-up steps, the import, upgrade and sync threads, chart links. Declared with the windows
// and implemented by the application; they reach it through theAppHost().
class VXAppHost : public VXDocumentHost {
public:
    VXAppHost();
    ~VXAppHost() override;

    virtual void onReady() = 0;
    // Everything at work stops, as the data store switches or the program quits: the import,
    // upgrade and sync threads, the threads let go of, the tile downloads, and the chart links'
    // downloads, each of which is logged and told as given up. True when none runs any more.
    virtual bool stopBackgroundThreads() = 0;
    // The status area's Cancel: the import, upgrade or sync it shows stops, with the rest of
    // stopBackgroundThreads but the chart links' downloads, which the person agreed to apart.
    virtual void cancelBackgroundWork() = 0;
    virtual void reloadHomeDocument() = 0;
    virtual void newWindow() = 0;
    virtual void postReloadHomeDocument() = 0;
    virtual VXRootWidget* activeRoot() const = 0;
    virtual VXDialogFrameBase* findDialog(std::string const& tag) const = 0;

    // The start-up documents, opened (or made) from the settings path and the data store.
    virtual VXSettingsDocument* openSettingsDocument() = 0;
    virtual VXHomeDocument* openHomeDocument() = 0;
    using VXDocumentHost::openHomeDocument;
    using VXDocumentHost::openSettingsDocument;

    virtual void startFileImportThread() = 0;
    virtual void startQuenlorAPIThread() = 0;
    // False when refused: an upgrade is already running (or none can be made).
    virtual bool startFileUpgradeThread(std::string const& folder) = 0;
    // The import once the running upgrade's thread has finished (main thread).
    virtual void startFileImportThreadAfterUpgrade() = 0;
    virtual void chartExchange() = 0;
    // A worker whose owner goes before its work ends (a dialog closed while its check waits on
    // the network): told to quit, kept until its work has ended and deleted then. The owner never
    // waits for it. Main thread.
    virtual void letGoOfThread(VXThread* thread) = 0;
    // Once the quit has begun: every document still open closes before the program ends, and its
    // close tells what goes with it.
    virtual bool isQuitting() const;
};

// The one application host; null before its construction and after its destruction.
VXAppHost* theAppHost();
