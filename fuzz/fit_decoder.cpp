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

uint16_t crc16(uint8_t const* bytes, size_t count)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Mended header and file CRCs for every file of the chain that fits, so that mutated inputs get
// past the CRC checks and reach the files chained after the first.
void mendCrcs(std::vector<uint8_t>& bytes)
{
    size_t at = 0;
    while (at + 12 <= bytes.size()) {
        size_t const headerSize = bytes[at];
        if (headerSize < 12 || at + headerSize > bytes.size())
            return;
        uint8_t* const h = bytes.data() + at;
        size_t const dataSize = h[4] | (h[5] << 8) | (h[6] << 16) | (size_t(h[7]) << 24);
        if (headerSize >= 14) {
            uint16_t const crc = crc16(h, 12);
            h[12] = uint8_t(crc);
            h[13] = uint8_t(crc >> 8);
        }
        size_t const end = at + headerSize + dataSize;
        if (dataSize > bytes.size() || end + 2 > bytes.size())
            return;
        uint16_t const crc = crc16(bytes.data() + at, end - at);
        bytes[end] = uint8_t(crc);
        bytes[end + 1] = uint8_t(crc >> 8);
        at = end + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk size, whether the stream starts with a file header and
    // whether the CRCs are mended first.
    bool const header = (data[0] & 0x80) == 0;
    bool const mend = (data[0] & 0x40) != 0;
    size_t const chunk = 1 + (data[0] & 0x0F);
    ++data;
    --size;
    std::vector<uint8_t> mended;
    if (mend && header) {
        mended.assign(data, data + size);
        mendCrcs(mended);
        data = mended.data();
    }

    Outcome const whole = decode(data, size, std::max<size_t>(size, 1), header);
    Outcome const pieces = decode(data, size, chunk, header);
    if (whole.last != pieces.last || whole.messages != pieces.messages)
        std::abort();
    return 0;
}
