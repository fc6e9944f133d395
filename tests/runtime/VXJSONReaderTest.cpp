/*
 * Pins down what json::Deserialize makes of good, sloppy and broken text. The outermost value must
 * be an object or an array; anything else gives a null value, and there is no other sign of
 * failure in these tests. A fault inside a nested container turns that container into null in its
 * parent, while the parent reads on, so many tests place the same text alone, inside an array and
 * inside an object. Reading is also checked against json::Serialize, which writes members in name
 * order and numbers with six decimals. The helpers below wrap a fragment in a container, because a
 * bare number or string is refused.
 */
#include "runtime/VXJSON.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A literal null and a failed read look the same here. Tests that must tell them apart also check
// the size of the parent or the elements after it.
bool isNull(json::Value const& value) { return value.GetType() == json::NullVal; }

// The single element of a one-element array text, or null when the text fails.
json::Value element(std::string const& text)
{
    // The size check in the next line also catches text that reads as two elements or none, which
    // would otherwise hide behind the first element.
    json::Value array = json::Deserialize("[" + text + "]");
    if (array.GetType() != json::ArrayVal || array.size() != 1)
        return json::Value();
    return array[0ul];
}

// The string of {"s": text}; "<failed>" when it does not read.
std::string stringOf(std::string const& quoted)
{
    // The argument brings its own quotes, so a case can hold escapes exactly as they stand in a
    // file. The marker returned on failure differs from the empty string, which is a legal result.
    json::Value object = json::Deserialize("{\"s\":" + quoted + "}");
    if (object.GetType() != json::ObjectVal)
        return "<failed>";
    return object["s"].ToString();
}

// Equal structure, equal names, equal numbers to six decimals (what the writer keeps).
bool nearlyEqual(json::Value const& a, json::Value const& b)
{
    // Numbers are compared before types, so an int and a double of the same value count as equal.
    // The margin is half a unit of the sixth decimal up to magnitude 1 and grows with the value
    // beyond: for 1000 it is 0.0005.
    if (a.IsNumeric() && b.IsNumeric())
        return std::fabs(a.ToDouble() - b.ToDouble()) <= 5e-7 * std::max(1.0, std::fabs(a.ToDouble()));
    if (a.GetType() != b.GetType())
        return false;
    if (a.GetType() == json::ArrayVal) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!nearlyEqual(a[i], b[i]))
                return false;
        }
        return true;
    }
    if (a.GetType() == json::ObjectVal) {
        if (a.size() != b.size())
            return false;
        // With equal sizes and unique names, finding each name of a in b is enough to show that
        // both hold the same names. HasKey comes first, so b is indexed only by names it has.
        for (auto const& member : a.ToObject()) {
            if (!b.HasKey(member.first) || !nearlyEqual(member.second, b[member.first]))
                return false;
        }
        return true;
    }
    // Strings, booleans and nulls have no rounding to forgive and are compared exactly.
    return a == b;
}

} // namespace

TEST(JSONReader, WorkedExampleKeepsTheNullElement)
{
    json::Value value = json::Deserialize(R"({"id":42,"laps":[1,2.500000,null,false],"name":"Ride \"A\"\/1"})");
    ASSERT_EQ(value.GetType(), json::ObjectVal);
    EXPECT_EQ(value.size(), 3u);
    EXPECT_EQ(value["id"].GetType(), json::IntVal);
    EXPECT_EQ(value["id"].ToInt(), 42);
    json::Value const& laps = value["laps"];
    // Four elements, with the null as one of them: were it dropped, false would move to index 2.
    ASSERT_EQ(laps.size(), 4u);
    EXPECT_EQ(laps[0ul].GetType(), json::IntVal);
    EXPECT_EQ(laps[1ul].GetType(), json::DoubleVal);
    EXPECT_EQ(laps[1ul].ToDouble(), 2.5);
    EXPECT_TRUE(isNull(laps[2ul]));
    EXPECT_EQ(laps[3ul].GetType(), json::BoolVal);
    EXPECT_FALSE(laps[3ul].ToBool());
    EXPECT_EQ(value["name"].ToString(), "Ride \"A\"/1");
}

