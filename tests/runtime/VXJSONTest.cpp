/*
 * Pins the in-memory behaviour of the JSON value, object and array types: kind numbers,
 * conversions between number forms, error texts for a wrong kind, lookup, equality, copying and
 * array insertion. Each test builds its own values, so no state passes from one to another and
 * their order does not matter. Wrong-kind checks go through a helper that turns a thrown
 * runtime_error into its text, and nested objects are built by a helper that takes pairs of name
 * and value.
 */
#include "runtime/VXJSON.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Hands back the message so that a table can compare the exact text, which EXPECT_THROW cannot do.
// An action that returns normally yields a marker that equals none of the expected texts, so the
// comparison fails. Exceptions outside std::runtime_error, such as std::out_of_range, are not
// caught here and reach the test.
std::string thrownText(std::function<void()> const& action)
{
    try {
        action();
    } catch (std::runtime_error const& error) {
        return error.what();
    }
    return "<nothing thrown>";
}

// Members are assigned in list order, so a name given twice ends up with the later value.
json::Value objectOf(std::vector<std::pair<std::string, json::Value>> const& members)
{
    json::Object object;
    for (auto const& member : members)
        object[member.first] = member.second;
    return json::Value(object);
}

} // namespace

// The kinds are compared with plain numbers, not enumerators, so reordering the enum fails here
// even where code using the names would still compile.
TEST(JSONValue, KindsKeepTheirAgreedNumbers)
{
    EXPECT_EQ(json::Value().GetType(), 0);
    // A string literal converts to bool by a standard conversion, which C++ prefers over a
    // user-defined one to std::string. This line therefore also guards against literals ending up
    // as kind 7.
    EXPECT_EQ(json::Value("x").GetType(), 1);
    EXPECT_EQ(json::Value(1).GetType(), 2);
    EXPECT_EQ(json::Value(1.0f).GetType(), 3);
    EXPECT_EQ(json::Value(1.0).GetType(), 4);
    EXPECT_EQ(json::Value(json::Object()).GetType(), 5);
    EXPECT_EQ(json::Value(json::Array()).GetType(), 6);
    EXPECT_EQ(json::Value(true).GetType(), 7);
}

TEST(JSONValue, NumbersCarryAllThreeForms)
{
    // Conversion truncates toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(json::Value(2.9).ToInt(), 2);
    EXPECT_EQ(json::Value(-2.9).ToInt(), -2);
    EXPECT_EQ(json::Value(-2.9f).ToInt(), -2);
    EXPECT_EQ(json::Value(7).ToDouble(), 7.0);
    EXPECT_EQ(json::Value(7).ToFloat(), 7.0f);
    // Narrowing 0.1 gives exactly 0.1f, but widening 0.1f does not bring back the double 0.1, so
    // the next line expects the widened float.
    EXPECT_EQ(json::Value(0.1).ToFloat(), 0.1f);
    EXPECT_EQ(json::Value(0.1f).ToDouble(), static_cast<double>(0.1f));

    // The implicit conversions must agree with the named getters, truncation included: 3.7 becomes
    // 3.
    int asInt = json::Value(3.7);
    double asDouble = json::Value(4);
    float asFloat = json::Value(0.5);
    EXPECT_EQ(asInt, 3);
    EXPECT_EQ(asDouble, 4.0);
    EXPECT_EQ(asFloat, 0.5f);
}

// Casting an out-of-range or NaN floating value to int is undefined in C++, so these results
// depend on the conversion handling such values before any cast. Too large gives INT_MAX, too
// small gives INT_MIN, and NaN gives 0.
TEST(JSONValue, IntFormOfNumbersBeyondTheIntIsSaturated)
{
    double const inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(json::Value(1e20).ToInt(), INT_MAX);
    EXPECT_EQ(json::Value(-1e20).ToInt(), INT_MIN);
    EXPECT_EQ(json::Value(inf).ToInt(), INT_MAX);
    EXPECT_EQ(json::Value(-inf).ToInt(), INT_MIN);
    EXPECT_EQ(json::Value(std::nan("")).ToInt(), 0);
    EXPECT_EQ(json::Value(std::numeric_limits<float>::infinity()).ToInt(), INT_MAX);
    // Just past the limits, clamping and truncation agree: dropping the fraction of 2147483647.9
    // leaves exactly INT_MAX, and -2147483648.9 leaves INT_MIN.
    EXPECT_EQ(json::Value(2147483647.9).ToInt(), INT_MAX);
    EXPECT_EQ(json::Value(-2147483648.9).ToInt(), INT_MIN);
    // The not-available value keeps its double form.
    EXPECT_EQ(json::Value(std::numeric_limits<double>::max()).ToDouble(), std::numeric_limits<double>::max());
}

