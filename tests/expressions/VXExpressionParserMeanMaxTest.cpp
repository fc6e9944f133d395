#include "PowerDurationTestHelpers.h"

#include "TestData.h"
#include "data/VXMeanMaxEntries.h"
#include "data/VXMeanMaxSearch.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutRangeItem.h"

#include <TestWorkoutDocument.h>
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace pdtest;
using statstest::numbers;
using statstest::scalar;
using statstest::series;
using statstest::unit;
using statstest::value;
using statstest::ys;

namespace {

// A steady ride of 1 s samples: 200 W, with 400 W from 1201 s to 1500 s.
VXDataFrame ride(unsigned int seconds, std::string const& unitsx = "HHMMSS")
{
    std::vector<double> x(seconds);
    std::vector<double> y(seconds);
    for (unsigned int i = 0; i < seconds; ++i) {
        x[i] = i + 1;
        y[i] = x[i] > 1200 && x[i] <= 1500 ? 400 : 200;
    }
    return series(y, x, "WATTS", unitsx);
}

VXDataFrame extents(std::vector<double> const& values, std::string const& tag = "NONE")
{
    return value(values, tag);
}

class MeanMax : public ::testing::Test {
protected:
    Frame values(VXDataFrame const& data, VXDataFrame const& lengths)
    {
        Frame out(parser.meanmaxvalue(&data, &lengths));
        error = parser.error();
        return out;
    }
    Frame curve(VXDataFrame const& data)
    {
        Frame out(parser.meanmaxcurve(&data));
        error = parser.error();
        return out;
    }

    DocumentTestApp app;
    Parser parser;
    std::string error;
};

TEST_F(MeanMax, ValuesOneOrSeveralWithLinks)
{
    VXDataFrame const data = ride(1800);
    Frame out = values(data, scalar(300));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get()), std::vector<double>{400});
    EXPECT_EQ(units(out.get()), "WATTS");
    EXPECT_FALSE(out->vectorByName("x"));
    EXPECT_FALSE(out->vectorByName("unitsx"));
    // Without a document the path is empty; the stretch starts after 1200 s and lasts 300 s,
    // written by the system's printf engine.
    EXPECT_EQ(parsertest::texts(out.get(), "link"), std::vector<std::string>{stringFormat("%s:%f:%f", "", 1200.0, 300.0)});

    TestWorkoutDocument workout("/data/a/2013/ride.zyl4");
    parser.setDocument(&workout);
    out = values(data, extents({5, 60, 300}));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{5, 60, 300}));
    EXPECT_EQ(units(out.get(), "unitsx"), "HHMMSS");
    EXPECT_EQ(ys(out.get()), (std::vector<double>{400, 400, 400}));
    std::vector<std::string> const links = parsertest::texts(out.get(), "link");
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[2], stringFormat("%s:%f:%f", workout.relativePath().c_str(), 1200.0, 300.0));

    // A two-minute ride reaches only the first two; duplicates give equal results.
    VXDataFrame const shortRide = ride(120);
    out = values(shortRide, extents({5, 60, 300}));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{5, 60}));
    EXPECT_EQ(units(out.get(), "unitsx"), "HHMMSS");
    out = values(data, extents({60, 60}));
    EXPECT_EQ(ys(out.get()), (std::vector<double>{400, 400}));
}

// Links are read back by the program: the same text in every locale.
TEST_F(MeanMax, LinksAreWrittenAlikeInEveryLocale)
{
    // Half-second samples, so that the best stretch starts between whole seconds.
    std::vector<double> x(4000);
    std::vector<double> y(4000);
    for (unsigned int i = 0; i < 4000; ++i) {
        x[i] = 0.5 * (i + 1);
        y[i] = i > 1200 && i <= 1300 ? 400 : 200;
    }
    VXDataFrame const data = series(y, x, "WATTS", "HHMMSS");
    Frame plain = values(data, extents({5, 30}));
    ASSERT_TRUE(plain) << error;
    std::vector<std::string> const expected = parsertest::texts(plain.get(), "link");
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_NE(expected[0].find('.'), std::string::npos) << expected[0];
    for (char const* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        char const* previous = std::setlocale(LC_ALL, nullptr);
        std::string const restore = previous ? previous : "C";
        if (!std::setlocale(LC_ALL, name))
            continue;
        Frame local = values(data, extents({5, 30}));
        std::setlocale(LC_ALL, restore.c_str());
        ASSERT_TRUE(local) << error;
        EXPECT_EQ(parsertest::texts(local.get(), "link"), expected) << name;
    }
}

