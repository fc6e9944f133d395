#include "ExplorerTestSupport.h"

#include "explorer/VXAthleteListItem.h"
#include "explorer/VXAthleteListWidget.h"
#include "explorer/VXWorkoutListItem.h"
#include "explorer/VXWorkoutListWidget.h"
#include "runtime/VXHints.h"
#include "widgets/VXFont.h"
#include "widgets/VXTableCellContent.h"
#include "widgets/VXTableContent.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

std::vector<std::string> athleteRows(VXAthleteListWidget const* list)
{
    std::vector<std::string> rows;
    for (unsigned int i = 0; i < list->itemCount(); ++i)
        rows.push_back(list->item(i)->formattedName());
    return rows;
}

std::vector<std::string> workoutRows(VXWorkoutListWidget const* list)
{
    std::vector<std::string> rows;
    for (unsigned int i = 0; i < list->itemCount(); ++i)
        rows.push_back(list->item(i)->relativePath);
    return rows;
}

} // namespace

TEST_F(ExplorerTest, HomeDocumentListsAthletesByNameAndSelectsTheFirst)
{
    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(homePath()));
    EXPECT_EQ(explorer->currentList(), explorer->athleteList());
    EXPECT_EQ(athleteRows(explorer->athleteList()), (std::vector<std::string>{"Jane Doe", "John Smith"}));
    EXPECT_EQ(combo(explorer)->placeholder, "All Athletes");
    ASSERT_FALSE(combo(explorer)->choices.empty());
    EXPECT_EQ(combo(explorer)->choices.front(), "All Athletes");
    EXPECT_EQ(explorer->count(), 2u);
    EXPECT_EQ(explorer->selection(), 0);
    // The default filter is stored the first time.
    EXPECT_EQ(app.home()->widgetState("explorerwidget")["filterwidget|homedocument"], "All Athletes");
    // The first row was selected and reported with the athlete file's absolute path.
    std::vector<SeenAction> const changed = sent("explorerwidget");
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back().message, "changed");
    EXPECT_EQ(changed.back().extra, inStore("Doe_Jane/Doe_Jane.zyl4athlete"));
    EXPECT_EQ(app.home()->widgetState("explorerwidget")["select:" + app.home()->relativePath()], "Doe_Jane/Doe_Jane.zyl4athlete");

    // The same path again changes nothing.
    size_t const before = root->seen.size();
    EXPECT_TRUE(explorer->exploreDocument(homePath()));
    EXPECT_EQ(root->seen.size(), before);
}

TEST_F(ExplorerTest, FilterNarrowsAthletesAndAnUnopenablePathChangesNothing)
{
    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(homePath()));
    typeFilter(explorer, "smi");
    EXPECT_EQ(athleteRows(explorer->athleteList()), (std::vector<std::string>{"John Smith"}));
    EXPECT_EQ(app.home()->widgetState("explorerwidget")["filterwidget|homedocument"], "smi");
    // Blanks filter by the hint, which lists everybody.
    typeFilter(explorer, "   ");
    EXPECT_EQ(explorer->athleteList()->itemCount(), 2u);

    app.refuseOpen("/nowhere/gone.zyl4athlete");
    EXPECT_FALSE(explorer->exploreDocument("/nowhere/gone.zyl4athlete"));
    EXPECT_EQ(explorer->document(), app.home());
    EXPECT_EQ(explorer->athleteList()->itemCount(), 2u);

    EXPECT_TRUE(explorer->exploreDocument(""));
    EXPECT_EQ(explorer->document(), nullptr);
    EXPECT_EQ(explorer->athleteList()->itemCount(), 0u);
}

// The previously selected athlete is looked up and tested after the list may have been
// rebuilt: the selected row is gone by then, only its path may be used.
TEST_F(ExplorerTest, SelectingAnAthleteDropsTheExcludedPreviousOneWithoutTouchingTheOldRow)
{
    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(homePath()));
    // Jane is selected (row 0) and pinned; a restored filter that names only John keeps her.
    explorer->selectByIndex(0);
    app.home()->widgetState("explorerwidget")["filterwidget|homedocument"] = "John";
    explorer->updateExplorer();
    root->seen.clear();
    EXPECT_EQ(athleteRows(explorer->athleteList()), (std::vector<std::string>{"Jane Doe", "John Smith"}));

    // The user selects John: Jane no longer matches and disappears, and the sent path is John's.
    grid(explorer->athleteList())->selectRow(1);
    EXPECT_EQ(athleteRows(explorer->athleteList()), (std::vector<std::string>{"John Smith"}));
    std::vector<SeenAction> const changed = sent("explorerwidget");
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back().extra, inStore("Smith_John/Smith_John.zyl4athlete"));
    EXPECT_EQ(app.home()->widgetState("explorerwidget")["select:" + app.home()->relativePath()], "Smith_John/Smith_John.zyl4athlete");
}

