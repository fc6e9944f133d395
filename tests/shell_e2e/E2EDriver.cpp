/*
 * Plays a scripted first session against the running application from inside its event loop and
 * turns what it sees into an exit status. run() either cancels the first-run wizard or completes
 * it, drops the ride files, opens the ride's and the athlete's charts, types axis bounds and then
 * queues the quit. Steps that depend on the GUI poll through waitUntil(), which keeps events
 * flowing, while modal windows are answered by timers armed beforehand. Mismatches are collected
 * in _failures rather than thrown. finish() belongs after the loop has ended: it compares the
 * files on disk with _rides, using _store and _athleteFolder, which driveWizard() filled in.
 */
#include "E2EDriver.h"

#include "BVApp.h"
#include "BVContentView.h"
#include "BVDialogWindow.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "BVView.h"
#include "BrevloApplication.h"

#include "athlete/VXAthleteDocument.h"
#include "chartconfig/VXChartAxisPage.h"
#include "chartconfig/VXChartConfigDialogBase.h"
#include "chartconfig/VXChartMainPage.h"
#include "charts/VXAxisConfig.h"
#include "data/VXDataFrame.h"
#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXMenubarWidget.h"
#include "widgets/VXNativeWidgetBase.h"
#include "workout/VXWorkoutDocument.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Files of an extension below a folder (ASCII case ignored), sorted.
std::vector<std::string> filesBelow(std::string const& folder, std::string const& extension, bool recursive)
{
    std::vector<std::string> found;
    // With an error code the iterator constructors do not throw for a folder that cannot be opened
    // but give an end iterator, so a missing folder yields an empty list.
    std::error_code code;
    auto take = [&](fs::directory_entry const& entry) {
        if (!entry.is_regular_file())
            return;
        // extension() keeps the dot: "RIDE.FIT" gives ".FIT", which is lowered to ".fit" and
        // compared with "." + "fit". Just the file's side is lowered, so callers pass the
        // extension in lower case and without a dot.
        std::string ext = entry.path().extension().string();
        // The unsigned char parameter matters: tolower is undefined for negative values, which a
        // plain char of a non-ASCII name can have.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == "." + extension)
            found.push_back(entry.path().string());
    };
    if (recursive) {
        for (auto const& entry : fs::recursive_directory_iterator(folder, code))
            take(entry);
    } else {
        for (auto const& entry : fs::directory_iterator(folder, code))
            take(entry);
    }
    // Directory iteration has no defined order. Sorting makes runs repeatable, for instance which
    // ride showRideChart() finds first.
    std::sort(found.begin(), found.end());
    return found;
}

// Loosely: the picture holds drawn plot pixels, several colours over a real share of it.
bool holdsPlot(QImage const& picture)
{
    if (picture.isNull() || picture.width() < 50 || picture.height() < 50)
        return false;
    QImage const image = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    // Samples every second pixel both ways. The mask drops the low four bits of each channel, so
    // near shades count as one colour: 0xF3F4F5 and 0xFFFFFF both become 0xF0F0F0. That keeps
    // slight shading from passing as several colours.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ++counts[image.pixel(x, y) & 0xF0F0F0];
    int total = 0, background = 0;
    for (auto const& [colour, n] : counts) {
        total += n;
        background = std::max(background, n);
    }
    // The most frequent colour is taken as the background. A 400 x 300 picture gives 30000
    // samples, so it needs at least three colours and 300 samples off the background; an empty
    // panel in one colour fails on both counts.
    return counts.size() >= 3 && total - background >= total / 100;
}

// The device files of a folder the drop takes: FIT and SRM rides.
std::vector<std::string> devicesFiles(std::string const& folder)
{
    // Not recursive, and callers rely on it: a look at the Import folder must not count what lies
    // in its fail folder. Each extension is sorted for itself, the FIT files coming before the SRM
    // ones.
    std::vector<std::string> found = filesBelow(folder, "fit", false);
    std::vector<std::string> const srm = filesBelow(folder, "srm", false);
    found.insert(found.end(), srm.begin(), srm.end());
    return found;
}

