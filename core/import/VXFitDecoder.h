#pragma once

#include "import/VXFitProfile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Streaming decoder of FIT files. The caller feeds the file's bytes in order, in chunks of any
// size; the decoder reports each message of the kinds in VXFitMessages.h as soon as it is complete.
// Other messages, fields the structures do not keep and developer fields are skipped.
//
//   kContinue          the chunk is used up; feed the next one
//   kMessageAvailable  messageNumber()/messageData() describe a message; call read() again with
//                      the same chunk to go on
//   kError             damaged input (bad definition, record past the data, CRC mismatch, ...)
//   kEndOfFile         a file ended with a correct CRC; call read() again with the same chunk
//                      (or, when chunkUsedUp(), with more bytes) to decode a file chained after it
//   kProtocolVersionNotSupported, kDataTypeNotSupported   the header is not one of a FIT file
//
// The three error results are final: every later read() returns the same result.
class VXFitDecoder {
public:
    enum Result : int {
        kContinue = 0,
        kMessageAvailable = 1,
        kError = 2,
        kEndOfFile = 3,
        kProtocolVersionNotSupported = 4,
        kDataTypeNotSupported = 5,
    };

    enum class Failure {
        kNone,
        kNotFit,                // header too short or without the ".FIT" signature
        kProtocolVersion,       // major protocol version above 2
        kHeaderCRC,
        kFileCRC,
        kUndefinedLocalMessage, // data message of a local type without a definition
        kBadDefinition,         // unknown architecture
        kRecordPastEnd,         // a record reaches past the data size of the header
    };

    // The part of the stream being read when the decoding stopped: where a cut stream ended.
    enum class Part {
        kHeader,      // a file header
        kBetween,     // between two records of a file whose data goes on
        kDefinition,  // a definition message
        kData,        // a data message
        kFileCRC,     // the checksum after a file's data
        kFailed,      // nothing: the decoding failed (failure() says why)
    };

    explicit VXFitDecoder(bool readFileHeader = true);

    // Starts over: ready for a file that begins with its header, or with its first record when
    // readFileHeader is false (such a stream has no data size and no CRC, and never ends).
    void reset(bool readFileHeader = true);

    Result read(void const* data, size_t size);

    // The message reported by the last kMessageAvailable; valid until the next read().
    uint16_t messageNumber() const { return m_messageNumber; }
    void const* messageData() const { return m_message; }

    // Whether the chunk of the last read() was used up entirely.
    bool chunkUsedUp() const { return m_chunkUsedUp; }
    // Bytes of the stream consumed so far (across chained files).
    uint64_t bytesConsumed() const { return m_consumed; }
    Failure failure() const { return m_failure; }
    // Number of complete files (with a correct CRC) decoded so far.
    unsigned filesCompleted() const { return m_filesCompleted; }
    // Whether the header of the file being read was accepted.
    bool headerAccepted() const { return m_headerAccepted; }
    Part part() const;
    // Where the part being read (or the one that failed) begins in the stream: a file header, a
    // record header or a file CRC.
    uint64_t partStart() const { return m_partStart; }

private:
    enum class State : uint8_t {
        kHeaderSize,
        kHeaderRest,
        kRecordHeader,
        kDefinitionFixed,
        kDefinitionFields,
        kDeveloperCount,
        kDeveloperFields,
        kData,
        kFileCRC,
        kFailed,
    };

    enum class OpKind : uint8_t { kCopy, kSwap2, kSwap4, kSwap8, kBytes, kConvert };

    struct Op {
        uint16_t source;      // offset in the record
        uint16_t target;      // offset in the structure
        uint8_t size;         // bytes to copy (kCopy, kBytes); value size otherwise
        uint8_t sourceType;   // base type in the file (kConvert)
        uint8_t targetType;   // base type of the structure member (kConvert)
        OpKind kind;
    };

    struct Definition {
        bool defined = false;
        bool bigEndian = false;
        uint16_t globalNumber = 0;
        uint32_t dataSize = 0;
        int32_t timestampSource = -1; // offset of a uint32 field 253 in the record
        fitprofile::Message const* profile = nullptr;
        std::vector<Op> ops;
    };

    Result run();
    uint8_t const* take(size_t count);
    uint8_t const* takeRecord(size_t count, bool& pastEnd);
    Result fail(Failure failure, Result result);
    void startFile();
    void syncCrc();
    void compileDefinition(Definition& definition, uint8_t const* fields, unsigned fieldCount);
    void decodeMessage(Definition const& definition, uint8_t const* record, bool compressed);

    // Input of the current read().
    uint8_t const* m_pos = nullptr;
    uint8_t const* m_end = nullptr;
    uint8_t const* m_crcPos = nullptr; // consumed bytes from here on are not in m_crc yet
    size_t m_chunkOffset = 0;
    size_t m_crcOffset = 0;            // of m_crcPos in the chunk, while a message holds it
    bool m_chunkUsedUp = true;

    // Bytes of a part that arrived across chunks.
    std::vector<uint8_t> m_pending;
    size_t m_have = 0;

    State m_state = State::kHeaderSize;
    Result m_finalResult = kContinue;
    Failure m_failure = Failure::kNone;
    bool m_readHeader = true;
    bool m_limited = false;      // data size known from the header
    uint32_t m_dataLeft = 0;     // record bytes left before the file CRC
    uint16_t m_crc = 0;
    uint64_t m_consumed = 0;
    unsigned m_filesCompleted = 0;
    unsigned m_headerSize = 0;
    bool m_headerAccepted = false;
    uint64_t m_partStart = 0;

    // The record being read.
    uint8_t m_local = 0;
    bool m_developerFlag = false;
    bool m_compressed = false;
    uint32_t m_lastTimestamp = 0;
    uint32_t m_compressedTimestamp = 0;
    uint8_t m_definitionFixed[5] = {};
    std::vector<uint8_t> m_definitionFields;
    unsigned m_developerCount = 0;

    Definition m_definitions[16];

    uint16_t m_messageNumber = 0;
    alignas(8) unsigned char m_message[fitprofile::kMaxMessageSize] = {};
};
