/*
 * Checks the power-duration model without fitting it: the duration table, the modelled power and
 * its inverse, the rider classes, the validity ranges and the copying of state. Tests start from a
 * new model, whose values are DBL_MAX for not available, or from the fixed parameters of
 * referenceModel(). Those setters leave pmax unset, so tests that need a valid model call
 * validModel(), which takes pmax from the curve itself.
 */
#include "data/VXPowerDuration.h"
#include "data/VXPowerDurationState.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The reference model used throughout: FRC 20 kJ, tau1 15 s, FTP 250 W, tau2 25 s, Dmax 2000 s, S -30.
VXPowerDuration referenceModel()
{
    VXPowerDuration model;
    model.setFrc(20000);
    model.setTau1(15);
    model.setFtp(250);
    model.setTau2(25);
    model.setDmax(2000);
    model.setS(-30);
    return model;
}

VXPowerDuration validModel()
{
    VXPowerDuration model = referenceModel();
    // Has to come after the other parameters are set, because resultPoint(1) is computed from
    // them. Without it pmax stays DBL_MAX and isValid() fails.
    model.setPmax(model.resultPoint(1));
    return model;
}

TEST(VXPowerDuration, PhenotypeStringNamesEveryClassAndNothingElse)
{
    EXPECT_EQ(VXPowerDuration::phenotypeString(VXPowerDuration::phenotypeNone), "--");
    EXPECT_EQ(VXPowerDuration::phenotypeString(VXPowerDuration::phenotypeAllRounder), "All-rounder");
    EXPECT_EQ(VXPowerDuration::phenotypeString(VXPowerDuration::phenotypeSprinter), "Sprinter");
    EXPECT_EQ(VXPowerDuration::phenotypeString(VXPowerDuration::phenotypeTTer), "TTer");
    EXPECT_EQ(VXPowerDuration::phenotypeString(VXPowerDuration::phenotypePursuiter), "Pursuiter");
    // Values outside the enumeration, above and below, must fall back to the text for no class.
    EXPECT_EQ(VXPowerDuration::phenotypeString(static_cast<VXPowerDuration::PhenotypeEnum>(5)), "--");
    EXPECT_EQ(VXPowerDuration::phenotypeString(static_cast<VXPowerDuration::PhenotypeEnum>(-1)), "--");
}

TEST(VXPowerDuration, DurationTableIsTheDistinctRoundedPowersOfOnePointOhFive)
{
    EXPECT_EQ(VXPowerDuration::durationsZYL3[0], 1u);
    EXPECT_EQ(VXPowerDuration::durationsZYL3[VXPowerDuration::durationCount - 1], 373926u);
    // Carried on from entry to entry, as the powers only rise. For k from 0 to 8 the power rounds
    // to 1 (1.05^8 is about 1.48), and k = 9 gives about 1.55, which rounds to the second entry,
    // 2.
    unsigned int k = 0;
    for (unsigned int i = 0; i < VXPowerDuration::durationCount; ++i) {
        // Every table entry is the rounded 1.05^k of some k; consecutive k that round alike are skipped.
        while (static_cast<unsigned int>(std::floor(std::pow(1.05, k) + 0.5)) < VXPowerDuration::durationsZYL3[i])
            ++k;
        EXPECT_EQ(static_cast<unsigned int>(std::floor(std::pow(1.05, k) + 0.5)), VXPowerDuration::durationsZYL3[i]) << i;
        // A repeated entry would pass the check above, since k would stay where it is, so the
        // strict rise needs its own check.
        if (i > 0) {
            EXPECT_LT(VXPowerDuration::durationsZYL3[i - 1], VXPowerDuration::durationsZYL3[i]);
        }
    }
    // The last entry, 373926, is reached by k = 263 at the latest; a larger k would mean that the
    // table had gone past that power.
    EXPECT_LE(k, 263u);
}

TEST(VXPowerDuration, SetKeepsOnlyTableDurationsRoundedToSeconds)
{
    VXPowerDuration model;
    EXPECT_EQ(model.value(5), DBL_MAX);
    model.set(2.4, 500);
    EXPECT_EQ(model.value(2), 500);
    EXPECT_EQ(model.value(2.4), 500);
    model.set(39.6, 380); // 40 s is not a table duration
    EXPECT_EQ(model.value(40), DBL_MAX);
    model.set(1, 900);
    model.set(1, 950);
    EXPECT_EQ(model.value(1), 950);
    // The points at 2 s and 1 s: the rejected 40 s adds none, and the second value for 1 s
    // replaces the first.
    EXPECT_EQ(model.size(), 2u);
    // 2^32 + 1 and + 2 s would wrap to 1 and 2 s when rounded to an unsigned.
    for (double const ignored : {120.0, 3600.0, 0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), 1e300, 4294967297.0, 4294967298.0})
        model.set(ignored, 100);
    EXPECT_EQ(model.size(), 2u);
    EXPECT_EQ(model.value(1), 950);
    EXPECT_EQ(model.value(4294967298.0), DBL_MAX);
}