int logCount(BVApp* app, char const* line)
{
    // Reads the whole log again on each call, so it can be polled while the program writes. A log
    // that cannot be opened counts as 0 occurrences, the same as a line that is absent.
    QFile log(QString::fromStdString(app->logsPath() + "/zyl4.log"));
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count(line)) : 0;
}

} // namespace

E2EDriver::E2EDriver(BrevloApplication& application, std::vector<std::string> rideFolders, std::string artifacts,
                     bool cancelWizard)
    : _application(application), _rideFolders(std::move(rideFolders)), _artifacts(std::move(artifacts)),
      _cancelWizard(cancelWizard)
{
    // Walks the member, since the parameter has been moved from. Folders without device files add
    // nothing; if _rides stays empty, run() skips the import and the charts.
    for (std::string const& folder : _rideFolders)
        for (std::string const& path : devicesFiles(folder))
            _rides.push_back(path);
}

void E2EDriver::fail(std::string const& why)
{
    // Records and returns, nothing more: the caller decides whether to go on. One recorded failure
    // is enough for finish() to return 1.
    std::fprintf(stderr, "e2e: %s\n", why.c_str());
    _failures.push_back(why);
}

bool E2EDriver::waitUntil(std::function<bool()> const& done, int milliseconds, char const* what)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns without
    // processing events. Otherwise each pass runs pending events, which also lets the timers of
    // clickWhenShown() and answerMessageBox() fire, and sleeps briefly to spare the processor. A
    // timeout is recorded here, so callers just return.
    while (!done()) {
        if (clock.elapsed() > milliseconds) {
            fail(std::string("timed out waiting for ") + what);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

VXDialogFrameBase* E2EDriver::shownDialog()
{
    // The active modal widget is put in front so that it wins over other visible dialogs; that it
    // then occurs twice in the list does no harm. Windows that are not a BVDialogWindow, such as a
    // message box, are passed over, and null means no dialog frame is showing.
    QWidget* active = QApplication::activeModalWidget();
    QWidgetList candidates = QApplication::topLevelWidgets();
    if (active)
        candidates.prepend(active);
    for (QWidget* top : candidates) {
        if (!qobject_cast<BVDialogWindow*>(top) || !top->isVisible())
            continue;
        // The frame is not looked up as a widget: it is reached as the owner of one of the views
        // inside the window.
        QList<BVView*> views = top->findChildren<BVView*>();
        for (BVView* view : views)
            if (auto* frame = dynamic_cast<VXDialogFrameBase*>(view->owner()))
                return frame;
    }
    return nullptr;
}

void E2EDriver::clickWhenShown(std::string const& button, int milliseconds)
{
    // Returns at once and leaves the click to a polling timer, so it has to be called before the
    // step that brings up the dialog, as dropRides() does. The clock is on the heap and the button
    // text is captured by value because both must outlive this call.
    auto* timer = new QTimer(&_application);
    auto* clock = new QElapsedTimer();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, clock, button, milliseconds] {
        VXDialogFrameBase* frame = shownDialog();
        if (!frame && clock->elapsed() < milliseconds)
            return;
        // Stopped before the click: if events are processed while action() runs, another tick
        // would use the deleted clock and click a second time.
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!frame) {
            fail("no dialog showed for the button \"" + button + "\"");
            return;
        }
        frame->action(button, "clicked", "");
    });
    timer->start(100);
}

void E2EDriver::answerMessageBox(int milliseconds)
{
    // The same arrangement as clickWhenShown(), but for a QMessageBox, which shownDialog() does
    // not find. It must be armed before the command that shows the box.
    auto* timer = new QTimer(&_application);
    auto* clock = new QElapsedTimer();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, clock, milliseconds] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && clock->elapsed() < milliseconds)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        // A box without a default button ends here too, with the same message, because there is
        // nothing to press.
        if (!box || !box->defaultButton()) {
            fail("no message box showed");
            return;
        }
        // The text is taken before the click, which closes the box. checkCompanionImport() waits
        // for this list to become non-empty.
        _messageBoxes.push_back(box->text().toStdString());
        box->defaultButton()->click();
    });
    timer->start(100);
}

