/*
 * Checks how the expression parser fits a power-duration model to mean maximal curves and derives
 * parameters, component curves, standard curves and profile scores from it. The fixture's call and
 * standard run one parser method, take ownership of the frame and copy the parser's error into a
 * field, so that a test can read result and message together. Document, range and validate mode
 * are state held by the parser, and tests set them before a call because the outcome depends on
 * them. Known data comes from a rider with set parameters, which the fit is expected to recover.
 */
#include "PowerDurationTestHelpers.h"

#include "athlete/VXAthleteRangeItem.h"
#include "runtime/VXDateRange.h"
#include "data/VXMeanMaxEntries.h"
#include "expressions/VXExpressionParserPowerDuration.h"
#include "app/VXApp.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutRangeItem.h"

#include <TestWorkoutDocument.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pdtest;
using statstest::scalar;
using statstest::series;
using statstest::text;
using statstest::ys;

namespace {

using Member = VXDataFrame* (VXExpressionParser::*)(VXDataFrame const*);

// Members are built in order and destroyed in reverse, so the athlete exists before the parser is
// given its address and outlives the parser.
class PowerDuration : public ::testing::Test {
protected:
    PowerDuration() { parser.setDocument(&athlete); }

    // Calls the two-argument form with an explicit gender. The error field is refreshed only here
    // and in call, so tests that go to the parser directly read parser.error() instead.
    Frame standard(VXDataFrame const& level, VXDataFrame const& gender)
    {
        Frame out(parser.pdcurve2(&level, &gender));
        error = parser.error();
        return out;
    }

    Frame call(Member member, VXDataFrame const& argument)
    {
        Frame out((parser.*member)(&argument));
        error = parser.error();
        return out;
    }

