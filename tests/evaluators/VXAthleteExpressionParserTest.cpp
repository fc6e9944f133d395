#include "EvaluatorTestSupport.h"

#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "evaluators/VXWorkoutExpressionParser.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "workout/VXWorkoutRangeItem.h"

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

using namespace evaltest;

namespace {

double const NA = VXVector::notAvailable;

// Counts the copies of the range "all" that evaluations take.
class CountingAthlete : public Athlete {
public:
    VXRangeItemBase* copyRangeByTag(std::string const& tag) const override
    {
        if (tag == rALL)
            ++allCopies;
        return Athlete::copyRangeByTag(tag);
    }
    mutable std::atomic<int> allCopies{0};
};

class AthleteParserTest : public EvaluatorTest {
protected:
    void SetUp() override
    {
        EvaluatorTest::SetUp();
        app.openDocument(&athlete);
    }
    void TearDown() override
    {
        app.forgetDocument(&athlete);
        EvaluatorTest::TearDown();
    }

    VXWorkoutCacheItem* cacheItem(VXDate const& date, VXTime const& time, double tss,
                                  std::string const& sport = "Road Bike")
    {
        auto* item = new VXWorkoutCacheItem();
        item->setDateTime(VXDateTime(date, time));
        item->setSportType(sport);
        item->setRelativePath("w" + std::to_string(++made) + ".zyl4");
        item->setOverride(NA, NA, tss, NA);
        return item;
    }

    void addWorkout(VXDate const& date, VXTime const& time, double tss, std::string const& sport = "Road Bike")
    {
        athlete.workoutCache().append(cacheItem(date, time, tss, sport));
        athlete.updateAthleteRangeList();
    }

    // Replaces the cached workouts, as a refresh does, and rebuilds the standard ranges.
    void setWorkouts(VXWorkoutCache::List items)
    {
        {
            VXLock lock("workout cache", athlete.workoutCacheMutex());
            athlete.workoutCache().replace(std::move(items));
            athlete.workoutCache().sortByDate();
        }
        athlete.updateAthleteRangeList();
    }

    FramePtr eval(std::string const& text, VXDate const& first, VXDate const& last)
    {
        range = VXAthleteRangeItem("Range", "r", VXDateRange(first, last), true);
        return FramePtr(parser.evaluate(text, &athlete, &range, {}));
    }

