#include "BVNativeRootWidget.h"

#include "BVApp.h"
#include "BVMainWindow.h"
#include "BVRootView.h"
#include "DocumentBase.h"

#include "mainwindow/VXRootWidget.h"
#include "workout/VXSyncClaims.h"
#include "workout/VXDocumentBase.h"

#include <QTimer>

#include <utility>

BVNativeRootWidget::BVNativeRootWidget(BVRootView* rootView) : _rootView(rootView)
{
    // The view first: the root builds its tree in its constructor, and each child's view joins
    // this one as it is made.
    createInHost(nullptr, rootView);
    auto* root = new VXRootWidget(this);
    setWidget(root);
    theApp()->addRootWidget(root);
}

BVNativeRootWidget::~BVNativeRootWidget()
{
    closeRootWidget();
}

VXRootWidget* BVNativeRootWidget::rootWidget() const
{
    return dynamic_cast<VXRootWidget*>(widget());
}

void BVNativeRootWidget::disableScreenUpdates()
{
    if (_screenHolds++ > 0 || !_rootView)
        return;
    _heldWindow = _rootView->window();
    if (_heldWindow)
        _heldWindow->setUpdatesEnabled(false);
    _holdsBoxes = true;
    theApp()->windowFrozen(true);
}

void BVNativeRootWidget::enableScreenUpdates()
{
    if (_screenHolds <= 0)
        return;
    if (--_screenHolds == 0)
        releaseScreenUpdates();
}

void BVNativeRootWidget::releaseScreenUpdates()
{
    _screenHolds = 0;
    // Enabling again repaints the whole window.
    if (QWidget* window = _heldWindow.data())
        window->setUpdatesEnabled(true);
    _heldWindow.clear();
    if (std::exchange(_holdsBoxes, false))
        theApp()->windowFrozen(false);
}

void BVNativeRootWidget::closeRootWidget()
{
    VXWidgetBase* owner = widget();
    VXRootWidget* root = rootWidget();
    BVApp* app = theApp();
    if (owner)
        // The timer map keeps a plain pointer to its target.
        app->cancelTimersOf(owner);
    if (root) {
        // The explorer lists nothing: the document it listed lets go of this window's root.
        root->exploreDocumentX(std::string());
        root->setDocumentX(nullptr);
    }
    if (_document) {
        VXDocumentBase* document = _document;
        _document = nullptr;
        document->safeCloseDocument();
    }
    if (_rootView && _rootView->document()) {
        _rootView->document()->removeView(_rootView);
        _rootView->setDocument(nullptr);
    }
    // A window that outlives its root is not left frozen.
    if (_screenHolds > 0)
        releaseScreenUpdates();
    _rootView.clear();
    if (owner) {
        app->removeRootWidget(owner);
        setWidget(nullptr);
        delete owner;
    }
}

void BVNativeRootWidget::close()
{
    if (_rootView)
        if (QWidget* window = _rootView->window())
            window->close();
}

void BVNativeRootWidget::navigateAfterSync(std::string const& path)
{
    _waitingForSync = path;
    unsigned int const wait = ++_syncWaits;
    QPointer<BVRootView> view(_rootView);
    QTimer::singleShot(syncWaitMilliseconds, view.data(), [view, path, wait] {
        BVNativeRootWidget* native = view ? view->nativeWidget() : nullptr;
        if (native && native->_syncWaits == wait && native->_waitingForSync == path)
            native->doNavigateNow(path);
    });
}

void BVNativeRootWidget::doNavigateNow(std::string const& path)
{
    if (!_rootView)
        return;
    // The window repaints once, with the document it switched to, not each step on the way.
    disableScreenUpdates();
    navigateNow(path);
    enableScreenUpdates();
}

void BVNativeRootWidget::navigateNow(std::string const& path)
{
    _waitingForSync.clear();
    // A workout the sync is changing on its worker is shown once the sync has saved it; until
    // then the window keeps what it shows.
    if (VXSyncClaims::isClaimedPath(path)) {
        navigateAfterSync(path);
        return;
    }
    BVApp* app = theApp();
    VXRootWidget* root = rootWidget();
    if (root)
        root->setDocumentX(nullptr);
    if (_document) {
        VXDocumentBase* document = _document;
        _document = nullptr;
        document->safeCloseDocument();
    }
    if (DocumentBase* shown = _rootView->document())
        shown->removeView(_rootView);
    _rootView->setDocument(nullptr);
    BVMainWindow* window = _rootView->mainWindow();
    if (window && window->activeView() == _rootView)
        window->setDocument(nullptr);

    if (!path.empty()) {
        std::string error;
        bool waiting = false;
        if (VXDocumentBase* document = VXSyncClaims::openUnlessClaimed(path, error, waiting)) {
            document->updateDocument();
            if (auto* platform = static_cast<DocumentBase*>(document->handle())) {
                _rootView->setDocument(platform);
                platform->addView(_rootView);
                if (window && window->activeView() == _rootView)
                    window->setDocument(platform);
            }
            _document = document;
            if (root)
                root->setDocumentX(document);
            return;
        }
        if (waiting) {
            // Claimed between the look above and the open.
            navigateAfterSync(path);
            return;
        }
        app->log("[WINDOW] %s could not be shown: %s", path.c_str(), error.c_str());
    }
    if (root)
        root->setDocumentX(nullptr);
}

void BVNativeRootWidget::doExploreNow(std::string const& path)
{
    // A copy: the path may belong to the explorer that this replaces.
    if (VXRootWidget* root = rootWidget())
        root->exploreDocumentX(std::string(path));
}

void BVNativeRootWidget::postNavigateMessage(std::string const& path)
{
    if (_rootView)
        _rootView->postNavigateMessage(path);
}

void BVNativeRootWidget::postExploreMessage(std::string const& path)
{
    if (_rootView)
        _rootView->postExploreMessage(path);
}

void BVNativeRootWidget::postTerminateMessage()
{
    if (_rootView)
        _rootView->postTerminateMessage();
}

VXRect BVNativeRootWidget::exteriorRect() const
{
    if (!_rootView)
        return VXRect();
    QRect const frame = _rootView->geometry();
    return VXRect(float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height()));
}

void BVNativeRootWidget::setExteriorRect(VXRect)
{
    // The root view follows the window's content.
}

void BVNativeRootWidget::setEnabled(bool) {}

bool BVNativeRootWidget::enabled() const
{
    return true;
}

void BVNativeRootWidget::bringToFront()
{
    // Raised in place: taking the view out of its window would end this very peer.
    if (_rootView)
        _rootView->raise();
}

void BVNativeRootWidget::postAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    if (_rootView)
        _rootView->postAction(sender, message, extra);
}

void BVNativeRootWidget::documentGone(VXDocumentBase* document)
{
    if (_document != document)
        return;
    _document = nullptr;
    if (_rootView)
        _rootView->deleteLater();
}
