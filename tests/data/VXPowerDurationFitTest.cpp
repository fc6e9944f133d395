#include "data/VXPowerDuration.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Parameters {
    double frc, tau1, ftp, tau2, dmax, s;
};

VXPowerDuration modelWith(Parameters const& p)
{
    VXPowerDuration model;
    model.setFrc(p.frc);
    model.setTau1(p.tau1);
    model.setFtp(p.ftp);
    model.setTau2(p.tau2);
    model.setDmax(p.dmax);
    model.setS(p.s);
    return model;
}

// A model holding the points of the given curve at every table duration up to the longest.
VXPowerDuration pointsFrom(VXPowerDuration const& curve, double longest)
{
    VXPowerDuration model;
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if (duration <= longest)
            model.set(duration, curve.resultPoint(duration));
    }
    return model;
}

void expectRelativelyNear(double actual, double expected, double relative, char const* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << what;
}

TEST(VXPowerDurationFit, RecoversTheParametersOfItsOwnCurve)
{
    Parameters const truth = {20000, 15, 250, 25, 2400, -30};
    VXPowerDuration model = pointsFrom(modelWith(truth), 7185);
    ASSERT_TRUE(model.solve());
    expectRelativelyNear(model.frc(), truth.frc, 1e-5, "FRC");
    expectRelativelyNear(model.tau1(), truth.tau1, 1e-5, "tau1");
    expectRelativelyNear(model.ftp(), truth.ftp, 1e-5, "FTP");
    expectRelativelyNear(model.dmax(), truth.dmax, 1e-5, "Dmax");
    expectRelativelyNear(model.s(), truth.s, 1e-5, "S");
    EXPECT_EQ(model.tau2(), 25);
    EXPECT_EQ(model.tau2Error(), 0);
    EXPECT_LT(model.sumsqr(), 1e-3);
    EXPECT_LT(model.mostStageIterations(), 100u);
    EXPECT_TRUE(model.lastStageConverged());
    EXPECT_DOUBLE_EQ(model.pmax(), model.resultPoint(1));
    EXPECT_TRUE(model.isValid());
}

// Riders of different kinds; tau2 stays at the 25 s the fit starts from.
TEST(VXPowerDurationFit, RecoversRidersAcrossTheValidRange)
{
    Parameters const riders[] = {
        {12000, 10, 180, 25, 1900, -15},
        {30000, 25, 320, 25, 3000, -60},
        {18000, 8, 400, 25, 2200, -40},
        {45000, 30, 220, 25, 3500, -10},
    };
    for (Parameters const& truth : riders) {
        VXPowerDuration model = pointsFrom(modelWith(truth), 14227);
        ASSERT_TRUE(model.solve()) << truth.frc;
        expectRelativelyNear(model.frc(), truth.frc, 1e-4, "FRC");
        expectRelativelyNear(model.tau1(), truth.tau1, 1e-4, "tau1");
        expectRelativelyNear(model.ftp(), truth.ftp, 1e-4, "FTP");
        expectRelativelyNear(model.dmax(), truth.dmax, 1e-3, "Dmax");
        expectRelativelyNear(model.s(), truth.s, 1e-3, "S");
        EXPECT_LT(model.mostStageIterations(), 150u) << truth.frc;
    }
}

TEST(VXPowerDurationFit, NoisyCurveFitsCloselyWithErrorsOfTheRightSize)
{
    Parameters const truth = {20000, 15, 250, 25, 2400, -30};
    VXPowerDuration const curve = modelWith(truth);
    VXPowerDuration model;
    unsigned int index = 0;
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if (duration > 10000)
            break;
        // A deterministic wobble of +-2 W.
        model.set(duration, curve.resultPoint(duration) + 2.0 * std::sin(1.7 * index++));
    }
    ASSERT_TRUE(model.solve());
    EXPECT_NEAR(model.ftp(), 250, 2.5);
    EXPECT_NEAR(model.frc(), 20000, 600);
    EXPECT_GT(model.ftpError(), 0);
    EXPECT_LT(model.ftpError(), 5);
    EXPECT_GT(model.pmaxError(), 0);
    EXPECT_NEAR(model.sumsqr(), model.calculateSumsqr(), model.sumsqr() * 0.05);
    EXPECT_GE(model.dmax(), 1800);
    EXPECT_LE(model.dmax(), 3600);
}