    CountingAthlete athlete;
    VXAthleteRangeItem range;
    VXAthleteExpressionParser parser{nullptr};
    int made = 0;
};

VXTime at(unsigned int hour)
{
    return VXTime(hour, 0, 0, 0);
}

TEST_F(AthleteParserTest, TrainingLoadWorkedExample)
{
    VXDate const day(2024, 3, 4);
    // TL(d) = TL(d - 1) + (L(d) - TL(d - 1)) / k from 0: a single load L on the first day gives
    // L / k, then halves each day with k = 2. A load of 200 gives 100, 50, 25.
    struct Case {
        double load;
        char const* text;
        std::vector<double> days;
    };
    for (Case const& c : {Case{100, "tl(tss, 2)", {50, 25, 12.5}}, Case{200, "tl(tss, 2)", {100, 50, 25}},
                          Case{100, "tl(tss, 1)", {100, 0, 0}}, Case{100, "TL(TSS, 4)", {25, 18.75, 14.0625}}}) {
        setWorkouts({cacheItem(day, at(9), c.load)});
        FramePtr load = eval(c.text, day, day + 2);
        ASSERT_TRUE(load) << parser.error();
        EXPECT_EQ(numbers(load.get(), "y"), c.days) << c.text << " " << c.load;
        EXPECT_EQ(text(load.get(), "unitsx"), "DATE");
        EXPECT_EQ(text(load.get(), "unitsy"), "TSSPERDAY");
    }
    // Two workouts of one day add up; a fraction stays allowed.
    setWorkouts({cacheItem(day, at(9), 50), cacheItem(day, at(18), 70)});
    EXPECT_EQ(numbers(eval("tl(tss, 1)", day, day).get(), "y"), std::vector<double>{120});
    EXPECT_TRUE(eval("tl(tss, 0.5)", day, day));
}

TEST_F(AthleteParserTest, TrainingLoadTakesOneCopyOfTheWholeRangePerEvaluation)
{
    VXDate const day(2024, 3, 4);
    addWorkout(day, at(9), 100);
    athlete.allCopies = 0;
    // The loads of both calls and both grids come from one copy of the range "all".
    FramePtr balance = eval("tl(tss, 42) - tl(tss, 7)", day, day + 2);
    ASSERT_TRUE(balance) << parser.error();
    EXPECT_EQ(athlete.allCopies, 1);
    FramePtr again = eval("tl(tss, 7)", day, day + 2);
    ASSERT_TRUE(again) << parser.error();
    EXPECT_EQ(athlete.allCopies, 2);
}

// The import thread rebuilds the athlete's ranges while a chart thread evaluates "tl". Each
// evaluation sees the whole history before or after a rebuild: the loads and the grid come from
// one copy of the range "all", taken under the lock that the rebuild holds. The rebuild here
// also replaces the range outright (deleted, then made again), so a reader of the document's
// own range item would read freed memory (ASan).
TEST_F(AthleteParserTest, TrainingLoadWhileTheRangeListIsRebuilt)
{
    VXDate const day(2024, 3, 4);
    auto history = [&](bool early) {
        VXWorkoutCache::List items;
        for (int n = 0; n < 10; ++n)
            items.push_back(cacheItem(day + n, at(9), 40 + 5 * n));
        if (early) // a year earlier: the rebuild adds and drops a year range as well
            items.push_back(cacheItem(day - 400, at(7), 300));
        return items;
    };
    VXAthleteRangeItem const shown("Shown", "shown", VXDateRange(day + 5, day + 30), true);
    auto evaluate = [&](VXAthleteExpressionParser& p) {
        return FramePtr(p.evaluate("tl(tss, 300)", &athlete, &shown, {}));
    };
    setWorkouts(history(true));
    FramePtr const withEarly = evaluate(parser);
    setWorkouts(history(false));
    FramePtr const without = evaluate(parser);
    ASSERT_TRUE(withEarly && without) << parser.error();
    std::vector<double> const a = numbers(withEarly.get(), "y"), b = numbers(without.get(), "y");
    ASSERT_EQ(a.size(), 26u);
    ASSERT_NE(a, b);

    std::atomic<bool> done{false};
    std::atomic<int> mixed{0}, whole{0};
    std::thread rebuilder([&] {
        for (int round = 0; round < 300; ++round) {
            setWorkouts(history(round % 2 == 0));
            if (round % 3 == 0) {
                athlete.deleteRangeByTag(rALL);
                athlete.updateAthleteRangeList();
            }
        }
        done = true;
    });
    std::vector<std::thread> charts;
    for (int t = 0; t < 2; ++t) {
        charts.emplace_back([&] {
            VXAthleteExpressionParser p(nullptr);
            while (!done) {
                FramePtr load = evaluate(p);
                // Between the deletion and the rebuild there is no history to evaluate over.
                if (!load)
                    continue;
                std::vector<double> const y = numbers(load.get(), "y");
                if (y == a || y == b)
                    ++whole;
                else
                    ++mixed;
            }
        });
    }
    rebuilder.join();
    for (std::thread& chart : charts)
        chart.join();
    EXPECT_EQ(mixed, 0);
    FramePtr const last = evaluate(parser);
    ASSERT_TRUE(last) << parser.error();
    EXPECT_EQ(numbers(last.get(), "y"), b); // round 299 left the history without the early ride
}

// The settings page writes dated settings on the main thread while charts read them, daily over
// a range and on one workout's date: readers copy the rows under the lock that the writer takes,
// so they never meet a half-inserted row or a vector that is being moved (ASan).
TEST_F(AthleteParserTest, DatedSettingsAreReadWhileTheyAreWritten)
{
    VXDate const first(2024, 1, 1);
    TestWorkoutDocument workout;
    workout.setDateTimeX(VXDateTime(first + 200, at(9)));
    athlete.addChildDocument(&workout);
    VXWorkoutRangeItem const all("All", rALL, 0, 10, true);
    VXAthleteRangeItem const days("Days", "days", VXDateRange(first, first + 399), true);
    athlete.setVariable("weight", first, 70);

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0}, reads{0};
    std::thread settings([&] {
        // Entries land all over the year, so rows are inserted in the middle and vectors grow.
        for (int n = 1; n < 400; ++n)
            athlete.setVariable("weight", first + (n * 319) % 400, 70 + n % 5);
        done = true;
    });
    std::thread chart([&] {
        VXAthleteExpressionParser daily(nullptr);
        VXWorkoutExpressionParser single(nullptr);
        while (!done || reads == 0) {
            FramePtr series(daily.evaluate("weight", &athlete, &days, {}));
            std::vector<double> const y = numbers(series.get(), "y");
            if (y.size() != 400)
                ++wrong;
            for (double v : y)
                wrong += v < 70 || v > 74;
            FramePtr one(single.evaluate("weight", &workout, &all, {}));
            std::vector<double> const w = numbers(one.get(), "y");
            if (w.size() != 1 || w[0] < 70 || w[0] > 74)
                ++wrong;
            ++reads;
        }
    });
    settings.join();
    chart.join();
    athlete.removeChildDocument(&workout);
    EXPECT_EQ(wrong, 0);
}

