/*
 * Checks the store of an athlete's dated variables: each variable has a frame with a date column
 * and a value column, and a value holds from its day until the next entry. The tests fill a store
 * through setVariable, then read it back through variableValue or straight from the frame's
 * columns. The last two encode to an archive body and decode it into a fresh store, one with sound
 * data and one with damaged data. Each test builds its own store, so they share no state and can
 * run in any order.
 */
#include "athlete/VXAthleteVariables.h"

#include "AthleteTestSupport.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

using athletetest::archiveOf;
using athletetest::structOf;

// variableValue answers with this when no entry applies. It comes back unchanged, so an exact
// comparison is enough.
constexpr double NA = DBL_MAX;

// Frames hold dates as serial numbers in doubles, so expected dates must take the same form.
double day(unsigned int year, unsigned int month, unsigned int dayOfMonth)
{
    return VXDate(year, month, dayOfMonth).serial();
}

// A null frame or an absent column gives an empty vector, so a comparison fails with a message
// instead of dereferencing null.
std::vector<double> column(VXDataFrame const* frame, std::string const& name)
{
    VXVector const* vector = frame ? frame->vectorByName(name) : nullptr;
    return vector ? vector->values() : std::vector<double>{};
}

TEST(VXAthleteVariables, ValueInForceOnADate)
{
    VXAthleteVariables variables;
    variables.setVariable(vWEIGHT, VXDate(2014, 1, 1), 72);
    variables.setVariable(vWEIGHT, VXDate(2014, 6, 1), 70);

    struct Case {
        VXDate date;
        bool exact;
        double expected;
    } const cases[] = {
        {VXDate(2013, 12, 31), false, NA},  // before every entry
        {VXDate(2014, 1, 1), false, 72},     // the day itself
        {VXDate(2014, 3, 15), false, 72},    // holds until the next entry
        {VXDate(2014, 6, 1), false, 70},
        {VXDate(2020, 1, 1), false, 70},     // the last entry holds on
        {VXDate(2014, 3, 15), true, NA},     // exact: only an entry of that day
        {VXDate(2014, 6, 1), true, 70},
    };
    for (Case const& c : cases)
        EXPECT_EQ(variables.variableValue(vWEIGHT, c.date, c.exact), c.expected) << c.date.displayISO() << c.exact;
    // Only the weight was set: a variable without a frame has no value on any date.
    EXPECT_EQ(variables.variableValue(vSFTP, VXDate(2014, 3, 1), false), NA);
    // vDATE names the date column inside each frame, so asking for it as a variable finds nothing.
    EXPECT_EQ(variables.variableValue(vDATE, VXDate(2014, 3, 1), false), NA);
}

TEST(VXAthleteVariables, SetKeepsDatesAscendingAndOneEntryPerDay)
{
    VXAthleteVariables variables;
    EXPECT_TRUE(variables.setVariable(vSFTP, VXDate(2014, 5, 1), 250));
    EXPECT_TRUE(variables.setVariable(vSFTP, VXDate(2014, 1, 1), 230)); // before every entry: first
    EXPECT_TRUE(variables.setVariable(vSFTP, VXDate(2014, 3, 1), 240)); // between
    EXPECT_TRUE(variables.setVariable(vSFTP, VXDate(2014, 3, 1), 245)); // same day: replaced
    // Names that cannot be a variable are refused: the date column's own name, and the empty one.
    EXPECT_FALSE(variables.setVariable(vDATE, VXDate(2014, 3, 1), 1));
    EXPECT_FALSE(variables.setVariable("", VXDate(2014, 3, 1), 1));

    VXDataFrame const* frame = variables.variables(vSFTP);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(column(frame, vDATE), (std::vector<double>{day(2014, 1, 1), day(2014, 3, 1),
                                                          day(2014, 5, 1)}));
    // Four accepted calls leave three rows, because 245 took the place of 240 on 1 March.
    EXPECT_EQ(column(frame, vSFTP), (std::vector<double>{230, 245, 250}));
    // The frame stays at its address while entries come and go.
    variables.setVariable(vSFTP, VXDate(2015, 1, 1), 260);
    EXPECT_EQ(variables.variables(vSFTP), frame);
}

