/*
 * Holds a span of days with totals per sport, and turns it into sort keys and archive structs. The
 * days live in _dates, where a first-day serial of 0 means unset and from() and length() then
 * answer DBL_MAX. addToMetrics fills _metrics one workout at a time; encode writes these totals
 * out and decode reads them back without adding up workouts again. Both setters check the length
 * after storing it, because the date range can end up with a different one than it was given.
 */
#include "athlete/VXAthleteRangeItem.h"

#include "runtime/VXDateTime.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <cfloat>
#include <cmath>

namespace {

// These ids are stored in archives, so a changed or reused number makes existing data unreadable.
// The ids from idSportName on appear inside an idSport struct, not beside it.
enum : unsigned int {
    idDisplayName = 3203,
    idTag = 3204,
    idTags = 3205,
    idDates = 3206,
    idVisible = 3207,
    idNeedsUpdate = 3208,
    idSortGroup = 3209,
    idSport = 3210,        // struct per sport
    idSportName = 3211,
    idSportCount = 3212,
    idSportTss = 3213,
    idSportDuration = 3214,
    idSportDistance = 3215,
};

// Gives 0 for a field of another type, for NaN or infinity and for DBL_MAX, so that a total read
// from an archive can be added to at once.
double readDouble(VXDecoder const& decoder)
{
    if (decoder.type() != VXEncoder::wireDouble)
        return 0;
    double const value = decoder.doubleValue();
    return std::isfinite(value) && value != DBL_MAX ? value : 0;
}

} // namespace

VXAthleteRangeItem::VXAthleteRangeItem() = default;

VXAthleteRangeItem::VXAthleteRangeItem(std::string const& displayName, std::string const& tag,
                                       VXDateRange const& dates, bool visible)
    : VXRangeItemBase(displayName, tag), _dates(dates), _visible(visible)
{
}

VXAthleteRangeItem::VXAthleteRangeItem(VXAthleteRangeItem const& other) = default;

// Written out by hand while the copy constructor is defaulted: a new field must be added here too,
// or clear() and decode(), which both go through this assignment, would keep its old value.
VXAthleteRangeItem& VXAthleteRangeItem::operator=(VXAthleteRangeItem const& other)
{
    if (this != &other) {
        VXRangeItemBase::operator=(other);
        _dates = other._dates;
        _visible = other._visible;
        _needsUpdate = other._needsUpdate;
        _sortGroup = other._sortGroup;
        _metrics = other._metrics;
    }
    return *this;
}

VXAthleteRangeItem::~VXAthleteRangeItem() = default;

VXRangeItemBase* VXAthleteRangeItem::clone() const
{
    return new VXAthleteRangeItem(*this);
}

double VXAthleteRangeItem::from() const
{
    return _dates.from().serial() == 0 ? DBL_MAX : static_cast<double>(_dates.from().serial());
}

double VXAthleteRangeItem::length() const
{
    return _dates.from().serial() == 0 ? DBL_MAX : static_cast<double>(_dates.length());
}

double VXAthleteRangeItem::variableValue(std::string const&) const
{
    return DBL_MAX;
}

std::string VXAthleteRangeItem::unitsTag() const
{
    return uDATE;
}

// Fixed widths make text order equal to date order, then length order. Group "B", first day 5
// March 2024 and 7 days give "B202403050007". The length is capped at 9999 because a fifth digit
// would break the alignment.
std::string VXAthleteRangeItem::sortKey() const
{
    VXDate const first = _dates.from();
    return _sortGroup + stringFormat("%04u%02u%02u%04u", first.year(), first.month(), first.day(),
                                     std::min(_dates.length(), 9999u));
}

void VXAthleteRangeItem::setFrom(double from)
{
    // Stays unset unless the value is a finite serial within the calendar, so DBL_MAX or a
    // negative number clears the first day.
    VXDate first;
    if (std::isfinite(from) && from != DBL_MAX && from >= 0 && from <= VXDate::lastSerial)
        first.setDate(roundToUnsigned(from));
    // The length is read before the first day changes and put back afterwards, so moving the range
    // keeps its number of days. If the range does not hold that number from the new day on, it
    // becomes empty rather than shorter.
    unsigned int const days = _dates.length();
    _dates.setFrom(first);
    _dates.setLength(days);
    if (_dates.length() != days)
        _dates.setLength(0);
}

void VXAthleteRangeItem::setLength(double length)
{
    // This test comes before the conversion to unsigned, which has no defined result for NaN or a
    // negative number.
    if (!std::isfinite(length) || length == DBL_MAX || length <= 0)
        _dates.setLength(0);
    else {
        // A length past the end of the calendar stops at its last day.
        unsigned int const days = roundToUnsigned(std::min(length, static_cast<double>(VXDate::lastSerial + 1)));
        // The length is stored and then read back to see whether it was taken. If not, the days
        // left in the calendar are used: with the first day two before lastSerial, a length of 10
        // becomes lastSerial - (lastSerial - 2) + 1 = 3.
        _dates.setLength(days);
        if (_dates.length() != days)
            _dates.setLength(VXDate::lastSerial - _dates.from().serial() + 1);
    }
}

