// The athlete charts of the default library shown in the athlete's window, the pointer on a day:
// each legend entry reads the value its series draws at that day, a day with workouts included,
// and the calendar draws and reads each day's total stress.
#include "BVNativeRootWidget.h"
#include "ShellDefaultLibrary.h"

#include "athlete/VXAthleteDocument.h"
#include "chartviews/VXGraphWidget.h"
#include "charts/VXChartDocument.h"
#include "charts/VXGraphConfig.h"
#include "drawing/VXBarPlotContent.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXLegendItem.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The number a legend entry shows, or "--" when it shows none; a typographic minus reads as "-".
std::string readingOf(VXLegendItem const* item)
{
    std::string text = item && item->valueText() ? item->valueText()->text() : std::string();
    for (std::string::size_type at; (at = text.find("\xE2\x88\x92")) != std::string::npos;)
        text.replace(at, 3, "-");
    if (text.find("--") != std::string::npos)
        return "--";
    std::string::size_type const digit = text.find_first_of("0123456789");
    if (digit == std::string::npos)
        return text;
    std::string::size_type begin = digit;
    if (begin > 0 && text[begin - 1] == '-')
        --begin;
    std::string::size_type const end = text.find_first_not_of("0123456789.,", digit);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A whole number as a legend with rounding to units shows it.
std::string whole(double value)
{
    long const rounded = std::lround(value);
    return std::to_string(rounded == 0 ? 0 : rounded);
}

class ChartReading : public ShellDefaultLibrary {
protected:
    void TearDown() override
    {
        closeWindows();
        ShellDefaultLibrary::TearDown();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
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

    // The athlete's window with the chart's tab selected and its chart drawn.
    VXGraphWidget* showChart(std::string const& athletePath, std::string const& name)
    {
        root = showHomeWindow();
        EXPECT_NE(root, nullptr);
        if (!root)
            return nullptr;
        processUntil([this] { return app->stopBackgroundThreads(); });
        auto* native = dynamic_cast<BVNativeRootWidget*>(root->nativeWidget());
        EXPECT_NE(native, nullptr);
        if (!native)
            return nullptr;
        native->doNavigateNow(athletePath);
        VXViewWidget* view = root->topView();
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        EXPECT_TRUE(view->selectChart(name)) << name;
        auto* widget = dynamic_cast<VXGraphWidget*>(view->panelForFilename(name));
        EXPECT_NE(widget, nullptr) << name << " has no chart";
        if (!widget)
            return nullptr;
        processUntil([&] { return app->runningWorkerCount() == 0 && !widget->busy() && widget->graph(); });
        return widget;
    }

    static VXFacetContent* facetOf(VXGraphWidget* widget)
    {
        VXGraphContent* graph = widget ? widget->graph() : nullptr;
        for (auto it = graph ? graph->firstChild() : VXContent::ChildIterator(); graph && it != graph->lastChild(); ++it)
            if (auto* facet = dynamic_cast<VXFacetContent*>(*it))
                return facet;
        return nullptr;
    }

    // The plot of each series title in the chart.
    static std::map<std::string, VXPlotContent*> plotsByTitle(VXGraphWidget* widget)
    {
        std::map<std::string, VXPlotContent*> plots;
        VXFacetContent* facet = facetOf(widget);
        VXGraphConfig* config = widget ? widget->graphConfig() : nullptr;
        for (auto it = facet ? facet->firstChild() : VXContent::ChildIterator(); facet && it != facet->lastChild(); ++it) {
            auto* plot = dynamic_cast<VXPlotContent*>(*it);
            if (!plot || !config)
                continue;
            auto series = config->findDataSeriesByTag(plot->seriesTag());
            if (series != config->endDataSeries())
                plots[series->title()] = plot;
        }
        return plots;
    }

    // The pointer moved onto the moment, as a person moves it over the plot.
    static void pointAt(VXGraphWidget* widget, double moment)
    {
        VXFacetContent* facet = facetOf(widget);
        ASSERT_NE(facet, nullptr);
        VXXAxisGraphContent* axis = facet->facetXAxis();
        ASSERT_NE(axis, nullptr);
        ASSERT_GE(moment, axis->minScale()) << "the moment lies on the chart";
        ASSERT_LE(moment, axis->maxScale()) << "the moment lies on the chart";
        VXRect const area = widget->plotRectForFacet(facet);
        widget->onMouseMove(VXPoint(area.x() + axis->scale(moment), area.y() + 2));
    }

    // The reading of each series' legend entry.
    static std::map<std::string, std::string> readings(VXGraphWidget* widget)
    {
        std::map<std::string, std::string> result;
        for (auto const& [title, plot] : plotsByTitle(widget))
            result[title] = readingOf(plot->legend());
        return result;
    }

    VXRootWidget* root = nullptr;
};

} // namespace

// One hard ride at 08:00 on a fresh athlete: fitness takes a 42nd of its 420, fatigue a 7th, so
// that day the chart draws fitness 10, fatigue 60 and form -50; the next day, without training,
// fitness keeps 41/42 of its 10 and fatigue 6/7 of its 60. With the pointer on the ride's moment
// and on the next day, the legend reads those figures.
TEST_F(ChartReading, TheLegendOnARideDayReadsTheTrainingLoadTheChartDraws)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const athletePath = athlete->absolutePath();
    VXDate const day = VXDate::currentDate() - 10;
    VXDateTime const ride(day, VXTime(8, 0, 0, 0));
    ASSERT_NO_FATAL_FAILURE(addStress(athlete, ride, sportROADBIKE, 420));
    // A later workout, without stress, keeps the days after the ride on the chart.
    ASSERT_NO_FATAL_FAILURE(addStress(athlete, VXDateTime(day + 3, VXTime(8, 0, 0, 0)), sportROADBIKE, 0));
    athlete->updateDocument();
    athlete->safeCloseDocument();
    home->updateDocument();

    VXGraphWidget* widget = showChart(athletePath, "ZYL3 Classic Chart PMC Pack DEFAULT.zyl4chart");
    ASSERT_NE(widget, nullptr);
    auto const plots = plotsByTitle(widget);
    for (char const* title : {"Stress", "Fitness", "Fatigue", "Form"})
        ASSERT_TRUE(plots.count(title)) << "the chart draws " << title;

    double const fitness = 420.0 / 42, fatigue = 420.0 / 7;
    struct Case {
        char const* where;
        double moment;
        std::map<std::string, std::string> expected;
    } const cases[] = {
        {"the ride's moment", ride.serial(),
         {{"Stress", "420"}, {"Fitness", whole(fitness)}, {"Fatigue", whole(fatigue)}, {"Form", whole(fitness - fatigue)}}},
        {"the ride's day, in the early afternoon", day.serial() + 0.45,
         {{"Stress", "420"}, {"Fitness", whole(fitness)}, {"Fatigue", whole(fatigue)}, {"Form", whole(fitness - fatigue)}}},
        {"the day after",
         day.serial() + 1.0,
         {{"Stress", "0"},
          {"Fitness", whole(fitness * 41 / 42)},
          {"Fatigue", whole(fatigue * 6 / 7)},
          {"Form", whole(fitness * 41 / 42 - fatigue * 6 / 7)}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_NO_FATAL_FAILURE(pointAt(widget, c.moment));
        EXPECT_EQ(readings(widget), c.expected);
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Four rides on one day (3, 7, 10 and 9 stress, morning to evening) and one the day before: the
// calendar draws one bar a day, the day of four as high as their 29 and centred on the day, and
// the pointer over that bar reads 29; the day before reads its own run's 12.
TEST_F(ChartReading, TheCalendarDrawsAndReadsEachDaysTotalStress)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    std::string const athletePath = athlete->absolutePath();
    VXDate const day = VXDate::currentDate() - 5;
    std::vector<std::pair<VXDateTime, double>> const rides = {{VXDateTime(day, VXTime(6, 30, 0, 0)), 3},
                                                              {VXDateTime(day, VXTime(9, 0, 0, 0)), 7},
                                                              {VXDateTime(day, VXTime(13, 15, 0, 0)), 10},
                                                              {VXDateTime(day, VXTime(19, 45, 0, 0)), 9}};
    for (auto const& [when, stress] : rides)
        ASSERT_NO_FATAL_FAILURE(addStress(athlete, when, sportROADBIKE, stress));
    ASSERT_NO_FATAL_FAILURE(addStress(athlete, VXDateTime(day - 1, VXTime(17, 0, 0, 0)), sportRUN, 12));
    // Days on either side keep the day inside the chart.
    ASSERT_NO_FATAL_FAILURE(addStress(athlete, VXDateTime(day - 3, VXTime(12, 0, 0, 0)), sportRUN, 5));
    ASSERT_NO_FATAL_FAILURE(addStress(athlete, VXDateTime(day + 2, VXTime(12, 0, 0, 0)), sportRUN, 5));
    athlete->updateDocument();
    athlete->safeCloseDocument();
    home->updateDocument();

    VXGraphWidget* widget = showChart(athletePath, "Calendar.zyl4chart");
    ASSERT_NE(widget, nullptr);
    auto const plots = plotsByTitle(widget);
    ASSERT_TRUE(plots.count("Stress"));
    auto* bars = dynamic_cast<VXBarPlotContent*>(plots.at("Stress"));
    ASSERT_NE(bars, nullptr) << "the stress is drawn as bars";
    VXXAxisGraphContent* xAxis = bars->xAxis();
    VXYAxisGraphContent* yAxis = bars->yAxis();
    ASSERT_TRUE(xAxis && yAxis);

    // The bars over the day: the x axis shares the plot's width out among its whole days.
    float const dayWidth = bars->rect().width() / float(std::ceil(xAxis->maxScale() - xAxis->minScale() + 1));
    float const left = xAxis->scale(day.serial()) - dayWidth / 2;
    float const right = xAxis->scale(day.serial()) + dayWidth / 2;
    std::vector<VXRect> over;
    for (auto it = bars->firstChild(); it != bars->lastChild(); ++it) {
        VXRect const r = (*it)->rect();
        if (r.x() + r.width() > left + 0.01f && r.x() < right - 0.01f)
            over.push_back(r);
    }
    ASSERT_EQ(over.size(), 1u) << "one bar for the day";
    VXRect const bar = over.front();
    EXPECT_NEAR(bar.x() + bar.width() / 2, xAxis->scale(day.serial()), 0.5) << "centred on the day";
    EXPECT_GE(bar.width(), dayWidth * 0.8f - 1) << "a day wide";
    EXPECT_NEAR(bar.height(), std::fabs(yAxis->scale(0) - yAxis->scale(29)), 0.5) << "as high as the day's 29";

    // The pointer anywhere over the bar reads the day's total: at the day's start, at its first
    // ride and near either edge of the bar. The bar is centred on the day's start, so the day's
    // afternoon lies nearer the next day's bar and reads that day.
    struct Place {
        char const* where;
        double moment;
        char const* reading;
    } const places[] = {
        {"the day's start", double(day.serial()), "29"},
        {"its first ride", rides.front().first.serial(), "29"},
        {"the bar's left edge", xAxis->unscale(bar.x() + 2), "29"},
        {"the bar's right edge", xAxis->unscale(bar.x() + bar.width() - 2), "29"},
        {"the day before", (day - 1).serial() + 0.2, "12"},
        {"the day after, without workouts", double((day + 1).serial()), "0"},
    };
    for (Place const& p : places) {
        SCOPED_TRACE(p.where);
        ASSERT_NO_FATAL_FAILURE(pointAt(widget, p.moment));
        EXPECT_EQ(readings(widget)["Stress"], p.reading);
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}
