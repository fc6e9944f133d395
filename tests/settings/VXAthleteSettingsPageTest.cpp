/*
 * Drives the athlete settings page that the fixture builds in a window. Tests act on it either by
 * calling the page's action and setter methods or by changing the fake peers under its widgets.
 * They then read the outcome from the athlete document, from the home document's widget state, or
 * from the widgets' geometry and visibility. Remembered sections, tags and account data are put in
 * place before makePanel, because the page takes them up while it is being built.
 */
#include "SettingsTestSupport.h"

#include "home/VXAthleteCacheItem.h"
#include "runtime/VXHints.h"
#include "ui/VXGroupBoxWidget.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextEditWidget.h"
#include "ui/VXTokenFieldWidget.h"
#include "vocabulary/VXGlobals.h"

#include <cmath>
#include <thread>

namespace {

// Keeps the page's item order, so one comparison checks both which sections exist and how they
// follow each other. The size test is strict: an item tagged exactly like the suffix is left out.
std::vector<std::string> itemTags(VXAthleteSettingsPage const* page, std::string const& suffix)
{
    std::vector<std::string> tags;
    for (VXDialogItem const& item : page->dialogItems())
        if (item.tag().size() > suffix.size() && item.tag().ends_with(suffix))
            tags.push_back(item.tag());
    return tags;
}

} // namespace

TEST_F(AthleteSettingsTest, ThePanelHoldsTheAthletePageInAViewDialog)
{
    makePanel();
    EXPECT_EQ(page()->athleteDocument, athlete);
    EXPECT_EQ(page()->tag(), "page");
    EXPECT_NE(panel->panelConfig(), nullptr);
    // An athlete without workouts: weight and the heart rates only, the first at 19.25 rows.
    EXPECT_EQ(itemTags(page(), "group"), (std::vector<std::string>{"zonesgroup", "weightgroup", "mhrgroup", "thrgroup"}));
    VXDialogItem item;
    ASSERT_TRUE(page()->itemForTag("weightgroup", item));
    EXPECT_FLOAT_EQ(item.y, 19.25f);
    ASSERT_TRUE(page()->itemForTag("thrchart", item));
    // Item positions count rows, with every section laid out open. An open section is 11.5 rows
    // high plus a half-row gap, so weight and mhr take 2 * 12 = 24 rows, and the chart sits 1.5
    // rows into its own section: 19.25 + 24 + 1.5 = 44.75.
    EXPECT_FLOAT_EQ(item.y, 19.25f + 24 + 1.5f);
    EXPECT_EQ(item.className, "VXAthleteGraphWidget");

    // Heart-rate schemes only; "hidezones" after a separator; the first choice is stored.
    auto* pulldown = fakePeerAs<FakePullDownPeer>(child<VXPullDownWidget>("zonespulldown"));
    ASSERT_NE(pulldown, nullptr);
    std::vector<std::string> tags;
    // A separator becomes "-", so its place in the list is checked along with the tags.
    for (auto const& entry : pulldown->entries)
        tags.push_back(entry.separator ? "-" : entry.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"cogganhr", "frielhr", "usachr", "bcfhr", "-", "hidezones"}));
    EXPECT_EQ(pulldown->entries[0].title, "Coggan Heart Rate Levels");
    EXPECT_EQ(state("zonesgroup", "zones"), "cogganhr");
    EXPECT_FALSE(child<VXTextEditWidget>("zones")->text().empty());

    // Every section starts collapsed: one row high, the next half a row below.
    auto* weight = child<VXGroupBoxWidget>("weightgroup");
    auto* mhr = child<VXGroupBoxWidget>("mhrgroup");
    // The height is compared with a rounded row unit because widgets land on whole pixels.
    EXPECT_NEAR(weight->exteriorRect().height(), std::round(rowUnit()), 0.5);
    EXPECT_FALSE(child<VXVirtualGridWidget>("weightgrid")->visible());
    EXPECT_EQ(state("weightgroup", "visible"), "0");
    // One collapsed row plus the half-row gap makes 1.5 rows. The tolerance is a full pixel since
    // both positions may have been rounded.
    EXPECT_NEAR(mhr->exteriorRect().y() - weight->exteriorRect().y(), 1.5f * rowUnit(), 1.0);

    // The profile and the heading values.
    EXPECT_EQ(page()->stringValue("first"), "John");
    EXPECT_EQ(page()->stringValue("last"), "Smith");
    EXPECT_EQ(page()->stringValue("ql"), "Do not sync");
    EXPECT_NE(weight->text(2).find("70"), std::string::npos);
}

