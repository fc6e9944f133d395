/*
 * Runs the full workout calculation over a folder of recorded activities and checks the results
 * for plausibility instead of exact numbers. For each records file the sport is read from the
 * summary file beside it, the rows are turned into sample columns, the thresholds are set, and
 * then the update runs. The checks afterwards walk through the ranges the update produced and
 * through three derived channels. If the folder does not exist the test is skipped, but if it
 * exists it must yield more than 20 computed activities.
 */
#include "CalcTestHelpers.h"

#include "calculations/VXWorkoutCalculations.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace calctest;
namespace fs = std::filesystem;

namespace {

// The sub-sport of a FIT session's sport number (the first session's).
std::string sportOf(fs::path const& summary)
{
    // A summary that cannot be opened leaves the text empty. The search then finds nothing and the
    // activity is treated as a road ride, so a missing summary does not stop the test.
    std::ifstream in(summary);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    std::string const s = text.str();
    // The pattern expects exactly one space after the colon, and the search stops at the first
    // hit.
    if (!std::regex_search(s, match, std::regex("\"sport\": (\\d+)")))
        return "Road Bike";
    switch (std::stoi(match[1])) {
    case 1:
        return "Run";
    case 2:
        return "Road Bike";
    case 5:
        return "Swim";
    case 11:
        return "Walk";
    case 15:
        return "Row";
    default:
        return "Other";
    }
}

double cell(std::vector<std::string> const& cells, int column, double scale)
{
    // The order of the tests matters: a missing column arrives as -1 and must be caught before the
    // cast to an unsigned size. Rows can be shorter than the header, because splitting with
    // getline yields no cell after a trailing comma. Empty text must not reach stod, which would
    // throw.
    if (column < 0 || static_cast<size_t>(column) >= cells.size() || cells[column].empty())
        return NA;
    return std::stod(cells[column]) * scale;
}

// A workout of the record messages as the reference decoder reads them: FIT times become elapsed
// seconds, metres kilometres, metres per second kilometres per hour.
bool loadRecords(fs::path const& csv, VXWorkoutDocument& workout)
{
    std::ifstream in(csv);
    std::string line;
    // A file without even a header line is turned down here, and the caller then leaves it out of
    // its count.
    if (!std::getline(in, line))
        return false;
    std::vector<std::string> header;
    std::stringstream hs(line);
    for (std::string name; std::getline(hs, name, ',');)
        header.push_back(name);
    // Looks a column up by its header name, so the order of columns in the file does not matter.
    // The -1 for an absent name is understood by cell, which then gives NA for every row.
    auto column = [&](char const* name) {
        auto const it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? -1 : static_cast<int>(it - header.begin());
    };
    int const cTime = column("timestamp"), cDistance = column("distance"), cAltitude = column("altitude"),
              cEnhancedAltitude = column("enhancedAltitude"), cSpeed = column("speed"),
              cEnhancedSpeed = column("enhancedSpeed"), cPower = column("power"), cHeart = column("heartRate"),
              cCadence = column("cadence");
    std::vector<double> time, distance, elevation, speed, power, heart, cadence;
    double start = NA;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ls(line);
        for (std::string c; std::getline(ls, c, ',');)
            cells.push_back(c);
        // Each row adds exactly one value to every vector, NA where there is none, so that the
        // columns stay equally long and an index means the same moment in all of them.
        double const t = cell(cells, cTime, 1);
        // The first time stamp found becomes the zero point and stays it. If the file begins at
        // 1000, a row at 1003 becomes 3; rows without a time keep NA.
        if (start == NA && t != NA)
            start = t;
        time.push_back(t == NA ? NA : t - start);
        distance.push_back(cell(cells, cDistance, 0.001));
        // The enhanced column is preferred cell by cell, not for the file as a whole, so a gap in
        // it is filled from the plain column. Speed follows the same rule, with 5 m/s becoming 18
        // km/h.
        double const e = cell(cells, cEnhancedAltitude, 1);
        elevation.push_back(e != NA ? e : cell(cells, cAltitude, 1));
        double const v = cell(cells, cEnhancedSpeed, 3.6);
        speed.push_back(v != NA ? v : cell(cells, cSpeed, 3.6));
        power.push_back(cell(cells, cPower, 1));
        heart.push_back(cell(cells, cHeart, 1));
        cadence.push_back(cell(cells, cCadence, 1));
    }
    Columns columns = {{"elapsedtime", time}};
    // Adds a column if at least one of its values is available. A channel the device did not
    // record is thus absent from the workout instead of present and empty.
    auto keep = [&](char const* name, std::vector<double> const& values) {
        if (std::any_of(values.begin(), values.end(), [](double x) { return x != NA; }))
            columns.emplace_back(name, values);
    };
    keep("elapseddistance", distance);
    keep("elevation", elevation);
    keep("speed", speed);
    keep("power", power);
    keep("heartrate", heart);
    keep("cadence", cadence);
    return addColumns(workout, columns) != nullptr;
}

