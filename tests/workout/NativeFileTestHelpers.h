#pragma once

#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace workouttest {

inline std::string const fileMagic("zyl4\x1A", 5);

// A host of a recent build; tests change it with setApplicationVersion, since the native file
// stamps and checks builds.
class BuildApp : public DocumentTestApp {
public:
    BuildApp() { setApplicationVersion("812"); }
    ~BuildApp() override { joinWorkers(); }
};

inline std::string savedBytes(VXWorkoutDocument& workout)
{
    VXMemoryWriter writer("test");
    if (!workout.writeDocument(&writer))
        return std::string();
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

inline bool loadBytes(VXWorkoutDocument& workout, std::string const& bytes, std::string& error,
                      std::string const& extension = "zyl4")
{
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          "test.zyl4");
    return workout.loadDocument(&reader, extension, error);
}

inline std::string encoded(VXEncoder& block)
{
    VXMemoryWriter writer("test");
    block.write(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// A native file made by hand: the magic, a summary filled by the caller (with the build stamps
// given unless empty), then the given raw blocks.
inline std::string handMadeFile(std::function<void(VXEncoder&)> const& fill, std::string const& created = "812",
                                std::string const& saved = "812", std::string const& after = std::string())
{
    VXEncoder summary(4001);
    if (fill)
        fill(summary);
    if (!created.empty())
        summary.encode(990u, created);
    if (!saved.empty())
        summary.encode(991u, saved);
    return fileMagic + encoded(summary) + after;
}

// A source that cannot tell how much is left (a pipe); it also counts what it hands over.
class StreamReader : public VXReader {
public:
    explicit StreamReader(std::string const& bytes) : _bytes(bytes) {}
    unsigned int readBytes(unsigned char* destination, unsigned int length, bool peek) override
    {
        std::size_t const n = std::min<std::size_t>(length, _bytes.size() - _position);
        if (n)
            std::memcpy(destination, _bytes.data() + _position, n);
        if (!peek) {
            _position += n;
            delivered += n;
        }
        return static_cast<unsigned int>(n);
    }
    unsigned int readAll(std::string& content) override
    {
        content = _bytes;
        return static_cast<unsigned int>(content.size());
    }
    std::string path() const override { return "stream"; }
    unsigned int length() const override { return 0; }
    void rewind() override { _position = 0; }

    std::size_t delivered = 0;

private:
    std::string _bytes;
    std::size_t _position = 0;
};

// A frame with its own elapsed time and the given channels, each holding the row number.
inline VXDataFrame* frameWithChannels(std::vector<std::string> const& channels, unsigned int rows)
{
    auto* frame = new VXDataFrame();
    VXVector* time = frame->createVector("elapsedtime", rows, 0);
    for (unsigned int i = 0; i < rows; ++i)
        time->add(i + 1.0);
    for (std::string const& name : channels) {
        VXVector* v = frame->createVector(name, rows, 0);
        for (unsigned int i = 0; i < rows; ++i)
            v->add(static_cast<double>(i % 300));
    }
    return frame;
}

} // namespace workouttest
