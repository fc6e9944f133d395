#pragma once

// Families of damage to the real rides, each copy judged against the records it was written with,
// and against the ride itself: the same bytes without the records that were damaged, read with the
// same checksum. A copy drawn from a seed names the readings that are right; any other reading,
// with a sound checksum or a failing one, is wrong. What the copy wrote tells how it is held.

#include "FitRideDamage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fitdamage {

// The families, by the names the table prints.
enum class Family {
    // Each family of runs thrown past the end is also drawn with its file's ends placed as devices
    // place them: every end 1 s to 20 min after the ride's last record, the session and activity
    // there with the laps at the last record, or the end told by a lap alone; and each family with
    // the records' distance absent (record field 5 and the ends' total distance invalid).
    // 3-14 records thrown 1-20 h ahead near the end, every record after them set back 1-10 min: the
    // ride goes on past the record before the run (SetBackGoesOn) or ends first (SetBackEndsFirst).
    SetBackGoesOn,
    SetBackEndsFirst,
    // 3-14 records thrown 1-20 h ahead, the record before them 5-60 s ahead, the ride going on
    // 1-60 s after them, or 61 s to 20 min.
    BeforeThrownWithinAMinute,
    BeforeThrownLonger,
    // The file's end put at the ride's half or three quarters by its session, or by a lap alone; a
    // pause of 2 min or 1 h, 5 or 30 min ridden, the last 1 or 3 records stamped to the end itself,
    // 1 s, 59 s, 61 s or 10 min below it, or to the ride's first second.
    StampedBackBySession,
    StampedBackByLap,
    // The first, or the last, 1-14 records thrown 1-20 h ahead, or two years.
    FirstThrown,
    LastThrownHours,
    LastThrownYears,
    // The stretch ridden past an end as above, 1-14 of its records thrown 1-20 h ahead or two years:
    // in its middle, as its last records, or at the pause (the stretch's first records, or the
    // ride's last before the pause).
    StretchThrownInTheMiddle,
    StretchThrownLast,
    StretchThrownAtThePause,
    // Runs thrown beyond the span stamp by stamp, each stamp by its own amount: near the end ahead,
    // as the last records ahead (stepping back within), or from the third record back; and two runs
    // side by side, each by its own amount.
    EachByItsOwnAmount,
    TwoRunsSideBySide,
    // The file's end put inside the ride, ridden past it 5-15 min, a stop of 1-30 h, 5 min ridden,
    // one record thrown back below the end, then the rest.
    StopPastTheEndAStampThrownBack,
    // 20-100 records before a stop of 10-30 min thrown 1-3 h ahead, 51 records after it, or 3-8
    // that end the file at its told end.
    ThrownBeforeAStop,
    // The file's end put inside the ride, a stop of 2 min, 1 h or 25 h, 5 or 30 min ridden, nothing
    // damaged: read as the same ride whose file tells its true end.
    RiddenPastTheEnd,
    // As StampedBack, a pause of 2, 5 or 10 min, the last 1 or 3 records 30 s below the end or at
    // the ride's first second.
    StampedBack30s,
    // The file's end (by its session, a lap alone, the activity alone, or a lap and the session
    // minutes later) put anywhere in a stop of 2 min to 1 h, from the record before it to a minute
    // before the ride goes on, then 3 records to 30 min ridden, the stretch's span anywhere against
    // each end (the minute below it drawn on purpose), or 3 records walked at 1.2 m/s: nothing
    // damaged, or the last 1 or 3 records stamped to the end itself, 30 s below the record before
    // the stop, or to the ride's first second.
    EndInAStop,
    // The session's end put 1-20 min after its last record (the laps with it, or at the last
    // record), then a stop of 1-30 min past that end and 3-1,200 records ridden; nothing damaged.
    SessionEndAfterLast,
    // The last 12-80 records ridden in 2-4 bits, each after a stop of 30-300 s, the file's end
    // inside the first stop (or a lap there and the session later in it); nothing damaged.
    StopAndGoPastTheEnd,
    // The last 1-14 records thrown 1-20 h ahead, the file's ends (placed as above) telling a total
    // distance of 0, short of the records by 1-10 % or by 11-500 m, 5 % long, or off by up to 3 %
    // as from another sensor; and a trainer ride whose records and total carry 0.
    TotalZero,
    TotalShortByAShare,
    TotalShortByMetres,
    TotalLong,
    TotalFromAnotherSensor,
    TrainerRide,
    // The file's end at the ride's half (its session, or a lap alone), a stop of 2-60 min, 5 or 30
    // min ridden after it, 3-14 records in the middle of that stretch thrown 1-20 h ahead, its last
    // record stamped 30 s below the end.
    StretchHoldingARun,
    // A third, a half or two thirds of the records (and what the file tells among them) stamped on
    // the device's own clock, before it learned the date; nothing else damaged.
    LearnsItsDate,
    // Every stamp from a third to two thirds into the ride on set forward a day or a year, the
    // ends with it; nothing else damaged.
    ClockForward,
    Count
};

