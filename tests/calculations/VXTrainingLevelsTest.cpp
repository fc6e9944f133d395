/*
 * Checks the schemes that divide power, heart rate or pace into training levels. A scheme is made
 * from its key and stays empty until calculateLevels gets an athlete and a date; it then looks up
 * its reference value for that date and builds its list, most intense level first. Lookups,
 * percentages and the text table all read that list. The individualised power scheme works
 * differently: it fits a model to the athlete's power curve of ninety days and keeps the result in
 * a cache shared by all scheme objects, which its tests therefore clear.
 */
#include "CalcTestHelpers.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "calculations/VXCogganOptimizedPowerLevels.h"
#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "data/VXPowerDuration.h"
#include "data/VXVector.h"
#include "runtime/VXLock.h"

#include <PlainDocument.h>
#include <TestApp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace calctest;

namespace {

using Scheme = std::unique_ptr<VXTrainingLevelCalculatorBase>;

class TrainingLevels : public ::testing::Test {
protected:
    // Makes a scheme and fills it from the fixture's athlete in one step. The athlete's values
    // must be set before the call, since the levels are worked out here and do not follow later
    // changes. An unknown key is reported as a failure and gives back null.
    Scheme calculated(std::string const& key, VXDate const& date = VXDate(2024, 6, 1))
    {
        Scheme scheme(trainingLevelsCalculator(key));
        EXPECT_NE(scheme, nullptr) << key;
        if (scheme)
            scheme->calculateLevels(asAthlete(athlete), date);
        return scheme;
    }
    // Collects the level names in index order, so that one comparison checks their number,
    // spelling and order together.
    std::vector<std::string> names(VXTrainingLevelCalculatorBase const& scheme)
    {
        std::vector<std::string> out;
        for (unsigned int i = 0; i < scheme.count(); ++i)
            out.push_back(scheme.name(i));
        return out;
    }

