/*
 * Evaluates expressions against a small workout and checks the data frames that come back: values
 * in "y", times in "x" when the result is a series, and units in "unitsy" and "unitsx". The
 * fixture builds the same samples and two ranges before each of its tests, and several tests
 * change the document between evaluations to show that results follow its current state. A refused
 * expression gives a null frame and leaves the reason in error(). The merge test needs no workout
 * and builds its series by hand.
 */
#include "EvaluatorTestSupport.h"

#include "evaluators/VXWorkoutExpressionParser.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cmath>

using namespace evaltest;

namespace {

// A bike workout: samples every second from 0 to 30 with power, cadence and heart rate.
class WorkoutParserTest : public EvaluatorTest {
protected:
    void SetUp() override
    {
        EvaluatorTest::SetUp();
        workout.setSportType("Road Bike");
        auto* frame = new VXDataFrame();
        VXVector* t = frame->createVector("elapsedtime", 31, 0);
        VXVector* p = frame->createVector("power", 31, 0);
        VXVector* c = frame->createVector("cadence", 31, 0);
        for (int i = 0; i <= 30; ++i) {
            t->add(i);
            // Second 15 lies inside both ranges and has no power. A plain channel keeps that
            // sample, while arithmetic on two channels drops it.
            p->add(i == 15 ? VXVector::notAvailable : 250);
            c->add(90);
        }
        workout.addFrame(frame);
        all.setMetric(VXWorkoutRangeItem::Tss, 80);
        // Set by hand and unlike the 250 watts of the samples, so a value computed from the
        // samples would not pass for the stored one.
        lap.setMetric(VXWorkoutRangeItem::Np, 231);
        lap.setMetric(VXWorkoutRangeItem::Tss, 12);
    }

    FramePtr eval(std::string const& text, VXRangeItemBase const* range)
    {
        return FramePtr(parser.evaluate(text, &workout, range, {}));
    }

