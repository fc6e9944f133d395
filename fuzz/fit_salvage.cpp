// What a cut or damaged FIT file keeps. The first two bytes pick a place in the rest: the file cut
// there must give a beginning of what the whole file gives, and the file with a byte flipped there
// must still give everything before that byte. The workout loader then runs on the damaged copy:
// it either loads or says why not.

#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "import/VXFitImport.h"
#include "runtime/VXMemoryReader.h"

#include <algorithm>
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

size_t messageSize(uint16_t number)
{
    switch (number) {
    case FIT_MESG_NUM_FILE_ID: return sizeof(FIT_FILE_ID_MESG);
    case FIT_MESG_NUM_SESSION: return sizeof(FIT_SESSION_MESG);
    case FIT_MESG_NUM_LAP: return sizeof(FIT_LAP_MESG);
    case FIT_MESG_NUM_RECORD: return sizeof(FIT_RECORD_MESG);
    case FIT_MESG_NUM_EVENT: return sizeof(FIT_EVENT_MESG);
    case FIT_MESG_NUM_DEVICE_INFO: return sizeof(FIT_DEVICE_INFO_MESG);
    case FIT_MESG_NUM_ACTIVITY: return sizeof(FIT_ACTIVITY_MESG);
    case FIT_MESG_NUM_LENGTH: return sizeof(FIT_LENGTH_MESG);
    default: return 0;
    }
}

struct Messages : VXFitSink {
    std::vector<std::string> list;
    void message(uint16_t number, void const* data) override
    {
        std::string entry(reinterpret_cast<char const*>(&number), 2);
        entry.append(static_cast<char const*>(data), messageSize(number));
        list.push_back(std::move(entry));
    }
};

Messages decode(uint8_t const* data, size_t size)
{
    Messages messages;
    VXFitReading reading;
    int const last = decodeFitBytes(data, size, messages, reading);
    check(reading.bytesPresent == size && reading.bytesRead <= size);
    // Whatever stops short says why; without a good header nothing counts.
    check(last == 3 || !reading.damage.empty());
    check(reading.headerAccepted || reading.filesCompleted == 0);
    return messages;
}

bool beginsWith(std::vector<std::string> const& all, std::vector<std::string> const& part)
{
    return part.size() <= all.size() && std::equal(part.begin(), part.end(), all.begin());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static DocumentTestApp app;
    static bool const versioned = (app.setApplicationVersion("812"), true);
    (void)versioned;
    if (size < 2 || size > (1 << 20))
        return 0;
    unsigned const pick = data[0] | (data[1] << 8);
    data += 2;
    size -= 2;
    size_t const at = size ? pick % (size + 1) : 0;

    Messages const whole = decode(data, size);
    Messages const cut = decode(data, at);
    check(beginsWith(whole.list, cut.list));

    if (at < size) {
        std::vector<uint8_t> flipped(data, data + size);
        flipped[at] ^= static_cast<uint8_t>(1u << (pick >> 13));
        Messages const damaged = decode(flipped.data(), flipped.size());
        check(beginsWith(damaged.list, cut.list));

        TestWorkoutDocument workout;
        std::string error;
        VXMemoryReader reader(flipped.data(), static_cast<unsigned int>(flipped.size()), "fuzz.fit");
        bool const ok = workout.loadDocument(&reader, "fit", error);
        check(ok || !error.empty());
    }
    return 0;
}
