// Loads arbitrary bytes as a native workout file, from memory and from a source that cannot tell
// its end, and probes them for the start date. A file that loads saves, and the saved file loads
// again; after that one round (which may still move a missing start to 00:00:01) a save and load
// give the same bytes. A file that fails leaves a cleared workout that refuses to be written.
#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

class StreamReader : public VXReader {
public:
    StreamReader(std::uint8_t const* data, std::size_t size) : _data(data), _size(size) {}
    unsigned int readBytes(unsigned char* destination, unsigned int length, bool peek) override
    {
        std::size_t const n = std::min<std::size_t>(length, _size - _position);
        if (n)
            std::memcpy(destination, _data + _position, n);
        if (!peek)
            _position += n;
        return static_cast<unsigned int>(n);
    }
    unsigned int readAll(std::string& content) override
    {
        content.assign(reinterpret_cast<char const*>(_data), _size);
        return static_cast<unsigned int>(_size);
    }
    std::string path() const override { return "stream"; }
    unsigned int length() const override { return 0; }
    void rewind() override { _position = 0; }

private:
    std::uint8_t const* _data;
    std::size_t _size;
    std::size_t _position = 0;
};

std::string saved(VXWorkoutDocument& workout, bool& ok)
{
    VXMemoryWriter writer("fuzz");
    ok = workout.writeDocument(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

std::string reloadedBytes(std::string const& file)
{
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(file.data()), static_cast<unsigned int>(file.size()),
                          "again.zyl4");
    TestWorkoutDocument workout;
    std::string error;
    check(workout.loadDocument(&reader, "zyl4", error));
    bool ok = false;
    std::string const bytes = saved(workout, ok);
    check(ok);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static TestApp app;
    // A host of a recent build, so that saved files pass the build checks when they load again.
    static bool const versioned = (app.setApplicationVersion("812"), true);
    (void)versioned;
    if (size > 1 << 20)
        return 0;

    VXMemoryReader memory(data, static_cast<unsigned int>(size), "fuzz.zyl4");
    VXDateTime start;
    workoutDateTimeFromZYL4(memory, start);
    StreamReader probeStream(data, size);
    VXDateTime streamed;
    bool const probed = workoutDateTimeFromZYL4(probeStream, streamed);

    memory.rewind();
    TestWorkoutDocument workout;
    std::string error;
    bool const loaded = workout.loadDocument(&memory, "zyl4", error);

    StreamReader stream(data, size);
    TestWorkoutDocument streamedWorkout;
    std::string streamError;
    check(streamedWorkout.loadDocument(&stream, "zyl4", streamError) == loaded);

    bool ok = false;
    std::string const first = saved(workout, ok);
    if (!loaded) {
        check(!error.empty());
        // A failed load keeps what it read (the kept device file among it) but is never saved.
        check(!ok && first.empty());
        return 0;
    }
    check(ok);
    (void)probed;

    std::string const second = reloadedBytes(first);
    check(reloadedBytes(second) == second);
    return 0;
}
