// The charts of the default library as a store installs them, built over workouts: every value a
// series takes lies on its axis. And a default chart nobody edited, shown again and again, is
// never marked as changed nor saved.
#include "BVDefaultLibrary.h"
#include "BVNativeRootWidget.h"
#include "ShellDefaultLibrary.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "chartviews/VXAthleteChartThread.h"
#include "chartviews/VXWorkoutChartThread.h"
#include "charts/VXChartDocument.h"
#include "charts/VXGraphConfig.h"
#include "chartviews/VXGraphWidget.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXGridlinePlotContent.h"
#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "evaluators/VXWorkoutExpressionParser.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXMenubarWidget.h"
#include "workout/VXWorkoutDocument.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The lowest and highest values of a frame's "y", not-available values left out.
struct Extent {
    double low = DBL_MAX;
    double high = -DBL_MAX;
    bool any() const { return low <= high; }
};

Extent extentOf(VXDataFrame const* frame)
{
    Extent extent;
    VXVector const* y = frame ? frame->vectorByName("y") : nullptr;
    for (unsigned int i = 0; y && i < y->length(); ++i) {
        if (y->isNA(i))
            continue;
        double const value = y->value(i);
        if (!std::isfinite(value))
            continue;
        extent.low = std::min(extent.low, value);
        extent.high = std::max(extent.high, value);
    }
    return extent;
}

// The plots of the series in the built chart (grid lines are no series).
std::vector<VXPlotContent*> plotsOfSeries(VXGraphContent* chart, std::string const& seriesTag)
{
    std::vector<VXPlotContent*> plots;
    for (auto f = chart->firstChild(); f != chart->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        if (!facet)
            continue;
        for (auto p = facet->firstChild(); p != facet->lastChild(); ++p) {
            auto* plot = dynamic_cast<VXPlotContent*>(*p);
            if (plot && !dynamic_cast<VXGridlinePlotContent*>(plot) && plot->seriesTag() == seriesTag)
                plots.push_back(plot);
        }
    }
    return plots;
}

// Whether the axis runs over the values; values beyond what the units can show (the longest pace
// a label shows) count at that bound.
::testing::AssertionResult covers(VXYAxisGraphContent const* axis, Extent extent)
{
    if (!axis)
        return ::testing::AssertionFailure() << "no y axis";
    if (VXUnits const* units = axis->units()) {
        if (units->floor() != DBL_MAX)
            extent.low = std::max(extent.low, units->scale(units->floor()));
        if (units->ceiling() != DBL_MAX)
            extent.high = std::min(extent.high, units->scale(units->ceiling()));
    }
    double const slack = 1e-9 * std::max(1.0, std::max(std::fabs(extent.low), std::fabs(extent.high)));
    if (axis->minScale() <= extent.low + slack && axis->maxScale() >= extent.high - slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the axis runs " << axis->minScale() << " to " << axis->maxScale()
                                         << ", the values " << extent.low << " to " << extent.high;
}

class DefaultChartAxes : public ShellDefaultLibrary {
protected:
    // A chart of the store's installed library, as every athlete's copy starts.
    std::unique_ptr<VXGraphConfig> libraryChart(std::string const& level, std::string const& name)
    {
        std::string error;
        std::string const path = home->chartLibraryDirectory(level) + "/" + name;
        VXDocumentBase* document = open(path, &error);
        auto* chart = dynamic_cast<VXChartDocument*>(document);
        EXPECT_NE(chart, nullptr) << path << ": " << error;
        std::unique_ptr<VXGraphConfig> config;
        if (chart && dynamic_cast<VXGraphConfig*>(chart->config()))
            config.reset(dynamic_cast<VXGraphConfig*>(chart->config()->clone()));
        if (document)
            document->safeCloseDocument();
        return config;
    }

    // The chart built by its thread over the document's whole range, as the window builds it.
    template <class Thread, class Document>
    std::unique_ptr<VXGraphContent> build(VXGraphConfig const& config, Document* document)
    {
        std::unique_ptr<Thread> thread;
        if constexpr (std::is_same_v<Thread, VXAthleteChartThread>)
            thread = std::make_unique<Thread>(nullptr, &config, document, std::list<std::string>{rALL},
                                              VXChartThread::SportSet());
        else
            thread = std::make_unique<Thread>(nullptr, &config, document, std::list<std::string>{rALL});
        processUntil([&] { return thread->isFinished(); });
        thread->wait();
        EXPECT_EQ(thread->displayError(), "");
        return std::unique_ptr<VXGraphContent>(thread->chart());
    }

    // Every series of the chart: its values, evaluated on their own, lie on the axis of its plots.
    template <class Parser, class Document>
    void expectEveryAxisCovers(VXGraphConfig& config, VXGraphContent* chart, Document* document,
                               std::string const& what)
    {
        ASSERT_NE(chart, nullptr) << what;
        for (auto it = config.beginDataSeries(); it != config.endDataSeries(); ++it) {
            if (!it->enabled())
                continue;
            SCOPED_TRACE(what + ": " + it->title() + " (" + it->expr() + ")");
            Parser parser(nullptr);
            std::unique_ptr<VXDataFrame> values(
                parser.evaluate(it->expr(), document, document->findRangeByTag(rALL), VXTagSet()));
            Extent const extent = extentOf(values.get());
            if (!extent.any())
                continue;
            std::vector<VXPlotContent*> const plots = plotsOfSeries(chart, it->tag());
            EXPECT_FALSE(plots.empty()) << "a series with values draws nothing";
            for (VXPlotContent const* plot : plots)
                EXPECT_TRUE(covers(plot->yAxis(), extent));
        }
    }

    // A workout of the sport with nothing but its stress, as a person enters one by hand.
    void addStress(VXAthleteDocument* athlete, VXDateTime const& when, std::string const& sport, double stress)
    {
        VXWorkoutDocument* workout = athlete->addWorkout(when);
        ASSERT_NE(workout, nullptr);
        workout->setSportType(sport);
        workout->setOverrideTss(stress);
        workout->setDocumentModified(true);
        std::string error;
        EXPECT_TRUE(workout->saveDocument(error)) << error;
        workout->safeCloseDocument();
    }

    VXWorkoutDocument* openRide(std::string const& path)
    {
        std::string error;
        auto* ride = dynamic_cast<VXWorkoutDocument*>(open(path, &error));
        EXPECT_NE(ride, nullptr) << path << ": " << error;
        return ride;
    }
};

} // namespace