TEST(JSONReader, SecondWorkedExample)
{
    json::Value value = json::Deserialize("{ \"b\": [ \"x,y\", 1.5e2, null, TRUE ],\n"
                                          "  \"a\": { \"k\": oops },\n"
                                          "  \"c\": \"  two\\tspaces  \" }");
    ASSERT_EQ(value.GetType(), json::ObjectVal);
    // Iteration follows the names, not the text, where b comes first.
    std::vector<std::string> names;
    for (auto const& member : value.ToObject())
        names.push_back(member.first);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    // The bad word fails the object that holds it, so a itself is null rather than an object with
    // a null member.
    EXPECT_TRUE(isNull(value["a"]));
    json::Value const& b = value["b"];
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0ul].ToString(), "x,y");
    EXPECT_EQ(b[1ul].GetType(), json::DoubleVal);
    EXPECT_EQ(b[1ul].ToDouble(), 150.0);
    EXPECT_TRUE(isNull(b[2ul]));
    EXPECT_TRUE(b[3ul].ToBool());
    // Spaces at the ends of a string value are trimmed, while the escaped tab between the words
    // stays.
    EXPECT_EQ(value["c"].ToString(), "two\tspaces");
}

TEST(JSONReader, LayoutDoesNotMatter)
{
    std::string const compact = R"({"a":[1,{"b":"x"},[]],"c":{},"d":true})";
    std::string const pretty = " \t\r\n{\n\t\"a\" :\v[ 1 ,\f{ \"b\" : \"x\" } ,\r\n [ ] ] ,\n \"c\" : { } ,"
                               "\"d\"\t:\ttrue\n}\n\n";
    json::Value a = json::Deserialize(compact);
    // Checked first, because two failed reads would both be null and compare equal below.
    ASSERT_EQ(a.GetType(), json::ObjectVal);
    EXPECT_TRUE(a == json::Deserialize(pretty));
    EXPECT_EQ(json::Serialize(json::Deserialize(pretty)), compact);
}

TEST(JSONReader, EmptyContainers)
{
    // An empty container must remain a container, distinct from the null that a failed text gives.
    for (char const* text : {"{}", "[]", "{ \t\n }", "[\r\n ]", "  {}  "}) {
        json::Value value = json::Deserialize(text);
        EXPECT_TRUE(value.GetType() == json::ObjectVal || value.GetType() == json::ArrayVal) << text;
        EXPECT_EQ(value.size(), 0u) << text;
    }
}

TEST(JSONReader, TextsThatGiveNull)
{
    std::vector<std::string> const cases = {
        "",
        "   ",
        "\"text\"",
        "12",
        "true",
        "null",
        "{",
        "[",
        "}",
        "\xef\xbb\xbf{}", // a byte-order mark
        // text after the container that does not end in its closing bracket
        "{\"a\":1} x",
        "{\"a\":1}}",
        "{} {}",
        "[1] x",
        // the outermost container not closed
        "{\"a\":[1,2",
        "[1,2",
        "{\"a\"",
        "{\"a\":",
        "[\"abc",
        // a closing bracket of the wrong kind, however deep
        "{\"a\":[1,2}}",
        "[{\"a\":1]]",
        "[[1,[2}],3]",
        "[[[\"x\\",
    };
    for (auto const& text : cases)
        EXPECT_TRUE(isNull(json::Deserialize(text))) << text;
}

TEST(JSONReader, NestedFailureGivesNullInTheParent)
{
    // The fault sits in the object under a, so that member alone becomes null; the members on
    // either side are read as usual.
    json::Value object = json::Deserialize(R"({"b":[1],"a":{"k":oops},"c":"x"})");
    ASSERT_EQ(object.GetType(), json::ObjectVal);
    EXPECT_EQ(object.size(), 3u);
    EXPECT_TRUE(isNull(object["a"]));
    EXPECT_EQ(object["b"][0ul].ToInt(), 1);
    EXPECT_EQ(object["c"].ToString(), "x");

    json::Value array = json::Deserialize("[1, [2, oops], 3]");
    ASSERT_EQ(array.GetType(), json::ArrayVal);
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0ul].ToInt(), 1);
    EXPECT_TRUE(isNull(array[1ul]));
    EXPECT_EQ(array[2ul].ToInt(), 3);

    // Here the outermost container holds the bad word directly, so there is no parent left to
    // carry a null and the whole result is null.
    EXPECT_TRUE(isNull(json::Deserialize("[oops]")));
    EXPECT_TRUE(isNull(json::Deserialize(R"({"a":1,"b":oops})")));

    // Failures at several depths, each held by its own container.
    json::Value deep = json::Deserialize(R"({"a":[{"x":[1,{"y":nope},2],"z":bad},{"w":[3]}],"b":[x],"c":true})");
    // The first element of a has two faults: the one under y would cost only the inner object, but
    // the one under z fails the element itself, so all of it becomes null. The next element is
    // untouched.
    ASSERT_EQ(deep.GetType(), json::ObjectVal);
    ASSERT_EQ(deep["a"].size(), 2u);
    EXPECT_TRUE(isNull(deep["a"][0ul]));
    EXPECT_EQ(deep["a"][1ul]["w"][0ul].ToInt(), 3);
    EXPECT_TRUE(isNull(deep["b"]));
    EXPECT_TRUE(deep["c"].ToBool());

    // The same nesting without the bad z: now just the innermost object is lost, and 1 and 2 keep
    // their places around it.
    json::Value inner = json::Deserialize(R"([{"x":[1,{"y":nope},2]}])");
    ASSERT_EQ(inner.GetType(), json::ArrayVal);
    json::Value const& x = inner[0ul]["x"];
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[0ul].ToInt(), 1);
    EXPECT_TRUE(isNull(x[1ul]));
    EXPECT_EQ(x[2ul].ToInt(), 2);
}

