/*
 * Checks how an athlete document names, links, finds and deletes its charts. The cases create
 * charts through newChart or write files into the library and the athlete's folder, then compare
 * the documents handed back with the files on disk. A chart has to be found again as the same
 * object until it is deleted, so several checks compare pointers rather than contents.
 */
#include "MainWindowTestSupport.h"
#include "TestFiles.h"

#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXChartDocument.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"

namespace {

using VXAthleteChartsTest = MainWindowTest;

TEST_F(VXAthleteChartsTest, NewChartsTakeTheNextFreeNameOfTheirFamily)
{
    // Lives on the stack and serves two newChart calls, so newChart must leave its ownership with
    // the caller.
    VXAthleteConsolePanelConfig config;
    // A library chart of the family takes its name as well.
    writeFileBytes(pathIn(library(xATHLETELEVEL), "Power #2.zyl4chart"),
                   consoleChartBytes(xATHLETELEVEL, "Power #2.zyl4chart"));
    // The "#7" of the asked title is dropped and the search starts at the bare family name.
    // "Power" is still free, because the library holds only "Power #2".
    VXChartDocument* first = athlete->newChart(xATHLETELEVEL, "", "Power #7", &config, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->filename(), "Power.zyl4chart");
    EXPECT_EQ(first->config()->tag(), "Power.zyl4chart");
    EXPECT_EQ(first->documentLevel(), xATHLETELEVEL);
    VXChartDocument* other = athlete->newChart(xATHLETELEVEL, "", "Other", &config, nullptr);
    ASSERT_NE(other, nullptr);
    VXChartDocument* copy = athlete->newChart(xATHLETELEVEL, "", first->documentTitle(), first->config(), first);
    ASSERT_NE(copy, nullptr);
    // "Power" is now taken by the first chart and "Power #2" by the library file, so the copy gets
    // 3.
    EXPECT_EQ(copy->filename(), "Power #3.zyl4chart");
    // Linked directly after the chart it was made from.
    EXPECT_EQ(*athlete->linkedCharts(xATHLETELEVEL, ""),
              (VXChartList{"Power.zyl4chart", "Power #3.zyl4chart", "Other.zyl4chart"}));
    EXPECT_FALSE(athlete->documentModified()); // saved
    EXPECT_TRUE(exists(pathIn(athleteCharts(xATHLETELEVEL), "Power #3.zyl4chart")));

    // Without a configuration nothing is made.
    EXPECT_EQ(athlete->newChart(xATHLETELEVEL, "", "None", nullptr, nullptr), nullptr);
    EXPECT_FALSE(exists(pathIn(athleteCharts(xATHLETELEVEL), "None.zyl4chart")));
}

TEST_F(VXAthleteChartsTest, FindKeepsOneDocumentPerFileAndRefusesOtherPlaces)
{
    // The library copy becomes the chart's original configuration; both files hold the same chart,
    // so it does not count as different.
    writeFileBytes(pathIn(library(xATHLETELEVEL), "Power.zyl4chart"),
                   consoleChartBytes(xATHLETELEVEL, "Power.zyl4chart"));
    writeFileBytes(pathIn(athleteCharts(xATHLETELEVEL), "Power.zyl4chart"),
                   consoleChartBytes(xATHLETELEVEL, "Power.zyl4chart"));
    VXChartDocument* chart = athlete->findChart(xATHLETELEVEL, "", "Power.zyl4chart");
    ASSERT_NE(chart, nullptr);
    // The same pointer must come back whatever the case of the name, since two documents over one
    // file could overwrite each other's changes.
    EXPECT_EQ(athlete->findChart(xATHLETELEVEL, "", "POWER.zyl4chart"), chart);
    ASSERT_NE(chart->originalConfig(), nullptr);
    EXPECT_FALSE(chart->isDifferent());
    for (std::string const name : {"", "../Power.zyl4chart", "Missing.zyl4chart"})
        EXPECT_EQ(athlete->findChart(xATHLETELEVEL, "", name), nullptr) << name;
}

TEST_F(VXAthleteChartsTest, DeleteKeepsLinkedChartsUnlessForced)
{
    VXAthleteConsolePanelConfig config;
    VXChartDocument* chart = athlete->newChart(xATHLETELEVEL, "", "Power", &config, nullptr);
    ASSERT_NE(chart, nullptr);
    std::string const file = pathIn(athleteCharts(xATHLETELEVEL), "Power.zyl4chart");
    // newChart has linked the chart, so the unforced delete leaves both the file and the open
    // document alone.
    athlete->deleteChart(xATHLETELEVEL, "", "Power.zyl4chart", false);
    EXPECT_TRUE(exists(file));
    EXPECT_EQ(athlete->findChart(xATHLETELEVEL, "", "Power.zyl4chart"), chart);

    std::vector<std::string> closing;
    app.setUpdateHook([&closing](unsigned int hints, VXObject*) {
        if (hints & HINT_CHARTCLOSING)
            closing.push_back("closing");
    });
    athlete->deleteChart(xATHLETELEVEL, "", "Power.zyl4chart", true);
    // The hook refers to the local vector, so it is removed before that goes out of scope.
    app.setUpdateHook(nullptr);
    EXPECT_EQ(closing.size(), 1u);
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(athlete->findChart(xATHLETELEVEL, "", "Power.zyl4chart"), nullptr);
}

} // namespace
