/*
 * Drives a sensor-data panel over real ride files through its Qt table, checking both what the
 * table shows and what reaches the ride document behind it. The fixture loads a FIT file into a
 * workout, builds a root widget in a shown window and takes the panel's native grid and table from
 * it. The tests then act from either side: mouse and keys on the table's viewport, or cursor and
 * filter changes on the root followed by an update hint. Hints are passed by hand, and posted work
 * needs a turn of the event loop before its result can be checked.
 */
#include "BVNativeCustomWidget.h"
#include "BVNativeGridWidget.h"
#include "BVTableView.h"
#include "ShellPeerSupport.h"
#include "ShellTestApp.h"

#include "PlainDocument.h"
#include "TestData.h"
#include "TestWorkoutDocument.h"

#include "charts/VXSensorDataPanelConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXHints.h"
#include "runtime/VXMemoryReader.h"
#include "ui/VXSensorDataPanel.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The root peer of the test's window, which outlives its root widget.
class WindowPeer : public BVNativeCustomWidget {
public:
    // Clears the peer's pointer to its widget, so that destroying the peer after the root cannot
    // reach a deleted root.
    void forgetRoot() { setWidget(nullptr); }
};

// A window showing a real ride, with the sensor-data panel in it over the Qt peers.
struct SensorDataGrid : ::testing::Test {
    // The home document with metric units is in place before the ride is loaded, and the ride
    // before the panel is built on the root that shows it. A failed assertion here skips the test
    // body but still runs TearDown, which therefore has to cope with a half-built fixture.
    void SetUp() override
    {
        ZYL4_REQUIRE_DATA(path, rideFile());
        app()->setVersion("812");
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        app()->setHomeDocument(&home);
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator matter: without them the line would
        // declare a function instead of a vector.
        std::vector<char> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), unsigned(bytes.size()), path);
        std::string error;
        ASSERT_TRUE(workout.loadDocument(&reader, "fit", error)) << error;

        window.resize(700, 500);
        rootPeer = new WindowPeer();
        root = new VXRootWidget(rootPeer);
        ASSERT_TRUE(rootPeer->createInHost(root, &window));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        root->setExteriorRect(VXRect(0, 0, 700, 500));
        root->setDocumentX(&workout);
        VXSensorDataPanelConfig config;
        config.setTag("Sensor Data.zyl4chart");
        panel = dynamic_cast<VXSensorDataPanel*>(config.createWidget(root));
        ASSERT_NE(panel, nullptr);
        panel->setExteriorRect(VXRect(0, 0, 640, 480));
        panel->setVisible(false);
        panel->onUpdateWidgets(HINT_INITIALUPDATE, nullptr);
        panel->setVisible(true);
        // The cast gives null when the grid has no peer of this Qt type, so the assertion must
        // come before the table is taken from it.
        grid = dynamic_cast<BVNativeGridWidget*>(panel->grid().nativeWidget());
        ASSERT_NE(grid, nullptr);
        table = grid->table();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // An edit posts an update of the document's windows: it is delivered before they go.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        // The window's root lets go of its peer; the window owns both.
        delete root;
        root = nullptr;
        // The peer is still null when SetUp stopped before making it; deleting a null root above
        // is harmless.
        if (rootPeer)
            rootPeer->forgetRoot();
        delete rootPeer;
        rootPeer = nullptr;
        app()->setHomeDocument(nullptr);
        app()->setVersion("");
        // Objects given to deleteLater are destroyed now, because processEvents does not promise
        // to deliver deferred deletes and they could otherwise last into the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    virtual char const* rideFile() const { return "fit/garmin-edge-820-bike.fit"; }
    static ShellTestApp* app() { return static_cast<ShellTestApp*>(theApp()); }
    // Gives the column's position in the table's own list, or -1 when no column has the tag;
    // callers assert on that before building an index.
    int columnOf(std::string const& tag) const
    {
        for (size_t i = 0; i < table->columns().size(); ++i)
            if (table->columns()[i].tag == tag)
                return int(i);
        return -1;
    }
    double cursorX() const
    {
        double x = 0, y = 0;
        std::string xUnits, yUnits;
        root->globalCursorPosition(x, xUnits, y, yUnits);
        return x;
    }

    PlainHome home;
    // Members are destroyed in reverse order, so the window goes before the ride and the home
    // document declared above it.
    TestWorkoutDocument workout;
    QWidget window;
    // These start as null so that TearDown can tell what was made. Only the root and its peer are
    // deleted there; the panel, grid and table are merely borrowed.
    VXRootWidget* root = nullptr;
    WindowPeer* rootPeer = nullptr;
    VXSensorDataPanel* panel = nullptr;
    BVNativeGridWidget* grid = nullptr;
    BVTableView* table = nullptr;
};

// The same over a ride of some hours: more rows than the grid shows at once.
struct LongRideSensorDataGrid : SensorDataGrid {
    char const* rideFile() const override { return "fit/Edge810-Vector-2013-08-16-15-35-10.fit"; }
};

} // namespace