TEST(VXPowerDurationFit, DmaxIsPinnedToItsRange)
{
    // A decline that starts early or late is fitted with Dmax held at the nearer end.
    for (double const dmax : {1200.0, 5000.0}) {
        VXPowerDuration model = pointsFrom(modelWith({20000, 15, 250, 25, dmax, -30}), 14227);
        ASSERT_TRUE(model.solve()) << dmax;
        EXPECT_EQ(model.dmax(), dmax < 1800 ? 1800 : 3600);
        EXPECT_NE(model.sumsqr(), DBL_MAX);
    }
}

TEST(VXPowerDurationFit, TooShortPointsLeaveTheModelAlone)
{
    VXPowerDuration model = pointsFrom(modelWith({20000, 15, 250, 25, 2400, -30}), 2339);
    model.setFtp(123);
    EXPECT_FALSE(model.solve());
    EXPECT_EQ(model.sumsqr(), DBL_MAX);
    EXPECT_EQ(model.ftp(), 123);
    model.set(2456, 255);
    EXPECT_TRUE(model.solve());
    EXPECT_NE(model.ftp(), 123);

    VXPowerDuration empty;
    EXPECT_FALSE(empty.solve());
}

TEST(VXPowerDurationFit, FailedStagesAreReportedAsFailure)
{
    // Every power the same: the anaerobic and aerobic terms cannot be told apart well enough,
    // and a fit from flat points must not claim success with its starting guesses.
    VXPowerDuration flat;
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if (duration <= 7185)
            flat.set(duration, 0);
    }
    EXPECT_FALSE(flat.solve());

    // Two points up to 2400 s: fewer than the three free parameters of the first stage, so
    // the fit stops before its first step. The starting guesses it leaves look plausible,
    // which must not pass for a fit.
    VXPowerDuration sparse;
    sparse.set(5, 800);
    sparse.set(10, 500);
    sparse.set(3135, 240);
    EXPECT_FALSE(sparse.solve());
    EXPECT_EQ(sparse.sumsqr(), DBL_MAX);
    EXPECT_TRUE(sparse.isValid());
    EXPECT_EQ(sparse.tau2(), 25);
    EXPECT_EQ(sparse.s(), -50);

    // One point beyond Dmax: its Dmax and S columns are alike and the second stage fails
    // after a good first stage.
    VXPowerDuration const curve = modelWith({20000, 15, 250, 25, 2400, -30});
    VXPowerDuration oneLong;
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if (duration <= 1200 || duration == 2456)
            oneLong.set(duration, curve.resultPoint(duration));
    }
    EXPECT_FALSE(oneLong.solve());
    EXPECT_EQ(oneLong.sumsqr(), DBL_MAX);
}

TEST(VXPowerDurationFit, PointsWithoutAPowerAreLeftOut)
{
    Parameters const truth = {20000, 15, 250, 25, 2400, -30};
    VXPowerDuration model = pointsFrom(modelWith(truth), 7185);
    model.set(60, DBL_MAX);
    model.set(1241, std::numeric_limits<double>::quiet_NaN());
    model.set(3, std::numeric_limits<double>::infinity());
    ASSERT_TRUE(model.solve());
    expectRelativelyNear(model.ftp(), 250, 1e-5, "FTP");
    expectRelativelyNear(model.frc(), 20000, 1e-5, "FRC");

    // Without a power at the long end there is nothing long enough to fit.
    VXPowerDuration shortOnly = pointsFrom(modelWith(truth), 2339);
    shortOnly.set(2456, DBL_MAX);
    EXPECT_FALSE(shortOnly.solve());
}

TEST(VXPowerDurationFit, GuessesWithoutShortOrThresholdPoints)
{
    // No points from 3 s to 5 s and none from 900 s to 1200 s: the fit still starts and works.
    Parameters const truth = {20000, 15, 250, 25, 2400, -30};
    VXPowerDuration const curve = modelWith(truth);
    VXPowerDuration model;
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if ((duration >= 3 && duration <= 5) || (duration >= 900 && duration <= 1200) || duration > 7185)
            continue;
        model.set(duration, curve.resultPoint(duration));
    }
    ASSERT_TRUE(model.solve());
    expectRelativelyNear(model.ftp(), 250, 1e-4, "FTP");
}

