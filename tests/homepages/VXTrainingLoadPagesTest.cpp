/*
 * Drives the four training load preference pages the way a user would and checks what they show,
 * what they store in the athlete and what the main bar makes of it. The fixture opens an athlete
 * in a window and routes document hints to that window's widgets. A page runs modally, so its user
 * actions are installed as a script first and end with a click on the "cancel" button. A field is
 * corrected and stored when editing ends in it, so values entered survive that click. Bounds are
 * checked against the neighbouring fields on screen, which is why tests often fill those in first.
 */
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

#include <clocale>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
        // A fatal failure here skips the test body, but TearDown still runs; that is why it checks
        // root and athlete for null.
        ASSERT_NE(athlete, nullptr);
        // Connects document changes to the window. Without this handler a bound stored by a page
        // would not reach the main bar.
        VXDocumentBase::setViewHandlers(
            [](VXRootWidget* view, unsigned int hints, VXObject* extra) { view->onUpdateWidgets(hints, extra); }, nullptr);
        root = new VXRootWidget(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1200, 800));
        root->setDocumentX(athlete);
        // Starts from an unmodified document, so that a later modified flag can only come from the
        // test's own actions.
        athlete->setDocumentModified(false);
    }
    // The window goes before the athlete it shows, and the queues are drained after each step. The
    // view handlers are set on the class, not on an object, so they are reset for the tests that
    // follow.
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
        // Stays false when the page opens no dialog, which is how a refused run is recognised.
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
        // A page that refused to open has not used the script; clearing it keeps it from running
        // in a later dialog with dead references.
        FakeDialogPeer::nextScript = nullptr;
    }
    // The user types into a field and ends editing there.
    static std::string enter(VXDialogPageBase* page, std::string const& tag, std::string const& text)
    {
        // EXPECT with an early return is used because ASSERT works only in functions that return
        // void.
        auto* field = fakePeerAs<FakeTextFieldPeer>(page->childWithTag(tag));
        EXPECT_NE(field, nullptr) << tag;
        if (!field)
            return std::string();
        field->userTypes(text);
        field->userEndsEditing();
        // Gives back the field's text after the page has corrected it, not the text that was
        // typed.
        return page->stringValue(tag);
    }
    // Puts text into the field without any editing event, so the athlete is not changed. It sets
    // up the neighbours that the next entry is checked against.
    static void show(VXDialogPageBase* page, std::string const& tag, std::string const& text)
    {
        fakePeerAs<FakeTextFieldPeer>(page->childWithTag(tag))->value = text;
    }

    // Where the page's layout put a field: its row and its column, in points.
    static std::pair<float, float> placeOf(VXDialogPageBase* page, char const* tag)
    {
        VXWidgetBase* widget = page->childWithTag(tag);
        EXPECT_NE(widget, nullptr) << tag;
        if (!widget)
            return {-1, -1};
        VXRect const rect = widget->exteriorRect();
        // The row comes first: "first" compares heights on the page and "second" compares columns.
        return {rect.y(), rect.x()};
    }

    StoreTestApp app;
    FakeWindowPeer windowPeer;
    VXRootWidget* root = nullptr;
    VXAthleteDocument* athlete = nullptr;
    bool ran = false;
    std::string title;
};

