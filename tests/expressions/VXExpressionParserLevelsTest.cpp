/*
 * Checks the lookup of a training level's lower bound, upper bound and name, and the sorting of
 * samples into level bins. The fixture holds a subject (athlete, workout date or day range), and
 * the tests set it up before passing a scheme key and a level number through `level()`. Expected
 * bounds are a fraction from a local table times the test scheme's threshold on the date in
 * question. A refused lookup shows as a null frame plus a message in `error`. The last test calls
 * the parser's own member functions without any document.
 */
#include "StatisticsTestHelpers.h"
#include "TestLevelSchemes.h"

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "expressions/VXExpressionParserStatistics.h"
#include "runtime/VXClass.h"
#include "runtime/VXDate.h"

#include <TestApp.h>
#include <gtest/gtest.h>

#include <memory>

using namespace statstest;
using Frame = std::unique_ptr<VXDataFrame>;
using exprlevels::Lookup;

namespace {

// GoogleTest builds a new fixture object for each test, so changes to `subject` do not leak from
// one test into the next.
class ExpressionLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so no bound is compared
        // with another scheme's numbers.
        if (!testSchemesRegistered())
            GTEST_SKIP() << "the scheme \"cogganclassic\" is the real one now; these tests need the test scheme";
        // Only the address matters: a null athlete is refused with "Internal error document.", as
        // Refusals checks.
        subject.athlete = reinterpret_cast<VXAthleteDocument*>(&athleteStandIn);
    }

    Frame level(VXDataFrame const& scheme, VXDataFrame const& number, Lookup lookup)
    {
        // Cleared first so that a message seen after the call belongs to this lookup and not to an
        // earlier one.
        error.clear();
        return Frame(exprlevels::level(parser, error, subject, &scheme, &number, lookup));
    }

    // Declared before the parser, so it is constructed first and destroyed last.
    TestApp app;
    Parser parser;
    std::string error;
    exprdocs::LevelSubject subject;
    int athleteStandIn = 0; // never read: the test schemes ignore the athlete
};

// Bounds of level n as fractions of the threshold. Neighbouring levels share a bound, so the upper
// one is the next entry: level 3 runs from 0.9 to 1.05. Level 6 has NA above, meaning open. With
// `upper` set, 6 is the highest index that stays inside the table.
double fraction(unsigned int level, bool upper)
{
    double const bounds[] = {0.2, 0.55, 0.75, 0.9, 1.05, 1.2, 1.5, NA};
    return bounds[level + (upper ? 1 : 0)];
}

TEST_F(ExpressionLevels, WorkoutBoundsAtTheWorkoutsDate)
{
    subject.hasWorkout = true;
    subject.workoutDate = VXDate(41234u);
    double const ftp = TestPowerLevels::threshold(subject.workoutDate);
    // The odd capitals show that scheme keys match regardless of case.
    VXDataFrame const key = text({"CoggAnClassic"});
    struct Row {
        double number;
        unsigned int level;
    };
    // Pairs of the number passed in and the level expected: 2.5 rounds up to 3, 0.2 rounds down to
    // 0, and -1 is raised to 0 instead of being refused.
    Row const rows[] = {{0, 0}, {2.5, 3}, {-1, 0}, {0.2, 0}, {6, 6}};
    for (Row const& r : rows) {
        VXDataFrame const n = scalar(r.number);
        Frame from = level(key, n, Lookup::From);
        ASSERT_TRUE(from) << error;
        EXPECT_DOUBLE_EQ(ys(from.get())[0], fraction(r.level, false) * ftp) << r.number;
        EXPECT_EQ(parsertest::units(from.get()), "NONE");
        EXPECT_FALSE(parsertest::has(from.get(), "x"));
        Frame to = level(key, n, Lookup::To);
        ASSERT_TRUE(to) << error;
        double const upper = fraction(r.level, true);
        // NA is an ordinary value that equals itself. An open bound must come back as exactly NA,
        // so it is not multiplied by the threshold.
        EXPECT_EQ(ys(to.get())[0], upper == NA ? NA : upper * ftp) << r.number;
    }
    Frame name = level(key, scalar(5), Lookup::Name);
    ASSERT_TRUE(name) << error;
    EXPECT_EQ(parsertest::texts(name.get()), std::vector<std::string>{"Anaerobic"});
}

