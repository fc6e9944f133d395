#include "data/VXMeanMaxSearch.h"
#include "data/VXPowerDuration.h"

#include "MeanMaxTestHelpers.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double NA = DBL_MAX;

struct RealRide {
    std::vector<double> time;     // s since the first record, from 1
    std::vector<double> distance; // km
    std::vector<double> power;    // W, NA where the record has none
};

double cell(std::string const& text)
{
    double value = NA;
    if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        return NA;
    return value;
}

// The records of a reference reading: timestamp, distance (m) and power (or another column), by
// column name.
RealRide readRide(std::string const& path, char const* valueColumn = "power")
{
    RealRide ride;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream names(line);
    for (std::string name; std::getline(names, name, ',');)
        header.push_back(name);
    auto column = [&](char const* name) {
        for (size_t i = 0; i < header.size(); ++i) {
            if (header[i] == name)
                return i;
        }
        return header.size();
    };
    size_t const timestamp = column("timestamp"), distance = column("distance"), power = column(valueColumn);
    double first = NA;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string c; std::getline(row, c, ',');)
            cells.push_back(c);
        cells.resize(header.size() + 1); // a column that is absent reads as empty
        double const t = cell(cells[timestamp]);
        if (t == NA)
            continue;
        if (first == NA)
            first = t - 1;
        ride.time.push_back(t - first);
        double const d = cell(cells[distance]);
        ride.distance.push_back(d == NA ? NA : d / 1000.0);
        ride.power.push_back(cell(cells[power]));
    }
    return ride;
}

// Best mean of the shortest windows of at least the target, straight from the definition.
double bruteForceBest(RealRide const& ride, double target)
{
    size_t const n = ride.time.size();
    double best = DBL_MAX;
    for (size_t s = 0; s < n; ++s) {
        double const start = s ? ride.time[s - 1] : 0.0;
        double weight = 0, valid = 0, sum = 0;
        size_t e = s;
        for (; e < n; ++e) {
            double const dt = ride.time[e] - (e ? ride.time[e - 1] : 0.0);
            weight += dt;
            if (ride.power[e] != NA) {
                valid += dt;
                sum += ride.power[e] * dt;
            }
            if (ride.time[e] - start >= target)
                break;
        }
        if (e >= n)
            break;
        if (valid > 0) {
            double const mean = sum / (valid / weight >= 0.98 ? valid : weight);
            if (best == DBL_MAX || mean > best)
                best = mean;
        }
    }
    return best;
}

TEST(VXMeanMaxRealRide, DurationCurveAgreesWithTheDefinitionAndFitsAModel)
{
    ZYL4_REQUIRE_DATA(path, "fit/reference/2019-02-17-062644-ELEMNT-297E-195-0.fit.records.csv");
    RealRide const ride = readRide(path);
    ASSERT_GT(ride.time.size(), 10000u);
    size_t const n = ride.time.size();

    VXMeanMaxEntries grid;
    grid.setMaxDuration(ride.time.back());
    searchMeanMaximalTimeOrDistance(ride.time.data(), ride.power.data(), nullptr, n, 0, 0, grid);

    double previous = DBL_MAX;
    VXPowerDuration model;
    for (VXMeanMaxEntry const& entry : grid.entries) {
        if (entry.target > ride.time.back()) {
            EXPECT_EQ(entry.bestMean, DBL_MAX) << entry.target;
            continue;
        }
        ASSERT_NE(entry.bestMean, DBL_MAX) << entry.target;
        // Longer windows never hold a higher mean on an even 1 s grid; allow the ride's pauses
        // a little room.
        EXPECT_LE(entry.bestMean, previous * 1.05 + 1) << entry.target;
        previous = entry.bestMean;
        EXPECT_NEAR(entry.bestEnd - entry.bestStart, entry.target, entry.target + 600) << entry.target;
        model.set(entry.target, entry.bestMean);
    }
    for (double const target : {1.0, 5.0, 60.0, 300.0}) {
        for (VXMeanMaxEntry const& entry : grid.entries) {
            if (entry.target == target) {
                EXPECT_NEAR(entry.bestMean, bruteForceBest(ride, target), 1e-6) << target;
            }
        }
    }

    // The ride's curve fits a plausible rider, every stage converging well within its limit.
    ASSERT_TRUE(model.solve());
    EXPECT_TRUE(model.isValid());
    EXPECT_GT(model.ftp(), 50);
    EXPECT_LT(model.ftp(), 500);
    EXPECT_NE(model.sumsqr(), DBL_MAX);
    EXPECT_LT(model.mostStageIterations(), 500u);
    EXPECT_NE(model.phenotype(), VXPowerDuration::phenotypeNone);
    double const threshold = model.durationForPower(model.ftp() + 20);
    ASSERT_NE(threshold, DBL_MAX);
    EXPECT_NEAR(model.resultPoint(threshold), model.ftp() + 20, 0.1);
}

