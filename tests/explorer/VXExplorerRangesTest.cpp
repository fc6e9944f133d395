/*
 * Checks the lists of athlete ranges and workout ranges, and the sport filter that decides which
 * sports count in the athlete's totals. The tests build documents with known ranges, let a widget
 * or a whole explorer show them, and read back row tags and card texts through the helpers below.
 * User input arrives through the filter text and the fake button and grid peers. Choices are
 * followed into the widget state of the home document, and a hint passed to onUpdateWidgets stands
 * for the window's answer that refreshes the totals.
 */
#include "ExplorerTestSupport.h"
#include "PlainDocument.h"

#include "explorer/VXAthleteRangeListItem.h"
#include "explorer/VXAthleteRangeListWidget.h"
#include "explorer/VXSportFilterWidget.h"
#include "explorer/VXWorkoutRangeListItem.h"
#include "explorer/VXWorkoutRangeListWidget.h"
#include "runtime/VXHints.h"
#include "ui/VXButtonWidget.h"
#include "widgets/VXTableContent.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"
#include "vocabulary/VXUnits.h"

#include <cfloat>

namespace {

// Returns the tags in display order, including the transient range if it has a row, so that one
// comparison checks both the filtering and the sorting.
std::vector<std::string> rangeRows(VXAthleteRangeListWidget const* list)
{
    std::vector<std::string> rows;
    for (unsigned int i = 0; i < list->itemCount(); ++i)
        rows.push_back(list->item(i)->tag());
    return rows;
}

// Same result for the workout's list, which needs an overload of its own because it is a different
// widget type.
std::vector<std::string> rangeRows(VXWorkoutRangeListWidget const* list)
{
    std::vector<std::string> rows;
    for (unsigned int i = 0; i < list->itemCount(); ++i)
        rows.push_back(list->item(i)->tag());
    return rows;
}

// Every text of a card, row by row of its tables, in drawing order.
std::vector<std::string> cardTexts(VXContent const& card)
{
    std::vector<std::string> texts;
    // The lastChild() iterator serves as the end of the loop and is not dereferenced.
    for (auto it = card.firstChild(); it != card.lastChild(); ++it) {
        // Children that are not tables give a null pointer here and are skipped, so the result
        // holds table text only. Since cells are appended column by column within a row, a value
        // follows its label directly, and tests can find it at the label's position plus one.
        auto* table = dynamic_cast<VXTableContent*>(*it);
        if (!table)
            continue;
        for (unsigned int r = 0; r < table->countOfRows(); ++r)
            for (unsigned int c = 0; c < table->countOfColumns(r); ++c)
                texts.push_back(table->textForCell(r, c));
    }
    return texts;
}

// Compares whole cells, case included: a cell that merely contains the text does not count.
bool hasText(std::vector<std::string> const& texts, std::string const& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

using Workout = PlainDocument<VXWorkoutDocument>;

// Builds a range from a start and a length, both in seconds. The recording duration, distance and
// speeds are left for the caller to set, because the pace tests depend on some of them being
// absent.
VXWorkoutRangeItem* workoutRange(std::string const& name, std::string const& tag, double from, double length,
                                 std::string const& sport)
{
    auto* range = new VXWorkoutRangeItem(name, tag, from, length, true);
    range->setSportType(sport);
    return range;
}

} // namespace

TEST_F(ExplorerTest, AthleteRangesShowTheTransientFirstAndKeepItSelected)
{
    addWorkout("a", VXDateTime(VXDate(2024, 1, 1), VXTime(8, 0, 0, 0)), "Road Bike");
    addRange("Week A", "weeka", VXDate(2024, 3, 4), 7);
    addRange("Week B", "weekb", VXDate(2024, 2, 26), 7);
    VXAthleteRangeItem* spring = addRange("Spring", "range1", VXDate(2024, 3, 1), 1);
    spring->addTag(rUSER);
    // The transient range is not one of those added with addRange, yet it gets a row of its own
    // under the tag rTRANSIENT.
    athlete->setTransientRange(VXDate(2024, 1, 1).serial(), 3);

    VXExplorerWidget* explorer = makeExplorer("filterexplorer", true);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    auto* list = explorer->athleteRangeList();
    ASSERT_EQ(explorer->currentList(), list);
    EXPECT_EQ(rangeRows(list).front(), rTRANSIENT);
    // The count is kept as a baseline for "all ranges" below. Four is a lower bound, made up of
    // the transient range and the three added ones, so further rows do not break the test.
    size_t const all = rangeRows(list).size();
    EXPECT_GE(all, 4u);
    VXTagSet tags;
    explorer->selection(tags);
    EXPECT_TRUE(tags.count(rTRANSIENT));
    // The choices name the user-range tag by its title, never by the raw tag.
    std::vector<std::string> const& choices = combo(explorer)->choices;
    EXPECT_TRUE(hasText(choices, "User Ranges"));
    for (std::string const& choice : choices)
        EXPECT_FALSE(!choice.empty() && choice[0] == '\t') << choice;

    // The tag's title lists the ranges carrying it.
    typeFilter(explorer, "User Ranges");
    // Neither week carries the user tag, so both drop out, while the transient range stays
    // whatever the filter says. That puts range1 in row 1, whose card is read next.
    EXPECT_EQ(rangeRows(list), (std::vector<std::string>{rTRANSIENT, "range1"}));
    // A single day shows "only".
    EXPECT_TRUE(hasText(cardTexts(list->item(1)->content), "only"));
    typeFilter(explorer, "all ranges");
    EXPECT_EQ(rangeRows(list).size(), all);
    // Text that is no tag title searches the names without regard to case: "week a" finds "Week A"
    // but not "Week B".
    typeFilter(explorer, "week a");
    EXPECT_EQ(rangeRows(list), (std::vector<std::string>{rTRANSIENT, "weeka"}));
}

TEST_F(ExplorerTest, SelectedRangesAreStoredAsASeparatedList)
{
    addRange("This Week", "thisweek", VXDate(2024, 3, 4), 7);
    addRange("Last Week", "lastweek", VXDate(2024, 2, 26), 7);
    VXExplorerWidget* explorer = makeExplorer("filterexplorer", true);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    ASSERT_EQ(explorer->count(), 2u);
    root->seen.clear();
    // Both rows are selected at once, so the stored value has to hold two tags, joined by "|". The
    // key is "select:" followed by the path of the athlete document.
    grid(explorer->athleteRangeList())->selectRows({0, 1});
    EXPECT_EQ(app.home()->widgetState("filterexplorer")["select:Smith_John/Smith_John.zyl4athlete"],
              "lastweek|thisweek");
    // Clearing the selection is still reported, as "changed" with an empty argument.
    grid(explorer->athleteRangeList())->selectRows({});
    std::vector<SeenAction> const changed = sent("filterexplorer");
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), (SeenAction{"filterexplorer", "changed", ""}));
    // Nothing selected leaves the stored selection as it was.
    EXPECT_EQ(app.home()->widgetState("filterexplorer")["select:Smith_John/Smith_John.zyl4athlete"],
              "lastweek|thisweek");
}

