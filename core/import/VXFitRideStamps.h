#pragma once

#include "import/VXFitMessages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Which record stamps of a FIT file are the ride's. Both the import and the date probe ask it, so
// that a workout is dated by the records it keeps. The rules run in this order:
// 1. The file's own span (its sessions, laps and activity), widened by a day, then as it is, leaves
//    out the runs thrown beyond it, told by where the ride goes after them and by where the file's
//    ends close. A run past its end by more than a clock is set back, which the ride never climbs
//    back to, is thrown where it was ridden right after the ride's place before it (the last
//    record within the end before the one just before the run, which may be thrown with it): where
//    the ride after it goes on above the record before it, but for a few records stamped to an end
//    the file tells as it closed, after a run that neither steps back within nor, so ridden, fills
//    the gap to them; else where its span, with the records after it, fits before the file's end
//    and fills the room to the first end the file tells past it within a minute: the end closes on
//    the records thrown (a run that opens the file has no place and goes). A stretch ridden after a
//    stop, wherever the end lies in that stop, leaves that room unfilled or outlasts it, and the
//    few records after it that fall back are the ones off the ride. Before
//    its start likewise, where the ride leaps up from a run and lay above it from the file's start;
//    a run judged thrown past the end is none of the ride's there and parts no records before the
//    start. Every other record is the ride's: those reached by its own steps, or after a stop and
//    gone on from, and those beyond an end that never come back, a file cut before its session. An
//    end or a start stamped 0, or one that most records lie beyond, tells nothing.
// 2. Of what is left, the ride keeps the longest chain of stamps, in file order, that never goes
//    back: a stamp thrown ahead hides none of the records after it, and where the clock was set
//    back the shorter side goes. Of chains as long, the one of the earliest records. A stamp off
//    the chain by no more than a clock step stays for the builder to drop, as it always did.
class VXFitRideStamps {
public:
    // A device's clock steps back by a second now and then, as sound files show.
    static constexpr uint32_t kClockStep = 1;
    static constexpr uint32_t kDay = 86400;

    void session(FIT_SESSION_MESG const& session);
    void lap(FIT_LAP_MESG const& lap);
    void activity(uint32_t stamp);

    // Which runs to leave out: every one, or only those the judging of a damaged file cannot take
    // (longer than its longest run, or stepping back within further than a clock is set back with
    // no more records than its own between it and the file's end beyond it, with the ride on both
    // sides), before it judges.
    enum class Runs { Every, BeyondJudging };
    // Record stamps in file order, kFitDateTimeInvalid for a record without one: those in runs
    // thrown beyond the span, widened by `margin` seconds on each side, become kFitDateTimeInvalid.
    // Returns how many. A span widened by a day still bounds the runs thrown furthest where the
    // file's own end is a little off.
    size_t leaveOutBeyondSpan(std::vector<uint32_t>& stamps, uint32_t margin = 0, Runs runs = Runs::Every) const;
    // Both, in that order: the runs a day or more beyond the span, then the rest.
    size_t leaveOutBeyondSpanAll(std::vector<uint32_t>& stamps) const;

    // The same stamps: every stamp off the longest chain that never goes back, by more than a
    // clock step from its neighbours on the chain, becomes kFitDateTimeInvalid. Returns how many.
    static size_t keepLongestChain(std::vector<uint32_t>& stamps);

private:
    void takeStart(uint32_t stamp);
    void takeEnd(uint64_t stamp);

    uint32_t _start = kFitDateTimeInvalid;
    uint32_t _end = kFitDateTimeInvalid;
    std::vector<uint32_t> _ends; // every end the file tells, the latest being _end
};