void E2EDriver::cancelWizard()
{
    if (!waitUntil([] { return shownDialog() != nullptr; }, 60000, "the first-run wizard")) {
        // Queued rather than called, so that the quit runs from the event loop and not in the
        // middle of this function.
        QTimer::singleShot(0, &_application, [this] { _application.terminate(); });
        return;
    }
    shownDialog()->action("cancel", "clicked", "");
    // The wizard was the only window: the program ends with it, through its own shut-down.
    auto* guard = new QTimer(&_application);
    guard->setSingleShot(true);
    QObject::connect(guard, &QTimer::timeout, &_application, [this] {
        fail("the program went on after the first-run wizard was cancelled");
        _application.terminate();
    });
    // Nothing stops the guard. If the program ends within the 60 seconds the loop is gone before
    // it can fire; otherwise it records the failure and quits, so the run cannot hang here.
    guard->start(60000);
}

void E2EDriver::checkCompanionImport()
{
    BVApp* app = theApp();
    // A missing line is recorded, but the check of the menu command still goes ahead.
    if (logCount(app, "no announcements are watched") == 0)
        fail("start-up did not say that no companion announcements are watched");
    // The menu's Sendrel command, as the burger menu's entry.
    answerMessageBox(20000);
    _application.sendrel();
    // These 30 seconds outlast the 20 of the polling timer, so a box that does not appear is
    // recorded there first and then here as a timeout.
    if (!waitUntil([this] { return !_messageBoxes.empty(); }, 30000, "the companion's message"))
        return;
    // The expected answer is that the companion is not found; any other text in the first box is a
    // failure.
    if (_messageBoxes.front().find("Sendrel was not found") == std::string::npos)
        fail("the Sendrel command said: " + _messageBoxes.front());
}

void E2EDriver::run()
{
    if (_cancelWizard) {
        cancelWizard();
        return;
    }
    bool imported = false;
    if (makeDataStore()) {
        // The maps of this run and of the next start ask this machine, never a real tile server.
        if (VXSettingsDocument* settings = theApp()->settingsDocument())
            settings->setTileAddress("http://127.0.0.1:9");
        checkCompanionImport();
        // Without rides dropRides() is not called and imported stays false, which also skips the
        // athlete's charts below. The result of showRideChart() is not needed: its failures are
        // already recorded, and the athlete's charts are checked regardless.
        imported = !_rides.empty() && dropRides();
        if (imported)
            showRideChart();
    }
    // Also when something failed: the picture shows what the window held.
    if (theApp()->mainWindow())
        saveScreenshot("e2e-main-window.png");
    if (imported && showAthleteCharts()) {
        saveScreenshot("e2e-athlete-window.png");
        checkChartBounds();
    }
    if (_rides.empty()) {
        std::printf("e2e: no rides in the given folders; the import and the chart are skipped.\n");
        // Tells finish() to leave out the comparison of dropped and stored rides.
        _skipped = true;
    }
    // The application's own quit command.
    QTimer::singleShot(0, &_application, [this] { _application.terminate(); });
}

bool E2EDriver::makeDataStore()
{
    // A first start without a data store shows the first-run wizard.
    if (!waitUntil([] { return shownDialog() != nullptr; }, 60000, "the first-run wizard"))
        return false;
    // Has to be checked before driveWizard(), since afterwards a home document is expected to
    // exist.
    if (theApp()->homeDocument()) {
        fail("a data store was made before the wizard finished");
        return false;
    }
    if (!driveWizard(shownDialog()))
        return false;
    return waitUntil([] { return theApp()->activeRoot() && theApp()->activeRoot()->document(); }, 60000,
                     "the window of the new data store");
}