TEST(VXPowerDuration, ModelValuesOfTheReferenceRider)
{
    VXPowerDuration const model = referenceModel();
    // The anaerobic term is FRC / t * (1 - exp(-t / tau1)), here 20000 * (1 - exp(-1 / 15)) =
    // 1289.86; the aerobic one is FTP * (1 - exp(-t / tau2)), here 250 * (1 - exp(-1 / 25)) =
    // 9.80.
    EXPECT_NEAR(model.frcPoint(1), 1289.86, 0.005);
    EXPECT_NEAR(model.ftpPoint(1), 9.80, 0.005);
    EXPECT_NEAR(model.resultPoint(1), 1299.66, 0.005);
    EXPECT_NEAR(model.resultPoint(300), 316.67, 0.005);
    // At Dmax itself the decline is still zero: 20000 / 2000 + 250 = 260.
    EXPECT_NEAR(model.resultPoint(2000), 260.00, 0.005);
    // Beyond Dmax, S * ln(t / Dmax) is added: 5.56 + 250 - 30 * ln(1.8) = 237.92.
    EXPECT_NEAR(model.resultPoint(3600), 237.92, 0.005);
    EXPECT_NEAR(model.resultPoint(4000), 234.21, 0.005);
    // The times lie on both sides of Dmax, so the two terms must add up to the total with and
    // without the decline.
    for (double const t : {0.5, 1.0, 7.0, 60.0, 1999.0, 2000.0, 2001.0, 5000.0, 100000.0})
        EXPECT_DOUBLE_EQ(model.frcPoint(t) + model.ftpPoint(t), model.resultPoint(t)) << t;
}

TEST(VXPowerDuration, NewModelIsNotAvailableAndHasNoPhenotype)
{
    VXPowerDuration const model;
    EXPECT_EQ(model.value(5), DBL_MAX);
    EXPECT_FALSE(model.isValid());
    // Unset values have to be ruled out before scoring: all three are equal here, and equal finite
    // values score as TTer.
    EXPECT_EQ(model.phenotype(), VXPowerDuration::phenotypeNone);
    for (double const v : {model.pmax(), model.frc(), model.tau1(), model.ftp(), model.tau2(), model.dmax(), model.s(),
                           model.sumsqr(), model.pmaxError(), model.frcError(), model.tau1Error(), model.ftpError(),
                           model.tau2Error(), model.dmaxError(), model.sError()})
        EXPECT_EQ(v, DBL_MAX);
}

TEST(VXPowerDuration, PhenotypeClasses)
{
    struct Case {
        double pmax, frc, ftp;
        VXPowerDuration::PhenotypeEnum expected;
    };
    // One case for each named class, then inputs where a zero, NaN or DBL_MAX in one value must
    // give no class instead of a score.
    Case const cases[] = {
        {1300, 20000, 250, VXPowerDuration::phenotypeSprinter},
        {1000, 15000, 300, VXPowerDuration::phenotypeTTer},
        {1200, 30000, 280, VXPowerDuration::phenotypePursuiter},
        {1500, 20000, 350, VXPowerDuration::phenotypeAllRounder},
        {1500, 20000, 0, VXPowerDuration::phenotypeNone},
        {0, 20000, 250, VXPowerDuration::phenotypeNone},
        // Equal finite values score like the unfitted model used to: TTer.
        {500, 500, 500, VXPowerDuration::phenotypeTTer},
        {std::numeric_limits<double>::quiet_NaN(), 20000, 250, VXPowerDuration::phenotypeNone},
        {1300, DBL_MAX, 250, VXPowerDuration::phenotypeNone},
    };
    for (Case const& c : cases) {
        VXPowerDuration model;
        model.setPmax(c.pmax);
        model.setFrc(c.frc);
        model.setFtp(c.ftp);
        EXPECT_EQ(model.phenotype(), c.expected) << c.pmax << " " << c.frc << " " << c.ftp;
    }
}

