/*
 * Decodes a FIT byte stream that arrives in chunks of any size into fixed message structures, one
 * message per return. read() places the cursor in the chunk and run() steps a state machine from
 * the header through the records to the file CRC, while take() joins parts split between chunks. A
 * definition record is compiled once into copy, swap and convert steps, which decodeMessage()
 * replays for the data records that use it. The position in the chunk is remembered between calls,
 * which is why the same chunk must be passed again after a message. A failure lasts until reset().
 */
#include "import/VXFitDecoder.h"

#include "import/VXFitMessages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

// Little-endian values are copied into the message structures as they are, and the structures of
// invalid values are built the same way.
static_assert(std::endian::native == std::endian::little);

namespace {

// CRC-16 with the reflected polynomial 0xA001 and start value 0, as the FIT header and file use;
// eight bytes at a time through eight tables (table k: a byte followed by k zero bytes).
using CrcTables = std::array<std::array<uint16_t, 256>, 8>;

// Table 0 runs a single byte through eight shift steps, so entry 1 is 0xC0C1. Each further table
// pushes the previous table's entry through one more zero byte.
constexpr CrcTables makeCrcTables()
{
    CrcTables tables{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        tables[0][i] = crc;
    }
    for (unsigned k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i)
            tables[k][i] = static_cast<uint16_t>((tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF]);
    return tables;
}

constexpr CrcTables kCrc = makeCrcTables();

// The result does not depend on how the bytes are split into calls, which lets the header check
// and syncCrc() continue from an earlier value.
uint16_t crcUpdate(uint16_t crc, uint8_t const* bytes, size_t count)
{
    while (count >= 8) {
        // The old CRC is 16 bits wide, so it affects just the first two of the eight bytes. Byte 0
        // has seven bytes after it and therefore uses table 7, byte 7 uses table 0.
        uint32_t const lo = (uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8)) ^ crc;
        crc = static_cast<uint16_t>(kCrc[7][lo & 0xFF] ^ kCrc[6][lo >> 8] ^ kCrc[5][bytes[2]] ^ kCrc[4][bytes[3]] ^
                                    kCrc[3][bytes[4]] ^ kCrc[2][bytes[5]] ^ kCrc[1][bytes[6]] ^ kCrc[0][bytes[7]]);
        bytes += 8;
        count -= 8;
    }
    for (size_t i = 0; i < count; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrc[0][(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

// Copies of the sizes fields have, inlined: a call to memcpy per field of every record, or per
// piece of a record that arrives in small chunks, costs more than the copy.
inline void copyBytes(void* target, void const* source, size_t size)
{
    auto* t = static_cast<unsigned char*>(target);
    auto const* f = static_cast<unsigned char const*>(source);
    // Below 16 bytes two fixed-size copies from both ends cover every size.
    if (size >= 16) {
        std::memcpy(t, f, size);
    } else if (size >= 8) {
        std::memcpy(t, f, 8);
        std::memcpy(t + size - 8, f + size - 8, 8);
    } else if (size >= 4) {
        // The two copies may overlap: for 6 bytes they write 0 to 3 and then 2 to 5, and bytes 2
        // and 3 receive the same values twice.
        std::memcpy(t, f, 4);
        std::memcpy(t + size - 4, f + size - 4, 4);
    } else if (size >= 2) {
        std::memcpy(t, f, 2);
        std::memcpy(t + size - 2, f + size - 2, 2);
    } else if (size == 1) {
        *t = *f;
    }
}

inline uint16_t load16(uint8_t const* p, bool bigEndian)
{
    return bigEndian ? static_cast<uint16_t>((p[0] << 8) | p[1]) : static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t load32(uint8_t const* p, bool bigEndian)
{
    // The bytes are widened before the shift, because a byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                     : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

inline uint64_t load64(uint8_t const* p, bool bigEndian)
{
    uint64_t const a = load32(p, bigEndian);
    uint64_t const b = load32(p + 4, bigEndian);
    return bigEndian ? (a << 32) | b : (b << 32) | a;
}

uint64_t loadUnsigned(uint8_t const* p, unsigned size, bool bigEndian)
{
    // Sizes other than 1, 2 and 4 read eight bytes, so the caller must have ruled out size 0;
    // compileDefinition() makes no step for a type without a size.
    switch (size) {
    case 1: return p[0];
    case 2: return load16(p, bigEndian);
    case 4: return load32(p, bigEndian);
    default: return load64(p, bigEndian);
    }
}

void storeUnsigned(unsigned char* p, unsigned size, uint64_t value)
{
    // The value is narrowed to its low bytes and written in the machine's order. memcpy lets the
    // member lie at any address.
    switch (size) {
    case 1: { uint8_t v = static_cast<uint8_t>(value); std::memcpy(p, &v, 1); break; }
    case 2: { uint16_t v = static_cast<uint16_t>(value); std::memcpy(p, &v, 2); break; }
    case 4: { uint32_t v = static_cast<uint32_t>(value); std::memcpy(p, &v, 4); break; }
    default: std::memcpy(p, &value, 8); break;
    }
}

// Integer value types of equal size, signedness and invalid value are stored the same way.
bool sameRepresentation(unsigned a, unsigned b)
{
    using namespace fitprofile;
    if (a == b)
        return true;
    if (baseTypeFloat(a) || baseTypeFloat(b) || a == kString || b == kString)
        return false;
    // Types that differ only in their invalid value must not be copied raw, or a missing value in
    // the file would show up as a real number in the member.
    return baseTypeSize(a) == baseTypeSize(b) && baseTypeSigned(a) == baseTypeSigned(b) &&
           baseTypeInvalid(a) == baseTypeInvalid(b);
}

// Reads one value of a base type and stores it in a member of another, when it is valid in the
// file and fits the member without becoming the member's invalid value.
void convertValue(uint8_t const* source, unsigned sourceType, bool bigEndian, unsigned char* target,
                  unsigned targetType)
{
    using namespace fitprofile;
    unsigned const sourceSize = baseTypeSize(sourceType);
    unsigned const targetSize = baseTypeSize(targetType);
    uint64_t const raw = loadUnsigned(source, sourceSize, bigEndian);
    // Each early return leaves the member as it was, and decodeMessage() has already filled it
    // with its invalid value.
    if (raw == baseTypeInvalid(sourceType))
        return;

    bool negative = false;
    uint64_t magnitude = 0; // absolute value for integers
    if (baseTypeFloat(sourceType)) {
        double value;
        if (sourceSize == 4) {
            uint32_t bits = static_cast<uint32_t>(raw);
            float f;
            std::memcpy(&f, &bits, 4);
            value = f;
        } else {
            std::memcpy(&value, &raw, 8);
        }
        // The bound lies just below 2^63, so the conversion to an integer further down is defined.
        // NaN and the infinities are dropped here too.
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
            return;
        // The fraction is cut off towards zero: -3.7 becomes -3. A value of -0.4 becomes -0.0,
        // which does not count as negative and so still fits an unsigned member.
        double const whole = std::trunc(value);
        negative = whole < 0;
        magnitude = static_cast<uint64_t>(negative ? -whole : whole);
    } else if (baseTypeSigned(sourceType)) {
        int64_t value;
        switch (sourceSize) {
        case 1: value = static_cast<int8_t>(raw); break;
        case 2: value = static_cast<int16_t>(raw); break;
        case 4: value = static_cast<int32_t>(raw); break;
        default: value = static_cast<int64_t>(raw); break;
        }
        negative = value < 0;
        // Subtracting from zero in unsigned arithmetic also works for the lowest 64-bit value,
        // whose negation would overflow a signed type.
        magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    } else {
        magnitude = raw;
    }

    uint64_t stored;
    if (baseTypeSigned(targetType)) {
        // For a one-byte signed member the limit is 128: -128 still fits, while +128 does not.
        uint64_t const limit = (uint64_t(1) << (targetSize * 8 - 1)); // magnitude bound
        if (negative ? magnitude > limit : magnitude >= limit)
            return;
        stored = negative ? uint64_t(0) - magnitude : magnitude;
    } else {
        if (negative)
            return;
        // Bits above the member's width mean that the value is too large: 300 shifted right by 8
        // leaves 1 and is dropped. Eight-byte members skip the test, since a shift by 64 is
        // undefined.
        if (targetSize < 8 && magnitude >> (targetSize * 8))
            return;
        stored = magnitude;
    }
    // A negative number is held in 64 bits here, so it is cut to the member's width before the
    // comparison: -1 for a two-byte member is compared as 0xFFFF.
    uint64_t const mask = targetSize < 8 ? (uint64_t(1) << (targetSize * 8)) - 1 : ~uint64_t(0);
    if ((stored & mask) == baseTypeInvalid(targetType))
        return;
    storeUnsigned(target, targetSize, stored);
}

// A 32-bit member that the file left out takes the raw value of its 16-bit partner.
inline void fill(unsigned char* message, size_t enhanced, size_t plain)
{
    uint32_t wide;
    std::memcpy(&wide, message + enhanced, 4);
    // A 32-bit value that came from the file takes precedence over its 16-bit partner.
    if (wide != kFitUInt32Invalid)
        return;
    uint16_t narrow;
    std::memcpy(&narrow, message + plain, 2);
    // The 16-bit invalid value must not be widened, because as a 32-bit number it would pass for a
    // measurement.
    if (narrow == kFitUInt16Invalid)
        return;
    wide = narrow;
    std::memcpy(message + enhanced, &wide, 4);
}

// Older devices write only the 16-bit speeds and altitudes; the 32-bit fields share their scale
// and offset, so they take the same raw value when the file lacks them.
void fillEnhanced(uint16_t number, unsigned char* m)
{
    switch (number) {
    case FIT_MESG_NUM_RECORD:
        fill(m, offsetof(FIT_RECORD_MESG, enhanced_speed), offsetof(FIT_RECORD_MESG, speed));
        fill(m, offsetof(FIT_RECORD_MESG, enhanced_altitude), offsetof(FIT_RECORD_MESG, altitude));
        break;
    case FIT_MESG_NUM_LAP:
        fill(m, offsetof(FIT_LAP_MESG, enhanced_avg_speed), offsetof(FIT_LAP_MESG, avg_speed));
        fill(m, offsetof(FIT_LAP_MESG, enhanced_max_speed), offsetof(FIT_LAP_MESG, max_speed));
        fill(m, offsetof(FIT_LAP_MESG, enhanced_avg_altitude), offsetof(FIT_LAP_MESG, avg_altitude));
        fill(m, offsetof(FIT_LAP_MESG, enhanced_max_altitude), offsetof(FIT_LAP_MESG, max_altitude));
        break;
    case FIT_MESG_NUM_SESSION:
        fill(m, offsetof(FIT_SESSION_MESG, enhanced_avg_speed), offsetof(FIT_SESSION_MESG, avg_speed));
        fill(m, offsetof(FIT_SESSION_MESG, enhanced_max_speed), offsetof(FIT_SESSION_MESG, max_speed));
        fill(m, offsetof(FIT_SESSION_MESG, enhanced_avg_altitude), offsetof(FIT_SESSION_MESG, avg_altitude));
        fill(m, offsetof(FIT_SESSION_MESG, enhanced_max_altitude), offsetof(FIT_SESSION_MESG, max_altitude));
        break;
    default: break;
    }
}

} // namespace

VXFitDecoder::VXFitDecoder(bool readFileHeader)
{
    reset(readFileHeader);
}

void VXFitDecoder::reset(bool readFileHeader)
{
    m_pos = m_end = nullptr;
    m_chunkOffset = 0;
    m_crcOffset = 0;
    m_chunkUsedUp = true;
    m_pending.clear();
    // A half-gathered part of the previous stream is forgotten; otherwise its bytes would be
    // joined to the first part of the new one.
    m_have = 0;
    m_finalResult = kContinue;
    m_failure = Failure::kNone;
    m_readHeader = readFileHeader;
    m_consumed = 0;
    m_filesCompleted = 0;
    m_messageNumber = 0;
    // Comes last because startFile() reads the cursor, the consumed count and the header choice
    // set above.
    startFile();
}

// The file CRC runs over the consumed bytes of the chunk in long stretches.
void VXFitDecoder::syncCrc()
{
    // m_crcPos marks the first consumed byte that the CRC does not yet include. It must be brought
    // up to m_pos before the chunk goes away, as the bytes cannot be read afterwards.
    if (m_pos != m_crcPos) {
        m_crc = crcUpdate(m_crc, m_crcPos, static_cast<size_t>(m_pos - m_crcPos));
        m_crcPos = m_pos;
    }
}

VXFitDecoder::Part VXFitDecoder::part() const
{
    switch (m_state) {
    case State::kHeaderSize:
    case State::kHeaderRest: return Part::kHeader;
    // Once the data size is used up the next bytes belong to the file CRC, even though run() has
    // not switched the state yet.
    case State::kRecordHeader: return m_limited && m_dataLeft == 0 ? Part::kFileCRC : Part::kBetween;
    case State::kDefinitionFixed:
    case State::kDefinitionFields:
    case State::kDeveloperCount:
    case State::kDeveloperFields: return Part::kDefinition;
    case State::kData: return Part::kData;
    case State::kFileCRC: return Part::kFileCRC;
    case State::kFailed: break;
    }
    return Part::kFailed;
}

// Prepares for one file and runs again after each file's end, so that definitions, time stamps and
// the CRC of one file do not leak into the next. Counters for the whole stream, such as
// m_consumed, stay untouched.
void VXFitDecoder::startFile()
{
    m_partStart = m_consumed;
    m_headerAccepted = false;
    m_crcPos = m_pos;
    m_state = m_readHeader ? State::kHeaderSize : State::kRecordHeader;
    m_limited = false;
    m_dataLeft = 0;
    m_crc = 0;
    m_headerSize = 0;
    m_lastTimestamp = 0;
    m_compressed = false;
    for (Definition& d : m_definitions) {
        d.defined = false;
        d.ops.clear();
        d.profile = nullptr;
    }
}

// Stores the result along with the state, so later calls to read() return the same failure without
// looking at their data.
VXFitDecoder::Result VXFitDecoder::fail(Failure failure, Result result)
{
    m_failure = failure;
    m_finalResult = result;
    m_state = State::kFailed;
    return result;
}

// Returns `count` consecutive bytes, or null until they have all arrived. After null the caller
// must ask for the same count again, which run() ensures by keeping its state. The pointer leads
// into the chunk or into m_pending, so it must be used before the next part is taken.
uint8_t const* VXFitDecoder::take(size_t count)
{
    size_t const available = static_cast<size_t>(m_end - m_pos);
    // The usual case copies nothing: the whole part lies in the chunk and no earlier piece is
    // waiting.
    if (m_have == 0 && available >= count) {
        uint8_t const* p = m_pos;
        m_pos += count;
        m_consumed += count;
        return p;
    }
    // With 5 bytes wanted and 2 in this chunk, both are stored and null is returned; the next
    // chunk then supplies the other 3.
    size_t const part = std::min(count - m_have, available);
    if (part == 0)
        return nullptr;
    // The buffer grows only by the bytes that actually arrived, and then stays for later parts.
    if (m_pending.size() < m_have + part)
        m_pending.resize(m_have + part);
    copyBytes(m_pending.data() + m_have, m_pos, part);
    m_consumed += part;
    m_pos += part;
    m_have += part;
    if (m_have < count)
        return nullptr;
    m_have = 0;
    return m_pending.data();
}

// Record bytes must lie inside the data size that the header gives.
// Bytes of the current record, counted against the data size of the header. Null with
// `pastEnd` set when the record would run past that size (checked once, before its first
// part), null alone while more bytes are needed.
uint8_t const* VXFitDecoder::takeRecord(size_t count, bool& pastEnd)
{
    // While a part is being gathered, m_have is above zero and the test is skipped, since
    // m_dataLeft is reduced only when the part is complete.
    pastEnd = m_limited && m_have == 0 && count > m_dataLeft;
    if (pastEnd)
        return nullptr;
    uint8_t const* p = take(count);
    if (p && m_limited)
        m_dataLeft -= static_cast<uint32_t>(count);
    return p;
}

VXFitDecoder::Result VXFitDecoder::read(void const* data, size_t size)
{
    // Needs no chunk, so the cursor and offsets remain as they were.
    if (m_state == State::kFailed)
        return m_finalResult;
    if (data == nullptr)
        size = 0;
    // An offset beyond the size cannot belong to this chunk, so reading begins at its first byte.
    if (m_chunkOffset > size)
        m_chunkOffset = m_crcOffset = 0;
    uint8_t const* const begin = static_cast<uint8_t const*>(data);
    m_pos = begin + m_chunkOffset;
    m_end = begin + size;
    m_crcPos = begin + m_crcOffset;
    Result const result = run();
    // After a message the caller passes the same chunk again, so the file CRC can wait and run
    // over the whole chunk at once.
    if (result != kMessageAvailable)
        syncCrc();
    // Must be set before the test below, which uses it to decide whether the caller moves on to
    // new bytes after a file's end.
    m_chunkUsedUp = m_pos == m_end;
    // After a message the caller passes the same chunk again, used up or not; after the end of a
    // file it passes the same chunk only while bytes are left in it.
    if (result == kContinue || (result == kEndOfFile && m_chunkUsedUp)) {
        m_chunkOffset = m_crcOffset = 0;
    } else {
        // Both offsets are kept, because the CRC may lag behind the reading position after a
        // message.
        m_chunkOffset = static_cast<size_t>(m_pos - begin);
        m_crcOffset = static_cast<size_t>(m_crcPos - begin);
    }
    return result;
}

// Each pass handles one part. When bytes are missing it returns kContinue with the state
// unchanged, so the next call resumes at the same part.
VXFitDecoder::Result VXFitDecoder::run()
{
    for (;;) {
        switch (m_state) {
        case State::kFailed: return m_finalResult;

        case State::kHeaderSize: {
            if (m_pos == m_end)
                return kContinue;
            uint8_t const* p = take(1);
            if (!p)
                return kContinue;
            m_headerSize = p[0];
            // The size counts its own byte. At least 12 are needed for the fields up to ".FIT",
            // which the next state reads at fixed places.
            if (m_headerSize < 12)
                return fail(Failure::kNotFit, kDataTypeNotSupported);
            m_state = State::kHeaderRest;
            break;
        }

        case State::kHeaderRest: {
            uint8_t const* h = take(m_headerSize - 1);
            if (!h)
                return kContinue;
            // h[0] protocol, h[1..2] profile version, h[3..6] data size, h[7..10] ".FIT", h[11..12] CRC
            if (std::memcmp(h + 7, ".FIT", 4) != 0)
                return fail(Failure::kNotFit, kDataTypeNotSupported);
            // The upper four bits hold the major version: 0x20 is version 2 and accepted, 0x30 is
            // version 3 and refused.
            if ((h[0] >> 4) > 2)
                return fail(Failure::kProtocolVersion, kProtocolVersionNotSupported);
            if (m_headerSize >= 14) {
                uint16_t const stored = load16(h + 11, false);
                uint8_t const first = static_cast<uint8_t>(m_headerSize);
                // The header CRC covers the first 12 bytes: the size byte, which was taken
                // separately, and the 11 that follow it.
                uint16_t const computed = crcUpdate(crcUpdate(0, &first, 1), h, 11);
                // A stored zero means that the writer left the header CRC out, so it is accepted.
                if (stored != 0 && stored != computed)
                    return fail(Failure::kHeaderCRC, kError);
            }
            m_dataLeft = load32(h + 3, false);
            m_limited = true;
            m_headerAccepted = true;
            m_state = State::kRecordHeader;
            break;
        }

        case State::kRecordHeader: {
            m_partStart = m_consumed;
            // Tested before a byte is asked for, so the two CRC bytes are never read as a record
            // header. It also keeps the count below from dropping under zero.
            if (m_limited && m_dataLeft == 0) {
                m_state = State::kFileCRC;
                break;
            }
            if (m_pos == m_end)
                return kContinue;
            uint8_t const header = *m_pos;
            ++m_pos;
            ++m_consumed;
            if (m_limited)
                --m_dataLeft;
            // This bit has to be tested first: in a compressed header the bits 0x40 and 0x20 are
            // the local number. For 0xE5 the local number is 3 and the offset 5.
            if (header & 0x80) {
                // Compressed time stamp: a 5-bit offset from the last full time stamp.
                m_local = (header >> 5) & 0x03;
                uint32_t const offset = header & 0x1F;
                // The masked difference moves forward by 0 to 31 seconds, also when the five bits
                // wrap. From 1000, whose low bits are 8, offset 5 gives (5 - 8) & 31 = 29 and so
                // 1029.
                m_compressedTimestamp = m_lastTimestamp + ((offset - (m_lastTimestamp & 0x1F)) & 0x1F);
                // The next compressed header counts from this time, which lets a run of them pass
                // the 32-second range.
                m_lastTimestamp = m_compressedTimestamp;
                m_compressed = true;
                m_state = State::kData;
            } else if (header & 0x40) {
                m_local = header & 0x0F;
                m_developerFlag = (header & 0x20) != 0;
                m_state = State::kDefinitionFixed;
            } else {
                m_local = header & 0x0F;
                m_compressed = false;
                m_state = State::kData;
            }
            // Without a definition the record's length is unknown, so the stream cannot be
            // followed any further.
            if (m_state == State::kData && !m_definitions[m_local].defined)
                return fail(Failure::kUndefinedLocalMessage, kError);
            break;
        }

        case State::kDefinitionFixed: {
            bool pastEnd = false;
            uint8_t const* p = takeRecord(5, pastEnd);
            if (pastEnd)
                return fail(Failure::kRecordPastEnd, kError);
            if (!p)
                return kContinue;
            // Copied because taking the field list may overwrite the buffer that p leads into.
            // Byte 1 is the byte order, bytes 2 and 3 the message number and byte 4 the field
            // count.
            std::memcpy(m_definitionFixed, p, 5);
            if (p[1] > 1)
                return fail(Failure::kBadDefinition, kError);
            // A definition with no fields skips the assignment in the next state, so an older list
            // must not remain here.
            m_definitionFields.clear();
            m_state = State::kDefinitionFields;
            break;
        }

        case State::kDefinitionFields: {
            // Each field takes three bytes: its number, its size in bytes and its base type.
            size_t const count = size_t(m_definitionFixed[4]) * 3;
            if (count) {
                bool pastEnd = false;
                uint8_t const* p = takeRecord(count, pastEnd);
                if (pastEnd)
                    return fail(Failure::kRecordPastEnd, kError);
                if (!p)
                    return kContinue;
                m_definitionFields.assign(p, p + count);
            }
            m_developerCount = 0;
            if (m_developerFlag) {
                m_state = State::kDeveloperCount;
                break;
            }
            // The old definition of this local number is replaced only now, when the new one has
            // arrived in full.
            compileDefinition(m_definitions[m_local], m_definitionFields.data(), m_definitionFixed[4]);
            m_state = State::kRecordHeader;
            break;
        }

        case State::kDeveloperCount: {
            bool pastEnd = false;
            uint8_t const* p = takeRecord(1, pastEnd);
            if (pastEnd)
                return fail(Failure::kRecordPastEnd, kError);
            if (!p)
                return kContinue;
            m_developerCount = p[0];
            m_state = State::kDeveloperFields;
            break;
        }

        case State::kDeveloperFields: {
            size_t const count = size_t(m_developerCount) * 3;
            uint32_t developerSize = 0;
            if (count) {
                bool pastEnd = false;
                uint8_t const* p = takeRecord(count, pastEnd);
                if (pastEnd)
                    return fail(Failure::kRecordPastEnd, kError);
                if (!p)
                    return kContinue;
                // Only the size byte of each developer field matters, as the length is needed to
                // find the next record.
                for (size_t i = 0; i < count; i += 3)
                    developerSize += p[i + 1];
            }
            Definition& definition = m_definitions[m_local];
            compileDefinition(definition, m_definitionFields.data(), m_definitionFixed[4]);
            // Added after compiling, because compileDefinition() sets dataSize from the ordinary
            // fields alone. Developer data follows those fields, so their offsets do not change.
            definition.dataSize += developerSize; // developer fields are read past
            m_state = State::kRecordHeader;
            break;
        }

        case State::kData: {
            Definition const& definition = m_definitions[m_local];
            uint8_t const* record = nullptr;
            // A record may have no data at all. The pointer then stays null, which is harmless
            // because such a definition has no time stamp and no steps.
            if (definition.dataSize) {
                bool pastEnd = false;
                record = takeRecord(definition.dataSize, pastEnd);
                if (pastEnd)
                    return fail(Failure::kRecordPastEnd, kError);
                if (!record)
                    return kContinue;
            }
            // Set before decoding, because the return with a message leaves the loop and the next
            // call must begin at a record header.
            m_state = State::kRecordHeader;
            bool const compressed = m_compressed;
            m_compressed = false;
            if (definition.timestampSource >= 0) {
                uint32_t const ts = load32(record + definition.timestampSource, definition.bigEndian);
                // An invalid time stamp must not become the base for later compressed headers.
                if (ts != kFitUInt32Invalid)
                    m_lastTimestamp = ts;
            }
            // Messages without a profile are passed over silently, but their time stamp has
            // already been noted above.
            if (definition.profile) {
                decodeMessage(definition, record, compressed);
                return kMessageAvailable;
            }
            break;
        }

        case State::kFileCRC: {
            // Uses take() rather than takeRecord(), since the CRC lies outside the data size,
            // which is zero by now.
            if (!take(2))
                return kContinue;
            // The CRC over the data and the CRC stored after it is zero.
            syncCrc();
            if (m_crc != 0)
                return fail(Failure::kFileCRC, kError);
            ++m_filesCompleted;
            // Another file may follow directly in the same stream, so the decoder is ready for its
            // header before the end is reported.
            startFile();
            return kEndOfFile;
        }
        }
    }
}

// Turns the field list into steps with fixed source and target offsets, so no field lookup is
// needed per record. Fields that the profile lacks or that cannot be stored get no step.
void VXFitDecoder::compileDefinition(Definition& definition, uint8_t const* fields, unsigned fieldCount)
{
    using namespace fitprofile;
    definition.defined = true;
    definition.bigEndian = m_definitionFixed[1] == 1;
    definition.globalNumber = load16(m_definitionFixed + 2, definition.bigEndian);
    definition.profile = message(definition.globalNumber);
    definition.timestampSource = -1;
    definition.ops.clear();

    uint32_t offset = 0;
    for (unsigned i = 0; i < fieldCount; ++i) {
        uint8_t const number = fields[i * 3];
        uint8_t const size = fields[i * 3 + 1];
        // The low five bits number the type; the upper bits are not needed here, so 0x84 becomes
        // 4.
        unsigned const type = fields[i * 3 + 2] & 0x1F;
        unsigned const typeSize = baseTypeSize(type);
        uint32_t const at = offset;
        // Advanced before any field is skipped, because a skipped field still occupies its bytes
        // in the record.
        offset += size;

        // Noted even without a profile, so that unknown messages also carry the time forward for
        // compressed headers.
        if (number == kTimestampField && size >= 4 && (type == kUInt32 || type == kUInt32z))
            definition.timestampSource = static_cast<int32_t>(at);
        // A field shorter than its type would be read beyond its end. A longer one, for a
        // single-value member, contributes just its first element.
        if (!definition.profile || typeSize == 0 || size < typeSize)
            continue;
        int const index = definition.profile->byNumber[number];
        if (index < 0)
            continue;
        Field const& target = definition.profile->fields[index];

        // The offset fits 16 bits: at most 254 fields of 255 bytes come before the last one, which
        // makes 64770.
        Op op{static_cast<uint16_t>(at), target.offset, 0, static_cast<uint8_t>(type), target.type, OpKind::kCopy};
        if (target.count > 1) {
            // Byte arrays are taken as they are, as far as both sides reach.
            if (typeSize != 1)
                continue;
            op.kind = OpKind::kBytes;
            op.size = static_cast<uint8_t>(std::min<unsigned>(size, target.count));
        } else if (sameRepresentation(type, target.type)) {
            op.size = static_cast<uint8_t>(typeSize);
            // Little-endian values and single bytes keep the plain copy; only wider big-endian
            // values need their bytes turned round.
            if (definition.bigEndian && typeSize > 1)
                op.kind = typeSize == 2 ? OpKind::kSwap2 : typeSize == 4 ? OpKind::kSwap4 : OpKind::kSwap8;
        } else if (type == kString || target.type == kString) {
            continue;
        } else {
            // The byte order needs no separate step here, as convertValue() receives it together
            // with the value.
            op.kind = OpKind::kConvert;
            op.size = static_cast<uint8_t>(typeSize);
        }
        definition.ops.push_back(op);
    }
    definition.dataSize = offset;
}

void VXFitDecoder::decodeMessage(Definition const& definition, uint8_t const* record, bool compressed)
{
    fitprofile::Message const& profile = *definition.profile;
    // Members without a step, or whose value is refused during conversion, keep the invalid value
    // set here. It also removes the previous message's data.
    std::memcpy(m_message, profile.invalid, profile.size);
    for (Op const& op : definition.ops) {
        uint8_t const* source = record + op.source;
        unsigned char* target = m_message + op.target;
        switch (op.kind) {
        case OpKind::kCopy:
        case OpKind::kBytes: copyBytes(target, source, op.size); break;
        case OpKind::kSwap2: storeUnsigned(target, 2, load16(source, true)); break;
        case OpKind::kSwap4: storeUnsigned(target, 4, load32(source, true)); break;
        case OpKind::kSwap8: storeUnsigned(target, 8, load64(source, true)); break;
        case OpKind::kConvert:
            convertValue(source, op.sourceType, definition.bigEndian, target, op.targetType);
            break;
        }
    }
    // The time from the header is used only when the record defines no usable time stamp of its
    // own and the structure has a member for it.
    if (compressed && profile.timestampOffset >= 0 && definition.timestampSource < 0)
        std::memcpy(m_message + profile.timestampOffset, &m_compressedTimestamp, 4);
    // Runs after all the steps, because only then is it known which 32-bit members the file left
    // out.
    fillEnhanced(profile.number, m_message);
    m_messageNumber = profile.number;
}