TEST_F(SensorDataGrid, ShowsTheSamplesOfARealRide)
{
    VXDataFrame* frame = workout.findVector(kHEARTRATE);
    ASSERT_NE(frame, nullptr);
    VXVector const* heart = frame->vectorByName(kHEARTRATE);
    ASSERT_GT(heart->length(), 0u);
    EXPECT_EQ(grid->rowCount(), panel->dataSource().rowCount());
    EXPECT_GE(table->model()->rowCount(), 10);
    int const column = columnOf(kHEARTRATE);
    ASSERT_GE(column, 0);
    // The first sample of the file is 101 beats per minute.
    EXPECT_EQ(table->model()->index(0, column).data().toString(), "101");
    // The view draws its cells through the core without complaint.
    EXPECT_FALSE(table->viewport()->grab().isNull());
}

TEST_F(SensorDataGrid, SelectionAndTheWindowCursorFollowEachOther)
{
    int const column = columnOf(kHEARTRATE);
    ASSERT_GE(column, 0);
    // The rectangle is in viewport coordinates, which is why the click is sent to the viewport and
    // not to the table.
    QRect const cell = table->visualRect(table->model()->index(3, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(grid->selectedRow(), 3u);
    std::string const time = grid->textForCell(3, kTIME);
    EXPECT_GT(cursorX(), 0.0) << "the row's time became the window's cursor";

    // Moves the cursor back by one from the time of row 3; the hint that follows makes the panel
    // look it up again, so the selection must land on row 0, 1 or 2.
    root->setGlobalCursorPosition(cursorX() - 1, uHHMMSS, 0, uINVALID);
    panel->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    EXPECT_LT(grid->selectedRow(), 3u) << "moving the cursor back selects an earlier row";
}

TEST_F(SensorDataGrid, AnEditTypedIntoACellReachesTheRide)
{
    int const column = columnOf(kHEARTRATE);
    ASSERT_GE(column, 0);
    QModelIndex const index = table->model()->index(2, column);
    table->setCurrentIndex(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Selecting the old value first makes the typed digits replace it; otherwise they would be
    // added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "150");
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell editor commits from the event loop.
    QApplication::processEvents();
    VXDataFrame* frame = workout.findVector(kHEARTRATE);
    ASSERT_NE(frame, nullptr);
    // Checked in the ride's vector as well as in the table model, so an edit that only changed the
    // display would fail.
    EXPECT_EQ(frame->vectorByName(kHEARTRATE)->value(2), 150);
    EXPECT_EQ(table->model()->index(2, column).data().toString(), "150");
}

TEST_F(LongRideSensorDataGrid, APickedRangeIsScrolledIntoViewAndMarked)
{
    // A peak range of the ride when the import made some, else a stretch of its last third.
    workout.updateDocument();
    VXRangeItemBase const* picked = nullptr;
    unsigned int const rows = panel->dataSource().rowCount();
    ASSERT_GT(rows, 200u);
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
        VXRangeItemBase const* range = *it;
        // A tag qualifies by its prefix. The start must lie past row 100, to be well below the
        // grid's top, and before the row count, to exist at all. The loop does not stop at a
        // match, so the last one is used.
        if (range->tag().rfind(rBESTS, 0) == 0 && panel->dataSource().fromRowForTime(range->from()) > 100 &&
            panel->dataSource().fromRowForTime(range->from()) < rows)
            picked = range;
    }
    if (!picked) {
        // With the least row count allowed above, 201, this gives row 134, so the substitute range
        // also starts beyond row 100.
        double const start = panel->dataSource().timeForRow(rows * 2 / 3);
        auto* stretch = new VXWorkoutRangeItem("Stretch", workout.uniqueRangeTag(), start, 60, true);
        ASSERT_TRUE(workout.addWorkoutRange(stretch));
        picked = stretch;
    }
    unsigned int const first = panel->dataSource().fromRowForTime(picked->from());
    ASSERT_LT(first, rows);
    EXPECT_EQ(table->rowAt(0), 0) << "the grid opens at its top";

    // The user picks the range in the explorer while the grid is shown.
    root->setFilterSelection({picked->tag()});
    root->onUpdateWidgets(HINT_FILTERSELECTED, nullptr);
    QApplication::processEvents();
    ASSERT_FALSE(table->rangeHighlights().empty());
    // The highlight must begin at the same row the data source gives for the range's start time.
    EXPECT_EQ(table->rangeHighlights().front().first, first);
    EXPECT_GT(table->rangeHitsOf(int(first)), 0);
    QRect const shown = table->visualRect(table->model()->index(int(first), 0));
    EXPECT_TRUE(table->viewport()->rect().intersects(shown)) << "row " << first << " is out of sight";

    // A rebuild that keeps the range leaves the view where the user scrolled it.
    table->scrollToTop();
    panel->onUpdateWidgets(HINT_DOCUMENTCHANGED, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(table->rowAt(0), 0);
}
