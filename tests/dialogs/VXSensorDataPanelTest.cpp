/*
 * Drives the sensor data panel through a fake grid control, from its first fill to edits and
 * copying. The panel turns a workout's frames into grid columns and rows and reacts to hints
 * passed to onUpdateWidgets: data hints rebuild the grid, while HINT_CURSORMOVED just moves the
 * selection. A picked row sets the window's cursor and a moved cursor selects a row, so the tests
 * also check that one does not echo back into the other. RidePanelTest supplies a workout whose
 * row number equals its second.
 */
#include "SensorDataTestSupport.h"

#include "runtime/VXStringObject.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXUnits.h"

#include <set>
#include <thread>

using namespace sensortest;

namespace {

// Three minutes of power and heart rate every second from 0 s.
struct RidePanelTest : SensorPanelTest {
    void SetUp() override
    {
        SensorPanelTest::SetUp();
        std::vector<double> power, heart;
        // Both ends count, giving 181 samples in which row i is second i with power 100 + i;
        // cell(2, kPOWER) is therefore "102".
        for (unsigned int i = 0; i <= 180; ++i) {
            power.push_back(100 + i);
            heart.push_back(120);
        }
        addFrame(seconds(180), {{kPOWER, power}, {kHEARTRATE, heart}});
    }
    // Selects these ranges in the filter explorer and tells the panel.
    void selectRanges(std::vector<std::string> const& tags)
    {
        VXTagSet selection;
        for (std::string const& tag : tags) {
            // A failed ASSERT leaves just this helper, not the test, so an unknown tag means that
            // no selection is set and no hint sent.
            ASSERT_NE(workout.findRangeByTag(tag), nullptr) << tag;
            selection.insert(tag);
        }
        root->setFilterSelection(selection);
        panel->onUpdateWidgets(HINT_FILTERSELECTED, nullptr);
    }
    // Takes a length, not an end: 60 and 60 cover 60 s to 120 s.
    void addRange(std::string const& tag, double from, double length)
    {
        ASSERT_TRUE(workout.addWorkoutRange(new VXWorkoutRangeItem(tag, tag, from, length, true)));
    }
};

} // namespace

TEST_F(RidePanelTest, ConfigurationMakesThePanelWhichFillsItselfWhenFirstShown)
{
    makePanel(&workout, false);
    EXPECT_EQ(panel->parent(), root);
    EXPECT_EQ(panel->workoutDocument(), &workout);
    ASSERT_NE(dynamic_cast<VXSensorDataPanelConfig*>(panel->panelConfig()), nullptr);
    EXPECT_EQ(panel->panelConfig()->tag(), "Sensor Data.zyl4chart");
    EXPECT_EQ(panel->childCount(), 1u);
    EXPECT_EQ(panel->childWithTag("sensorgrid"), &panel->grid());
    EXPECT_EQ(grid->gridLines, 2u);
    EXPECT_TRUE(grid->headerVisible);
    // Hidden: the initial update waits.
    EXPECT_TRUE(panel->updatePending());
    EXPECT_TRUE(grid->columns.empty());

    panel->setVisible(true);
    EXPECT_FALSE(panel->updatePending());
    // Time comes first, then the frame's channels, then a filler column with an empty tag and zero
    // width.
    EXPECT_EQ(columnTags(), (std::vector<std::string>{kTIME, kPOWER, kHEARTRATE, ""}));
    float const cw = panel->grid().fontWidth();
    FakeGridPeer::Column const& time = grid->columns[0];
    EXPECT_EQ(time.title, "Elapsed Time");
    EXPECT_EQ(time.type, ColumnTypeText);
    EXPECT_EQ(time.align, ColumnAlignLeft);
    EXPECT_EQ(time.width, 10 * cw);
    FakeGridPeer::Column const& power = grid->columns[1];
    EXPECT_EQ(power.title, displayNameFromVariableName(kPOWER));
    EXPECT_EQ(power.type, ColumnTypeNumber);
    EXPECT_EQ(power.align, ColumnAlignRight);
    EXPECT_EQ(power.width, 10 * cw);
    FakeGridPeer::Column const& filler = grid->columns[3];
    EXPECT_EQ(filler.title, "");
    EXPECT_EQ(filler.width, 0);
    EXPECT_EQ(grid->rows, 181u);
    EXPECT_EQ(cell(2, kPOWER), "102");
    // The grid fills the panel's interior.
    EXPECT_EQ(grid->frame, VXRect(0, 0, 640, 480));
}