TEST_F(ExpressionLevels, LevelCountsOfTodayDecide)
{
    // Seven levels today, six on the workout's date: the seventh has no bound there.
    subject.hasWorkout = true;
    subject.workoutDate = VXDate(30000u);
    VXDataFrame const key = text({"cogganclassic"});
    // Index 6 passes the check against today's seven levels, and only then turns out to have no
    // bound on the workout's date, hence NA and not an error.
    Frame from = level(key, scalar(6), Lookup::From);
    ASSERT_TRUE(from) << error;
    EXPECT_EQ(ys(from.get()), std::vector<double>{NA});
    // levelname asks the workout's date alone.
    Frame name = level(key, scalar(6), Lookup::Name);
    EXPECT_FALSE(name);
    EXPECT_EQ(error, "Training level out of range");
    // With seven levels the valid indexes are 0 to 6, so 7 is refused outright.
    EXPECT_FALSE(level(key, scalar(7), Lookup::From));
    EXPECT_EQ(error, "Training level out of range");
    // Two numbers in place of one are reported as out of range too.
    EXPECT_FALSE(level(key, value({1, 2}), Lookup::To));
    EXPECT_EQ(error, "Training level out of range");
}

TEST_F(ExpressionLevels, Refusals)
{
    VXDataFrame const key = text({"cogganclassic"});
    VXDataFrame const one = scalar(1);
    struct Row {
        VXDataFrame scheme, number;
        Lookup lookup;
        char const* message;
    };
    // The argument messages carry the name of the function that matches the lookup. Two keys are
    // refused even though each is used alone elsewhere in these tests. The scheme "ctspower" is
    // found but has no levels, so even level 0 is out of range.
    Row const rows[] = {
        {scalar(1), one, Lookup::From, "Unregonized argument to levelfrom"},
        {key, text({"1"}), Lookup::To, "Unregonized argument to levelto"},
        {key, text({"1"}), Lookup::Name, "Unregonized argument to levelname"},
        {text({"cogganclassic", "ctspower"}), one, Lookup::From, "Unknown training levels."},
        {text({"nosuch"}), one, Lookup::Name, "Unknown training levels."},
        {text({"ctspower"}), scalar(0), Lookup::From, "Training level out of range"},
    };
    for (Row const& r : rows) {
        Frame out = level(r.scheme, r.number, r.lookup);
        EXPECT_FALSE(out) << r.message;
        EXPECT_EQ(error, r.message);
    }
    // Comes after the loop because the rows above need an athlete to reach their own messages.
    subject.athlete = nullptr;
    EXPECT_FALSE(level(key, one, Lookup::From));
    EXPECT_EQ(error, "Internal error document.");
}

// With a day range in place of a workout, the result is a series: x holds the days 41000 to 41006
// and y the bound on each day.
TEST_F(ExpressionLevels, AthleteFormGivesOneBoundPerDay)
{
    subject.rangeStart = 41000;
    subject.rangeLength = 7;
    Frame from = level(text({"cogganclassic"}), scalar(1), Lookup::From);
    ASSERT_TRUE(from) << error;
    std::vector<double> const days = ys(from.get(), "x");
    ASSERT_EQ(days.size(), 7u);
    std::vector<double> const bounds = ys(from.get());
    for (unsigned int i = 0; i < 7; ++i) {
        EXPECT_EQ(days[i], 41000 + i);
        // 0.55 is the lower fraction of level 1. The threshold is taken anew for each day, so a
        // bound computed once and repeated would not do.
        EXPECT_DOUBLE_EQ(bounds[i], 0.55 * TestPowerLevels::threshold(VXDate(41000 + i)));
    }
    EXPECT_EQ(parsertest::units(from.get()), "NONE");
    EXPECT_EQ(parsertest::units(from.get(), "unitsx"), "DATE");

    // A name is the one valid today.
    Frame name = level(text({"cogganclassic"}), scalar(6), Lookup::Name);
    ASSERT_TRUE(name) << error;
    EXPECT_EQ(parsertest::texts(name.get()), std::vector<std::string>{"Neuromuscular"});
}

