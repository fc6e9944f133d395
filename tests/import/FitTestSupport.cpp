/*
 * Builds, decodes and edits FIT files in memory for tests. FitWriter gathers encoded messages in
 * m_records, and its file() wraps them in a header and a trailing checksum. Such bytes, or those
 * from readFile, go to decode, which feeds them to VXFitDecoder in chunks and sorts the messages
 * by type. To damage a file in place, layOut finds where each message's fields lie, putField4
 * overwrites a value there, and fixChecksum must run last, since any change to the bytes makes the
 * old checksum fail.
 */
#include "FitTestSupport.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fittest {

namespace {

// T must be the struct that belongs to the message's number, because sizeof(T) bytes are copied
// from an untyped pointer with no check. memcpy asks nothing of the pointer's alignment.
template <typename T>
void keep(std::vector<T>& list, void const* data)
{
    T message;
    std::memcpy(&message, data, sizeof message);
    list.push_back(message);
}

// Valid only right after read has returned kMessageAvailable. Every message is counted by its
// number, including those of types that are not kept.
void collect(Decoded& out, VXFitDecoder const& decoder)
{
    uint16_t const number = decoder.messageNumber();
    void const* data = decoder.messageData();
    ++out.counts[number];
    switch (number) {
    case FIT_MESG_NUM_FILE_ID: keep(out.fileIds, data); break;
    case FIT_MESG_NUM_SESSION: keep(out.sessions, data); break;
    case FIT_MESG_NUM_LAP: keep(out.laps, data); break;
    case FIT_MESG_NUM_RECORD: keep(out.records, data); break;
    case FIT_MESG_NUM_EVENT: keep(out.events, data); break;
    case FIT_MESG_NUM_DEVICE_INFO: keep(out.deviceInfos, data); break;
    case FIT_MESG_NUM_ACTIVITY: keep(out.activities, data); break;
    case FIT_MESG_NUM_LENGTH: keep(out.lengths, data); break;
    default: break;
    }
}

} // namespace

