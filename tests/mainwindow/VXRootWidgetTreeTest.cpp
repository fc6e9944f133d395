#include "FailingSaves.h"
#include "MainWindowTestSupport.h"
#include "TestDocument.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXLeftWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXHints.h"
#include "runtime/VXProgressHint.h"
#include "runtime/VXStringObject.h"
#include "explorer/VXExplorerWidget.h"
#include "homepages/VXMainBarWidget.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXFont.h"
#include "widgets/VXStatusWidget.h"
#include "widgets/VXTwoUpWidget.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <memory>

namespace {

float standardLineHeight()
{
    return theVXApp()->font(100, false, false, false)->lineHeight();
}

float fortyCharacters()
{
    return 40 * theVXApp()->font(100, false, false, false)->averageWidth();
}

// A second window over the same store, built after the test changed the stored window state.
struct Window {
    FakeWindowPeer peer;
    VXRootWidget* root = nullptr;
    Window()
    {
        root = new VXRootWidget(&peer);
        peer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1600, 1000));
    }
    ~Window() { peer.closeWindow(root); }
};

class VXRootWidgetTreeTest : public MainWindowTest {};

TEST_F(VXRootWidgetTreeTest, TreeHoldsTheSplitsTheLeftColumnAndTheViewSplit)
{
    VXTwoUpWidget* client = root->clientSplit();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->tag(), "clientsplit");
    EXPECT_EQ(client->parent(), root);
    EXPECT_EQ(client->first(), root->leftWidget());
    EXPECT_EQ(client->second(), root->documentSplit());
    EXPECT_EQ(root->statusWidget()->parent(), root->leftWidget());
    EXPECT_EQ(root->statusWidget()->tag(), "statuswidget");
    EXPECT_FALSE(root->statusVisible());
    EXPECT_EQ(root->documentSplit()->tag(), "documentsplit");
    EXPECT_EQ(root->documentSplit()->first(), root->viewSplit());
    EXPECT_EQ(root->viewSplit()->tag(), "viewsplit");
    EXPECT_EQ(root->noDocumentText()->parent(), client);
    EXPECT_EQ(root->burgerMenu().tag(), "burgermenu");
    ASSERT_NE(root->mainBar(), nullptr);
    EXPECT_EQ(root->mainBar()->tag(), "maintoolbar");
    EXPECT_EQ(*root->beginChild(), root->mainBar());
    EXPECT_EQ(root->leftExplorer()->tag(), "explorerwidget");
    EXPECT_EQ(root->leftExplorer()->parent(), root->leftWidget());
    EXPECT_FALSE(root->leftExplorer()->filterExplorer());
    EXPECT_EQ(root->filterExplorer()->tag(), "filterexplorer");
    EXPECT_TRUE(root->filterExplorer()->filterExplorer());
    EXPECT_EQ(root->documentSplit()->second(), root->filterExplorer());
    // The main bar takes four line heights along the top, the client split the rest.
    root->layout(true);
    float const bar = roundToFloat(4 * standardLineHeight(), 0);
    EXPECT_EQ(root->mainBar()->exteriorRect(), VXRect(0, 0, 800, bar));
    EXPECT_EQ(client->exteriorRect(), VXRect(0, bar, 800, 600 - bar));

    // The window's views sit in the view split; the views' root is still the window.
    showAthlete();
    ASSERT_NE(root->topView(), nullptr);
    EXPECT_EQ(root->viewSplit()->first(), root->topView());
    EXPECT_EQ(root->topView()->root(), root);
    EXPECT_EQ(root->descendantWithTag(xTOPVIEW), root->topView());
}

TEST_F(VXRootWidgetTreeTest, StoredPaneWidthsNarrowButNeverWidenThePanes)
{
    struct Case {
        char const* what;
        char const* stored;
        float width; // < 0: forty average character widths
    };
    for (char const* split : {"clientsplit", "documentsplit"}) {
        for (Case const& c : {Case{"nothing stored", "", -1}, Case{"narrower", "120.000000", 120},
                              Case{"wider", "5000.000000", -1}, Case{"not a number", "wide", 0}}) {
            app.home()->widgetState("clientsplit")["split"] = "";
            app.home()->widgetState("documentsplit")["split"] = "";
            app.home()->widgetState(split)["split"] = c.stored;
            Window window;
            float const expected = c.width < 0 ? roundToFloat(fortyCharacters(), 0) : c.width;
            float const actual = std::string(split) == "clientsplit" ? window.root->clientSplit()->firstDimension()
                                                                     : window.root->documentSplit()->secondDimension();
            EXPECT_EQ(actual, expected) << split << ": " << c.what;
        }
    }
}

