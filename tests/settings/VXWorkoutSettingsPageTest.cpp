// The workout settings page over a real ride: built through the panel configuration, filled from
// the workout, and every field's edit stored as the user completes it.
#include "AthleteWindowTest.h"
#include "FileDocument.h"

#include "charts/VXWorkoutSettingsPanelConfig.h"
#include "dialogs/VXViewDialog.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXScrollingPanel.h"
#include "settings/VXWorkoutSettingsPage.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextEditWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXWorkoutNote.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <iterator>
#include <memory>

using namespace windowtest;

namespace {

// Starts every test with an opened ride, both documents saved and the settings panel built over
// it. A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests use panel
// and page without checking them.
class VXWorkoutSettingsPageTest : public AthleteWindowTest {
protected:
    void SetUp() override
    {
        AthleteWindowTest::SetUp();
        if (!openRide())
            GTEST_SKIP() << "shared data not present";
        // Saved before the panel exists, so a modified workout in a test points to the page or to
        // the test itself.
        saveAll();
        panel = config.createWidget(view);
        ASSERT_NE(panel, nullptr);
        page = findPage();
        ASSERT_NE(page, nullptr);
    }
    VXWorkoutSettingsPage* findPage() const
    {
        // The page is not a direct child of the panel: it sits in a VXViewDialog frame under the
        // tag "page". The first frame found decides the result, even if it holds no such page.
        for (auto it = panel->beginChild(); it != panel->endChild(); ++it)
            if (auto* frame = dynamic_cast<VXViewDialog*>(*it))
                return dynamic_cast<VXWorkoutSettingsPage*>(frame->pageByTag("page"));
        return nullptr;
    }
    std::string text(std::string const& tag) const { return page->stringValue(tag); }
    std::string placeholder(std::string const& tag) const
    {
        auto* field = dynamic_cast<VXTextFieldWidget*>(page->childWithTag(tag));
        // A missing field gives "(none)", which can be told from a field whose placeholder is
        // empty.
        return field ? field->placeholderText() : std::string("(none)");
    }
    bool labelValid(std::string const& tag) const
    {
        auto* label = dynamic_cast<VXStaticTextFieldWidget*>(page->childWithTag(tag));
        // A label that does not exist counts as not valid.
        return label && label->valid();
    }
    // Both documents are saved because edits on the page go to either: planned values and notes to
    // the workout, metric values to the athlete.
    void saveAll()
    {
        std::string error;
        workout->saveDocument(error);
        athlete->saveDocument(error);
    }

    unsigned int noteCount() const
    {
        return static_cast<unsigned int>(std::distance(workout->beginNote(), workout->endNote()));
    }