TEST_F(AthleteSettingsTest, AHeaderClickOpensAndClosesItsSection)
{
    makePanel();
    auto* weight = child<VXGroupBoxWidget>("weightgroup");
    auto* mhr = child<VXGroupBoxWidget>("mhrgroup");
    auto* thrChart = child<VXWidgetBase>("thrchart");
    // Copies taken while everything is collapsed; the click below moves the widgets themselves.
    VXRect const before = mhr->exteriorRect();
    VXRect const chartBefore = thrChart->exteriorRect();
    float const pageBefore = page()->exteriorRect().height();

    page()->action("weightgroup", "clicked", "");
    EXPECT_EQ(state("weightgroup", "visible"), "1");
    EXPECT_NEAR(weight->exteriorRect().height(), std::round(11.5f * rowUnit()), 0.5);
    EXPECT_TRUE(child<VXVirtualGridWidget>("weightgrid")->visible());
    EXPECT_TRUE(child<VXWidgetBase>("weightchart")->visible());
    // Opening grows the section from 1 to 11.5 rows, so whatever lies below moves by 10.5 rows.
    // The shift is rounded once and applied whole, which is why the positions below can be
    // compared exactly, even for a chart in a section that is still closed.
    float const shift = std::round(10.5f * rowUnit());
    EXPECT_FLOAT_EQ(mhr->exteriorRect().y(), before.y() + shift);
    EXPECT_FLOAT_EQ(thrChart->exteriorRect().y(), chartBefore.y() + shift);
    EXPECT_NEAR(page()->exteriorRect().height(), pageBefore + shift, 1.0);

    // Asking for the state it has moves nothing.
    page()->showGroup("weightgroup", true);
    EXPECT_FLOAT_EQ(mhr->exteriorRect().y(), before.y() + shift);

    page()->action("weightgroup", "clicked", "");
    EXPECT_EQ(state("weightgroup", "visible"), "0");
    // Closing must undo the opening to the pixel; otherwise repeated clicks would let the sections
    // drift.
    EXPECT_EQ(mhr->exteriorRect(), before);
    EXPECT_FALSE(child<VXVirtualGridWidget>("weightgrid")->visible());
}

TEST_F(AthleteSettingsTest, RememberedSectionsAndSchemeSurviveARebuild)
{
    // Written straight into the home document under the key that state() reads: the athlete's
    // unique name, a bar, then the word.
    app.home()->widgetState("mhrgroup")[athlete->uniqueName() + "|visible"] = "1";
    app.home()->widgetState("zonesgroup")[athlete->uniqueName() + "|zones"] = "pzipace"; // not offered
    makePanel();
    EXPECT_TRUE(child<VXVirtualGridWidget>("mhrgrid")->visible());
    EXPECT_FALSE(child<VXVirtualGridWidget>("weightgrid")->visible());
    // An athlete without workouts is offered heart-rate schemes only, so the remembered pace
    // scheme is replaced by the first entry, and the replacement is stored.
    EXPECT_EQ(state("zonesgroup", "zones"), "cogganhr");
}

