// Date and time texts from files and the online service, stored date-times and ranges, and
// import file names.
#include "runtime/VXDateRange.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXFileList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Aborts in every build, unlike assert, which NDEBUG removes.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Recomputes the serial from year, month and day. It fails if the parts are not a valid date or if
// they disagree with the stored serial.
bool consistent(VXDate const& d)
{
    unsigned int serial = 0;
    return VXDate::computeSerial(d.year(), d.month(), d.day(), serial) && serial == d.serial();
}

// The same test for a time, down to the millisecond.
bool consistent(VXTime const& t)
{
    unsigned int serial = 0;
    return VXTime::computeSerial(t.hour(), t.minute(), t.second(), t.millisecond(), serial) && serial == t.serial();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);

    // Starts from a known date, so that a refused text can be shown to leave it untouched.
    VXDate date(2013, 9, 1);
    if (!date.setDateFromISOString(text))
        check(date == VXDate(2013, 9, 1));
    check(consistent(date));

    VXTime time(10, 20, 30, 400);
    if (!time.setTimeFromString(text))
        check(time == VXTime(10, 20, 30, 400));
    check(consistent(time));

    VXDateTime value(2013, 9, 1, 10, 20, 30, 400);
    // An accepted text must survive a round trip: its ISO form parses again to an equal value.
    if (value.setDateTimeFromISOString(text)) {
        VXDateTime again;
        check(again.setDateTimeFromISOString(value.displayISO()) && again == value);
    } else {
        check(value == VXDateTime(2013, 9, 1, 10, 20, 30, 400));
    }

    std::vector<unsigned char> bytes(data, data + size);
    VXStructValue const body(bytes.data(), static_cast<unsigned int>(bytes.size()));
    VXDateTime stored;
    // The result is not looked at: date and time must be consistent whether or not the bytes made
    // sense.
    stored.decode(body);
    check(consistent(stored.date()) && consistent(stored.time()));
    VXDateRange range;
    range.decode(body);
    check(consistent(range.from()));
    // The length counts the first day, so serial 100 with length 7 ends at 106. An empty range has
    // no last day to test.
    check(range.length() == 0 || range.from().serial() + range.length() - 1 <= VXDate::lastSerial);

    char const* tail = VXFileList::findWorkoutDateString(text.c_str());
    // The result must point into the text or at its terminator.
    check(tail >= text.c_str() && tail <= text.c_str() + text.size());
    return 0;
}
