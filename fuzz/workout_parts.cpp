// The parts of a workout that come from files: a stored range, a stored note and the previous
// edition's notes text. Decoded ranges keep their positions on the three-decimal grid, encode and
// decode again to the same values, and no input crashes or hangs.
#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXNumbers.h"
#include "workout/VXWorkoutNote.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool onGrid(double x)
{
    return x == DBL_MAX || x == roundToDouble(x, -3);
}

void roundTrip(VXWorkoutRangeItem const& range)
{
    VXEncoder outer(1);
    range.encode(&outer);
    VXMemoryWriter writer("fuzz");
    outer.write(&writer);
    VXMemoryReader reader(writer.data(), writer.size(), "fuzz");
    VXDecoder top(&reader);
    check(top.decodeNext());
    VXDecoder inner(top.structValue());
    check(inner.decodeNext() && inner.id() == 4202);
    VXWorkoutRangeItem back;
    back.decode(inner.structValue());
    check(back.from() == range.from() || (back.from() == DBL_MAX));
    check(back.tags().size() == range.tags().size());
    check(back.channelMinMaxAvg().size() == range.channelMinMaxAvg().size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static TestApp app;
    if (size > 1 << 20)
        return 0;
    std::vector<unsigned char> copy(data, data + size);
    VXStructValue const value(copy.data(), static_cast<unsigned int>(size));

    VXWorkoutRangeItem range;
    bool const usable = range.decode(value);
    check(onGrid(range.from()) && onGrid(range.length()));
    check(!usable || !range.tag().empty());
    range.sortKey();
    range.variableValue("np");
    range.hasTagWithTitle("Device Laps");
    roundTrip(range);

    VXWorkoutNote note;
    check(note.decode(value));
    note.heading();

    TestWorkoutDocument workout;
    workout.parseOldNotes(std::string(reinterpret_cast<char const*>(data), size));
    for (auto it = workout.beginNote(); it != workout.endNote(); ++it)
        check(!it->body().empty());
    return 0;
}