TEST(VXPowerDurationFit, StageWithoutFreeParametersChangesNothing)
{
    VXPowerDuration model = modelWith({20000, 15, 250, 25, 2400, -30});
    double const durations[] = {1, 10, 100, 1000, 3000};
    double const powers[] = {1000, 900, 400, 260, 240};
    bool const none[6] = {};
    EXPECT_EQ(model.solvLSF(5, durations, powers, none), DBL_MAX);
    EXPECT_EQ(model.frc(), 20000);
    EXPECT_EQ(model.pmax(), DBL_MAX);
    // Fewer points than free parameters.
    bool const three[6] = {true, true, true, false, false, false};
    EXPECT_EQ(model.solvLSF(2, durations, powers, three), DBL_MAX);
    EXPECT_EQ(model.tau1(), 15);
}

TEST(VXPowerDurationFit, ParameterAtZeroDoesNotStallTheStage)
{
    // S at 0 and not free: its step is 0 and the stage must still converge early.
    Parameters const truth = {20000, 15, 250, 25, 2400, 0};
    VXPowerDuration const curve = modelWith(truth);
    std::vector<double> durations;
    std::vector<double> powers;
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if (duration > 2400)
            break;
        durations.push_back(duration);
        powers.push_back(curve.resultPoint(duration));
    }
    VXPowerDuration model = modelWith({15000, 10, 220, 25, 2400, 0});
    bool const freeParameters[6] = {true, true, true, false, false, false};
    double const sumsq = model.solvLSF(static_cast<int>(durations.size()), durations.data(), powers.data(), freeParameters);
    ASSERT_NE(sumsq, DBL_MAX);
    EXPECT_TRUE(model.lastStageConverged());
    EXPECT_LT(model.lastStageIterations(), 150u);
    expectRelativelyNear(model.ftp(), 250, 1e-4, "FTP");
    EXPECT_EQ(model.s(), 0);
}

TEST(VXPowerDurationFit, ParametersAreHeldAtTheirBounds)
{
    // Points that want S above 0 (power rising beyond Dmax): S stops at 0 and Dmax never
    // goes below 1000 s.
    VXPowerDuration const curve = modelWith({20000, 15, 250, 25, 2400, 0});
    std::vector<double> durations;
    std::vector<double> powers;
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if (duration > 7185)
            break;
        durations.push_back(duration);
        powers.push_back(curve.resultPoint(duration) + (duration > 2400 ? 5.0 * std::log(duration / 2400.0) : 0.0));
    }
    VXPowerDuration model = modelWith({20000, 15, 250, 25, 2400, -5});
    bool const freeParameters[6] = {true, true, true, false, true, true};
    model.solvLSF(static_cast<int>(durations.size()), durations.data(), powers.data(), freeParameters);
    EXPECT_LE(model.s(), 0);
    EXPECT_GE(model.dmax(), 1000);
}

TEST(VXPowerDurationFit, EarlierMethodsFitTheirOwnCurve)
{
    Parameters const truth = {20000, 15, 250, 25, 2400, -30};
    VXPowerDuration const curve = modelWith(truth);
    std::vector<double> durations;
    std::vector<double> powers;
    for (unsigned int duration : VXPowerDuration::durationsZYL3) {
        if (duration > 7185)
            break;
        durations.push_back(duration);
        powers.push_back(curve.resultPoint(duration));
    }
    unsigned int const n = static_cast<unsigned int>(durations.size());
    using Method = bool (VXPowerDuration::*)(unsigned int, double const*, double const*);
    for (Method const method : {&VXPowerDuration::solveMethod1, &VXPowerDuration::solveMethod2, &VXPowerDuration::solveMethod3}) {
        VXPowerDuration model;
        if ((model.*method)(n, durations.data(), powers.data())) {
            EXPECT_NEAR(model.ftp(), 250, 2.5);
            EXPECT_GE(model.dmax(), 1800);
            EXPECT_LE(model.dmax(), 3600);
        }
        VXPowerDuration none;
        EXPECT_FALSE((none.*method)(0, durations.data(), powers.data()));
    }
}

} // namespace
