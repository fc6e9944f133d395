/*
 * Checks how the old calendar file is turned into a map from workout name to training stress. Most
 * tests build comma-separated lines in memory, read them through a stream and compare the map; the
 * last one goes through real paths, including a folder and a pipe. Reading reports success even
 * when nothing usable is found, so the contents of the map are what counts. The map handed in
 * starts with a stale entry, which reading has to clear.
 */
#include "TestApp.h"
#include "setup/VXUpgradeZYL3.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Calendar = VXUpgradeZYL3::Calendar;

// A workout line of that many fields: field 2 the name, field 15 the value, the rest filler.
std::string line(std::string const& name, std::string const& value, unsigned int fields = 16)
{
    std::string text;
    for (unsigned int i = 0; i < fields; ++i) {
        if (i > 0)
            text += ',';
        // The field count decides what follows the value. With 16 the value ends the line, with 17
        // a filler "x16" comes after it, and with 15 the loop stops at "x14" and the value never
        // gets in.
        text += i == 2 ? name : i == 15 ? value : "x" + std::to_string(i);
    }
    return text;
}

Calendar read(std::string const& text, bool* result = nullptr)
{
    std::istringstream in(text);
    // The stale entry makes each size comparison in the callers also prove that old contents are
    // dropped, even for an empty text.
    Calendar calendar{{"stale", 1.0f}};
    bool const ok = VXUpgradeZYL3::readCalendar(in, calendar);
    if (result)
        *result = ok;
    return calendar;
}

TEST(UpgradeCalendar, Lines)
{
    struct Case {
        char const* what;
        std::string text;
        Calendar expected;
    };
    std::string const header = "[Workouts]\n";
    // An empty field 15 counts only if another field follows: with 17 fields it reads as 0, with
    // 16 the line is dropped. A dropped line does not undo an earlier one either: 100, 200 and -1
    // for the same name leave 200 over ten, 20.
    Case const cases[] = {
        {"no header", line("a.zyl", "453") + "\n", {}},
        {"header in lower case", "[workouts]\n" + line("a.zyl", "453") + "\n", {}},
        {"header with blanks, CR LF", "[Settings]\r\nx=1\r\n  [Workouts] \r\n" + line("a.zyl", "453") + "\r\n",
         {{"a.zyl", 45.3f}}},
        {"last field blank and 453", header + line("a.zyl", " 453"), {{"a.zyl", 45.3f}}},
        {"17 fields, empty field 15", header + line("a.zyl", "", 17), {{"a.zyl", 0.0f}}},
        {"16 fields, empty field 15", header + line("a.zyl", "", 16), {}},
        {"15 fields", header + line("a.zyl", "453", 15), {}},
        {"minus 5 dropped", header + line("a.zyl", "-5"), {}},
        {"two signs read as no number", header + line("a.zyl", "+-5") + "\n" + line("b.zyl", "-+5"),
         {{"a.zyl", 0.0f}, {"b.zyl", 0.0f}}},
        {"12 and letters", header + line("a.zyl", "12abc"), {{"a.zyl", 1.2f}}},
        {"escaped comma in the name", header + line("a\\,b.zyl", "100"), {{"a,b.zyl", 10.0f}}},
        {"escaped backslash and a backslash at the end", header + line("a\\\\b.zyl", "100", 17) + "\\",
         {{"a\\b.zyl", 10.0f}}},
        {"another header is a workout line", header + "[Other]\n" + line("a.zyl", "100"), {{"a.zyl", 10.0f}}},
        {"later line wins", header + line("a.zyl", "100") + "\n" + line("a.zyl", "200") + "\n" + line("a.zyl", "-1"),
         {{"a.zyl", 20.0f}}},
        {"case matters in names", header + line("Ride.zyl", "100") + "\n" + line("ride.zyl", "200"),
         {{"Ride.zyl", 10.0f}, {"ride.zyl", 20.0f}}},
        {"no number has no stress", header + line("a.zyl", "inf") + "\n" + line("b.zyl", "nan") + "\n" +
                                        line("c.zyl", "1e999"),
         {}},
        {"huge integers do not overflow", header + line("a.zyl", "99999999999999999999"), {{"a.zyl", 1e19f}}},
        {"empty file", "", {}},
    };
    for (Case const& c : cases) {
        bool ok = false;
        Calendar const calendar = read(c.text, &ok);
        EXPECT_TRUE(ok) << c.what;
        // Equal sizes together with each expected name being present rule out extra entries. The
        // assertion also guards the lookups below, since at() throws for a missing name.
        ASSERT_EQ(calendar.size(), c.expected.size()) << c.what;
        for (auto const& [name, value] : c.expected) {
            ASSERT_EQ(calendar.count(name), 1u) << c.what << ": " << name;
            EXPECT_FLOAT_EQ(calendar.at(name), value) << c.what << ": " << name;
        }
    }
}