TEST(VXMeanMaxRealRide, DistanceCurveOfAOneHertzRide)
{
    ZYL4_REQUIRE_DATA(path, "fit/reference/Edge810-Vector-2013-08-16-15-35-10.fit.records.csv");
    RealRide const ride = readRide(path);
    ASSERT_GT(ride.time.size(), 4000u);
    size_t const n = ride.time.size();
    double longest = 0;
    for (double const d : ride.distance) {
        if (d != NA)
            longest = std::max(longest, d);
    }
    VXMeanMaxEntries grid;
    grid.setMaxDistance(longest);
    searchMeanMaximalTimeOrDistance(ride.distance.data(), ride.power.data(), ride.time.data(), n, 0, 0, grid);
    for (VXMeanMaxEntry const& entry : grid.entries) {
        if (entry.target > longest) {
            EXPECT_EQ(entry.bestMean, DBL_MAX) << entry.target;
            continue;
        }
        ASSERT_NE(entry.bestMean, DBL_MAX) << entry.target;
        EXPECT_GE(entry.bestEnd - entry.bestStart, entry.target - 1e-9) << entry.target;
        EXPECT_GE(entry.bestMean, 0) << entry.target;
        EXPECT_LT(entry.bestMean, 2000) << entry.target;
    }
}

// Every reference reading: power over time where it has some, heart rate otherwise, so that all
// their recordings' pauses, repeated and backward timestamps go through both paths.
TEST(VXMeanMaxRealRide, FastPathGivesTheGeneralLoopsResultsOnEveryRide)
{
    ZYL4_REQUIRE_DATA(folder, "fit/reference");
    std::vector<std::filesystem::path> files;
    for (auto const& item : std::filesystem::directory_iterator(folder)) {
        std::string const name = item.path().filename().string();
        if (name.size() > 12 && name.ends_with(".records.csv"))
            files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 20u);
    size_t evenRides = 0;
    for (std::filesystem::path const& file : files) {
        RealRide ride = readRide(file.string());
        char const* column = "power";
        if (std::count(ride.power.begin(), ride.power.end(), NA) == static_cast<std::ptrdiff_t>(ride.power.size())) {
            ride = readRide(file.string(), "heart_rate");
            column = "heart_rate";
        }
        if (ride.time.empty())
            continue;
        std::string const what = file.filename().string() + " " + column;
        VXMeanMaxPrefix prefix;
        prefix.assign(ride.time.data(), ride.power.data(), nullptr, ride.time.size(), 0, 0);
        evenRides += prefix.hasEvenSteps();
        VXMeanMaxEntries grid;
        grid.setMaxDuration(ride.time.back());
        meanmaxtest::searchBothWays(prefix, grid, what);
    }
    // Most real rides are recorded every second with a few pauses.
    EXPECT_GE(evenRides, 10u);
}

// The real rides one after the other, each with its own steps, pauses and gaps, until ten hours
// are recorded: the fast path gives every entry of the grid what the general loop gives.
TEST(VXMeanMaxRealRide, TenHoursOfRealRidesGiveTheGeneralLoopsResults)
{
    ZYL4_REQUIRE_DATA(folder, "fit/reference");
    std::vector<std::filesystem::path> files;
    for (auto const& item : std::filesystem::directory_iterator(folder)) {
        std::string const name = item.path().filename().string();
        if (name.ends_with(".records.csv"))
            files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    RealRide joined;
    for (std::filesystem::path const& file : files) {
        RealRide ride = readRide(file.string());
        if (std::count(ride.power.begin(), ride.power.end(), NA) == static_cast<std::ptrdiff_t>(ride.power.size()))
            continue;
        // Only rides recorded mostly every second join, as a long ride would be recorded.
        size_t oneSecond = 0;
        for (size_t k = 1; k < ride.time.size(); ++k)
            oneSecond += ride.time[k] - ride.time[k - 1] == 1.0;
        if (oneSecond < ride.time.size() * 9 / 10)
            continue;
        double const offset = joined.time.empty() ? 0.0 : joined.time.back();
        for (size_t k = 0; k < ride.time.size(); ++k) {
            joined.time.push_back(ride.time[k] + offset);
            joined.power.push_back(ride.power[k]);
        }
    }
    if (joined.time.empty() || joined.time.back() < 36000) {
        // Fewer rides than ten hours: the same ones again.
        RealRide const once = joined;
        while (!once.time.empty() && joined.time.back() < 36000) {
            double const offset = joined.time.back();
            for (size_t k = 0; k < once.time.size(); ++k) {
                joined.time.push_back(once.time[k] + offset);
                joined.power.push_back(once.power[k]);
            }
        }
    }
    ASSERT_GE(joined.time.size(), 30000u);
    VXMeanMaxPrefix prefix;
    prefix.assign(joined.time.data(), joined.power.data(), nullptr, joined.time.size(), 0, 0);
    EXPECT_TRUE(prefix.hasEvenSteps());
    VXMeanMaxEntries grid;
    grid.setMaxDuration(joined.time.back());
    meanmaxtest::searchBothWays(prefix, grid, "ten hours of real rides");
}

} // namespace