    VXWorkoutSettingsPanelConfig config;
    VXCustomWidget* panel = nullptr;
    VXWorkoutSettingsPage* page = nullptr;
};

TEST_F(VXWorkoutSettingsPageTest, ThePanelHoldsThePageFilledFromTheWorkout)
{
    EXPECT_NE(dynamic_cast<VXScrollingPanel*>(panel), nullptr);
    EXPECT_NE(dynamic_cast<VXWorkoutSettingsPanelConfig*>(panel->panelConfig()), nullptr);
    EXPECT_EQ(page->workoutDocument(), workout);
    EXPECT_EQ(text("sporttypetext"), workout->sportType());
    // A ride with samples: empty completed fields over the computed values.
    auto* all = dynamic_cast<VXWorkoutRangeItem*>(workout->findRangeByTag(rALL));
    ASSERT_NE(all, nullptr);
    // DBL_MAX means "no value" here, as it does for the planned and override values further down.
    ASSERT_NE(all->from(), DBL_MAX);
    EXPECT_EQ(text("cduration"), "");
    // The computed duration shows as the placeholder, so the field's own text stays empty until
    // the user overrides it.
    EXPECT_EQ(placeholder("cduration"), workout->unitsForVariable(vRECORDINGDURATION)->scaleAndFormat(all->recordingDuration(), INT_MAX));
    EXPECT_EQ(text("distanceunits"), workout->unitsForVariable(vDISTANCE)->name());
    // No notes: an empty box and no new-note line.
    EXPECT_EQ(text("notes"), "");
    // The sport's metric rows, 1.5 rows apart.
    std::vector<std::string> keys;
    for (VXAthleteMetric const& metric : page->metrics())
        keys.push_back(metric.tag());
    // The rows depend on the parent sport. Weight comes first, then one threshold for a bike or
    // run workout and none for another sport here, then the three shared metrics.
    std::string const& level = subsportToSport(workout->sportType());
    std::vector<std::string> expected = {"weight"};
    if (level == xBIKE)
        expected.push_back("sftp");
    else if (level == xRUN)
        expected.push_back("tpace");
    for (char const* key : {"mhr", "thr", "tcadence"})
        expected.push_back(key);
    EXPECT_EQ(keys, expected);
    VXDialogItem item;
    ASSERT_TRUE(page->itemForTag("tcadence", item));
    // tcadence is the last row. For a bike workout with five metrics it lies at 17.5 + 1.5 * 4 =
    // 23.5.
    EXPECT_FLOAT_EQ(item.y, 17.5f + 1.5f * static_cast<float>(expected.size() - 1));
    // Building and filling the page must not count as an edit.
    EXPECT_FALSE(workout->documentModified());
}

TEST_F(VXWorkoutSettingsPageTest, ValueFieldsRoundLimitAndNeverStoreAMistypedZero)
{
    saveAll();
    struct Case {
        char const* field;
        char const* typed;
        double stored;
    };
    // Stress scores are rounded to whole numbers and kept within 0 and 5000, and sums such as 2*50
    // are worked out. Durations are stored in seconds, and a bare number is read by its size: 5 as
    // hours (18000), 45 as minutes (2700), 400 as seconds. 100:00:00 would be 360000 and is cut to
    // 359999. Work is stored at a thousand times the typed number, so 2*60 gives 120000.
    Case const cases[] = {
        {"ptss", "85.6", 86},        {"ptss", "-20", 0},          {"ptss", "6000", 5000},
        {"ptss", "2*50", 100},       {"pduration", "1:30", 5400}, {"pduration", "45", 2700},
        {"pduration", "5", 18000},   {"pduration", "400", 400},   {"pduration", "100:00:00", 359999},
        {"pwork", "2*60", 120000},   {"pdistance", "2*21.1", 42.2}};
    for (Case const& c : cases) {
        complete(page, c.field, c.typed);
        // Picks the stored value that belongs to the field; a name not listed falls through to the
        // distance.
        double const value = std::string(c.field) == "ptss"        ? workout->plannedTss()
                             : std::string(c.field) == "pduration" ? workout->plannedDuration()
                             : std::string(c.field) == "pwork"     ? workout->plannedWork()
                                                                   : workout->plannedDistance();
        EXPECT_NEAR(value, c.stored, 1e-9) << c.field << " " << c.typed;
    }
    // The last duration typed was 100:00:00, and the field shows the limited value that was
    // stored, not the input.
    EXPECT_EQ(text("pduration"), "99:59:59");
    EXPECT_TRUE(workout->documentModified());

    // Half-typed or mistyped: nothing stored, the row's label says so; a number again clears it.
    saveAll();
    for (char const* typed : {"abc", "-", "x"}) {
        complete(page, "ptss", typed);
        // The last accepted score was 2*50, so 100 has to survive the mistyped entries.
        EXPECT_EQ(workout->plannedTss(), 100) << typed;
    }
    EXPECT_FALSE(workout->documentModified());
    EXPECT_FALSE(labelValid("tsslabel"));
    // Empty is not a typing mistake: it removes the planned value and clears the mark on the
    // label.
    complete(page, "ptss", "");
    EXPECT_EQ(workout->plannedTss(), DBL_MAX);
    EXPECT_TRUE(labelValid("tsslabel"));

    // An override on a ride with samples: the override only; clearing shows the computed value.
    complete(page, "ctss", "120");
    EXPECT_EQ(workout->overrideTss(), 120);
    auto* all = dynamic_cast<VXWorkoutRangeItem*>(workout->findRangeByTag(rALL));
    // The override is kept beside the computed score and does not replace it in the range.
    EXPECT_NE(all->tss(), 120);
    // Two dashes clear the override just as an empty field would.
    complete(page, "ctss", "--");
    EXPECT_EQ(workout->overrideTss(), DBL_MAX);
    EXPECT_EQ(text("ctss"), "");
}

TEST_F(VXWorkoutSettingsPageTest, AnEmptyNotesBoxOfAWorkoutWithoutNotesChangesNothing)
{
    saveAll();
    // Taken before the rounds, so the comparison at the end counts only what they cause.
    int const before = hintCount(HINT_DOCUMENTCHANGED);
    // Every refresh completes the box 2.5 s later: it must not mark, recompute and refresh again.
    for (int round = 0; round < 3; ++round)
        page->childWithTag("notes")->action("notes", "completed", "");
    EXPECT_FALSE(workout->documentModified());
    EXPECT_EQ(hintCount(HINT_DOCUMENTCHANGED), before);
}

TEST_F(VXWorkoutSettingsPageTest, NotesAreTypedEditedAndEmptied)
{
    complete(page, "notes", "Legs felt heavy");
    ASSERT_EQ(noteCount(), 1u);
    VXWorkoutNote const& first = *workout->beginNote();
    EXPECT_EQ(first.body(), "Legs felt heavy");
    // Shown under its heading, with the new-note line of the athlete after it.
    auto runs = dynamic_cast<VXTextEditWidget*>(page->childWithTag("notes"))->taggedText();
    // The three runs are the heading under the note's tag, the body, and the new-note line under
    // its own tag.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs.front().first, first.tag());
    EXPECT_EQ(runs.back().first, "newnotetag");
    EXPECT_EQ(runs.back().second, "John Smith wrote just now:");

    // Text below the new-note line becomes a new note, once.
    auto* box = dynamic_cast<VXTextEditWidget*>(page->childWithTag("notes"));
    // The text is added at the end of the box, which puts it below the new-note line. The second
    // completion finds the note already stored, so the count stays at two.
    box->addText("Second thought", nullptr);
    box->action("notes", "completed", "");
    box->action("notes", "completed", "");
    EXPECT_EQ(noteCount(), 2u);

    // A heading left alone (its body deleted) empties that note; it is not stored as a new note.
    std::string const tag = first.tag();
    // The box now holds just the first note's heading, marked with its tag, with no body behind
    // it. The second note is not in this text either, yet it is still counted afterwards.
    box->setText("\x1bR\x1b<" + tag + ">" + first.heading() + "\x1b<>\x1bN\n");
    box->action("notes", "completed", "");
    EXPECT_EQ(noteCount(), 2u);
    EXPECT_EQ(workout->noteWithTag(tag), "");

    // An emptied box removes every note.
    complete(page, "notes", "");
    // An emptied box takes the notes away entirely, while a lone heading keeps its note with an
    // empty body.
    EXPECT_EQ(noteCount(), 0u);
}

TEST_F(VXWorkoutSettingsPageTest, MetricRowsStoreOnlyValuesWithinTheVariablesRange)
{
    if (subsportToSport(workout->sportType()) != xBIKE)
        GTEST_SKIP() << "the ride is not a bike workout";
    VXDate const day = workout->dateTime().date();
    // Set on a day of its own, before the ride. Such an older value shows as the placeholder, and
    // the field stays empty because the ride's day has no value yet.
    athlete->setVariable("sftp", VXDate(2013, 1, 1), 250);
    // The value was set on the athlete directly, so the page has to be refreshed to show it.
    page->refresh();
    EXPECT_EQ(placeholder("sftp"), "250");
    EXPECT_EQ(text("sftp"), "");

    // The sum gives 260, which is stored for the ride's day; the entry of 2013 keeps its 250.
    complete(page, "sftp", "250*1.04");
    EXPECT_DOUBLE_EQ(athlete->variableValue("sftp", day, true), 260);
    EXPECT_EQ(text("sftp"), "260");
    // The value belongs to the athlete, but the workout is marked as modified too.
    EXPECT_TRUE(workout->documentModified());

    // A typo, a zero, a negative or an absurd value: nothing stored, the label marked.
    for (char const* typed : {"abc", "0", "-5", "2600", "0*1"}) {
        // "0*1" is a well-formed sum that comes to zero, so it is the result that gets checked and
        // not just the text. The 260 stored before must outlast each of these.
        complete(page, "sftp", typed);
        EXPECT_DOUBLE_EQ(athlete->variableValue("sftp", day, true), 260) << typed;
        EXPECT_FALSE(labelValid("sftplabel")) << typed;
    }
    // Clearing deletes the value of the day; the older one is in force again.
    complete(page, "sftp", "");
    EXPECT_TRUE(labelValid("sftplabel"));
    // With true as the last argument the lookup takes the given day alone: it finds nothing here
    // although 250 is in force from 2013, as the placeholder shows.
    EXPECT_EQ(athlete->variableValue("sftp", day, true), DBL_MAX);
    EXPECT_EQ(placeholder("sftp"), "250");
    EXPECT_EQ(text("sftp"), "");
}

TEST_F(VXWorkoutSettingsPageTest, TrainingLevelsOfTheSportForTheWorkoutsDate)
{
    if (subsportToSport(workout->sportType()) != xBIKE)
        GTEST_SKIP() << "the ride is not a bike workout";
    auto* pullDown = dynamic_cast<VXPullDownWidget*>(page->childWithTag("zonespulldown"));
    ASSERT_NE(pullDown, nullptr);
    // Two power schemes, the four heart-rate schemes, "Hide", with two separators; twice the same.
    EXPECT_EQ(pullDown->count(), 9u);
    page->refresh();
    EXPECT_EQ(pullDown->count(), 9u);
    // Nothing stored: the first choice is shown, the box stays empty.
    EXPECT_EQ(pullDown->selection(), "cogganoptimized");
    EXPECT_EQ(text("zones"), "");
    // The key ends with the sport, so a choice made for bike workouts is kept apart from other
    // sports.
    EXPECT_EQ(app.home()->widgetState("zonesgroup")[athlete->uniqueName() + "|zones|Bike"], "")
        << "the page's own first choice is not the user's";

    athlete->setVariable("sftp", VXDate(2013, 1, 1), 250);
    // This changes the widget alone; the action after it tells the page, as a user's choice would.
    pullDown->setSelectionByTag("cogganclassic");
    page->action("zonespulldown", "changed", "cogganclassic");
    std::string const key = athlete->uniqueName() + "|zones|Bike";
    EXPECT_EQ(app.home()->widgetState("zonesgroup")[key], "cogganclassic");
    // The levels can be listed now that a threshold power is in force for the ride's date; the box
    // was empty before.
    EXPECT_NE(text("zones").find("Level"), std::string::npos);
    EXPECT_TRUE(page->widgetVisible("zones"));
    page->action("zonespulldown", "changed", "hidezones");
    EXPECT_FALSE(page->widgetVisible("zones"));
    // Hiding does not overwrite the stored scheme, so the earlier choice is still known.
    EXPECT_EQ(app.home()->widgetState("zonesgroup")[key], "cogganclassic");
}

TEST_F(VXWorkoutSettingsPageTest, DatesBeforeTheFirstValidDateAreRefused)
{
    VXDateTime const stored = workout->dateTime();
    // The last day before 1980, with the time of day unchanged, so the date alone can be the
    // reason for the refusal.
    page->setDateTimeValue("date", VXDateTime(VXDate(1979, 12, 31), stored.time()));
    page->childWithTag("date")->action("date", "completed", "");
    EXPECT_FALSE(labelValid("datelabel"));
    EXPECT_EQ(workout->dateTime().date(), stored.date());
    // Putting the stored date back clears the mark, and since it equals what the workout holds,
    // the document stays unmodified.
    page->setDateTimeValue("date", stored);
    page->childWithTag("date")->action("date", "completed", "");
    EXPECT_TRUE(labelValid("datelabel"));
    EXPECT_FALSE(workout->documentModified());
}

TEST_F(VXWorkoutSettingsPageTest, ClosingTheDescriptionMovesTheGroupsBelowUp)
{
    VXWidgetBase* notesGroup = page->childWithTag("notesgroup");
    VXWidgetBase* group = page->childWithTag("descgroup");
    ASSERT_TRUE(notesGroup && group);
    float const before = notesGroup->exteriorRect().y();
    // A closed group keeps one row for its heading, so the groups below move up by its height less
    // that row. The distance is rounded to whole units: a height of 120.4 with a row of 20 moves
    // them by 100. It has to be measured while the group is still open.
    float const shift = group->exteriorRect().height() - page->rowUnit();
    page->action("descgroup", "clicked", "");
    EXPECT_EQ(app.home()->widgetState("descgroup")["visible"], "0");
    EXPECT_FALSE(page->widgetVisible("desc"));
    EXPECT_FLOAT_EQ(notesGroup->exteriorRect().y(), before - std::round(shift));
    page->action("descgroup", "clicked", "");
    EXPECT_FLOAT_EQ(notesGroup->exteriorRect().y(), before);
}

TEST_F(VXWorkoutSettingsPageTest, AnotherSportRebuildsTheRows)
{
    // The chosen sport travels as the last argument, as if picked from the popup.
    page->action("sporttypepopup", "clicked", sportSWIM);
    EXPECT_EQ(workout->sportType(), sportSWIM);
    std::vector<std::string> keys;
    for (VXAthleteMetric const& metric : page->metrics())
        keys.push_back(metric.tag());
    // Swimming has a pace threshold of its own in second place. The checks after this one show
    // that its widget was built and that the row for sftp is gone.
    EXPECT_EQ(keys, (std::vector<std::string>{"weight", "tswimpace", "mhr", "thr", "tcadence"}));
    EXPECT_NE(page->childWithTag("tswimpace"), nullptr);
    EXPECT_EQ(page->childWithTag("sftp"), nullptr);
    EXPECT_EQ(text("sporttypetext"), sportSWIM);
    // Replaced widgets are deleted later, so the pending deletions are carried out here while the
    // fixture is still standing.
    FakePeers::pump();
    VXDeferredDeletion::flush();
}

} // namespace

