#pragma once

#include "runtime/VXColor.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Helpers that interpret the vocabulary's names: channel and variable keys, range tags,
// sub-sports and old unit codes. All of them may be called from any thread; their tables are
// built once, on first use, and only read afterwards.

// The display name of the longest variable or channel key that begins the name ("power60" shows
// as "Power"); the name itself when no key begins it.
std::string displayNameFromVariableName(std::string const& name);

// Splits a call-like name into head and arguments: "fn(a,b)" gives "fn", "a", "b". Parentheses
// do not nest. Returns the number of parts.
unsigned int parseVariableName(std::string const& text, std::vector<std::string>& parts);

// Display order of a channel by key prefix; 99 for an unknown channel.
unsigned int orderFromChannelName(std::string const& name);
// Default colour of a channel by key prefix; grey for an unknown channel.
VXColor colorFromChannelName(std::string const& name);

// Whether a name begins with one of the channel keys that a workout stores.
bool isWorkoutChannel(std::string const& name);
bool isTimeChannel(std::string const& name);
bool isDistanceChannel(std::string const& name);
bool isPositionChannel(std::string const& name);
// Hidden derived channels begin with an underscore.
bool isHiddenChannel(std::string const& name);
// A channel of the workout model that charts show as a series: not a time, distance, position or
// hidden channel.
bool isGraphChannel(std::string const& name);

// Sort order of a built-in range tag (whole text); 99 for any other tag.
unsigned int orderFromRangeTag(std::string const& tag);

// Valid sample range of a channel.
struct VXValidateChannel {
    std::string key;
    double minimum;
    double maximum;
};

// The range row of the channel whose key equals the given one; null when the channel has none.
// Look it up once per channel and clamp its samples through the row.
VXValidateChannel const* validateChannelRow(std::string const& key);

// The keys of the channels charts show as series whose samples may lie below zero (elevation,
// temperature, the pedals' torques and forces), in table order.
std::vector<std::string> graphChannelsBelowZero();

// Clamps a sample into the row's range. The not-available value (the largest finite double) and
// NaN pass unchanged, as does every value when there is no row.
inline double fixChannelValue(VXValidateChannel const* row, double value)
{
    if (row == nullptr || value == DBL_MAX)
        return value;
    if (value < row->minimum)
        value = row->minimum;
    if (value > row->maximum)
        value = row->maximum;
    return value;
}

// One sample of the channel with that key (exact key, not a prefix).
double fixChannelValue(std::string const& key, double value);
// Every sample of one channel, in place.
void fixChannelValues(std::string const& key, double* values, std::size_t count);
void fixChannelValues(VXValidateChannel const* row, double* values, std::size_t count);

// The unit tag of an old numeric unit code of stored chart descriptions; the empty text for an
// unknown code.
std::string convertOldUnitsToNewUnits(std::uint32_t code);

// The sport of a sub-sport name (exact, case-sensitive); "Other" for any unknown name.
std::string const& subsportToSport(std::string const& subsport);

// "Vantix RELEASE" followed by the framework's build date and time.
std::string vantixVersionString();

// Name of an archive wire type: "UINT", "INT", "DOUBLE", "STRING", "STRUCT", "VECTOR", else "?".
char const* archiveTypeToString(unsigned int type);