// The width is stored with a '.' whatever the user's locale, and read back the same way.
TEST_F(VXRootWidgetTreeTest, AStoredPaneWidthReadsAlikeInEveryLocale)
{
    for (char const* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        char const* previous = std::setlocale(LC_ALL, nullptr);
        std::string const restore = previous ? previous : "C";
        if (!std::setlocale(LC_ALL, name))
            continue;
        app.home()->widgetState("documentsplit")["split"] = "";
        app.home()->widgetState("clientsplit")["split"] = "130.900000";
        float width = 0;
        {
            Window window;
            width = window.root->clientSplit()->firstDimension();
        }
        std::setlocale(LC_ALL, restore.c_str());
        EXPECT_EQ(width, 131.0f) << name << ": the panes are whole points wide";
    }
}

TEST_F(VXRootWidgetTreeTest, BurgerMenuHasTheDeveloperEntriesOnlyInDeveloperMode)
{
    EXPECT_EQ(root->burgerMenu().tagForIndex(0), xSYNCQL);
    char const* before = std::getenv("ZYL4_DEVELOPER");
    std::string const saved = before ? before : "";
    unsigned int sizes[2] = {0, 0};
    for (int developer = 0; developer < 2; ++developer) {
        setenv("ZYL4_DEVELOPER", developer ? "1" : "0", 1);
        Window window;
        sizes[developer] = window.root->burgerMenu().size();
        VXPopupMenu& menu = window.root->burgerMenu();
        EXPECT_EQ(menu.tagForIndex(1), xSENDREL);
        EXPECT_EQ(menu.tagForIndex(3), xSETTINGS);
        if (developer) {
            EXPECT_EQ(menu.tagForIndex(5), xTEST);
            EXPECT_EQ(menu.tagForIndex(6), xRECALCULATE);
        }
    }
    if (before)
        setenv("ZYL4_DEVELOPER", saved.c_str(), 1);
    else
        unsetenv("ZYL4_DEVELOPER");
    EXPECT_EQ(sizes[0], 4u);
    EXPECT_EQ(sizes[1], 7u);
}

TEST_F(VXRootWidgetTreeTest, ProgressUpdatesFillOrHideTheStatusArea)
{
    VXStatusWidget* status = root->statusWidget();
    float const H = roundToFloat(10 * standardLineHeight(), 0);
    VXProgressHint progress;
    progress.title = "Importing";
    progress.message = "Ride 3 of 9";
    progress.low = 0;
    progress.high = 9;
    progress.position = 3;
    root->onUpdateWidgets(HINT_PROGRESS, &progress);
    EXPECT_TRUE(root->statusVisible());
    EXPECT_TRUE(status->visible());
    EXPECT_EQ(status->title()->stringValue(), "Importing");
    EXPECT_EQ(status->message()->stringValue(), "Ride 3 of 9");
    // The status area takes exactly ten line heights at the bottom of the left column.
    VXRect const column = root->leftWidget()->interiorRect();
    EXPECT_EQ(status->exteriorRect().height(), H);
    EXPECT_EQ(status->exteriorRect().y() + H, column.height());

    progress.error = "The disk is full.";
    root->onUpdateWidgets(HINT_PROGRESS, &progress);
    EXPECT_EQ(status->message()->stringValue(), "The disk is full.");

    root->onUpdateWidgets(HINT_PROGRESS, nullptr);
    EXPECT_FALSE(root->statusVisible());
    EXPECT_FALSE(status->visible());
}