    TestWorkoutDocument workout;
    VXWorkoutRangeItem all{"All", rALL, 0, 30, true};
    // The two numbers are start and length in seconds: this lap runs from 10 to 20.
    VXWorkoutRangeItem lap{"Lap", "lap1", 10, 10, true};
    VXWorkoutExpressionParser parser{nullptr};
};

TEST_F(WorkoutParserTest, RangeValuesAndOverrides)
{
    FramePtr np = eval("NP", &lap);
    ASSERT_TRUE(np);
    EXPECT_EQ(numbers(np.get(), "y"), std::vector<double>{231});
    EXPECT_EQ(text(np.get(), "unitsy"), "WATTS");
    EXPECT_FALSE(np->vectorByName("x"));

    EXPECT_EQ(numbers(eval("tss", &all).get(), "y"), std::vector<double>{80});
    // The override replaces the stored 80 for the whole workout only; the lap keeps its own 12.
    workout.setOverrideTss(95);
    EXPECT_EQ(numbers(eval("tss", &all).get(), "y"), std::vector<double>{95});
    EXPECT_EQ(numbers(eval("tss", &lap).get(), "y"), std::vector<double>{12});
    // Without a document or range every range name still answers, not available.
    FramePtr bare(parser.evaluate("elapsedduration", nullptr, nullptr, {}));
    ASSERT_TRUE(bare);
    EXPECT_EQ(numbers(bare.get(), "y"), std::vector<double>{VXVector::notAvailable});
    EXPECT_EQ(text(bare.get(), "unitsy"), "HHMMSS");
}

TEST_F(WorkoutParserTest, ChannelsAreSlicedToTheRange)
{
    FramePtr power = eval("Power", &lap);
    ASSERT_TRUE(power);
    std::vector<double> const x = numbers(power.get(), "x");
    // The range start is excluded and its end included: a lap from 10 to 20 yields samples 11 to
    // 20, ten in all, with the missing power at 15 still counted.
    ASSERT_EQ(x.size(), 10u);
    EXPECT_EQ(x.front(), 11);
    EXPECT_EQ(x.back(), 20);
    EXPECT_EQ(text(power.get(), "unitsx"), "HHMMSS");
    EXPECT_EQ(text(power.get(), "unitsy"), "WATTS");

    // A channel the workout lacks, and validation, give empty series with their units.
    FramePtr missing = eval("heartrate", &lap);
    FramePtr validated(parser.validate("power", &workout, &lap, {}));
    for (VXDataFrame* frame : {missing.get(), validated.get()}) {
        ASSERT_TRUE(frame);
        EXPECT_TRUE(numbers(frame, "x").empty());
        EXPECT_TRUE(numbers(frame, "y").empty());
        EXPECT_EQ(text(frame, "unitsx"), "HHMMSS");
    }
    // Unlike "heartrate", which is a known name without data here, "pace" is no known name, so the
    // result is null instead of an empty series.
    EXPECT_FALSE(eval("pace", &lap));
    EXPECT_EQ(parser.error(), "Unknown symbol 'pace'.");
}

TEST_F(WorkoutParserTest, SeriesPairOnEqualTimesAndDropMissingValues)
{
    FramePtr diff = eval("power-cadence", &all);
    ASSERT_TRUE(diff);
    std::vector<double> const x = numbers(diff.get(), "x");
    EXPECT_EQ(x.size(), 29u); // 1..30 without 15
    EXPECT_EQ(std::count(x.begin(), x.end(), 15.0), 0);
    // 250 - 90 at each remaining second; a missing-value marker that slipped into the subtraction
    // would give another number.
    for (double v : numbers(diff.get(), "y"))
        EXPECT_EQ(v, 160);
}

TEST(WorkoutParserMerge, MismatchedAxesAndOneMissingValueFail)
{
    VXWorkoutExpressionParser parser(nullptr);
    VXDataFrame a = series({1, 2, 3}, {10, 20, 30}, "HHMMSS");
    VXDataFrame b = series({2, 3, 4}, {1, 2, 3}, "HHMMSS");
    // Only times 2 and 3 occur in both series, so 1 and 4 are dropped. "y1" comes from the first
    // argument and "y2" from the second.
    FramePtr paired(parser.merge(&a, &b));
    ASSERT_TRUE(paired);
    EXPECT_EQ(numbers(paired.get(), "x"), (std::vector<double>{2, 3}));
    EXPECT_EQ(numbers(paired.get(), "y1"), (std::vector<double>{20, 30}));
    EXPECT_EQ(numbers(paired.get(), "y2"), (std::vector<double>{1, 2}));

    // Time 1 occurs in both series, so the differing axis units alone cause the refusal.
    VXDataFrame other = series({1}, {1}, "NONE");
    EXPECT_FALSE(parser.merge(&a, &other));
    EXPECT_EQ(parser.error(), "Unable to merge mismatched X.");

    // Both carry an axis but one has no values: refused, never read.
    VXDataFrame noValues = series({1, 2}, {}, "HHMMSS");
    noValues.deleteVector("y");
    EXPECT_FALSE(parser.merge(&a, &noValues));
    EXPECT_EQ(parser.error(), "Internal error: Missing value or units.");
    EXPECT_FALSE(parser.merge(&noValues, &a));

    VXDataFrame noValues2 = noValues;
    // With values missing on both sides the merge succeeds with a frame that has no vectors, which
    // callers must tell apart from the null of a failure.
    FramePtr none(parser.merge(&noValues, &noValues2));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count(), 0u);
}

TEST_F(WorkoutParserTest, DerivedChannelsForBikesOnly)
{
    FramePtr cpv = eval("cpv", &lap);
    ASSERT_TRUE(cpv);
    std::vector<double> const y = numbers(cpv.get(), "y");
    ASSERT_FALSE(y.empty());
    // Pedal speed is the crank circle times the cadence: 90 turns a minute at 172.5 mm is 90 * 2 *
    // pi * 172.5 / 60 / 1000, about 1.626 m/s.
    EXPECT_NEAR(y[0], 90 * 172.5 * M_PI / 30000, 1e-9);
    EXPECT_EQ(text(cpv.get(), "unitsy"), "METERSPERSECOND");

    FramePtr aepf = eval("aepf", &lap);
    ASSERT_TRUE(aepf);
    // Force is power over pedal speed: 250 / 1.626, about 153.8 N.
    EXPECT_NEAR(numbers(aepf.get(), "y")[0], 250 / (90 * 172.5 * M_PI / 30000), 1e-6);
    EXPECT_EQ(text(aepf.get(), "unitsy"), "N");

    // The cadence samples are still there; changing the sport is enough to empty the series, yet
    // the name stays known and the frame non-null.
    workout.setSportType("Run");
    FramePtr run = eval("cpv", &lap);
    ASSERT_TRUE(run);
    EXPECT_TRUE(numbers(run.get(), "y").empty());
}