TEST_F(ExplorerTest, SportFilterSumsTheSelectedSportsAndStoresThem)
{
    addWorkout("ride", VXDateTime(VXDate(2024, 3, 5), VXTime(8, 0, 0, 0)), "Road Bike");
    addWorkout("run", VXDateTime(VXDate(2024, 3, 6), VXTime(8, 0, 0, 0)), "Run");
    VXAthleteRangeItem* week = addRange("Spring Week", "springweek", VXDate(2024, 3, 4), 7);
    // The two sports get different distances, 30 and 6, so the total tells which of them were
    // counted: 36 for both, 30 for the ride alone.
    week->addToMetrics("Road Bike", 80, 3600, 30);
    week->addToMetrics("Run", 40, 1800, 6);

    VXExplorerWidget* explorer = makeExplorer("filterexplorer", true);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    VXSportFilterWidget* filter = explorer->sportFilter();
    ASSERT_NE(filter, nullptr);
    VXTagSet sports;
    explorer->sports(sports);
    // With nothing stored yet, every sport of the athlete is chosen.
    EXPECT_EQ(sports, (VXTagSet{"Road Bike", "Run"}));
    typeFilter(explorer, "Spring Week");
    ASSERT_EQ(explorer->count(), 1u);
    EXPECT_EQ(explorer->athleteRangeList()->item(0)->workoutCount, 2u);
    EXPECT_DOUBLE_EQ(explorer->athleteRangeList()->item(0)->totalDistance, 36);

    // Cleared here so that the check after the click shows that storing a filter choice does not
    // mark the home document as modified.
    app.home()->setDocumentModified(false);
    auto* runButton = dynamic_cast<VXButtonWidget*>(filter->descendantWithTag("Run"));
    ASSERT_NE(runButton, nullptr);
    // Both sports were on, so this click turns Run off, and "all" must go off with it.
    dynamic_cast<FakeButtonPeer*>(runButton->nativeWidget())->userClicks();
    auto* all = dynamic_cast<VXButtonWidget*>(filter->descendantWithTag("all"));
    EXPECT_FALSE(all->selected());
    EXPECT_EQ(app.home()->widgetState("sportfilter")["Smith_John"], "Road Bike");
    EXPECT_FALSE(app.home()->documentModified());
    // The window answers with HINT_UPDATECHARTS; the totals follow the sports.
    explorer->onUpdateWidgets(HINT_UPDATECHARTS, nullptr);
    EXPECT_EQ(explorer->athleteRangeList()->item(0)->workoutCount, 1u);
    EXPECT_DOUBLE_EQ(explorer->athleteRangeList()->item(0)->totalDistance, 30);

    // "all" is off at this point, so clicking it turns every sport on again, Run included.
    dynamic_cast<FakeButtonPeer*>(all->nativeWidget())->userClicks();
    EXPECT_TRUE(runButton->selected());
    EXPECT_EQ(app.home()->widgetState("sportfilter")["Smith_John"], "Road Bike|Run");

    // A rebuilt explorer restores the stored sports.
    app.home()->widgetState("sportfilter")["Smith_John"] = "Run";
    // The state was overwritten with "Run" just before, so the result must come from the stored
    // value and not from the buttons' last state, which had both sports on.
    explorer->updateExplorer();
    explorer->sports(sports);
    EXPECT_EQ(sports, (VXTagSet{"Run"}));
}

