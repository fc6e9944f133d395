#pragma once

#include "import/VXFitDecoder.h"
#include "import/VXFitMessages.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fittest {

// Everything a decoding delivered, collected by feeding a buffer in chunks of one size.
struct Decoded {
    std::map<uint16_t, int> counts;
    std::vector<FIT_FILE_ID_MESG> fileIds;
    std::vector<FIT_SESSION_MESG> sessions;
    std::vector<FIT_LAP_MESG> laps;
    std::vector<FIT_RECORD_MESG> records;
    std::vector<FIT_EVENT_MESG> events;
    std::vector<FIT_DEVICE_INFO_MESG> deviceInfos;
    std::vector<FIT_ACTIVITY_MESG> activities;
    std::vector<FIT_LENGTH_MESG> lengths;
    VXFitDecoder::Result last = VXFitDecoder::kContinue;
    VXFitDecoder::Failure failure = VXFitDecoder::Failure::kNone;
    uint64_t consumed = 0;
    unsigned files = 0;
};

// Feeds the bytes in chunks of `chunk` bytes; goes on after the end of a file while bytes are left
// (chained files) and stops at the first error.
Decoded decode(std::vector<uint8_t> const& bytes, size_t chunk);

std::vector<uint8_t> readFile(std::string const& path);

// Little builders of FIT files for the hand-made cases.
class FitWriter {
public:
    explicit FitWriter(bool bigEndian = false) : m_bigEndian(bigEndian) {}
    struct FieldDef {
        uint8_t number;
        uint8_t size;
        uint8_t baseType;
    };
    void define(uint8_t local, uint16_t global, std::vector<FieldDef> const& fields,
                std::vector<FieldDef> const& developerFields = {});
    // A data message: a normal header and the field bytes as given.
    void data(uint8_t local, std::vector<uint8_t> const& bytes);
    // A data message with a compressed time stamp header.
    void compressed(uint8_t local, uint8_t timeOffset, std::vector<uint8_t> const& bytes);
    void raw(std::vector<uint8_t> const& bytes);
    void setBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }
    // The complete file: header (12 or 14 bytes) + records + CRC.
    std::vector<uint8_t> file(unsigned headerSize = 14, uint8_t protocol = 0x20) const;

    std::vector<uint8_t> const& records() const { return m_records; }

private:
    bool m_bigEndian;
    std::vector<uint8_t> m_records;
};

uint16_t crc16(uint8_t const* bytes, size_t count, uint16_t crc = 0);

// One data message of a file as its definition lays it out, so that a test can change a field of a
// real file in place.
struct MessageLayout {
    struct Field {
        uint8_t number;
        uint8_t size;
        size_t offset; // from the message's first field byte
    };
    static constexpr size_t kAbsent = SIZE_MAX;
    uint16_t global = 0;
    bool bigEndian = false;
    bool compressedTime = false; // its time is an offset in its header
    size_t start = 0;            // of its first field byte in the file
    std::shared_ptr<std::vector<Field> const> fields; // its definition's
    // Where the field of four bytes starts in the file, or kAbsent.
    size_t place4(uint8_t number) const;
};

// The data messages of the first file in the bytes, in file order, walked by their definitions;
// the walk stops at the end of the file's records or at the first message that does not fit.
std::vector<MessageLayout> layOut(std::vector<uint8_t> const& bytes);

// A value of four bytes at the offset, in the byte order given.
uint32_t get32(std::vector<uint8_t> const& bytes, size_t offset, bool bigEndian);
void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, bool bigEndian);
// A message's field of four bytes: 0xFFFFFFFF where the message has none; set where it has one.
uint32_t getField4(std::vector<uint8_t> const& bytes, MessageLayout const& m, uint8_t field);
void putField4(std::vector<uint8_t>& bytes, MessageLayout const& m, uint8_t field, uint32_t value);

// The file's checksum made right again over its changed bytes.
void fixChecksum(std::vector<uint8_t>& bytes);

// Values in the byte order of a definition.
std::vector<uint8_t> u16(uint16_t value, bool bigEndian = false);
std::vector<uint8_t> u32(uint32_t value, bool bigEndian = false);
std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts);

} // namespace fittest
