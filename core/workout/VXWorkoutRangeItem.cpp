/*
 * Keeps a range's start, length, tags and metrics, and derives lookups by variable name, sort keys
 * and titles from them. DBL_MAX stands for not available throughout, and start and length are
 * rounded as they come in. Metrics are stored as given and checked only on reading: np, intensity,
 * tss and vi pass through lengthGuarded, while metric() returns the raw number. variableValue
 * calls the same accessors, so a lookup by name obeys the same guard.
 */
#include "workout/VXWorkoutRangeItem.h"

#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A position held to three decimals; the not-available value, a NaN or an infinity, and a value
// too large to round, are not available.
double roundedPosition(double value)
{
    if (value == DBL_MAX || !std::isfinite(value))
        return DBL_MAX;
    // The -3 asks for three decimals, so 12.3456 becomes 12.346.
    double const rounded = roundToDouble(value, -3);
    return std::isfinite(rounded) ? rounded : DBL_MAX;
}

struct VXWorkoutRangeVariable {
    std::string const& name;
    double (VXWorkoutRangeItem::*accessor)() const;
};

} // namespace

VXWorkoutRangeItem::VXWorkoutRangeItem()
{
    clear();
}

VXWorkoutRangeItem::VXWorkoutRangeItem(std::string const& displayName, std::string const& key, double from,
                                       double length, bool visible)
{
    // Has to come first: the metrics array has no initializers and gets its not-available values
    // here.
    clear();
    setDisplayNameOnly(displayName);
    VXObject::setTag(key);
    _from = roundedPosition(from);
    // Without a start the length is dropped too. A negative length is kept here, unlike in
    // setLength, and lengthGuarded then withholds the metrics that depend on it.
    _length = (_from == DBL_MAX || length == DBL_MAX) ? DBL_MAX : roundedPosition(length);
    _visible = visible;
}

VXWorkoutRangeItem::VXWorkoutRangeItem(VXWorkoutRangeItem const& other) = default;

VXWorkoutRangeItem& VXWorkoutRangeItem::operator=(VXWorkoutRangeItem const& other)
{
    if (this != &other) {
        // The base part has to be assigned explicitly. A field added to the class must be added to
        // this list as well, whereas the defaulted copy constructor picks it up by itself.
        VXRangeItemBase::operator=(other);
        _from = other._from;
        _length = other._length;
        _visible = other._visible;
        _sportType = other._sportType;
        std::copy(std::begin(other._metrics), std::end(other._metrics), std::begin(_metrics));
        _channelMinMaxAvg = other._channelMinMaxAvg;
    }
    return *this;
}

VXWorkoutRangeItem::~VXWorkoutRangeItem() = default;

// The empty state is a visible range; decode, by contrast, starts from a hidden one.
void VXWorkoutRangeItem::clear()
{
    VXObject::setTag(std::string());
    setDisplayNameOnly(std::string());
    _from = DBL_MAX;
    _length = DBL_MAX;
    _visible = true;
    clearTags();
    _sportType.clear();
    std::fill(std::begin(_metrics), std::end(_metrics), DBL_MAX);
    _channelMinMaxAvg.clear();
}

VXRangeItemBase* VXWorkoutRangeItem::clone() const
{
    // The copy is allocated with new and belongs to the caller.
    return new VXWorkoutRangeItem(*this);
}

// Searches the table in order and calls the matching accessor on this object; an unknown name
// gives DBL_MAX. StartDistance has no entry and is reached through metric() instead.
double VXWorkoutRangeItem::variableValue(std::string const& name) const
{
    static VXWorkoutRangeVariable const table[] = {
        {vTOTALDURATION, &VXWorkoutRangeItem::length},
        {vMOVINGDURATION, &VXWorkoutRangeItem::movingDuration},
        {vPEDALINGDURATION, &VXWorkoutRangeItem::pedalingDuration},
        {vTSSDURATION, &VXWorkoutRangeItem::tssDuration},
        {vRECORDINGDURATION, &VXWorkoutRangeItem::recordingDuration},
        {vDISTANCE, &VXWorkoutRangeItem::distance},
        {vWORK, &VXWorkoutRangeItem::work},
        {vNP, &VXWorkoutRangeItem::np},
        {vIF, &VXWorkoutRangeItem::intensity},
        {vTSS, &VXWorkoutRangeItem::tss},
        {vVI, &VXWorkoutRangeItem::vi},
        {vEF, &VXWorkoutRangeItem::ef},
        {vCLIMBING, &VXWorkoutRangeItem::climbing},
        {vDESCENDING, &VXWorkoutRangeItem::descending},
        {vVAM, &VXWorkoutRangeItem::vam},
        {vGRADE, &VXWorkoutRangeItem::grade},
        {vELEVATIONCHANGE, &VXWorkoutRangeItem::elevationChange},
        {vPWHR, &VXWorkoutRangeItem::powerPulse},
        {vPAHR, &VXWorkoutRangeItem::pacePulse},
        {vNGP, &VXWorkoutRangeItem::ngp},
    };
    for (VXWorkoutRangeVariable const& entry : table) {
        if (entry.name == name)
            return (this->*entry.accessor)();
    }
    return DBL_MAX;
}