TEST_F(RidePanelTest, GridTakesThePanelsColours)
{
    makePanel();
    struct Expect {
        char const* setter;
        VXApp::ColorEnum role;
    };
    // The selected row swaps the usual roles: ColorText becomes its background and ColorBackground
    // its text.
    for (Expect const& e : {Expect{"HeadingBackgroundColor", VXApp::ColorBackground},
                            Expect{"HeadingTextColor", VXApp::ColorText}, Expect{"HeadingDividerColor", VXApp::ColorLine},
                            Expect{"GridlineColor", VXApp::ColorLine}, Expect{"BackgroundColor", VXApp::ColorBackground},
                            Expect{"AlternateBackgroundColor", VXApp::ColorBackgroundAlternate},
                            Expect{"TextColor", VXApp::ColorText}, Expect{"SelectedBackgroundColor", VXApp::ColorText},
                            Expect{"SelectedTextColor", VXApp::ColorBackground}})
        EXPECT_EQ(grid->colours[e.setter], app.color(e.role)) << e.setter;
}

TEST_F(RidePanelTest, SelectedRowMovesTheWindowCursor)
{
    makePanel();
    // Row 42 is 42 s. Just the x part is set; y stays NA because a row stands for a time, not for
    // a value.
    grid->selectRow(42); // the user picks a row
    Cursor c = cursor();
    EXPECT_EQ(c.x, 42);
    EXPECT_EQ(c.xUnits, uHHMMSS);
    EXPECT_EQ(c.y, NA);
    EXPECT_EQ(c.yUnits, uINVALID);
    EXPECT_EQ(grid->selectedRow(), 42u);

    grid->selectRow(VXVector::notFound); // the user clears the selection
    c = cursor();
    EXPECT_EQ(c.x, NA);
    EXPECT_EQ(c.xUnits, uINVALID);
    EXPECT_EQ(c.yUnits, uINVALID);
}

TEST_F(RidePanelTest, SelectionFollowsTheWindowCursor)
{
    makePanel();
    moveCursor(60, uHHMMSS);
    // The row chosen is the first at or after the cursor: 60 gives 60, 60.5 gives 61, and 181
    // finds none since the last row is 180 s.
    EXPECT_EQ(grid->selectedRow(), 60u);

    // Between two rows: the later one. The window's cursor stays where the chart put it.
    moveCursor(60.5, uHHMMSS);
    EXPECT_EQ(grid->selectedRow(), 61u);
    // If the selection made by the panel were reported like a user's, the cursor would jump from
    // 60.5 to 61.
    EXPECT_EQ(cursor().x, 60.5);
    EXPECT_EQ(cursor().xUnits, uHHMMSS);

    // The row already selected: the control is not asked again.
    int const reports = grid->selectionReports;
    moveCursor(60.7, uHHMMSS);
    EXPECT_EQ(grid->selectionReports, reports);

    // In other units, or cleared: the selection stays.
    moveCursor(5000, uKM);
    EXPECT_EQ(grid->selectedRow(), 61u);
    root->clearGlobalCursorPosition();
    panel->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    EXPECT_EQ(grid->selectedRow(), 61u);

    // Past the last row: the selection clears, and the window keeps its cursor.
    moveCursor(181, uHHMMSS);
    EXPECT_EQ(grid->selectedRow(), VXVector::notFound);
    EXPECT_EQ(cursor().x, 181);
    EXPECT_EQ(cursor().xUnits, uHHMMSS);

    // A hidden panel does not follow; a later move while shown does.
    panel->setVisible(false);
    moveCursor(10, uHHMMSS);
    EXPECT_EQ(grid->selectedRow(), VXVector::notFound);
    panel->setVisible(true);
    // Showing the panel does not replay the move to 10 s that it missed while hidden.
    EXPECT_EQ(grid->selectedRow(), VXVector::notFound);
    moveCursor(10, uHHMMSS);
    EXPECT_EQ(grid->selectedRow(), 10u);

    // The user's own selection still moves the cursor afterwards.
    grid->selectRow(20);
    EXPECT_EQ(cursor().x, 20);
}

TEST_F(RidePanelTest, RebuildSelectsTheCursorsRow)
{
    makePanel(&workout, false);
    // No hint follows: the first build itself has to look up the cursor, and 30.2 s falls on row
    // 31.
    root->setGlobalCursorPosition(30.2, uHHMMSS, NA, uINVALID);
    panel->setVisible(true);
    EXPECT_EQ(grid->selectedRow(), 31u);
    EXPECT_EQ(cursor().x, 30.2);
}