bool E2EDriver::goTo(VXDialogFrameBase* wizard, std::string const& page)
{
    wizard->action("next", "clicked", "");
    // The shown dialog must still be this wizard, so another dialog on top of it, or a page that
    // refuses to move on, ends in a timeout. The temporary string behind c_str() lives until the
    // whole condition has been evaluated, long enough for the message.
    if (!waitUntil([&] { return shownDialog() == wizard && wizard->currentPage() && wizard->currentPage()->tag() == page; },
                   20000, ("the wizard's page " + page).c_str()))
        return false;
    // A picture of each page for whoever looks at the run.
    QWidget* window = QApplication::activeModalWidget();
    // A fallback for a wizard that is not modal: the first visible dialog window is taken, and
    // later ones are ignored once window is set.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!window && qobject_cast<BVDialogWindow*>(top) && top->isVisible())
            window = top;
    if (window) {
        QDir().mkpath(QString::fromStdString(_artifacts));
        window->grab().save(QString::fromStdString(_artifacts + "/e2e-wizard-" + page + ".png"), "PNG");
    }
    return true;
}

void E2EDriver::type(VXDialogPageBase* page, std::string const& item, std::string const& value)
{
    page->setStringValue(item, value);
    // As a typed change: the page and the frame validate again.
    page->action(item, "changed", "");
}

bool E2EDriver::driveWizard(VXDialogFrameBase* wizard)
{
    if (!waitUntil([&] { return wizard->currentPage() && wizard->currentPage()->tag() == "welcome"; }, 20000,
                   "the wizard's welcome page"))
        return false;
    // The data store where the wizard proposes it; settings and units as they come.
    if (!goTo(wizard, "location") || !goTo(wizard, "settings") || !goTo(wizard, "mode"))
        return false;
    // The button is selected first and then reported as clicked. The next goTo() expects the page
    // that belongs to this choice.
    wizard->currentPage()->setButtonSelected("fresh", true);
    wizard->currentPage()->action("fresh", "clicked", "");
    if (!goTo(wizard, "fresh"))
        return false;
    // Fetched after goTo() has confirmed the page, and used just until the wizard moves on to the
    // summary.
    VXDialogPageBase* athlete = wizard->currentPage();
    type(athlete, "first", "Test");
    type(athlete, "last", "Rider");
    type(athlete, "weight", "70");
    type(athlete, "ftp", "250");
    type(athlete, "thr", "160");
    type(athlete, "mhr", "185");
    if (!goTo(wizard, "summary"))
        return false;
    // Finished.
    wizard->action("next", "clicked", "");
    if (!waitUntil([] { return shownDialog() == nullptr; }, 60000, "the wizard to finish"))
        return false;
    BVApp* app = theApp();
    VXHomeDocument* home = app->homeDocument();
    if (!home) {
        fail("the wizard made no data store");
        return false;
    }
    _store = app->settingsDocument()->dataDirectory();
    // The unique name is made of the last and first names typed above, "Rider" and "Test";
    // showAthleteCharts() uses the same one, so change them together. Dropping the file name
    // leaves the folder in which showRideChart() and finish() look for workouts.
    _athleteFolder = app->removeLastPathComponent(home->athletePathFromUniqueName("Rider_Test"));
    if (_athleteFolder.empty() || !fs::exists(_athleteFolder)) {
        fail("the wizard made no athlete");
        return false;
    }
    return true;
}

bool E2EDriver::dropRides()
{
    BVApp* app = theApp();
    // The dropped-files page asks for the athlete; its Import button takes them.
    clickWhenShown("close", 30000);
    if (!BVMainWindow::performDragOperation(_rides)) {
        fail("the window refused the drop");
        return false;
    }
    std::string const import = _store + "/Import";
    // The import thread logs the end of each run; the one the drop started ends last.
    int const runsBefore = logCount(app, "IMPORT: Finished import.");
    // Both conditions are needed: with one finished run logged before, a second line must appear,
    // and the import folder must hold no more device files. Files moved on to Import/fail do not
    // keep the wait going.
    return waitUntil(
        [&] { return logCount(app, "IMPORT: Finished import.") > runsBefore && devicesFiles(import).empty(); },
        600000, "the import of the dropped rides");
}