// Extents out of order are searched in order and each result stays at its extent's place.
TEST_F(MeanMax, ExtentsInAnyOrder)
{
    std::vector<double> x(1000);
    std::vector<double> y(1000);
    for (unsigned int i = 0; i < 1000; ++i) {
        x[i] = i + 1;
        y[i] = 1000.0 - i; // falling, so each duration has its own best
    }
    VXDataFrame const data = series(y, x, "WATTS", "HHMMSS");
    Frame ascending = values(data, extents({5, 300}));
    Frame descending = values(data, extents({300, 5}));
    ASSERT_TRUE(ascending && descending) << error;
    std::vector<double> const up = ys(ascending.get());
    EXPECT_EQ(ys(descending.get()), (std::vector<double>{up[1], up[0]}));
    EXPECT_EQ(ys(descending.get(), "x"), (std::vector<double>{300, 5}));
    EXPECT_DOUBLE_EQ(up[0], 998);
    std::vector<std::string> const links = parsertest::texts(descending.get(), "link");
    EXPECT_EQ(links[0], stringFormat("%s:%f:%f", "", 0.0, 300.0));
    // Out of order with a duration the data does not reach.
    Frame mixed = values(data, extents({2000, 60, 5}));
    ASSERT_TRUE(mixed) << error;
    EXPECT_EQ(ys(mixed.get(), "x"), (std::vector<double>{60, 5}));
}

// A long list of extents, most beyond the data, gives what the short list of those within it
// gives; repeated extents share one search.
TEST_F(MeanMax, LongListsOfExtents)
{
    std::vector<double> x(600);
    std::vector<double> y(600);
    for (unsigned int i = 0; i < 600; ++i) {
        x[i] = i + 1;
        y[i] = 100 + (i * 37 % 101);
    }
    VXDataFrame const data = series(y, x, "WATTS", "HHMMSS");
    std::vector<double> longList;
    for (int v = 5000; v >= 1; --v)
        longList.push_back(v);
    std::vector<double> shortList;
    for (int v = 600; v >= 1; --v)
        shortList.push_back(v);
    Frame many = values(data, extents(longList));
    Frame few = values(data, extents(shortList));
    ASSERT_TRUE(many && few) << error;
    EXPECT_EQ(ys(many.get(), "x"), shortList);
    EXPECT_EQ(ys(many.get()), ys(few.get()));
    EXPECT_EQ(parsertest::texts(many.get(), "link"), parsertest::texts(few.get(), "link"));
    // The same list rising, with repeats and a step back among it: each result at its place.
    std::vector<double> rising(longList.rbegin(), longList.rend());
    rising.insert(rising.begin() + 100, {100, 100, 7, 101});
    Frame up = values(data, extents(rising));
    ASSERT_TRUE(up) << error;
    std::vector<double> wantX(shortList.rbegin(), shortList.rend());
    wantX.insert(wantX.begin() + 100, {100, 100, 7, 101});
    EXPECT_EQ(ys(up.get(), "x"), wantX);
    std::vector<double> const down = ys(few.get());
    std::vector<double> wantY(down.rbegin(), down.rend());
    wantY.insert(wantY.begin() + 100, {wantY[99], wantY[99], wantY[6], wantY[100]});
    EXPECT_EQ(ys(up.get()), wantY);
    // Repeats within a long list.
    std::vector<double> repeated(1000, 60);
    repeated.push_back(601);
    repeated.push_back(30);
    Frame same = values(data, extents(repeated));
    ASSERT_TRUE(same) << error;
    std::vector<double> const got = ys(same.get());
    ASSERT_EQ(got.size(), 1001u);
    EXPECT_EQ(got[0], got[999]);
    EXPECT_EQ(ys(same.get(), "x").back(), 30);
}