TEST(JSONReader, MalformedContainerFailsOnlyItself)
{
    // Each text fails on its own; inside an array or an object it becomes null there, and the
    // rest of the text is read.
    std::vector<std::string> const containers = {
        // structure
        "{\"a\" 1}",
        "{\"a\":1 \"b\":2}",
        "{\"a\":true \"b\":2}",
        "{\"a\":1,}",
        "{a:1}",
        "{'a':1}",
        "{,}",
        "{[1]:2}",
        "[1 2]",
        "[1 \"]\"]",
        "[1 \"]\" 2]",
        "[[1] x]",
        // A colon found after another quote belongs to a later name: taking it would file the
        // value under the wrong name and lose that one.
        "{\"a\" \"b\":2}",
        "{\"a\" 1, \"b\":2}",
        "{\"a\":1, \"b\" \"c\":3}",
        // Text after a string element would be lost unread.
        "[\"x\" \"y\"]",
        "[\"x\" 5]",
        "[\"x\" y, 2]",
        // literals and numbers
        "[tru]",
        "[truex]",
        "[nul]",
        "[oops]",
        "[inf]",
        "[nan]",
        "[-inf]",
        "{\"a\":01x}",
    };
    for (auto const& text : containers) {
        EXPECT_TRUE(isNull(json::Deserialize(text))) << text;

        // Exactly three elements prove that skipping the bad container stopped at its own closing
        // bracket. In [1 "]" 2] the quoted bracket must not count as that end, or the rest would
        // spill into the parent.
        json::Value array = json::Deserialize("[0," + text + ",\"after\"]");
        ASSERT_EQ(array.GetType(), json::ArrayVal) << text;
        ASSERT_EQ(array.size(), 3u) << text;
        EXPECT_EQ(array[0ul].ToInt(), 0) << text;
        EXPECT_TRUE(isNull(array[1ul])) << text;
        EXPECT_EQ(array[2ul].ToString(), "after") << text;

        // The text appears once as a member's value and once inside an array, which itself stays
        // good and holds a single null.
        json::Value object = json::Deserialize("{\"m\":" + text + ",\"n\":[" + text + "],\"z\":2}");
        ASSERT_EQ(object.GetType(), json::ObjectVal) << text;
        EXPECT_TRUE(isNull(object["m"])) << text;
        ASSERT_EQ(object["n"].size(), 1u) << text;
        EXPECT_TRUE(isNull(object["n"][0ul])) << text;
        EXPECT_EQ(object["z"].ToInt(), 2) << text;
    }
}