TEST_F(VXRootWidgetTreeTest, StatusAreaNeedsAColumnOfTwentyLineHeights)
{
    float const H = roundToFloat(10 * standardLineHeight(), 0);
    // The window's peer lays the root out after each resize.
    float const bar = roundToFloat(4 * standardLineHeight(), 0);
    root->setExteriorRect(VXRect(0, 0, 800, bar + 2 * H - 1));
    root->layout(true);
    root->setStatusVisible(true);
    EXPECT_TRUE(root->statusVisible());
    EXPECT_FALSE(root->statusWidget()->visible());
    root->setExteriorRect(VXRect(0, 0, 800, bar + 2 * H + 10));
    root->layout(true);
    EXPECT_TRUE(root->statusWidget()->visible());
}

TEST_F(VXRootWidgetTreeTest, NoDocumentTextTakesTheDocumentSplitsPlace)
{
    root->setDocumentX(nullptr);
    VXTwoUpWidget* client = root->clientSplit();
    EXPECT_EQ(client->second(), root->noDocumentText());
    EXPECT_TRUE(root->noDocumentText()->visible());
    EXPECT_FALSE(root->documentSplit()->visible());
    EXPECT_EQ(root->noDocumentText()->stringValue(),
              "No athlete is selected. Select an athlete using the left side explorer.");
    EXPECT_EQ(root->topView(), nullptr);

    showAthlete();
    EXPECT_EQ(client->second(), root->documentSplit());
    EXPECT_FALSE(root->noDocumentText()->visible());
    EXPECT_TRUE(root->documentSplit()->visible());
}

TEST_F(VXRootWidgetTreeTest, PanesCollapseAndRestore)
{
    showAthlete();
    float const left = root->clientSplit()->firstDimension();
    ASSERT_GT(left, 0);
    root->showLeftHandExplorer(false);
    EXPECT_TRUE(root->clientSplit()->firstCollapsed());
    root->showLeftHandExplorer(true);
    EXPECT_FALSE(root->clientSplit()->firstCollapsed());
    EXPECT_EQ(root->clientSplit()->firstDimension(), left);

    // The top and bottom panes, once the top chart's linked chart has its bottom view.
    showTwoCharts();
    VXStringObject top("A.zyl4chart");
    root->onUpdateWidgets(HINT_TOPCHARTSELECTED, &top);
    ASSERT_TRUE(root->bottomPaneVisible());
    root->showBottomPane(false);
    EXPECT_TRUE(root->viewSplit()->secondCollapsed());
    root->showBottomPane(true);
    EXPECT_FALSE(root->viewSplit()->secondCollapsed());
    root->showTopPane(false);
    EXPECT_TRUE(root->viewSplit()->firstCollapsed());
    root->showTopPane(true);
    EXPECT_FALSE(root->viewSplit()->firstCollapsed());

    // The toggles follow the main bar's split buttons: a selected button collapses its pane.
    auto* button = dynamic_cast<VXButtonWidget*>(root->descendantWithTag("splitleft"));
    ASSERT_NE(button, nullptr);
    button->setSelected(true);
    root->toggleLeftHandExplorer();
    EXPECT_TRUE(root->clientSplit()->firstCollapsed());
    button->setSelected(false);
    root->toggleLeftHandExplorer();
    EXPECT_FALSE(root->clientSplit()->firstCollapsed());

    root->showRightHandExplorer(false);
    EXPECT_TRUE(root->documentSplit()->secondCollapsed());
    root->showRightHandExplorer(true);
    EXPECT_FALSE(root->documentSplit()->secondCollapsed());
}

TEST_F(VXRootWidgetTreeTest, TogglesChangeNothingWithoutTheSplitButtons)
{
    showAthlete();
    for (char const* tag : {"splitleft", "splitright"}) {
        auto* button = dynamic_cast<VXButtonWidget*>(root->descendantWithTag(tag));
        ASSERT_NE(button, nullptr);
        button->setSelected(true);
        button->setTag(std::string("not") + tag);
    }
    root->toggleLeftHandExplorer();
    root->toggleRightHandExplorer();
    EXPECT_FALSE(root->clientSplit()->firstCollapsed());
    EXPECT_FALSE(root->documentSplit()->secondCollapsed());
}