// What a copy wrote, by which it is held. Its records' seconds and distances are the ride's as
// ridden; the rest it knows because it wrote them.
struct Wrote {
    // The records damaged, by timed record, and how far each was thrown (0 where it lost its stamp
    // or was stamped to a place rather than by an amount).
    std::vector<std::pair<size_t, int64_t>> thrown;
    // The records ridden after the file's end that the ride keeps.
    std::vector<size_t> riddenAfterTheEnd;
    // Those records, where they take the ride less than the margin beyond its distance at the end:
    // the ride goes without them.
    bool stretchWithinTheMargin = false;
    // The records carry a distance that grows (more than the margin over the ride).
    bool distance = false;
    // The end that tells the file's end tells a total distance, and it is the records' own over its
    // span within the margin.
    bool totalTrue = false;
    // A record thrown ahead from a stretch ridden after the end.
    bool runInAStretch = false;
    // The device's clock was set back or forward, or learned the date while recording.
    bool clockChanged = false;
    // A record thrown by seconds, which either side may read as the device's own.
    bool bySeconds = false;
};

// How a copy is held against the records written: none wrong, or with its family's wrong copies
// no more than the count held.
enum class Hold { NoneWrong, ByCount };

constexpr int kFamilies = int(Family::Count);

char const* familyName(Family family);
// The family of the name, or Family::Count.
Family familyNamed(std::string const& name);

// One reading that is right: the bytes that read so, and how many records they lack that the
// damaged copy has (a failing checksum's note counts those besides what it counts of these bytes).
struct RightReading {
    std::vector<uint8_t> bytes; // with a sound checksum
    size_t lacks = 0;
    std::string why;
};

// The ride the family wrote, from the stamps and distances of the records it wrote as the ride's
// (not those it damaged, threw or unstamped), in seconds from the ride's start: the file's told
// start, or the first of those records where that is earlier. A record the device wrote while its
// timer stood (after a timer stop, before the next start) may be read or not.
struct WrittenRide {
    uint32_t start = 0;
    // Of every record written with the timer running, ascending, each once; but where the clock was
    // set back (a record stamped below one before it by more than a clock step), those that both
    // sides wrote over the same time, which may be read or not.
    std::vector<uint32_t> seconds;
    uint32_t first = 0;            // the first record's
    // The seconds the ride may end at: its last record's; where the timer stopped after the last
    // record it ran for before that one, also where it stopped (a stop carries nothing).
    std::vector<uint32_t> ends;
    // A record's values fill the row that ends at the next record's second, so the distance the
    // ride shows is the most of the records before its end, in km (a session that starts over
    // counting on from the one before): at least that of those with the timer running before its
    // first end (but those a clock set back wrote over), at most that of them all before its last.
    // None without one.
    bool hasDistance = false;
    double distance = 0, distanceStood = 0;
};

// One damaged copy of a real ride.
struct FamilyCopy {
    std::vector<uint8_t> bytes; // with a sound checksum; empty where the ride takes no such copy
    // The first: the ride without every damaged record; the others, readings as right where the
    // bytes are exactly those of another ride as well.
    std::vector<RightReading> right;
    std::string what;
    // The shapes within the family that the figures are also given by: the amount the last records
    // are stamped back, where a run lies, how far it is thrown; the end's kind, the damage, the
    // bands of a stop and a stretch. A copy counts in each.
    std::vector<std::string> shapes;
    // Filled as the copy is sealed, from the ride as ridden and the timed records it damaged.
    WrittenRide written;
    std::vector<uint8_t> asWritten;
    std::vector<size_t> damagedRecords;
    // A run thrown ahead lies within the file's own span, which then tells nothing of it.
    bool spanReachesTheRun = false;
    Wrote wrote;
    Hold hold = Hold::ByCount;
    // Why a copy is held by count.
    std::string byCount;
    // The other family's fault drawn on the same ride, or empty.
    std::string fault;
    // Where the run thrown is the file's last records: the same bytes with the file's end put at
    // the run's last stamp, a ride that went on past its end after a stop and recorded the run.
    // Not right; the figures tell the copies read so.
    std::vector<uint8_t> asRidden;
};

// The families whose copies are also drawn with one fault of another family on the same ride:
// those of a stretch ridden after the end, and those of runs thrown past it.
bool takesAFault(Family family);
// The faults drawn so on the family's copies, by the names of their shapes.
std::vector<std::string> faultsOf(Family family);

// The copy the seed draws of the ride; the same seed draws the same copy. Unsealed, its checksums
// and the ride written are left for sealFamilyCopy (a sample draws many copies and reads few).
FamilyCopy drawFamilyCopy(Ride const& ride, Family family, uint64_t seed, bool sealed = true);
void sealFamilyCopy(Ride const& ride, FamilyCopy& copy);

// What a copy reads as, checksum sound and failing: empty where right, else how it differs from the
// first right reading; and held to the ride written, empty where it reads as every one of its
// records, its first and last second and its distance.
struct FamilyJudgement {
    std::string sound, failing;
    std::string soundWritten, failingWritten;
    // The lengths in seconds of the ride read, with either checksum, and of the first right reading.
    double soundLength = 0, failingLength = 0, rightLength = 0;
    // Read wrong, as the ride that went on past its end and recorded the run.
    bool soundAsRidden = false, failingAsRidden = false;
};

// Against the ride itself only where asked.
FamilyJudgement judgeFamilyCopy(Ride const& ride, FamilyCopy const& copy, bool againstItself = true);

} // namespace fitdamage
