#pragma once

#include <QWidget>

#include <string>

class BVMainWindow;
class BVNativeRootWidget;
class DocumentBase;

// Hosts one document in a main window: owns the native root peer, which owns the core's root
// widget. Turns resizing and the deferred messages (navigate, explore, terminate, actions) into
// calls on the peer; once the view leaves its window the peer is gone and they reach nothing.
class BVRootView : public QWidget {
    Q_OBJECT
public:
    explicit BVRootView(QRect const& frame, QWidget* parent = nullptr);
    ~BVRootView() override;

    BVNativeRootWidget* nativeWidget() const { return _native; }
    // The main window that holds the view, or null.
    BVMainWindow* mainWindow() const;

    DocumentBase* document() const { return _document; }
    void setDocument(DocumentBase* document);
    // The document is closing: the view shows none any more.
    void documentClosed(DocumentBase* document);

    bool isActiveView() const;
    void setActiveView(bool active);

    // Delivered later from the event loop, never inside the call; navigate, explore and
    // terminate wait while a modal dialog runs, actions do not.
    void postNavigateMessage(std::string const& path);
    // A navigate message posted and not yet delivered: the window is about to show a document.
    bool navigationPending() const { return _navigationsPending > 0; }
    void postExploreMessage(std::string const& path);
    void postTerminateMessage();
    void postAction(std::string const& sender, std::string const& message, std::string const& extra);

    // Ends the root peer (and with it the root widget and its document).
    void closeRoot();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    BVNativeRootWidget* _native = nullptr;
    DocumentBase* _document = nullptr;
    unsigned int _navigationsPending = 0;
};