TEST(JSONReader, MalformedTextReadsAsItStands)
{
    // Text that is not strict JSON but that the reader reads, each with what it gives, written
    // back compactly.
    struct Case {
        // The text to read and the compact form of what it gives, with members in name order. In
        // [1] [2] the last bracket belongs to the outermost array, so the first one merely ends
        // the element 1 and the inner array is left unclosed: [1,null].
        char const* text;
        char const* read;
    };
    std::vector<Case> const cases = {
        // Empty elements and a trailing comma in an array are passed over.
        {"[1,2,]", "[1,2]"},
        {"[1,,2]", "[1,2]"},
        {"[1, ,2]", "[1,2]"},
        {"[,]", "[]"},
        {"[\"x\" ,]", "[\"x\"]"},
        // Missing commas after strings, objects and arrays.
        {"{\"a\":\"x\" \"b\":2}", "{\"a\":\"x\",\"b\":2}"},
        {"{\"a\":[1] \"b\":2}", "{\"a\":[1],\"b\":2}"},
        {"{\"a\":{} \"b\":2}", "{\"a\":{},\"b\":2}"},
        {"[{} {}]", "[{},{}]"},
        {"[[1] [2]]", "[[1],[2]]"},
        {"[[1] 5]", "[[1],5]"},
        {"[\"a\"[1]]", "[\"a\",[1]]"},
        // Whatever stands before a name, or between a name and its colon, is passed over.
        {"{ , \"a\":1}", "{\"a\":1}"},
        {"{\"a\":1,,\"b\":2}", "{\"a\":1,\"b\":2}"},
        {"{\"a\":\"x\" junk, \"b\":2}", "{\"a\":\"x\",\"b\":2}"},
        {"{\"a\" x :1}", "{\"a\":1}"},
        // An empty value is the int 0 before a comma and null at the end.
        {"{\"a\":,\"b\":1}", "{\"a\":0,\"b\":1}"},
        {"{\"a\": , \"b\":1}", "{\"a\":0,\"b\":1}"},
        {"{\"a\":}", "{\"a\":null}"},
        {"{\"b\":1,\"a\": }", "{\"a\":null,\"b\":1}"},
        // A stray closing bracket in the outermost array ends an element like a comma.
        {"[1]]", "[1]"},
        {"[1]2]", "[1,2]"},
        // A nested container that is not closed takes the rest of the text with it and is null.
        {"{\"a\":{\"b\":1}", "{\"a\":null}"},
        {"[1,[2,3]", "[1,null]"},
        {"[1] [2]", "[1,null]"},
        {"[1,[\"abc],2]", "[1,null]"},
        {"[1,[\"abc\\\"],2]", "[1,null]"},
        // An unterminated string fails the container that holds it, and takes the rest with it.
        {"{\"a\":{\"b\":\"x}}", "{\"a\":null}"},
        {"[0,[\"abc],\"after\"]", "[0,null]"},
    };
    for (auto const& c : cases) {
        json::Value value = json::Deserialize(c.text);
        // These texts must be read, not refused, so a null result is reported as such before the
        // written form is compared.
        EXPECT_NE(value.GetType(), json::NullVal) << c.text;
        EXPECT_EQ(json::Serialize(value), c.read) << c.text;
    }
}

TEST(JSONReader, Numbers)
{
    // The expected type matters as much as the value: a number with a point or an exponent is a
    // double even when whole, as 1e3 is, and one without is an int as long as it fits. 2147483647
    // fits, 2147483648 does not.
    struct Case {
        char const* text;
        json::ValueType type;
        double value;
    };
    std::vector<Case> const accepted = {
        {"1", json::IntVal, 1},
        {"-2", json::IntVal, -2},
        {"+3", json::IntVal, 3},
        {"007", json::IntVal, 7},
        {"-0", json::IntVal, 0},
        {"2147483647", json::IntVal, 2147483647.0},
        {"-2147483648", json::IntVal, -2147483648.0},
        // Whole numbers beyond the int are doubles.
        {"2147483648", json::DoubleVal, 2147483648.0},
        {"-2147483649", json::DoubleVal, -2147483649.0},
        {"1700000000000", json::DoubleVal, 1700000000000.0},
        {"9223372036854775808", json::DoubleVal, 9223372036854775808.0},
        {"1.5", json::DoubleVal, 1.5},
        {"5.", json::DoubleVal, 5},
        {"1e3", json::DoubleVal, 1000},
        {"1E+3", json::DoubleVal, 1000},
        {"2.5e-1", json::DoubleVal, 0.25},
        {"-0.0", json::DoubleVal, 0},
        {"1.7976931348623157e308", json::DoubleVal, 1.7976931348623157e308},
        // Leading zeros are not significant digits.
        {"0000000000000000000000001", json::IntVal, 1},
        {"-000", json::IntVal, 0},
        {"000000000000000000000.5", json::DoubleVal, 0.5},
        {"123456789012345678", json::DoubleVal, 123456789012345678.0},
        {"12345678901234567890123", json::DoubleVal, 12345678901234567890123.0},
        {"0.000000000000000000000000001", json::DoubleVal, 1e-27},
        {"1e-22", json::DoubleVal, 1e-22},
        {"4.9e-324", json::DoubleVal, 4.9e-324},
        {"1.0e0000000000000000000002", json::DoubleVal, 100},
    };
    for (auto const& c : accepted) {
        json::Value value = element(c.text);
        EXPECT_EQ(value.GetType(), c.type) << c.text;
        // With the wrong type already reported, this avoids asking a non-number for its double.
        // The comparison is exact, since the nearest double is expected.
        if (value.IsNumeric()) {
            EXPECT_EQ(value.ToDouble(), c.value) << c.text;
        }
        // The same inside an object, where the number ends at the brace.
        json::Value object = json::Deserialize(std::string("{\"n\":") + c.text + "}");
        ASSERT_EQ(object.GetType(), json::ObjectVal) << c.text;
        EXPECT_EQ(object["n"].GetType(), c.type) << c.text;
    }

    // Digit counts too long to keep exactly still put the point in its place.
    std::string const zeros(100005, '0');
    // The 1 stands at decimal place 100006, so with the exponent 100004 the value is 10 to the
    // power -2. A reader that drops digits past some length has to go on counting them, or the
    // point lands in the wrong place.
    EXPECT_EQ(element("0." + zeros + "1e100004").ToDouble(), 0.01);
    EXPECT_EQ(element("1" + zeros + "e-100003").ToDouble(), 100.0);
    EXPECT_EQ(element("0." + zeros + "1e99999").ToDouble(), 1e-7);

    // Every decimal reads as the nearest double, as strtod reads it in the C locale.
    std::mt19937_64 gen(20240501);
    // A fixed seed, with strtod as the judge.
    for (int i = 0; i < 20000; ++i) {
        std::string text = (gen() % 2) ? "-" : "";
        // A third of the numbers get up to 18 digits before the point, and with the fraction up to
        // 31 in all. That is more than a double can hold, so correct rounding is put to the test;
        // the others stay short.
        text += std::to_string(gen() % (i % 3 == 0 ? 1000000000000000000ull : 100000ull));
        text += '.';
        std::string fraction = std::to_string(gen() % 10000000000ull);
        // Up to three zeros go in front of the fraction, which to_string alone would not produce.
        text += std::string(gen() % 4, '0') + fraction;
        // A quarter of the numbers carry an exponent from -30 to 29.
        if (i % 4 == 0)
            text += "e" + std::to_string(static_cast<int>(gen() % 60) - 30);
        json::Value value = element(text);
        ASSERT_EQ(value.GetType(), json::DoubleVal) << text;
        EXPECT_EQ(value.ToDouble(), std::strtod(text.c_str(), nullptr)) << text;
    }

    // Near misses: no digit before the point, although 5. is accepted above; two points or
    // exponents; hexadecimal; a sign or an exponent without digits; a space or underscore inside;
    // and a digit from outside ASCII.
    std::vector<char const*> const refused = {
        ".5", "-.5", "1e5e5", "1.5.5", "0x10", "0x1.8", "-", "+", "+-1", "--1", "1e", "1e+", "1 2",
        "- 1", "1.5 e3", "1_000", "١",
    };
    for (char const* text : refused) {
        EXPECT_TRUE(isNull(json::Deserialize(std::string("[") + text + "]"))) << text;
        // Nested, the refused number costs its own one-element array and nothing around it.
        json::Value held = json::Deserialize(std::string("[1,[") + text + "],3]");
        ASSERT_EQ(held.size(), 3u) << text;
        EXPECT_TRUE(isNull(held[1ul])) << text;
        EXPECT_EQ(held[2ul].ToInt(), 3) << text;
    }
}

