#pragma once

#include "BVNativeCustomWidget.h"

#include <QPointer>

#include <string>

#include "BVRootView.h"
class VXDocumentBase;
class VXRootWidget;

// The peer of a window's root widget. Made by the root view, it makes and owns the core's root
// widget, holds the document the window shows (one reference, given back when it navigates
// elsewhere or closes) and carries the window-level services: navigate, explore, terminate,
// actions. Drawing and input go through the custom-drawn view it puts into the root view.
class BVNativeRootWidget : public BVNativeCustomWidget {
public:
    explicit BVNativeRootWidget(BVRootView* rootView);
    ~BVNativeRootWidget() override;

    VXRootWidget* rootWidget() const;
    BVRootView* rootView() const { return _rootView.data(); }
    VXDocumentBase* document() const { return _document; }

    // Cancels the root's timers, shows no document, closes the held document and deletes the root.
    void closeRootWidget();
    // Closes the root view's window.
    void close();

    void doNavigateNow(std::string const& path) override;
    void doExploreNow(std::string const& path);
    void postNavigateMessage(std::string const& path) override;
    void postExploreMessage(std::string const& path) override;
    void postTerminateMessage() override;
    VXRect exteriorRect() const override;
    void setExteriorRect(VXRect rect) override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void bringToFront() override;
    // Holds the window's repainting while its tree is rebuilt (nested holds count); the last
    // release repaints it once.
    void disableScreenUpdates() override;
    void enableScreenUpdates() override;
    bool screenUpdatesHeld() const { return _screenHolds > 0; }
    void postAction(std::string const& sender, std::string const& message, std::string const& extra) override;

    // The held document is being deleted: forget it without closing it, and end this window's root.
    void documentGone(VXDocumentBase* document);

    // The path this window waits to show while the sync changes that workout; empty when none.
    std::string const& waitingForSync() const { return _waitingForSync; }
    static constexpr int syncWaitMilliseconds = 100;

private:
    // Shows the path once the sync has let go of it; a later navigation replaces the wait.
    void navigateAfterSync(std::string const& path);

    std::string _waitingForSync;
    unsigned int _syncWaits = 0;
    void releaseScreenUpdates();
    void navigateNow(std::string const& path);

    QPointer<BVRootView> _rootView;
    VXDocumentBase* _document = nullptr;
    int _screenHolds = 0;
    // This window counts among the frozen ones, whose boxes wait.
    bool _holdsBoxes = false;
    // The widget whose updates are held: the window as it was when the hold began.
    QPointer<QWidget> _heldWindow;
};