TEST_F(RidePanelTest, PanelWithoutItsConfigurationDoesNotFollowTheCursor)
{
    makePanel();
    panel->setPanelConfig(nullptr);
    // With its configuration still set, this move would select row 60.
    moveCursor(60, uHHMMSS);
    EXPECT_EQ(grid->selectedRow(), VXVector::notFound);
}

TEST_F(RidePanelTest, SelectedRangesAreHighlighted)
{
    addRange(rALL, 0, 180);
    // A range leaves out the row at its start, so neighbouring ranges share none: 60 s to 120 s
    // gives rows 61 to 120. A start at 0 s is the exception and keeps row 0.
    addRange("range1", 60, 60);
    addRange("range2", 0, 30);
    addRange("range3", 170, 20); // past the last sample
    addRange("range4", 90, 0);   // between samples: no row
    makePanel();
    EXPECT_TRUE(grid->highlights.empty());

    selectRanges({rALL, "range1", "range2", "range3", "range4"});
    // Compared as a set because the order of highlights does not matter here. rALL gives none
    // although it covers everything, range3 is dropped rather than cut at row 180, and range4
    // would run from row 91 back to row 90.
    std::set<std::pair<unsigned int, unsigned int>> const shown(grid->highlights.begin(), grid->highlights.end());
    EXPECT_EQ(shown, (std::set<std::pair<unsigned int, unsigned int>>{{61, 120}, {0, 30}}));

    // A new selection replaces the highlights; a tag the workout does not know gives none.
    VXWorkoutRangeItem stranger("Elsewhere", "range9", 10, 10, true);
    root->setFilterSelection({stranger.tag(), "range2"});
    panel->onUpdateWidgets(HINT_FILTERSELECTED, nullptr);
    EXPECT_EQ(grid->highlights, (std::vector<std::pair<unsigned int, unsigned int>>{{0, 30}}));
}

TEST_F(RidePanelTest, HintsThatRebuild)
{
    makePanel();
    // extra names the chart configuration that the hint is about; an empty one is passed as null.
    struct Case {
        unsigned int hints;
        std::string extra;
        bool rebuilds;
    };
    // A null extra counts as concerning this panel, while the tag of another configuration
    // rebuilds nothing on its own. Hints are bits, so HINT_RANGECHANGED still rebuilds when
    // combined with a configuration change that belongs to another chart.
    for (Case const& c : {Case{HINT_INITIALUPDATE, "", true}, Case{HINT_FILTERSELECTED, "", true},
                          Case{HINT_UPDATECHARTS, "", true}, Case{HINT_RANGECHANGED, "", true},
                          Case{HINT_UNITSCHANGED, "", true}, Case{HINT_DOCUMENTCHANGED, "", true},
                          Case{HINT_CHARTCONFIGCHANGED, "", true},
                          Case{HINT_CHARTCONFIGCHANGED, "Sensor Data.zyl4chart", true},
                          Case{HINT_CHARTCONFIGCHANGED, "Other.zyl4chart", false},
                          Case{HINT_CHARTCONFIGCHANGED | HINT_RANGECHANGED, "Other.zyl4chart", true},
                          Case{HINT_SAMPLESCHANGED, "", false}, Case{HINT_CURSORMOVED, "", false}}) {
        int const before = grid->redraws;
        VXStringObject extra(c.extra);
        panel->onUpdateWidgets(c.hints, c.extra.empty() ? nullptr : &extra);
        EXPECT_EQ(grid->redraws > before, c.rebuilds) << std::hex << c.hints << " " << c.extra;
    }

    // Hints from another thread are ignored altogether.
    int const before = grid->redraws;
    std::thread worker([this] { panel->onUpdateWidgets(HINT_DOCUMENTCHANGED, nullptr); });
    // Joining first makes the counter readable without a race and ensures that the hint has been
    // handled.
    worker.join();
    EXPECT_EQ(grid->redraws, before);
    EXPECT_FALSE(panel->updatePending());
}

TEST_F(RidePanelTest, RebuildReadsChangedFramesAndUnits)
{
    makePanel();
    addFrame({0.5, 1.5}, {{kALTITUDE, {100, NA}}});
    EXPECT_EQ(grid->rows, 181u);
    panel->onUpdateWidgets(HINT_DOCUMENTCHANGED, nullptr);
    // 0.5 s and 1.5 s fall between existing seconds and add two rows: row 1 is now 0.5 s, row 2 is
    // 1 s and row 3 is 1.5 s.
    EXPECT_EQ(grid->rows, 183u);
    EXPECT_EQ(columnTags(), (std::vector<std::string>{kTIME, kPOWER, kHEARTRATE, kALTITUDE, ""}));
    EXPECT_EQ(cell(1, kALTITUDE), "100.0");
    EXPECT_EQ(cell(1, kPOWER), "");
    EXPECT_EQ(cell(3, kALTITUDE), ""); // not available
    EXPECT_EQ(cell(2, kPOWER), "101");

    useEnglish();
    panel->onUpdateWidgets(HINT_UNITSCHANGED, nullptr);
    EXPECT_EQ(cell(1, kALTITUDE), "328");
}

