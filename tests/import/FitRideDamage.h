#pragma once

// Real rides damaged in place, as devices and transfers damage them, and read back: the variants
// of a ride that a seed draws, and the check of a damaged copy against its sound twin.

#include "FitTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fitdamage {

// The rides of one file each in the folder that decode to their end without damage, with many
// records, pool swims (built from their lengths) apart; found once.
std::vector<std::string> const& realRides(std::string const& folder);

// A real ride laid out for changing its records in place.
struct Ride {
    struct Record {
        size_t message;
        bool timed; // a valid time stamp, in its body or its header
        bool fix;   // a valid latitude and longitude
    };
    std::string path;
    std::vector<uint8_t> bytes;
    std::vector<fittest::MessageLayout> messages;
    std::vector<Record> records;
    // Every message's time stamp is in its body, so that stamps can be moved in place.
    bool stampsInBodies = true;

    explicit Ride(std::string path);
    // The record's stamp in the bytes given (the ride's own or a changed copy).
    uint32_t stamp(std::vector<uint8_t> const& in, size_t record) const;
    void setStamp(std::vector<uint8_t>& in, size_t record, uint32_t value) const;
    // Every stamp from the record's message on moved by the seconds: a clock set back, a pause.
    void shiftFrom(std::vector<uint8_t>& in, size_t record, int64_t seconds) const;
    void setFix(std::vector<uint8_t>& in, size_t record, uint32_t latitude, uint32_t longitude) const;
    bool atZeroZero(std::vector<uint8_t> const& in, size_t record) const;
    bool hasFix(std::vector<uint8_t> const& in, size_t record) const;
};

// One variant of a ride: one or two damages drawn from the seed, at places that take in the
// first and last ten records.
struct Variant {
    std::vector<uint8_t> sound; // the changed bytes, with a checksum that holds
    std::vector<size_t> thrown; // the records whose stamp is damaged, ascending
    std::vector<size_t> must;   // of those, the ones thrown so far from a calm line that they must go
    // Records between a set-back and a pause a run apart that lie back from the line, and those
    // between a pause and a set-back that cancel it: the same bytes as a run thrown, so they may go
    // as well. Good records between a pause and a set-back that leaves the ride ahead must stay.
    std::vector<size_t> either;
    std::string what;
};

Variant drawVariant(Ride const& ride, uint64_t seed);

// Reads the variant with its checksum failing and compares it with the same bytes under a sound
// checksum, less what may go: the records of thrown stamps that the reading left out, and the
// fixes of 0,0 runs no longer than a run. The rows must be equal in time, distance and position,
// and the note must count what was left out. Empty when it holds, else what differs.
std::string checkVariant(Ride const& ride, Variant const& variant);

} // namespace fitdamage
