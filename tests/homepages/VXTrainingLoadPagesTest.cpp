#include "FakeInputPeers.h"
#include "FakePeers.h"
#include "ModalScript.h"
#include "StoreTestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXAthleteInfoWidget.h"
#include "homepages/VXAtlDialogPage.h"
#include "homepages/VXCtlDialogPage.h"
#include "homepages/VXMainBarWidget.h"
#include "homepages/VXRampDialogPage.h"
#include "homepages/VXTsbDialogPage.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

constexpr double NA = vxunits::kNA;

// The athlete Smith_John shown in a window; each page runs over the window with a script.
class TrainingLoadPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        std::string const path =
            (std::filesystem::path(app.storeFolder()) / "Smith_John" / "Smith_John.zyl4athlete").string();
        athlete = dynamic_cast<VXAthleteDocument*>(app.open(path));
        ASSERT_NE(athlete, nullptr);
        VXDocumentBase::setViewHandlers(
            [](VXRootWidget* view, unsigned int hints, VXObject* extra) { view->onUpdateWidgets(hints, extra); }, nullptr);
        root = new VXRootWidget(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1200, 800));
        root->setDocumentX(athlete);
        athlete->setDocumentModified(false);
    }
    void TearDown() override
    {
        if (root)
            windowPeer.closeWindow(root);
        FakePeers::pump();
        if (athlete)
            athlete->safeCloseDocument();
        app.pumpMainQueue();
        VXDocumentBase::setViewHandlers(nullptr, nullptr);
    }
    // Runs the page class with the user's part; the dialog is closed at the end.
    template <class Page>
    void runPage(std::function<void(VXDialogPageBase*)> user)
    {
        ran = false;
        FakeDialogPeer::nextScript = [&, user](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            ran = true;
            title = peer.title;
            user(page);
            clickButton(page, "cancel");
        };
        Page::run(root);
        FakeDialogPeer::nextScript = nullptr;
    }
    // The user types into a field and ends editing there.
    static std::string enter(VXDialogPageBase* page, std::string const& tag, std::string const& text)
    {
        auto* field = fakePeerAs<FakeTextFieldPeer>(page->childWithTag(tag));
        EXPECT_NE(field, nullptr) << tag;
        if (!field)
            return std::string();
        field->userTypes(text);
        field->userEndsEditing();
        return page->stringValue(tag);
    }
    static void show(VXDialogPageBase* page, std::string const& tag, std::string const& text)
    {
        fakePeerAs<FakeTextFieldPeer>(page->childWithTag(tag))->value = text;
    }

    StoreTestApp app;
    FakeWindowPeer windowPeer;
    VXRootWidget* root = nullptr;
    VXAthleteDocument* athlete = nullptr;
    bool ran = false;
    std::string title;
};

} // namespace