std::string VXWorkoutRangeItem::unitsTag() const
{
    return uHHMMSS;
}

// Builds a key for plain string comparison: a two-digit group taken from the first tag that starts
// with a tab, then a zero-padded number. The range tagged rALL gets an empty key, which sorts
// before any other.
std::string VXWorkoutRangeItem::sortKey() const
{
    if (tag() == rALL)
        return std::string();
    std::string key;
    unsigned int order = 0;
    for (std::string const& t : tags()) {
        if (!t.empty() && t[0] == '\t') {
            order = orderFromRangeTag(t);
            key = stringFormat("%02u", order);
            break;
        }
    }
    // Peak ranges are ordered by length, the others by start in milliseconds: a length of 300
    // gives 00300 here, while a start of 12.345 gives 0000012345 below.
    if (order == orderFromRangeTag(rBESTS))
        return key + stringFormat("%05u", roundToUnsigned(_length));
    // A range without a start sorts after every range with one.
    double const milliseconds = _from == DBL_MAX ? DBL_MAX : _from * 1000;
    // Capped at the largest 32-bit value before the conversion; its ten digits fill the padded
    // width exactly.
    unsigned int const start = milliseconds >= 4294967295.0 ? 4294967295u : roundToUnsigned(milliseconds);
    return key + stringFormat("%010u", start);
}

void VXWorkoutRangeItem::setFrom(double from)
{
    _from = roundedPosition(from);
}

void VXWorkoutRangeItem::setLength(double length)
{
    // A NaN passes both comparisons, since NaN < 0 is false, and is caught by roundedPosition.
    _length = (length == DBL_MAX || length < 0) ? DBL_MAX : roundedPosition(length);
}

// Compares translated titles, not tags, so the title must be worded as workoutTagToTitle would
// return it.
bool VXWorkoutRangeItem::hasTagWithTitle(std::string const& title) const
{
    for (std::string const& t : tags()) {
        if (workoutTagToTitle(t) == title)
            return true;
    }
    return false;
}

VXMinMaxAvg VXWorkoutRangeItem::minMaxAvg(std::string const& channel) const
{
    auto const it = _channelMinMaxAvg.find(channel);
    return it == _channelMinMaxAvg.end() ? VXMinMaxAvg() : it->second;
}

void VXWorkoutRangeItem::setMinMxAvg(std::string const& channel, double minimum, double maximum, double average)
{
    // A second call for the same channel replaces the earlier record.
    _channelMinMaxAvg.insert_or_assign(channel, VXMinMaxAvg(minimum, maximum, average));
}

// A length of DBL_MAX passes the test, so a range of unknown length still reports its stored
// metrics.
double VXWorkoutRangeItem::lengthGuarded(Metric m) const
{
    if (std::isnan(_length) || _length < 0)
        return DBL_MAX;
    return _metrics[m];
}

double VXWorkoutRangeItem::tss() const
{
    return trainingStressOrNA(lengthGuarded(Tss));
}

std::string workoutTagToTitle(std::string const& tag)
{
    if (tag == rDEVICE)
        return translate("Device Laps");
    // What follows the prefix is a variable name. The joined phrase is translated as a whole, not
    // word by word.
    if (startsWith(tag, rBESTS))
        return translate("Peak " + displayNameFromVariableName(tag.substr(rBESTS.size())));
    if (tag == rUSER)
        return translate("User Ranges");
    return tag;
}