TEST_F(MeanMax, DistanceExtentsAreConvertedAndRefusedWhenUnusable)
{
    // 10 m per sample over 5 km.
    std::vector<double> x(500);
    std::vector<double> y(500, 250);
    for (unsigned int i = 0; i < 500; ++i)
        x[i] = (i + 1) * 0.01;
    VXDataFrame const km = series(y, x, "WATTS", "KM");
    Frame out = values(km, extents({400, 800}, "METERS"));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{0.4, 0.8}));
    EXPECT_EQ(units(out.get(), "unitsx"), "KM");
    // Kilometres are no time.
    out = values(ride(1800), extents({400, 800}, "KM"));
    EXPECT_FALSE(out);
    EXPECT_EQ(error, "Internal error. No durations to search.");

    // Converted extents that no stretch can have are refused before the search.
    struct Case {
        std::vector<double> lengths;
        std::vector<double> searched;
    };
    Case const cases[] = {
        {{-400, 800}, {0.8}},
        {{400, 0, NA}, {0.4}},
        {{1e308, 400}, {400 * 0.001}},
    };
    for (Case const& c : cases) {
        out = values(km, extents(c.lengths, "METERS"));
        ASSERT_TRUE(out) << error;
        std::vector<double> searched = ys(out.get(), "x");
        // 1e308 m is 1e305 km: a real number, searched and not reached.
        statstest::expectNear(searched, c.searched, 1e-12, "extents");
    }
    out = values(km, extents({-400, 0}, "METERS"));
    EXPECT_FALSE(out);
    EXPECT_EQ(error, "Internal error. No durations to search.");
}

TEST_F(MeanMax, Refusals)
{
    VXDataFrame const data = ride(600);
    struct Case {
        VXDataFrame data;
        VXDataFrame lengths;
        char const* message;
    };
    VXDataFrame noUnitsx = data;
    noUnitsx.deleteVector("unitsx");
    VXDataFrame noUnitsy = data;
    noUnitsy.deleteVector("unitsy");
    noUnitsy.addVector("unitsy", statstest::texts({"WATTS", "WATTS"}));
    VXDataFrame noY = data;
    noY.deleteVector("y");
    Case const cases[] = {
        {scalar(5), scalar(60), "Internal error. Missing x in call to meanmaxvalue."},
        {noY, scalar(60), "Internal error. Missing y in call to meanmaxvalue."},
        {noUnitsy, scalar(60), "Internal error. Missing unitsy in call to meanmaxvalue."},
        {noUnitsx, scalar(60), "Internal error. Missing unitsx in call to meanmaxvalue."},
        {ride(600, "SECONDS"), scalar(60), "Expecting time series data in first parameter to meanmax."},
        {data, extents({}), "Internal error. Missing duration/distance in call to meanmaxvalue."},
        {data, extents({NA, 60}), "Expecting duration in seconds as second parameter to meanmax."},
        {data, scalar(0.5), "Internal error. No durations to search."},
    };
    for (Case const& c : cases) {
        EXPECT_FALSE(values(c.data, c.lengths)) << c.message;
        EXPECT_EQ(error, c.message);
    }
    // A not-available extent after the first is skipped.
    Frame out = values(data, extents({60, NA}));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get(), "x"), std::vector<double>{60});
    // A date series without samples is refused by its search; a time series gives nothing.
    EXPECT_FALSE(values(series({}, {}, "NONE", "DATE"), scalar(7)));
    EXPECT_EQ(error, "Internal error.");
    out = values(series({}, {}, "WATTS", "HHMMSS"), scalar(7));
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(ys(out.get()).empty());
    EXPECT_TRUE(parsertest::texts(out.get(), "link").empty());
}