TEST(JSONValue, WrongKindThrowsItsText)
{
    json::Value const null;
    json::Value const number(1);
    json::Value const flag(true);
    json::Value const array = json::Value(json::Array());
    json::Value object = json::Value(json::Object());
    // A writable copy is needed because `array` is const and would select the read-only
    // operator[]; the table exercises both overloads.
    json::Value arrayValue = array;
    char const* numeric = "json mValueType==IsNumeric() required";
    char const* boolean = "json mValueType==BoolVal required";
    char const* string = "json mValueType==StringVal required";
    char const* objectText = "json mValueType==ObjectVal required";
    char const* arrayText = "json mValueType==ArrayVal required";

    // `what` is only the label printed on failure; without it a failing row in the shared loop
    // could not be told from the others.
    struct Case {
        char const* what;
        std::function<void()> action;
        char const* text;
    };
    // The lambdas capture by reference, which holds because they run while the captured values are
    // still in scope. Number and bool kinds do not stand in for each other: asking `flag` for an
    // int throws, and so does asking `number` for a bool although it holds 1.
    std::vector<Case> const cases = {
        {"ToInt of bool", [&] { flag.ToInt(); }, numeric},
        {"ToDouble of string", [&] { json::Value("1").ToDouble(); }, numeric},
        {"ToFloat of null", [&] { null.ToFloat(); }, numeric},
        {"int of null", [&] { (void)static_cast<int>(null); }, numeric},
        {"ToBool of int", [&] { number.ToBool(); }, boolean},
        {"bool of null", [&] { (void)static_cast<bool>(null); }, boolean},
        {"ToString of null", [&] { null.ToString(); }, string},
        {"ToString of int", [&] { number.ToString(); }, string},
        {"string of bool", [&] { (void)static_cast<std::string>(flag); }, string},
        {"ToObject of array", [&] { array.ToObject(); }, objectText},
        {"ToArray of object", [&] { object.ToArray(); }, arrayText},
        {"name on array", [&] { arrayValue["a"]; }, objectText},
        {"name on array, read-only", [&] { array["a"]; }, objectText},
        {"name on null", [&] { json::Value v; v[std::string("a")]; }, objectText},
        {"HasKey on array", [&] { array.HasKey("a"); }, objectText},
        {"HasKeys on number", [&] { number.HasKeys(std::vector<std::string>{"a"}); }, objectText},
        {"index on object", [&] { object[1ul]; }, arrayText},
        {"index on number, read-only", [&] { number[0ul]; }, arrayText},
    };
    for (auto const& c : cases)
        EXPECT_EQ(thrownText(c.action), c.text) << c.what;

    // The value is unchanged by the failed access.
    EXPECT_EQ(number.ToInt(), 1);
    EXPECT_EQ(object.size(), 0u);
}

TEST(JSONValue, WritableLookupInsertsNullReadOnlyLookupDoesNot)
{
    json::Value value = json::Value(json::Object());
    EXPECT_FALSE(value.HasKey("a"));
    // Merely reading through the writable overload creates the member with a null value, which is
    // why the size becomes 1 on the next line.
    EXPECT_EQ(value["a"].GetType(), json::NullVal);
    EXPECT_EQ(value.size(), 1u);
    EXPECT_TRUE(value.HasKey("a"));

    // The const reference selects the read-only overload. It answers a missing name with a null
    // value and leaves the size at 1.
    json::Value const& readOnly = value;
    EXPECT_EQ(readOnly["missing"].GetType(), json::NullVal);
    EXPECT_EQ(readOnly[std::string("missing")].GetType(), json::NullVal);
    EXPECT_EQ(value.size(), 1u);

    json::Object object;
    object["x"] = 5;
    json::Object const& constObject = object;
    EXPECT_EQ(constObject["x"].ToInt(), 5);
    EXPECT_EQ(constObject["y"].GetType(), json::NullVal);
    EXPECT_EQ(object.size(), 1u);
}

