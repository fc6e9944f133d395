/*
 * Checks the text written for JSON values and what comes back when that text is parsed again.
 * Results are compared with exact literals, or with printf's "%f" for a wide spread of decimal
 * numbers. SerializeValue takes scalars and containers alike, whereas json::Serialize gives an
 * empty string for a scalar. One test switches the process-wide locale and relies on a guard
 * object to restore it, because the printf reference used elsewhere follows that locale.
 */
#include "runtime/VXJSON.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Switches the numeric locale for one test and restores the previous one.
class NumericLocale {
public:
    explicit NumericLocale(char const* name)
    {
        // A null name only queries. The returned string may be overwritten by the next setlocale
        // call, so it is copied before the switch. If the requested locale is unavailable,
        // setlocale returns null and changes nothing, which active() then reports.
        char const* previous = std::setlocale(LC_ALL, nullptr);
        mPrevious = previous ? previous : "C";
        mActive = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Being a destructor, this also runs when the test leaves early through GTEST_SKIP or a failed
    // ASSERT.
    ~NumericLocale() { std::setlocale(LC_ALL, mPrevious.c_str()); }
    bool active() const { return mActive; }

private:
    std::string mPrevious;
    bool mActive = false;
};

// The members are added as name, laps, id, so the expected text, sorted by name, differs from the
// insertion order.
json::Value workedJSONExample()
{
    json::Array laps;
    laps.push_back(1);
    laps.push_back(2.5);
    laps.push_back(json::Value());
    laps.push_back(false);
    json::Object object;
    object["name"] = "Ride \"A\"/1";
    object["laps"] = laps;
    object["id"] = 42;
    return json::Value(object);
}

} // namespace

TEST(JSONWriter, WorkedExample)
{
    // The int 1 is written bare and the double 2.5 with six decimals, so the two kinds remain
    // distinguishable in the text.
    EXPECT_EQ(json::Serialize(workedJSONExample()), R"({"id":42,"laps":[1,2.500000,null,false],"name":"Ride \"A\"\/1"})");
}