// A workout of a sport new to the athlete, as an import or a sync brings it, counts in the totals
// at once: the filter offers its sport, chosen when every sport was, and the stored choice
// follows for the next start. A choice the user narrowed stays as it was.
TEST_F(ExplorerTest, ANewSportComesIntoTheFilterAndTheTotals)
{
    addWorkout("ride", VXDateTime(VXDate(2024, 3, 5), VXTime(8, 0, 0, 0)), "Road Bike");
    VXExplorerWidget* explorer = makeExplorer("filterexplorer", true);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    EXPECT_EQ(explorer->sportFilter(), nullptr) << "one sport needs no filter";
    typeFilter(explorer, "All Workouts");
    // Looks the row up by its tag on every call, because a refresh may rebuild the items and move
    // them. It gives 0 if there is no such row, which fails the comparisons below.
    auto const allCount = [&] {
        auto* list = explorer->athleteRangeList();
        for (unsigned int i = 0; i < list->itemCount(); ++i)
            if (list->item(i)->tag() == rALL)
                return list->item(i)->workoutCount;
        return 0u;
    };
    ASSERT_EQ(allCount(), 1u);

    // What the athlete's refresh posts once the import has added a run.
    addWorkout("run", VXDateTime(VXDate(2024, 3, 6), VXTime(8, 0, 0, 0)), "Run");
    // Both hints are passed together, as one refresh. Two sports now exist, so the filter appears
    // and the run is counted without any click.
    explorer->onUpdateWidgets(HINT_DOCUMENTCHANGED | HINT_ATHLETECHANGED, nullptr);
    VXTagSet sports;
    explorer->sports(sports);
    EXPECT_EQ(sports, (VXTagSet{"Road Bike", "Run"}));
    EXPECT_EQ(allCount(), 2u);
    ASSERT_NE(explorer->sportFilter(), nullptr);

    // The user chose every sport by hand (all off, then on), so a choice is stored; a swim joins it.
    auto* all = dynamic_cast<FakeButtonPeer*>(explorer->sportFilter()->descendantWithTag("all")->nativeWidget());
    // The first click turns all sports off and the second turns them on, which leaves the full set
    // stored explicitly as "Road Bike|Run".
    all->userClicks();
    all->userClicks();
    ASSERT_EQ(app.home()->widgetState("sportfilter")["Smith_John"], "Road Bike|Run");
    addWorkout("swim", VXDateTime(VXDate(2024, 3, 7), VXTime(8, 0, 0, 0)), "Swim");
    explorer->onUpdateWidgets(HINT_DOCUMENTCHANGED | HINT_ATHLETECHANGED, nullptr);
    explorer->sports(sports);
    EXPECT_EQ(sports, (VXTagSet{"Road Bike", "Run", "Swim"}));
    EXPECT_EQ(allCount(), 3u);
    // Because the stored choice covered every sport before the swim arrived, it is extended;
    // otherwise the next start would restore only the two old sports.
    EXPECT_EQ(app.home()->widgetState("sportfilter")["Smith_John"], "Road Bike|Run|Swim");

    // Runs only: a walk that comes in is offered, not chosen.
    dynamic_cast<FakeButtonPeer*>(explorer->sportFilter()->descendantWithTag("Road Bike")->nativeWidget())->userClicks();
    // With Road Bike and Swim off, Run is the only sport left, so the choice is now narrower than
    // the offer.
    dynamic_cast<FakeButtonPeer*>(explorer->sportFilter()->descendantWithTag("Swim")->nativeWidget())->userClicks();
    addWorkout("walk", VXDateTime(VXDate(2024, 3, 8), VXTime(8, 0, 0, 0)), "Walk");
    explorer->onUpdateWidgets(HINT_DOCUMENTCHANGED | HINT_ATHLETECHANGED, nullptr);
    VXTagSet offered;
    // offered() gives every sport that has a button, whereas sports() gives only the chosen ones.
    // Walk must be in the first set and not in the second.
    explorer->sportFilter()->offered(offered);
    EXPECT_EQ(offered, (VXTagSet{"Road Bike", "Run", "Swim", "Walk"}));
    explorer->sports(sports);
    EXPECT_EQ(sports, (VXTagSet{"Run"}));
    // Four workouts exist by now, but only the run belongs to a chosen sport.
    EXPECT_EQ(allCount(), 1u);
    EXPECT_EQ(app.home()->widgetState("sportfilter")["Smith_John"], "Run");
}