TEST_F(RidePanelTest, EditsInTheGrid)
{
    makePanel();
    root->seen.clear();
    EXPECT_TRUE(grid->userEdits(1, kPOWER, "250"));
    EXPECT_EQ(sample(kPOWER, 1), 250);
    // The recalculation already saw 250, so the sample is stored before it runs.
    EXPECT_EQ(powerAtRecalculation, 250);
    EXPECT_EQ(cell(1, kPOWER), "250");
    EXPECT_EQ(root->seen, std::vector<std::string>{"sensorgrid completed "});

    root->seen.clear();
    // Neither the time nor the filler column takes edits, and a refused edit sends no completed
    // action.
    EXPECT_FALSE(grid->userEdits(1, kTIME, "5"));
    EXPECT_FALSE(grid->userEdits(1, "", "5"));
    EXPECT_TRUE(root->seen.empty());
    EXPECT_TRUE(grid->userEdits(1, kPOWER, "abc"));
    EXPECT_EQ(sample(kPOWER, 1), 0);
}

TEST_F(RidePanelTest, CopiesItsRowsAsTabSeparatedText)
{
    workout.deleteVector(kHEARTRATE);
    VXDataFrame* frame = workout.findVector(kPOWER);
    ASSERT_NE(frame, nullptr);
    // One missing sample, which has to come out as an empty field with its tabs still in place.
    frame->vectorByName(kPOWER)->set(1, NA);
    makePanel();
    panel->copyToClipboard();

    VXUnits const* time = workout.unitsForVariable(kTIME);
    // Each line has a tab before the newline because the empty filler column is copied too.
    std::string expected = "Elapsed Time\tPower\t\n";
    for (unsigned int i = 0; i <= 180; ++i)
        expected += time->scaleAndFormat(i, VXUnits::kUnitsRounding) + "\t" +
                    (i == 1 ? std::string() : std::to_string(100 + i)) + "\t\n";
    EXPECT_EQ(app.clipboard(), expected);
    EXPECT_TRUE(fakePeer(panel)->clipboardImages.empty());
}

TEST_F(SensorPanelTest, NoWorkoutGivesAnEmptyGrid)
{
    TestDocument notAWorkout;
    // The casts give both list elements one type, without which the loop could not deduce the
    // list.
    for (VXDocumentBase* document : {static_cast<VXDocumentBase*>(nullptr), static_cast<VXDocumentBase*>(&notAWorkout)}) {
        makePanel(document);
        EXPECT_EQ(panel->workoutDocument(), nullptr);
        EXPECT_TRUE(grid->columns.empty());
        EXPECT_EQ(grid->rows, 0u);
        moveCursor(10, uHHMMSS);
        EXPECT_EQ(grid->selectedRow(), VXVector::notFound);
        panel->copyTextToClipboard();
        EXPECT_EQ(app.clipboard(), "\n");
        closeWindow();
    }
}

TEST_F(SensorPanelTest, WorkoutWithoutChannelsGivesAnEmptyGrid)
{
    // The frame has times, but its one channel holds no samples, and times alone make no rows.
    addFrame({0, 1, 2}, {{kPOWER, {}}});
    makePanel();
    EXPECT_TRUE(grid->columns.empty());
    EXPECT_EQ(grid->rows, 0u);
}

TEST_F(SensorPanelTest, PanelKeepsTheDocumentItWasMadeFor)
{
    addFrame({0, 1}, {{kPOWER, {1, 2}}});
    makePanel();
    TestWorkoutDocument other;
    // The window switches documents, yet the panel goes on reading the workout it was made with,
    // hence the 2 rows.
    root->setDocumentX(&other);
    panel->onUpdateWidgets(HINT_DOCUMENTCHANGED, nullptr);
    EXPECT_EQ(panel->workoutDocument(), &workout);
    EXPECT_EQ(grid->rows, 2u);
    // Takes the root off other before that local document is destroyed.
    root->setDocumentX(nullptr);
}