// chunk must be at least 1, as the position advances by it. With empty input nothing is read and
// the last result stays kContinue.
Decoded decode(std::vector<uint8_t> const& bytes, size_t chunk)
{
    Decoded out;
    VXFitDecoder decoder;
    size_t pos = 0;
    VXFitDecoder::Result result = VXFitDecoder::kContinue;
    while (pos < bytes.size()) {
        size_t const length = std::min(chunk, bytes.size() - pos);
        // The same pointer and length are passed again until the chunk is drained, since one chunk
        // may hold many messages. After kEndOfFile with bytes left over, reading goes on in the
        // same chunk, so files joined end to end are all decoded.
        for (;;) {
            result = decoder.read(bytes.data() + pos, length);
            if (result == VXFitDecoder::kMessageAvailable) {
                collect(out, decoder);
                continue;
            }
            if (result == VXFitDecoder::kEndOfFile && !decoder.chunkUsedUp())
                continue;
            break;
        }
        // Any other result is a failure: the remaining chunks are not fed, and out.last keeps that
        // result.
        if (result != VXFitDecoder::kContinue && result != VXFitDecoder::kEndOfFile)
            break;
        pos += length;
    }
    out.last = result;
    out.failure = decoder.failure();
    out.consumed = decoder.bytesConsumed();
    out.files = decoder.filesCompleted();
    return out;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Works bit by bit, lowest bit first. The crc passed in is the running value, so a long input can
// be summed in pieces. From 0, the single byte 0x01 gives 0xC0C1.
uint16_t crc16(uint8_t const* bytes, size_t count, uint16_t crc)
{
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// A field of the right number but another size counts as absent, so callers can read or write four
// bytes at the place returned.
size_t MessageLayout::place4(uint8_t number) const
{
    for (Field const& f : *fields)
        if (f.number == number)
            return f.size == 4 ? start + f.offset : kAbsent;
    return kAbsent;
}

// Walks the first file only, and stops at the first message that is cut short or has no
// definition, returning those found before it. Definitions are not returned themselves, only the
// data messages laid out by them.
std::vector<MessageLayout> layOut(std::vector<uint8_t> const& bytes)
{
    std::vector<MessageLayout> messages;
    if (bytes.size() < 12 || bytes[0] < 12)
        return messages;
    size_t const headerSize = bytes[0];
    uint32_t const dataSize = get32(bytes, 4, false);
    size_t const end = std::min(bytes.size(), headerSize + size_t(dataSize));
    struct Definition {
        MessageLayout layout;
        size_t size = 0; // of all its fields, developer fields too
    };
    // One slot for each local number, 0 to 15. A later definition replaces the slot, while
    // messages already listed share ownership of the old field list and keep it.
    Definition definitions[16];
    size_t pos = headerSize;
    while (pos < end) {
        uint8_t const header = bytes[pos++];
        // The top bit is tested first because in a compressed header 0x40 is part of the local
        // number: 0xC0 is data for local 2, not a definition.
        if (!(header & 0x80) && (header & 0x40)) {
            // A definition: reserved, architecture, global number, fields, developer fields.
            if (pos + 5 > end)
                break;
            Definition d;
            d.layout.bigEndian = bytes[pos + 1] == 1;
            d.layout.global = d.layout.bigEndian ? uint16_t(bytes[pos + 2] << 8 | bytes[pos + 3])
                                                 : uint16_t(bytes[pos + 3] << 8 | bytes[pos + 2]);
            size_t const count = bytes[pos + 4];
            pos += 5;
            if (pos + 3 * count > end)
                break;
            auto fields = std::make_shared<std::vector<MessageLayout::Field>>();
            for (size_t i = 0; i < count; ++i, pos += 3) {
                fields->push_back({bytes[pos], bytes[pos + 1], d.size});
                d.size += bytes[pos + 1];
            }
            if (header & 0x20) {
                if (pos >= end)
                    break;
                size_t const developer = bytes[pos++];
                if (pos + 3 * developer > end)
                    break;
                // Developer fields add to the size, so the next message is found, but are not
                // listed, so place4 never finds them.
                for (size_t i = 0; i < developer; ++i, pos += 3)
                    d.size += bytes[pos + 1];
            }
            d.layout.fields = std::move(fields);
            definitions[header & 0x0F] = std::move(d);
            continue;
        }
        bool const compressed = header & 0x80;
        Definition const& d = definitions[compressed ? (header >> 5) & 0x03 : header & 0x0F];
        if (!d.layout.fields || pos + d.size > end)
            break;
        messages.push_back(d.layout);
        messages.back().compressedTime = compressed;
        messages.back().start = pos;
        pos += d.size;
    }
    return messages;
}

// Bytes 01 02 03 04 give 0x04030201, or 0x01020304 when bigEndian. The caller makes sure four
// bytes follow offset.
uint32_t get32(std::vector<uint8_t> const& bytes, size_t offset, bool bigEndian)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t(bytes[offset + (bigEndian ? 3 - i : i)]) << (8 * i);
    return value;
}

void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, bool bigEndian)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + (bigEndian ? 3 - i : i)] = uint8_t(value >> (8 * i));
}

// An absent field reads as 0xFFFFFFFF, the same as one that holds FIT's invalid value.
uint32_t getField4(std::vector<uint8_t> const& bytes, MessageLayout const& m, uint8_t field)
{
    size_t const at = m.place4(field);
    return at == m.kAbsent ? 0xFFFFFFFFu : get32(bytes, at, m.bigEndian);
}

// Does nothing where the message lacks the field, so the file's length and layout never change.
void putField4(std::vector<uint8_t>& bytes, MessageLayout const& m, uint8_t field, uint32_t value)
{
    if (size_t const at = m.place4(field); at != m.kAbsent)
        put32(bytes, at, value, m.bigEndian);
}

