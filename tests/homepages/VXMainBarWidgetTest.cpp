#include "FakeButtonPeer.h"
#include "FakePeers.h"
#include "RecordingRoot.h"
#include "StoreTestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXAthleteInfoWidget.h"
#include "homepages/VXMainBarWidget.h"
#include "runtime/VXHints.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using Info = VXAthleteInfoWidget;
constexpr double NA = vxunits::kNA;

// A data store with one athlete, Smith_John, open, and a bar in a window stand-in. The test
// fonts make a = 8 (standard average width) and h = 22 (the size-140 line height, rounded);
// the fake buttons fit to 60 x 21 and so are laid out 62.857 wide.
struct MainBarTest : ::testing::Test {
    StoreTestApp app;
    RecordingRoot* root = nullptr;
    VXMainBarWidget* bar = nullptr;
    VXAthleteDocument* athlete = nullptr;

    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        namespace fs = std::filesystem;
        std::string const path = (fs::path(app.storeFolder()) / "Smith_John" / "Smith_John.zyl4athlete").string();
        athlete = dynamic_cast<VXAthleteDocument*>(app.open(path));
        ASSERT_NE(athlete, nullptr);
        root = new RecordingRoot;
        root->setExteriorRect(VXRect(0, 0, 1200, 600));
        bar = new VXMainBarWidget(root);
        bar->setTag("maintoolbar");
        bar->setExteriorRect(VXRect(0, 0, 1200, 64));
    }
    void TearDown() override
    {
        delete root;
        FakePeers::pump();
        if (athlete)
            athlete->safeCloseDocument();
        app.pumpMainQueue();
    }
    // Copies the athlete's figures into its item of the home's athlete cache, as the home does
    // when the athlete is saved.
    void refreshCache()
    {
        VXHomeDocument* home = app.home();
        home->lockAthleteCache();
        VXAthleteCacheItem* item = home->findAthleteByAbsolutePath(athlete->absolutePath());
        ASSERT_NE(item, nullptr);
        item->updateFromDocument(athlete, VXDateTime(), false);
        home->unlockAthleteCache();
    }
    void setLoad(double ctl, double atl, double tsb, double ramp)
    {
        athlete->setMetric(mCTL, ctl);
        athlete->setMetric(mATL, atl);
        athlete->setMetric(mTSB, tsb);
        athlete->setMetric(mRAMP, ramp);
        refreshCache();
    }
    Info* info() const { return bar->infoWidget(); }
    std::string text(Info::AthleteInfoMetric tile) const
    {
        VXContent const* node = info()->item(tile).value;
        return node ? node->text() : std::string("<none>");
    }
    int state(Info::AthleteInfoMetric tile) const { return info()->item(tile).state; }
};

} // namespace