TEST_F(VXWorkoutSettingsPageTest, EveryRowOfTheLayoutIsBuilt)
{
    // There are 36 fixed items plus three for each metric: label, field and units. Five metrics
    // make 36 + 15 = 51.
    ASSERT_EQ(page->dialogItems().size(), 36u + 3u * page->metrics().size());
    for (VXDialogItem const& item : page->dialogItems())
        EXPECT_NE(page->childWithTag(item.tag()), nullptr) << item.tag();
}

TEST_F(VXWorkoutSettingsPageTest, MetricRowsAreLaidOutAlikeInCommaDecimalLocales)
{
    for (char const* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        char const* previous = std::setlocale(LC_ALL, nullptr);
        // setlocale returns a pointer that its next call may overwrite, so the name is copied
        // before the locale is changed.
        std::string const restore = previous ? previous : "C";
        // A locale that the machine does not have is passed over.
        if (!std::setlocale(LC_ALL, name))
            continue;
        // The page parses its layout text again, metric rows included, and rebuilds its widgets.
        page->initialize();
        std::vector<VXDialogItem> const items = page->dialogItems();
        // The locale belongs to the whole process. It is put back before the checks, because a
        // failed ASSERT would leave the test at once. The items were copied while the comma locale
        // was in force.
        std::setlocale(LC_ALL, restore.c_str());
        EXPECT_EQ(items.size(), 36u + 3u * page->metrics().size()) << name;
        // Rows are expected at 17.5, 19, 20.5 and so on. Number parsing that follows a comma
        // locale stops at the point and would read 17.5 as 17.
        float y = 17.5f;
        for (VXAthleteMetric const& metric : page->metrics()) {
            for (std::string const& tag : {metric.tag() + "label", metric.tag(), metric.tag() + "units"}) {
                VXDialogItem item;
                ASSERT_TRUE(page->itemForTag(tag, item)) << name << " " << tag;
                EXPECT_FLOAT_EQ(item.y, y) << name << " " << tag;
                EXPECT_NE(page->childWithTag(tag), nullptr) << name << " " << tag;
            }
            y += 1.5f;
        }
    }
}