TEST_F(ExplorerTest, DoubleClickingAnAthleteExploresItsFile)
{
    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(homePath()));
    grid(explorer->athleteList())->userDoubleClicks(0);
    std::vector<SeenAction> const all = sent("explorerwidget");
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().message, "doubleclicked");
    EXPECT_EQ(all.back().extra, inStore("Doe_Jane/Doe_Jane.zyl4athlete"));
}

TEST_F(ExplorerTest, WorkoutsAreListedLatestFirstAndFilteredByRangeExpressionAndText)
{
    VXDate const today = VXDate::currentDate();
    addWorkout("old", VXDateTime(VXDate(2020, 5, 1), VXTime(8, 0, 0, 0)), "Road Bike", "Hill repeats", 140);
    addWorkout("recent", VXDateTime(today - 3, VXTime(8, 0, 0, 0)), "Run", "Easy jog", 40);
    addWorkout("middle", VXDateTime(VXDate(2023, 1, 1), VXTime(8, 0, 0, 0)), "Swim", "Pool", 60);

    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    EXPECT_EQ(explorer->currentList(), explorer->workoutList());
    // The athlete's range named so is the default filter.
    EXPECT_EQ(combo(explorer)->placeholder, "Last 30 Days");
    EXPECT_TRUE(app.home()->documentModified());
    EXPECT_EQ(workoutRows(explorer->workoutList()), (std::vector<std::string>{"2024/recent.zyl4"}));

    typeFilter(explorer, "");
    // Blank: the hint again.
    EXPECT_EQ(workoutRows(explorer->workoutList()), (std::vector<std::string>{"2024/recent.zyl4"}));
    typeFilter(explorer, "last 30 days");
    EXPECT_EQ(workoutRows(explorer->workoutList()), (std::vector<std::string>{"2024/recent.zyl4"}));
    typeFilter(explorer, "pool");
    EXPECT_EQ(workoutRows(explorer->workoutList()), (std::vector<std::string>{"2024/middle.zyl4"}));
    // "Pool" also selects by text; the unpinned list keeps only matches.
    explorer->selectByTags({});
    typeFilter(explorer, "hill");
    EXPECT_EQ(workoutRows(explorer->workoutList()), (std::vector<std::string>{"2024/old.zyl4"}));
}

TEST_F(ExplorerTest, WorkoutFilterReadAsAnExpressionSelectsByValue)
{
    addWorkout("a", VXDateTime(VXDate(2024, 1, 1), VXTime(8, 0, 0, 0)), "Road Bike", "", 140);
    addWorkout("b", VXDateTime(VXDate(2024, 1, 2), VXTime(8, 0, 0, 0)), "Road Bike", "", 40);
    addWorkout("c", VXDateTime(VXDate(2024, 1, 3), VXTime(8, 0, 0, 0)), "Road Bike", "tss>100 in the title", 40);

    VXWorkoutListWidget list(root);
    list.setExteriorRect(VXRect(0, 0, 300, 600));
    list.updateList(athlete, "tss>100", {});
    EXPECT_EQ(list.expressionMatches(), (std::set<std::string>{"2024/a.zyl4"}));
    EXPECT_EQ(workoutRows(&list), (std::vector<std::string>{"2024/a.zyl4"}));

    // Text that closes the pattern's parentheses stays an argument: it is no valid expression,
    // so the text search decides, and nothing is evaluated from it.
    list.updateList(athlete, "1)=1,filepath)+(0", {});
    EXPECT_TRUE(list.expressionMatches().empty());
    EXPECT_TRUE(workoutRows(&list).empty());

    // A single word is searched in the texts.
    list.updateList(athlete, "TITLE", {});
    EXPECT_EQ(workoutRows(&list), (std::vector<std::string>{"2024/c.zyl4"}));
    // A pinned workout stays under any filter.
    list.updateList(athlete, "TITLE", {"2024/B.zyl4"});
    EXPECT_EQ(workoutRows(&list), (std::vector<std::string>{"2024/c.zyl4", "2024/b.zyl4"}));
}

