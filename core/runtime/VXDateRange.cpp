/*
 * Keeps a run of days as its first day and a length, and works out the last day when asked. The
 * constructor taking a length and setFrom do not compare the length with the end of the calendar,
 * so to() and isInRange() calculate in 64 bits. setLength and decode do apply that bound, through
 * maxLengthFrom.
 */
#include "runtime/VXDateRange.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"


#include <cstdint>

VXDateRange const nullDateRange __attribute__((init_priority(102)));

namespace {

// The longest length whose last day is still within the calendar.
unsigned int maxLengthFrom(VXDate const& from)
{
    // A VXDate serial never exceeds lastSerial, so this cannot wrap; it is 1 when from is the last
    // day.
    return VXDate::lastSerial - from.serial() + 1;
}

} // namespace

VXDateRange::VXDateRange() = default;

VXDateRange::VXDateRange(VXDate const& first, VXDate const& last) : _from(first)
{
    // The comparison guards the unsigned subtraction, which would wrap for a last day before the
    // first. Equal days give 1.
    _length = last >= first ? last.serial() - first.serial() + 1 : 0;
}

VXDateRange::VXDateRange(VXDate const& first, unsigned int length) : _from(first), _length(length) {}

VXDateRange::VXDateRange(VXDateRange const& other) : VXObject(other), _from(other._from), _length(other._length) {}

VXDateRange& VXDateRange::operator=(VXDateRange const& other)
{
    _from = other._from;
    _length = other._length;
    return *this;
}

VXDate VXDateRange::to() const
{
    VXDate last;
    // Signed, because an empty range starting at serial 0 gives -1; last then keeps its default.
    int64_t const serial = int64_t(_from.serial()) + int64_t(_length) - 1;
    if (serial >= 0 && serial <= VXDate::lastSerial)
        last.setDate(static_cast<unsigned int>(serial));
    return last;
}

void VXDateRange::setLength(unsigned int days)
{
    if (days > 0 && days > maxLengthFrom(_from))
        return;
    _length = days;
}

bool VXDateRange::isInRange(VXDate const& date) const
{
    if (_length == 0)
        return false;
    // The length is at least 1 here, so the subtraction cannot go below the first day.
    uint64_t const last = uint64_t(_from.serial()) + _length - 1;
    return _from.serial() <= date.serial() && date.serial() <= last;
}

void VXDateRange::encode(VXEncoder* encoder) const
{
    encoder->encode(fieldFrom, _from.serial());
    encoder->encode(fieldLength, _length);
}

bool VXDateRange::decode(VXStructValue const& value)
{
    _from = nullDate;
    _length = 0;
    // Held back until all fields are read, since its limit depends on the first day and the fields
    // may come in either order.
    unsigned int length = 0;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        // decodeNext has already consumed the whole field, so skipping it leaves the decoder at
        // the next one.
        if (decoder.type() != 0)
            continue;
        switch (decoder.id()) {
        case fieldFrom:
            _from.setDate(decoder.unsignedValue());
            break;
        case fieldLength:
            length = decoder.unsignedValue();
            break;
        default:
            break;
        }
    }
    // A stored length never runs past the calendar; bound what a damaged file may claim.
    _length = length > maxLengthFrom(_from) ? maxLengthFrom(_from) : length;
    return true;
}

bool operator==(VXDateRange const& a, VXDateRange const& b)
{
    // Empty ranges with different first days are therefore not equal.
    return a.from() == b.from() && a.length() == b.length();
}

bool operator!=(VXDateRange const& a, VXDateRange const& b)
{
    return !(a == b);
}