// A sport click schedules the completion timer on the sport filter; leaving the document
// destroys the filter, and no timer may be left to call it.
TEST_F(ExplorerTest, LeavingTheAthleteCancelsTheTimerOfItsSportFilter)
{
    addWorkout("ride", VXDateTime(VXDate(2024, 3, 5), VXTime(8, 0, 0, 0)), "Road Bike");
    addWorkout("run", VXDateTime(VXDate(2024, 3, 6), VXTime(8, 0, 0, 0)), "Run");
    VXExplorerWidget* explorer = makeExplorer("filterexplorer", true);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    VXSportFilterWidget* filter = explorer->sportFilter();
    ASSERT_NE(filter, nullptr);
    auto* runButton = dynamic_cast<VXButtonWidget*>(filter->descendantWithTag("Run"));
    dynamic_cast<FakeButtonPeer*>(runButton->nativeWidget())->userClicks();
    ASSERT_TRUE(app.hasTimer("completetimer"));
    // The target is compared by address, which ties the timer to this very filter. The pointer
    // must not be used once the document has been left below.
    EXPECT_EQ(app.timerTarget("completetimer"), filter);

    // An empty path leaves the athlete and still counts as success.
    ASSERT_TRUE(explorer->exploreDocument(""));
    EXPECT_EQ(explorer->sportFilter(), nullptr);
    EXPECT_FALSE(app.hasTimer("completetimer"));
}