// A range without a start or a length has no days: nothing to walk, and nothing endless.
TEST_F(ExpressionLevels, AthleteFormOverRangesWithoutDays)
{
    struct Row {
        double start, length;
        size_t days;
    };
    // Start, length and expected number of days. Missing or negative values give no days. The huge
    // length from 72680 stops after 4 days and a start of 80000 gives none, so the dates
    // themselves limit the walk.
    Row const rows[] = {{41000, 0, 0}, {NA, 7, 0},    {41000, NA, 0},       {NA, NA, 0},
                        {-5, 7, 0},    {41000, -3, 0}, {72680, 1e12, 4},    {80000, 3, 0}};
    for (Row const& r : rows) {
        subject.rangeStart = r.start;
        subject.rangeLength = r.length;
        // The counter is static and would otherwise carry over from the previous row.
        TestPowerLevels::calculations = 0;
        Frame to = level(text({"cogganclassic"}), scalar(0), Lookup::To);
        ASSERT_TRUE(to) << error;
        EXPECT_EQ(ys(to.get()).size(), r.days) << r.start << " " << r.length;
        EXPECT_EQ(ys(to.get(), "x").size(), r.days);
        EXPECT_EQ(parsertest::units(to.get(), "unitsx"), "DATE");
        // Today's check, then one calculation per day.
        EXPECT_EQ(TestPowerLevels::calculations, static_cast<int>(r.days) + 1);
    }
}

// With a threshold of 200 the lower bounds are 40, 110, 150, 180, 210, 240 and 300 watts. The
// samples from 50 to 1000 fall one into each level, while 30 and NA add to no bin.
TEST_F(ExpressionLevels, LevelBins)
{
    subject.hasWorkout = true;
    subject.workoutDate = VXDate(40000u); // threshold 200
    // Watts by level: below Recovery (30), Recovery, Endurance, Tempo, Threshold, VO2max, Anaerobic,
    // Neuromuscular (open above).
    VXVector const y = numbers({30, 50, 120, 160, 190, 220, 260, 1000, NA});
    VXVector const x = numbers({1, 2, 3, 4, 5, 6, 7, 8, 9});
    Frame out(exprlevels::levelBins(error, subject, y, x, "HHMMSS", texts({"CoggAnClassic"})));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get()), (std::vector<double>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(parsertest::texts(out.get(), "x"),
              (std::vector<std::string>{"Recovery", "Endurance", "Tempo", "Threshold", "VO2max", "Anaerobic",
                                        "Neuromuscular"}));
    EXPECT_EQ(parsertest::units(out.get()), "HHMMSS");
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "NONE");

    // A scheme without levels is no error here: the frame exists with its units, but has no bins.
    out.reset(exprlevels::levelBins(error, subject, y, x, "HHMMSS", texts({"ctspower"})));
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(ys(out.get()).empty());
    EXPECT_TRUE(parsertest::texts(out.get(), "x").empty());
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "NONE");

    EXPECT_FALSE(exprlevels::levelBins(error, subject, y, x, "HHMMSS", texts({"zones"})));
    EXPECT_EQ(error, "Unknown training levels.");
    subject.athlete = nullptr;
    EXPECT_FALSE(exprlevels::levelBins(error, subject, y, x, "HHMMSS", texts({"cogganclassic"})));
    EXPECT_EQ(error, "Internal error document.");
}

// Without a document there is no athlete; validation needs none.
TEST(ExpressionLevelFunctions, NeedAnAthlete)
{
    Parser parser;
    VXDataFrame const key = text({"cogganclassic"});
    VXDataFrame const one = scalar(1);
    using Member = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*, VXDataFrame const*);
    for (Member f : {&VXExpressionParser::levelfrom, &VXExpressionParser::levelto, &VXExpressionParser::levelname}) {
        // Validate mode makes no difference: both passes give null and the same message.
        for (bool validating : {false, true}) {
            parser.setValidate(validating);
            Frame out((parser.*f)(&key, &one));
            EXPECT_FALSE(out);
            EXPECT_EQ(parser.error(), "Internal error document.");
        }
    }
    parsertest::Outcome o = parsertest::evaluate("levelto(1, 1)");
    EXPECT_EQ(o.error, "Unregonized argument to levelto");
}

} // namespace