TEST(VXPowerDuration, ValidityRanges)
{
    EXPECT_TRUE(validModel().isValid());
    struct Case {
        void (VXPowerDuration::*setter)(double);
        double value;
        bool valid;
    };
    // Both ends of the Dmax range are valid, and nextafter gives the closest double outside each.
    // FTP 600, tau1 90, tau2 300 and pmax 3000 are themselves refused, whereas FRC 80000 is still
    // accepted.
    Case const cases[] = {
        {&VXPowerDuration::setDmax, 1800, true},
        {&VXPowerDuration::setDmax, 3600, true},
        {&VXPowerDuration::setDmax, std::nextafter(1800.0, 0.0), false},
        {&VXPowerDuration::setDmax, std::nextafter(3600.0, 4000.0), false},
        {&VXPowerDuration::setFtp, 600, false},
        {&VXPowerDuration::setFtp, 0, false},
        {&VXPowerDuration::setFrc, 80000, true},
        {&VXPowerDuration::setFrc, 80001, false},
        {&VXPowerDuration::setTau1, 90, false},
        {&VXPowerDuration::setTau2, 300, false},
        {&VXPowerDuration::setPmax, 3000, false},
        {&VXPowerDuration::setPmax, -1, false},
        {&VXPowerDuration::setS, 500, true}, // S has no range
        {&VXPowerDuration::setS, DBL_MAX, false},
        {&VXPowerDuration::setS, std::numeric_limits<double>::infinity(), false},
        {&VXPowerDuration::setTau1, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (Case const& c : cases) {
        // Each case changes one value of a fresh valid model, so a refusal can come only from that
        // value.
        VXPowerDuration model = validModel();
        (model.*c.setter)(c.value);
        EXPECT_EQ(model.isValid(), c.valid) << c.value;
    }
}

TEST(VXPowerDuration, DurationForPowerFindsTheModelDuration)
{
    VXPowerDuration const model = referenceModel();
    for (double const t : {2.0, 30.0, 300.0, 1500.0, 2500.0, 10000.0}) {
        double const found = model.durationForPower(model.resultPoint(t));
        ASSERT_NE(found, DBL_MAX) << t;
        // Powers are compared, not durations, because the curve flattens: near 300 s it falls by
        // about 0.22 W each second, near 2500 s by only about 0.015 W, so 0.1 W there spans more
        // than 6 s.
        EXPECT_NEAR(model.resultPoint(found), model.resultPoint(t), 0.1) << t;
    }
}

TEST(VXPowerDuration, DurationForPowerEndsForUnreachableAndInvalidPowers)
{
    // This curve starts at 1299.66 W at 1 s, so it never reaches 5000 W, and it falls to 10 W only
    // near 2000 * e^8, about 6 million seconds.
    VXPowerDuration const model = referenceModel();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Above P(1), below the model after the last doubling, at or below 0, or not a number.
    for (double const power : {5000.0, 10.0, 0.0, -100.0, nan, DBL_MAX, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(model.durationForPower(power), DBL_MAX) << power;
    // An unfitted model reaches nothing.
    EXPECT_EQ(VXPowerDuration().durationForPower(300), DBL_MAX);
    // A model with NaN parameters must end too.
    VXPowerDuration broken = referenceModel();
    // Every modelled power becomes NaN, and comparisons with NaN are false, so a search that only
    // waits for the curve to cross the power would not stop.
    broken.setTau1(nan);
    EXPECT_EQ(broken.durationForPower(300), DBL_MAX);
}

TEST(VXPowerDuration, CalculateSumsqrComparesPointsWithTheModel)
{
    VXPowerDuration model = referenceModel();
    EXPECT_EQ(model.calculateSumsqr(), 0.0);
    model.set(60, model.resultPoint(60) + 3);
    model.set(316, model.resultPoint(316) - 4);
    // The squared differences are summed, not averaged: 3 * 3 + 4 * 4 = 25. Both durations must be
    // in the table, or set() would have dropped the point.
    EXPECT_NEAR(model.calculateSumsqr(), 25.0, 1e-9);
    EXPECT_EQ(model.sumsqr(), DBL_MAX); // not stored
}

TEST(VXPowerDuration, SaveAndRestoreStateCopyTheFifteenValuesButNotThePoints)
{
    VXPowerDuration model = validModel();
    model.set(60, 400);
    VXPowerDurationState state;
    model.saveState(state);
    EXPECT_EQ(state.frc, 20000);
    EXPECT_EQ(state.s, -30);
    EXPECT_EQ(state.sumsqr, DBL_MAX);

    VXPowerDuration other;
    other.restoreState(state);
    EXPECT_EQ(other.size(), 0u);
    EXPECT_EQ(other.pmax(), model.pmax());
    EXPECT_EQ(other.dmax(), 2000);
    EXPECT_EQ(other.tau2(), 25);
    EXPECT_TRUE(other.isValid());

    // A default state holds unset values, and restoring it must overwrite the valid ones instead
    // of skipping them.
    other.restoreState(VXPowerDurationState());
    EXPECT_FALSE(other.isValid());
    EXPECT_EQ(other.ftp(), DBL_MAX);
}

} // namespace