TEST_F(ExplorerTest, SportFilterKeepsAllInLineWithTheSports)
{
    // The filter is built without an explorer, so only its own button logic is at work and no
    // stored choice comes into play.
    VXSportFilterWidget filter(root);
    filter.setTag(wSPORTFILTER);
    filter.addChoiceUsingResource("all", "CheckAll.png");
    filter.addChoiceUsingResource("Run", "RunPos.pdf");
    filter.addChoiceUsingResource("Swim", "SwimPos.pdf");
    auto button = [&filter](std::string const& tag) { return dynamic_cast<VXButtonWidget*>(filter.descendantWithTag(tag)); };
    filter.select("Run", true);
    EXPECT_FALSE(button("all")->selected());
    // Run was already on, so Swim completes the set and "all" turns on by itself: its state is
    // derived from the other buttons.
    filter.select("Swim", true);
    EXPECT_TRUE(button("all")->selected());
    // "all" and unknown tags change no button themselves.
    filter.select("all", false);
    filter.select("Bike", false);
    EXPECT_TRUE(button("all")->selected());
    VXTagSet chosen;
    // "all" is on but does not appear in the selection, which lists sports only.
    filter.selection(chosen);
    EXPECT_EQ(chosen, (VXTagSet{"Run", "Swim"}));

    root->seen.clear();
    // "all" is on, so the click turns both sports off. It is reported once, with "all" as the
    // argument, and not once more for each sport that changed.
    dynamic_cast<FakeButtonPeer*>(button("all")->nativeWidget())->userClicks();
    filter.selection(chosen);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(button("Run")->selected());
    ASSERT_EQ(root->seen.size(), 1u);
    EXPECT_EQ(root->seen[0], (SeenAction{wSPORTFILTER, "changed", "all"}));
}

TEST_F(ExplorerTest, WorkoutRangesComeInCategoryOrderWithTheTransientFirst)
{
    Workout workout("/data/Ride.zyl4");
    workout.setSportType("Road Bike");
    workout.addWorkoutRange(workoutRange("Entire Workout", rALL, 0, 3600, "Road Bike"));
    VXWorkoutRangeItem* lap = workoutRange("Lap 1", "lap1", 0, 600, "Road Bike");
    lap->addTag("\tdevice");
    workout.addWorkoutRange(lap);
    // The later range is added first, so the expected order below cannot come from the order of
    // insertion.
    VXWorkoutRangeItem* late = workoutRange("Late", "range2", 1200, 60, "Road Bike");
    late->addTag(rUSER);
    workout.addWorkoutRange(late);
    VXWorkoutRangeItem* early = workoutRange("Early", "range1", 100, 60, "Road Bike");
    early->addTag(rUSER);
    workout.addWorkoutRange(early);
    // A length of 0 still makes a transient range that gets a row.
    workout.setTransientRange(50, 0);

    // Declared after the workout and therefore destroyed before it, so the list never outlives the
    // document it shows.
    VXWorkoutRangeListWidget list(root);
    list.setExteriorRect(VXRect(0, 0, 300, 600));
    list.updateList(&workout, "");
    // The transient range comes first, then the entire workout, the user's ranges and last the
    // device lap.
    EXPECT_EQ(rangeRows(&list), (std::vector<std::string>{rTRANSIENT, rALL, "range1", "range2", "lap1"}));
    // The exact title of a category picks the ranges carrying its tag, here "\tdevice" on lap1.
    list.updateList(&workout, "Device Laps");
    EXPECT_EQ(rangeRows(&list), (std::vector<std::string>{rTRANSIENT, "lap1"}));
    // Category titles are case sensitive. In lower case the text is searched for in the names
    // instead, and "Lap 1" does not contain it, so only the transient range remains.
    list.updateList(&workout, "device laps");
    EXPECT_EQ(rangeRows(&list), (std::vector<std::string>{rTRANSIENT}));
    // A name search ignores case and accepts part of a name: "EARL" finds "Early".
    list.updateList(&workout, "EARL");
    EXPECT_EQ(rangeRows(&list), (std::vector<std::string>{rTRANSIENT, "range1"}));
    EXPECT_TRUE(list.buttons().size() >= 1);
}

