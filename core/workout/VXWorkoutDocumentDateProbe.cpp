#include "workout/VXWorkoutDocument.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXReader.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr unsigned char fileMagic[5] = {'z', 'y', 'l', '4', 0x1A};
constexpr unsigned int blockSummary = 4001;
constexpr unsigned int fieldDateTime = 4002;
constexpr unsigned int unknownRemaining = 0xFFFFFFFFu;
constexpr unsigned int maxVarintBytes = 5;

// Reads a varint of at most `limit` bytes; `used` grows by the bytes it took.
bool readVarint(VXReader& reader, uint32_t& value, uint64_t& used, uint64_t limit)
{
    value = 0;
    for (unsigned int count = 0, shift = 0; count < maxVarintBytes; ++count, shift += 7) {
        unsigned char byte;
        if (used >= limit || reader.readBytes(&byte, 1, false) != 1)
            return false;
        ++used;
        value |= static_cast<uint32_t>(byte & 0x7Fu) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

bool skipExactly(VXReader& reader, uint64_t count)
{
    while (count > 0) {
        auto const step = static_cast<unsigned int>(count < 0x40000000u ? count : 0x40000000u);
        if (reader.skip(step) != step)
            return false;
        count -= step;
    }
    return true;
}

// The payload bytes of one field, gathered as they arrive so that a length the data cannot
// back allocates nothing.
bool readPayload(VXReader& reader, uint32_t length, std::string& bytes)
{
    bytes.clear();
    unsigned char chunk[4096];
    while (bytes.size() < length) {
        auto const want = static_cast<unsigned int>(std::min<std::size_t>(sizeof chunk, length - bytes.size()));
        if (reader.readBytes(chunk, want, false) != want)
            return false;
        bytes.append(reinterpret_cast<char const*>(chunk), want);
    }
    return true;
}

enum class Search { found, absent, broken };

// Looks through the summary's fields for the start, passing over every other payload (the
// original file among them) without reading it. Leaves the reader at the summary's end unless
// the data broke off.
Search findStart(VXReader& reader, uint32_t length, VXDateTime& dateTime, bool& decoded)
{
    uint64_t used = 0;
    while (used < length) {
        uint32_t tag, value;
        if (!readVarint(reader, tag, used, length))
            break;
        unsigned int const type = tag & 7u;
        if (type == VXEncoder::wireUnsigned || type == VXEncoder::wireSigned) {
            if (!readVarint(reader, value, used, length))
                break;
            if ((tag >> 3) == fieldDateTime) {
                decoded = dateTime.decode(VXStructValue(nullptr, 0));
                return Search::found;
            }
            continue;
        }
        if (type == VXEncoder::wireDouble) {
            if (length - used < 8 || !skipExactly(reader, 8))
                return Search::broken;
            used += 8;
            if ((tag >> 3) == fieldDateTime) {
                decoded = dateTime.decode(VXStructValue(nullptr, 0));
                return Search::found;
            }
            continue;
        }
        if (!readVarint(reader, value, used, length) || value > length - used)
            break;
        if ((tag >> 3) == fieldDateTime) {
            std::string bytes;
            if (!readPayload(reader, value, bytes))
                return Search::broken;
            decoded = dateTime.decode(
                VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size())));
            return Search::found;
        }
        if (!skipExactly(reader, value))
            return Search::broken;
        used += value;
    }
    // A damaged field ends the search within the summary, as it ends a decoder's.
    return skipExactly(reader, length - used) ? Search::absent : Search::broken;
}

} // namespace

bool workoutDateTimeFromZYL4(VXReader& reader, VXDateTime& dateTime)
{
    unsigned char magic[sizeof fileMagic];
    if (reader.readBytes(magic, sizeof magic, false) != sizeof magic || std::memcmp(magic, fileMagic, sizeof magic) != 0)
        return false;

    for (;;) {
        uint64_t used = 0;
        uint32_t tag, value;
        if (!readVarint(reader, tag, used, UINT64_MAX))
            return false;
        unsigned int const type = tag & 7u;
        if (type == VXEncoder::wireUnsigned || type == VXEncoder::wireSigned) {
            if (!readVarint(reader, value, used, UINT64_MAX))
                return false;
            continue;
        }
        if (type == VXEncoder::wireDouble) {
            if (!skipExactly(reader, 8))
                return false;
            continue;
        }
        if (!readVarint(reader, value, used, UINT64_MAX))
            return false;
        unsigned int const left = reader.remaining();
        // A field that runs past the end of the file is where reading stops.
        if (left != unknownRemaining && value > left)
            return false;
        if ((tag >> 3) != blockSummary || type != VXEncoder::wireStruct) {
            if (!skipExactly(reader, value))
                return false;
            continue;
        }
        bool decoded = false;
        switch (findStart(reader, value, dateTime, decoded)) {
        case Search::found:
            return decoded;
        case Search::absent:
            break;
        case Search::broken:
            return false;
        }
    }
}
