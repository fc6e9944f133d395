/*
 * Checks the default chart library from both ends: the chart files on disk, and the table and
 * configurations in code that they are made from. The first tests compare names, levels, titles
 * and thumbnails, then see that a new store and a new athlete receive the charts. The next two
 * copy real rides into the import directory, run the import thread while serving the event loop,
 * and look at the linked charts or the evaluated series. Their order matters: the athlete must be
 * in the store's list before an import, and its save must have finished before results are read.
 */
#include "BVDefaultLibrary.h"
#include "BVImage.h"
#include "BVImportFilesThread.h"
#include "TestData.h"
#include "ShellDefaultLibrary.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXTime.h"
#include "charts/VXChartDocument.h"
#include "charts/VXGraphConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "vocabulary/VXGlobals.h"

#include <QDir>
#include <QImage>

#include <algorithm>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

// Set once at namespace scope, ahead of the test bodies, so the folder has to be known without the
// fixture's application.
std::string const library = defaultLibraryFolder();

} // namespace

// Works from names to contents: the two lists must agree before any file is opened, then each
// listed file is opened as a document and its level, title and thumbnail are read back.
TEST_F(ShellDefaultLibrary, HoldsAChartOfEveryDefaultNameAtItsLevel)
{
    auto const listed = listedCharts();
    ASSERT_FALSE(listed.empty());
    // Being a set, this ignores the order of the table, and a chart entered twice would count
    // once.
    std::set<std::pair<std::string, std::string>> made;
    for (BVDefaultLibrary::Chart const& chart : BVDefaultLibrary::charts())
        made.insert({chart.level, chart.name});
    // Equality catches both directions: a listed chart that the table lacks, and a chart in the
    // table that nobody listed.
    EXPECT_EQ(made, listed) << "the library holds exactly the listed charts";

    for (auto const& [level, name] : listed) {
        std::string const path = library + "/" + BVDefaultLibrary::levelFolder(level) + "/" + name;
        ASSERT_TRUE(fs::exists(path)) << path;
        std::string error;
        VXDocumentBase* document = app->safeOpenDocument(path, error);
        // A failed open and a document of another kind both end as null here, so one assertion
        // covers both, with the reason for a failed open in the error text.
        auto* chart = dynamic_cast<VXChartDocument*>(document);
        ASSERT_NE(chart, nullptr) << name << ": " << error;
        EXPECT_EQ(chart->documentLevel(), level) << name;
        ASSERT_NE(chart->config(), nullptr) << name;
        // The title has to be the file name without its extension: Calendar.zyl4chart must carry
        // the title Calendar.
        EXPECT_EQ(chart->config()->title() + ".zyl4chart", name);
        // The chart picker shows each chart's picture: a drawn thumbnail, not an empty frame.
        auto const* picture = dynamic_cast<BVImage const*>(chart->config()->thumbnail());
        EXPECT_NE(picture, nullptr) << name << " has no thumbnail";
        if (picture) {
            QImage const image = picture->image();
            EXPECT_EQ(image.size(), QSize(256, 144)) << name;
            std::set<QRgb> colours;
            // Every third pixel each way is enough to judge: 86 columns by 48 rows, or 4128
            // samples of a 256 by 144 picture.
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    colours.insert(image.pixel(x, y));
            // A background with a border in one other colour gives two colours and fails; a third
            // has to come from something drawn. An image without pixels gives none and fails too.
            EXPECT_GE(colours.size(), 3u) << name << " has a blank thumbnail";
        }
        chart->safeCloseDocument();
    }
}