// NA counts as a proper answer; NaN and infinities, as a division by zero would leave, do not.
bool sane(double x)
{
    return x == NA || std::isfinite(x);
}

// Every real activity of the reference folder, built from its record messages: the full update
// ends, its metrics are numbers or not available, and its ranges lie within the workout.
TEST(RealActivities, EveryRecordedActivityComputes)
{
    fs::path const folder = fs::path(ZYL4_DATA_DIR) / "fit" / "reference";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "the reference records are not there: " << folder;
    TestApp app;
    int computed = 0;
    for (auto const& entry : fs::directory_iterator(folder)) {
        std::string const name = entry.path().filename().string();
        // The suffix has 12 characters. The length is checked first, since a shorter name would
        // make the unsigned subtraction wrap round and substr throw.
        if (name.size() < 12 || name.substr(name.size() - 12) != ".records.csv")
            continue;
        SCOPED_TRACE(name);
        TestWorkoutDocument workout;
        fs::path summary = entry.path();
        // "x.records.csv" leads to "x.summary.json" in the same folder.
        summary.replace_filename(name.substr(0, name.size() - 12) + ".summary.json");
        workout.setSportType(sportOf(summary));
        // One set of thresholds serves every file, as the checks below ask for bounds and not for
        // exact figures.
        workout.setFtp(250);
        workout.setThresholdHeartRate(160);
        workout.setThresholdRunPace(4.66);
        workout.setThresholdSwimPace(2);
        if (!loadRecords(entry.path(), workout))
            continue;
        updateWorkoutCalculations(workout, true);
        ++computed;

        VXWorkoutRangeItem* all = findRange(workout, "all");
        ASSERT_NE(all, nullptr);
        // The whole-workout range sets the limit for the others. Without a start it has no length
        // to add either, so the limit is 0.
        double const end = all->from() == NA ? 0 : all->from() + all->length();
        for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
            VXWorkoutRangeItem const* range = *it;
            SCOPED_TRACE(range->tag());
            for (unsigned int m = 0; m < VXWorkoutRangeItem::MetricCount; ++m)
                EXPECT_TRUE(sane(range->metric(static_cast<VXWorkoutRangeItem::Metric>(m)))) << m;
            for (auto const& [channelName, figures] : range->channelMinMaxAvg()) {
                EXPECT_TRUE(sane(figures.minval()) && sane(figures.maxval()) && sane(figures.average())) << channelName;
                // An average can come out slightly below the minimum through rounding when all
                // values are equal, hence the small margin.
                if (figures.minval() != NA && figures.average() != NA) {
                    EXPECT_LE(figures.minval(), figures.average() + 1e-9) << channelName;
                }
            }
            // A range without a start has no place on the time axis, so the checks of position and
            // duration that follow would compare NA with real seconds.
            if (range->from() == NA)
                continue;
            EXPECT_GE(range->from(), 0);
            EXPECT_GE(range->length(), 0);
            // A range may pass the end by one second, plus a little for rounding; the recorded
            // time below gets the same margin over the length.
            EXPECT_LE(range->from() + range->length(), end + 1.001);
            if (range->recordingDuration() != NA) {
                EXPECT_LE(range->recordingDuration(), range->length() + 1.001);
            }
            // Both figures have to be available, otherwise NA would enter the comparison as if it
            // were a number.
            if (range->np() != NA && range->minMaxAvg("power").maxval() != NA) {
                EXPECT_LE(range->np(), range->minMaxAvg("power").maxval() + 1e-6);
            }
            if (range->tss() != NA) {
                EXPECT_GE(range->tss(), 0);
            }
        }
        for (std::string const derived : {"_rapower4", "_ragpace", "_elevation"}) {
            for (double v : channel(workout, derived))
                EXPECT_TRUE(sane(v)) << derived;
        }
    }
    // Guards against a run that passes because the folder held next to nothing or the files could
    // not be loaded.
    EXPECT_GT(computed, 20);
}

} // namespace
