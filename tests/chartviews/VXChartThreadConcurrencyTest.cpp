// Charts of a real ride built on two workers at once while the main thread changes what they
// share: the units system, the colour table, custom units, fonts and the chart lists that an
// import thread reads and extends meanwhile. Meant for the ThreadSanitizer build, which reports
// any access to those tables that is not ordered; the other builds check the results.
#include "ChartViewsTestSupport.h"

#include "TestData.h"
#include "TestFiles.h"
#include "TestWorkoutDocument.h"

#include "chartviews/VXWorkoutChartThread.h"
#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXChartDocument.h"
#include "charts/VXRideGraphConfig.h"
#include "drawing/VXGraphContent.h"
#include "runtime/VXMemoryWriter.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <thread>

using namespace charttest;

namespace {

class ChartThreadConcurrencyTest : public RideChartTest<> {
protected:
    void SetUp() override
    {
        RideChartTest::SetUp();
        auto* top = new VXAthleteConsolePanelConfig;
        top->setTag("Top.zyl4chart");
        top->linkedCharts() = {"A.zyl4chart", "B.zyl4chart"};
        chart.setPanelConfig(top);
        chart.setDocumentType(xATHLETELEVEL);
    }
    // One change of each kind a user or the import can make while charts build.
    void changeOnMain(int step)
    {
        home.setDefaultUnitsSystem(step % 2 ? UnitsEnglish : UnitsMetric);
        app.applyColorScheme(step % 2 ? ColorSchemeLight : ColorSchemeDark);
        app.unitsWithName("laps " + std::to_string(step % 7));
        app.font(90.0f + static_cast<float>(step % 5), step % 2 == 0, false, false);
        VXPanelConfig* top = chart.config();
        std::string const linked = "Linked " + std::to_string(step % 3) + ".zyl4chart";
        if (top->hasLinkedChart(linked))
            top->removeLinkedChart(linked);
        else
            top->addLinkedChart(linked, "A.zyl4chart");
        top->moveLinkedChartUp("B.zyl4chart");
        VXMemoryWriter saved("Top.zyl4chart");
        EXPECT_TRUE(chart.writeDocument(&saved));
        VXChartList order = athlete.linkedChartsCopy(xATHLETELEVEL, "");
        order.reverse();
        athlete.setChartOrder(xATHLETELEVEL, "", order);
    }

    ChartAthlete athlete;
    PlainDocument<VXChartDocument> chart{"/Store/Views/Athlete/Top.zyl4chart"};
};

} // namespace

TEST_F(ChartThreadConcurrencyTest, TwoBuildsRunWhileTheMainThreadChangesSharedTablesAndChartLists)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    TestWorkoutDocument workout(path);
    std::string error;
    ASSERT_TRUE(loadDeviceFile(workout, path, error)) << error;
    VXRideGraphConfig config;
    config.setTag("ride.zyl4chart");
    config.updateFromDocument(&workout);
    ASSERT_GT(config.countDataSeries(), 0u);

    // The import: reads the library chart's links, links the charts of new sports and saves.
    std::atomic<bool> stop{false};
    std::atomic<int> imported{0};
    std::thread import([&] {
        for (int i = 0; !stop.load() || i < 20; ++i) {
            VXChartList const links = chart.linkedChartsCopy(xATHLETELEVEL, "");
            EXPECT_GE(links.size(), 2u);
            std::string const sport = "Sport " + std::to_string(i % 5);
            athlete.addChart(xWORKOUTLEVEL, sport, "Chart " + std::to_string(i) + ".zyl4chart", "");
            athlete.addChart(xATHLETELEVEL, "", "Athlete " + std::to_string(i % 4) + ".zyl4chart", "");
            VXMemoryWriter saved("athlete");
            athlete.writeDocument(&saved);
            imported = i + 1;
        }
    });

    int step = 0;
    for (int round = 0; round < 2; ++round) {
        // The workout chart's own thread starts itself; the test thread builds the same chart.
        VXWorkoutChartThread first(nullptr, &config, &workout, {rALL});
        TestChartThread second(nullptr, &config, &workout, {rALL}, {});
        second.run();
        // Bounded: a slow build ends the changes, not the test.
        while (step < 100000 && !(first.isFinished() && second.isFinished()))
            changeOnMain(step++);
        first.wait();
        second.wait();
        for (VXChartThread* built : std::initializer_list<VXChartThread*>{&first, &second}) {
            EXPECT_EQ(built->displayError(), "");
            std::unique_ptr<VXGraphContent> tree(built->chart());
            ASSERT_NE(tree, nullptr);
            EXPECT_GT(tree->countChildren(), 0);
        }
    }
    stop = true;
    import.join();
    EXPECT_GT(step, 0);
    EXPECT_GE(imported.load(), 20);

    // Every chart the import linked is listed once, whatever the main thread reordered meanwhile.
    VXChartList const athleteCharts = athlete.linkedChartsCopy(xATHLETELEVEL, "");
    EXPECT_EQ(athleteCharts.size(), 4u);
    size_t workoutCharts = 0;
    for (int s = 0; s < 5; ++s)
        workoutCharts += athlete.linkedChartsCopy(xWORKOUTLEVEL, "Sport " + std::to_string(s)).size();
    EXPECT_EQ(workoutCharts, static_cast<size_t>(imported.load()));
    VXChartList const links = chart.config()->linkedChartsCopy();
    EXPECT_NE(std::find(links.begin(), links.end(), "A.zyl4chart"), links.end());
    EXPECT_NE(std::find(links.begin(), links.end(), "B.zyl4chart"), links.end());
}