TEST_F(AthleteParserTest, TrainingLoadRefusesZeroAndNegativeConstants)
{
    VXDate const day(2024, 3, 4);
    addWorkout(day, at(9), 100);
    for (char const* text : {"tl(tss, 0)", "tl(tss, -42)", "tl(tss, -0.5)"}) {
        EXPECT_FALSE(eval(text, day, day)) << text;
        EXPECT_EQ(parser.error(), "Training load constant must be non-zero.") << text;
    }
    EXPECT_FALSE(parser.evaluate("tl(tss, 7)", &athlete, nullptr, {}));
    EXPECT_EQ(parser.error(), "Internal error. Range must be one or more days in length.");
}

TEST_F(AthleteParserTest, WeeklyAverageOfWorkoutColumn)
{
    home.setDayOfWeekStart(1);
    VXDate const monday(2024, 1, 8);
    addWorkout(monday, at(8), 40);
    addWorkout(monday + 2, at(8), 60);
    addWorkout(monday + 8, at(8), 90);
    FramePtr weekly = eval("AVG(TSS, \"week\")", monday, monday + 20);
    ASSERT_TRUE(weekly) << parser.error();
    EXPECT_EQ(numbers(weekly.get(), "y"), (std::vector<double>{50, 90, NA}));
    EXPECT_EQ(text(weekly.get(), "unitsx"), "WEEK");
    EXPECT_EQ(numbers(eval("count(tss, \"week\")", monday, monday + 20).get(), "y"),
              (std::vector<double>{2, 1, 0}));
    // A negative period number is a day, as 0 is: the literal reaches the function as written.
    for (char const* text : {"count(tss, -1)", "count(tss, 0)", "count(tss, \"day\")"}) {
        FramePtr daily = eval(text, monday, monday + 2);
        ASSERT_TRUE(daily) << text << ": " << parser.error();
        EXPECT_EQ(numbers(daily.get(), "y"), (std::vector<double>{1, 0, 1})) << text;
    }
    EXPECT_FALSE(eval("sum(tss, \"weeks\")", monday, monday));
    EXPECT_EQ(parser.error(), "Second argument must be day, week, month or year.");
    EXPECT_FALSE(eval("tl(tss)", monday, monday));
    EXPECT_EQ(parser.error(), "Unrecognized function 'tl'.");
}

TEST_F(AthleteParserTest, WorkoutsAddedOutOfOrderStillAscend)
{
    VXDate const day(2024, 5, 1);
    addWorkout(day + 3, at(8), 30);
    addWorkout(day, at(8), 10); // appended after a later one
    FramePtr tss = eval("tss", day, day + 5);
    ASSERT_TRUE(tss);
    std::vector<double> const x = numbers(tss.get(), "x");
    ASSERT_EQ(x.size(), 2u);
    EXPECT_LT(x[0], x[1]);
    EXPECT_EQ(numbers(tss.get(), "y"), (std::vector<double>{10, 30}));
    EXPECT_EQ(numbers(eval("sum(tss, \"day\")", day, day + 3).get(), "y"), (std::vector<double>{10, 0, 0, 30}));
}

TEST(AthleteGrouping, RowsBelowThePeriodDoNotBlockLaterOnes)
{
    VXAthleteExpressionParser parser(nullptr);
    VXDataFrame data = series({103, 101, 104}, {5, 7, 9}, "DATE");
    VXDataFrame period;
    period.addVector("y", VXVector::repV(1, std::string("day")));
    VXAthleteRangeItem range("r", "r", VXDateRange(VXDate(103u), VXDate(104u)), true);
    // Evaluate through a text so the parser holds the range.
    FramePtr(parser.evaluate("1", nullptr, &range, {}));
    for (char const* how : {"sum", "count", "max", "min", "avg"}) {
        VXDataFrame aggregate;
        aggregate.createStringVector("y", 1, 0)->add(std::string(how));
        FramePtr grouped(parser.group(&data, &period, &aggregate));
        ASSERT_TRUE(grouped) << how;
        std::vector<double> const y = numbers(grouped.get(), "y");
        ASSERT_EQ(y.size(), 2u) << how;
        EXPECT_EQ(y[1], std::string(how) == "count" ? 1 : 9) << how;
    }
}