TEST(JSONValue, IndexPastTheEnd)
{
    json::Array array;
    array.push_back(1);
    json::Value value(array);
    // With one element, index 1 is the first invalid position. Unlike lookup by name, writable
    // indexing does not grow the container but throws, while the read-only overloads below yield
    // null.
    EXPECT_THROW(value[1ul], std::out_of_range);
    EXPECT_THROW(array[1ul], std::out_of_range);
    EXPECT_EQ(static_cast<json::Value const&>(value)[1ul].GetType(), json::NullVal);
    EXPECT_EQ(static_cast<json::Array const&>(array)[5ul].GetType(), json::NullVal);
    value[0ul] = "changed";
    EXPECT_EQ(value[0ul].ToString(), "changed");
}

TEST(JSONValue, Equality)
{
    json::Array list;
    list.push_back(1);
    struct Case {
        json::Value a;
        json::Value b;
        bool equal;
    };
    // Numbers compare across kinds, yet 1 differs from true and null differs from 0. A double with
    // a float compares as doubles, so 0.1 is unequal to 0.1f while 3.0 matches 3.0f. NaN is
    // unequal even to NaN, as in plain floating-point arithmetic.
    std::vector<Case> const cases = {
        {json::Value(3), json::Value(3.0), true},
        {json::Value(3), json::Value(3.0f), true},
        {json::Value(3.0f), json::Value(3.0), true},
        {json::Value(0.1), json::Value(0.1f), false},
        {json::Value(0.1), json::Value(0.1), true},
        {json::Value(1), json::Value(true), false},
        {json::Value(), json::Value(0), false},
        {json::Value(""), json::Value(0), false},
        {json::Value(), json::Value(), true},
        {json::Value("a"), json::Value("a"), true},
        {json::Value("a"), json::Value("b"), false},
        {json::Value(true), json::Value(true), true},
        {json::Value(true), json::Value(false), false},
        {json::Value(std::nan("")), json::Value(std::nan("")), false},
        // An int with a float compares as floats: 16777217 becomes 16777216.
        {json::Value(16777217), json::Value(16777216.0f), true},
        {json::Value(16777217), json::Value(16777216.0), false},
        {json::Value(list), json::Value(list), true},
        {json::Value(list), json::Value(json::Array()), false},
        {json::Value(json::Object()), json::Value(json::Array()), false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
        // The swapped comparison makes sure that the result does not depend on which side holds
        // which kind.
        EXPECT_EQ(cases[i].b == cases[i].a, cases[i].equal) << "case " << i << " reversed";
    }
}

TEST(JSONObject, MembersAreOrderedByNameWhateverTheInsertionOrder)
{
    json::Object first;
    first["b"] = 2;
    first["a"] = "x";
    first["ab"] = true;
    json::Object second;
    second["ab"] = true;
    second["a"] = "x";
    // A double here against the int 2 in `first`: member values are compared with the same
    // cross-kind equality, so the objects still match.
    second["b"] = 2.0;
    EXPECT_TRUE(first == second);

    std::vector<std::string> names;
    for (auto const& member : first)
        names.push_back(member.first);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "ab", "b"}));

    second["b"] = 3;
    EXPECT_FALSE(first == second);
    // The values equal those of `first` in the same sorted positions and only the name "c"
    // replaces "b", so a comparison that looked at values alone would miss the difference.
    json::Object renamed;
    renamed["a"] = "x";
    renamed["ab"] = true;
    renamed["c"] = 2;
    EXPECT_FALSE(first == renamed);
}

// The result is the position in the given list of the first absent name, or -1 when none is
// absent. `ac` lacks "b", which stands at position 1, so the answer is 1; with a count of 1 only
// "a" is looked at and the answer is -1. An empty list also gives -1. The result must not be read
// as a bool, since -1 is the success case.
TEST(JSONObject, HasKeys)
{
    json::Object ac;
    ac["a"] = 1;
    ac["c"] = 1;
    json::Object abc = ac;
    abc["b"] = 1;
    std::vector<std::string> const names = {"a", "b", "c"};
    char const* raw[] = {"a", "b", "c"};
    EXPECT_EQ(ac.HasKeys(names), 1);
    EXPECT_EQ(ac.HasKeys(raw, 3), 1);
    EXPECT_EQ(ac.HasKeys(raw, 1), -1);
    EXPECT_EQ(abc.HasKeys(names), -1);
    EXPECT_EQ(abc.HasKeys(raw, 3), -1);
    EXPECT_EQ(ac.HasKeys(std::vector<std::string>{}), -1);
    EXPECT_EQ(json::Value(ac).HasKeys(names), 1);
    EXPECT_EQ(json::Value(abc).HasKeys(raw, 3), -1);
}