// One number beyond the double's range must not cost its container: too small reads as 0, too
// large as the not-available value.
TEST(JSONReader, NumbersOutOfRangeKeepTheirContainer)
{
    // The result can come from the exponent and the digits together: 100000e305 is 1e310 and too
    // large, 0.0000000001e-330 is 1e-340 and too small. Too large gives DBL_MAX for either sign,
    // not -DBL_MAX for negatives. The last two exponents do not fit a 32-bit int, so they test the
    // exponent's own overflow.
    struct Case {
        char const* text;
        double value;
    };
    Case const cases[] = {
        {"1E-999", 0},          {"-1e-400", 0},         {"0.0000000001e-330", 0}, {"123e-340", 0},
        {"1e400", DBL_MAX},     {"-1e400", DBL_MAX},    {"1.5E+999", DBL_MAX},    {"100000e305", DBL_MAX},
        {"1e99999999999", DBL_MAX}, {"1e-99999999999", 0},
    };
    for (Case const& c : cases) {
        // The number stands between two good ones, so both the container and the element after it
        // show that reading went on.
        json::Value const value = json::Deserialize(std::string("[1,") + c.text + ",3]");
        ASSERT_EQ(value.GetType(), json::ArrayVal) << c.text;
        ASSERT_EQ(value.size(), 3u) << c.text;
        EXPECT_EQ(value[1ul].ToDouble(), c.value) << c.text;
        EXPECT_EQ(value[2ul].ToInt(), 3) << c.text;
        json::Value const object = json::Deserialize(std::string("{\"a\":") + c.text + ",\"b\":2}");
        ASSERT_EQ(object.GetType(), json::ObjectVal) << c.text;
        EXPECT_EQ(object["a"].ToDouble(), c.value) << c.text;
    }
}