TEST_F(VXWorkoutSettingsPageTest, OnlyUpdatesOfItsOwnWorkoutRefreshThePage)
{
    // The text is in the field but not in the workout, so a refresh gives itself away by replacing
    // it.
    page->setStringValue("title", "typed");
    VXDocumentWrapper other(athlete);
    page->onUpdateWidgets(HINT_DOCUMENTCHANGED, &other);
    EXPECT_EQ(text("title"), "typed");
    page->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    EXPECT_EQ(text("title"), "typed");
    // A change that names no document counts as the page's own, so this one does refresh.
    page->onUpdateWidgets(HINT_DOCUMENTCHANGED, nullptr);
    EXPECT_EQ(text("title"), workout->workoutTitleNoDefault());
    // A closing workout is let go of: nothing reaches it afterwards.
    page->onUpdateWidgets(HINT_DOCUMENTCLOSING, workout);
    EXPECT_EQ(page->workoutDocument(), nullptr);
    // With no workout left there is nothing to compare; these calls only have to come back without
    // reaching the closed one.
    complete(page, "ptss", "50");
    page->childWithTag("notes")->action("notes", "completed", "");
}

namespace {

// A workout outside any athlete: its notes have no new-note line, so a note whose body is
// deleted leaves its heading alone in the box.
TEST_F(AthleteWindowTest, ALoneHeadingEmptiesItsNoteOfAWorkoutWithoutAthlete)
{
    auto lone = std::make_unique<FileWorkout>(app.tempFolder() + "/lone.zyl4");
    lone->setSportType(sportRUN);
    std::string const tag = lone->addNote("Easy jog");
    // The panel is given only the view, so the workout has to be the root's document before the
    // panel is created.
    root->setDocumentX(lone.get());
    VXWorkoutSettingsPanelConfig config;
    VXCustomWidget* panel = config.createWidget(view);
    ASSERT_NE(panel, nullptr);
    VXWorkoutSettingsPage* page = nullptr;
    // The search goes on until the page is found, so a frame without it does not end the loop.
    for (auto it = panel->beginChild(); it != panel->endChild() && !page; ++it)
        if (auto* frame = dynamic_cast<VXViewDialog*>(*it))
            page = dynamic_cast<VXWorkoutSettingsPage*>(frame->pageByTag("page"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->athlete(), nullptr);
    auto* box = dynamic_cast<VXTextEditWidget*>(page->childWithTag("notes"));
    ASSERT_NE(box, nullptr);
    auto runs = box->taggedText();
    ASSERT_EQ(runs.size(), 2u); // the heading and the body, no new-note line
    EXPECT_EQ(runs.front().first, tag);

    // The body deleted: the note is emptied, its heading is not stored as a new note.
    box->setText("\x1bR\x1b<" + tag + ">" + runs.front().second + "\x1b<>\x1bN\n");
    box->action("notes", "completed", "");
    // An ASSERT, because the lines after it dereference the first note. The count of one shows
    // that the note was emptied and not removed.
    ASSERT_EQ(std::distance(lone->beginNote(), lone->endNote()), 1);
    EXPECT_EQ(lone->beginNote()->tag(), tag);
    EXPECT_EQ(lone->beginNote()->body(), "");
    // The pull-down of training levels stays empty without an athlete.
    auto* pullDown = dynamic_cast<VXPullDownWidget*>(page->childWithTag("zonespulldown"));
    ASSERT_NE(pullDown, nullptr);
    EXPECT_EQ(pullDown->count(), 0u);
    // The workout is owned by this test and destroyed when it returns, so the root must let go of
    // it first.
    root->setDocumentX(nullptr);
}

} // namespace