TEST_F(AthleteSettingsTest, TheSchemeShownFirstIsTheProgramsChoiceAndAnotherPickedIsThePersons)
{
    using Whose = VXDocumentBase::Whose;
    std::string error;
    // Saving first leaves the home document without earlier changes, so what whoseChanges reports
    // below comes from the page.
    ASSERT_TRUE(app.home()->saveDocument(error)) << error;
    makePanel();
    EXPECT_EQ(state("zonesgroup", "zones"), "cogganhr");
    EXPECT_EQ(app.home()->whoseChanges(), Whose::Program) << "nobody chose the first scheme";
    page()->action("zonespulldown", "changed", "cogganhr");
    EXPECT_EQ(app.home()->whoseChanges(), Whose::Program) << "the same scheme again changes nothing";
    page()->action("zonespulldown", "changed", "frielhr");
    EXPECT_EQ(state("zonesgroup", "zones"), "frielhr");
    EXPECT_EQ(app.home()->whoseChanges(), Whose::WindowSettings);
}

TEST_F(AthleteSettingsTest, ProfileFieldsStoreOnlyRealChanges)
{
    makePanel();
    auto* first = fakePeerAs<FakeTextFieldPeer>(child<VXWidgetBase>("first"));
    ASSERT_NE(first, nullptr);
    int const updates = static_cast<int>(app.updates().size());
    // Typing through the peer takes the same route as a user's edit. The surrounding blanks are
    // trimmed before the name is stored, and an emptied field further down leaves the stored name
    // as it was.
    first->userTypes("  Jack  ");
    EXPECT_EQ(athlete->firstName(), "Jack");
    EXPECT_TRUE(athlete->documentModified());
    first->userTypes("");
    EXPECT_EQ(athlete->firstName(), "Jack");
    // The home's cache follows the name at once; the folder does not.
    app.home()->lockAthleteCache();
    VXAthleteCacheItem* item = app.home()->findAthleteByAbsolutePath(athlete->absolutePath());
    std::string const cached = item ? item->firstName() : "";
    app.home()->unlockAthleteCache();
    EXPECT_EQ(cached, "Jack");
    // The unique name must not follow the edit: it is part of the key under which this athlete's
    // widget state is remembered.
    EXPECT_EQ(athlete->uniqueName(), "Smith_John");
    (void)updates;

    page()->setStringValue("gender", xFEMALE);
    EXPECT_EQ(athlete->gender(), xFEMALE);

    VXDate const before = athlete->dateOfBirth();
    // A null date is ignored and does not clear the stored one.
    page()->setDateValue("dob", nullDate);
    EXPECT_EQ(athlete->dateOfBirth(), before);
    page()->setDateValue("dob", VXDate(1990, 5, 4));
    EXPECT_EQ(athlete->dateOfBirth(), VXDate(1990, 5, 4));

    auto* tags = fakePeerAs<FakeTokenFieldPeer>(child<VXWidgetBase>("tags"));
    // The tokens are placed in the peer and the action carries an empty value, so the page has to
    // read them back from the widget.
    tags->tokenSet = {"Road", "track"};
    page()->action("tags", "tokenchanged", "");
    EXPECT_EQ(athlete->tags(), (VXTagSet{"Road", "track"}));
    // Only the case of one letter differs from the stored tags, and that still has to count as a
    // change. The second tag is read by itself to check its exact spelling.
    tags->tokenSet = {"Road", "Track"};
    page()->action("tags", "tokenchanged", "");
    EXPECT_EQ(*std::next(athlete->tags().begin()), "Track");

    page()->action("photo", "clicked", "");
    EXPECT_EQ(app.alerts().back(), "Photo");
}

TEST_F(AthleteSettingsTest, TagCompletionOffersTheStoresTagsByPrefix)
{
    athlete->setTags({"Road", "ROWING", "Track"});
    // Completion draws on the tags the home document knows, so it has to learn of the athlete's
    // tags first. The prefix "ro" then matches "Road" and "ROWING" whatever their case, but not
    // "Track".
    app.home()->safeUpdateFromChildDocument(athlete);
    makePanel();
    page()->action("tags", "autocomplete", "ro");
    auto* tags = fakePeerAs<FakeTokenFieldPeer>(child<VXWidgetBase>("tags"));
    EXPECT_EQ(tags->autocomplete, (VXTagSet{"Road", "ROWING"}));
}