TEST(JSONReader, LiteralsInAnyLetterCase)
{
    json::Value value = json::Deserialize("[true,True,FALSE,false,NULL,Null,null]");
    ASSERT_EQ(value.GetType(), json::ArrayVal);
    // The count matters for the last three: a literal null has to stay as an element rather than
    // be skipped or fail the array.
    ASSERT_EQ(value.size(), 7u);
    EXPECT_TRUE(value[0ul].ToBool());
    EXPECT_TRUE(value[1ul].ToBool());
    EXPECT_FALSE(value[2ul].ToBool());
    EXPECT_FALSE(value[3ul].ToBool());
    for (unsigned long i = 4; i < 7; ++i)
        EXPECT_TRUE(isNull(value[i])) << i;
}

TEST(JSONReader, NullSamplesKeepTheirPositions)
{
    json::Value value = json::Deserialize(R"({"watts":[null,200,null,null,215.5,null]})");
    ASSERT_EQ(value.GetType(), json::ObjectVal);
    json::Value const& watts = value["watts"];
    ASSERT_EQ(watts.size(), 6u);
    // True where a number stands in the text. A dropped null would shift each later sample towards
    // the front.
    std::vector<bool> const present = {false, true, false, false, true, false};
    for (unsigned long i = 0; i < present.size(); ++i)
        EXPECT_EQ(watts[i].IsNumeric(), present[i]) << i;
    EXPECT_EQ(watts[4ul].ToDouble(), 215.5);
}

