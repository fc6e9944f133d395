/*
 * Evaluates expressions and calls statistics functions against a workout, an athlete and a
 * selected range. The fixture owns one tagged and dated workout that starts without an athlete;
 * tests that need levels attach it to the athlete first. Text expressions go through the fixture's
 * evaluate, which passes document and range along, while direct calls set them on a parser of
 * their own. The level tests are skipped unless the test schemes are registered.
 */
#include "StatisticsTestHelpers.h"
#include "TestLevelSchemes.h"

#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <TestDocument.h>
#include <TestWorkoutDocument.h>
#include <gtest/gtest.h>

#include <memory>

using namespace statstest;
using Frame = std::unique_ptr<VXDataFrame>;

namespace {

// An athlete document as the statistics functions see it: something that says it is one. The
// test schemes never read it.
class AthleteStandIn : public TestDocument {
public:
    AthleteStandIn() : TestDocument("/data/a/a.zyl4athlete", "athletedocument") {}
    VXAthleteDocument* asAthleteDocument() override { return reinterpret_cast<VXAthleteDocument*>(&_standIn); }

private:
    int _standIn = 0;
};

// Holds the documents and one parser that is used for every evaluate call of a test, so a later
// call also shows that an earlier failure left nothing behind.
class ExpressionDocuments : public ::testing::Test {
protected:
    ExpressionDocuments()
    {
        workout->addTag("race");
        // The level tests ask the test scheme for its threshold on this same serial, 41234, so the
        // two must be changed together.
        workout->setDateTimeX(VXDateTime(VXDate(41234u), VXTime(8, 30, 0, 0)));
    }
    ~ExpressionDocuments() override
    {
        // Some tests attach the workout and some do not. It has to leave the athlete before it is
        // deleted, because the athlete is a member and is destroyed only after this body has run.
        if (athlete.hasChildDocument(workout))
            athlete.removeChildDocument(workout);
        delete workout;
    }

    Frame evaluate(std::string const& text, VXDocumentBase* document, VXRangeItemBase const* range = nullptr)
    {
        Frame out(parser.evaluate(text, document, range, {}));
        // Kept in the fixture so that a test can print or compare the message after the call.
        error = parser.error();
        return out;
    }

    // Declared first, so it exists before the parser and the documents and outlives them.
    DocumentTestApp app;
    VXExpressionParser parser{"", nullptr};
    std::string error;
    AthleteStandIn athlete;
    TestWorkoutDocument* workout = new TestWorkoutDocument("/data/a/2013/ride.zyl4");
};

TEST_F(ExpressionDocuments, HasTagAsksTheWorkout)
{
    // The workout is tagged "race", so the match ignores letter case. A missing tag is the value
    // 0, not a failure.
    Frame out = evaluate("hastag(\"Race\")", workout);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get()), std::vector<double>{1});
    EXPECT_EQ(parsertest::units(out.get()), "NONE");
    out = evaluate("hastag(\"Rest\")", workout);
    EXPECT_EQ(ys(out.get()), std::vector<double>{0});
    out = evaluate("hastag(\"race\")", &athlete);
    EXPECT_FALSE(out);
    EXPECT_EQ(error, "Internal error. Document is required.");
}

TEST_F(ExpressionDocuments, RangesOfTheWorkout)
{
    // avg weights the first sample from the range start.
    VXWorkoutRangeItem const lap("Lap 1", "lap1", 10, 5, true);
    std::vector<double> const x = {11, 14};
    VXDataFrame const a = series({100, 200}, x, "WATTS", uHHMMSS);
    Parser stats;
    stats.setRange(&lap);
    // The range starts at 10, so the samples at 11 and 14 weigh 1 and 3: (100 * 1 + 200 * 3) / 4 =
    // 175. Without a start the first sample weighs its full 11.
    Frame out(stats.avg(&a));
    EXPECT_EQ(ys(out.get()), std::vector<double>{175});
    VXWorkoutRangeItem const noStart("Lap 2", "lap2", NA, 5, true);
    stats.setRange(&noStart);
    out.reset(stats.avg(&a));
    EXPECT_EQ(ys(out.get()), std::vector<double>{(100 * 11 + 200 * 3) / 14.0});

    // ewma over a range of no length gives nothing, without a message.
    VXWorkoutRangeItem const empty("Lap 3", "lap3", 10, 0, true);
    stats.setRange(&empty);
    VXDataFrame const two = scalar(2);
    out.reset(stats.ewma(&a, &two));
    EXPECT_FALSE(out);
    EXPECT_EQ(stats.error(), "");
    stats.setRange(&lap);
    out.reset(stats.ewma(&a, &two));
    ASSERT_TRUE(out);
    // Each step goes half of the way to the sample, starting from 0: 0 to 100 gives 50, then 50 to
    // 200 gives 125.
    EXPECT_EQ(ys(out.get()), (std::vector<double>{50, 125}));

    out = evaluate("shift({5, 6, 7, 8}, 1)", workout, &lap);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get()), (std::vector<double>{NA, 5, 6, 7}));
}