// Switches the locale of the process for one test and restores the previous one.
class TrainingLoadLocale {
public:
    explicit TrainingLoadLocale(char const* name)
    {
        // With a null name setlocale only reports the current locale. The string it returns may be
        // overwritten by the next call, so it is copied before switching.
        char const* previous = std::setlocale(LC_ALL, nullptr);
        _previous = previous ? previous : "C";
        // A locale that is not installed gives null and leaves the current one in force; callers
        // must check active().
        _active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~TrainingLoadLocale() { std::setlocale(LC_ALL, _previous.c_str()); }
    // A copy would restore the locale a second time, at the end of its own life.
    TrainingLoadLocale(TrainingLoadLocale const&) = delete;
    TrainingLoadLocale& operator=(TrainingLoadLocale const&) = delete;
    bool active() const { return _active; }

private:
    std::string _previous;
    bool _active = false;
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
    // Values never set appear as empty text, not as 0.
    EXPECT_EQ(fields, std::vector<std::string>(5, ""));
    // Starts as true, so the check below fails if the script never ran.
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
    // The upper limit differs by page: 100 becomes 56 here but 84 for CTL.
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
        // Filled from the top down, because an empty upper neighbour counts as 0 and would cap the
        // positive entries below it.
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
        // With 20, 40, 80 and 100 on screen, warn low 90 stops at warn high 80, warn high 10 rises
        // to warn low 40, alert low 50 stops at 40 and alert high 70 rises to 80. 600 meets the
        // fixed limit of 500. The fields are reset each round because the entry before has changed
        // one.
        for (Case const& c : cases) {
            show(page, "alertlow", "20");
            show(page, "warnlow", "40");
            show(page, "warnhigh", "80");
            show(page, "alerthigh", "100");
            EXPECT_EQ(enter(page, c.field, c.text), c.shown) << c.field << " " << c.text;
        }
        // Floor over cap.
        show(page, "warnhigh", "30");
        // Warn low now has a floor of 50 and a cap of 30. The entry 45 becomes 50, so the floor
        // wins when the neighbours contradict each other.
        show(page, "alertlow", "50");
        EXPECT_EQ(enter(page, "warnlow", "45"), "50");
    });
    runPage<VXTsbDialogPage>([&](VXDialogPageBase* page) {
        show(page, "warnlow", "-600");
        // The neighbour allows -600, but the fixed lower limit of -500 still holds.
        EXPECT_EQ(enter(page, "alertlow", "-600"), "-500");
        show(page, "warnlow", "-10");
        show(page, "alerthigh", "25");
        // -5 lies between -10 and 25, so the order alone would accept it; this field also does not
        // go below 0.
        EXPECT_EQ(enter(page, "warnhigh", "-5"), "0");
    });
    runPage<VXRampDialogPage>([&](VXDialogPageBase* page) {
        show(page, "alertlow", "-10");
        show(page, "warnhigh", "5");
        // RAMP bounds keep one decimal, so -3.44 becomes -3.4. Their fixed limits are 50 and -50,
        // a tenth of the 500 used above.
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
    // The bar reads its figures from the home's athlete cache, so the new CTL must be copied
    // there, under the lock, before the bar is filled.
    app.home()->lockAthleteCache();
    VXAthleteCacheItem* item = app.home()->findAthleteByAbsolutePath(athlete->absolutePath());
    ASSERT_NE(item, nullptr);
    item->updateFromDocument(athlete, VXDateTime(), false);
    app.home()->unlockAthleteCache();
    bar->setMainBarDocument(athlete, false);
    ASSERT_EQ(bar->infoWidget()->item(VXAthleteInfoWidget::CTL).state, VXAthleteInfoWidget::AlertNone);

    runPage<VXCtlDialogPage>([&](VXDialogPageBase* page) {
        // The empty warn high counts as 0 and lets 50 stand. The cached CTL of 60 is above it, so
        // the tile turns to the alert state.
        EXPECT_EQ(enter(page, "alerthigh", "50"), "50");
        // The hint reached the bar while the dialog runs.
        EXPECT_EQ(bar->infoWidget()->item(VXAthleteInfoWidget::CTL).state, VXAthleteInfoWidget::AlertAlert);
        EXPECT_TRUE(athlete->documentModified());
        // Cleared so that the next check sees only the effect of entering the same value again.
        athlete->setDocumentModified(false);
        // The same value again changes nothing.
        EXPECT_EQ(enter(page, "alerthigh", "50"), "50");
        EXPECT_FALSE(athlete->documentModified());
        // A cleared field stores 0, or the floor its neighbours give.
        EXPECT_EQ(enter(page, "alerthigh", ""), "0");
    });
    EXPECT_DOUBLE_EQ(athlete->ctlAlertHigh(), 0);
    // Clearing a field does not return the bound to "not available"; 0 is stored as a real bound.
    EXPECT_NE(athlete->ctlAlertHigh(), NA);
}

TEST_F(TrainingLoadPages, AWindowWithoutAnAthleteOpensNothing)
{
    // Both documents are cleared so that the window has no athlete left to offer, which the ASSERT
    // confirms.
    root->setDocumentX(nullptr);
    root->setMainBarDocument(nullptr, false);
    ASSERT_EQ(root->athleteDocument(), nullptr);
    runPage<VXCtlDialogPage>([](VXDialogPageBase*) {});
    EXPECT_FALSE(ran);
    // A null window must be accepted too, and simply return.
    VXCtlDialogPage::run(nullptr);
}

TEST_F(TrainingLoadPages, RowsStandBelowEachOtherInEveryLocale)
{
    using Places = std::vector<std::pair<float, float>>;
    char const* const tags[] = {"alertlow", "alerthigh", "warnlow", "warnhigh", "cancel"};
    // Collects places in the order of the tags: 0 and 1 alert, 2 and 3 warn, 4 the closing button.
    // The constant comes last, at 5, so pages with and without it share the first five indices.
    auto placesOf = [&](auto runner) {
        Places places;
        runner([&](VXDialogPageBase* page) {
            for (char const* tag : tags)
                places.push_back(placeOf(page, tag));
            if (page->childWithTag("constant"))
                places.push_back(placeOf(page, "constant"));
        });
        return places;
    };
    auto ctl = [&](std::function<void(VXDialogPageBase*)> user) { runPage<VXCtlDialogPage>(user); };
    auto tsb = [&](std::function<void(VXDialogPageBase*)> user) { runPage<VXTsbDialogPage>(user); };
    Places const ctlPlaces = placesOf(ctl);
    Places const tsbPlaces = placesOf(tsb);
    for (Places const* places : {&ctlPlaces, &tsbPlaces}) {
        // Guards the indexing below, as the list stays empty if the page did not open.
        ASSERT_GE(places->size(), 5u);
        Places const& p = *places;
        // Alert row, warn row, then Close, each lower than the one before.
        EXPECT_EQ(p[0].first, p[1].first);
        EXPECT_EQ(p[2].first, p[3].first);
        EXPECT_LT(p[0].first, p[2].first);
        EXPECT_LT(p[2].first, p[4].first);
        EXPECT_LT(p[0].second, p[1].second);
    }
    // The constant's row lies above the alert row.
    ASSERT_EQ(ctlPlaces.size(), 6u);
    EXPECT_LT(ctlPlaces[5].first, ctlPlaces[0].first);
    EXPECT_EQ(tsbPlaces.size(), 5u);

    // Both locales write a decimal comma, which must not move any field. One that is not installed
    // is passed over, so a host without them checks only the first layout.
    for (char const* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        TrainingLoadLocale const locale(name);
        if (!locale.active())
            continue;
        EXPECT_EQ(placesOf(ctl), ctlPlaces) << name;
        EXPECT_EQ(placesOf(tsb), tsbPlaces) << name;
    }
}

TEST_F(TrainingLoadPages, RampTenthsAreShownAndReadInTheUsersLocale)
{
    TrainingLoadLocale const german("de_DE.UTF-8");
    if (!german.active())
        GTEST_SKIP() << "de_DE.UTF-8 not installed";
    runPage<VXRampDialogPage>([&](VXDialogPageBase* page) {
        show(page, "alertlow", "-10");
        show(page, "warnhigh", "5");
        // The comma is read as the decimal sign and shown again, while the athlete holds the plain
        // number -3.4.
        EXPECT_EQ(enter(page, "warnlow", "-3,44"), "-3,4");
        EXPECT_DOUBLE_EQ(athlete->rampWarnLow(), -3.4);
        EXPECT_EQ(enter(page, "alerthigh", "7,5"), "7,5");
        EXPECT_DOUBLE_EQ(athlete->rampAlertHigh(), 7.5);
    });
    athlete->setDocumentModified(false);
    // The page opens with the tenths it stored, and completing them as shown keeps them.
    runPage<VXRampDialogPage>([&](VXDialogPageBase* page) {
        EXPECT_EQ(page->stringValue("warnlow"), "-3,4");
        EXPECT_EQ(page->stringValue("alerthigh"), "7,5");
        EXPECT_EQ(enter(page, "alerthigh", page->stringValue("alerthigh")), "7,5");
        // Alert low was only shown before, never stored, so it opens empty and would count as a
        // floor of 0, raising -3,4 to 0.
        show(page, "alertlow", "-10");
        EXPECT_EQ(enter(page, "warnlow", page->stringValue("warnlow")), "-3,4");
    });
    EXPECT_DOUBLE_EQ(athlete->rampAlertHigh(), 7.5);
    EXPECT_DOUBLE_EQ(athlete->rampWarnLow(), -3.4);
    // Entering the shown text again must give exactly the stored number; any rounding difference
    // would mark the athlete as modified.
    EXPECT_FALSE(athlete->documentModified());
}