TEST(JSONReader, Strings)
{
    // The value is a std::string because one case holds a zero byte, which would cut a plain C
    // string short.
    struct Case {
        char const* quoted;
        std::string value;
    };
    std::vector<Case> const cases = {
        {R"("  padded\t")", "padded"},
        {R"("\n\r\t x \t")", "x"},
        {R"("in  side")", "in  side"},
        {R"("\"\\\/\bx\f")", "\"\\/\bx"},
        {R"("")", ""},
        {R"("   ")", ""},
        {R"("\u0041")", "A"},
        {R"("\u00e9")", "\xc3\xa9"},
        {R"("\u00E9")", "\xc3\xa9"},
        {R"("\u20ac")", "\xe2\x82\xac"},
        {R"("\u07ff\u0800\uffff")", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},
        {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
        {R"("\uDBFF\uDFFF")", "\xf4\x8f\xbf\xbf"},
        // A surrogate without its partner becomes U+FFFD.
        {R"("\ud83d")", "\xef\xbf\xbd"},
        {R"("\ude00x")", "\xef\xbf\xbdx"},
        {R"("\ud83dA")", "\xef\xbf\xbd" "A"},
        {R"("\ud83d\u0041")", "\xef\xbf\xbd" "A"},
        {R"("\ud83d\ud83d\ude00")", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
        // An escape without four hexadecimal digits becomes U+FFFD too; cut short by the end
        // of the string, it ends the string.
        {R"("\u12G4x")", "\xef\xbf\xbdx"},
        {R"("x\u12")", "x\xef\xbf\xbd"},
        {R"("x\u")", "x\xef\xbf\xbd"},
        {R"("\u12\"]")", "\xef\xbf\xbd]"},
        {R"("\ud83d\u12")", "\xef\xbf\xbd\xef\xbf\xbd"},
        // Raw bytes pass through: UTF-8, and control bytes that older side files hold raw.
        {"\"caf\xc3\xa9\"", "caf\xc3\xa9"},
        {"\"a\x01\x1f" "b\"", "a\x01\x1f" "b"},
        {"\"line\nbreak\"", "line\nbreak"},
        // Brackets and commas inside strings are text.
        {R"("],[{")", "],[{"},
        // Unknown escapes are dropped with their letter.
        {R"("a\qb")", "ab"},
        {R"("\x41\a\0")", "41"},
        {R"("\ \q")", ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(stringOf(c.quoted), c.value) << c.quoted;

    // Inside an array, the brackets and the comma within quotes must not end an element or the
    // array.
    json::Value array = json::Deserialize(R"(["a,b]", "c", "}{", 4])");
    ASSERT_EQ(array.size(), 4u);
    EXPECT_EQ(array[0ul].ToString(), "a,b]");
    EXPECT_EQ(array[1ul].ToString(), "c");
    EXPECT_EQ(array[2ul].ToString(), "}{");
    EXPECT_EQ(array[3ul].ToInt(), 4);
}

TEST(JSONReader, Names)
{
    json::Value value =
        json::Deserialize(R"({"q\"k":1," spaced ":2,"caf\u00e9":3,"dup":5,"dup":"later","a\qb":6})");
    ASSERT_EQ(value.GetType(), json::ObjectVal);
    // Six members but five names: the repeated dup is kept once, with its later value, even though
    // that changes its type from number to string. Names are unescaped by the same rules as
    // values, so a\qb becomes ab.
    EXPECT_EQ(value.size(), 5u);
    EXPECT_EQ(value["q\"k"].ToInt(), 1);
    // Names are not trimmed.
    EXPECT_EQ(value[" spaced "].ToInt(), 2);
    EXPECT_EQ(value["caf\xc3\xa9"].ToInt(), 3);
    EXPECT_EQ(value["dup"].ToString(), "later");
    EXPECT_EQ(value["ab"].ToInt(), 6);
    // The cut-short escape turns into U+FFFD in a name as well, and the writer puts its three
    // UTF-8 bytes out as they are.
    EXPECT_EQ(json::Serialize(json::Deserialize(R"({"\u12":1})")), "{\"\xef\xbf\xbd\":1}");

    // An empty name fails its object; the parent goes on.
    EXPECT_EQ(json::Deserialize(R"({"":4})").GetType(), json::NullVal);
    // The good member k is lost together with the empty name, since the object fails as a whole.
    json::Value outer = json::Deserialize(R"({"a":{"":4,"k":1},"b":2})");
    ASSERT_EQ(outer.GetType(), json::ObjectVal);
    EXPECT_EQ(outer["a"].GetType(), json::NullVal);
    EXPECT_EQ(outer["b"].ToInt(), 2);
}

TEST(JSONReader, NestingIsBounded)
{
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The number of array levels down to the first one that is empty or holds null.
    auto levels = [](json::Value const& value) {
        // Follows the first element of each array. A null at the bottom ends the walk without
        // being counted, so an array that holds only null counts as the last level.
        int count = 0;
        json::Value const* walk = &value;
        while (walk->GetType() == json::ArrayVal) {
            ++count;
            if (walk->size() == 0)
                break;
            walk = &(*walk)[0ul];
        }
        return count;
    };
    EXPECT_EQ(levels(json::Deserialize(nested(1))), 1);
    // The deepest nesting that is still read whole.
    EXPECT_EQ(levels(json::Deserialize(nested(256))), 256);

    // Deeper levels fail and become one null in the deepest level read.
    for (int depth : {257, 300, 100000}) {
        json::Value value = json::Deserialize(nested(depth));
        EXPECT_EQ(levels(value), 256) << depth;
        json::Value const* walk = &value;
        // Starting at level 1, 255 steps lead to level 256, the last one read; everything below it
        // is the single null it holds.
        for (int i = 0; i < 255; ++i)
            walk = &(*walk)[0ul];
        ASSERT_EQ(walk->size(), 1u) << depth;
        EXPECT_TRUE(isNull((*walk)[0ul])) << depth;
    }

    // Two overdeep arrays with a 7 between them: the 7 is found only if skipping the first one
    // ends at its matching bracket.
    std::string wide = "[";
    wide += nested(300);
    wide += ",7,";
    wide += nested(300);
    wide += ']';
    json::Value value = json::Deserialize(wide);
    ASSERT_EQ(value.size(), 3u);
    EXPECT_EQ(value[1ul].ToInt(), 7);
    // One less than the limit, because the surrounding array already takes up a level.
    EXPECT_EQ(levels(value[2ul]), 255);

    // Deep text that is never closed, or closed at the very end by the wrong bracket, has to fail
    // without trouble from its depth.
    EXPECT_TRUE(isNull(json::Deserialize(std::string(100000, '['))));
    EXPECT_TRUE(isNull(json::Deserialize(std::string(100000, '{'))));
    EXPECT_TRUE(isNull(json::Deserialize(std::string(100000, '[') + std::string(99999, ']') + "}")));

    std::string objects;
    // The same depth built from objects, first left unclosed, then completed with a value and its
    // braces.
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    EXPECT_TRUE(isNull(json::Deserialize(objects)));
    objects += '1';
    objects.append(100000, '}');
    json::Value chain = json::Deserialize(objects);
    ASSERT_EQ(chain.GetType(), json::ObjectVal);
    json::Value const* walk = &chain;
    for (int i = 0; i < 255; ++i)
        walk = &(*walk)["a"];
    ASSERT_EQ(walk->GetType(), json::ObjectVal);
    EXPECT_TRUE(isNull((*walk)["a"]));

    std::string deepest;
    // 255 objects around one array make 256 levels, so both kinds count towards the same limit and
    // the value at the bottom is still read.
    for (int i = 0; i < 255; ++i)
        deepest += "{\"a\":";
    deepest += "[1]";
    deepest.append(255, '}');
    json::Value full = json::Deserialize(deepest);
    ASSERT_EQ(full.GetType(), json::ObjectVal);
    walk = &full;
    for (int i = 0; i < 255; ++i)
        walk = &(*walk)["a"];
    EXPECT_EQ((*walk)[0ul].ToInt(), 1);
}

TEST(JSONReader, ManyFailedContainers)
{
    // Failed siblings at every level: each one is passed over once.
    std::string text = "[";
    // Each round adds an array with two failing containers in it. If each failure made the reader
    // start over on text it had already passed, the time would grow steeply with the number of
    // rounds.
    for (int i = 0; i < 20000; ++i)
        text += "[1,[2,oops],{\"k\":x}],";
    text += "3]";
    json::Value value = json::Deserialize(text);
    ASSERT_EQ(value.GetType(), json::ArrayVal);
    // The 20000 arrays and the closing 3.
    ASSERT_EQ(value.size(), 20001u);
    json::Value const& last = value[19999ul];
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0ul].ToInt(), 1);
    EXPECT_TRUE(isNull(last[1ul]));
    EXPECT_TRUE(isNull(last[2ul]));
    EXPECT_EQ(value[20000ul].ToInt(), 3);
}