TEST_F(ExplorerTest, SelectingAWorkoutDropsTheExcludedPreviousOneAndSendsItsPath)
{
    addWorkout("a", VXDateTime(VXDate(2024, 1, 1), VXTime(8, 0, 0, 0)), "Road Bike", "alpha");
    addWorkout("b", VXDateTime(VXDate(2024, 1, 2), VXTime(8, 0, 0, 0)), "Road Bike", "beta");
    storeWorkoutFilter("All Workouts");
    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    ASSERT_EQ(workoutRows(explorer->workoutList()), (std::vector<std::string>{"2024/b.zyl4", "2024/a.zyl4"}));
    // b is selected and pinned; a restored filter "alpha" keeps it listed.
    explorer->selectByIndex(0);
    storeWorkoutFilter("alpha");
    explorer->updateExplorer();
    ASSERT_EQ(workoutRows(explorer->workoutList()), (std::vector<std::string>{"2024/b.zyl4", "2024/a.zyl4"}));
    root->seen.clear();

    grid(explorer->workoutList())->selectRow(1);
    EXPECT_EQ(workoutRows(explorer->workoutList()), (std::vector<std::string>{"2024/a.zyl4"}));
    std::vector<SeenAction> const changed = sent("explorerwidget");
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back().extra,
              app.appendToPath(app.removeLastPathComponent(athletePath), "2024/a.zyl4"));
    EXPECT_EQ(app.home()->widgetState("explorerwidget")["select:Smith_John/Smith_John.zyl4athlete"], "2024/a.zyl4");
}

TEST_F(ExplorerTest, RememberedSelectionIsRestoredOrTheFirstRowIsSelected)
{
    addWorkout("a", VXDateTime(VXDate(2024, 1, 1), VXTime(8, 0, 0, 0)), "Road Bike");
    addWorkout("b", VXDateTime(VXDate(2024, 1, 2), VXTime(8, 0, 0, 0)), "Road Bike");
    app.home()->widgetState("explorerwidget")["select:Smith_John/Smith_John.zyl4athlete"] = "2024/a.zyl4";
    storeWorkoutFilter("All Workouts");
    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    VXTagSet tags;
    explorer->selection(tags);
    EXPECT_EQ(tags, (VXTagSet{"2024/a.zyl4"}));

    // A remembered workout that is gone selects row 0.
    app.home()->widgetState("explorerwidget")["select:Smith_John/Smith_John.zyl4athlete"] = "2024/gone.zyl4";
    explorer->updateListX();
    EXPECT_EQ(explorer->selection(), 0);
}

TEST_F(ExplorerTest, UpdateHintsRebuildOnTheMainThreadOnly)
{
    addWorkout("a", VXDateTime(VXDate(2024, 1, 1), VXTime(8, 0, 0, 0)), "Road Bike");
    storeWorkoutFilter("All Workouts");
    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(athletePath));
    ASSERT_EQ(explorer->count(), 1u);
    addWorkout("b", VXDateTime(VXDate(2024, 1, 2), VXTime(8, 0, 0, 0)), "Road Bike");

    std::thread worker([explorer] { explorer->onUpdateWidgets(HINT_DOCUMENTCHANGED, nullptr); });
    worker.join();
    EXPECT_EQ(explorer->count(), 1u);
    // A hint the explorer does not follow.
    explorer->onUpdateWidgets(HINT_SPORTTYPESCHANGED, nullptr);
    EXPECT_EQ(explorer->count(), 1u);
    explorer->onUpdateWidgets(HINT_DOCUMENTCHANGED, nullptr);
    EXPECT_EQ(explorer->count(), 2u);
}

// The cards: a planned workout shows its planned values, an unopened one a highlighted first
// line, and the compliance state a bar in its colour (none for "compliancenone").
TEST_F(ExplorerTest, WorkoutCardsShowPlansUnreadWorkoutsAndCompliance)
{
    VXDate const today = VXDate::currentDate();
    VXWorkoutCacheItem* planned = addWorkout("plan", VXDateTime(today + 2, VXTime(8, 0, 0, 0)), "Run", "Tempo");
    VXWorkoutCacheItem* done = addWorkout("done", VXDateTime(VXDate(2024, 1, 1), VXTime(8, 0, 0, 0)), "Swim", "Pool");
    {
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        planned->clearAllRange();
        planned->setPlanned(3600, 12, 70, DBL_MAX);
        planned->setCompliance(xCOMPLIANCEALERT);
        done->setDocumentViewed(true);
        done->setCompliance(xCOMPLIANCENONE);
    }
    VXWorkoutListWidget list(root);
    list.setExteriorRect(VXRect(0, 0, 300, 600));
    list.updateList(athlete, "", {});
    ASSERT_EQ(list.itemCount(), 2u);
    ASSERT_EQ(list.item(0)->relativePath, "2024/plan.zyl4");

    VXContent const& plan = list.item(0)->content;
    auto* first = dynamic_cast<VXTableContent*>(*plan.firstChild());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textForCell(0, 0), "Planned for " + (today + 2).displayDateLong());
    EXPECT_TRUE(dynamic_cast<VXTableCellContent*>(first->contentForCell(0, 0))->highlight());
    // The bar is the last node, in the alert colour.
    VXContent const* bar = *std::prev(plan.lastChild());
    EXPECT_EQ(bar->backgroundColor(), app.color(VXApp::ColorAlert));
    EXPECT_EQ(plan.countChildren(), 5);

    VXContent const& pool = list.item(1)->content;
    EXPECT_EQ(pool.countChildren(), 4);
    auto* poolFirst = dynamic_cast<VXTableContent*>(*pool.firstChild());
    EXPECT_FALSE(dynamic_cast<VXTableCellContent*>(poolFirst->contentForCell(0, 0))->highlight());
    // A swim has no intensity.
    EXPECT_EQ(poolFirst->textForCell(0, 2), "");
}

