#pragma once

#include "import/VXFitMessages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Which record stamps of a FIT file are the ride's. Both the import and the date probe ask it, so
// that a workout is dated by the records it keeps.
// - The file's own span (its sessions, laps and activity) bounds only what comes back inside it:
//   a run of stamps beyond its end, after which a record comes back within it, is none of the
//   ride's, however far ahead, where it left the line by about as much as it came back; a run
//   before its start, after a record within it or at the file's start, likewise. A line that goes on past the end by its
//   own steps and then falls is the device's clock set back, the file's end with it, and one that
//   falls past the start and comes back up by a step likewise. Records beyond the span that never
//   come back are the ride's: a file cut before its session. A span end stamped 0, or one that
//   most records lie beyond (it ends before the ride starts), tells nothing; a start likewise.
// - Of what is left, the ride keeps the longest chain of stamps, in file order, that never goes
//   back: a stamp or a run that leaves the line and comes back goes, and the many records after
//   it stay; where the clock was set back, the shorter side goes. Of chains as long, the one of
//   the earliest records, which is the one a reading that skips every stamp behind the last kept
//   would keep. A stamp off the chain by no more than a clock step stays: the builder drops it as
//   it always did, so a file whose stamps never go back by more reads exactly as before.
class VXFitRideStamps {
public:
    // A device's clock steps back by a second now and then, as sound files show.
    static constexpr uint32_t kClockStep = 1;
    static constexpr uint32_t kDay = 86400;

    void session(FIT_SESSION_MESG const& session);
    void lap(FIT_LAP_MESG const& lap);
    void activity(uint32_t stamp);

    // Which runs to leave out: every one, or only those the judging of a damaged file cannot take
    // (longer than its longest run, with the ride on both sides), before it judges.
    enum class Runs { Every, BeyondJudging };
    // Record stamps in file order, kFitDateTimeInvalid for a record without one: those in runs
    // beyond the span, widened by `margin` seconds on each side, that the ride comes back from
    // become kFitDateTimeInvalid. Returns how many. A span widened by a day still bounds the runs
    // thrown furthest where the file's own end is a little off.
    size_t leaveOutBeyondSpan(std::vector<uint32_t>& stamps, uint32_t margin = 0, Runs runs = Runs::Every) const;
    // Both: the runs a day or more beyond the span, then the rest.
    size_t leaveOutBeyondSpanAll(std::vector<uint32_t>& stamps) const;

    // The same stamps: every stamp off the longest chain that never goes back, by more than a
    // clock step from its neighbours on the chain, becomes kFitDateTimeInvalid. Returns how many.
    static size_t keepLongestChain(std::vector<uint32_t>& stamps);

private:
    void takeStart(uint32_t stamp);
    void takeEnd(uint64_t stamp);

    uint32_t _start = kFitDateTimeInvalid;
    uint32_t _end = kFitDateTimeInvalid;
};