// A pace divides by the distance or the top speed: a missing operand or a zero divisor
// shows "--", not the quotient of the not-available marker.
TEST_F(ExplorerTest, RunningRangesShowPacesAndMissingValuesAsNotAvailable)
{
    Workout workout("/data/Run.zyl4");
    // Ranges take the workout's sport when they are added.
    workout.setSportType("Run");
    VXWorkoutRangeItem* run = workoutRange("Tempo", rALL, 0, 3600, "Run");
    run->setRecordingDuration(3600);
    run->setDistance(12);
    // The values are minimum, maximum and average: a top speed of 15 km/h and an average of 12
    // km/h, which agrees with 12 km in 3600 s.
    run->setMinMxAvg(kSPEED, 0, 15, 12);
    workout.addWorkoutRange(run);
    VXWorkoutRangeItem* noDistance = workoutRange("No distance", "range1", 0, 60, "Run");
    noDistance->setRecordingDuration(600);
    noDistance->addTag(rUSER);
    workout.addWorkoutRange(noDistance);
    // The range is 60 s long but has no recording duration. Its average pace must still read "--",
    // so the length may not be used in place of the missing duration.
    VXWorkoutRangeItem* noDuration = workoutRange("No duration", "range2", 60, 60, "Run");
    noDuration->setDistance(2);
    noDuration->setMinMxAvg(kSPEED, 0, 0, 0);
    noDuration->addTag(rUSER);
    workout.addWorkoutRange(noDuration);

    // Seconds and kilometres give minutes per kilometre: 3600 s are 60 min, and 60 / 12 = 5. At 15
    // km/h a kilometre takes 60 / 15 = 4 min.
    EXPECT_DOUBLE_EQ(VXWorkoutRangeListWidget::averagePace(3600, 12), 5);
    EXPECT_DOUBLE_EQ(VXWorkoutRangeListWidget::paceAtSpeed(15), 4);
    // DBL_MAX marks a value that is not available. It has to come back unchanged, since dividing
    // by it would give a pace near 0 and dividing it by 2 a huge but ordinary number.
    EXPECT_EQ(VXWorkoutRangeListWidget::averagePace(600, DBL_MAX), DBL_MAX);
    EXPECT_EQ(VXWorkoutRangeListWidget::averagePace(DBL_MAX, 2), DBL_MAX);
    EXPECT_EQ(VXWorkoutRangeListWidget::averagePace(600, 0), DBL_MAX);
    EXPECT_EQ(VXWorkoutRangeListWidget::paceAtSpeed(0), DBL_MAX);
    EXPECT_EQ(VXWorkoutRangeListWidget::paceAtSpeed(DBL_MAX), DBL_MAX);

    VXWorkoutRangeListWidget list(root);
    list.setExteriorRect(VXRect(0, 0, 300, 600));
    list.updateList(&workout, "");
    ASSERT_EQ(rangeRows(&list), (std::vector<std::string>{rALL, "range1", "range2"}));
    std::vector<std::string> const tempo = cardTexts(list.item(0)->content);
    EXPECT_TRUE(hasText(tempo, "NGP"));
    EXPECT_TRUE(hasText(tempo, "Avg"));
    EXPECT_TRUE(hasText(tempo, "Max"));
    // The expected text is formatted with the home document's own units, so the check holds
    // whichever units are set there.
    VXUnits const* paceUnits = app.home()->unitsForVariable(kRUNPACE);
    ASSERT_NE(paceUnits, nullptr);
    EXPECT_TRUE(hasText(tempo, paceUnits->scaleAndFormatWithUnits(5, 0x7FFFFFFF)));
    // Row 1 lacks the distance and row 2 the duration, so each operand of the division is missing
    // once.
    for (unsigned int row : {1u, 2u}) {
        std::vector<std::string> const texts = cardTexts(list.item(row)->content);
        // The headline pace and the "Avg" pace.
        EXPECT_EQ(texts[1], "--") << row;
        auto avg = std::find(texts.begin(), texts.end(), "Avg");
        ASSERT_NE(avg, texts.end());
        EXPECT_EQ(*(avg + 1), "--") << row;
    }
    // This range has a top speed of 0, which tests the zero divisor on the card itself and not
    // only in paceAtSpeed.
    std::vector<std::string> const zeroSpeed = cardTexts(list.item(2)->content);
    auto top = std::find(zeroSpeed.begin(), zeroSpeed.end(), "Max");
    ASSERT_NE(top, zeroSpeed.end());
    EXPECT_EQ(*(top + 1), "--");
}