bool E2EDriver::showRideChart()
{
    BVApp* app = theApp();
    std::string ride;
    for (std::string const& path : filesBelow(_athleteFolder, VXWorkoutDocument::defaultExtension(), true)) {
        std::string error;
        VXDocumentBase* document = app->safeOpenDocument(path, error);
        auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
        // A ride: a bike sport, whose default charts draw power.
        bool power = false;
        // One frame with a power vector is enough, so the loop stops there.
        if (workout && subsportToSport(workout->sportType()) == xBIKE)
            for (auto it = workout->beginFrame(); it != workout->endFrame() && !power; ++it)
                power = (*it)->vectorByName("power") != nullptr;
        // Closed before the result is used, whether or not it was a workout. A file that does not
        // open gives null and is simply passed over.
        if (document)
            document->safeCloseDocument();
        if (power) {
            ride = path;
            break;
        }
    }
    if (ride.empty()) {
        fail("no imported bike ride has power");
        return false;
    }
    BVMainWindow* window = app->mainWindow();
    if (!window || !window->activeView() || !window->activeView()->nativeWidget()) {
        fail("no main window");
        return false;
    }
    // What the explorer's selection does: the window switches to the ride.
    window->activeView()->nativeWidget()->postNavigateMessage(ride);
    // The post does not show the ride by itself, so the active root is asked for anew on each poll
    // until its document has the ride's path.
    if (!waitUntil([&] { VXRootWidget* root = app->activeRoot();
                         return root && root->document() && root->document()->absolutePath() == ride; },
                   60000, "the window to show the ride"))
        return false;
    // The athlete's first rides of the sport brought its default workout charts: a tab each.
    VXRootWidget* root = app->activeRoot();
    VXViewWidget* top = root->topView();
    std::vector<std::string> defaults;
    app->homeDocument()->defaultCharts(defaults, xWORKOUTLEVEL, root->sportFolder());
    if (defaults.empty() || !top || !top->tabBar()) {
        fail("the ride's sport \"" + root->sportFolder() + "\" has no default charts to show");
        return false;
    }
    // The first missing tab ends the check; the list order matters again below, where the last
    // chart is selected.
    for (std::string const& name : defaults)
        if (!top->tabBar()->hasTag(name)) {
            fail("the ride's default chart " + name + " has no tab");
            return false;
        }
    // The sport's chart pack, listed last, draws the ride.
    if (!top->selectChart(defaults.back())) {
        fail("the tab of " + defaults.back() + " cannot be selected");
        return false;
    }
    return waitUntil([&] {
        // The root and panel are looked up on each poll instead of keeping the outer pointers, so
        // a panel that appears or changes during the wait is picked up. Visibility alone is not
        // enough: the grabbed picture has to pass holdsPlot().
        VXRootWidget* root = app->activeRoot();
        VXCustomWidget* panel = root && root->topView() ? root->topView()->currentPanel() : nullptr;
        auto* view = panel && panel->nativeWidget() ? static_cast<QWidget*>(panel->nativeWidget()->handle()) : nullptr;
        return view && view->isVisible() && holdsPlot(view->grab().toImage());
    }, 120000, "the ride's chart to be drawn");
}

