/*
 * Runs a top-level window: it builds the menus, shows the title of its current document, takes
 * dropped files and tells the application when the window becomes active or goes away. The window
 * registers itself with the application at the end of its construction and leaves it in its
 * destructor. Closing goes through closeEvent, which saves the window state first, then closes the
 * root views and lets go of the document. A drop is reduced to local paths, sorted by kind and
 * handed to the application's import. Two document pointers are kept apart: the owner, told when
 * the window is destroyed, and the current document, which feeds the title.
 */
#include "BVMainWindow.h"

#include "BVApp.h"
#include "BVContentView.h"
#include "BVDocumentController.h"
#include "BVRootView.h"
#include "BVWindowState.h"
#include "BrevloApplication.h"
#include "DocumentBase.h"

#include "charts/VXChartDocument.h"
#include "home/VXSettingsDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXStringHelpers.h"
#include "workout/VXDocumentBase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>


BVMainWindow::BVMainWindow(DocumentBase* owner) : _owner(owner)
{
    // Closing deletes the object, so a window must be made with new, and no pointer to it may be
    // used after the close has gone through.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    _content = new BVContentView(this);
    setCentralWidget(_content);
    resize(1200, 800);
    BVApp* app = theApp();
    // The first window takes the frame the last one closed with.
    bool first = true;
    // Stays true when the list is empty or holds just this window, so it does not matter whether
    // the list already includes it; one other window makes it false.
    for (BVMainWindow* other : app->mainWindows())
        first = first && other == this;
    if (first)
        if (VXSettingsDocument* settings = app->settingsDocument())
            if (auto const* state = dynamic_cast<BVWindowState const*>(settings->windowState()))
                state->restoreWindow(*this);
    buildMenus();
    // Installed on the application, since a click goes to the child widget under the mouse and
    // would not pass through this window's own handlers first.
    qApp->installEventFilter(this);
    updateTitle();
    // A new window opens in front of the others.
    app->mainWindowActivated(this);
}

// The filter goes first, so no event reaches a window half torn down. The owner may have been
// closed before its window, so its pointer is looked up among the open documents before it is
// called.
BVMainWindow::~BVMainWindow()
{
    qApp->removeEventFilter(this);
    theApp()->mainWindowGone(this);
    if (_owner && theApp()->documentController().containsDocument(_owner))
        _owner->windowClosed(this);
}

void BVMainWindow::buildMenus()
{
    // The actions call members of BrevloApplication; under an application object of another class
    // the cast gives null and the menu bar stays empty.
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("New Window"), QKeySequence::New, application, &BrevloApplication::newWindowCommand);
    file->addAction(tr("New Athlete"), application, &BrevloApplication::newAthlete);
    file->addAction(tr("Preferences..."), QKeySequence::Preferences, application, &BrevloApplication::preferencesPanel);
    file->addSeparator();
    file->addAction(tr("Sync with Quenlor"), application, &BrevloApplication::syncWithQuenlor);
    file->addAction(tr("Sendrel"), application, &BrevloApplication::sendrel);
    file->addSeparator();
    file->addAction(tr("Quit"), QKeySequence::Quit, application, [application] { application->terminate(); });
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(tr("Full Screen Top Charts"), application, &BrevloApplication::fullScreenTop);
    view->addAction(tr("Full Screen Bottom Charts"), application, &BrevloApplication::fullScreenBottom);
    view->addAction(tr("Show or Hide Left Explorer"), application, &BrevloApplication::toggleLeftHandExplorer);
    view->addAction(tr("Show or Hide Right Explorer"), application, &BrevloApplication::toggleRightHandExplorer);
    view->addAction(tr("Restore Layout"), application, &BrevloApplication::restoreLayout);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("ZYL4 Help"), application, &BrevloApplication::onlineHelp);
    help->addAction(tr("User's Guide"), application, &BrevloApplication::onlineUsersGuide);
    help->addAction(tr("Expression Guide"), application, &BrevloApplication::onlineExpressionsGuide);
    help->addSeparator();
    help->addAction(tr("Show Log File"), application, &BrevloApplication::findLogFile);
    help->addAction(tr("Show Data Store"), application, &BrevloApplication::findDataStore);
    help->addSeparator();
    help->addAction(tr("About ZYL4"), application, &BrevloApplication::aboutPanel);
}

void BVMainWindow::setDocument(DocumentBase* document)
{
    _document = document;
    updateTitle();
}

// Both pointers are checked on their own, as the same document can be owner and current document
// at once. Clearing the owner also keeps the destructor from calling it.
void BVMainWindow::documentClosed(DocumentBase* document)
{
    if (_document == document)
        setDocument(nullptr);
    if (_owner == document)
        _owner = nullptr;
}