// A stress field below zero, not a number or beyond a float drops its line, whatever its integer
// part reads as; the lines around it stay.
TEST(UpgradeCalendar, StressBelowZeroOrNoNumberDropsItsLine)
{
    struct Case {
        char const* field;
        // The stress kept, or none.
        std::optional<float> expected;
    };
    // The bound applies to the stress after the division by ten. 1e39 is too large for a float,
    // whose maximum is about 3.4e38, but gives 1e38 and stays; 1e40 gives 1e39 and is dropped.
    // Exponents count as well: 0.5e3 is 500 and gives 50, while -0.5e3 is below zero although its
    // integer part is only -0.
    Case const cases[] = {
        {"-0.5e3", std::nullopt},
        {"-0.4", std::nullopt},
        {"-0.0001", std::nullopt},
        {"-1", std::nullopt},
        {"-1e-3x", std::nullopt},
        {"nan", std::nullopt},
        {"-nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"1e40", std::nullopt},
        {"1e999", std::nullopt},
        {" 453", 45.3f},
        {"0.5e3", 50.0f},
        {"1e39", 1e38f},
        {"-0", 0.0f},
        {"-0.0e5", 0.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string("field \"") + c.field + "\"");
        Calendar const calendar = read("[Workouts]\n" + line("before.zyl", "100") + "\n" + line("a.zyl", c.field) +
                                       "\n" + line("after.zyl", "200") + "\n");
        EXPECT_EQ(calendar.count("before.zyl"), 1u);
        EXPECT_EQ(calendar.count("after.zyl"), 1u);
        if (!c.expected) {
            // The message is built only when the expectation fails, which means that the entry
            // exists, so at() cannot throw here.
            EXPECT_EQ(calendar.count("a.zyl"), 0u) << "kept as " << calendar.at("a.zyl");
            continue;
        }
        // Adding a failure and going on lets the remaining fields be checked, where an assertion
        // would leave the whole test.
        if (calendar.count("a.zyl") != 1u) {
            ADD_FAILURE() << "dropped";
            continue;
        }
        // This comparison takes -0 and 0 as equal, so the sign needs its own check.
        EXPECT_FLOAT_EQ(calendar.at("a.zyl"), *c.expected);
        // A side file says 0, never -0.
        EXPECT_FALSE(std::signbit(calendar.at("a.zyl")));
    }
}

TEST(UpgradeCalendar, TokensKeepFieldsTwoAndFifteen)
{
    std::vector<std::string> tokens{"kept"};
    // Fields are counted from 0 and trimmed: " name.zyl " is field 2 and " 77 " field 15. The two
    // are appended, so what the vector held before stays in front.
    VXUpgradeZYL3::calendarTokens(" a , b , name.zyl ,3,4,5,6,7,8,9,10,11,12,13,14, 77 ,16", tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"kept", "name.zyl", "77"}));
    tokens.clear();
    VXUpgradeZYL3::calendarTokens("", tokens);
    EXPECT_TRUE(tokens.empty());
}

TEST(UpgradeCalendar, ValueIsTheFloatOverTen)
{
    // 453 becomes the float 45.3, which a side file writes as 45.299999.
    Calendar const calendar = read("[Workouts]\n" + line("a.zyl", "453"));
    ASSERT_EQ(calendar.count("a.zyl"), 1u);
    // Compared exactly, without the few units in the last place that EXPECT_FLOAT_EQ lets pass.
    EXPECT_EQ(calendar.at("a.zyl"), 453.0f / 10.0f);
}

TEST(UpgradeCalendar, NumbersReadAlikeInEveryLocale)
{
    // A locale whose decimal mark is a comma must not change how the file's numbers read.
    char const* const previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns a pointer into storage that a later call may overwrite, so the name is
    // copied before the loop switches the locale.
    std::string const saved = previous ? previous : "C";
    bool switched = false;
    for (char const* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    Calendar const calendar = read("[Workouts]\n" + line("a.zyl", "452.5"));
    // The locale belongs to the whole process. It is restored before the skip or an assertion can
    // leave the test, or later tests would run with a decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    ASSERT_EQ(calendar.count("a.zyl"), 1u);
    EXPECT_FLOAT_EQ(calendar.at("a.zyl"), 45.25f);
}

TEST(UpgradeCalendar, OverlongLinesAreDroppedAndReadingGoesOn)
{
    // Ten characters over the bound, so both the workout line that has this as its name and the
    // bare line of it are too long.
    std::string const huge(VXUpgradeZYL3::maxCalendarLine + 10, 'x');
    Calendar const calendar =
        read("[Workouts]\n" + line(huge, "100") + "\n" + huge + "\n" + line("after.zyl", "100") + "\n");
    ASSERT_EQ(calendar.size(), 1u);
    EXPECT_EQ(calendar.count("after.zyl"), 1u);
    // A header beyond the bound is not one.
    EXPECT_TRUE(read(std::string(VXUpgradeZYL3::maxCalendarLine, ' ') + "[Workouts]\n" + line("a.zyl", "1")).empty());
}

TEST(UpgradeCalendar, Files)
{
    TestApp app;
    Calendar calendar{{"stale", 1.0f}};
    // A missing file reads as an empty calendar.
    EXPECT_TRUE(VXUpgradeZYL3::readCalendar(app.tempFolder() + "/missing/calendar.dat", calendar));
    EXPECT_TRUE(calendar.empty());
    // Nor does a folder, or a pipe that nothing writes to (which must not block).
    EXPECT_TRUE(VXUpgradeZYL3::readCalendar(app.tempFolder(), calendar));
    EXPECT_TRUE(calendar.empty());
    std::string const pipe = app.tempFolder() + "/pipe.dat";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_TRUE(VXUpgradeZYL3::readCalendar(pipe, calendar));
    EXPECT_TRUE(calendar.empty());

    std::string const path = app.tempFolder() + "/calendar.dat";
    // The temporary stream is destroyed at the end of this statement, which closes the file, so
    // its contents are written before it is read.
    std::ofstream(path, std::ios::binary) << "[Workouts]\r\n" << line("ride.zyl", "855") << "\r\n";
    EXPECT_TRUE(VXUpgradeZYL3::readCalendar(path, calendar));
    ASSERT_EQ(calendar.size(), 1u);
    EXPECT_FLOAT_EQ(calendar.at("ride.zyl"), 85.5f);
}

} // namespace