// One hard day on a fresh athlete: fitness takes a 42nd of its stress, fatigue a 7th, so a stress
// of 420 leaves form at 10 - 60 = -50 that day, its lowest. Each training-load chart of the
// library counts the workout of its sport and draws form down to -50 on its axis.
TEST_F(DefaultChartAxes, TrainingLoadChartsDrawFormBelowZero)
{
    struct Case {
        char const* chart;
        std::string sport;
        char const* first;
    };
    for (Case const& c : {Case{"ZYL3 Classic Chart PMC Pack DEFAULT.zyl4chart", xBIKE, "Bike"},
                          Case{"ZYL3 Classic Chart PMC Run Pack DEFAULT.zyl4chart", xRUN, "Run"},
                          Case{"PMC Swim Chart DEFAULT.zyl4chart", xSWIM, "Swim"}}) {
        SCOPED_TRACE(c.chart);
        VXAthleteDocument* athlete = home->newAthlete("Load", c.first);
        ASSERT_NE(athlete, nullptr);
        ASSERT_NO_FATAL_FAILURE(addStress(athlete, VXDateTime(2024, 3, 4, 8, 0, 0, 0), c.sport, 420));
        athlete->updateDocument();

        std::unique_ptr<VXGraphConfig> config = libraryChart(xATHLETELEVEL, c.chart);
        ASSERT_NE(config, nullptr);
        std::string formTag;
        for (auto it = config->beginDataSeries(); it != config->endDataSeries(); ++it)
            if (it->title() == "Form")
                formTag = it->tag();
        ASSERT_FALSE(formTag.empty()) << "the chart draws form";
        std::unique_ptr<VXGraphContent> chart = build<VXAthleteChartThread>(*config, athlete);
        ASSERT_NE(chart, nullptr);
        std::vector<VXPlotContent*> const form = plotsOfSeries(chart.get(), formTag);
        ASSERT_EQ(form.size(), 1u);
        EXPECT_NEAR(form[0]->minY(), -50.0, 1e-9) << "form is drawn at its value";
        EXPECT_TRUE(covers(form[0]->yAxis(), Extent{-50.0, form[0]->maxY()}));
        athlete->safeCloseDocument();
    }
}

