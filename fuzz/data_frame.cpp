// Decodes arbitrary bytes as the archive body of a data frame and of a frame list, then uses
// what was read: every element, a sort, a slice, and writing it again.

#include "data/VXDataFrame.h"
#include "data/VXDataFrameList.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXDecoder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::uint64_t sink = 0;

void use(VXDataFrame& frame)
{
    for (auto it = frame.beginVector(); it != frame.endVector(); ++it) {
        VXVector const& v = *it->second;
        for (unsigned int i = 0; i < v.length(); ++i) {
            sink += std::bit_cast<std::uint64_t>(v.value(i));
            sink += v.stringValue(i).size();
        }
    }
    std::unique_ptr<VXDataFrame> slice(frame.sliceOnElapsedTime("elapsedtime", 1, 10));
    if (frame.beginVector() != frame.endVector())
        frame.quickSortAscending(frame.beginVector()->first);
    VXEncoder encoder(1);
    frame.encode(&encoder);
    VXMemoryWriter writer("fuzz");
    encoder.write(&writer);
    sink += writer.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size > 1u << 20)
        return 0;
    std::vector<unsigned char> bytes(data, data + size);
    VXStructValue const value(bytes.data(), static_cast<unsigned int>(size));
    {
        VXDataFrame frame;
        frame.decode(value);
        use(frame);
    }
    {
        VXDataFrameList list;
        list.decode(value);
        VXDataFrameList copy(list);
        for (VXDataFrame* frame : copy)
            use(*frame);
    }
    return 0;
}