// Cards are laid out when their rows are first read or drawn: the rows are as tall as the
// tallest card wherever it lies in the list, a compliance bar spans the row, and a card laid out
// after the workout cache changed order still shows its own workout.
TEST_F(ExplorerTest, WorkoutCardsLaidOutLateMatchTheirWorkoutsAndTheRowHeight)
{
    std::vector<VXWorkoutCacheItem*> workouts;
    for (int n = 0; n < 6; ++n)
        workouts.push_back(addWorkout("w" + std::to_string(n), VXDateTime(VXDate(2024, 1, 1 + n), VXTime(8, 0, 0, 0)),
                                      n == 3 ? "Swim" : "Road Bike", "Ride " + std::to_string(n)));
    {
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (int n = 0; n < 6; ++n)
            workouts[size_t(n)]->setDocumentViewed(n != 4);
        workouts[1]->setCompliance(xCOMPLIANCEGOOD);
    }
    VXWorkoutListWidget list(root);
    list.setExteriorRect(VXRect(0, 0, 300, 600));
    list.updateList(athlete, "", {});
    ASSERT_EQ(list.itemCount(), 6u);
    FakeGridPeer* peer = grid(&list);
    ASSERT_NE(peer, nullptr);

    // A new workout sorts to the front of the cache: every listed one moved.
    addWorkout("first", VXDateTime(VXDate(2023, 1, 1), VXTime(8, 0, 0, 0)), "Run", "Earlier");
    {
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        athlete->workoutCache().sortByDate();
    }
    float tallest = 0;
    for (unsigned int row = 0; row < list.itemCount(); ++row) {
        // Reading the row lays its card out; its rectangle is then the card's own.
        auto& card = const_cast<VXContent&>(list.item(row)->content);
        ASSERT_EQ(card.countChildren() >= 4, true) << row;
        tallest = std::max(tallest, card.rect().height());
        // Latest first: row 0 is w5.
        VXContent const* title = card.childAtIndex(3);
        EXPECT_EQ(title->text(), "Ride " + std::to_string(5 - row)) << row;
    }
    EXPECT_EQ(peer->rowHeight, tallest);
    // w1's bar spans the row less half a line above and below.
    VXContent const& complied = list.item(4)->content;
    ASSERT_EQ(complied.countChildren(), 5);
    VXContent* bar = *std::prev(complied.lastChild());
    float const halfLine = std::round(app.font(fDEFAULT)->lineHeight() / 2);
    EXPECT_FLOAT_EQ(bar->rect().height(), tallest - 2 * halfLine);
}

// Typing: every change restarts the one completion timer on the combo; when it fires, the combo
// completes and the list is filtered. Ending the edit completes at once and cancels the timer.
TEST_F(ExplorerTest, PausesInTypingCompleteTheFilter)
{
    VXExplorerWidget* explorer = makeExplorer("explorerwidget", false);
    ASSERT_TRUE(explorer->exploreDocument(homePath()));
    FakeComboPeer* peer = combo(explorer);
    for (char const* text : {"s", "sm", "smi"}) {
        peer->value = text;
        explorer->filterCombo()->action(wFILTER, mCHANGED, text);
        ASSERT_TRUE(app.hasTimer("completetimer"));
        EXPECT_FLOAT_EQ(app.timerSeconds("completetimer"), 2.5f);
        EXPECT_FALSE(app.timerRepeats("completetimer"));
        EXPECT_EQ(app.timerTarget("completetimer"), explorer->filterCombo());
    }
    EXPECT_EQ(explorer->athleteList()->itemCount(), 2u);
    app.timerExpired("completetimer");
    EXPECT_EQ(explorer->athleteList()->itemCount(), 1u);
    EXPECT_FALSE(app.hasTimer("completetimer"));

    peer->value = "doe";
    explorer->filterCombo()->action(wFILTER, mCHANGED, "doe");
    ASSERT_TRUE(app.hasTimer("completetimer"));
    peer->editCompleted();
    EXPECT_FALSE(app.hasTimer("completetimer"));
    ASSERT_EQ(explorer->athleteList()->itemCount(), 1u);
    EXPECT_EQ(explorer->athleteList()->item(0)->formattedName(), "Jane Doe");
}
