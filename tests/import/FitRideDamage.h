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
    // The records with a valid stamp, in file order.
    std::vector<size_t> timedRecords() const;
    // The record's stamp in the bytes given (the ride's own or a changed copy).
    uint32_t stamp(std::vector<uint8_t> const& in, size_t record) const;
    void setStamp(std::vector<uint8_t>& in, size_t record, uint32_t value) const;
    // Every stamp from the record's message on moved by the seconds: a clock set back, a pause.
    void shiftFrom(std::vector<uint8_t>& in, size_t record, int64_t seconds) const;
    // A stop of the seconds put before the record: the records from it on, and whatever else the
    // file tells at or after its time, wherever written (laps written at the file's end, a
    // session's or lap's start, and the elapsed time of one the stop falls within), moved on by it.
    void stopBefore(std::vector<uint8_t>& in, size_t record, int64_t seconds) const;
    void setFix(std::vector<uint8_t>& in, size_t record, uint32_t latitude, uint32_t longitude) const;
    // The record's distance field, in cm; 0xFFFFFFFF where it carries none.
    uint32_t distance(std::vector<uint8_t> const& in, size_t record) const;
    // How far the records stamped from `start` to `end` went: the distance of the latest less the
    // lowest, in cm; 0xFFFFFFFF where none carries one.
    uint32_t distanceWithin(std::vector<uint8_t> const& in, uint32_t start, uint32_t end) const;
    // The latest end the file's sessions, laps and activity tell (a session's also by its start
    // and elapsed time, a stamp of 0 telling nothing), or 0.
    uint32_t fileEnd(std::vector<uint8_t> const& in) const;
    bool atZeroZero(std::vector<uint8_t> const& in, size_t record) const;
    bool hasFix(std::vector<uint8_t> const& in, size_t record) const;
};

// The real rides of the folder laid out, read once.
std::vector<Ride> const& realRidesLaidOut(std::string const& folder);

// One variant of a ride: one or two damages drawn from the seed, at places that take in the
// first and last ten records.
struct Variant {
    std::vector<uint8_t> sound; // the changed bytes, with a checksum that holds
    std::vector<size_t> thrown; // the records whose stamp is damaged, ascending
    std::vector<size_t> must;   // of those, the ones thrown so far from a calm line that they must go
    // Good records whose bytes are exactly a run thrown: between a pause and a set-back a run after
    // it that brings the stamps back in line, at the start ahead of the stamps after them by more
    // than a clock is set back, at the end behind a run thrown ahead (a pause) by more than that,
    // and after a pause ahead of a run thrown back to the end by more than that. They may go;
    // every other good record must stay.
    std::vector<size_t> either;
    // Records whose stamps were thrown beyond the ride, years ahead: none of the ride's, with a
    // sound checksum or not.
    std::vector<size_t> beyond;
    std::string what;
};

// The number of shapes drawVariant can be held to: each kind of damage alone, in the first ten
// records or in the last ten; and a run thrown beyond the ride at a third of it or near its end.
constexpr int kShapes = 22;

// With a shape from 0 to kShapes - 1 the seed draws only that shape's sizes and places.
Variant drawVariant(Ride const& ride, uint64_t seed, int shape = -1);

// Reads the variant with its checksum failing and compares it with the same bytes under a sound
// checksum, less only the thrown records that the reading left out (and those exactly a run
// thrown), and the fixes of 0,0 runs no longer than a run: a good record may be missing only where
// the sound reading hides it too. The rows must be equal in time, distance and position, and the
// note must count what was left out. A run thrown beyond the ride is none of its records with a
// sound checksum too. Empty when it holds, else what differs. Where given, ambiguous
// tells whether the reading left out a good record that is exactly a run thrown.
std::string checkVariant(Ride const& ride, Variant const& variant, bool* ambiguous = nullptr);

} // namespace fitdamage
