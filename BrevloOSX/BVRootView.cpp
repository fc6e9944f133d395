/*
 * Hosts the native root peer in a Qt widget and keeps the main window's active view and document
 * in line with it. Requests to navigate, explore or act are posted rather than run at once. They
 * hold a guarded pointer to the view, because view or peer may be gone when they run. Resizing
 * goes straight to the peer's root widget.
 */
#include "BVRootView.h"

#include "BVApp.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BrevloApplication.h"
#include "DocumentBase.h"

#include "mainwindow/VXRootWidget.h"

#include <QPointer>

BVRootView::BVRootView(QRect const& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
    _native = new BVNativeRootWidget(this);
}

BVRootView::~BVRootView()
{
    // The peer goes first, while the view it was built on is still whole.
    closeRoot();
    if (_document)
        _document->removeView(this);
}

void BVRootView::closeRoot()
{
    BVNativeRootWidget* native = _native;
    // Cleared before the deletion, so a call that arrives while the peer is being destroyed finds
    // none.
    _native = nullptr;
    delete native;
}

BVMainWindow* BVRootView::mainWindow() const
{
    return qobject_cast<BVMainWindow*>(window());
}

void BVRootView::setDocument(DocumentBase* document)
{
    _document = document;
    update();
}

void BVRootView::documentClosed(DocumentBase* document)
{
    if (_document != document)
        return;
    _document = nullptr;
    // The window may show another document by now, and then it is left alone.
    if (BVMainWindow* window = mainWindow())
        if (window->document() == document)
            window->setDocument(nullptr);
}

bool BVRootView::isActiveView() const
{
    BVMainWindow* window = mainWindow();
    return window && window->activeView() == this;
}

void BVRootView::setActiveView(bool active)
{
    BVMainWindow* window = mainWindow();
    if (window) {
        if (active && window->activeView() != this) {
            // The previous view steps down while the window still names it, since its own branch
            // acts only then. It empties the window's view and document, which are filled again
            // just below.
            if (BVRootView* previous = window->activeView())
                previous->setActiveView(false);
            window->setActiveView(this);
            window->setDocument(_document);
        } else if (!active && window->activeView() == this) {
            window->setActiveView(nullptr);
            window->setDocument(nullptr);
        }
    }
    update();
}

void BVRootView::postNavigateMessage(std::string const& path)
{
    QPointer<BVRootView> self(this);
    ++_navigationsPending;
    theApp()->postWhenNotModal([self, path] {
        if (!self)
            return;
        // Counted off even when the peer has been closed and the navigation itself is dropped.
        --self->_navigationsPending;
        if (self->_native)
            self->_native->doNavigateNow(path);
    });
}

void BVRootView::postExploreMessage(std::string const& path)
{
    QPointer<BVRootView> self(this);
    theApp()->postWhenNotModal([self, path] {
        if (self && self->_native)
            self->_native->doExploreNow(path);
    });
}

void BVRootView::postTerminateMessage()
{
    theApp()->postWhenNotModal([] {
        if (auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance()))
            application->terminate();
    });
}

void BVRootView::postAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    QPointer<BVRootView> self(this);
    theApp()->postToMainThread([self, sender, message, extra] {
        if (self && self->_native)
            if (VXWidgetBase* root = self->_native->widget())
                root->action(sender, message, extra);
    });
}

void BVRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // There is no peer until the constructor has made it, nor after closeRoot.
    if (_native)
        if (VXWidgetBase* root = _native->widget())
            root->onSize(VXSize(float(width()), float(height())));
}
