/*
 * Tests the window's root widget as the place where cursor, filter selection and shown document
 * are kept for the widgets below it. Each test builds a WindowRoot on the fixture's windowPeer and
 * attaches it with create before using it. A document lists the roots that show it, so switching
 * documents or closing the window has to keep both sides in step.
 */
#include "SensorDataTestSupport.h"

using namespace sensortest;

TEST_F(SensorPanelTest, RootIsTheWindowsServicePoint)
{
    root = new WindowRoot(&windowPeer);
    windowPeer.create(root, nullptr);
    EXPECT_EQ(root->tag(), "root");
    EXPECT_EQ(root->root(), root);
    EXPECT_EQ(root->nativeWidget(), &windowPeer);
    // The peer belongs to the fixture and was passed in, so the root must not delete it.
    EXPECT_FALSE(root->ownsNativeWidget());

    // Widgets anywhere below reach it.
    auto* outer = new VXCustomWidget("BVNativeCustomWidget", root);
    auto* inner = new VXCustomWidget("BVNativeCustomWidget", outer);
    EXPECT_EQ(inner->root(), root);

    // The cursor starts and ends cleared; storing it keeps the values as given.
    Cursor c = cursor();
    EXPECT_EQ(c.x, NA);
    EXPECT_EQ(c.xUnits, uINVALID);
    EXPECT_EQ(c.y, NA);
    EXPECT_EQ(c.yUnits, uINVALID);
    root->setGlobalCursorPosition(12.5, uHHMMSS, 250, "WATTS");
    c = cursor();
    EXPECT_EQ(c.x, 12.5);
    EXPECT_EQ(c.xUnits, uHHMMSS);
    EXPECT_EQ(c.y, 250);
    EXPECT_EQ(c.yUnits, "WATTS");
    root->clearGlobalCursorPosition();
    c = cursor();
    EXPECT_EQ(c.x, NA);
    EXPECT_EQ(c.xUnits, uINVALID);
    EXPECT_EQ(c.y, NA);
    EXPECT_EQ(c.yUnits, uINVALID);

    std::set<VXObject const*> selection;
    root->filterSelection(selection);
    EXPECT_TRUE(selection.empty());
    // Rows of the tags, the same case apart counted once.
    root->setFilterSelection({"range1", "RANGE1", "range2"});
    root->filterSelection(selection);
    // Gathering tags makes the check independent of pointer order; a separate RANGE1 row would
    // still show as a third tag.
    std::set<std::string> tags;
    for (VXObject const* row : selection)
        tags.insert(row->tag());
    EXPECT_EQ(tags, (std::set<std::string>{"range1", "range2"}));
}

TEST_F(SensorPanelTest, RootJoinsTheViewsOfTheDocumentItShows)
{
    root = new WindowRoot(&windowPeer);
    windowPeer.create(root, nullptr);
    EXPECT_EQ(root->document(), nullptr);
    // Goes out of scope before the fixture ends, so the window is closed within the test while
    // this document still exists.
    TestWorkoutDocument other;
    root->setDocumentX(&workout);
    // Setting the same document again must not list the root twice.
    root->setDocumentX(&workout);
    EXPECT_EQ(root->document(), &workout);
    EXPECT_EQ(workout.views(), std::vector<VXRootWidget*>{root});

    root->setDocumentX(&other);
    EXPECT_TRUE(workout.views().empty());
    EXPECT_EQ(other.views(), std::vector<VXRootWidget*>{root});

    // Closing the window leaves the views of the document still shown.
    closeWindow();
    EXPECT_TRUE(other.views().empty());
}
