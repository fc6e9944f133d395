/*
 * Shared helpers for main window tests: they build chart files in memory and set up one athlete, a
 * root widget on a fake window peer and, on request, a ride or two charts. SetUp opens the athlete
 * from the temporary store, and the show functions then point the root widget at a document.
 * TearDown undoes this in a fixed order. The document handlers are set for the whole process, so
 * they are put in place first and removed last.
 */
#include "MainWindowTestSupport.h"
#include "runtime/VXDateTime.h"
#include "home/VXAthleteCacheItem.h"
#include "TestData.h"
#include "TestFiles.h"

#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXWorkoutConsolePanelConfig.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <filesystem>

namespace fs = std::filesystem;

// Tags the panel with the chart's name before writing, since the tag has to be set when the
// configuration is saved. A failed write returns an empty string. The result is built from pointer
// and size, so zero bytes in the file are kept.
std::string chartFileBytes(std::string const& level, VXPanelConfig* config, std::string const& name)
{
    FileChart chart;
    chart.setDocumentType(level);
    config->setTag(name);
    chart.setPanelConfig(config);
    VXMemoryWriter writer(name);
    if (!chart.writeDocument(&writer))
        return std::string();
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// Any level other than xWORKOUTLEVEL gets the athlete console, so a new level would silently take
// that branch.
std::string consoleChartBytes(std::string const& level, std::string const& name)
{
    if (level == xWORKOUTLEVEL)
        return chartFileBytes(level, new VXWorkoutConsolePanelConfig, name);
    return chartFileBytes(level, new VXAthleteConsolePanelConfig, name);
}

void MainWindowTest::SetUp()
{
    // Documents reach the windows that show or list them, as the platform delivers it.
    VXDocumentBase::setViewHandlers(
        [](VXRootWidget* widget, unsigned int hints, VXObject* extra) {
            // A document can be shown without a root widget being passed, so a null widget is
            // skipped and not called.
            if (widget)
                widget->onUpdateWidgets(hints, extra);
        },
        nullptr);
    // The athlete has to be added first: the open below reads the file from the folder named here,
    // and both must use the same name.
    app.addAthlete("Smith_John", "Smith", "John");
    athlete = dynamic_cast<VXAthleteDocument*>(app.open(pathIn(pathIn(app.storeFolder(), "Smith_John"),
                                                                "Smith_John.zyl4athlete")));
    // An assertion leaves SetUp at once, so nothing after it, the root widget included, has been
    // made when the athlete fails to open.
    ASSERT_NE(athlete, nullptr);
    root = new VXRootWidget(&windowPeer);
    windowPeer.create(root, nullptr);
    root->setExteriorRect(VXRect(0, 0, 800, 600));
}

// The tests for null cover a ride that was never shown and a SetUp that stopped early. The root
// lets go of its document before that document is closed, so it can't keep pointing at a closed
// one.
void MainWindowTest::TearDown()
{
    if (root)
        root->setDocumentX(nullptr);
    if (ride)
        ride->safeCloseDocument();
    ride = nullptr;
    if (root)
        windowPeer.closeWindow(root);
    root = nullptr;
    if (athlete)
        athlete->safeCloseDocument();
    athlete = nullptr;
    // Pumped after the closing calls and before the handlers go, so anything delivered here still
    // finds them in place.
    FakePeers::pump();
    VXDocumentBase::setViewHandlers(nullptr, nullptr);
}

void MainWindowTest::showAthlete()
{
    root->setDocumentX(athlete);
}

// Copies a sample ride into the athlete's 2013 folder and opens the copy, so the test data itself
// isn't changed. Returns false when the data isn't available or doesn't open as a workout, and the
// caller has to check this before using ride.
bool MainWindowTest::showRide()
{
    std::string const source = testdata::path("fit/2013-02-06-12-11-14.fit");
    if (source.empty())
        return false;
    // Kept in the fixture so that a test can compare the stored file with what was written.
    rideBytes = readFileBytes(source);
    std::string const target = pathIn(pathIn(pathIn(app.storeFolder(), "Smith_John"), "2013"), "ride.fit");
    writeFileBytes(target, rideBytes);
    ride = dynamic_cast<VXWorkoutDocument*>(app.open(target));
    if (!ride)
        return false;
    root->setDocumentX(ride);
    return true;
}

// The link is set on the document and then copied to the home document's cache entry, since code
// that reads the cache wouldn't see a change made to the document alone.
void MainWindowTest::linkAthleteToService()
{
    athlete->setQlAccountUserName("john@example.org");
    athlete->setQlLinkedAthleteId(7);
    VXHomeDocument* home = app.home();
    home->lockAthleteCache();
    VXAthleteCacheItem* item = home->findAthleteByAbsolutePath(athlete->absolutePath());
    if (item)
        item->updateFromDocument(athlete, VXDateTime::currentDateTime(), false);
    home->unlockAthleteCache();
    // Checked after the unlock on purpose: a failing assertion returns from the function and would
    // leave the cache locked.
    ASSERT_NE(item, nullptr);
}

// Leaves the athlete shown with two charts, A linking to B, and A selected. An assertion here
// returns from this helper only, not from the calling test.
void MainWindowTest::showTwoCharts()
{
    showAthlete();
    auto* linking = new VXAthleteConsolePanelConfig;
    // The link is stored by name, so it can be written before B has been imported.
    linking->addLinkedChart("B.zyl4chart", "");
    std::string level;
    ASSERT_TRUE(root->importChartRaw("A.zyl4chart", chartFileBytes(xATHLETELEVEL, linking, "A.zyl4chart"), level));
    ASSERT_TRUE(root->importChartRaw("B.zyl4chart", consoleChartBytes(xATHLETELEVEL, "B.zyl4chart"), level));
    root->checkoutChartTop(xATHLETELEVEL, "B.zyl4chart");
    // The last chart checked out is the selected one, so A must come after B.
    root->checkoutChartTop(xATHLETELEVEL, "A.zyl4chart");
    ASSERT_EQ(root->selectedChart(), "A.zyl4chart");
}

std::string MainWindowTest::library(std::string const& level) const
{
    return app.home()->chartLibraryDirectory(level);
}

std::string MainWindowTest::athleteCharts(std::string const& level, std::string const& sport) const
{
    return athlete->chartDirectory(level, sport);
}

// If name is an absolute path, the / operator drops the folder and gives name alone, so callers
// pass relative names.
std::string MainWindowTest::pathIn(std::string const& folder, std::string const& name) const
{
    return (fs::path(folder) / name).string();
}

bool MainWindowTest::exists(std::string const& path) const
{
    return fs::exists(path);
}
