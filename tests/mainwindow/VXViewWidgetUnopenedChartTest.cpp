// A listed chart whose file does not open leaves the list, but its file is kept in the athlete's
// Trash and the window says so.

#include "MainWindowTestSupport.h"
#include "TestFiles.h"

#include "mainwindow/VXViewWidget.h"
#include "ui/VXStaticWidget.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXStatusWidget.h"

#include <filesystem>
#include <string>

namespace {

class VXViewWidgetUnopenedChartTest : public MainWindowTest {};

} // namespace

TEST_F(VXViewWidgetUnopenedChartTest, TheFileIsMovedToTheTrashAndTheStatusSaysSo)
{
    std::string const charts = athleteCharts(xATHLETELEVEL);
    ASSERT_FALSE(charts.empty());
    // Text that does not load as a chart; the same bytes are compared at the end to show that the
    // file was moved unchanged.
    std::string const bytes = "written by a newer build, or cut short by a full disk";
    std::string const broken = pathIn(charts, "Broken.zyl4chart");
    writeFileBytes(broken, bytes);
    // The name goes into the athlete's own list through the returned pointer, and before
    // showAthlete(), so the view meets a chart that is already listed.
    athlete->linkedCharts(xATHLETELEVEL, "")->push_back("Broken.zyl4chart");

    showAthlete();
    ASSERT_NE(root->topView(), nullptr);
    root->topView()->updateCharts();

    for (std::string const& name : athlete->linkedChartsCopy(xATHLETELEVEL, ""))
        EXPECT_NE(name, "Broken.zyl4chart") << "the chart is still listed";
    EXPECT_FALSE(std::filesystem::exists(broken));
    std::string const kept = pathIn(pathIn(athlete->absoluteDirectory(), "Trash"), "Broken.zyl4chart");
    // Must stop the test on failure, since the comparison below reads this file.
    ASSERT_TRUE(std::filesystem::exists(kept)) << "the chart's file was not kept";
    EXPECT_EQ(readFileBytes(kept), bytes);

    ASSERT_NE(root->statusWidget(), nullptr);
    ASSERT_NE(root->statusWidget()->message(), nullptr);
    std::string const said = root->statusWidget()->message()->text();
    // Only the file name and the folder name are looked for, so the rest of the message may be
    // reworded.
    EXPECT_NE(said.find("Broken.zyl4chart"), std::string::npos) << said;
    EXPECT_NE(said.find("Trash"), std::string::npos) << said;
}

// With no file on disk there is nothing to move: the name still leaves the list, and no file of
// that name may turn up in Trash.
TEST_F(VXViewWidgetUnopenedChartTest, AListedChartWithoutAFileIsOnlyUnlisted)
{
    athlete->linkedCharts(xATHLETELEVEL, "")->push_back("Gone.zyl4chart");
    showAthlete();
    ASSERT_NE(root->topView(), nullptr);
    root->topView()->updateCharts();
    for (std::string const& name : athlete->linkedChartsCopy(xATHLETELEVEL, ""))
        EXPECT_NE(name, "Gone.zyl4chart");
    EXPECT_FALSE(std::filesystem::exists(pathIn(pathIn(athlete->absoluteDirectory(), "Trash"), "Gone.zyl4chart")));
}