// A swim's averages read as paces per 100 m, the units the swims' pace channel and threshold have,
// not as a speed in km/h.
TEST_F(ExplorerTest, SwimRangesShowPacesPerHundredMetres)
{
    Workout workout("/data/Swim.zyl4");
    workout.setSportType("Swim");
    VXWorkoutRangeItem* set = workoutRange("Lap 1", rALL, 0, 150, "Swim");
    // The range is 150 s long but was recorded for 120 s. The expected 2 min per 100 m follows
    // from the 120 s; the length would give 2.5.
    set->setRecordingDuration(120);
    set->setDistance(0.1);
    set->setMinMxAvg(kSPEED, 2, 4, 3);
    workout.addWorkoutRange(set);

    VXWorkoutRangeListWidget list(root);
    list.setExteriorRect(VXRect(0, 0, 300, 600));
    list.updateList(&workout, "");
    ASSERT_EQ(rangeRows(&list), (std::vector<std::string>{rALL}));
    std::vector<std::string> const texts = cardTexts(list.item(0)->content);
    VXUnits const* pace = app.home()->unitsForVariable(kSWIMPACE);
    // Needed only for the last check, that the average of 3 km/h is not shown as a speed.
    VXUnits const* speed = app.home()->unitsForVariable(kSPEED);
    ASSERT_NE(pace, nullptr);
    ASSERT_NE(speed, nullptr);
    auto const avg = std::find(texts.begin(), texts.end(), "Avg");
    auto const top = std::find(texts.begin(), texts.end(), "Max");
    ASSERT_NE(avg, texts.end());
    ASSERT_NE(top, texts.end());
    // 100 m in 2 minutes; the top speed of 4 km/h is 1:30 per 100 m.
    EXPECT_EQ(*(avg + 1), pace->scaleAndFormatWithUnits(2, 0x7FFFFFFF));
    // At v km/h, 100 m take 6 / v minutes, so 4 km/h gives 6 / 4 = 1.5.
    EXPECT_EQ(*(top + 1), pace->scaleAndFormatWithUnits(1.5, 0x7FFFFFFF));
    EXPECT_FALSE(hasText(texts, speed->scaleAndFormatWithUnits(3, 0x7FFFFFFF)));
}
