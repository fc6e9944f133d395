#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The messages of a FIT file's bytes as their headers lay them out, for tests that damage a file
// at a chosen message. Reads the first file of the bytes only, and trusts it to be whole.
namespace fitlayout {

struct Message {
    size_t at;       // the byte of its header
    bool definition; // a definition, else a data message
    uint16_t global; // the message number it defines or holds
};

// Every message of the first file; end is where its data ends (and its checksum begins).
inline std::vector<Message> messagesOf(std::vector<uint8_t> const& bytes, size_t& end)
{
    std::vector<Message> messages;
    if (bytes.size() < 12)
        return messages;
    size_t sizes[16] = {};
    uint16_t globals[16] = {};
    size_t at = bytes[0];
    end = at + (bytes[4] | bytes[5] << 8 | bytes[6] << 16 | size_t(bytes[7]) << 24);
    while (at < end && end <= bytes.size()) {
        uint8_t const header = bytes[at];
        if (header & 0x80) {
            uint8_t const local = (header >> 5) & 0x03;
            messages.push_back({at, false, globals[local]});
            at += 1 + sizes[local];
        } else if (header & 0x40) {
            uint8_t const local = header & 0x0F;
            bool const bigEndian = bytes.at(at + 2) == 1;
            uint16_t const global = bigEndian ? uint16_t(bytes.at(at + 3) << 8 | bytes.at(at + 4))
                                              : uint16_t(bytes.at(at + 3) | bytes.at(at + 4) << 8);
            messages.push_back({at, true, global});
            size_t next = at + 6, size = 0;
            for (uint8_t i = 0; i < bytes.at(at + 5); ++i, next += 3)
                size += bytes.at(next + 1);
            if (header & 0x20) {
                uint8_t const developerFields = bytes.at(next++);
                for (uint8_t i = 0; i < developerFields; ++i, next += 3)
                    size += bytes.at(next + 1);
            }
            sizes[local] = size;
            globals[local] = global;
            at = next;
        } else {
            messages.push_back({at, false, globals[header & 0x0F]});
            at += 1 + sizes[header & 0x0F];
        }
    }
    return messages;
}

// The first message of records (a definition of them, or one holding one) at or after the byte;
// nullptr when there is none.
inline Message const* recordAfter(std::vector<Message> const& messages, size_t byte, bool definition)
{
    for (Message const& m : messages)
        if (m.at >= byte && m.global == 20 && m.definition == definition)
            return &m;
    return nullptr;
}

} // namespace fitlayout
