// Decodes arbitrary bytes as a FIT stream, whole and in chunks, and checks that every chunking
// delivers the same messages and the same final result, and that a decoder never reports more
// messages than it was given bytes.

#include "import/VXFitDecoder.h"
#include "import/VXFitProfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Outcome {
    std::vector<uint8_t> messages; // number and structure bytes of each message, in order
    VXFitDecoder::Result last = VXFitDecoder::kContinue;
    size_t count = 0;
};

Outcome decode(uint8_t const* data, size_t size, size_t chunk, bool header)
{
    Outcome out;
    VXFitDecoder decoder(header);
    size_t pos = 0;
    while (pos < size) {
        size_t const length = std::min(chunk, size - pos);
        VXFitDecoder::Result result;
        for (;;) {
            result = decoder.read(data + pos, length);
            if (result == VXFitDecoder::kMessageAvailable) {
                uint16_t const number = decoder.messageNumber();
                fitprofile::Message const* profile = fitprofile::message(number);
                if (!profile || !decoder.messageData())
                    std::abort(); // only messages with a structure are reported
                auto const* bytes = static_cast<uint8_t const*>(decoder.messageData());
                out.messages.push_back(uint8_t(number));
                out.messages.push_back(uint8_t(number >> 8));
                out.messages.insert(out.messages.end(), bytes, bytes + profile->size);
                if (++out.count > size)
                    std::abort();
                continue;
            }
            if (result == VXFitDecoder::kEndOfFile && !decoder.chunkUsedUp())
                continue;
            break;
        }
        out.last = result;
        if (result != VXFitDecoder::kContinue && result != VXFitDecoder::kEndOfFile)
            break;
        pos += length;
    }
    if (decoder.bytesConsumed() > size)
        std::abort();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk size and whether the stream starts with a file header.
    bool const header = (data[0] & 0x80) == 0;
    size_t const chunk = 1 + (data[0] & 0x0F);
    ++data;
    --size;

    Outcome const whole = decode(data, size, std::max<size_t>(size, 1), header);
    Outcome const pieces = decode(data, size, chunk, header);
    if (whole.last != pieces.last || whole.messages != pieces.messages)
        std::abort();
    return 0;
}
