/*
 * Writes a range as one nested struct of numbered fields and reads it back. encode stores the raw
 * metrics, without the length guard of the accessors. decode accepts the fields in any order,
 * because the checks that involve several of them, such as key against length, wait until the loop
 * has ended. Its result says whether the range is usable; on false the object still holds whatever
 * was read.
 */
#include "workout/VXWorkoutRangeItem.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

#include <cfloat>
#include <cmath>

namespace {

// These numbers are the stored format, so changing one makes existing archives unreadable.
// fieldKey serves twice: directly in the range it is the range's own key, inside fieldTags it is
// one tag.
enum : unsigned int {
    fieldRange = 4202,
    fieldName = 4204,
    fieldFrom = 4205,
    fieldLength = 4206,
    fieldVisible = 4207,
    fieldKey = 4211,
    fieldTags = 4212,
    fieldChannel = 4233,
    fieldChannelKey = 4234,
    fieldChannelRecord = 4235,
    fieldSport = 4005,
};

// Archive ids of the metrics, in the order of VXWorkoutRangeItem::Metric.
constexpr unsigned int metricIds[VXWorkoutRangeItem::MetricCount] = {
    4213, 4214, 4244, 4215, 4216, 4217, 4218, 4219, 4220, 4221,
    4222, 4243, 4223, 4224, 4225, 4226, 4227, 4228, 4229, 4230,
};

// The ids do not run in step with the enum, so the index is searched for, not calculated: 4244
// gives 2, TssDuration, while 4215 gives 3. Returns -1 for an id that is no metric.
int metricForId(unsigned int id)
{
    for (unsigned int m = 0; m < VXWorkoutRangeItem::MetricCount; ++m) {
        if (metricIds[m] == id)
            return static_cast<int>(m);
    }
    return -1;
}

// Applies the same rounding and not-available rules as the range's setters, since a stored number
// may have more decimals or be a NaN. A negative length is not turned away here.
double readPosition(VXDecoder const& decoder)
{
    double const value = decoder.doubleValue();
    if (value == DBL_MAX || !std::isfinite(value))
        return DBL_MAX;
    double const rounded = roundToDouble(value, -3);
    return std::isfinite(rounded) ? rounded : DBL_MAX;
}

} // namespace

void VXWorkoutRangeItem::encode(VXEncoder* encoder) const
{
    VXEncoder* range = encoder->structArchive(fieldRange);
    range->encode(fieldName, displayName());
    range->encode(fieldKey, tag());
    range->encode(fieldFrom, from());
    range->encode(fieldLength, length());
    range->encode(fieldVisible, static_cast<unsigned int>(_visible ? 1 : 0));
    range->encode(fieldSport, _sportType);
    // Tags go into a struct of their own, which keeps their fieldKey entries apart from the
    // range's key.
    VXEncoder* tagList = range->structArchive(fieldTags);
    for (std::string const& t : tags())
        tagList->encode(fieldKey, t);
    for (unsigned int m = 0; m < MetricCount; ++m)
        range->encode(metricIds[m], _metrics[m]);
    // One fieldChannel struct is written per channel, so the field repeats within the range.
    for (auto const& [channel, record] : _channelMinMaxAvg) {
        VXEncoder* entry = range->structArchive(fieldChannel);
        entry->encode(fieldChannelKey, channel);
        record.encode(entry);
    }
}

bool VXWorkoutRangeItem::decode(VXStructValue const& value)
{
    setDisplayNameOnly(std::string());
    VXObject::setTag(std::string());
    _from = DBL_MAX;
    _length = DBL_MAX;
    // A range stored without the visible field therefore reads as hidden.
    _visible = false;
    clearTags();

    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        unsigned int const id = decoder.id();
        switch (id) {
        case fieldSport:
            _sportType = decoder.stringValue();
            break;
        case fieldName:
            setDisplayNameOnly(decoder.stringValue());
            break;
        case fieldKey:
            VXObject::setTag(decoder.stringValue());
            break;
        case fieldFrom:
            _from = readPosition(decoder);
            break;
        case fieldLength:
            _length = readPosition(decoder);
            break;
        case fieldVisible:
            _visible = decoder.unsignedValue() != 0;
            break;
        case fieldTags:
            // A field with another wire type is skipped, leaving the tags empty.
            if (decoder.type() == VXEncoder::wireStruct) {
                VXDecoder inner(decoder.structValue());
                while (inner.decodeNext()) {
                    if (inner.id() == fieldKey && inner.type() == VXEncoder::wireString)
                        addTag(inner.stringValue());
                }
            }
            break;
        case fieldChannel:
            if (decoder.type() == VXEncoder::wireStruct) {
                std::string channel;
                VXMinMaxAvg record;
                VXDecoder inner(decoder.structValue());
                while (inner.decodeNext()) {
                    if (inner.id() == fieldChannelKey && inner.type() == VXEncoder::wireString)
                        channel = inner.stringValue();
                    else if (inner.id() == fieldChannelRecord && inner.type() == VXEncoder::wireStruct)
                        record.decode(inner.structValue());
                }
                // If a channel occurs twice, the later record wins. An entry without a key is
                // filed under the empty name.
                _channelMinMaxAvg.insert_or_assign(channel, record);
            }
            break;
        default:
            // An id that is neither listed above nor a metric is ignored.
            if (int const m = metricForId(id); m >= 0)
                _metrics[m] = decoder.doubleValue();
            break;
        }
    }

    // A range without a key is refused, whatever else it holds.
    bool result = !tag().empty();
    // Zero length is accepted only for the whole-workout range, where it means that the extent is
    // not known, so start and length both become not available. Any other range of zero length is
    // refused.
    if (almostEqual(_length, 0)) {
        if (tag() == rALL)
            _length = _from = DBL_MAX;
        else
            result = false;
    }
    // A start is of no use without a length: with 12.5 stored as the start and no length field,
    // both end up not available.
    if (_length == DBL_MAX)
        _from = DBL_MAX;
    // Short sport names are mapped to the vocabulary's constants; any other text is kept as read.
    if (_sportType == "run")
        _sportType = sportRUN;
    else if (_sportType == "bike")
        _sportType = sportROADBIKE;
    else if (_sportType == "swim")
        _sportType = sportSWIM;
    else if (_sportType == "other")
        _sportType = sportOTHER;
    // Only an accepted range has its name tidied; a name made of blanks alone becomes "Range".
    if (result) {
        std::string name = displayName();
        trim(name);
        setDisplayNameOnly(name.empty() ? std::string("Range") : name);
    }
    return result;
}
