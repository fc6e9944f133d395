#pragma once

#include "runtime/VXDate.h"
#include "runtime/VXObject.h"

class VXEncoder;
class VXStructValue;

// A run of whole days: the first day and the number of days (0 is empty). Stored as two
// unsigned fields: the first day's serial (105) and the length (106).
class VXDateRange : public VXObject {
public:
    static constexpr unsigned int fieldFrom = 105;
    static constexpr unsigned int fieldLength = 106;

    VXDateRange();
    // From first to last, both included; empty when last is before first.
    VXDateRange(VXDate const& first, VXDate const& last);
    VXDateRange(VXDate const& first, unsigned int length);
    VXDateRange(VXDateRange const& other);
    VXDateRange& operator=(VXDateRange const& other);

    VXDate from() const { return _from; }
    // The last day; for an empty range the day before the first, 1901-01-01 outside the calendar.
    VXDate to() const;
    unsigned int length() const { return _length; }

    void setFrom(VXDate const& from) { _from = from; }
    // Refused when the last day would pass 2099-12-31; 0 is always accepted.
    void setLength(unsigned int days);

    bool isInRange(VXDate const& date) const;


    void encode(VXEncoder* encoder) const override;
    // Starts from the default value; missing, invalid or unknown fields are ignored.
    bool decode(VXStructValue const& value) override;

private:
    VXDate _from;
    unsigned int _length = 0;
};

// Same first day and same length.
bool operator==(VXDateRange const& a, VXDateRange const& b);
bool operator!=(VXDateRange const& a, VXDateRange const& b);

// From 1901-01-01, length 0.
extern VXDateRange const nullDateRange;
