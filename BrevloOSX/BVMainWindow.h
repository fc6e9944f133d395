#pragma once

#include <QMainWindow>
#include <QPointer>

#include <string>
#include <vector>

class BVContentView;
#include "BVRootView.h"
class DocumentBase;

// A document window: a content view of root views, one of them active. Restores and saves its
// frame through the settings document, takes dropped files, and makes the root view under a
// click active before the click is handled. Also plays the window controller: the document it
// shows in its title.
class BVMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BVMainWindow(DocumentBase* owner);
    ~BVMainWindow() override;

    BVContentView* contentView() const { return _content; }
    BVRootView* activeView() const { return _activeView.data(); }
    void setActiveView(BVRootView* view) { _activeView = view; }

    // The window controller's document: the active view's document.
    DocumentBase* document() const { return _document; }
    void setDocument(DocumentBase* document);
    void documentClosed(DocumentBase* document);
    // "ZYL4 Build n - title", or the application name alone.
    static QString titleForDocument(DocumentBase const* document);
    void updateTitle();
    // Closed: on its way out, no longer one of the application's windows.
    bool isClosed() const { return _closed; }

    // What a drop of these paths does: chart packs and charts go to the chart library, workout
    // files to the import. False when there is no root widget to take them.
    static bool performDragOperation(std::vector<std::string> const& paths);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveWindowState();
    void buildMenus();

    BVContentView* _content = nullptr;
    QPointer<BVRootView> _activeView;
    DocumentBase* _document = nullptr;
    DocumentBase* _owner = nullptr;
    bool _closed = false;
};