// Assigns a newly built item, so the defaults in the class apply: visible and needing an update,
// with no tag, dates or metrics.
void VXAthleteRangeItem::clear()
{
    *this = VXAthleteRangeItem();
}

bool VXAthleteRangeItem::isInRange(VXDateTime const& dateTime) const
{
    return _dates.length() > 0 && _dates.isInRange(dateTime.date());
}

// Looking up an unknown sport inserts it, which is why _metrics is mutable. Such a zero entry then
// also shows up in metrics() and is written by encode.
VXAthleteRangeMetrics VXAthleteRangeItem::metricsBySportType(std::string const& sport) const
{
    return _metrics[sport];
}

void VXAthleteRangeItem::addToMetrics(std::string const& sport, double tss, double duration, double distance)
{
    _metrics[sport].addWorkout(tss, duration, distance);
}

// Empty tags and an empty sort group are left out; decode clears the item first, so a missing
// field comes back as its default.
void VXAthleteRangeItem::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    VXEncoder* range = encoder->structArchive(archiveId);
    range->encode(idDisplayName, displayName());
    range->encode(idTag, tag());
    if (!tags().empty())
        range->encode(idTags, tags());
    range->encode(idVisible, _visible);
    range->encode(idNeedsUpdate, _needsUpdate);
    if (!_sortGroup.empty())
        range->encode(idSortGroup, _sortGroup);
    _dates.encode(range->structArchive(idDates));
    // One struct per sport, all under the same id, so decode meets idSport once for each entry of
    // the map.
    for (auto const& [sport, totals] : _metrics) {
        VXEncoder* entry = range->structArchive(idSport);
        entry->encode(idSportName, sport);
        entry->encode(idSportCount, static_cast<int>(totals.workoutCount));
        entry->encode(idSportTss, totals.tss);
        entry->encode(idSportDuration, totals.duration);
        entry->encode(idSportDistance, totals.distance);
    }
}

// Fields may come in whatever order. An unknown id or a field of an unexpected type is passed over
// without failing, which leaves the default in place; the result depends only on whether a tag was
// found.
bool VXAthleteRangeItem::decode(VXStructValue const& value)
{
    clear();
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idDisplayName:
            if (decoder.type() == VXEncoder::wireString)
                setDisplayNameOnly(decoder.stringValue());
            break;
        case idTag:
            if (decoder.type() == VXEncoder::wireString)
                setTag(decoder.stringValue());
            break;
        case idTags:
            if (decoder.type() == VXEncoder::wireStruct)
                for (std::string const& tag : decoder.setValue())
                    addTag(tag);
            break;
        case idVisible:
            if (decoder.type() == VXEncoder::wireUnsigned)
                _visible = decoder.boolValue();
            break;
        case idNeedsUpdate:
            if (decoder.type() == VXEncoder::wireUnsigned)
                _needsUpdate = decoder.boolValue();
            break;
        case idSortGroup:
            if (decoder.type() == VXEncoder::wireString)
                _sortGroup = decoder.stringValue();
            break;
        case idDates:
            if (decoder.type() == VXEncoder::wireStruct)
                _dates.decode(decoder.structValue());
            break;
        case idSport: {
            if (decoder.type() != VXEncoder::wireStruct)
                break;
            // Collected in locals first, because the sport name that keys the entry may come after
            // its numbers.
            std::string sport;
            VXAthleteRangeMetrics totals;
            VXDecoder entry(decoder.structValue());
            while (entry.decodeNext()) {
                switch (entry.id()) {
                case idSportName:
                    if (entry.type() == VXEncoder::wireString)
                        sport = entry.stringValue();
                    break;
                case idSportCount:
                    // A negative count is ignored and leaves 0, so addWorkout can go on counting
                    // from there.
                    if (entry.type() == VXEncoder::wireSigned && entry.intValue() >= 0)
                        totals.workoutCount = entry.intValue();
                    break;
                case idSportTss:
                    totals.tss = readDouble(entry);
                    break;
                case idSportDuration:
                    totals.duration = readDouble(entry);
                    break;
                case idSportDistance:
                    totals.distance = readDouble(entry);
                    break;
                default:
                    break;
                }
            }
            // Replaces rather than adds: if a sport stands twice in the archive, the last struct
            // wins.
            _metrics[sport] = totals;
            break;
        }
        default:
            break;
        }
    }
    return !tag().empty();
}