TEST_F(MeanMax, ValidateOnlyShapes)
{
    parser.setValidate(true);
    Frame out = values(ride(600), scalar(0.5));
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(ys(out.get()).empty());
    EXPECT_EQ(units(out.get()), "WATTS");
    out = values(ride(600), extents({60, 300}));
    ASSERT_TRUE(out->vectorByName("x"));
    EXPECT_FALSE(out->vectorByName("unitsx"));
    out = values(ride(600, "KM"), extents({60, 300}));
    EXPECT_EQ(units(out.get(), "unitsx"), "KM");
    out = values(series({1}, {40000}, "NONE", "DATE"), extents({60, 300}));
    EXPECT_EQ(units(out.get(), "unitsx"), "HHMMSS");

    out = curve(ride(600));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(units(out.get(), "unitsx"), "HMSSHORT");
    EXPECT_TRUE(ys(out.get(), "x").empty());
}

TEST_F(MeanMax, CurveGridsByRange)
{
    VXDataFrame const hour = ride(3600);
    EXPECT_FALSE(curve(hour));
    EXPECT_EQ(error, "Internal error. Missing range.");

    VXWorkoutRangeItem const whole("All", "all", 0, 3600, true);
    parser.setRange(&whole);
    Frame out = curve(hour);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get(), "x").size(), 142u);
    EXPECT_EQ(units(out.get(), "unitsx"), "HMSSHORT");
    EXPECT_EQ(units(out.get()), "WATTS");
    EXPECT_EQ(parsertest::texts(out.get(), "link").size(), 142u);

    // Ten minutes: no point beyond 600 s although the fixed durations are searched.
    VXWorkoutRangeItem const tenMinutes("Lap", "lap", 0, 600, true);
    parser.setRange(&tenMinutes);
    out = curve(ride(600));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get(), "x").back(), 600);
    // A range without a length: only the fixed durations, over all the data.
    VXWorkoutRangeItem const noLength("Lap", "lap", 0, NA, true);
    parser.setRange(&noLength);
    out = curve(hour);
    std::vector<double> const fixed(std::begin(VXMeanMaxEntries::otherDurations),
                                    std::end(VXMeanMaxEntries::otherDurations));
    EXPECT_EQ(ys(out.get(), "x"), fixed);

    // A date series gives an empty curve.
    out = curve(series({1, 2}, {40000, 40001}, "NONE", "DATE"));
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(ys(out.get()).empty());
    EXPECT_EQ(units(out.get(), "unitsx"), "DATE");
}

TEST_F(MeanMax, DistanceCurve)
{
    std::vector<double> x(4000);
    std::vector<double> y(4000, 250);
    for (unsigned int i = 0; i < 4000; ++i)
        x[i] = (i + 1) * 0.01;
    VXWorkoutRangeItem withDistance("All", "all", 0, 4000, true);
    // Without a distance the range gives the fixed distances alone.
    parser.setRange(&withDistance);
    Frame fixedOnly = curve(series(y, x, "WATTS", "KM"));
    ASSERT_TRUE(fixedOnly) << error;
    EXPECT_EQ(ys(fixedOnly.get(), "x"), (std::vector<double>{0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 40}));
    withDistance.setMetric(VXWorkoutRangeItem::Distance, 40);
    parser.setRange(&withDistance);
    Frame out = curve(series(y, x, "WATTS", "KM"));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(units(out.get(), "unitsx"), "KM");
    std::vector<double> const d = ys(out.get(), "x");
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.front(), 0.01);
    EXPECT_EQ(d[25], 0.26);
    EXPECT_EQ(d.back(), 40); // 50 and 100 lie beyond the data
}

// The records of a real ride (the reference reading of a FIT file, since FIT import is not
// built): elapsed time from the first record and power.
struct Records {
    std::vector<double> time;
    std::vector<double> power;
};