TEST(JSONReader, LongSampleArrays)
{
    std::string text = "{\"power\":[";
    for (int i = 0; i < 36000; ++i) {
        if (i)
            text += ',';
        // Each hundredth sample is null and the others end in .5, so index 35900 is null and index
        // 35999 holds 35999 % 700 = 299, read as 299.5.
        text += (i % 100 == 0) ? "null" : std::to_string(i % 700) + ".5";
    }
    text += "]}";
    json::Value value = json::Deserialize(text);
    ASSERT_EQ(value.GetType(), json::ObjectVal);
    json::Value const& power = value["power"];
    ASSERT_EQ(power.size(), 36000u);
    EXPECT_TRUE(isNull(power[35900ul]));
    EXPECT_EQ(power[35999ul].ToDouble(), 299.5);
    // Strict equality works here because .5 survives being written with six decimals.
    EXPECT_TRUE(json::Deserialize(json::Serialize(value)) == value);
}

TEST(JSONReader, RealDocumentsReadAndRoundTrip)
{
    ZYL4_REQUIRE_DATA(folder, "fit/reference");
    int documents = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json")
            continue;
        // Binary mode hands the reader the bytes as stored, without line-end translation on
        // Windows.
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        json::Value value = json::Deserialize(bytes.str());
        ASSERT_EQ(value.GetType(), json::ObjectVal) << entry.path();
        EXPECT_TRUE(value.HasKey("file")) << entry.path();
        // Compared with a margin, because real values can have more decimals than the six the
        // writer keeps.
        EXPECT_TRUE(nearlyEqual(json::Deserialize(json::Serialize(value)), value)) << entry.path();
        ++documents;
    }
    // Without this, a folder holding no .json files would pass with nothing tested.
    EXPECT_GT(documents, 0);

    ZYL4_REQUIRE_DATA(activity, "fit/reference/Activity.fit.summary.json");
    std::ifstream file(activity, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    json::Value value = json::Deserialize(bytes.str());
    ASSERT_EQ(value.GetType(), json::ObjectVal);
    EXPECT_EQ(value["file"].ToString(), "Activity.fit");
    EXPECT_EQ(value["errors"].GetType(), json::ArrayVal);
    EXPECT_EQ(value["errors"].size(), 0u);
    EXPECT_EQ(value["counts"]["recordMesgs"].ToInt(), 14);
    // The largest value a 32-bit int can hold, so it is still read as an int.
    EXPECT_EQ(value["fileId"]["serialNumber"].ToInt(), 2147483647);
    EXPECT_EQ(value["sessions"][0ul]["totalElapsedTime"].ToDouble(), 13.749);
}

TEST(JSONReader, SideFileTexts)
{
    json::Object meta;
    meta["dateTime"] = "2024-05-01T07:30:00";
    // The float is written with six decimals, and that point makes it a double again on reading,
    // while quenlorId is written without one and stays an int. The members come out in name order,
    // not in the order they are set here.
    meta["tssOverride"] = 85.0f;
    meta["quenlorId"] = 123456;
    std::string const text = json::Serialize(json::Value(meta));
    EXPECT_EQ(text, R"({"dateTime":"2024-05-01T07:30:00","quenlorId":123456,"tssOverride":85.000000})");
    json::Value back = json::Deserialize(text);
    ASSERT_EQ(back.GetType(), json::ObjectVal);
    EXPECT_EQ(back["dateTime"].ToString(), "2024-05-01T07:30:00");
    EXPECT_EQ(back["quenlorId"].GetType(), json::IntVal);
    EXPECT_EQ(back["tssOverride"].GetType(), json::DoubleVal);
    EXPECT_EQ(back["tssOverride"].ToDouble(), 85.0);
}