    TestApp app;
    FakeAthlete athlete;
};

TEST_F(TrainingLevels, KeysMakeTheirSchemesExactly)
{
    struct Case {
        char const* key;
        char const* title;
    };
    Case const cases[] = {
        {"cogganoptimized", "Coggan Individualized Power Levels"},
        {"cogganclassic", "Coggan Classic Power Levels"},
        {"ctspower", "CTS Power Levels"},
        {"rstpower", "RST Sport Power Levels"},
        {"cogganhr", "Coggan Heart Rate Levels"},
        {"frielhr", "Friel Heart Rate Levels"},
        {"usachr", "USA Cycling Heart Rate Levels"},
        {"bcfhr", "BCF Heart Rate Levels"},
        {"frielpace", "Friel Pace Levels"},
        {"pzipace", "PZI Pace Levels"},
    };
    for (Case const& c : cases) {
        Scheme scheme(trainingLevelsCalculator(c.key));
        ASSERT_NE(scheme, nullptr) << c.key;
        EXPECT_EQ(scheme->title(), c.title);
        // Creating a scheme reads nothing from an athlete; levels and units arrive with
        // calculateLevels.
        EXPECT_EQ(scheme->count(), 0u) << "a new scheme holds no levels";
        EXPECT_EQ(scheme->levelUnits(), nullptr);
    }
    // Keys are matched whole and with their case: neither a different capitalisation nor the
    // beginning of a key finds a scheme.
    EXPECT_EQ(trainingLevelsCalculator("FrielHR"), nullptr);
    EXPECT_EQ(trainingLevelsCalculator("friel"), nullptr);
    EXPECT_EQ(trainingLevelsCalculator(""), nullptr);
}

// Every table scheme: names most intense first, each bound one product of the reference and its
// fraction, each level's upper end the very bound of the level above it.
TEST_F(TrainingLevels, TablesOfEveryReferenceScheme)
{
    struct Case {
        char const* key;
        // The name of the athlete value that the scheme multiplies by its fractions.
        char const* variable;
        double reference;
        std::vector<std::string> names;
        std::vector<double> fractions; // of from; the open end marked NaN
        // Pace runs the other way: a smaller number is more intense, so the fractions grow down
        // the list and the open end is the slow one.
        bool pace;
    };
    // NaN serves as the mark because it cannot be mistaken for a fraction. It equals nothing,
    // itself included, so the loop has to ask isnan.
    double const open = std::numeric_limits<double>::quiet_NaN();
    std::vector<Case> const cases = {
        {"cogganclassic", "sftp", 250, {"6", "5", "4", "3", "2", "1"}, {1.21, 1.06, 0.91, 0.76, 0.56, 0}, false},
        {"cogganhr", "thr", 160, {"VM", "TH", "TE", "E", "AR"}, {1.06, 0.95, 0.84, 0.69, 0}, false},
        {"frielhr", "thr", 160, {"5c", "5b", "5a", "4", "3", "2", "1"}, {1.06, 1.03, 1, 0.94, 0.89, 0.82, 0}, false},
        {"usachr", "mhr", 180, {"5", "4", "3", "2", "1"}, {0.91, 0.84, 0.73, 0.66, 0}, false},
        {"bcfhr", "mhr", 180, {"6", "5", "4", "3", "2", "1"}, {0.94, 0.89, 0.82, 0.75, 0.65, 0}, false},
        {"frielpace", "tpace", 4.66, {"5c", "5b", "5a", "4", "3", "2", "1"}, {0.9, 0.97, 1, 1.06, 1.14, 1.29, open}, true},
        {"pzipace",
         "tpace",
         4.66,
         {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"},
         {0.86, 0.89, 0.91, 0.97, 1, 1.05, 1.11, 1.22, 1.35, open},
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.key);
        // The values of the scheme before are removed, so a scheme that reads the wrong variable
        // finds nothing to work with.
        athlete.values.clear();
        athlete.set(c.variable, VXDate(2024, 1, 1), c.reference);
        Scheme scheme = calculated(c.key);
        // This also guards the unsigned subtraction that follows, which would wrap round if the
        // list were empty.
        ASSERT_EQ(names(*scheme), c.names);
        unsigned int const last = scheme->count() - 1;
        for (unsigned int i = 0; i <= last; ++i) {
            double const f = c.fractions[i];
            if (std::isnan(f)) {
                EXPECT_EQ(scheme->fromLevel(i), NA);
                EXPECT_EQ(scheme->fromPercent(i), NA);
            } else {
                // The comparison is exact on purpose: a bound reached by another order of
                // multiplications or by rounding could differ in the last bit and shift a value on
                // the border into the neighbouring level.
                EXPECT_EQ(scheme->fromLevel(i), c.reference * f) << i;
                EXPECT_EQ(scheme->fromPercent(i), f) << i;
            }
            // Sharing one bound leaves neither a gap nor an overlap. For Friel pace at 4.66, level
            // "4" reaches from 1.06 x 4.66 = 4.9396 down to 4.66, which is where "5a" starts.
            if (i > 0) {
                EXPECT_EQ(scheme->toLevel(i), scheme->fromLevel(i - 1)) << i;
            }
        }
        // Above the top power or heart rate level there is no limit, hence NA. The fastest pace
        // level does have an end, as no pace is below 0.
        EXPECT_EQ(scheme->toLevel(0), c.pace ? 0.0 : NA) << "the most intense level is open";
        if (!c.pace) {
            EXPECT_EQ(scheme->fromLevel(last), 0.0);
        }
        EXPECT_EQ(scheme->description(0), std::string(scheme->description(0)));
        ASSERT_NE(scheme->levelUnits(), nullptr);
        // Calculating again leaves one list.
        scheme->calculateLevels(asAthlete(athlete), VXDate(2024, 7, 1));
        EXPECT_EQ(scheme->count(), c.names.size());
    }
}

TEST_F(TrainingLevels, DescriptionsOfTheSchemes)
{
    // The three references cover the four schemes used here: classic power reads the first, both
    // maximum heart rate schemes the second and the pace scheme the third.
    athlete.set("sftp", VXDate(2024, 1, 1), 250);
    athlete.set("mhr", VXDate(2024, 1, 1), 180);
    athlete.set("tpace", VXDate(2024, 1, 1), 4.66);
    Scheme classic = calculated("cogganclassic");
    EXPECT_EQ(classic->description(0), "Anaerobic Capacity");
    EXPECT_EQ(classic->description(5), "Active Recovery");
    Scheme usac = calculated("usachr");
    // This scheme has no wording of its own and repeats the name, while the next one puts "Level"
    // in front of it.
    for (unsigned int i = 0; i < usac->count(); ++i)
        EXPECT_EQ(usac->description(i), usac->name(i));
    Scheme bcf = calculated("bcfhr");
    EXPECT_EQ(bcf->description(0), "Level 6");
    Scheme pzi = calculated("pzipace");
    EXPECT_EQ(pzi->description(4), "Thresh");
    EXPECT_EQ(pzi->description(9), "Gray");
}

TEST_F(TrainingLevels, LookupsOnClassicPowerBounds)
{
    athlete.set("sftp", VXDate(2024, 1, 1), 250);
    Scheme at250 = calculated("cogganclassic");
    // The bounds are 250 times 1.21, 1.06, 0.91, 0.76 and 0.56.
    EXPECT_EQ(at250->fromLevel(0), 302.5);
    EXPECT_EQ(at250->fromLevel(1), 265.0);
    EXPECT_EQ(at250->fromLevel(2), 227.5);
    EXPECT_EQ(at250->fromLevel(3), 190.0);
    EXPECT_EQ(at250->fromLevel(4), 140.0);
    // The lower bound belongs to the level: 140 is already "2", and anything just below it is
    // still "1".
    EXPECT_EQ(at250->name(at250->level(140)), "2");
    EXPECT_EQ(at250->name(at250->level(139.99)), "1");
    EXPECT_EQ(at250->name(at250->level(302.5)), "6");

    // Setting a value again for the same date replaces it. The scheme calculated before keeps its
    // own levels and is not touched.
    athlete.set("sftp", VXDate(2024, 1, 1), 200);
    Scheme at200 = calculated("cogganclassic");
    EXPECT_EQ(at200->name(at200->level(112)), "1") << "0.56 x 200 lies just above 112";
    // At 200 W the index 3 begins at 0.76 x 200 = 152, so a tenth of a watt less falls to index 4.
    EXPECT_EQ(at200->level(152), 3);
    EXPECT_EQ(at200->level(151.9), 4);
    EXPECT_EQ(at200->level(242), 0);
    // The top level has no upper end, so even an absurdly high value belongs to it.
    EXPECT_EQ(at200->level(5000), 0);
    // Negative numbers, NaN and NA lie in no level. They give -1, which callers must test for
    // before using the result as an index.
    EXPECT_EQ(at200->level(-1), -1);
    EXPECT_EQ(at200->level(std::numeric_limits<double>::quiet_NaN()), -1);
    EXPECT_EQ(at200->level(NA), -1);
}

TEST_F(TrainingLevels, LookupsOnHeartRateAndPaceBounds)
{
    athlete.set("thr", VXDate(2024, 1, 1), 160);
    athlete.set("mhr", VXDate(2024, 1, 1), 180);
    athlete.set("tpace", VXDate(2024, 1, 1), 4.66);
    Scheme coggan = calculated("cogganhr");
    // 0.95 x 160 = 152 is the lower bound of "TH" and belongs to it.
    EXPECT_EQ(coggan->name(coggan->level(152)), "TH");
    EXPECT_EQ(coggan->name(coggan->level(169.6)), "TH") << "below 1.06 x 160 as a double";
    EXPECT_EQ(coggan->level(-1), -1);
    EXPECT_EQ(coggan->level(NA), -1);
    Scheme friel = calculated("frielhr");
    EXPECT_EQ(friel->name(friel->level(160)), "5a");
    Scheme usac = calculated("usachr");
    // At a maximum of 180 the top level begins at 0.91 x 180 = 163.8.
    EXPECT_EQ(usac->fromLevel(0), 163.8);
    EXPECT_EQ(usac->fromLevel(1), 180 * 0.84);

    Scheme pace = calculated("frielpace");
    // At exactly the threshold pace the level is "4", which runs from 4.66 to 4.9396, and not
    // "5a", which ends there. The included bound is the smaller number, as with power, although
    // for pace that is the more intense side.
    EXPECT_EQ(pace->name(pace->level(4.66)), "4") << "the faster end of a pace level belongs to it";
    EXPECT_EQ(pace->name(pace->level(0.9 * 4.66)), "5b");
    // The fastest level begins at 0, so a pace of 0 is accepted where a negative one is not.
    EXPECT_EQ(pace->name(pace->level(0)), "5c");
    EXPECT_EQ(pace->name(pace->level(4.0)), "5c");
    // 1.29 x 4.66 = 6.0114 is the bound from which the slowest level takes over, and that level is
    // open towards higher numbers.
    EXPECT_EQ(pace->name(pace->level(6.0114)), "1");
    EXPECT_EQ(pace->level(NA), -1);
    EXPECT_EQ(pace->level(-0.5), -1);
    Scheme pzi = calculated("pzipace");
    // The same pace has another name here because this scheme divides differently: "6" ends at the
    // threshold and "5" begins there.
    EXPECT_EQ(pzi->name(pzi->level(4.66)), "5");
    EXPECT_EQ(pzi->name(pzi->level(6.3)), "1");
    EXPECT_EQ(pzi->name(pzi->level(3.9)), "10");
}

TEST_F(TrainingLevels, InLevelOrdersTheBounds)
{
    athlete.set("sftp", VXDate(2024, 1, 1), 200);
    athlete.set("tpace", VXDate(2024, 1, 1), 5);
    Scheme power = calculated("cogganclassic");
    // Index 3 spans 152 to 182 at this reference. The lower bound is inside and the upper one
    // outside, just as in the lookup by value.
    EXPECT_EQ(power->inLevel(3, 152), 1.0);
    EXPECT_EQ(power->inLevel(3, 182), 0.0);
    // Six levels have the indexes 0 to 5. For an index past them the answer is NA, a third result
    // beside 1 and 0 that must not be read as true.
    EXPECT_EQ(power->inLevel(6, 100), NA);
    Scheme pace = calculated("frielpace");
    // At a threshold of 5 this level is stored as 5.3 to 5. A test that took the first bound as
    // the smaller one would find nothing inside, so the bounds are put in order first.
    EXPECT_EQ(pace->inLevel(3, 5), 1.0) << "pace levels are stored slower bound first";
    EXPECT_EQ(pace->inLevel(3, 5.4), 0.0);
}

TEST_F(TrainingLevels, ReferenceInForceOnTheDate)
{
    athlete.set("sftp", VXDate(2024, 3, 1), 250);
    athlete.set("sftp", VXDate(2024, 6, 1), 270);
    athlete.set("thr", VXDate(2024, 3, 1), 160);
    athlete.set("thr", VXDate(2024, 6, 1), 170);
    athlete.set("tpace", VXDate(2024, 3, 1), 5);
    // The latest entry on or before the date applies. On 31 May that is the one of March; on 1
    // June the new one already holds, as its own day is included.
    EXPECT_EQ(calculated("cogganclassic", VXDate(2024, 5, 31))->fromLevel(4), 0.56 * 250);
    EXPECT_EQ(calculated("cogganclassic", VXDate(2024, 6, 1))->fromLevel(4), 0.56 * 270);
    // Index 2 of this scheme has the fraction 1, so its lower bound shows the chosen reference
    // directly.
    EXPECT_EQ(calculated("frielhr", VXDate(2024, 5, 31))->fromLevel(2), 160.0);
    EXPECT_EQ(calculated("frielhr", VXDate(2024, 6, 20))->fromLevel(2), 170.0);

    // Before the first entry the levels are built from the not-available value.
    Scheme power = calculated("cogganclassic", VXDate(2024, 2, 1));
    ASSERT_EQ(power->count(), 6u);
    // 1.21 times NA is infinite, yet the list is built in full, unlike with a reference of 0.
    EXPECT_TRUE(std::isinf(power->fromLevel(0)));
    // Every bound except the lowest lies far above any real power, so 300 W drops through to the
    // level that starts at 0.
    EXPECT_EQ(power->name(power->level(300)), "1");
    Scheme heart = calculated("cogganhr", VXDate(2024, 2, 1));
    EXPECT_EQ(heart->name(heart->level(190)), "AR");
    Scheme pace = calculated("pzipace", VXDate(2024, 2, 1));
    // With pace the effect is reversed: 4.5 is below even the smallest bound, so it lands in the
    // most intense level.
    EXPECT_EQ(pace->name(pace->level(4.5)), "10");
}

// A reference of 0 or below made every value fall into one level; it now gives no levels.
TEST_F(TrainingLevels, ReferenceOfZeroOrBelowGivesNoLevels)
{
    char const* const keys[][2] = {{"cogganclassic", "sftp"}, {"cogganhr", "thr"}, {"frielhr", "thr"},
                                   {"usachr", "mhr"},         {"bcfhr", "mhr"},    {"frielpace", "tpace"},
                                   {"pzipace", "tpace"}};
    for (double reference : {0.0, -5.0}) {
        for (auto const& key : keys) {
            SCOPED_TRACE(std::string(key[0]) + " at " + std::to_string(reference));
            athlete.values.clear();
            // A usable reference comes first, so that the scheme holds levels when the bad one
            // arrives. The same object is then calculated again, which shows that the old list is
            // emptied and not merely left unfilled.
            athlete.set(key[1], VXDate(2024, 1, 1), 100);
            Scheme scheme = calculated(key[0]);
            ASSERT_GT(scheme->count(), 0u);
            athlete.set(key[1], VXDate(2024, 1, 1), reference);
            scheme->calculateLevels(asAthlete(athlete), VXDate(2024, 6, 1));
            EXPECT_EQ(scheme->count(), 0u) << "the earlier levels are gone too";
            EXPECT_EQ(scheme->level(50), -1);
            EXPECT_EQ(scheme->levelsText(), "");
        }
    }
}

TEST_F(TrainingLevels, SchemesWithoutLevels)
{
    // These two keys are known and give a scheme, but calculating adds no levels. Asking for index
    // 0 must then give a neutral answer, empty text, NA or -1, instead of reading past the end of
    // the list.
    for (char const* key : {"ctspower", "rstpower"}) {
        Scheme scheme = calculated(key);
        EXPECT_EQ(scheme->count(), 0u);
        EXPECT_EQ(scheme->name(0), "");
        EXPECT_EQ(scheme->description(0), "");
        EXPECT_EQ(scheme->fromLevel(0), NA);
        EXPECT_EQ(scheme->toLevel(0), NA);
        EXPECT_EQ(scheme->fromPercent(0), NA);
        EXPECT_EQ(scheme->inLevel(0, 150), NA);
        EXPECT_EQ(scheme->level(150), -1);
        EXPECT_EQ(scheme->levelsText(), "");
        EXPECT_NE(scheme->levelUnits(), nullptr) << "the units are set all the same";
    }
}

TEST_F(TrainingLevels, LevelsTextOfClassicPower)
{
    athlete.set("sftp", VXDate(2024, 1, 1), 200);
    Scheme scheme = calculated("cogganclassic");
    // These bytes stand between number and unit, also before the percent sign, and are named once
    // so that the expected table stays readable.
    std::string const thin = "\xE2\x80\x89";
    // The table runs from the lowest level to the highest, the reverse of the index order. Rows
    // carry A and N in turn after the escape character, and the header carries H. The literals are
    // split after the escape because a hex escape takes in every hex digit that follows, and the A
    // would be swallowed. Bounds appear as whole numbers, so 0.56 x 200 reads 112, and the last
    // row ends without a line break.
    std::string const expected = "\x1bHLevel\tDescription\tPower\tPercent\n"
                                 "\x1b" "A1\tActive Recovery\t112" + thin + "W or less\t56" + thin + "% or less\n"
                                 "\x1b" "N2\tEndurance\t112 to 152" + thin + "W\t56 to 76" + thin + "%\n"
                                 "\x1b" "A3\tTempo\t152 to 182" + thin + "W\t76 to 91" + thin + "%\n"
                                 "\x1b" "N4\tThreshold\t182 to 212" + thin + "W\t91 to 106" + thin + "%\n"
                                 "\x1b" "A5\tVO2max\t212 to 242" + thin + "W\t106 to 121" + thin + "%\n"
                                 "\x1b" "N6\tAnaerobic Capacity\t242" + thin + "W or more\t121" + thin + "% or more";
    EXPECT_EQ(scheme->levelsText(), expected);
}

TEST_F(TrainingLevels, LevelsTextOfPaceRunsTheOtherWay)
{
    athlete.set("tpace", VXDate(2024, 1, 1), 5);
    Scheme scheme = calculated("frielpace");
    std::string const text = scheme->levelsText();
    // The slowest row comes first and is open towards slower paces; its percent cell is empty.
    std::string const firstRow = text.substr(text.find('\n') + 1, text.find('\n', text.find('\n') + 1) - text.find('\n') - 1);
    // The header is cut off up to the first line break, and the row ends at the second. The first
    // row after the header gets the A.
    EXPECT_EQ(firstRow.substr(0, 2), "\x1b" "A");
    EXPECT_NE(firstRow.find("or more"), std::string::npos) << firstRow;
    // The fastest level closes the table. Its numbers are the smallest, so its open wording is "or
    // less", where the top power level says "or more".
    std::string const lastRow = text.substr(text.rfind('\n') + 1);
    EXPECT_EQ(lastRow.substr(0, 4), "\x1b" "A5c") << "seven rows alternate A, N, ... A";
    EXPECT_NE(lastRow.find("or less"), std::string::npos) << lastRow;
    EXPECT_NE(text.back(), '\n');
}

// The model of the worked example: FRC 18000 J, tau1 20 s, FTP 280 W, tau2 15 s, Dmax 2400 s.
VXPowerDuration exampleModel()
{
    // The expected bounds in the test below belong to exactly these values, so a change here calls
    // for new numbers there.
    VXPowerDuration model;
    model.setPmax(1200);
    model.setFrc(18000);
    model.setTau1(20);
    model.setFtp(280);
    model.setTau2(15);
    model.setDmax(2400);
    model.setS(30);
    return model;
}

TEST(IndividualisedPowerLevels, BoundsOfAFittedModel)
{
    VXPowerDuration const model = exampleModel();
    ASSERT_TRUE(model.isValid());
    std::vector<VXTrainingLevel> levels;
    ASSERT_TRUE(VXCogganOptimizedPowerLevels::levelsFromModel(model, levels));
    ASSERT_EQ(levels.size(), 9u);
    // The lower bounds from the fifth on are fractions of the threshold 280: 1, 0.86, 0.72, 0.58
    // and 0. The four above them do not come from such a fraction, so the fourth has no
    // percentage. The figures are rounded to two places, hence the tolerance of 0.01.
    double const expected[] = {818.09, 641.21, 418.62, 319.99, 280, 240.8, 201.6, 162.4, 0};
    char const* const names[] = {"7", "6/7", "6", "5/6", "5", "4", "3", "2", "1"};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(levels[i].name, names[i]);
        EXPECT_EQ(levels[i].description, names[i]);
        EXPECT_NEAR(levels[i].from, expected[i], 0.01) << names[i];
        // Neighbours must share the identical number, so this comparison has no tolerance.
        if (i > 0) {
            EXPECT_EQ(levels[i].to, levels[i - 1].from);
        }
    }
    EXPECT_EQ(levels[0].to, NA);
    EXPECT_EQ(levels[3].fromPercent, NA);
    EXPECT_EQ(levels[4].fromPercent, 1.0);

    VXPowerDuration invalid = model;
    // This threshold makes the model unusable. The vector still holds the nine levels from before,
    // and the call has to empty it besides returning false, so no caller goes on with old levels.
    invalid.setFtp(700);
    EXPECT_FALSE(VXCogganOptimizedPowerLevels::levelsFromModel(invalid, levels));
    EXPECT_TRUE(levels.empty());
}

// Gives the athlete a power curve computed from a known model, so that a test can tell whether the
// fit finds the model's threshold of 250 W again.
class IndividualisedFromCurve : public TrainingLevels {
protected:
    void SetUp() override
    {
        // The cache is static and outlives the fixture. Several tests ask for the same date, so
        // levels left by one could answer for another and upset the count of queries; it is
        // cleared before and after each test.
        VXCogganOptimizedPowerLevels::clearCache();
        // A rider whose curve falls off past Dmax, as real curves do.
        VXPowerDuration model;
        model.setFrc(20000);
        model.setTau1(15);
        model.setFtp(250);
        model.setTau2(25);
        model.setDmax(2400);
        model.setS(-30);
        for (unsigned int d : VXPowerDuration::durationsZYL3) {
            // Each point is a pair of seconds and watts. The curve stops at 7185 s, well past the
            // 2400 s of the model, so the part that falls off is included.
            if (d <= 7185)
                athlete.curve.emplace_back(d, model.resultPoint(d));
        }
    }
    void TearDown() override { VXCogganOptimizedPowerLevels::clearCache(); }
};

TEST_F(IndividualisedFromCurve, FitsTheNinetyDaysOnceForEachDate)
{
    VXDate const date(2024, 6, 1);
    Scheme scheme = calculated("cogganoptimized", date);
    ASSERT_EQ(scheme->count(), 9u);
    EXPECT_EQ(athlete.queries, 1);
    VXDate first = date;
    // Ninety days counting the date itself: 1 June less 89 days is 4 March.
    first -= 89;
    EXPECT_EQ(athlete.lastQueryFrom, first.serial());
    EXPECT_EQ(athlete.lastQueryLength, 90);
    // The curve is asked for with both cycling tags, so the best efforts may come from either kind
    // of ride.
    EXPECT_EQ(athlete.lastQueryTags, (VXTagSet{"Road Bike", "Mountain Bike"}));
    // Index 4 is the level "5", whose lower bound is the fitted threshold itself.
    EXPECT_NEAR(scheme->fromLevel(4), 250, 0.1) << "the fitted threshold";

    // Another scheme object for the same athlete and date reuses the levels.
    Scheme again = calculated("cogganoptimized", date);
    EXPECT_EQ(athlete.queries, 1);
    EXPECT_EQ(again->fromLevel(0), scheme->fromLevel(0));
    // The date is part of what the cache goes by: the next day has a different span of ninety days
    // and needs a fit of its own.
    calculated("cogganoptimized", VXDate(2024, 6, 2));
    EXPECT_EQ(athlete.queries, 2);

    // The levels text shows no percent for the upper levels and none for "5".
    std::string const text = scheme->levelsText();
    // The tab in the search text keeps "5/6" from matching. The row must end in a tab, which means
    // an empty percent cell, although the level's own lower bound stands at 100 percent.
    std::string const row5 = text.substr(text.find("\x1b" "A5\t"));
    EXPECT_EQ(row5.substr(row5.find('\n') - 1, 1), "\t") << row5;
    EXPECT_NE(text.substr(text.rfind('\n')).find("or more"), std::string::npos) << "level 7";
}

// A real athlete document whose history answers the curve and counts the fits asked of it.
class CurveAthlete : public PlainDocument<VXAthleteDocument> {
public:
    CurveAthlete() : PlainDocument("/data/Bell Ann/Bell Ann.zyl4athlete") {}
    VXDataFrame* query(VXThread*, VXRangeItemBase const*, VXTagSet const&, std::string const& expression) override
    {
        // Counted before anything is decided, so that requests answered with null are counted too.
        ++queries;
        // The one request answered is the mean-maximal power curve. Any other, or an empty curve,
        // gets null, the sign that there is no data.
        if (expression != "meanmax(power)" || curve.empty())
            return nullptr;
        // The frame is allocated for the caller. Its columns x and y hold the seconds and the
        // watts, row by row in the order of the curve.
        auto* frame = new VXDataFrame;
        auto const n = static_cast<unsigned int>(curve.size());
        VXVector* x = frame->createVector("x", n, n);
        VXVector* y = frame->createVector("y", n, n);
        for (unsigned int i = 0; i < n; ++i) {
            x->set(i, curve[i].first);
            y->set(i, curve[i].second);
        }
        return frame;
    }
    std::vector<std::pair<double, double>> curve;
    int queries = 0;
};

TEST_F(IndividualisedFromCurve, AWorkoutOfTheNinetyDaysThatChangedOrMovedRefitsTheLevels)
{
    CurveAthlete rider;
    rider.curve = athlete.curve;
    // The pointer is kept after the item goes into the cache, because the test later changes the
    // same item in place to act as a saved or moved workout.
    auto* item = new VXWorkoutCacheItem;
    item->setRelativePath("2024/ride.zyl4");
    // 20 May lies within the ninety days that end on 1 June, so changes to this workout concern
    // the levels.
    item->setDateTime(VXDateTime(2024, 5, 20, 9, 0, 0, 0));
    item->setLastModified(VXDateTime(2024, 5, 20, 12, 0, 0, 0));
    {
        // The list is changed under its mutex, and the braces release the lock before the levels
        // are calculated.
        VXLock lock("workout cache", rider.workoutCacheMutex());
        rider.workoutCache().append(item);
    }
    VXDate const date(2024, 6, 1);
    Scheme scheme(trainingLevelsCalculator("cogganoptimized"));
    ASSERT_NE(scheme, nullptr);
    scheme->calculateLevels(&rider, date);
    ASSERT_EQ(scheme->count(), 9u);
    EXPECT_EQ(rider.queries, 1);
    // The same scheme, athlete, date and unchanged workout: the count of queries must not rise.
    scheme->calculateLevels(&rider, date);
    EXPECT_EQ(rider.queries, 1) << "nothing changed: the kept levels serve";

    // The workout was saved again (its samples edited): the levels are worked out anew.
    item->setLastModified(VXDateTime(2024, 5, 21, 8, 30, 0, 0));
    scheme->calculateLevels(&rider, date);
    EXPECT_EQ(rider.queries, 2);
    // Moved to another day of the ninety.
    item->setDateTime(VXDateTime(2024, 5, 22, 9, 0, 0, 0));
    scheme->calculateLevels(&rider, date);
    EXPECT_EQ(rider.queries, 3);
}

TEST_F(IndividualisedFromCurve, NoCurveOrNoFitGivesNoLevels)
{
    // The athlete is asked as usual but has no curve to give, which must end in an empty list and
    // not in a failure.
    athlete.curve.clear();
    Scheme scheme = calculated("cogganoptimized");
    EXPECT_EQ(scheme->count(), 0u);
    // A curve that stops short of the durations the fit needs.
    VXCogganOptimizedPowerLevels::clearCache();
    // Three points up to 60 seconds are too few and too short for the fit. The scheme then stays
    // empty and does not offer levels from a poor guess.
    athlete.curve = {{1, 900}, {5, 800}, {60, 400}};
    scheme->calculateLevels(asAthlete(athlete), VXDate(2024, 6, 1));
    EXPECT_EQ(scheme->count(), 0u);
}

} // namespace