    DocumentTestApp app;
    Athlete athlete;
    Parser parser{3600};
    std::string error;
};

// The parameters of the rider's own curve, in watts and per kilogram.
TEST_F(PowerDuration, ParametersOfAKnownRider)
{
    VXPowerDuration const truth = rider();
    struct Case {
        char const* name;
        Member member;
        double watts;       // expected on the watts curve
        char const* tagW;   // its unit tag
        double perKg;       // expected on the curve per kilogram of a 70 kg rider
        char const* tagKg;
        double tolerance;   // relative
    };
    double const pmax = truth.resultPoint(1);
    // Dividing the curve by 70 kg divides the power parameters: ftp 250 becomes 250 / 70, about
    // 3.57. FRC also changes scale, as 20 kJ on the watts curve is 20000 / 70, about 286 J/kg. The
    // time parameters do not depend on weight.
    Case const cases[] = {
        {"pmax", &VXExpressionParser::pmax, pmax, "WATTS", pmax / 70, "WATTSKG", 1e-4},
        {"frc", &VXExpressionParser::frc, 20, "KILOJOULES", 20000.0 / 70, "JKG", 1e-4},
        {"tau1", &VXExpressionParser::tau1, 15, "NONE", 15, "NONE", 1e-4},
        {"ftp", &VXExpressionParser::ftp, 250, "WATTS", 250.0 / 70, "WATTSKG", 1e-4},
        {"tau2", &VXExpressionParser::tau2, 25, "NONE", 25, "NONE", 1e-4},
        {"dmax", &VXExpressionParser::dmax, 2400, "SECONDS", 2400, "SECONDS", 1e-3},
        {"s", &VXExpressionParser::s, -30, "NONE", -30.0 / 70, "NONE", 1e-3},
    };
    VXDataFrame const watts = curve();
    VXDataFrame const perKg = curve(rider(), "WATTSKG", 70);
    for (Case const& c : cases) {
        Frame out = call(c.member, watts);
        ASSERT_TRUE(out) << c.name << ": " << error;
        EXPECT_EQ(out->count(), 2u) << c.name;
        ASSERT_EQ(ys(out.get()).size(), 1u);
        // The tolerance is relative, so it is multiplied by the magnitude; s is -30 and would
        // otherwise give a negative bound. For ftp the margin is 250 * 1e-4 = 0.025.
        EXPECT_NEAR(ys(out.get())[0], c.watts, std::fabs(c.watts) * c.tolerance) << c.name;
        EXPECT_EQ(units(out.get()), c.tagW) << c.name;
        out = call(c.member, perKg);
        ASSERT_TRUE(out) << c.name << ": " << error;
        EXPECT_NEAR(ys(out.get())[0], c.perKg, std::fabs(c.perKg) * c.tolerance) << c.name;
        EXPECT_EQ(units(out.get()), c.tagKg) << c.name;
    }

    struct Tagged {
        Member member;
        char const* tagW;
        char const* tagKg;
    };
    // Only the tags are compared in this table. Power and work errors carry tags ending in _E,
    // while tau1e, tau2e and se stay at NONE and dmaxe keeps plain SECONDS.
    Tagged const errors[] = {
        {&VXExpressionParser::pmaxe, "WATTS_E", "WATTSKG_E"}, {&VXExpressionParser::frce, "KILOJOULES_E", "JKG_E"},
        {&VXExpressionParser::tau1e, "NONE", "NONE"},         {&VXExpressionParser::ftpe, "WATTS_E", "WATTSKG_E"},
        {&VXExpressionParser::tau2e, "NONE", "NONE"},         {&VXExpressionParser::dmaxe, "SECONDS", "SECONDS"},
        {&VXExpressionParser::se, "NONE", "NONE"},            {&VXExpressionParser::phenotype, "PHENOTYPE", "PHENOTYPE"},
        {&VXExpressionParser::sumsqr, "NONE", "NONE"},
    };
    for (Tagged const& t : errors) {
        Frame out = call(t.member, watts);
        ASSERT_TRUE(out) << t.tagW << ": " << error;
        EXPECT_EQ(units(out.get()), t.tagW);
        out = call(t.member, perKg);
        ASSERT_TRUE(out);
        EXPECT_EQ(units(out.get()), t.tagKg);
    }
    Frame phenotype = call(&VXExpressionParser::phenotype, watts);
    // The class is a whole number from 0 to 4 stored as a double, which the comparison with its
    // own floor checks.
    double const cls = ys(phenotype.get())[0];
    EXPECT_EQ(cls, std::floor(cls));
    EXPECT_GE(cls, 0);
    EXPECT_LE(cls, 4);
    // The curve is produced from the same model that is fitted, so almost no residual may remain.
    Frame sumsqr = call(&VXExpressionParser::sumsqr, watts);
    EXPECT_LT(ys(sumsqr.get())[0], 1e-3);
}

// FRC in watts data comes in kilojoules and shows as such: a fitted 20000 J is 20 kJ, not
// 0.02 kJ; the athlete's FRC variable shows the same way.
TEST_F(PowerDuration, FrcInKilojoulesShowsUnscaled)
{
    Frame out = call(&VXExpressionParser::frc, curve());
    ASSERT_TRUE(out) << error;
    // The local name hides the helper function units even within its own initialiser, hence the
    // qualified call.
    VXUnits const* units = app.unitsWithTag(pdtest::units(out.get()));
    EXPECT_EQ(units->scale(ys(out.get())[0]), ys(out.get())[0]);
    EXPECT_EQ(units->scaleAndFormat(20, std::numeric_limits<int>::max()), "20");
    EXPECT_EQ(units->unscale(20), 20);
    // This frame hides the fixture's error string for the rest of the test.
    Frame error = call(&VXExpressionParser::frce, curve());
    ASSERT_TRUE(error);
    EXPECT_EQ(app.unitsWithTag(pdtest::units(error.get()))->scale(1.5), 1.5);
    EXPECT_EQ(app.unitsForVariable(vFRC, UnitsMetric)->tag(), uKILOJOULES);
    EXPECT_EQ(app.unitsForVariable(vFRC, UnitsEnglish)->tag(), uKILOJOULES);
    // Work stays in joules shown as kilojoules.
    EXPECT_EQ(app.unitsWithTag(uKJ)->scale(20000), 20);

    // A not-available FRC stays not available rather than becoming a number.
    EXPECT_EQ(exprpd::kilojoules(NA), NA);
    EXPECT_EQ(exprpd::kilojoules(20000), 20);
}

TEST_F(PowerDuration, RefusedArguments)
{
    VXDataFrame const good = curve();
    // Two tags in unitsy leave the unit of y undecided, which is reported as a missing y and not
    // as a wrong argument.
    VXDataFrame twoUnits = good;
    twoUnits.deleteVector("unitsy");
    twoUnits.addVector("unitsy", statstest::texts({"WATTS", "WATTS"}));
    VXDataFrame noUnitsx = good;
    noUnitsx.deleteVector("unitsx");
    VXDataFrame emptyUnitsx = good;
    emptyUnitsx.deleteVector("unitsx");
    emptyUnitsx.addVector("unitsx", statstest::texts({}));
    std::vector<double> const x = ys(&good, "x");
    std::vector<double> const y = ys(&good);
    struct Case {
        VXDataFrame argument;
        bool message; // the argument-error message, else "Internal error; missing Y vector."
    };
    // Apart from twoUnits, each case spoils one thing: the x tag, the y tag or the x tag vector
    // itself. The tag match is exact, so "watts" in lower case is refused.
    Case const cases[] = {
        {twoUnits, false},
        {series(y, x, "WATTS", "HHMMSS"), true},
        {series(y, x, "WATTS", "KM"), true},
        {series(y, x, "KPH", "HMSSHORT"), true},
        {series(y, x, "watts", "HMSSHORT"), true},
        {noUnitsx, true},
        {emptyUnitsx, true},
    };
    struct Member2 {
        Member member;
        char const* base;
    };
    // The message names the base function: a refusal from ftpe speaks of ftp, and one from frce of
    // frc.
    Member2 const members[] = {{&VXExpressionParser::ftp, "ftp"},         {&VXExpressionParser::ftpe, "ftp"},
                               {&VXExpressionParser::frce, "frc"},        {&VXExpressionParser::sumsqr, "sumsqr"},
                               {&VXExpressionParser::pmaxe, "pmax"},      {&VXExpressionParser::frccurve, "frccurve"},
                               {&VXExpressionParser::ftpcurve, "ftpcurve"}, {&VXExpressionParser::pdcurve, "pdcurve"}};
    for (Member2 const& m : members) {
        std::string const refusal =
            std::string("Expecting mean maximal power data in watts or watts/kg as argument to ") + m.base + ".";
        for (Case const& c : cases) {
            EXPECT_FALSE(call(m.member, c.argument)) << m.base;
            EXPECT_EQ(error, c.message ? refusal : "Internal error; missing Y vector.") << m.base;
        }
        // Without "x": null and no new message.
        parser.setError("older");
        EXPECT_FALSE(call(m.member, scalar(250, "WATTS"))) << m.base;
        // A single number without x is a level to pdcurve, and 250 is no level, so here pdcurve
        // alone replaces the seeded text.
        EXPECT_EQ(error, m.member == &VXExpressionParser::pdcurve ? "Unrecognized standard." : "older") << m.base;
        parser.setError("");
    }
}

TEST_F(PowerDuration, NoAthleteNoRefusedFitNoMessage)
{
    VXDataFrame const good = curve();
    TestDocument home("/data/home.zyl4home", "homedocument");
    Member const members[] = {&VXExpressionParser::ftp, &VXExpressionParser::frccurve, &VXExpressionParser::pdcurve,
                              &VXExpressionParser::pdprofile};
    for (Member m : members) {
        for (bool validating : {false, true}) {
            parser.setValidate(validating);
            for (VXDocumentBase* doc : {static_cast<VXDocumentBase*>(nullptr), static_cast<VXDocumentBase*>(&home)}) {
                parser.setDocument(doc);
                // The seeded text must survive, which shows that a missing athlete neither sets
                // nor clears the error. Both a null document and one that leads to no athlete
                // count as missing, with validation on or off.
                parser.setError("older");
                EXPECT_FALSE(call(m, good));
                EXPECT_EQ(error, "older");
            }
        }
    }
    parser.setValidate(false);
    parser.setDocument(&athlete);
    // A curve that never reaches 2400 s: the fit refuses it, silently.
    VXDataFrame const shortCurve = curve(rider(), "WATTS", 1, 600);
    // Clears the seeded text, so that an empty error below means the refused fit said nothing.
    parser.setError("");
    EXPECT_FALSE(call(&VXExpressionParser::ftp, shortCurve));
    EXPECT_FALSE(call(&VXExpressionParser::ftpcurve, shortCurve));
    EXPECT_EQ(error, "");
}

TEST_F(PowerDuration, ValidateOnlyShapesWithoutFitting)
{
    parser.setValidate(true);
    // Too short to fit: validate mode does not try.
    VXDataFrame const shortCurve = curve(rider(), "WATTSKG", 70, 600);
    Frame out = call(&VXExpressionParser::ftp, shortCurve);
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(ys(out.get()).empty());
    EXPECT_EQ(units(out.get()), "WATTSKG");
    out = call(&VXExpressionParser::frc, shortCurve);
    EXPECT_EQ(units(out.get()), "JKG");
    out = call(&VXExpressionParser::frccurve, shortCurve);
    ASSERT_TRUE(out);
    EXPECT_TRUE(ys(out.get(), "x").empty());
    EXPECT_FALSE(out->vectorByName("params"));
    EXPECT_EQ(units(out.get(), "unitsx"), "HMSSHORT");
    // No range is set in this test; outside validate mode pdprofile would stop at that.
    out = call(&VXExpressionParser::pdprofile, shortCurve);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(units(out.get()), "NONE");
}

TEST_F(PowerDuration, ComponentCurvesForTheWorkoutsAthlete)
{
    TestWorkoutDocument workout("/data/a/2013/ride.zyl4");
    athlete.addChildDocument(&workout);
    // The parser is given the workout, not the athlete, so the athlete has to be found through the
    // parent link made just above.
    parser.setDocument(&workout);
    VXDataFrame const watts = curve();
    Frame frc = call(&VXExpressionParser::frccurve, watts);
    Frame ftp = call(&VXExpressionParser::ftpcurve, watts);
    ASSERT_TRUE(frc && ftp) << error;
    std::vector<double> const x = ys(&watts, "x");
    EXPECT_EQ(ys(frc.get(), "x"), x);
    EXPECT_EQ(units(frc.get(), "unitsx"), "HMSSHORT");
    EXPECT_EQ(units(frc.get()), "WATTS");
    EXPECT_EQ(ys(frc.get(), "params").size(), 16u);
    std::vector<double> const f = ys(frc.get());
    std::vector<double> const t = ys(ftp.get());
    std::vector<double> const y = ys(&watts);
    // The two components must add up to the input within 0.1 percent at every duration, since they
    // split one fitted model.
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(f[i] + t[i], y[i], 1e-3 * y[i]) << x[i];
    // The first component fades as the duration grows; the second builds up, and is compared at
    // the middle of the curve.
    EXPECT_GT(f.front(), f.back());
    EXPECT_LT(t.front(), t[x.size() / 2]);
    // The workout is a local that dies before the fixture's athlete, so the link is removed first.
    athlete.removeChildDocument(&workout);
}

TEST_F(PowerDuration, StandardCurves)
{
    VXWorkoutRangeItem const range("All", "all", 0, 3600, true);
    parser.setRange(&range);
    Frame out(parser.evaluate("pdcurve(\"Good\", \"Woman\")", &athlete, &range, {}));
    ASSERT_TRUE(out) << parser.error();
    VXMeanMaxEntries grid;
    grid.setMaxDuration(3600);
    std::vector<double> durations;
    for (VXMeanMaxEntry const& e : grid.entries)
        durations.push_back(e.target);
    EXPECT_EQ(ys(out.get(), "x"), durations);
    EXPECT_EQ(units(out.get(), "unitsx"), "HMSSHORT");
    EXPECT_EQ(units(out.get()), "WATTSKG");
    std::vector<double> const params = ys(out.get(), "params");
    ASSERT_EQ(params.size(), 16u);
    // Slot 6 holds the FTP of the row, the same 2.99 that is put into the model below;
    // FittedModelCurve reads 250 from the same slot.
    EXPECT_EQ(params[6], 2.99);
    EXPECT_EQ(params[0], NA);
    // Well below Dmax the curve is the model of the row.
    VXPowerDuration good;
    good.setFrc(225.1);
    good.setTau1(16.1);
    good.setFtp(2.99);
    good.setTau2(23.7);
    good.setDmax(2571);
    good.setS(-0.409);
    EXPECT_DOUBLE_EQ(ys(out.get())[59], good.resultPoint(durations[59]));

    // The levels by key or number, the genders by first letter.
    struct Case {
        VXDataFrame level;
        VXDataFrame gender;
        char const* message; // null: the result equals the reference
        Frame const* reference;
    };
    Frame men = standard(text({"good"}), text({"male"}));
    Frame women = standard(text({"worldclass"}), text({"female"}));
    Frame first = standard(text({"untrained"}), text({"male"}));
    ASSERT_TRUE(men && women && first);
    // Level numbers are rounded and must land on 0 to 7: -0.4 gives 0 and 7.4 gives 7, while -0.5
    // and 7.5 fall outside. The level is checked before the gender, so "bad" with "x" complains
    // about the standard. "very good" with a space is no key, but "verygood" gets as far as the
    // gender check.
    Case const cases[] = {
        {scalar(3), text({"m"}), nullptr, &men},
        {scalar(3), text({"boy"}), nullptr, &men},
        {scalar(7.4), text({"girl"}), nullptr, &women},
        {scalar(7.4), text({"Female"}), nullptr, &women},
        {scalar(-0.4), text({"MALE"}), nullptr, &first},
        {text({"GOOD"}), text({"male"}), nullptr, &men},
        {text({"very good"}), text({"male"}), "Unrecognized standard.", nullptr},
        {text({"verygood"}), text({"x"}), "Unrecognized gender.", nullptr},
        {text({"verygood"}), scalar(1), "Unrecognized gender.", nullptr},
        {text({"verygood"}), text({""}), "Unrecognized gender.", nullptr},
        {text({"bad"}), text({"x"}), "Unrecognized standard.", nullptr},
        {scalar(7.5), text({"f"}), "Unrecognized standard.", nullptr},
        {scalar(-0.5), text({"f"}), "Unrecognized standard.", nullptr},
        {scalar(1e300), text({"f"}), "Unrecognized standard.", nullptr},
        {scalar(NA), text({"f"}), "Unrecognized standard.", nullptr},
        {statstest::value({1, 2}), text({"f"}), "Unrecognized standard.", nullptr},
    };
    for (Case const& c : cases) {
        parser.setError("");
        Frame got(parser.pdcurve2(&c.level, &c.gender));
        if (c.message) {
            EXPECT_FALSE(got);
            EXPECT_EQ(parser.error(), c.message);
        } else {
            ASSERT_TRUE(got) << parser.error();
            EXPECT_EQ(ys(got.get()), ys(c.reference->get()));
        }
    }

    // A level alone takes the athlete's gender.
    athlete.setGender("female");
    Frame own = call(&VXExpressionParser::pdcurve, text({"excellent"}));
    Frame explicitFemale = standard(text({"excellent"}), text({"female"}));
    ASSERT_TRUE(own && explicitFemale);
    EXPECT_EQ(ys(own.get()), ys(explicitFemale.get()));
    EXPECT_EQ(ys(own.get(), "params"), ys(explicitFemale.get(), "params"));
    athlete.setGender("male");
    parser.setError("");
    // The same two numbers that pdcurve2 refuses with a message are refused silently by pdcurve.
    EXPECT_FALSE(call(&VXExpressionParser::pdcurve, statstest::value({1, 2})));
    EXPECT_EQ(parser.error(), "");

    // Validate mode checks the arguments and needs no range.
    parser.setRange(nullptr);
    EXPECT_FALSE(standard(text({"good"}), text({"m"})));
    EXPECT_EQ(parser.error(), "Internal error. Missing range.") << "outside validate mode the range is needed";
    parser.setValidate(true);
    Frame shaped = standard(text({"good"}), text({"m"}));
    ASSERT_TRUE(shaped);
    EXPECT_TRUE(ys(shaped.get()).empty());
    EXPECT_EQ(units(shaped.get()), "WATTSKG");
    // Validation still rejects a bad gender, although no curve is computed.
    EXPECT_FALSE(standard(text({"good"}), text({"x"})));
    EXPECT_EQ(parser.error(), "Unrecognized gender.");
}

TEST_F(PowerDuration, LongestWorkoutNotAvailable)
{
    Parser noLongest(NA);
    noLongest.setDocument(&athlete);
    VXWorkoutRangeItem const range("All", "all", 0, 3600, true);
    noLongest.setRange(&range);
    noLongest.setError("");
    VXDataFrame const good = text({"good"});
    VXDataFrame const m = text({"m"});
    // Level and gender are ones that StandardCurves accepts; the NA given to the constructor is
    // what prevents the curve, and no message explains it.
    EXPECT_FALSE(Frame(noLongest.pdcurve2(&good, &m)));
    EXPECT_EQ(noLongest.error(), "");
    EXPECT_EQ(noLongest.instances, 1);
}

TEST_F(PowerDuration, FittedModelCurve)
{
    VXDataFrame const watts = curve();
    Frame out = call(&VXExpressionParser::pdcurve, watts);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(ys(out.get(), "x"), ys(&watts, "x"));
    EXPECT_EQ(units(out.get()), "WATTS");
    // Given a curve instead of a level, pdcurve returns the model fitted to it: the rider's 250 is
    // back in slot 6 and the input durations are kept.
    EXPECT_NEAR(ys(out.get(), "params")[6], 250, 1e-3);
    EXPECT_NEAR(ys(out.get())[10], ys(&watts)[10], 1e-3);
    out = call(&VXExpressionParser::pdcurve, curve(rider(), "WATTSKG", 70));
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(units(out.get()), "WATTSKG");
}

TEST(PowerProfile, ScoresAmongTheStandards)
{
    double const standards[8] = {2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5};
    struct Case {
        double f;
        double score;
    };
    // Below the lowest standard the score is proportional: 1.5 / 2.0 * 10 = 7.5. Between standards
    // it is 10 plus the index plus the fraction of the step: 4.2 lies 0.2 / 0.5 past the 4.0 at
    // index 4, hence 14.4. At or above the top one, 5.5, there is no score.
    Case const cases[] = {{1.5, 7.5}, {2.0, 10}, {2.25, 10.5}, {4.2, 14.4}, {5.5, NA}, {6.0, NA}, {NA, NA}, {0, 0}};
    for (Case const& c : cases) {
        // NA is an ordinary value that equals itself, so it can be tested with ==, which a NaN
        // would not allow.
        if (c.score == NA)
            EXPECT_EQ(exprpd::profileScore(c.f, standards), NA) << c.f;
        else
            EXPECT_NEAR(exprpd::profileScore(c.f, standards), c.score, 1e-12) << c.f;
    }
}

// The profile sets the fitted model against the standards at the same grid durations, and an
// athlete range's days do not size the grid as seconds.
TEST_F(PowerDuration, ProfileComparesAtTheGridDurations)
{
    VXDataFrame const perKg = curve(rider(), "WATTSKG", 70);
    EXPECT_FALSE(call(&VXExpressionParser::pdprofile, perKg));
    EXPECT_EQ(error, "Internal error. Missing range.");
    // Still without a range, a curve in plain watts is refused for its units, so the units are
    // checked before the range.
    EXPECT_FALSE(call(&VXExpressionParser::pdprofile, curve()));
    EXPECT_EQ(error, "Expecting mean maximal power data in watts/kg as argument to pdprofile.");

    VXDate const today = VXDate::currentDate();
    VXAthleteRangeItem const days("", "", VXDateRange(today - 89, today), false);
    for (VXRangeItemBase const* range : {static_cast<VXRangeItemBase const*>(&days)}) {
        parser.setRange(range);
        Frame out = call(&VXExpressionParser::pdprofile, perKg);
        ASSERT_TRUE(out) << error;
        EXPECT_EQ(units(out.get()), "NONE");
        EXPECT_EQ(units(out.get(), "unitsx"), "HMSSHORT");
        VXMeanMaxEntries grid;
        grid.setMaxDuration(7185);
        std::vector<double> durations;
        for (VXMeanMaxEntry const& e : grid.entries)
            durations.push_back(e.target);
        // The curve's reach, not 90 "seconds".
        EXPECT_EQ(ys(out.get(), "x"), durations);
        std::vector<double> const scores = ys(out.get());
        ASSERT_EQ(scores.size(), durations.size());
        // At each grid duration the score places the model's own value there among the
        // standards there (the model is the rider's, fitted back exactly away from Dmax).
        VXDataFrame gridFrame;
        // The frame needs only x: the standard of each level is then computed at precisely these
        // durations.
        gridFrame.addVector("x", statstest::numbers(durations));
        std::vector<std::vector<double>> levels;
        for (unsigned int level = 1; level <= 8; ++level) {
            Frame s(gridFrame.powerDurationCurveFit("x", "y", "", "", "", "male", level));
            levels.push_back(ys(s.get()));
        }
        VXPowerDuration const model = rider();
        for (size_t i = 0; i < durations.size(); ++i) {
            if (durations[i] > 1500)
                break; // away from the smoothing about Dmax
            double here[8];
            // Turns the level-by-duration table around to collect the eight standards at one
            // duration.
            for (int l = 0; l < 8; ++l)
                here[l] = levels[static_cast<size_t>(l)][i];
            // The model gives watts, so it is divided by the 70 kg behind the input curve to be
            // comparable with standards per kilogram.
            double const expected = exprpd::profileScore(model.resultPoint(durations[i]) / 70, here);
            if (expected == NA)
                EXPECT_EQ(scores[i], NA) << durations[i];
            else
                EXPECT_NEAR(scores[i], expected, 1e-3) << durations[i];
        }
    }

    // A workout range sizes the grid by its length in seconds.
    VXWorkoutRangeItem const hour("All", "all", 0, 3600, true);
    parser.setRange(&hour);
    Frame out = call(&VXExpressionParser::pdprofile, perKg);
    ASSERT_TRUE(out) << error;
    // The same curve filled a grid up to 7185 seconds above, so the shorter grid comes from the
    // range.
    EXPECT_EQ(ys(out.get(), "x").size(), 142u);
}

} // namespace
