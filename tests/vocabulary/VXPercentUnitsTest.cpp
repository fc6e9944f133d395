/*
 * Checks the text and the conversions of four units that do not simply print their value: percent,
 * Fahrenheit, balance and phenotype. The first two run once for each locale in kUnitLocales, since
 * their numbers can contain a decimal or thousands separator. The other two show a pair of whole
 * numbers or a name and are tested once. Values that cannot be shown must come out as dashes
 * throughout.
 */
#include "UnitsTestSupport.h"

#include "vocabulary/VXBalanceUnits.h"
#include "vocabulary/VXFahrenheitUnits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXPercentUnits.h"
#include "vocabulary/VXPhenotypeUnits.h"

#include <limits>

namespace {

constexpr int kOwn = VXUnits::kUnitsRounding;
double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();

class PercentInLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(PercentInLocale, PercentShowsHundredfoldValues)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXPercentUnits const percent(uPERCENT, 0, "%");
    // The rounding applies after the multiplication by 100: 0.256 becomes 25.6, which gives 26 at
    // the unit's own rounding and 30 when rounded to tens.
    EXPECT_EQ(percent.format(0.256, kOwn), "26");
    EXPECT_EQ(percent.format(0.256, -1), inLocale("25.6", locale));
    EXPECT_EQ(percent.format(0.256, 1), "30");
    EXPECT_EQ(percent.format(12.3456, kOwn), inLocale("1,235", locale));
    // -0.1 percent rounds to zero and must not keep its minus sign.
    EXPECT_EQ(percent.format(-0.001, kOwn), "0");
    for (double bad : {kNA, kNaN, kInf, -kInf})
        EXPECT_EQ(percent.format(bad, kOwn), "--");
    EXPECT_EQ(percent.formatWithUnits(0.25, kOwn), "25" + kThinSpace + "%");
    // Reading does not undo the hundredfold: the text 25 gives 25, not 0.25. A caller that wants
    // the fraction has to divide by 100 itself, as unscale leaves the value alone too.
    EXPECT_EQ(percent.unformat("25"), 25);
    EXPECT_EQ(percent.unformat(inLocale("25.5", locale)), 25.5);
    EXPECT_EQ(percent.unformat("25" + kThinSpace + "%"), 25);
    EXPECT_EQ(percent.unformat("x%"), kNA);
    EXPECT_EQ(percent.ceiling(), 1);
    EXPECT_EQ(percent.floor(), 0);
    EXPECT_EQ(percent.scale(0.3), 0.3);
    EXPECT_EQ(percent.unscale(0.3), 0.3);
}

TEST_P(PercentInLocale, FahrenheitIsAnAffineConversion)
{
    LocaleCase const& locale = GetParam();
    ZYL4_USE_LOCALE(scoped, locale.name);
    VXFahrenheitUnits const fahrenheit;
    EXPECT_EQ(fahrenheit.tag(), uFAHRENHEIT);
    // The literal is split because F is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    EXPECT_EQ(fahrenheit.name(), "\xC2\xB0" "F");
    EXPECT_DOUBLE_EQ(fahrenheit.scale(100), 212);
    EXPECT_DOUBLE_EQ(fahrenheit.scale(-40), -40);
    EXPECT_DOUBLE_EQ(fahrenheit.scale(0), 32);
    EXPECT_DOUBLE_EQ(fahrenheit.unscale(212), 100);
    EXPECT_DOUBLE_EQ(fahrenheit.unscale(32), 0);
    // The marker has to bypass the conversion, which would turn it into another number.
    EXPECT_EQ(fahrenheit.scale(kNA), kNA);
    EXPECT_EQ(fahrenheit.unscale(kNA), kNA);
    EXPECT_EQ(fahrenheit.scaleAndFormat(21.5, kOwn), "71");
    EXPECT_EQ(fahrenheit.scaleAndFormat(1000, kOwn), inLocale("1,832", locale));
    EXPECT_DOUBLE_EQ(fahrenheit.unformatAndUnscale("212"), 100);
    EXPECT_EQ(fahrenheit.scaleAndFormatWithUnits(100, kOwn), "212" + kThinSpace + "\xC2\xB0" "F");
}

INSTANTIATE_TEST_SUITE_P(Locales, PercentInLocale, testing::ValuesIn(kUnitLocales), localeCaseName);

TEST(VXBalanceUnits, ShowsBothSidesAsWholePercentages)
{
    VXBalanceUnits const balance;
    EXPECT_EQ(balance.tag(), uBALANCE);
    EXPECT_EQ(balance.name(), "L/R");
    struct Case {
        double value;
        char const* text;
    } const cases[] = {
        {0.52, "48/52"}, {0.505, "49/51"}, {0, "100/0"}, {1, "0/100"},
        {1.01, "--/--"}, {-0.01, "--/--"}, {kNA, "--/--"}, {kNaN, "--/--"},
    };
    for (Case const& c : cases) {
        // The requested rounding must make no difference to the text.
        for (int rounding : {kOwn, -3, 0, 2})
            EXPECT_EQ(balance.format(c.value, rounding), c.text) << c.value;
    }
    EXPECT_EQ(balance.formatWithUnits(0.52, kOwn), "48/52" + kThinSpace + "L/R");
    EXPECT_EQ(balance.ceiling(), 1);
    EXPECT_EQ(balance.floor(), 0);
    // A pair of sides is no single number.
    EXPECT_EQ(balance.unformat("48/52"), kNA);
}

TEST(VXPhenotypeUnits, ShowsTheClassName)
{
    VXPhenotypeUnits const phenotype;
    EXPECT_EQ(phenotype.tag(), uPHENOTYPE);
    EXPECT_EQ(phenotype.name(), "Type");
    struct Case {
        double value;
        char const* text;
    } const cases[] = {
        {2, "Sprinter"}, {1.4, "All-rounder"}, {2.5, "TTer"}, {4, "Pursuiter"}, {0, "--"},
        {5, "--"},       {-1, "--"},           {kNA, "--"},   {kNaN, "--"},     {1e300, "--"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(phenotype.format(c.value, kOwn), c.text) << c.value;
    EXPECT_EQ(phenotype.formatWithUnits(2, 3), "Sprinter" + kThinSpace + "Type");
}

} // namespace
