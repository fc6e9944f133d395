/*
 * Keeps three doubles and moves them through a record whose fields are told apart by number.
 * Encoding writes them into a struct of their own, and decoding reads them back by id, so their
 * order in the record does not matter. DBL_MAX stands for a value never set.
 */
#include "workout/VXMinMaxAvg.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

#include <cfloat>

namespace {

enum : unsigned int { fieldRecord = 4235, fieldMin = 4236, fieldMax = 4237, fieldAverage = 4238 };

} // namespace

VXMinMaxAvg::VXMinMaxAvg() : _minval(DBL_MAX), _maxval(DBL_MAX), _average(DBL_MAX) {}

VXMinMaxAvg::VXMinMaxAvg(double minimum, double maximum, double average)
    : _minval(minimum), _maxval(maximum), _average(average)
{
}

VXMinMaxAvg::VXMinMaxAvg(VXMinMaxAvg const& other) = default;

VXMinMaxAvg& VXMinMaxAvg::operator=(VXMinMaxAvg const& other)
{
    if (this != &other) {
        VXObject::operator=(other);
        _minval = other._minval;
        _maxval = other._maxval;
        _average = other._average;
    }
    return *this;
}

VXMinMaxAvg::~VXMinMaxAvg() = default;

void VXMinMaxAvg::encode(VXEncoder* encoder) const
{
    VXEncoder* record = encoder->structArchive(fieldRecord);
    record->encode(fieldMin, _minval);
    record->encode(fieldMax, _maxval);
    record->encode(fieldAverage, _average);
}

bool VXMinMaxAvg::decode(VXStructValue const& value)
{
    // Resetting first keeps old values from surviving a record that lacks a field: one holding
    // just 4236 with 90 gives minimum 90 and DBL_MAX for the rest.
    _minval = _maxval = _average = DBL_MAX;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case fieldMin:
            _minval = decoder.doubleValue();
            break;
        case fieldMax:
            _maxval = decoder.doubleValue();
            break;
        case fieldAverage:
            _average = decoder.doubleValue();
            break;
        default:
            break;
        }
    }
    return true;
}
