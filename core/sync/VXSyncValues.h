#pragma once

#include "runtime/VXJSON.h"

#include <string>

class VXWorkoutNote;

// Reading the service's workout JSON the way the merge counts values: a member counts only when
// it holds the expected kind; anything else (missing, null, another kind) is no value. None of
// these throw.
namespace syncvalues {

// The member's text when it is a string, else the empty text.
std::string text(json::Object const& object, char const* key);
bool isText(json::Object const& object, char const* key);
// The member when it is an integer, else the fallback.
int integer(json::Object const& object, char const* key, int fallback);
bool isInteger(json::Object const& object, char const* key);
// The member when it is a finite JSON double (written with a fraction or exponent), else the
// not-available value. A whole number is no value.
double number(json::Object const& object, char const* key);
bool isNumber(json::Object const& object, char const* key);
// Any finite numeric member (integer or double), else the not-available value.
double anyNumber(json::Object const& object, char const* key);

// Rounded to 10^n, then held to 0..high (the upper limit first); not-available passes.
double roundedWithin(double value, int n, double high);

std::string trimmed(std::string text);
// At most the first bytes of a text for a log line (a hostile reply may send megabytes).
std::string forLog(std::string const& text, size_t bytes = 1000);

// One note of the service's "workoutComments": members of another kind leave the empty value;
// the text as last synced is the text.
VXWorkoutNote serviceNote(json::Object const& object);

} // namespace syncvalues