// Goes from the store to the athlete to the series: installed files first, then the charts a new
// athlete has, then those that checking out a sport adds, and last the units of the athlete-level
// graphs.
TEST_F(ShellDefaultLibrary, ANewStoreGetsTheLibraryAndAnAthleteItsCharts)
{
    std::string const athleteFolder = home->chartLibraryDirectory(xATHLETELEVEL);
    ASSERT_FALSE(athleteFolder.empty());
    for (auto const& [level, name] : listedCharts())
        EXPECT_TRUE(fs::exists(home->chartLibraryDirectory(level) + "/" + name)) << name << " was installed";

    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    // A new athlete starts with the charts of no particular sport.
    EXPECT_NE(athlete->findChart(xATHLETELEVEL, "", "Athlete Details.zyl4chart"), nullptr);
    EXPECT_NE(athlete->findChart(xATHLETELEVEL, "", "Calendar.zyl4chart"), nullptr);
    // Makes the bike charts available at once, without a ride; the two lookups below pass the bike
    // sport and depend on this call.
    athlete->checkoutDefaultCharts(xBIKE);
    VXChartDocument* details = athlete->findChart(xWORKOUTLEVEL, xBIKE, "Workout Details.zyl4chart");
    EXPECT_NE(details, nullptr);
    VXChartDocument* load = athlete->findChart(xATHLETELEVEL, xBIKE, "ZYL3 Classic Chart PMC Pack DEFAULT.zyl4chart");
    ASSERT_NE(load, nullptr);

    // Each athlete series means what its units say: the evaluator's own units agree, over the
    // last 90 days as the charts show them.
    VXAthleteRangeItem const recent("Recent", "recent", VXDateRange(VXDate::currentDate() + (-89), 90u), true);
    for (BVDefaultLibrary::Chart const& chart : BVDefaultLibrary::charts()) {
        std::unique_ptr<VXPanelConfig> config = BVDefaultLibrary::makeConfig(chart);
        auto* graph = dynamic_cast<VXGraphConfig*>(config.get());
        // A panel that is not a graph has no data series to check, and only athlete-level
        // expressions can be evaluated against an athlete alone.
        if (!graph || chart.level != xATHLETELEVEL)
            continue;
        for (auto it = graph->beginDataSeries(); it != graph->endDataSeries(); ++it) {
            // A new parser for each series, so that the error text in a failure message belongs to
            // this expression.
            VXAthleteExpressionParser parser(nullptr);
            std::set<std::string, InsensitiveCompare> tags;
            // The frame is owned here and freed at the end of the pass; the unit vectors are
            // looked up in it and used only while it lives.
            std::unique_ptr<VXDataFrame> result(
                parser.validate(it->expr(), athlete, &recent, tags));
            EXPECT_NE(result, nullptr) << chart.name << ": " << it->expr() << " does not validate: " << parser.error();
            VXVector const* unitsy = result ? result->vectorByName("unitsy") : nullptr;
            EXPECT_NE(unitsy, nullptr) << it->expr();
            // The failure is already recorded, so the loop moves on and still reports on the
            // remaining series.
            if (!unitsy)
                continue;
            EXPECT_EQ(unitsy->stringValue(0), it->unitsyTag()) << it->expr();
            // Units for x are compared only if the result has them, while units for y are
            // required.
            if (VXVector const* unitsx = result->vectorByName("unitsx")) {
                EXPECT_EQ(unitsx->stringValue(0), it->unitsxTag()) << it->expr();
            }
        }
    }
    athlete->safeCloseDocument();
}