// Needs at least two bytes: the last two are overwritten, low byte first, with the sum of
// everything before them.
void fixChecksum(std::vector<uint8_t>& bytes)
{
    uint16_t const crc = crc16(bytes.data(), bytes.size() - 2);
    bytes[bytes.size() - 2] = uint8_t(crc);
    bytes[bytes.size() - 1] = uint8_t(crc >> 8);
}

std::vector<uint8_t> u16(uint16_t value, bool bigEndian)
{
    return bigEndian ? std::vector<uint8_t>{uint8_t(value >> 8), uint8_t(value)}
                     : std::vector<uint8_t>{uint8_t(value), uint8_t(value >> 8)};
}

std::vector<uint8_t> u32(uint32_t value, bool bigEndian)
{
    std::vector<uint8_t> out{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    if (bigEndian)
        std::reverse(out.begin(), out.end());
    return out;
}

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (auto const& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// m_bigEndian orders only the global number here; the values given to data() must already be
// encoded in that order.
void FitWriter::define(uint8_t local, uint16_t global, std::vector<FieldDef> const& fields,
                       std::vector<FieldDef> const& developerFields)
{
    m_records.push_back(uint8_t(0x40 | (developerFields.empty() ? 0 : 0x20) | (local & 0x0F)));
    m_records.push_back(0);
    m_records.push_back(m_bigEndian ? 1 : 0);
    auto const number = u16(global, m_bigEndian);
    m_records.insert(m_records.end(), number.begin(), number.end());
    m_records.push_back(uint8_t(fields.size()));
    for (FieldDef const& f : fields) {
        m_records.push_back(f.number);
        m_records.push_back(f.size);
        m_records.push_back(f.baseType);
    }
    if (!developerFields.empty()) {
        m_records.push_back(uint8_t(developerFields.size()));
        for (FieldDef const& f : developerFields) {
            m_records.push_back(f.number);
            m_records.push_back(f.size);
            m_records.push_back(f.baseType); // developer data index
        }
    }
}

void FitWriter::data(uint8_t local, std::vector<uint8_t> const& bytes)
{
    m_records.push_back(local & 0x0F);
    m_records.insert(m_records.end(), bytes.begin(), bytes.end());
}

// The header holds two bits of local number and five of time offset, so higher bits are dropped.
// Local 1 with offset 3 gives 0xA3.
void FitWriter::compressed(uint8_t local, uint8_t timeOffset, std::vector<uint8_t> const& bytes)
{
    m_records.push_back(uint8_t(0x80 | ((local & 0x03) << 5) | (timeOffset & 0x1F)));
    m_records.insert(m_records.end(), bytes.begin(), bytes.end());
}

// Adds bytes with no header of their own, so a test can write malformed messages that file() still
// counts and sums.
void FitWriter::raw(std::vector<uint8_t> const& bytes)
{
    m_records.insert(m_records.end(), bytes.begin(), bytes.end());
}

// Leaves m_records as it is, so it can be called again with another header. A headerSize below 12
// changes only the first byte, and layOut then finds no messages.
std::vector<uint8_t> FitWriter::file(unsigned headerSize, uint8_t protocol) const
{
    std::vector<uint8_t> out{uint8_t(headerSize), protocol, 0x08, 0x08};
    auto const size = u32(uint32_t(m_records.size()));
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), {'.', 'F', 'I', 'T'});
    // The header's own checksum covers its first 12 bytes and needs two more; a 13-byte header
    // gets a zero instead.
    if (headerSize >= 14) {
        auto const crc = u16(crc16(out.data(), 12));
        out.insert(out.end(), crc.begin(), crc.end());
    }
    while (out.size() < headerSize)
        out.push_back(0);
    out.insert(out.end(), m_records.begin(), m_records.end());
    auto const crc = u16(crc16(out.data(), out.size()));
    out.insert(out.end(), crc.begin(), crc.end());
    return out;
}

} // namespace fittest