TEST(JSONWriter, ScalarsOnlyThroughSerializeValue)
{
    struct Case {
        json::Value value;
        std::string text;
    };
    // Decimals get six places and no exponent: 0.0000015 rounds to 0.000002, 1e-7 vanishes to
    // 0.000000 and 1e20 is written out in full. INT_MIN has no positive counterpart in an int, so
    // a writer that simply negated it would overflow.
    std::vector<Case> const cases = {
        {json::Value(), "null"},
        {json::Value("a b"), "\"a b\""},
        {json::Value(-12), "-12"},
        {json::Value(INT_MIN), "-2147483648"},
        {json::Value(0.1f), "0.100000"},
        {json::Value(0.1), "0.100000"},
        {json::Value(2.5), "2.500000"},
        {json::Value(-2.0), "-2.000000"},
        {json::Value(3.0f), "3.000000"},
        {json::Value(123.4567891), "123.456789"},
        {json::Value(1e-7), "0.000000"},
        {json::Value(0.0000015), "0.000002"},
        {json::Value(1e20), "100000000000000000000.000000"},
        {json::Value(true), "true"},
        {json::Value(false), "false"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(SerializeValue(c.value), c.text);
        EXPECT_EQ(json::Serialize(c.value), "") << c.text;
    }
}

TEST(JSONWriter, DecimalNumbersMatchPrintfFixedNotation)
{
    std::vector<double> values = {0.0, -0.0, 0.5, 1.0 / 3.0, -2.0 / 3.0, 0.0000005, 0.0000015, 999999.9999995,
                                  1e15 + 0.3, 123456789.123456789, FLT_MAX, DBL_MIN, -1e300};
    // The negative base makes the sign alternate with the exponent, and `i % 60` keeps the
    // magnitudes to about 1e15.
    for (int i = 1; i < 200; ++i)
        values.push_back(std::pow(-1.7, i % 60) * i / 7.0);
    // Halves of the sixth decimal that a double holds exactly round to even, as printf does.
    for (int odd = 1; odd < 400; odd += 2)
        values.push_back(odd / 128.0);
    // 1/128 is 0.0078125, an exact tie that goes to the even 0.007812, while 3/128 is 0.0234375
    // and goes up to 0.023438. The negative value must round to the same digits.
    values.push_back(-1.0 / 128.0);
    // A negative number that rounds to zero keeps its sign: "%f" gives -0.000000.
    values.push_back(-1e-7);
    values.push_back(4.9e-324);
    values.push_back(999999999999.9999);
    values.push_back(1e12);
    values.push_back(-1e12 + 0.0000005);
    // This is 2^53 + 1, which a double cannot hold; the stored value is 9007199254740992 and that
    // is what must be written.
    values.push_back(9007199254740993.0);
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 gen(42);
    for (int i = 0; i < 20000; ++i) {
        // The exponent runs from -10 to 13, covering values that vanish at six decimals as well as
        // ones with many integer digits.
        double const scale = std::pow(10.0, static_cast<int>(gen() % 24) - 10);
        // The shift leaves 53 random bits, as many as a double's significand holds, so dividing by
        // 2^53 gives an exact fraction in [0, 1) before scaling.
        double x = static_cast<double>(gen() >> 11) / static_cast<double>(uint64_t(1) << 53) * scale;
        values.push_back(i % 2 ? -x : x);
    }
    // The longest entry, -1e300, takes a sign, 301 digits and seven characters for the decimals,
    // 309 in all, so 512 leaves room.
    char expected[512];
    for (double x : values) {
        std::snprintf(expected, sizeof expected, "%f", x);
        EXPECT_EQ(SerializeValue(json::Value(x)), expected) << x;
    }
}

// JSON has no notation for NaN or infinity. Writing null keeps the text parseable and the later
// elements at their positions, hence six elements after reading back.
TEST(JSONWriter, NonFiniteNumbersAreWrittenAsNull)
{
    double const inf = std::numeric_limits<double>::infinity();
    json::Array array;
    array.push_back(std::nan(""));
    array.push_back(inf);
    array.push_back(-inf);
    array.push_back(std::numeric_limits<float>::quiet_NaN());
    array.push_back(-std::numeric_limits<float>::infinity());
    array.push_back(1.0);
    EXPECT_EQ(SerializeArray(array), "[null,null,null,null,null,1.000000]");
    EXPECT_EQ(json::Deserialize(SerializeArray(array)).size(), 6u);
}

TEST(JSONWriter, LargestNumbersAreWrittenWhole)
{
    std::string const text = SerializeValue(json::Value(-DBL_MAX));
    // A sign, 309 integer digits and the seven characters of ".000000" add up to 317.
    EXPECT_EQ(text.size(), 317u);
    EXPECT_EQ(text.substr(0, 4), "-179");
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
    // The not-available value survives a round trip.
    json::Array array;
    array.push_back(DBL_MAX);
    json::Value back = json::Deserialize(SerializeArray(array));
    ASSERT_EQ(back.GetType(), json::ArrayVal);
    // The number is whole, so six decimals lose nothing, and the parser must turn all 309 digits
    // back into exactly the same double.
    EXPECT_EQ(back[0ul].ToDouble(), DBL_MAX);
}

TEST(JSONWriter, StringEscapes)
{
    struct Case {
        std::string raw;
        std::string written;
    };
    // UTF-8 bytes and 0x7f pass through unchanged, while the slash is escaped although JSON would
    // allow it bare. The explicit length of 3 keeps the embedded zero byte, where construction
    // from a plain char pointer would stop.
    std::vector<Case> const cases = {
        {"a\tb", R"("a\tb")"},
        {"\b\f\n\r", R"("\b\f\n\r")"},
        {"q\"s/b\\", R"("q\"s\/b\\")"},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
        // Other control bytes are escaped so that the text stays JSON.
        {std::string("\x01", 1), R"("\u0001")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\x1f\x0b", R"("\u001f\u000b")"},
        {"\x7f", "\"\x7f\""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(SerializeValue(json::Value(c.raw)), c.written);
}

TEST(JSONWriter, ContainersWithoutBlanks)
{
    EXPECT_EQ(json::Serialize(json::Value(json::Object())), "{}");
    EXPECT_EQ(json::Serialize(json::Value(json::Array())), "[]");

    json::Object holder;
    holder["a"] = json::Array();
    EXPECT_EQ(json::Serialize(json::Value(holder)), R"({"a":[]})");

    json::Object first;
    first["x"] = 1;
    json::Object second;
    second["y"] = "z";
    json::Array pair;
    pair.push_back(first);
    pair.push_back(second);
    EXPECT_EQ(json::Serialize(json::Value(pair)), R"([{"x":1},{"y":"z"}])");
    EXPECT_EQ(SerializeArray(pair), json::Serialize(json::Value(pair)));
    EXPECT_EQ(SerializeValue(json::Value(pair)), json::Serialize(json::Value(pair)));

    // Names sort byte-wise, a prefix first.
    json::Object names;
    names["b"] = 1;
    names["ab"] = 2;
    names["a"] = 3;
    names["B"] = 4;
    // "B" is byte 0x42 and "a" is 0x61, so the capital comes first.
    EXPECT_EQ(json::Serialize(json::Value(names)), R"({"B":4,"a":3,"ab":2,"b":1})");
}

TEST(JSONWriter, NamesAreEscapedAndReadBackUnchanged)
{
    json::Object object;
    object["plain"] = 1;
    object["q\"uote"] = 2;
    // Left unescaped, the trailing backslash would escape the closing quote and the name would run
    // on into the rest of the text.
    object["ends\\"] = 3;
    object["tab\there"] = 4;
    object["a/b"] = 6;
    std::string const text = json::Serialize(json::Value(object));
    EXPECT_EQ(text, R"({"a/b":6,"ends\\":3,"plain":1,"q\"uote":2,"tab\there":4})");
    json::Value back = json::Deserialize(text);
    ASSERT_EQ(back.GetType(), json::ObjectVal);
    EXPECT_TRUE(back.ToObject() == object);
}

TEST(JSONWriter, NumbersIgnoreTheProcessLocale)
{
    NumericLocale german("de_DE.UTF-8");
    if (!german.active())
        GTEST_SKIP() << "de_DE.UTF-8 not installed";
    // Makes sure that the locale really uses a comma; otherwise the checks below would pass
    // without proving anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    json::Array array;
    array.push_back(2.5);
    array.push_back(-0.25f);
    array.push_back(1234567);
    std::string const text = SerializeArray(array);
    EXPECT_EQ(text, "[2.500000,-0.250000,1234567]");

    json::Value back = json::Deserialize(R"({"a":[1.5,2e3,-0.125,7]})");
    ASSERT_EQ(back.GetType(), json::ObjectVal);
    json::Value const& a = back["a"];
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0ul].ToDouble(), 1.5);
    EXPECT_EQ(a[1ul].ToDouble(), 2000.0);
    EXPECT_EQ(a[2ul].ToDouble(), -0.125);
    // With neither a point nor an exponent, 7 stays an int.
    EXPECT_EQ(a[3ul].GetType(), json::IntVal);
    // The float -0.25f comes back as a double, but the cross-kind equality still holds because
    // 0.25 is exact in both.
    EXPECT_TRUE(json::Deserialize(text) == json::Value(array));
    // A comma-decimal is still the separator of two numbers, never one number.
    EXPECT_EQ(json::Deserialize("[1,5]").size(), 2u);
}