TEST(AthleteGrouping, APeriodWithAMissingValue)
{
    // Grouping by period keeps "max" as it is: a missing value wins the period.
    VXAthleteExpressionParser parser(nullptr);
    VXDataFrame data = series({103.25, 103.5, 103.75}, {10, NA, 30}, "DATE");
    VXDataFrame period;
    period.addVector("y", VXVector::repV(1, std::string("Day")));
    VXAthleteRangeItem range("r", "r", VXDateRange(VXDate(103u), VXDate(104u)), true);
    FramePtr(parser.evaluate("1", nullptr, &range, {}));
    struct Case {
        char const* how;
        double value;
    };
    for (Case const& c : {Case{"max", NA}, Case{"min", 10}, Case{"sum", 40}, Case{"avg", 20}, Case{"count", 3}}) {
        VXDataFrame aggregate;
        aggregate.createStringVector("y", 1, 0)->add(std::string(c.how));
        FramePtr grouped(parser.group(&data, &period, &aggregate));
        ASSERT_TRUE(grouped) << c.how;
        EXPECT_EQ(numbers(grouped.get(), "x"), (std::vector<double>{103, 104})) << c.how;
        // The empty day still has its row.
        double const empty = std::string(c.how) == "count" || std::string(c.how) == "sum" ? 0 : NA;
        EXPECT_EQ(numbers(grouped.get(), "y"), (std::vector<double>{c.value, empty})) << c.how;
    }
}