TEST(MainBarStateRule, FirstRuleThatHoldsDecides)
{
    struct Case {
        double figure, alertLow, alertHigh, warnLow, warnHigh;
        int state;
    } const cases[] = {
        {50, 10, 100, 20, 80, 0},
        {10, 10, 100, 20, 80, 2},   // equal to the alert bound: within it, below the warn bound
        {20, 10, 100, 20, 80, 0},   // equal to a bound keeps state 0
        {80, 10, 100, 20, 80, 0},
        {100, 10, 100, 20, 80, 2},
        {101, 10, 100, 20, 80, 3},
        {9, 10, 100, 20, 80, 3},
        {15, 10, 100, 20, 80, 2},
        {5, 10, NA, NA, 0, 3},      // crossed bounds: below alert low and above warn high is an alert
        {50, NA, NA, NA, NA, 0},    // no bounds set
        {-1e6, NA, NA, NA, NA, 0},
        {NA, NA, 100, NA, 80, 0},   // a figure that is not available is never an alert
        {NA, 10, 100, 20, 80, 0},
        {std::nan(""), 10, 100, 20, 80, 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(VXMainBarWidget::metricState(c.figure, c.alertLow, c.alertHigh, c.warnLow, c.warnHigh), c.state)
            << c.figure << " " << c.alertLow << " " << c.alertHigh << " " << c.warnLow << " " << c.warnHigh;
}

TEST_F(MainBarTest, ChildrenAreMadeInOrderWithTheirFaces)
{
    std::vector<std::string> tags;
    for (auto it = bar->beginChild(); it != bar->endChild(); ++it)
        tags.push_back((*it)->tag());
    EXPECT_EQ(tags, (std::vector<std::string>{"backbutton", "athleteinfo", "", "burgerbutton", "splitright",
                                              "splitbottom", "splitleft"}));
    struct Face {
        VXButtonWidget* button;
        char const* image;
        ButtonType type;
    } const faces[] = {
        {bar->backButton(), "BackButton.png", ButtonPush},   {bar->burgerButton(), "SettingsButton.png", ButtonPush},
        {bar->splitRightButton(), "SplitRight.png", ButtonToggle}, {bar->splitBottomButton(), "SplitBottom.png", ButtonToggle},
        {bar->splitLeftButton(), "SplitLeft.png", ButtonToggle},
    };
    for (Face const& f : faces) {
        auto* peer = fakePeerAs<FakeButtonPeer>(f.button);
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->image, f.image);
        EXPECT_EQ(peer->borderMask, 0u);
        EXPECT_EQ(f.button->type(), f.type);
        EXPECT_EQ(peer->sizeToContents, 1);
    }
    EXPECT_EQ(bar->mainBarDocument(), nullptr);
}

TEST_F(MainBarTest, TilesShowTheAthletesFiguresAndStates)
{
    athlete->setCtlAlertHigh(100);
    athlete->setCtlWarnHigh(60);
    athlete->setTsbAlertLow(-30);
    athlete->setRampWarnHigh(5);
    setLoad(70.4, 90.6, -40.2, 6.25);
    bar->setMainBarDocument(athlete, false);

    EXPECT_EQ(info()->nameNode()->text(), "John Smith");
    EXPECT_EQ(text(Info::CTL), "70");
    EXPECT_EQ(text(Info::ATL), "91");
    EXPECT_EQ(text(Info::TSB), "-40");
    EXPECT_EQ(text(Info::RAMP), athlete->unitsForVariable(vRAMP)->format(6.25, -1));
    EXPECT_EQ(state(Info::CTL), Info::AlertWarning);
    EXPECT_EQ(state(Info::ATL), Info::AlertNone);
    EXPECT_EQ(state(Info::TSB), Info::AlertAlert);
    EXPECT_EQ(state(Info::RAMP), Info::AlertWarning);
    // The power figures come from the cache and never take a warning colour.
    for (Info::AthleteInfoMetric tile : {Info::PMAX, Info::FRC, Info::MFTP}) {
        EXPECT_EQ(text(tile), "--") << tile;
        EXPECT_EQ(state(tile), Info::AlertNone) << tile;
    }
    // sFTP is the athlete's setting of the day (the default for a new athlete).
    EXPECT_EQ(text(Info::SFTP), "250");
    EXPECT_EQ(state(Info::SFTP), Info::AlertNone);
    EXPECT_EQ(info()->item(Info::CTL).value->textColor(), app.color(VXApp::ColorWarning));
    EXPECT_EQ(info()->item(Info::TSB).label->textColor(), app.color(VXApp::ColorAlert));
}

TEST_F(MainBarTest, AFigureThatIsNotAvailableShowsNoAlertColour)
{
    athlete->setCtlAlertHigh(100);
    athlete->setAtlAlertHigh(100);
    athlete->setTsbWarnHigh(10);
    athlete->setRampAlertHigh(3);
    setLoad(NA, NA, NA, NA);
    bar->setMainBarDocument(athlete, false);
    for (Info::AthleteInfoMetric tile : {Info::CTL, Info::ATL, Info::TSB, Info::RAMP}) {
        EXPECT_EQ(text(tile), "--") << tile;
        EXPECT_EQ(state(tile), Info::AlertNone) << tile;
        EXPECT_EQ(info()->item(tile).value->textColor(), app.color(VXApp::ColorText)) << tile;
    }
}

TEST_F(MainBarTest, NullClearsAndAMissingCacheItemKeepsTheTiles)
{
    setLoad(50, 40, 10, 1);
    bar->setMainBarDocument(athlete, true);
    ASSERT_EQ(text(Info::CTL), "50");
    bar->setMainBarDocument(nullptr, false);
    EXPECT_EQ(info()->nameNode(), nullptr);
    EXPECT_EQ(info()->item(Info::CTL).value, nullptr);

    bar->setMainBarDocument(athlete, false);
    ASSERT_EQ(text(Info::CTL), "50");
    // The athlete has no item in the cache (as a new athlete before the cache refresh): the
    // name follows the athlete, the tiles keep what they show.
    VXHomeDocument* home = app.home();
    home->lockAthleteCache();
    VXAthleteCacheItem* item = home->findAthleteByAbsolutePath(athlete->absolutePath());
    ASSERT_NE(item, nullptr);
    item->clear();
    home->unlockAthleteCache();
    athlete->setFirstName("Jim");
    athlete->setMetric(mCTL, 60);
    bar->setMainBarDocument(athlete, false);
    EXPECT_EQ(info()->nameNode()->text(), "Jim Smith");
    EXPECT_EQ(text(Info::CTL), "50");
    home->lockAthleteCache();
    item->updateFromDocument(athlete, VXDateTime(), false);
    home->unlockAthleteCache();
    bar->setMainBarDocument(athlete, false);
    EXPECT_EQ(text(Info::CTL), "60");
}

TEST_F(MainBarTest, RefreshHintsUpdateTheTilesOthersOnlyReachTheChildren)
{
    setLoad(50, 40, 10, 1);
    bar->setMainBarDocument(athlete, false);
    int ctl = 50;
    for (unsigned int hint : {HINT_UNITSCHANGED, HINT_DOCUMENTCHANGED, HINT_PMCMETRICS,
                              HINT_ATHLETECHANGED | HINT_UPDATECHARTS}) {
        athlete->setMetric(mCTL, ++ctl);
        refreshCache();
        bar->onUpdateWidgets(hint, nullptr);
        EXPECT_EQ(text(Info::CTL), std::to_string(ctl)) << hint;
    }
    athlete->setMetric(mCTL, 99);
    refreshCache();
    bar->onUpdateWidgets(HINT_UPDATECHARTS | HINT_RANGECHANGED, nullptr);
    EXPECT_NE(text(Info::CTL), "99");
    // The same athlete given again is refreshed again.
    bar->setMainBarDocument(athlete, false);
    EXPECT_EQ(text(Info::CTL), "99");
    // Off the main thread nothing happens.
    athlete->setMetric(mCTL, 12);
    refreshCache();
    std::thread([&] { bar->onUpdateWidgets(HINT_PMCMETRICS, nullptr); }).join();
    EXPECT_EQ(text(Info::CTL), "99");
}

TEST_F(MainBarTest, LayoutPlacesTheChildrenFromBothEnds)
{
    float const a = 8, h = 22, button = 22.f * 60 / 21;
    bar->layout(true);
    // The back button is hidden and the information widget starts 2a from the left edge.
    EXPECT_FALSE(bar->backButton()->visible());
    float right = 1200 - 0.5f * a - 1.5f * a;
    EXPECT_NEAR(bar->burgerButton()->exteriorRect().x(), right - button, 1e-3);
    EXPECT_NEAR(bar->burgerButton()->exteriorRect().y(), (64 - h) / 2.2f, 1e-3);
    EXPECT_NEAR(bar->burgerButton()->exteriorRect().height(), h, 1e-3);
    right -= button + 3 * a;
    for (VXButtonWidget* toggle : {bar->splitRightButton(), bar->splitBottomButton(), bar->splitLeftButton()}) {
        EXPECT_NEAR(toggle->exteriorRect().x(), right - button, 1e-3) << toggle->tag();
        right -= button + 2 * a;
    }
    // The branding image has no size in the test host: it takes no room.
    right -= bar->brandingImage()->exteriorRect().width() + 2 * a;
    VXRect const infoRect = bar->infoWidget()->exteriorRect();
    EXPECT_TRUE(bar->infoWidget()->visible());
    EXPECT_NEAR(infoRect.x(), 2 * a, 1e-3);
    EXPECT_NEAR(infoRect.width(), right - 2 * a, 1e-3);
    EXPECT_NEAR(infoRect.height(), 64, 1e-3);

    // With the back button: the information widget starts 2a after it.
    bar->setMainBarDocument(nullptr, true);
    bar->layout(true);
    EXPECT_TRUE(bar->backButton()->visible());
    EXPECT_NEAR(bar->backButton()->exteriorRect().x(), 2 * a, 1e-3);
    EXPECT_NEAR(bar->infoWidget()->exteriorRect().x(), 2 * a + button + 2 * a, 1e-3);
}

TEST_F(MainBarTest, ANarrowingBarHidesTheInformationFirstThenFromTheInsideOut)
{
    float const a = 8, button = 22.f * 60 / 21;
    // Margins 2a on the right, burger, 3a, three toggles each followed by 2a, branding's 2a.
    float const buttons = 2 * a + button + 3 * a + 3 * (button + 2 * a) + 2 * a;
    float const left = 2 * a;
    bar->setExteriorRect(VXRect(0, 0, left + buttons - 0.01f, 64));
    bar->layout(true);
    EXPECT_FALSE(bar->infoWidget()->visible());
    EXPECT_TRUE(bar->splitLeftButton()->visible());

    // A little narrower: the left-pane toggle goes first, the others stay.
    bar->setExteriorRect(VXRect(0, 0, left + buttons - 4 * a - 1, 64));
    bar->layout(true);
    EXPECT_FALSE(bar->splitLeftButton()->visible());
    EXPECT_TRUE(bar->splitBottomButton()->visible());
    EXPECT_TRUE(bar->burgerButton()->visible());

    bar->setExteriorRect(VXRect(0, 0, 4 * a + button - 1, 64));
    bar->layout(true);
    EXPECT_FALSE(bar->burgerButton()->visible());
    EXPECT_FALSE(bar->splitRightButton()->visible());
}