TEST_F(ExpressionDocuments, LevelsOfTheWorkoutsAthlete)
{
    if (!testSchemesRegistered())
        GTEST_SKIP() << "the scheme \"cogganclassic\" is the real one now; this test needs the test scheme";
    double const ftp = TestPowerLevels::threshold(VXDate(41234u));
    // Without its athlete the workout has no levels.
    Frame out = evaluate("levelfrom(\"cogganclassic\", 1)", workout);
    EXPECT_FALSE(out);
    EXPECT_EQ(error, "Internal error document.");

    athlete.addChildDocument(workout);
    out = evaluate("levelfrom(\"cogganclassic\", 1)", workout);
    ASSERT_TRUE(out) << error;
    // Levels count from 0, so 1 is the second one, from 0.55 to 0.75 of the threshold. The
    // scheme's name matches in any letter case.
    EXPECT_DOUBLE_EQ(ys(out.get())[0], 0.55 * ftp);
    out = evaluate("levelto(\"COGGANCLASSIC\", 1)", workout);
    ASSERT_TRUE(out) << error;
    EXPECT_DOUBLE_EQ(ys(out.get())[0], 0.75 * ftp);
    out = evaluate("levelname(\"cogganclassic\", 0)", workout);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(parsertest::texts(out.get()), std::vector<std::string>{"Recovery"});
}

TEST_F(ExpressionDocuments, LevelsOverTheAthletesRange)
{
    if (!testSchemesRegistered())
        GTEST_SKIP() << "the scheme \"cogganclassic\" is the real one now; this test needs the test scheme";
    VXWorkoutRangeItem const week("Week", "week", 41000, 7, true);
    Frame out = evaluate("levelfrom(\"cogganclassic\", 0)", &athlete, &week);
    ASSERT_TRUE(out) << error;
    // Start 41000 and length 7 give one value a day up to 41006; the day at start plus length is
    // left out.
    EXPECT_EQ(ys(out.get(), "x"), (std::vector<double>{41000, 41001, 41002, 41003, 41004, 41005, 41006}));
    EXPECT_EQ(parsertest::units(out.get(), "unitsx"), "DATE");
    // No range, or one without a start: no days.
    out = evaluate("levelfrom(\"cogganclassic\", 0)", &athlete);
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(ys(out.get()).empty());
    VXWorkoutRangeItem const unset("Unset", "unset", NA, NA, true);
    out = evaluate("levelto(\"cogganclassic\", 0)", &athlete, &unset);
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(ys(out.get()).empty());
}

TEST_F(ExpressionDocuments, TimeInLevels)
{
    if (!testSchemesRegistered())
        GTEST_SKIP() << "the scheme \"cogganclassic\" is the real one now; this test needs the test scheme";
    athlete.addChildDocument(workout);
    // Threshold 234 W on the workout's date: 100 W is Recovery, 230 W Threshold, 400 W Neuromuscular.
    std::vector<double> const x = {1, 3, 6};
    VXDataFrame const a = series({100, 230, 400}, x, "WATTS", uHHMMSS);
    VXDataFrame const scheme = text({"cogganclassic"});
    Parser stats;
    // bin is called directly here, not through evaluate, so the document has to be set by hand.
    stats.setDocument(workout);
    Frame out(stats.bin(&a, &scheme));
    ASSERT_TRUE(out) << stats.error();
    // Each sample counts for the time since the one before it: 1 - 0, 3 - 1 and 6 - 3 seconds, put
    // into levels 0, 3 and 6 of seven. Levels without samples stay in the result as 0.
    EXPECT_EQ(ys(out.get()), (std::vector<double>{1, 0, 0, 2, 0, 0, 3}));
    EXPECT_EQ(parsertest::units(out.get()), uHHMMSS);
    EXPECT_EQ(parsertest::texts(out.get(), "x")[3], "Threshold");
}

} // namespace
