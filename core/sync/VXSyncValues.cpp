/*
 * Turns members of a service JSON object into plain C++ values, testing the kind of a member
 * before converting it, so a wrong kind ends in a fallback. Numbers use kNA as their fallback, and
 * isNumber and roundedWithin both treat that value as absent. serviceNote combines the text,
 * integer and kind checks to fill one note. The remaining functions are small text and rounding
 * helpers, and nothing here keeps state between calls.
 */
#include "sync/VXSyncValues.h"

#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutNote.h"

#include <cmath>

using vxunits::kNA;

namespace syncvalues {

std::string text(json::Object const& object, char const* key)
{
    json::Value const& value = object[key];
    return value.GetType() == json::StringVal ? value.ToString() : std::string();
}

bool isText(json::Object const& object, char const* key)
{
    return object[key].GetType() == json::StringVal;
}

int integer(json::Object const& object, char const* key, int fallback)
{
    json::Value const& value = object[key];
    return value.GetType() == json::IntVal ? value.ToInt() : fallback;
}

bool isInteger(json::Object const& object, char const* key)
{
    return object[key].GetType() == json::IntVal;
}

double number(json::Object const& object, char const* key)
{
    json::Value const& value = object[key];
    // The kind decides, not the value: 5.0 is read as 5, while 5 gives kNA here and 5 from
    // anyNumber.
    if (value.GetType() != json::DoubleVal)
        return kNA;
    double const x = value.ToDouble();
    return std::isfinite(x) ? x : kNA;
}

bool isNumber(json::Object const& object, char const* key)
{
    // Tests the result of number(), so a non-finite double counts as absent too.
    return number(object, key) != kNA;
}

double anyNumber(json::Object const& object, char const* key)
{
    json::Value const& value = object[key];
    if (!value.IsNumeric())
        return kNA;
    double const x = value.ToDouble();
    return std::isfinite(x) ? x : kNA;
}

double roundedWithin(double value, int n, double high)
{
    // The marker has to leave before the rounding and the limits, which could turn it into an
    // ordinary value.
    if (value == kNA)
        return kNA;
    // Rounding comes before the limits, so a value rounded past the top is brought back: with n =
    // 0 and high = 100, 100.6 becomes 101 and then 100.
    value = roundToDouble(value, n);
    if (value > high)
        value = high;
    if (value < 0)
        value = 0;
    return value;
}

std::string trimmed(std::string text)
{
    trim(text);
    return text;
}

std::string forLog(std::string const& text, size_t bytes)
{
    return text.size() <= bytes ? text : text.substr(0, bytes);
}

VXWorkoutNote serviceNote(json::Object const& object)
{
    VXWorkoutNote note;
    if (isText(object, "comment")) {
        note.setBody(object["comment"].ToString());
        note.setQlBody(note.body());
    }
    note.setFirstName(text(object, "firstName"));
    note.setLastName(text(object, "lastName"));
    note.setQlNoteId(integer(object, "id", 0));
    note.setQlCommenterId(integer(object, "commenterPersonId", 0));
    // Another kind leaves the note's own default in place instead of forcing false.
    if (object["isCoach"].GetType() == json::BoolVal)
        note.setQlCommenterCoach(object["isCoach"].ToBool());
    VXDateTime created;
    // The date is parsed into a local first, so a text that fails to parse leaves the note's date
    // untouched.
    if (isText(object, "dateCreated") && created.setDateTimeFromISOString(object["dateCreated"].ToString()))
        note.setDateTime(created);
    return note;
}

} // namespace syncvalues
