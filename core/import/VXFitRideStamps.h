#pragma once

#include "import/VXFitMessages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Which record stamps of a FIT file are the ride's. Both the import and the date probe ask it, so
// that a workout is dated by the records it keeps. The rules run in this order:
// 1. The file's own span (its sessions, laps and activity), widened by a day, then as it is, leaves
//    out the runs thrown beyond it. A run past its end is the records in a row stamped past it.
//    The first evidence that tells decides:
//    - within a clock set back of the end, it goes on from the ride's own last records: it stays;
//    - its distance, where its records carry it in line with the ride beside them and the end
//      tells how far the ride went by it (the last session's start distance plus its total, else
//      the last lap's): only an end that is the file's, whose total is more than the margin sound
//      files differ by, that some record reaches and that the ride's records before its first
//      past the end go no further than. A run taking the ride no further than that plus the
//      margin goes, wherever its stamps lie; one lying all at or beyond it less the margin was
//      ridden after the end and stays whatever its stamps show, but where the ride after it goes
//      on above the record before it (but for a few records stamped to an end the file tells as it
//      closed): it lies out of the ride's way. One across it tells nothing;
//    - else its stamps, a run thrown ahead inside a stretch (the stretch going on after it, below
//      all of it, from where it was before the leap at its pace) judged apart from the stretch and
//      the records after it apart too. Where the ride never climbs back to it, it was thrown where
//      it steps back within and the ride after it falls below the record before it, or it lies a
//      day past the end; where, ridden right after the ride's place before it (the last record
//      within the end before the one just before it), the ride after it goes on above the record
//      before it, but for a few records stamped to an end as the file closed that, so ridden, it
//      does not fill the gap to; or where its span, with the records after it, fills the room to
//      the first end the file tells past that place within a minute (a stretch ridden after a stop
//      leaves that room unfilled or outlasts it). A run that opens the file goes.
//    Before its start likewise, by the stamps alone, where the ride leaps up from a run and lay
//    above it from the file's start; a run judged thrown past the end is none of the ride's there
//    and parts no records before the start. Every other record is the ride's: those reached by its
//    own steps, or after a stop and gone on from, and those beyond an end that never come back, a
//    file cut before its session. An end or a start stamped 0, or one that most records lie
//    beyond, tells nothing.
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
    // The records' distances in cm, in the order of the stamps leaveOutBeyondSpan is given,
    // kFitUInt32Invalid where a record tells none; without them the stamps alone tell.
    void distances(std::vector<uint32_t> distances);
    // The latest end the file tells; kFitDateTimeInvalid where it tells none.
    uint32_t end() const { return _end; }
    // A record's distance as the rule reads it: none where its speed and distance are compressed.
    static uint32_t recordDistance(FIT_RECORD_MESG const& record);

    // Which runs to leave out: every one; only those the judging of a damaged file cannot take
    // (longer than its longest run, or stepping back within further than a clock is set back with
    // no more records than its own between it and the file's end beyond it, with the ride on both
    // sides), before it judges; or only those whose distance takes the ride no further than the
    // end's, which the judging could take the ride's own records beside for.
    enum class Runs { Every, BeyondJudging, RiddenBeforeTheEnd };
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
    // An end the file tells with how far the ride went since the start it tells.
    struct Told {
        uint32_t start = kFitDateTimeInvalid, end = kFitDateTimeInvalid, distance = 0;
    };
    void takeStart(uint32_t stamp);
    void takeEnd(uint64_t stamp);
    static void takeTold(Told& told, uint32_t start, uint64_t end, uint32_t distance);
    // How far the ride went by the file's end, in cm, of the records' distances and stamps; -1
    // where the file tells nothing of it.
    int64_t distanceAtTheEnd(std::vector<uint32_t> const& stamps) const;

    uint32_t _start = kFitDateTimeInvalid;
    uint32_t _end = kFitDateTimeInvalid;
    std::vector<uint32_t> _ends; // every end the file tells, the latest being _end
    Told _session, _lap;          // of the sessions, and of the laps, the one whose end is latest
    std::vector<uint32_t> _distances;
};
