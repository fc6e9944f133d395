// Reads arbitrary bytes as the body of a stored string-pair map, then checks that what was read
// survives a write and a second read unchanged.

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXStringPairs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    VXStringPairs pairs;
    pairs.decode(VXStructValue(bytes.data(), static_cast<unsigned int>(bytes.size())));

    VXEncoder top(1);
    pairs.encode(&top);
    VXMemoryWriter writer("pairs");
    if (!top.write(&writer))
        return 0;
    VXMemoryReader reader(writer.data(), writer.size(), "");
    VXDecoder decoder(&reader);
    if (!decoder.decodeNext())
        std::abort();
    VXStringPairs again;
    again.decode(decoder.structValue());
    if (again.size() != pairs.size())
        std::abort();
    for (auto const& [key, value] : pairs) {
        std::string found;
        if (!again.valueForKey(key, found) || found != value)
            std::abort();
    }
    return 0;
}