// Rides of a sport the athlete has not done yet bring that sport's default charts, through the
// import thread as a drop or a sync runs it; later rides of the same sport bring nothing back.
TEST_F(ShellDefaultLibrary, AFirstRideOfASportBringsItsDefaultCharts)
{
    ZYL4_REQUIRE_DATA(fit, "fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    // As the new-athlete page does: the import finds the athlete in the store's list.
    home->updateDocument();
    std::string const unique = athlete->uniqueName();
    // Asks the athlete afresh on each call, so the same question before and after an import shows
    // what the import changed.
    auto linked = [&](std::string const& level, std::string const& sport) {
        return athlete->linkedChartsCopy(level, sport);
    };
    // Puts the whole batch into the import directory first and then runs one thread over it. A
    // failed assertion in here leaves only the lambda, so the test goes on to its own checks.
    auto importRides = [&](std::vector<std::string> const& names) {
        for (std::string const& name : names) {
            VXDateTime start;
            ASSERT_TRUE(app->workoutDateTimeFromFile(fit + "/" + name, start)) << name;
            std::string copy, error;
            ASSERT_TRUE(BVImportFilesThread::copyFileToImportDirectory(fit + "/" + name, unique, copy, error)) << error;
        }
        BVImportFilesThread thread;
        thread.run();
        // Serves the event loop until the thread is done; going straight to wait() would block
        // this thread while work handed to it stayed in the queue.
        processUntil([&] { return thread.isFinished(); });
        thread.wait();
        // The athlete's save is handed to this thread.
        processUntil([&] { return !athlete->documentModified(); });
    };
    // Starting with no sport in use is what makes the first bike ride below count as a first ride.
    ASSERT_TRUE(athlete->sportTypesInUse().empty());
    EXPECT_TRUE(linked(xWORKOUTLEVEL, xBIKE).empty());

    importRides({"garmin-fenix-5-bike.fit"});
    ASSERT_EQ(athlete->sportTypesInUse().size(), 1u);
    VXChartList const bike = {"Workout Details.zyl4chart", "Horizontal Cycling Workout Pack DEFAULT.zyl4chart"};
    // The whole list is compared, so an extra chart fails as well as a missing one.
    EXPECT_EQ(linked(xWORKOUTLEVEL, xBIKE), bike);
    for (std::string const& name : bike) {
        VXChartDocument* chart = athlete->findChart(xWORKOUTLEVEL, xBIKE, name);
        ASSERT_NE(chart, nullptr) << name;
        EXPECT_FALSE(chart->isDifferent()) << name << " is unchanged from the library's";
    }
    // The empty sport asks for the athlete charts that belong to no single sport; the import has
    // to bring these along with the workout charts.
    VXChartList const athleteCharts = linked(xATHLETELEVEL, "");
    for (char const* name : {"Athlete Details.zyl4chart", "ZYL3 Classic Chart PMC Pack DEFAULT.zyl4chart",
                             "Power Duration Curve Pack DEFAULT.zyl4chart"})
        EXPECT_NE(std::find(athleteCharts.begin(), athleteCharts.end(), name), athleteCharts.end()) << name;
    EXPECT_TRUE(linked(xWORKOUTLEVEL, xRUN).empty()) << "no run yet";

    // The user drops a default chart; another ride of the sport leaves it gone. A run and a walk
    // (both of the run level) bring the run charts once.
    athlete->unlinkChart(xWORKOUTLEVEL, xBIKE, "Horizontal Cycling Workout Pack DEFAULT.zyl4chart");
    std::string error;
    // The removal is saved before the next import, so that import starts from a document without
    // the chart.
    ASSERT_TRUE(athlete->saveDocument(error)) << error;
    // One batch covers both cases: a bike ride, whose sport is already in use, and a run and a
    // walk, which are new.
    importRides({"garmin-edge-820-bike.fit", "garmin-fenix-5-run.fit", "garmin-fenix-5-walk.fit"});
    EXPECT_EQ(linked(xWORKOUTLEVEL, xBIKE), VXChartList{"Workout Details.zyl4chart"});
    VXChartList const run = {"Workout Details.zyl4chart", "Horizontal Running Pack DEFAULT.zyl4chart"};
    EXPECT_EQ(linked(xWORKOUTLEVEL, xRUN), run);
    VXChartList const withRun = linked(xATHLETELEVEL, "");
    // A count of 0 would mean the run brought no chart, and 2 that the walk brought it again.
    EXPECT_EQ(std::count(withRun.begin(), withRun.end(), "ZYL3 Classic Chart PMC Run Pack DEFAULT.zyl4chart"), 1);
    athlete->safeCloseDocument();
}

// The athlete charts of the library over real workouts: each series lies on the date axis at the
// workouts' own dates, and a training-load chart named for a sport counts only that sport's stress.
TEST_F(ShellDefaultLibrary, AthleteChartsShowTheirWorkoutsAtTheirDates)
{
    ZYL4_REQUIRE_DATA(fit, "fit");
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    home->updateDocument();
    std::string const unique = athlete->uniqueName();
    // Both files are in place before the thread starts, so a single run imports them.
    for (char const* name : {"Edge810-Vector-2013-08-16-15-35-10.fit", "garmin-fenix-5-run.fit"}) {
        std::string copy, error;
        ASSERT_TRUE(BVImportFilesThread::copyFileToImportDirectory(fit + "/" + name, unique, copy, error)) << error;
    }
    {
        BVImportFilesThread thread;
        thread.run();
        processUntil([&] { return thread.isFinished(); });
        thread.wait();
    }
    processUntil([&] { return !athlete->documentModified(); });

    VXRangeItemBase const* all = athlete->findRangeByTag(rALL);
    ASSERT_NE(all, nullptr);
    // Returns the frame to the caller, or null with the failure recorded. It uses EXPECT because a
    // googletest ASSERT cannot be used in a function that returns a value.
    auto evaluate = [&](std::string const& expression) {
        VXAthleteExpressionParser parser(nullptr);
        std::unique_ptr<VXDataFrame> result(parser.evaluate(expression, athlete, all, VXTagSet()));
        EXPECT_NE(result, nullptr) << expression << ": " << parser.error();
        return result;
    };
    // The workouts as the workout cache holds them: date, sport and stress.
    std::unique_ptr<VXDataFrame> const dates = evaluate("date");
    std::unique_ptr<VXDataFrame> const sports = evaluate("sport");
    std::unique_ptr<VXDataFrame> const stress = evaluate("tss");
    ASSERT_TRUE(dates && sports && stress);
    VXVector const* day = dates->vectorByName("y");
    ASSERT_NE(day, nullptr);
    ASSERT_EQ(day->length(), 2u);
    std::map<std::string, double> stressOf;
    std::map<std::string, double> dateOf;
    // The three frames run in parallel: index i is the same workout in the dates, the sports and
    // the stress.
    for (unsigned i = 0; i < day->length(); ++i) {
        std::string const sport = sports->vectorByName("y")->stringValue(i);
        stressOf[sport] += stress->vectorByName("y")->value(i);
        dateOf[sport] = day->value(i);
    }
    ASSERT_EQ(stressOf.size(), 2u);
    // Looks with count() first, because operator[] would add a missing sport with a stress of 0
    // and hide its absence.
    ASSERT_TRUE(stressOf.count(xBIKE) && stressOf.count(xRUN));
    // With a stress of 0, a run chart that showed nothing would still match its expected total.
    ASSERT_GT(stressOf[xRUN], 0.0) << "the run has a stress to count";

    // A lower bound to tell date serials from plain indexes or small numbers; the rides are later
    // than this day.
    double const year2011 = VXDateTime(VXDate(2011, 1, 1), VXTime()).serial();
    std::map<std::string, std::string> files;
    for (BVDefaultLibrary::Chart const& chart : BVDefaultLibrary::charts()) {
        if (chart.level != xATHLETELEVEL)
            continue;
        // A file that cannot be opened leaves an empty string, which the check after the loop
        // catches for the chart of all sports.
        std::ifstream in(library + "/Athlete/" + chart.name, std::ios::binary);
        files[chart.name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::unique_ptr<VXPanelConfig> config = BVDefaultLibrary::makeConfig(chart);
        auto* graph = dynamic_cast<VXGraphConfig*>(config.get());
        if (!graph)
            continue;
        for (auto it = graph->beginDataSeries(); it != graph->endDataSeries(); ++it) {
            if (it->unitsxTag() != "DATE")
                continue;
            std::unique_ptr<VXDataFrame> const result = evaluate(it->expr());
            VXVector const* x = result ? result->vectorByName("x") : nullptr;
            VXVector const* unitsx = result ? result->vectorByName("unitsx") : nullptr;
            if (!x || !unitsx) {
                ADD_FAILURE() << chart.name << ": " << it->expr() << " has no dates";
                continue;
            }
            EXPECT_EQ(unitsx->stringValue(0), "DATE") << chart.name << ": " << it->expr();
            // Without this, a series with no points would pass the loop below unchecked.
            EXPECT_GE(x->length(), 1u) << chart.name << ": " << it->expr();
            for (unsigned i = 0; i < x->length(); ++i)
                EXPECT_GE(x->value(i), year2011) << chart.name << ": " << it->expr() << " is no date serial";
        }
        // The daily stress of each training-load chart: all sports, or only the sport it is named for.
        auto stressSeries = graph->beginDataSeries();
        // Only charts with PMC in the name go further, and their first series is taken as the
        // daily stress.
        if (chart.name.find("PMC") == std::string::npos || stressSeries == graph->endDataSeries())
            continue;
        std::unique_ptr<VXDataFrame> const bars = evaluate(stressSeries->expr());
        VXVector const* y = bars ? bars->vectorByName("y") : nullptr;
        double total = 0;
        // A missing vector gives a total of 0 and an NA value adds nothing, so days without a
        // value do not spoil the sum.
        for (unsigned i = 0; y && i < y->length(); ++i)
            total += y->isNA(i) ? 0.0 : y->value(i);
        // With a bike stress of 60 and a run stress of 40, the chart of all sports must total 100,
        // the run chart 40 and the swim chart 0.
        double expected = stressOf[xBIKE] + stressOf[xRUN];
        if (chart.name.find("Run") != std::string::npos)
            expected = stressOf[xRUN];
        else if (chart.name.find("Swim") != std::string::npos)
            expected = 0;
        EXPECT_NEAR(total, expected, 1e-6) << chart.name;
    }
    // This reference stays valid although the lookups below may add entries, since inserting into
    // a std::map moves no element.
    std::string const& load = files["ZYL3 Classic Chart PMC Pack DEFAULT.zyl4chart"];
    EXPECT_FALSE(load.empty());
    // Compared inside EXPECT_TRUE, so a failure prints the message and not the contents of two
    // chart files.
    EXPECT_TRUE(files["ZYL3 Classic Chart PMC Run Pack DEFAULT.zyl4chart"] != load) << "the run chart is the chart of all sports";
    EXPECT_TRUE(files["PMC Swim Chart DEFAULT.zyl4chart"] != load) << "the swim chart is the chart of all sports";
    athlete->safeCloseDocument();
}

// Needs no store or athlete, so it is a plain test without the fixture: one write that succeeds,
// one unknown name and one write that cannot succeed.
TEST(DefaultLibrary, WritesEveryChartOrSaysWhy)
{
    QTemporaryDir folder;
    std::string error;
    ASSERT_TRUE(BVDefaultLibrary::write(folder.path().toStdString() + "/Default Library", error)) << error;
    // The 7 athlete charts and 5 workout charts are fixed numbers: adding a chart to the library
    // or removing one means changing them here.
    EXPECT_EQ(QDir(folder.filePath("Default Library/Athlete")).entryList(QDir::Files).size(), 7);
    EXPECT_EQ(QDir(folder.filePath("Default Library/Workout")).entryList(QDir::Files).size(), 5);
    EXPECT_EQ(BVDefaultLibrary::makeConfig({xATHLETELEVEL, "Nothing.zyl4chart"}), nullptr);

    // A file where the folder should be.
    std::string const blocked = folder.filePath("blocked").toStdString();
    { std::ofstream(blocked) << "x"; }
    // Cleared so that any text found afterwards comes from the failing call.
    error.clear();
    EXPECT_FALSE(BVDefaultLibrary::write(blocked, error));
    EXPECT_FALSE(error.empty());
}