TEST(VXAthleteVariables, DeleteRemovesOnlyThatDay)
{
    VXAthleteVariables variables;
    variables.setVariable(vMHR, VXDate(2014, 1, 1), 185);
    variables.setVariable(vMHR, VXDate(2014, 2, 1), 183);
    // 185 is in force on 15 January, but deleting needs an entry of that very day.
    EXPECT_FALSE(variables.deleteVariableValue(vMHR, VXDate(2014, 1, 15)));
    EXPECT_FALSE(variables.deleteVariableValue(vTHR, VXDate(2014, 1, 1)));
    EXPECT_TRUE(variables.deleteVariableValue(vMHR, VXDate(2014, 2, 1)));
    // With the February entry gone, March falls back to January's 185.
    EXPECT_EQ(variables.variableValue(vMHR, VXDate(2014, 3, 1), false), 185);
}

TEST(VXAthleteVariables, MissingVariablesGetTheirDefaults)
{
    VXAthleteVariables variables;
    variables.setVariable(vWEIGHT, VXDate(2015, 1, 1), 64);
    // The result tells whether anything was added, so the same call repeated returns false.
    EXPECT_TRUE(variables.initializeMissingVariables(firstValidWorkoutDate));
    EXPECT_FALSE(variables.initializeMissingVariables(firstValidWorkoutDate));
    // The weight set above plus the six defaults listed below.
    EXPECT_EQ(variables.count(), 7);
    // An existing variable is left alone, even though it has no value at the default date.
    EXPECT_EQ(variables.variableValue(vWEIGHT, firstValidWorkoutDate, false), NA);
    struct Case {
        std::string const& name;
        double value;
    } const cases[] = {{vSFTP, 250}, {vMHR, 180}, {vTHR, 160}, {vTRUNPACE, 4.66}, {vTSWIMPACE, 2}, {vTCADENCE, 90}};
    // The exact lookup proves that each default is stored on the given date itself.
    for (Case const& c : cases)
        EXPECT_EQ(variables.variableValue(c.name, firstValidWorkoutDate, true), c.value) << c.name;
}

TEST(VXAthleteVariables, ArchiveRoundTrip)
{
    VXAthleteVariables variables;
    variables.setVariable(vWEIGHT, VXDate(2014, 1, 1), 72.5);
    variables.setVariable(vWEIGHT, VXDate(2014, 6, 1), 70.25);
    // Unlike 72.5 and 70.25, 4.66 has no exact binary form, so the equality below fails if the
    // archive narrows doubles to float.
    variables.setVariable(vTRUNPACE, VXDate(2013, 1, 1), 4.66);
    std::string body = archiveOf(variables);

    VXAthleteVariables read;
    EXPECT_TRUE(read.decode(structOf(body)));
    // Counts variables, not entries: three entries were written under two names.
    EXPECT_EQ(read.count(), 2);
    EXPECT_EQ(read.variableValue(vWEIGHT, VXDate(2014, 5, 1), false), 72.5);
    EXPECT_EQ(read.variableValue(vWEIGHT, VXDate(2014, 6, 1), true), 70.25);
    EXPECT_EQ(read.variableValue(vTRUNPACE, VXDate(2013, 1, 1), true), 4.66);
}

TEST(VXAthleteVariables, DamagedFramesAreRepairedOrDropped)
{
    // A stored frame with days out of order, a day twice and a day outside the calendar, and
    // a frame without dates.
    VXDataFrameList list;
    auto* frame = new VXDataFrame;
    VXVector* dates = frame->createVector(vDATE, 4, 4);
    VXVector* values = frame->createVector(vWEIGHT, 4, 4);
    // Each day pairs with the weight at the same index. Sorted, 1 January keeps 72, 1 June has
    // both 70 and 69 and the later row wins, and 1e9 goes together with its weight of 1.
    double const days[] = {day(2014, 6, 1), day(2014, 1, 1), day(2014, 6, 1), 1e9};
    double const kilos[] = {70, 72, 69, 1};
    dates->setValues(0, 4, days);
    values->setValues(0, 4, kilos);
    list.addFrame(frame);
    auto* undated = new VXDataFrame;
    undated->createVector(vSFTP, 1, 1);
    list.addFrame(undated);
    std::string body = archiveOf(list);

    VXAthleteVariables read;
    // False here does not mean that nothing was read: the repaired weight frame is still kept.
    EXPECT_FALSE(read.decode(structOf(body)));
    EXPECT_EQ(read.count(), 1);
    EXPECT_EQ(column(read.variables(vWEIGHT), vDATE),
              (std::vector<double>{day(2014, 1, 1), day(2014, 6, 1)}));
    EXPECT_EQ(column(read.variables(vWEIGHT), vWEIGHT), (std::vector<double>{72, 69}));
    // The undated frame leaves no empty variable behind; its lookup gives null.
    EXPECT_EQ(read.variables(vSFTP), nullptr);
}

} // namespace