Records readRecords(std::string const& path)
{
    Records r;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream names(line);
    for (std::string name; std::getline(names, name, ',');)
        header.push_back(name);
    size_t timestamp = header.size(), power = header.size();
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "timestamp")
            timestamp = i;
        if (header[i] == "power")
            power = i;
    }
    auto cell = [](std::string const& text) {
        double v = NA;
        if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc())
            return NA;
        return v;
    };
    double first = NA;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string c; std::getline(row, c, ',');)
            cells.push_back(c);
        cells.resize(header.size());
        double const t = cell(cells[timestamp]);
        if (t == NA)
            continue;
        if (first == NA)
            first = t - 1;
        r.time.push_back(t - first);
        r.power.push_back(cell(cells[power]));
    }
    return r;
}

TEST_F(MeanMax, RealRideCurveAndModel)
{
    ZYL4_REQUIRE_DATA(path, "fit/reference/2019-02-17-062644-ELEMNT-297E-195-0.fit.records.csv");
    Records const records = readRecords(path);
    ASSERT_GT(records.time.size(), 10000u);
    VXDataFrame const power = series(records.power, records.time, "WATTS", "HHMMSS");
    double const length = records.time.back();
    VXWorkoutRangeItem const whole("All", "all", 0, length, true);
    parser.setRange(&whole);
    Athlete athlete;
    TestWorkoutDocument workout("/data/a/2019/ride.zyl4");
    athlete.addChildDocument(&workout);
    parser.setDocument(&workout);

    Frame out = curve(power);
    ASSERT_TRUE(out) << error;
    // The grid of the range: every duration up to the ride's length has its point.
    VXMeanMaxEntries grid;
    grid.setMaxDuration(length);
    std::vector<double> expected;
    for (VXMeanMaxEntry const& e : grid.entries) {
        if (e.target <= length)
            expected.push_back(e.target);
    }
    EXPECT_EQ(ys(out.get(), "x"), expected);
    EXPECT_EQ(units(out.get(), "unitsx"), "HMSSHORT");
    // Each link names the workout and a stretch at least as long as its duration.
    std::vector<double> const x = ys(out.get(), "x");
    std::vector<std::string> const links = parsertest::texts(out.get(), "link");
    ASSERT_EQ(links.size(), x.size());
    std::string const prefix = workout.relativePath() + ":";
    for (size_t i = 0; i < links.size(); ++i) {
        ASSERT_EQ(links[i].compare(0, prefix.size(), prefix), 0) << links[i];
        double start = 0, span = 0;
        ASSERT_EQ(std::sscanf(links[i].c_str() + prefix.size(), "%lf:%lf", &start, &span), 2) << links[i];
        EXPECT_GE(span, x[i] - 1e-6) << links[i];
        EXPECT_GE(start, 0);
    }
    // One pass of the search over the same grid gives the same values.
    grid.setMaxDuration(length);
    searchMeanMaximalTimeOrDistance(power.vectorByName("x"), power.vectorByName("y"), power.vectorByName("x"), grid);
    std::vector<double> direct;
    for (VXMeanMaxEntry const& e : grid.entries) {
        if (e.bestMean != NA)
            direct.push_back(e.bestMean);
    }
    EXPECT_EQ(ys(out.get()), direct);

    // The parameter functions take the curve: a plausible rider.
    Frame ftp(parser.ftp(out.get()));
    ASSERT_TRUE(ftp) << parser.error();
    EXPECT_GT(ys(ftp.get())[0], 50);
    EXPECT_LT(ys(ftp.get())[0], 500);
    EXPECT_EQ(units(ftp.get()), "WATTS");
    Frame pmax(parser.pmax(out.get()));
    ASSERT_TRUE(pmax);
    EXPECT_GT(ys(pmax.get())[0], ys(ftp.get())[0]);
    athlete.removeChildDocument(&workout);
}

} // namespace
