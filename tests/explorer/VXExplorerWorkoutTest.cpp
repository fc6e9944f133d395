// The filter explorer of a real ride: its ranges as cards, and the range selection that waits
// while the chart's selection is only a point.
#include "ExplorerTestSupport.h"
#include "TestData.h"

#include "explorer/VXWorkoutRangeListItem.h"
#include "explorer/VXWorkoutRangeListWidget.h"
#include "workout/VXWorkoutDocument.h"
#include "runtime/VXHints.h"

#include <filesystem>

namespace fs = std::filesystem;

class ExplorerWorkoutTest : public ExplorerTest {
protected:
    // A copy of a real ride in Smith's folder, opened as the platform opens it.
    std::string placeRide(std::string const& source)
    {
        fs::path const folder = fs::path(app.storeFolder()) / "Smith_John" / "2019";
        fs::create_directories(folder);
        fs::path const target = folder / fs::path(source).filename();
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        return target.string();
    }
};

TEST_F(ExplorerWorkoutTest, ARealRidesRangesAreListedAndSelectionsWaitForAWholeInterval)
{
    ZYL4_REQUIRE_DATA(source, "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit");
    app.setApplicationVersion("812");
    std::string const path = placeRide(source);
    VXExplorerWidget* explorer = makeExplorer("filterexplorer", true);
    ASSERT_TRUE(explorer->exploreDocument(path));
    auto* workout = dynamic_cast<VXWorkoutDocument*>(explorer->document());
    ASSERT_NE(workout, nullptr);
    VXWorkoutRangeListWidget* list = explorer->workoutRangeList();
    ASSERT_EQ(explorer->currentList(), list);
    ASSERT_GE(list->itemCount(), 1u);
    // The whole ride first, with the ride's length.
    EXPECT_EQ(list->item(0)->tag(), rALL);
    EXPECT_EQ(list->item(0)->displayName, workout->findRangeByTag(rALL)->displayName());
    EXPECT_DOUBLE_EQ(list->item(0)->start, 0);
    EXPECT_EQ(combo(explorer)->placeholder, "All Ranges");
    EXPECT_EQ(combo(explorer)->choices.front(), "All Ranges");

    // The chart's selection is a point: the selection is stored but not reported.
    workout->setTransientRange(100, 0);
    explorer->onUpdateWidgets(HINT_TRANSIENTSELECTION, nullptr);
    ASSERT_EQ(list->item(0)->tag(), rTRANSIENT);
    app.home()->setDocumentModified(false);
    root->seen.clear();
    grid(list)->selectRows({1});
    std::string const key = "select:" + workout->relativePath();
    EXPECT_EQ(app.home()->widgetState("filterexplorer")[key], rALL);
    EXPECT_TRUE(app.home()->documentModified());
    EXPECT_TRUE(sent("filterexplorer").empty());

    // A whole interval: the selection is reported.
    workout->setTransientRange(100, 50);
    grid(list)->selectRows({0, 1});
    std::vector<SeenAction> const changed = sent("filterexplorer");
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], (SeenAction{"filterexplorer", "changed", ""}));
    EXPECT_EQ(app.home()->widgetState("filterexplorer")[key], std::string("\t") + "transient|all");

    // A double click names the range.
    grid(list)->selectRows({1});
    grid(list)->userDoubleClicks(0);
    EXPECT_EQ(sent("filterexplorer").back(), (SeenAction{"filterexplorer", "doubleclicked", rALL}));
    EXPECT_TRUE(explorer->exploreDocument(""));
}