TEST_F(VXRootWidgetTreeTest, ClosingAWindowLeavesTheDocumentAndDeletesTheTree)
{
    TestDocument shown("/data/Ride.zyl4", xWORKOUTLEVEL);
    root->setDocumentX(&shown);
    ASSERT_EQ(shown.views().size(), 1u);
    windowPeer.closeWindow(root);
    root = nullptr;
    EXPECT_TRUE(shown.views().empty());
    EXPECT_FALSE(app.hasTimer("synctimer"));
}

// On a store that takes no write, the home document fails to save each time the window lets it
// go: that is told once, not at every click, and again only after a save of it has passed.
TEST_F(VXRootWidgetTreeTest, ASaveThatFailsAgainAsTheWindowLetsGoIsToldOnce)
{
    root->setDocumentX(athlete);
    auto const homeAlerts = [&] {
        std::vector<std::string> const alerts = app.alerts();
        return std::count_if(alerts.begin(), alerts.end(), [&](std::string const& alert) {
            return alert.rfind("Unable to save " + app.home()->documentTitle() + ". ", 0) == 0;
        });
    };
    auto const switchWithHomeModified = [&](int times) {
        for (int i = 0; i < times; ++i) {
            app.home()->setDocumentModified(true);
            root->setDocumentX(root->document() ? nullptr : athlete);
        }
    };
    {
        FailingSaves const readOnly(EROFS, app.storeFolder());
        switchWithHomeModified(3);
        EXPECT_EQ(homeAlerts(), 1);
    }
    // Written this time.
    switchWithHomeModified(1);
    EXPECT_EQ(homeAlerts(), 1);
    {
        FailingSaves const readOnly(EROFS, app.storeFolder());
        switchWithHomeModified(2);
        EXPECT_EQ(homeAlerts(), 2);
    }
}

// A window that lets go of a document it cannot save tells so in a box, but not once the quit has
// begun: the quit closes every document before the program ends, and that close tells what goes
// with it; a box from the window too would tell the one loss twice. The failure is logged either
// way. The quit's case comes first: the record of what was told would hide a second box.
TEST_F(VXRootWidgetTreeTest, AWindowTheQuitClosesLeavesTheTellingToTheDocumentsClose)
{
    struct Case {
        char const* what;
        bool quitting;
        std::size_t boxes;
    };
    std::string const failed = "[WINDOW] Saving " + app.home()->absolutePath() + " failed";
    auto const logged = [&] {
        std::string const log = app.logText();
        std::size_t found = 0;
        for (std::size_t at = log.find(failed); at != std::string::npos; at = log.find(failed, at + 1))
            ++found;
        return found;
    };
    for (Case const& c : {Case{"during the quit", true, 0}, Case{"before the quit", false, 1}}) {
        SCOPED_TRACE(c.what);
        std::size_t const boxesBefore = app.alerts().size();
        std::size_t const loggedBefore = logged();
        {
            auto const window = std::make_unique<Window>();
            window->root->setDocumentX(athlete);
            FailingSaves const readOnly(EROFS, app.storeFolder());
            app.home()->setDocumentModified(true);
            app.setQuitting(c.quitting);
            // As the shell's close of a window begins.
            window->root->setDocumentX(nullptr);
        }
        app.setQuitting(false);
        EXPECT_EQ(app.alerts().size() - boxesBefore, c.boxes);
        EXPECT_EQ(logged() - loggedBefore, 1u);
    }
}