TEST_F(TrainingLoadPages, ANewAthleteOpensEmptyAndTsbHasNoConstant)
{
    std::vector<std::string> fields;
    runPage<VXCtlDialogPage>([&](VXDialogPageBase* page) {
        for (char const* tag : {"constant", "alertlow", "alerthigh", "warnlow", "warnhigh"})
            fields.push_back(page->stringValue(tag));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(title, "CTL Preferences");
    EXPECT_EQ(fields, std::vector<std::string>(5, ""));
    bool hasConstant = true;
    runPage<VXTsbDialogPage>([&](VXDialogPageBase* page) { hasConstant = page->childWithTag("constant") != nullptr; });
    EXPECT_EQ(title, "TSB Preferences");
    EXPECT_FALSE(hasConstant);
    EXPECT_FALSE(athlete->documentModified());
}

TEST_F(TrainingLoadPages, ConstantsAreWholeDaysWithinTheirLimits)
{
    struct Case {
        char const* text;
        char const* shown;
    } const ctl[] = {{"3", "7"}, {"100", "84"}, {"42.5", "43"}, {"days", "7"}, {"", "7"}, {"+20x", "20"}};
    runPage<VXCtlDialogPage>([&](VXDialogPageBase* page) {
        for (Case const& c : ctl) {
            EXPECT_EQ(enter(page, "constant", c.text), c.shown) << c.text;
            EXPECT_DOUBLE_EQ(athlete->ctlConstant(), std::stod(c.shown)) << c.text;
        }
    });
    runPage<VXRampDialogPage>([&](VXDialogPageBase* page) { EXPECT_EQ(enter(page, "constant", "100"), "56"); });
    EXPECT_DOUBLE_EQ(athlete->rampConstant(), 56);
    runPage<VXAtlDialogPage>([&](VXDialogPageBase* page) { EXPECT_EQ(enter(page, "constant", "9"), "9"); });
    EXPECT_DOUBLE_EQ(athlete->atlConstant(), 9);
    // The page opens with what is stored.
    runPage<VXCtlDialogPage>([&](VXDialogPageBase* page) { EXPECT_EQ(page->stringValue("constant"), "20"); });
}

TEST_F(TrainingLoadPages, BoundsKeepTheirOrderAgainstTheFieldsShown)
{
    runPage<VXCtlDialogPage>([&](VXDialogPageBase* page) {
        // The empty warn-high field reads as 0 and caps the entry.
        EXPECT_EQ(enter(page, "warnlow", "40"), "0");
        EXPECT_DOUBLE_EQ(athlete->ctlWarnLow(), 0);
        EXPECT_EQ(enter(page, "alerthigh", "100"), "100");
        EXPECT_EQ(enter(page, "warnhigh", "80"), "80");
        EXPECT_EQ(enter(page, "warnlow", "40"), "40");
        EXPECT_EQ(enter(page, "alertlow", "20"), "20");
        EXPECT_DOUBLE_EQ(athlete->ctlAlertLow(), 20);

        struct Case {
            char const* field;
            char const* text;
            char const* shown;
        } const cases[] = {{"warnlow", "90", "80"},  {"warnhigh", "10", "40"},   {"alertlow", "50", "40"},
                           {"alerthigh", "70", "80"}, {"alerthigh", "600", "500"}};
        for (Case const& c : cases) {
            show(page, "alertlow", "20");
            show(page, "warnlow", "40");
            show(page, "warnhigh", "80");
            show(page, "alerthigh", "100");
            EXPECT_EQ(enter(page, c.field, c.text), c.shown) << c.field << " " << c.text;
        }
        // Floor over cap.
        show(page, "warnhigh", "30");
        show(page, "alertlow", "50");
        EXPECT_EQ(enter(page, "warnlow", "45"), "50");
    });
    runPage<VXTsbDialogPage>([&](VXDialogPageBase* page) {
        show(page, "warnlow", "-600");
        EXPECT_EQ(enter(page, "alertlow", "-600"), "-500");
        show(page, "warnlow", "-10");
        show(page, "alerthigh", "25");
        EXPECT_EQ(enter(page, "warnhigh", "-5"), "0");
    });
    runPage<VXRampDialogPage>([&](VXDialogPageBase* page) {
        show(page, "alertlow", "-10");
        show(page, "warnhigh", "5");
        EXPECT_EQ(enter(page, "warnlow", "-3.44"), "-3.4");
        EXPECT_DOUBLE_EQ(athlete->rampWarnLow(), -3.4);
        EXPECT_EQ(enter(page, "alerthigh", "60"), "50");
        show(page, "warnlow", "0");
        EXPECT_EQ(enter(page, "alertlow", "-60"), "-50");
    });
}

TEST_F(TrainingLoadPages, AStoredBoundRecoloursTheMainBarsTile)
{
    auto* bar = new VXMainBarWidget(root);
    athlete->setMetric(mCTL, 60);
    app.home()->lockAthleteCache();
    VXAthleteCacheItem* item = app.home()->findAthleteByAbsolutePath(athlete->absolutePath());
    ASSERT_NE(item, nullptr);
    item->updateFromDocument(athlete, VXDateTime(), false);
    app.home()->unlockAthleteCache();
    bar->setMainBarDocument(athlete, false);
    ASSERT_EQ(bar->infoWidget()->item(VXAthleteInfoWidget::CTL).state, VXAthleteInfoWidget::AlertNone);

    runPage<VXCtlDialogPage>([&](VXDialogPageBase* page) {
        EXPECT_EQ(enter(page, "alerthigh", "50"), "50");
        // The hint reached the bar while the dialog runs.
        EXPECT_EQ(bar->infoWidget()->item(VXAthleteInfoWidget::CTL).state, VXAthleteInfoWidget::AlertAlert);
        EXPECT_TRUE(athlete->documentModified());
        athlete->setDocumentModified(false);
        // The same value again changes nothing.
        EXPECT_EQ(enter(page, "alerthigh", "50"), "50");
        EXPECT_FALSE(athlete->documentModified());
        // A cleared field stores 0, or the floor its neighbours give.
        EXPECT_EQ(enter(page, "alerthigh", ""), "0");
    });
    EXPECT_DOUBLE_EQ(athlete->ctlAlertHigh(), 0);
    EXPECT_NE(athlete->ctlAlertHigh(), NA);
}

TEST_F(TrainingLoadPages, AWindowWithoutAnAthleteOpensNothing)
{
    root->setDocumentX(nullptr);
    root->setMainBarDocument(nullptr, false);
    ASSERT_EQ(root->athleteDocument(), nullptr);
    runPage<VXCtlDialogPage>([](VXDialogPageBase*) {});
    EXPECT_FALSE(ran);
    VXCtlDialogPage::run(nullptr);
}