// A ride whose elevation runs from 27 m below sea level to 9 m above it, shown in the default
// workout chart of each sport: its elevation axis covers both ends.
TEST_F(DefaultChartAxes, WorkoutChartsShowARideBelowSeaLevelWhole)
{
    ZYL4_REQUIRE_DATA(source, "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit");
    VXWorkoutDocument* ride = openRide(source);
    ASSERT_NE(ride, nullptr);
    // The recorded elevations laid onto -27 ... 9 m, the lowest at -27 and the highest at 9.
    Extent recorded;
    for (auto frame = ride->beginFrame(); frame != ride->endFrame(); ++frame)
        if (VXVector* elevation = *frame ? (*frame)->vectorByName(kALTITUDE) : nullptr)
            for (unsigned int i = 0; i < elevation->length(); ++i)
                if (!elevation->isNA(i)) {
                    recorded.low = std::min(recorded.low, elevation->value(i));
                    recorded.high = std::max(recorded.high, elevation->value(i));
                }
    ASSERT_TRUE(recorded.any() && recorded.high > recorded.low) << "the ride records its elevation";
    for (auto frame = ride->beginFrame(); frame != ride->endFrame(); ++frame)
        if (VXVector* elevation = *frame ? (*frame)->vectorByName(kALTITUDE) : nullptr)
            for (unsigned int i = 0; i < elevation->length(); ++i)
                if (!elevation->isNA(i))
                    elevation->set(i, -27.0 + (elevation->value(i) - recorded.low) * 36.0 / (recorded.high - recorded.low));

    for (char const* name : {"Horizontal Cycling Workout Pack DEFAULT.zyl4chart", "Horizontal Running Pack DEFAULT.zyl4chart",
                             "Horizontal Swim Chart Pack DEFAULT.zyl4chart", "Horizontal Rowing Pack DEFAULT.zyl4chart"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<VXGraphConfig> config = libraryChart(xWORKOUTLEVEL, name);
        ASSERT_NE(config, nullptr);
        config->updateFromDocument(ride);
        auto series = config->findDataSeriesByTag("series@" + kALTITUDE);
        ASSERT_NE(series, config->endDataSeries()) << "the chart draws the elevation";
        EXPECT_EQ(series->unitsyTag(), uMETERS);
        std::unique_ptr<VXGraphContent> chart = build<VXWorkoutChartThread>(*config, ride);
        ASSERT_NE(chart, nullptr);
        std::vector<VXPlotContent*> const plots = plotsOfSeries(chart.get(), series->tag());
        ASSERT_FALSE(plots.empty());
        for (VXPlotContent const* plot : plots) {
            EXPECT_NEAR(plot->minY(), -27.0, 1e-6);
            EXPECT_NEAR(plot->maxY(), 9.0, 1e-6);
            EXPECT_TRUE(covers(plot->yAxis(), Extent{-27.0, 9.0}));
        }
    }
    ride->safeCloseDocument();
}

// Every chart of the library over real workouts: an athlete with real rides and runs, and real
// rides (two of them below sea level, one in a cold morning) in every workout chart. Each series'
// values, evaluated on their own, lie on the axis the chart draws them against.
TEST_F(DefaultChartAxes, EveryAxisCoversTheValuesOfItsSeries)
{
    std::vector<std::string> const rides = {"garmin-edge-820-bike.fit", "garmin-fenix-5-bike.fit",
                                            "2019-02-17-062644-ELEMNT-297E-195-0.fit", "garmin-fenix-5-run.fit",
                                            "Edge810-Vector-2013-08-16-15-35-10.fit"};
    std::vector<std::string> paths;
    for (std::string const& name : rides) {
        std::string const path = testdata::path("fit/" + name);
        if (path.empty())
            GTEST_SKIP() << "shared data not present: fit/" << name;
        paths.push_back(path);
    }
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    athlete->setVariable(vSFTP, VXDate(2000, 1, 1), 250);
    athlete->updateDocument();
    home->updateDocument();
    ASSERT_NO_FATAL_FAILURE(importRides(athlete, paths));
    ASSERT_EQ(athlete->workoutCache().count(), rides.size()) << "every ride was imported";

    for (BVDefaultLibrary::Chart const& chart : BVDefaultLibrary::charts()) {
        std::unique_ptr<VXGraphConfig> config = libraryChart(chart.level, chart.name);
        if (!config)
            continue; // a panel without series
        if (chart.level == xATHLETELEVEL) {
            std::unique_ptr<VXGraphContent> built = build<VXAthleteChartThread>(*config, athlete);
            expectEveryAxisCovers<VXAthleteExpressionParser>(*config, built.get(), athlete, chart.name);
            continue;
        }
        for (std::string const& path : paths) {
            VXWorkoutDocument* ride = openRide(path);
            ASSERT_NE(ride, nullptr);
            std::unique_ptr<VXGraphConfig> shown(dynamic_cast<VXGraphConfig*>(config->clone()));
            shown->updateFromDocument(ride);
            std::unique_ptr<VXGraphContent> built = build<VXWorkoutChartThread>(*shown, ride);
            expectEveryAxisCovers<VXWorkoutExpressionParser>(*shown, built.get(), ride,
                                                             chart.name + " over " + path);
            ride->safeCloseDocument();
        }
    }
    athlete->safeCloseDocument();
}

namespace {

class DefaultChartMarks : public DefaultChartAxes {
protected:
    void TearDown() override
    {
        closeWindows();
        DefaultChartAxes::TearDown();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The explorer's selection: the window switches to the path now.
    VXDocumentBase* show(std::string const& path)
    {
        auto* native = root ? dynamic_cast<BVNativeRootWidget*>(root->nativeWidget()) : nullptr;
        EXPECT_NE(native, nullptr);
        if (native)
            native->doNavigateNow(path);
        return root ? root->document() : nullptr;
    }

    bool isOpen(std::string const& path) const
    {
        VXLock lock("isOpen", app->documentMutex());
        return app->unsafeFindOpenDocument(path) != nullptr;
    }

    // Shows the workout and each of its charts in turn, as a person clicks through the tabs: no
    // tab is marked, before or after its chart is drawn, and no chart differs from the library's.
    void showEveryChartOf(std::string const& workout)
    {
        ASSERT_NE(show(workout), nullptr);
        VXViewWidget* view = root->topView();
        VXMenubarWidget* tabs = view ? view->tabBar() : nullptr;
        ASSERT_NE(tabs, nullptr);
        ASSERT_GE(tabs->itemCount(), 2u) << "the ride's sport brought its workout charts";
        auto unmarked = [&](std::string const& when) {
            for (unsigned int i = 0; i < tabs->itemCount(); ++i) {
                std::string const title = tabs->titleForTag(tabs->tagForIndex(i));
                EXPECT_NE(title.rfind(xBULLET, 0), 0u) << "a chart nobody edited is marked " << when << ": " << title;
            }
        };
        unmarked("as the workout shows");
        for (unsigned int i = 0; i < tabs->itemCount(); ++i) {
            std::string const tag = tabs->tagForIndex(i);
            SCOPED_TRACE(tag);
            EXPECT_TRUE(view->selectChart(tag));
            processUntil([this] { return app->runningWorkerCount() == 0; });
            VXChartDocument* chart = view->findChart(tag);
            ASSERT_NE(chart, nullptr);
            EXPECT_FALSE(chart->isDifferent());
            EXPECT_FALSE(chart->documentModified()) << "the chart is saved for the channels it shows";
            chartPaths.insert(chart->absolutePath());
        }
        unmarked("once each is drawn");
    }

    // The workout left for the athlete's list: the workout goes, the athlete and its charts stay.
    void leave(std::string const& workout)
    {
        ASSERT_NE(show(athletePath), nullptr);
        processUntil([&] { return !isOpen(workout); });
        deliverHeldWork();
    }

    // What tells a chart file's save: a save writes a new file in its place.
    struct Stamp {
        ino_t inode = 0;
        long long modified = 0;
        bool operator==(Stamp const&) const = default;
    };
    std::map<std::string, Stamp> stamps() const
    {
        std::map<std::string, Stamp> result;
        for (std::string const& path : chartPaths) {
            struct stat info {};
            if (::stat(path.c_str(), &info) == 0)
                result[path] = Stamp{info.st_ino, static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                                                      info.st_mtim.tv_nsec};
        }
        return result;
    }

    VXRootWidget* root = nullptr;
    std::string athletePath;
    std::set<std::string> chartPaths;
};

} // namespace

// A real ride's charts shown, left for the athlete's list and shown again, then again after the
// windows and documents went as at a quit and the store's window came back as at the next start:
// no tab is marked at any showing and no chart file is written.
TEST_F(DefaultChartMarks, AChartPackNobodyEditedIsNeverMarkedNorSaved)
{
    ZYL4_REQUIRE_DATA(source, "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    athletePath = athlete->absolutePath();
    home->updateDocument();
    ASSERT_NO_FATAL_FAILURE(importRides(athlete, {source}));
    ASSERT_EQ(athlete->workoutCache().count(), 1u);
    std::string const ride =
        app->appendToPath(athlete->absoluteDirectory(), (*athlete->workoutCache().begin())->relativePath());
    athlete->safeCloseDocument();
    home->updateDocument();

    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_NE(show(athletePath), nullptr);

    ASSERT_NO_FATAL_FAILURE(showEveryChartOf(ride));
    ASSERT_NO_FATAL_FAILURE(leave(ride));
    auto const before = stamps();
    ASSERT_EQ(before.size(), chartPaths.size()) << "every chart has its file";

    ASSERT_NO_FATAL_FAILURE(showEveryChartOf(ride));
    ASSERT_NO_FATAL_FAILURE(leave(ride));
    EXPECT_TRUE(stamps() == before) << "a chart shown again was saved";

    // As at a quit and the next start: the windows go, and with them the athlete and its charts.
    closeWindows();
    processUntil([this] { return !isOpen(athletePath); });
    deliverHeldWork();
    ASSERT_FALSE(isOpen(athletePath));
    EXPECT_TRUE(stamps() == before) << "a chart was saved as the athlete went";
    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_NE(show(athletePath), nullptr);
    ASSERT_NO_FATAL_FAILURE(showEveryChartOf(ride));
    ASSERT_NO_FATAL_FAILURE(leave(ride));
    closeWindows();
    processUntil([this] { return !isOpen(athletePath); });
    deliverHeldWork();
    EXPECT_TRUE(stamps() == before) << "a chart was saved after the next start";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A store an earlier build made: the athlete's chart pack was saved with the channels of another
// ride it showed then, in that ride's order. Shown with this ride, as at a start of this build,
// it is no more marked than a chart fresh from the library, and it is not saved for it.
TEST_F(DefaultChartMarks, AChartPackSavedWithTheChannelsOfAnEarlierShowingIsNotMarked)
{
    ZYL4_REQUIRE_DATA(source, "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit");
    ZYL4_REQUIRE_DATA(earlier, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    athletePath = athlete->absolutePath();
    home->updateDocument();
    ASSERT_NO_FATAL_FAILURE(importRides(athlete, {source}));
    ASSERT_EQ(athlete->workoutCache().count(), 1u);
    std::string const ride =
        app->appendToPath(athlete->absoluteDirectory(), (*athlete->workoutCache().begin())->relativePath());
    std::string packPath;
    {
        VXChartDocument* pack =
            athlete->findChart(xWORKOUTLEVEL, xBIKE, "Horizontal Cycling Workout Pack DEFAULT.zyl4chart");
        ASSERT_NE(pack, nullptr);
        VXWorkoutDocument* other = openRide(earlier);
        ASSERT_NE(other, nullptr);
        pack->config()->updateFromDocument(other);
        other->safeCloseDocument();
        pack->setDocumentModified(true);
        std::string error;
        ASSERT_TRUE(pack->saveDocument(error)) << error;
        packPath = pack->absolutePath();
        chartPaths.insert(packPath);
    }
    athlete->safeCloseDocument();
    processUntil([this] { return !isOpen(athletePath); });
    home->updateDocument();
    auto const before = stamps();
    ASSERT_EQ(before.size(), 1u);

    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_NE(show(athletePath), nullptr);
    ASSERT_NO_FATAL_FAILURE(showEveryChartOf(ride));
    ASSERT_NO_FATAL_FAILURE(leave(ride));
    closeWindows();
    processUntil([this] { return !isOpen(athletePath); });
    deliverHeldWork();
    EXPECT_TRUE(stamps()[packPath] == before.at(packPath)) << "the chart was saved";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

namespace {

// How a person sees a built workout chart: the legend's series in order, then each y axis's units
// with its side, left to right.
std::string layoutOf(VXGraphContent* chart)
{
    std::string seen;
    if (!chart)
        return seen;
    for (auto f = chart->firstChild(); f != chart->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        if (!facet)
            continue;
        if (VXLegendGraphContent const* legend = facet->legend())
            for (VXLegendGraphContent::VXLegendSeries const& series : legend->series())
                seen += series.title + ", ";
        std::vector<std::pair<float, std::string>> axes;
        for (auto a = facet->beginFacetYAxis(); a != facet->endFacetYAxis(); ++a)
            if ((*a)->visible() && !(*a)->delegate())
                axes.emplace_back((*a)->rect().x(), (*a)->units()->tag() +
                                                        ((*a)->align() == VXYAxisGraphContent::AlignLeft ? " left"
                                                                                                         : " right"));
        std::sort(axes.begin(), axes.end());
        seen += "|";
        for (auto const& axis : axes)
            seen += " " + axis.second;
        seen += "\n";
    }
    return seen;
}

class DefaultChartShowings : public DefaultChartMarks {
protected:
    // The ride's default cycling chart drawn in its tab: what the person sees and the order of the
    // series in the chart file.
    struct Showing {
        std::string layout;
        std::string fileOrder;
    };
    Showing showCyclingChart(std::string const& workout)
    {
        Showing result;
        EXPECT_NE(show(workout), nullptr);
        VXViewWidget* view = root->topView();
        EXPECT_NE(view, nullptr);
        if (!view)
            return result;
        std::string const tag = "Horizontal Cycling Workout Pack DEFAULT.zyl4chart";
        EXPECT_TRUE(view->selectChart(tag));
        processUntil([this] { return app->runningWorkerCount() == 0; });
        auto* widget = dynamic_cast<VXGraphWidget*>(view->panelForFilename(tag));
        EXPECT_NE(widget, nullptr);
        if (!widget)
            return result;
        processUntil([&] { return widget->graph() != nullptr && !widget->updatePending(); });
        result.layout = layoutOf(widget->graph());
        if (VXChartDocument* chart = view->findChart(tag)) {
            if (auto const* config = dynamic_cast<VXGraphConfig const*>(chart->config()))
                for (auto it = config->beginDataSeries(); it != config->endDataSeries(); ++it)
                    if (it->enabled())
                        result.fileOrder += it->title() + ", ";
        }
        return result;
    }
};

} // namespace

// A ride's default workout chart shown after another ride, left for the athlete's list and shown
// again, then again after the windows and documents went as at a quit and came back as at the
// next start: the legend keeps its series' order and each axis its side at every showing.
TEST_F(DefaultChartShowings, AWorkoutChartKeepsItsSeriesOrderAndAxisSidesAtEveryShowing)
{
    ZYL4_REQUIRE_DATA(source, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    // Heart rate, speed, elevation and temperature, no power: looked at first.
    ZYL4_REQUIRE_DATA(earlier, "fit/garmin-fenix-5-bike.fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    athletePath = athlete->absolutePath();
    home->updateDocument();
    ASSERT_NO_FATAL_FAILURE(importRides(athlete, {earlier}));
    ASSERT_EQ(athlete->workoutCache().count(), 1u);
    std::string const other =
        app->appendToPath(athlete->absoluteDirectory(), (*athlete->workoutCache().begin())->relativePath());
    ASSERT_NO_FATAL_FAILURE(importRides(athlete, {source}));
    ASSERT_EQ(athlete->workoutCache().count(), 2u);
    std::string ride;
    for (auto it = athlete->workoutCache().begin(); it != athlete->workoutCache().end(); ++it) {
        std::string const path = app->appendToPath(athlete->absoluteDirectory(), (*it)->relativePath());
        if (path != other)
            ride = path;
    }
    ASSERT_FALSE(ride.empty());
    athlete->safeCloseDocument();
    home->updateDocument();

    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_NE(show(athletePath), nullptr);

    ASSERT_FALSE(showCyclingChart(other).layout.empty());
    ASSERT_NO_FATAL_FAILURE(leave(other));
    Showing const first = showCyclingChart(ride);
    ASSERT_FALSE(first.layout.empty());
    for (char const* title : {"Heart Rate", "Power", "Cadence", "Speed", "Elevation", "Temperature"})
        EXPECT_NE(first.layout.find(std::string(title) + ", "), std::string::npos) << title << " in\n" << first.layout;
    ASSERT_NO_FATAL_FAILURE(leave(ride));

    Showing const again = showCyclingChart(ride);
    EXPECT_EQ(again.layout, first.layout) << "shown again";
    EXPECT_EQ(again.fileOrder, first.fileOrder);
    ASSERT_NO_FATAL_FAILURE(leave(ride));

    // As at a quit and the next start: the chart is read again from its file.
    closeWindows();
    processUntil([this] { return !isOpen(athletePath); });
    deliverHeldWork();
    root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });
    ASSERT_NE(show(athletePath), nullptr);
    Showing const restarted = showCyclingChart(ride);
    EXPECT_EQ(restarted.layout, first.layout) << "shown after the next start";
    EXPECT_EQ(restarted.fileOrder, first.fileOrder);
    ASSERT_NO_FATAL_FAILURE(leave(ride));
    closeWindows();
    processUntil([this] { return !isOpen(athletePath); });
    deliverHeldWork();
}