TEST_F(VXRootWidgetTreeTest, ExploringAnAthleteListsItsWorkoutsAndIsRemembered)
{
    // A new window lists the athletes; with a row listed, the start-up work waits for a document.
    EXPECT_EQ(root->leftExplorer()->document(), app.home());
    EXPECT_EQ(root->leftExplorer()->count(), 1u);
    EXPECT_FALSE(root->readyNotified());

    VXAthleteCacheItem* entry = app.home()->findAthleteByAbsolutePath(athlete->absolutePath());
    ASSERT_NE(entry, nullptr);
    entry->setDocumentViewed(false);
    app.home()->setDocumentModified(false);
    ASSERT_TRUE(root->exploreDocumentX(athlete->absolutePath()));
    EXPECT_EQ(root->leftExplorer()->document(), athlete);
    EXPECT_TRUE(entry->documentViewed());
    EXPECT_TRUE(app.home()->documentModified());
    EXPECT_EQ(root->mainBarDocument(), athlete);
    EXPECT_EQ(app.home()->widgetState("root")["explore"], athlete->relativePath());
    EXPECT_NE(std::find(athlete->views().begin(), athlete->views().end(), root), athlete->views().end());

    // A new window starts where this one is; the athlete has no workouts, so it is ready at once.
    {
        Window window;
        EXPECT_EQ(window.root->leftExplorer()->document(), athlete);
        EXPECT_TRUE(window.root->readyNotified());
    }

    // Back to the athletes: the window leaves the athlete's views.
    ASSERT_TRUE(root->exploreDocumentX(app.home()->absolutePath()));
    EXPECT_EQ(root->leftExplorer()->document(), app.home());
    EXPECT_EQ(std::find(athlete->views().begin(), athlete->views().end(), root), athlete->views().end());
    EXPECT_EQ(root->mainBarDocument(), nullptr);
}

TEST_F(VXRootWidgetTreeTest, AWindowThatShowsAndListsADocumentIsOneOfItsViews)
{
    // Updates of the document are counted as they reach the window.
    static int delivered = 0;
    delivered = 0;
    VXDocumentBase::setViewHandlers(
        [](VXRootWidget* widget, unsigned int hints, VXObject* extra) {
            if (hints & HINT_RANGECHANGED)
                ++delivered;
            widget->onUpdateWidgets(hints, extra);
        },
        nullptr);
    auto countIn = [this](VXDocumentBase* document) {
        return std::count(document->views().begin(), document->views().end(), root);
    };
    // The home window: it lists the athletes and shows the home document.
    root->setDocumentX(app.home());
    EXPECT_EQ(countIn(app.home()), 1);
    app.home()->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    EXPECT_EQ(delivered, 1);

    // Showing nothing, it still lists the athletes.
    root->setDocumentX(nullptr);
    EXPECT_EQ(countIn(app.home()), 1);

    // Listing and showing the athlete; then listing it only; then neither.
    ASSERT_TRUE(root->exploreDocumentX(athlete->absolutePath()));
    root->setDocumentX(athlete);
    EXPECT_EQ(countIn(athlete), 1);
    EXPECT_EQ(countIn(app.home()), 0);
    delivered = 0;
    athlete->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    EXPECT_EQ(delivered, 1);
    root->closeDocument();
    EXPECT_EQ(countIn(athlete), 1);
    root->setDocumentX(athlete);
    ASSERT_TRUE(root->exploreDocumentX(app.home()->absolutePath()));
    EXPECT_EQ(countIn(athlete), 1) << "still shown until the window's navigation is carried out";
    EXPECT_EQ(countIn(app.home()), 1);
    root->setDocumentX(nullptr);
    EXPECT_EQ(countIn(athlete), 0);

    // A window that goes leaves the views of what it listed too.
    windowPeer.closeWindow(root);
    root = nullptr;
    EXPECT_TRUE(app.home()->views().empty());
}

TEST_F(VXRootWidgetTreeTest, AStoredFolderThatIsGoneFallsBackToTheAthletes)
{
    app.home()->widgetState("root")["explore"] = "Nobody_Here/Nobody_Here.zyl4athlete";
    Window window;
    EXPECT_EQ(window.root->leftExplorer()->document(), app.home());
    EXPECT_FALSE(window.root->exploreDocumentX("/no/such/athlete.zyl4athlete"));
}

TEST_F(VXRootWidgetTreeTest, NoDocumentTextFollowsWhatTheExplorerLists)
{
    ASSERT_TRUE(root->exploreDocumentX(athlete->absolutePath()));
    root->setDocumentX(nullptr);
    EXPECT_EQ(root->noDocumentText()->stringValue(),
              "No workout is selected. Select a workout using the left side explorer.");
    EXPECT_EQ(root->filterExplorer()->document(), nullptr);
    showAthlete();
    EXPECT_EQ(root->filterExplorer()->document(), athlete);
}

} // namespace