// With no document, or one with an empty title, the application's name stands alone; otherwise a
// title "Run" gives the name followed by " - Run".
QString BVMainWindow::titleForDocument(DocumentBase const* document)
{
    QString const name = QString::fromStdString(theApp()->applicationName());
    std::string const title = document ? document->title() : std::string();
    if (title.empty())
        return name;
    return name + " - " + QString::fromUtf8(title.data(), qsizetype(title.size()));
}

void BVMainWindow::updateTitle()
{
    // "[*]" is where Qt puts the edited mark.
    setWindowTitle(titleForDocument(_document) + "[*]");
    // Shows or clears the mark at the "[*]" placeholder, so the title set before it must contain
    // one.
    setWindowModified(_document && _document->isDocumentEdited());
}

void BVMainWindow::saveWindowState()
{
    BVApp* app = theApp();
    VXSettingsDocument* settings = app->settingsDocument();
    if (!settings)
        return;
    auto* state = new BVWindowState();
    state->captureWindow(*this);
    settings->setWindowState(state);
    settings->setDocumentModified(true);
    std::string error;
    settings->saveDocument(error);
}

// The flag lets the teardown run once: a further close event goes straight to the base class. The
// state is saved while the root views still exist, because the loop after it closes them.
void BVMainWindow::closeEvent(QCloseEvent* event)
{
    if (_closed) {
        QMainWindow::closeEvent(event);
        return;
    }
    _closed = true;
    saveWindowState();
    // Each root view's peer ends with its view: its document closes, its root goes.
    QList<BVRootView*> const views = _content->rootViews();
    // Walks a copy of the list, last view first, so a change to the content view's own list cannot
    // upset the loop. Deletion waits for the event loop, since code of a view may still be on the
    // call stack.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        (*it)->closeRoot();
        (*it)->hide();
        (*it)->deleteLater();
    }
    _activeView.clear();
    setDocument(nullptr);
    QMainWindow::closeEvent(event);
}

void BVMainWindow::changeEvent(QEvent* event)
{
    // The window the user activates last is the one the commands act on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !_closed)
        theApp()->mainWindowActivated(this);
    QMainWindow::changeEvent(event);
}

// Accepts whatever is dragged in; what it holds is looked at when it is dropped.
void BVMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void BVMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void BVMainWindow::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    if (event->mimeData()->hasUrls())
        for (QUrl const& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile().toStdString());
    // What is dropped goes to this window, also when another one is in front.
    theApp()->mainWindowActivated(this);
    if (performDragOperation(paths))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Returns false when there is no active root, and the drop is then ignored. Otherwise it returns
// true, even if each path was passed over. The three lists are filled by separate tests, so a path
// that meets two of them lands in both lists.
bool BVMainWindow::performDragOperation(std::vector<std::string> const& paths)
{
    BVApp* app = theApp();
    if (!app->activeRoot())
        return false;
    VXSettingsDocument* settings = app->settingsDocument();
    std::vector<std::string> packs, charts, workouts;
    std::vector<VXImportSource::Refused> refused;
    for (std::string const& path : paths) {
        std::string const extension = app->pathExtension(path);
        // Files already in the data store are skipped without a message, so they are not imported
        // onto themselves.
        if (settings && settings->isInDataStore(path))
            continue;
        bool const chart = extension == VXChartDocument::defaultExtension();
        bool const workout = BVDocumentController::hasWorkoutFileName(path);
        // A file that would be opened is looked at by its type first: the open of a pipe would
        // hold the window until something wrote to it.
        if (chart || workout || app->utf8CompareNoCase(extension, "zip") == 0) {
            // An empty text means the file may be taken. A refused path leaves the loop here,
            // before isChartPack sees it. With one refused file and one good workout, the import
            // gets both lists and no alert comes from here; with the refused file alone, the alert
            // below tells of it.
            std::string const refusal = VXImportSource::refusal(path);
            if (!refusal.empty()) {
                refused.push_back({path, refusal});
                continue;
            }
        }
        if (VXChartDocument::isChartPack(path))
            packs.push_back(path);
        if (chart)
            charts.push_back(path);
        if (workout)
            workouts.push_back(path);
    }
    app->importDroppedFiles(packs, charts, workouts, refused);
    // Without a page to tell them in the import's outcome, they are told at once.
    if (workouts.empty() && !refused.empty())
        app->alert(VXImportSource::text(refused));
    return true;
}

// Sees the events of the whole application, hence the test that the widget belongs to this window.
// From the clicked widget it climbs through the parents and activates the nearest root view,
// stopping at the window itself. The press is not consumed, so the widget still gets its click.
bool BVMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            for (QWidget* w = widget; w && w != this; w = w->parentWidget())
                if (auto* view = qobject_cast<BVRootView*>(w)) {
                    view->setActiveView(true);
                    break;
                }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