TEST_F(AthleteSettingsTest, BirthDateAndNamesAreValidated)
{
    makePanel();
    // Days are subtracted from today, so -3 is a date three days ahead. The valid range runs from
    // yesterday (1) to 36500 days back, both included; today and 36501 fall just outside it.
    struct Case {
        int daysBack;
        bool valid;
    } const cases[] = {{0, false}, {-3, false}, {1, true}, {36500, true}, {36501, false}};
    for (Case const& c : cases) {
        page()->setDateValue("dob", VXDate::currentDate() - c.daysBack);
        page()->validatePage();
        // Validity is kept per label, which tells one field's result from another's.
        EXPECT_EQ(page()->valid("doblabel"), c.valid) << c.daysBack;
    }
    auto* first = fakePeerAs<FakeTextFieldPeer>(child<VXWidgetBase>("first"));
    first->value = "  ";
    EXPECT_FALSE(page()->validatePage());
    EXPECT_FALSE(page()->valid("firstlabel"));
    EXPECT_TRUE(page()->valid("lastlabel"));
    // The date picker offers nothing after yesterday.
    auto* dob = fakePeerAs<FakeDateTimePeer>(child<VXWidgetBase>("dob"));
    EXPECT_EQ(dob->maximum, VXDate::currentDate() - 1);
}

TEST_F(AthleteSettingsTest, LinkTextNamesTheAthleteAndTheAccount)
{
    VXQuenlorAccount account;
    account.setUserName("coach");
    account.setUserType(2);
    app.home()->setQuenlorAccount(account);
    athlete->setQlAccountUserName("coach");
    // The link id decides the text: 7 shows the linked athlete's name, -1 shows the import
    // wording, and 0 means no sync. For the first two, the account name and the wording for user
    // type 2 follow in brackets.
    athlete->setQlLinkedAthleteId(7);
    athlete->setQlLinkedAthleteFirstName("Ann");
    athlete->setQlLinkedAthleteLastName("Lee");
    makePanel();
    EXPECT_EQ(page()->stringValue("ql"), "Ann Lee (via coach, Download Only)");
    athlete->setQlLinkedAthleteId(-1);
    athlete->setQlLinkedAthleteFirstName("");
    athlete->setQlLinkedAthleteLastName("");
    page()->onUpdateWidgets(HINT_QUENLORLOGIN, nullptr);
    EXPECT_EQ(page()->stringValue("ql"), "Imported from ZYL3 (via coach, Download Only)");
    // Off the main thread an update changes nothing.
    athlete->setQlLinkedAthleteId(0);
    // The id is already 0 here, so an unchanged text proves that the call was ignored and not that
    // there was nothing to show. Joining at once keeps the two threads from touching the page
    // together.
    std::thread([&] { page()->onUpdateWidgets(HINT_ATHLETECHANGED, nullptr); }).join();
    EXPECT_EQ(page()->stringValue("ql"), "Imported from ZYL3 (via coach, Download Only)");
    page()->onUpdateWidgets(HINT_ATHLETECHANGED, nullptr);
    EXPECT_EQ(page()->stringValue("ql"), "Do not sync");
}

TEST_F(AthleteSettingsTest, APanelInAWindowWithoutAnAthleteShowsAnEmptyPage)
{
    // The window shows no athlete: there is nothing to edit.
    makePanel(nullptr);
    EXPECT_EQ(page()->athleteDocument, nullptr);
    EXPECT_EQ(page()->stringValue("first"), "");
    page()->onUpdateWidgets(HINT_ATHLETECHANGED | HINT_QUENLORLOGIN, nullptr);
    // Each of these actions would normally reach the athlete document, so each has to cope with
    // there being none.
    page()->action("weightgroup", "clicked", "");
    page()->action("zonespulldown", "changed", "cogganhr");
    page()->action("weightgrid", "gridadd", "");
    page()->action("first", "changed", "");
    // The size is checked instead of one key, so an entry stored under any name would show up.
    EXPECT_EQ(app.home()->widgetState("weightgroup").size(), 0u);
    EXPECT_EQ(source("weight")->rowCount(), 0u);
}