TEST_F(WorkoutParserTest, DeltaTimeStepsFromTheRangeStart)
{
    // The range runs from 10.5 to 19.5 and holds samples 11 to 19. The steps are 0.5 up to the
    // first sample, eight of 1 between samples and 0.5 up to the range end: ten steps that add up
    // to the length of 9.
    VXWorkoutRangeItem half{"Half", "h", 10.5, 9, true};
    FramePtr steps = eval("deltatime", &half);
    ASSERT_TRUE(steps);
    std::vector<double> const y = numbers(steps.get(), "y");
    ASSERT_EQ(y.size(), 10u);
    EXPECT_DOUBLE_EQ(y.front(), 0.5);
    EXPECT_DOUBLE_EQ(y.back(), 0.5);
    double total = 0;
    for (double v : y)
        total += v;
    EXPECT_DOUBLE_EQ(total, 9);
}

TEST_F(WorkoutParserTest, WorkoutFields)
{
    // Without a workout code the title falls back to the sport type; once a code is set, it wins.
    EXPECT_EQ(text(eval("TITLE", &all).get(), "y"), "Road Bike");
    workout.setWorkoutCode("Z2");
    EXPECT_EQ(text(eval("title", &all).get(), "y"), "Z2");
    EXPECT_EQ(text(eval("sport", &all).get(), "y"), "Bike");
    EXPECT_EQ(numbers(eval("cranklength", &all).get(), "y"), std::vector<double>{172.5});
    EXPECT_EQ(text(eval("cranklength", &all).get(), "unitsy"), "MM");
    FramePtr channels = eval("channels", &all);
    ASSERT_TRUE(channels);
    ASSERT_EQ(channels->vectorByName("y")->length(), 3u);
    EXPECT_EQ(text(channels.get(), "y", 0), "elapsedtime");
    FramePtr planned = eval("plannedtss", &all);
    EXPECT_EQ(numbers(planned.get(), "y"), std::vector<double>{VXVector::notAvailable});
    EXPECT_EQ(text(planned.get(), "unitsy"), "TSS");
}

TEST_F(WorkoutParserTest, AthleteValuesOnTheWorkoutDate)
{
    Athlete athlete;
    // The parser is handed no athlete, so this parent link is what makes the athlete's values
    // reachable from the workout.
    athlete.addChildDocument(&workout);
    athlete.setVariable("weight", VXDate(2014, 1, 1), 70);
    athlete.setVariable("weight", VXDate(2014, 6, 1), 68);
    // 10 May falls between the two entries, so the latest earlier one, 70, applies.
    workout.setDateTimeX(VXDateTime(VXDate(2014, 5, 10), VXTime(10, 0, 0, 0)));
    EXPECT_EQ(numbers(eval("WEIGHT", &all).get(), "y"), std::vector<double>{70});
    // An entry counts from midnight of its own day.
    workout.setDateTimeX(VXDateTime(VXDate(2014, 6, 1), VXTime(0, 0, 0, 0)));
    EXPECT_EQ(numbers(eval("weight", &all).get(), "y"), std::vector<double>{68});
    // Before the first entry there is no value; the 70 is not carried backwards.
    workout.setDateTimeX(VXDateTime(VXDate(2013, 6, 1), VXTime(0, 0, 0, 0)));
    EXPECT_EQ(numbers(eval("weight", &all).get(), "y"), std::vector<double>{VXVector::notAvailable});
    // The athlete is a local and is destroyed before the fixture's workout, so the link is undone
    // first. The checks below also rely on it being gone.
    athlete.removeChildDocument(&workout);

    // Without an athlete: a dated value is a frame without vectors, "age" is unknown.
    FramePtr sftp = eval("sftp", &all);
    ASSERT_TRUE(sftp);
    EXPECT_EQ(sftp->count(), 0u);
    EXPECT_FALSE(eval("age", &all));
    EXPECT_EQ(parser.error(), "Unknown symbol 'age'.");
}

} // namespace