TEST(AthleteMerge, DateAxisPairing)
{
    VXAthleteExpressionParser parser(nullptr);
    VXDataFrame daily = series({100, 101, 102}, {60, 61, 62}, "DATE");
    VXDataFrame timed = series({100.25, 100.75, 102.5}, {5, 6, 7}, "DATE");
    FramePtr r(parser.merge(&daily, &timed));
    ASSERT_TRUE(r);
    EXPECT_EQ(numbers(r.get(), "x"), (std::vector<double>{100.25, 100.75, 102.5}));
    EXPECT_EQ(numbers(r.get(), "y1"), (std::vector<double>{60, 60, 62}));
    EXPECT_EQ(numbers(r.get(), "y2"), (std::vector<double>{5, 6, 7}));
    FramePtr swapped(parser.merge(&timed, &daily));
    EXPECT_EQ(numbers(swapped.get(), "y1"), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(numbers(swapped.get(), "y2"), (std::vector<double>{60, 60, 62}));

    // Workouts at midnight look like whole days: both of the day meet that day's value.
    VXDataFrame midnight = series({100, 100.5, 101}, {5, 6, 7}, "DATE");
    VXDataFrame weight = series({100, 101}, {70, 71}, "DATE");
    VXDataFrame twoAtMidnight = series({100, 100, 101}, {5, 6, 7}, "DATE");
    FramePtr m(parser.merge(&twoAtMidnight, &weight));
    ASSERT_TRUE(m);
    EXPECT_EQ(numbers(m.get(), "y1"), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(numbers(m.get(), "y2"), (std::vector<double>{70, 70, 71}));
    FramePtr m2(parser.merge(&midnight, &weight));
    EXPECT_EQ(numbers(m2.get(), "y1"), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(numbers(m2.get(), "y2"), (std::vector<double>{70, 70, 71}));
    FramePtr m3(parser.merge(&weight, &twoAtMidnight));
    EXPECT_EQ(numbers(m3.get(), "y1"), (std::vector<double>{70, 70, 71}));
    EXPECT_EQ(numbers(m3.get(), "y2"), (std::vector<double>{5, 6, 7}));

    // One side without values is never read.
    VXDataFrame empty = series({100}, {}, "DATE");
    empty.deleteVector("y");
    FramePtr none(parser.merge(&daily, &empty));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count(), 0u);
    FramePtr noneSwapped(parser.merge(&empty, &timed));
    ASSERT_TRUE(noneSwapped);
    EXPECT_EQ(noneSwapped->count(), 0u);
}

TEST_F(AthleteParserTest, DatedSettingsPerDayAndWithoutRange)
{
    VXDate const first(2024, 2, 1);
    athlete.setVariable("weight", first - 10, 72);
    athlete.setVariable("weight", first + 3, 70);
    FramePtr w = eval("Weight", first, first + 9);
    ASSERT_TRUE(w);
    std::vector<double> const y = numbers(w.get(), "y");
    ASSERT_EQ(y.size(), 10u);
    EXPECT_EQ(y[2], 72);
    EXPECT_EQ(y[3], 70);
    FramePtr noRange(parser.evaluate("weight", &athlete, nullptr, {}));
    ASSERT_TRUE(noRange);
    EXPECT_EQ(noRange->count(), 0u);
    VXAthleteRangeItem nullRange("n", "n", VXDateRange(), true);
    FramePtr atNull(parser.evaluate("weight", &athlete, &nullRange, {}));
    ASSERT_TRUE(atNull);
    EXPECT_EQ(atNull->count(), 0u);
}

// Operators on a daily and a per-workout series pair them by date, as the pair "(a, b)" does.
TEST_F(AthleteParserTest, OperatorsPairDailyAndWorkoutSeriesByDate)
{
    VXDate const first(2024, 2, 1);
    athlete.setVariable("weight", first - 10, 70);
    athlete.setVariable("weight", first + 2, 72);
    addWorkout(first, at(8), 40);
    addWorkout(first + 2, at(18), 60);
    struct Case {
        char const* text;
        std::vector<double> y;
    } const cases[] = {
        {"weight - tss", {30, 12}}, {"tss - weight", {-30, -12}}, {"tss + weight", {110, 132}},
        {"tss * weight", {2800, 4320}}, {"tss / weight", {40.0 / 70, 60.0 / 72}}, {"weight < tss", {0, 0}},
        {"tss > 50 && weight > 71", {0, 1}},
    };
    for (Case const& c : cases) {
        FramePtr r = eval(c.text, first, first + 3);
        ASSERT_TRUE(r) << c.text << ": " << parser.error();
        EXPECT_EQ(numbers(r.get(), "y"), c.y) << c.text;
        std::vector<double> const x = numbers(r.get(), "x");
        ASSERT_EQ(x.size(), 2u) << c.text;
        EXPECT_FALSE(almostEqual(x[0], std::round(x[0]))) << c.text << ": the workout's time of day";
        EXPECT_EQ(text(r.get(), "unitsx"), "DATE") << c.text;
    }
}

TEST_F(AthleteParserTest, ChannelNamesOnlyValidate)
{
    VXDate const day(2024, 3, 4);
    FramePtr checked(parser.validate("power", &athlete, &range, {}));
    ASSERT_TRUE(checked);
    EXPECT_EQ(text(checked.get(), "unitsx"), "DATE");
    EXPECT_EQ(text(checked.get(), "unitsy"), "WATTS");
    EXPECT_FALSE(eval("power", day, day));
    EXPECT_EQ(parser.error(), "Unknown symbol 'power'.");
}

TEST_F(AthleteParserTest, DeeplyNestedCallsParseOnce)
{
    // Each enclosing call used to parse its arguments twice: 2^depth passes.
    std::string text = "1";
    for (int i = 0; i < 40; ++i)
        text = "abs(" + text + ")";
    VXDate const day(2024, 3, 4);
    FramePtr checked(parser.validate(text, &athlete, &range, {}));
    ASSERT_TRUE(checked) << parser.error();
    FramePtr value = eval(text, day, day);
    ASSERT_TRUE(value) << parser.error();
    EXPECT_EQ(numbers(value.get(), "y"), std::vector<double>{1});
}

} // namespace

namespace {

TEST(AthleteGrouping, WithoutARangeThereAreNoPeriods)
{
    VXAthleteExpressionParser parser(nullptr);
    VXDataFrame data = series({103, 104}, {5, 7}, "DATE");
    VXDataFrame period;
    period.addVector("y", VXVector::repV(1, std::string("week")));
    VXDataFrame aggregate;
    aggregate.createStringVector("y", 1, 0)->add(std::string("sum"));
    EXPECT_FALSE(parser.group(&data, &period, &aggregate));
    EXPECT_EQ(parser.error(), "Internal error. Range must be one or more days in length.");
}

} // namespace