TEST(JSONWriter, WhatSurvivesARoundTrip)
{
    json::Value back = json::Deserialize(json::Serialize(workedJSONExample()));
    ASSERT_EQ(back.GetType(), json::ObjectVal);
    EXPECT_EQ(back["id"].GetType(), json::IntVal);
    EXPECT_EQ(back["id"].ToInt(), 42);
    ASSERT_EQ(back["laps"].size(), 4u);
    EXPECT_EQ(back["laps"][0ul].GetType(), json::IntVal);
    EXPECT_EQ(back["laps"][1ul].GetType(), json::DoubleVal);
    EXPECT_EQ(back["laps"][1ul].ToDouble(), 2.5);
    // The null element keeps its place.
    EXPECT_EQ(back["laps"][2ul].GetType(), json::NullVal);
    EXPECT_EQ(back["laps"][3ul].GetType(), json::BoolVal);
    EXPECT_EQ(back["name"].ToString(), "Ride \"A\"/1");

    // Floats come back as doubles, decimals beyond the sixth are gone, blanks at a string's
    // ends are trimmed; control bytes inside survive.
    json::Object lossy;
    lossy["f"] = 0.5f;
    lossy["d"] = 1.23456789;
    lossy["s"] = "  padded\x01 ";
    back = json::Deserialize(json::Serialize(json::Value(lossy)));
    ASSERT_EQ(back.GetType(), json::ObjectVal);
    EXPECT_EQ(back["f"].GetType(), json::DoubleVal);
    // Rounding to six decimals turns 1.23456789 into 1.234568, and parsing yields the same double
    // as that literal.
    EXPECT_EQ(back["d"].ToDouble(), 1.234568);
    // Trimming removes the blank after \x01 but not \x01 itself, which was written as an escape.
    EXPECT_EQ(back["s"].ToString(), "padded\x01");
}