// Scalars count as one element, null included, while an empty container counts as zero. Clear()
// turns a value into null, so its size afterwards is 1 and not 0.
TEST(JSONValue, SizeAndClear)
{
    for (json::Value const& scalar : {json::Value(), json::Value("text"), json::Value(4), json::Value(2.5f),
                                      json::Value(2.5), json::Value(false)})
        EXPECT_EQ(scalar.size(), 1u);
    json::Array array;
    array.push_back(1);
    array.push_back(2);
    EXPECT_EQ(json::Value(array).size(), 2u);
    EXPECT_EQ(json::Value(json::Array()).size(), 0u);
    EXPECT_EQ(objectOf({{"a", 1}}).size(), 1u);

    json::Value value(array);
    value.Clear();
    EXPECT_EQ(value.GetType(), 0);
    EXPECT_EQ(value.size(), 1u);
}

TEST(JSONValue, CopiesAreDeep)
{
    json::Value original = objectOf({{"list", json::Value(json::Array())}, {"name", "a"}});
    json::Value copy = original;
    // One existing member is changed and one is added through the copy; shared storage would let
    // either show up in `original`.
    copy["name"] = "b";
    copy["extra"] = 1;
    EXPECT_EQ(original["name"].ToString(), "a");
    EXPECT_FALSE(original.HasKey("extra"));

    json::Array inner;
    inner.push_back("x");
    json::Value holder(inner);
    // `holder` was built before this second element and must not see it.
    inner.push_back("y");
    EXPECT_EQ(holder.size(), 1u);

    json::Object object;
    object["k"] = 1;
    json::Object other;
    other = object;
    other["k"] = 2;
    EXPECT_EQ(object["k"].ToInt(), 1);
}

// An assignment that released its old contents before copying the source would read destroyed data
// in these cases.
TEST(JSONValue, AssignmentToItselfAndFromItsOwnMember)
{
    json::Value value = objectOf({{"a", objectOf({{"b", 1}})}});
    json::Value& self = value;
    value = self;
    EXPECT_EQ(value["a"]["b"].ToInt(), 1);

    // The source lives inside the value being replaced.
    value = value["a"];
    // The value went from {"a":{"b":1}} to {"b":1}, so the outer member is gone and one member
    // remains.
    EXPECT_EQ(value["b"].ToInt(), 1);
    EXPECT_EQ(value.size(), 1u);

    json::Object object;
    object["x"] = 1;
    json::Object& sameObject = object;
    object = sameObject;
    EXPECT_EQ(object.size(), 1u);
    json::Array array;
    array.push_back(1);
    json::Array& sameArray = array;
    array = sameArray;
    EXPECT_EQ(array.size(), 1u);
}

TEST(JSONArray, InsertFindAndHasValue)
{
    json::Array array;
    // The array grows as [1,"b"], then [0.5,1,"b"], then [0.5,1,"b",true], and ends as
    // [0.5,1,null,"b",true].
    array.push_back(1);
    array.push_back("b");
    array.insert(0, 0.5);
    array.insert(3, true); // at size(): appends
    array.insert(2, json::Value());
    ASSERT_EQ(array.size(), 5u);
    EXPECT_EQ(array[0ul].ToDouble(), 0.5);
    EXPECT_EQ(array[1ul].ToInt(), 1);
    EXPECT_EQ(array[2ul].GetType(), json::NullVal);
    EXPECT_EQ(array[3ul].ToString(), "b");
    EXPECT_TRUE(array[4ul].ToBool());
    // The size is 5, so 5 would be the last position that still appends; 7 lies beyond it.
    EXPECT_THROW(array.insert(7, 1), std::out_of_range);

    // The search uses the cross-kind equality, so the double 1.0 finds the int 1 at position 1. A
    // miss returns end().
    EXPECT_EQ(array.find(json::Value(1.0)) - array.begin(), 1);
    EXPECT_TRUE(array.HasValue(json::Value("b")));
    EXPECT_TRUE(array.HasValue(json::Value()));
    EXPECT_FALSE(array.HasValue(json::Value("c")));
    EXPECT_TRUE(array.find(json::Value(false)) == array.end());

    // Inserting an element of the array into itself copies it first.
    array.insert(0, array[3ul]);
    EXPECT_EQ(array[0ul].ToString(), "b");

    array.Clear();
    EXPECT_EQ(array.size(), 0u);
}