bool E2EDriver::showAthleteCharts()
{
    BVApp* app = theApp();
    std::string const athletePath = app->homeDocument()->athletePathFromUniqueName("Rider_Test");
    BVMainWindow* window = app->mainWindow();
    if (!window || !window->activeView() || !window->activeView()->nativeWidget()) {
        fail("no main window");
        return false;
    }
    window->activeView()->nativeWidget()->postNavigateMessage(athletePath);
    if (!waitUntil([&] { VXRootWidget* root = app->activeRoot();
                         return root && root->document() && root->document()->absolutePath() == athletePath; },
                   60000, "the window to show the athlete"))
        return false;
    // A new athlete's charts and those of every sport of the imported rides: a tab each.
    VXRootWidget* root = app->activeRoot();
    auto* athlete = dynamic_cast<VXAthleteDocument*>(root->document());
    VXViewWidget* top = root->topView();
    if (!athlete || !top || !top->tabBar()) {
        fail("the athlete's window has no charts");
        return false;
    }
    // Several subsports can map to one sport. The set merges them, so the default charts of each
    // sport are asked for once.
    std::set<std::string> sports = {std::string()};
    for (std::string const& sport : athlete->sportTypesInUse())
        sports.insert(subsportToSport(sport));
    for (std::string const& sport : sports) {
        std::vector<std::string> defaults;
        app->homeDocument()->defaultCharts(defaults, xATHLETELEVEL, sport);
        for (std::string const& name : defaults)
            if (!top->tabBar()->hasTag(name)) {
                fail("the athlete's default chart " + name + " has no tab");
                return false;
            }
    }
    std::vector<std::string> load;
    // The first bike chart at athlete level is the one selected here; checkChartBounds() picks it
    // the same way and opens its settings.
    app->homeDocument()->defaultCharts(load, xATHLETELEVEL, xBIKE);
    if (load.empty() || !top->selectChart(load.front())) {
        fail("the athlete's training-load chart cannot be selected");
        return false;
    }
    // For the picture only: the chart is given a while to draw; how long it takes is not checked.
    QElapsedTimer clock;
    clock.start();
    // Written out instead of using waitUntil(), which would record a failure on timeout. After 60
    // seconds without a plot the function still returns true.
    while (clock.elapsed() < 60000) {
        VXCustomWidget* panel = top->currentPanel();
        auto* view = panel && panel->nativeWidget() ? static_cast<QWidget*>(panel->nativeWidget()->handle()) : nullptr;
        if (view && view->isVisible() && holdsPlot(view->grab().toImage()))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

bool E2EDriver::checkChartBounds()
{
    BVApp* app = theApp();
    // The program runs in the locale the environment names (the run under a decimal-comma locale
    // would prove nothing in English).
    char const* wanted = std::getenv("LC_ALL");
    // With nullptr setlocale() only reports the current locale. The test applies just when LC_ALL
    // contains an underscore: "de_DE.UTF-8" must then match exactly, while "C" or an unset
    // variable is not checked.
    char const* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (wanted && std::strchr(wanted, '_') && (!numeric || std::strcmp(numeric, wanted) != 0)) {
        fail(std::string("the program runs in ") + (numeric ? numeric : "no locale") + ", not in " + wanted);
        return false;
    }
    bool const decimalComma = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    // Most mismatches below are recorded without leaving the function, so that one run reports
    // several. The final result comes from comparing this count with the one at the end.
    size_t const failuresBefore = _failures.size();
    VXRootWidget* root = app->activeRoot();
    VXViewWidget* top = root ? root->topView() : nullptr;
    std::vector<std::string> load;
    app->homeDocument()->defaultCharts(load, xATHLETELEVEL, xBIKE);
    if (!top || load.empty()) {
        fail("no training-load chart to configure");
        return false;
    }
    // The settings dialog of the window's charts.
    auto settings = [top] {
        // Null means that the dialog is not open; openAxisPage() waits for it to appear and
        // closeSettings() for it to be gone.
        return dynamic_cast<VXChartConfigDialogBase*>(top->childWithTag("chartconfig|" + top->tag()));
    };
    // The settings of the chart opened at an axis page, as its menu opens them.
    auto openAxisPage = [&](std::string const& tag) -> VXChartAxisPage* {
        if (!top->configureChart(load.front(), tag)) {
            fail("the training-load chart's settings do not open at " + tag);
            return nullptr;
        }
        VXChartAxisPage* page = nullptr;
        // page is set from inside the wait. The dialog, its main page and the selected page are
        // looked up on each pass, as any of them may not be there yet.
        waitUntil([&] {
            VXChartConfigDialogBase* dialog = settings();
            VXChartMainPage* main = dialog ? dialog->mainPage() : nullptr;
            page = main ? dynamic_cast<VXChartAxisPage*>(main->findPage(main->selectedPage())) : nullptr;
            return page != nullptr && page->tag() == tag;
        }, 30000, ("the axis page " + tag).c_str());
        return page;
    };
    auto closeSettings = [&] {
        if (VXChartConfigDialogBase* dialog = settings())
            dialog->action(dialog->tag(), "enddialog", "ok");
        waitUntil([&] { return settings() == nullptr; }, 30000, "the chart's settings to close");
    };
    auto typeInto = [](VXChartAxisPage* page, std::string const& field, std::string const& text) {
        // Sends "completed", a finished entry, where type() sends "changed" for the wizard's
        // fields. The callers then read the stored bound back from axisConfig().
        page->setStringValue(field, text);
        page->action(field, "completed", "");
    };
    auto fixBound = [](VXChartAxisPage* page, char const* box) {
        page->setButtonSelected(box, false);
        page->action(box, "clicked", "");
    };

    // A figure: the maximum typed as the locale writes 1250 and 57.5.
    VXChartAxisPage* y = openAxisPage("yaxis" + uTSSPERDAY);
    if (!y)
        return false;
    VXUnits const* editing = y->unitsForEditing();
    fixBound(y, "autoscalemax");
    // The text to type comes from the page's own units. Under a decimal comma it must be "1.250",
    // with the dot grouping thousands; reading that dot as a decimal point would store 1.25, which
    // the comparison with 1250 catches. Without units the text is empty and the comparison fails.
    std::string const thousands = editing ? editing->format(1250, INT_MAX) : std::string();
    if (decimalComma && thousands != "1.250")
        fail("1250 shows as \"" + thousands + "\" under a decimal-comma locale");
    typeInto(y, "maxscale", thousands);
    if (!y->axisConfig() || y->axisConfig()->maxScaleX() != 1250)
        fail("the maximum typed as \"" + thousands + "\" was stored as " +
             (y->axisConfig() ? std::to_string(y->axisConfig()->maxScaleX()) : std::string("nothing")));
    char half[32];
    // snprintf follows LC_NUMERIC, so this gives "57,5" under a decimal comma and "57.5"
    // otherwise. Stored at whole points it has to become 58; a reader that stops at the separator
    // would give 57.
    std::snprintf(half, sizeof half, "%.1f", 57.5);
    typeInto(y, "maxscale", half);
    if (!y->axisConfig() || y->axisConfig()->maxScaleX() != 58)
        fail(std::string("the maximum typed as \"") + half + "\" was not stored as 58 (57.5 at whole points)");
    if (decimalComma && y->stringValue("maxscale") != "58")
        fail("the stored maximum shows as \"" + y->stringValue("maxscale") + "\"");
    closeSettings();

    // A chart bound: the date axis' first day, fixed where the chart draws it, then typed as a
    // date of the locale's short form.
    VXChartAxisPage* x = openAxisPage("xaxis" + uDATE);
    if (!x)
        return false;
    // DBL_MAX serves as "no value" throughout this part, here for a bound that is not drawn and
    // below for a missing axis configuration.
    double drawnLow = DBL_MAX, drawnHigh = DBL_MAX;
    x->drawnBounds(drawnLow, drawnHigh);
    if (drawnLow == DBL_MAX || drawnHigh == DBL_MAX) {
        fail("the training-load chart draws no date axis");
        closeSettings();
        return false;
    }
    fixBound(x, "autoscalemin");
    double const fixed = x->axisConfig() ? x->axisConfig()->minScaleX() : DBL_MAX;
    // Compared by day serial, so a time of day within the drawn bound does not matter. Unticking
    // the box alone must store the drawn first day, before anything is typed.
    if (fixed == DBL_MAX || VXDateTime(fixed).date().serial() != VXDateTime(drawnLow).date().serial())
        fail("the date axis' first day was fixed at " + (fixed == DBL_MAX ? std::string("nothing") : VXDateTime(fixed).date().displayISO()) +
             ", not at the drawn " + VXDateTime(drawnLow).date().displayISO());
    // 400 days is more than a year, so the typed day lies in an earlier calendar year than the
    // drawn last day, and the year in the short form has to be read correctly too.
    VXDate const day = VXDateTime(drawnHigh).date() + (-400);
    std::string const written = day.displayDateShort();
    typeInto(x, "minscale", written);
    double const typed = x->axisConfig() ? x->axisConfig()->minScaleX() : DBL_MAX;
    if (typed == DBL_MAX || VXDateTime(typed).date().serial() != day.serial())
        fail("the first day typed as \"" + written + "\" was stored as " +
             (typed == DBL_MAX ? std::string("nothing") : VXDateTime(typed).date().displayISO()) + ", not " +
             day.displayISO());
    closeSettings();
    if (_failures.size() != failuresBefore)
        return false;
    std::printf("e2e: axis bounds typed as \"%s\", \"%s\" and \"%s\" stored\n", thousands.c_str(), half, written.c_str());
    return true;
}

bool E2EDriver::saveScreenshot(char const* name)
{
    BVMainWindow* window = theApp()->mainWindow();
    QDir().mkpath(QString::fromStdString(_artifacts));
    QString const path = QString::fromStdString(_artifacts) + "/" + name;
    // A missing window and a picture that cannot be written are recorded as the same failure.
    if (!window || !window->grab().save(path, "PNG")) {
        fail("no screenshot could be saved");
        return false;
    }
    std::printf("e2e: screenshot %s\n", path.toUtf8().constData());
    return true;
}

int E2EDriver::finish(int loopStatus)
{
    BVApp* app = theApp();
    if (loopStatus != 0)
        fail("the event loop ended with " + std::to_string(loopStatus));
    // A normal quit leaves the crash counter at 0.
    std::string error;
    // Opened again from its path, to see what the quit left on disk, and closed once read.
    if (VXSettingsDocument* settings = app->openSettingsDocument(app->settingsPath(), error)) {
        if (settings->crashDetect() != 0)
            fail("the crash counter is " + std::to_string(settings->crashDetect()) + " after a normal quit");
        settings->safeCloseDocument();
    } else {
        fail("the settings file cannot be read: " + error);
    }
    if (_cancelWizard) {
        // Nothing was made: the next start shows the wizard again.
        if (app->homeDocument() || !app->mainWindows().empty())
            fail("a data store or its window is open after the wizard was cancelled");
        // The path comes from the settings file, and nothing may exist there after a cancelled
        // wizard.
        if (VXSettingsDocument* settings = app->openSettingsDocument(app->settingsPath(), error)) {
            if (fs::exists(settings->homeDocumentPath()))
                fail("a cancelled wizard left a data store at " + settings->homeDocumentPath());
            settings->safeCloseDocument();
        }
    }
    // _store is empty when the wizard did not get as far as an open data store, and there is then
    // nothing to count.
    if (!_cancelWizard && !_skipped && !_store.empty()) {
        // Every ride is accounted for: stored once under the athlete or moved to the failures.
        std::vector<std::string> const stored =
            filesBelow(_athleteFolder, VXWorkoutDocument::defaultExtension(), true);
        std::vector<std::string> const failed = devicesFiles(_store + "/Import/fail");
        if (!devicesFiles(_store + "/Import").empty())
            fail("rides are left in the import folder");
        // Files without a workout start (settings, monitoring, scales) are refused at the drop.
        size_t accepted = 0;
        for (std::string const& ride : _rides) {
            VXDateTime start;
            if (app->workoutDateTimeFromFile(ride, start))
                ++accepted;
        }
        // With 10 files dropped, 2 of them without a workout start, accepted is 8, so 7 stored and
        // 1 in Import/fail add up. A lost ride makes the sum too small, one stored twice makes it
        // too large.
        if (stored.size() + failed.size() != accepted)
            fail("of " + std::to_string(accepted) + " accepted rides " + std::to_string(stored.size()) +
                 " were stored and " + std::to_string(failed.size()) + " failed");
        if (stored.empty())
            fail("no ride was stored");
        std::printf("e2e: %zu files dropped, %zu with a workout start: %zu stored, %zu in Import/fail\n",
                    _rides.size(), accepted, stored.size(), failed.size());
    }
    QFile log(QString::fromStdString(app->logsPath() + "/zyl4.log"));
    if (log.open(QIODevice::ReadOnly) && log.readAll().contains("not built yet"))
        fail("the log names something not built yet");
    if (_failures.empty())
        std::printf(_cancelWizard ? "e2e: the cancelled first start passed\n" : "e2e: the first session passed\n");
    // The exit status of the whole run, covering failures recorded during the session as well as
    // those found here.
    return _failures.empty() ? 0 : 1;
}
