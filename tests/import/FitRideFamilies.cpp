#include "FitRideFamilies.h"

#include "FitImportTestSupport.h"

#include "import/VXFitImport.h"
#include "import/VXFitMessages.h"
#include "runtime/VXMemoryReader.h"
#include "vocabulary/VXGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace fitdamage {

namespace {

constexpr uint32_t kNoStamp = 0xFFFFFFFFu;
constexpr int64_t kHour = 3600, kDay = 86400, kTwoYears = 2 * 365 * kDay;

char const* const kNames[kFamilies] = {
    "set-back-goes-on",        "set-back-ends-first",     "before-thrown-within-60s", "before-thrown-longer",
    "stamped-back-session",    "stamped-back-lap",        "first-thrown",             "last-thrown-hours",
    "last-thrown-years",       "stretch-thrown-middle",   "stretch-thrown-last",      "stretch-thrown-at-pause",
    "each-by-its-own-amount",  "two-runs-side-by-side",   "stop-past-end-stamp-back", "thrown-before-a-stop",
    "ridden-past-the-end",     "stamped-back-30s",        "end-in-a-stop",            "session-end-after-last",
    "stop-and-go-past-end",    "total-zero",              "total-short-by-a-share",   "total-short-by-metres",
    "total-long",              "total-from-another-sensor", "trainer-ride",            "stretch-holding-a-run",
    "learns-its-date",         "clock-forward",
};

// What sound files' distances differ by, in cm.
constexpr int64_t kMargin = 1000;

// What tells the file's end: its session, a lap alone, the activity alone, or a lap and then the
// session (with the activity) later.
enum class EndBy { Session, LapAlone, ActivityAlone, LapThenSession };

EndBy endBy(bool lapAlone)
{
    return lapAlone ? EndBy::LapAlone : EndBy::Session;
}

char const* endByText(EndBy by)
{
    char const* const texts[] = {"by its session", "by a lap alone", "by the activity alone", "by a lap, then the session"};
    return texts[int(by)];
}

// The ends a file tells, by kind: its laps', its sessions' and its activity's; kNoStamp where that
// kind tells none.
struct Ends {
    uint32_t laps = kNoStamp, sessions = kNoStamp, activity = kNoStamp;
};

// The ends told as `by` tells them at `end`, the session's (with the activity's) at `later` where a
// lap tells the first.
Ends endsAt(uint32_t end, EndBy by, uint32_t later = kNoStamp)
{
    switch (by) {
    case EndBy::Session: return {end, end, end};
    case EndBy::LapAlone: return {end, kNoStamp, kNoStamp};
    case EndBy::ActivityAlone: return {kNoStamp, kNoStamp, end};
    case EndBy::LapThenSession: return {end, later, later};
    }
    return {};
}

// The file's ends put as a device writes them: every session, lap and activity that ends at or
// after `from` (by its stamp, or its start and elapsed time) ends at its kind's end, with the
// elapsed time and total distance of the ride there (the records' distance at that end less that
// at its start); one that starts after that end, or whose kind tells none, tells no end (every
// session where sessions tell none, its start kept). The activity's local time keeps its zone.
void putEnd(Ride const& ride, std::vector<uint8_t>& bytes, Ends const& ends, uint32_t from)
{
    auto const told = [](uint32_t stamp) { return stamp != kNoStamp && stamp != 0; };
    for (fittest::MessageLayout const& m : ride.messages) {
        auto const get = [&](uint8_t field) { return fittest::getField4(bytes, m, field); };
        auto const put = [&](uint8_t field, uint32_t value) { fittest::putField4(bytes, m, field, value); };
        auto const tellNothing = [&] {
            for (uint8_t field : {253, 7, 9})
                put(field, kNoStamp);
        };
        uint32_t const stamp = get(253);
        if (m.global == FIT_MESG_NUM_ACTIVITY) {
            if (ends.activity == kNoStamp) {
                put(253, kNoStamp);
            } else if (told(stamp) && stamp >= from) {
                if (uint32_t const local = get(5); local != kNoStamp)
                    put(5, uint32_t(int64_t(local) - int64_t(stamp) + int64_t(ends.activity)));
                put(253, ends.activity);
            }
            continue;
        }
        bool const session = m.global == FIT_MESG_NUM_SESSION;
        if (!session && m.global != FIT_MESG_NUM_LAP)
            continue;
        uint32_t const end = session ? ends.sessions : ends.laps, start = get(2), elapsed = get(7);
        if (session && end == kNoStamp) {
            tellNothing();
            continue;
        }
        bool const moves = (told(stamp) && stamp >= from) ||
                           (told(start) && elapsed != kNoStamp && uint64_t(start) + (elapsed + 999ull) / 1000 >= from);
        if (!moves)
            continue;
        if (end == kNoStamp || (told(start) && start > end)) {
            tellNothing();
            if (end != kNoStamp)
                put(2, kNoStamp);
            continue;
        }
        put(253, end);
        if (!told(start))
            continue;
        uint32_t const ms = (end - start) * 1000;
        put(7, ms);
        if (uint32_t const timer = get(8); timer != kNoStamp && timer > ms)
            put(8, ms);
        put(9, ride.distanceWithin(bytes, start, end));
    }
}

void putEnd(Ride const& ride, std::vector<uint8_t>& bytes, uint32_t end, EndBy by)
{
    putEnd(ride, bytes, endsAt(end, by), end + 1);
}

// A copy under construction: the ride's timed records, stamps moved in the bytes.
struct Draw {
    Ride const& ride;
    std::mt19937_64 rng;
    std::vector<size_t> timed;
    FamilyCopy copy;
    // Those the first right reading is without: the records written other than as the ride's.
    std::vector<size_t> damagedRecords;

    // The shapes added since draw from their own numbers, so that a seed draws the same damage.
    std::mt19937_64 more;
    bool noDistance;
    // The ends stamped at their start, and a fault of another family, draw from their own too.
    std::mt19937_64 extra;
    // Every record's distance and every total 0, as a trainer writes them.
    bool trainer = false;
    // The bytes as ridden (the first right reading's, before the damaged records lose their
    // stamps), and how far each damaged record was thrown.
    std::vector<uint8_t> asWritten;
    std::vector<std::pair<size_t, int64_t>> thrownBy;
    bool clockChanged = false, bySeconds = false;

    Draw(Ride const& r, Family family, uint64_t seed)
        : ride(r), rng(seed * 0x9E3779B97F4A7C15ull + uint64_t(family) * 0xD1B54A32D192ED03ull + 0x2545F4914F6CDD1Dull),
          timed(r.timedRecords()), more(seed * 0xBF58476D1CE4E5B9ull + uint64_t(family) * 0x94D049BB133111EBull + 1),
          noDistance(also(0, 1)), extra(seed * 0x94D049BB133111EBull + uint64_t(family) * 0xBF58476D1CE4E5B9ull + 7)
    {
    }
    int64_t extraIn(int64_t low, int64_t high) { return low + int64_t(extra() % uint64_t(high - low + 1)); }
    // Every copy of the bytes the draw holds: the damaged one, the right readings, the one read
    // as ridden on, and the ride as written.
    template <typename Change> void everyCopy(Change const& change)
    {
        for (std::vector<uint8_t>* bytes : {&copy.bytes, &copy.asRidden, &asWritten})
            if (!bytes->empty())
                change(*bytes);
        for (RightReading& r : copy.right)
            change(r.bytes);
    }
    int64_t uniform(int64_t low, int64_t high) { return low + int64_t(rng() % uint64_t(high - low + 1)); }
    int64_t also(int64_t low, int64_t high) { return low + int64_t(more() % uint64_t(high - low + 1)); }
    // The ride's bytes, without the records' distance where drawn so: every record's and the total
    // distance of its sessions and laps.
    std::vector<uint8_t> base() const
    {
        std::vector<uint8_t> bytes = ride.bytes;
        for (fittest::MessageLayout const& m : ride.messages) {
            bool const end = m.global == FIT_MESG_NUM_SESSION || m.global == FIT_MESG_NUM_LAP;
            if ((noDistance || trainer) && (end || m.global == FIT_MESG_NUM_RECORD))
                fittest::putField4(bytes, m, end ? 9 : 5, noDistance ? kNoStamp : 0);
        }
        return bytes;
    }
    // The file's ends placed after timed record `last`, the ride's last (those after it unstamped),
    // as devices place them: where they were (`cut`: every end at the last record), every end 1 s
    // to 20 min after it, the session and activity so with the laps at it, or a lap alone so.
    // False where the ride takes no such ends.
    bool placeEnds(std::vector<uint8_t>& bytes, size_t last, bool cut)
    {
        int64_t const kind = also(0, 3), band = also(0, 2);
        int64_t const after = band == 0 ? also(1, 59) : band == 1 ? also(60, 300) : also(301, 1200);
        if (kind == 0 && !cut) {
            endShapes = {"the ride's own ends"};
            return true;
        }
        uint32_t const at = uint32_t(stamp(bytes, last)), end = at + uint32_t(kind == 0 ? 0 : after);
        Ends const ends = kind == 2 ? Ends{at, end, end} : kind == 3 ? endsAt(end, EndBy::LapAlone) : endsAt(end, EndBy::Session);
        putEnd(ride, bytes, ends, std::min(at, ride.fileEnd(bytes)));
        if (ride.fileEnd(bytes) != end)
            return false;
        lapAlone = kind == 3;
        char const* const kinds[] = {"every end at the last record", "every end after the last record",
                                     "the session after the last record, the laps at it", "a lap alone after the last record"};
        endShapes = {kinds[kind]};
        if (kind != 0)
            endShapes.push_back(band == 0 ? "the end 1-59 s after it" : band == 1 ? "the end 1-5 min after it" : "the end 5-20 min after it");
        endWhat = std::string("; ") + kinds[kind] + (kind ? " (" + std::to_string(after) + " s)" : std::string());
        return true;
    }
    // The ends placed: told by a lap alone, the shapes and what the copy adds.
    bool lapAlone = false;
    std::vector<std::string> endShapes;
    std::string endWhat;
    size_t size() const { return timed.size(); }
    int64_t stamp(std::vector<uint8_t> const& bytes, size_t i) const { return ride.stamp(bytes, timed[i]); }
    static bool fits(int64_t stamp) { return stamp > 0 && stamp < int64_t(kNoStamp); }
    void set(std::vector<uint8_t>& bytes, size_t i, int64_t value) const { ride.setStamp(bytes, timed[i], uint32_t(value)); }
    void unstamp(std::vector<uint8_t>& bytes, size_t from, size_t to) const
    {
        for (size_t i = from; i <= to && i < timed.size(); ++i)
            ride.setStamp(bytes, timed[i], kNoStamp);
    }
    // The first right reading: the bytes as ridden without the damaged records.
    void right(std::vector<uint8_t> bytes, std::vector<size_t> const& damaged, std::string why)
    {
        if (copy.right.empty()) {
            damagedRecords = damaged;
            if (asWritten.empty())
                asWritten = bytes;
            for (size_t i : damaged) {
                int64_t const was = stamp(bytes, i), is = stamp(copy.bytes, i);
                thrownBy.emplace_back(i, was == kNoStamp || is == kNoStamp ? 0 : is - was);
            }
        }
        for (size_t i : damaged)
            unstamp(bytes, i, i);
        copy.right.push_back({std::move(bytes), damaged.size(), std::move(why)});
    }
    void damaged(std::vector<uint8_t> bytes) { copy.bytes = std::move(bytes); }
    // A run of records thrown ahead lies within the span the damaged file tells.
    void spanAgainst(int64_t lowestThrown) { copy.spanReachesTheRun = lowestThrown <= int64_t(ride.fileEnd(copy.bytes)); }
    // The amount a run is thrown ahead: 1-20 h, or, where the family takes them, two years a time in four.
    int64_t ahead(bool years)
    {
        if (years && uniform(0, 3) == 0)
            return kTwoYears;
        return uniform(kHour, 20 * kHour);
    }
    // Throws the records from `first` on ahead by the amount, each by its own where given.
    void throwRun(std::vector<uint8_t>& bytes, size_t first, size_t count, std::vector<int64_t> const& by) const
    {
        for (size_t j = 0; j < count; ++j)
            set(bytes, first + j, stamp(bytes, first + j) + by[j % by.size()]);
    }
    bool runFits(std::vector<uint8_t> const& bytes, size_t first, size_t count, std::vector<int64_t> const& by) const
    {
        for (size_t j = 0; j < count; ++j)
            if (!fits(stamp(bytes, first + j) + by[j % by.size()]))
                return false;
        return true;
    }
    // The copy whose run thrown, the file's last records, is the ride's: its end put at the run's
    // highest stamp.
    void ridden(size_t first, size_t count)
    {
        int64_t highest = 0;
        for (size_t i = first; i < first + count; ++i)
            highest = std::max(highest, stamp(copy.bytes, i));
        copy.asRidden = copy.bytes;
        putEnd(ride, copy.asRidden, endsAt(uint32_t(highest), endBy(lapAlone)), ride.fileEnd(copy.asRidden));
    }
    // The ride's end put at timed record `end` (its session's, or a lap's alone), the records after
    // it moved on by the pause, ridden on for the seconds given (the records after that unstamped:
    // none of the ride's). The stretch's last record, or SIZE_MAX where the ride takes none.
    size_t rideOnPastTheEnd(std::vector<uint8_t>& bytes, size_t end, int64_t pause, int64_t ridden, bool lapAlone)
    {
        if (end + 6 >= size())
            return SIZE_MAX;
        int64_t const from = stamp(bytes, end + 1);
        size_t last = end + 1;
        while (last + 1 < size() && stamp(bytes, last + 1) - from <= ridden)
            ++last;
        uint32_t const at = uint32_t(stamp(bytes, end));
        ride.shiftFrom(bytes, timed[end + 1], pause);
        unstamp(bytes, last + 1, size() - 1);
        putEnd(ride, bytes, at, endBy(lapAlone));
        if (ride.fileEnd(bytes) != at)
            return SIZE_MAX;
        copy.what += std::string("the file's end put at timed record ") + std::to_string(end) + " of " +
                     std::to_string(size()) + (lapAlone ? " by a lap alone" : " by its session") + ", a " +
                     std::to_string(pause) + " s pause, " + std::to_string(last - end) + " records (" +
                     std::to_string(stamp(bytes, last) - stamp(bytes, end + 1)) + " s) ridden on; ";
        return last;
    }
    // The place of the end inside the ride: its half or three quarters.
    size_t endInside() { return uniform(0, 1) ? size() / 2 : size() * 3 / 4; }
    // Timed record `i` and every one after it moved on so that a stop of the seconds given lies
    // before it; false where the ride stops that long there already.
    bool stopBefore(std::vector<uint8_t>& bytes, size_t i, int64_t stop) const
    {
        int64_t const gap = stamp(bytes, i) - stamp(bytes, i - 1);
        if (gap >= stop)
            return false;
        ride.stopBefore(bytes, timed[i], stop - gap);
        return true;
    }
    // How many records from timed record `from` on lie within the seconds given of it.
    size_t riddenIn(std::vector<uint8_t> const& bytes, size_t from, int64_t seconds) const
    {
        size_t last = from;
        while (last + 1 < size() && stamp(bytes, last + 1) - stamp(bytes, from) <= seconds)
            ++last;
        return last - from + 1;
    }
};

// The ride the bytes hold as written: the stamps and distances of every record with a stamp but
// those damaged, from the told start (the first session's) or the first record where earlier.
WrittenRide writtenRide(Ride const& ride, std::vector<uint8_t> const& bytes, std::vector<size_t> const& timed,
                        std::vector<size_t> const& damaged)
{
    WrittenRide w;
    std::vector<bool> off(timed.size(), false);
    for (size_t i : damaged)
        if (i < off.size())
            off[i] = true;
    std::vector<size_t> kept;
    for (size_t i = 0; i < timed.size(); ++i)
        if (!off[i] && ride.stamp(bytes, timed[i]) != kNoStamp)
            kept.push_back(timed[i]);
    if (kept.empty())
        return w;
    // The timer's starts and stops by their stamps, and the sessions' starts.
    std::vector<std::pair<uint32_t, bool>> timer;
    std::vector<uint32_t> sessions;
    uint32_t told = kNoStamp;
    for (fittest::MessageLayout const& m : ride.messages) {
        size_t const place = m.place4(m.global == FIT_MESG_NUM_SESSION ? 2 : 253);
        uint32_t const stamp = place == m.kAbsent ? kNoStamp : fittest::get32(bytes, place, m.bigEndian);
        if (stamp == kNoStamp || stamp == 0)
            continue;
        if (m.global == FIT_MESG_NUM_SESSION) {
            if (told == kNoStamp)
                told = stamp;
            sessions.push_back(stamp);
        }
        if (m.global != FIT_MESG_NUM_EVENT)
            continue;
        int event = -1, type = -1;
        for (fittest::MessageLayout::Field const& field : *m.fields) {
            if (field.size == 1 && field.number == 0)
                event = bytes[m.start + field.offset];
            if (field.size == 1 && field.number == 1)
                type = bytes[m.start + field.offset];
        }
        // The timer: started, or stopped (stop, stop all, stop and disable, and all).
        if (event == 0 && (type == 0 || type == 1 || type == 4 || type == 8 || type == 9))
            timer.emplace_back(stamp, type != 0);
    }
    std::stable_sort(timer.begin(), timer.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::sort(sessions.begin(), sessions.end());
    // Where the timer stopped, to stand at the second, or kNoStamp where it runs then.
    auto const stoodSince = [&](uint32_t second) {
        auto at = std::upper_bound(timer.begin(), timer.end(), second,
                                   [](uint32_t s, auto const& event) { return s < event.first; });
        if (at == timer.begin() || !std::prev(at)->second)
            return kNoStamp;
        while (at != timer.begin() && std::prev(at)->second)
            --at;
        return at->first;
    };
    uint32_t first = kNoStamp, last = 0;
    for (size_t r : kept) {
        uint32_t const stamp = ride.stamp(bytes, r);
        first = std::min(first, stamp);
        last = std::max(last, stamp);
        if (stoodSince(stamp) == kNoStamp)
            w.seconds.push_back(stamp);
    }
    w.start = std::min(first, told);
    // The clock set back: the seconds of the records on either side within the time both wrote.
    std::vector<uint32_t> overlapped;
    uint32_t top = 0;
    for (size_t k = 0; k < kept.size(); ++k) {
        uint32_t const low = ride.stamp(bytes, kept[k]);
        if (low + 1 < top)
            for (size_t j = 0; j < kept.size(); ++j)
                if (uint32_t const s = ride.stamp(bytes, kept[j]); s >= low && s <= top)
                    overlapped.push_back(s);
        top = std::max(top, low);
    }
    std::sort(w.seconds.begin(), w.seconds.end());
    w.seconds.erase(std::unique(w.seconds.begin(), w.seconds.end()), w.seconds.end());
    std::sort(overlapped.begin(), overlapped.end());
    w.seconds.erase(std::remove_if(w.seconds.begin(), w.seconds.end(),
                                   [&](uint32_t s) { return std::binary_search(overlapped.begin(), overlapped.end(), s); }),
                    w.seconds.end());
    // The last record the timer ran for before the last one, and where it stopped after that.
    uint32_t ran = first;
    for (uint32_t second : w.seconds)
        if (second < last)
            ran = second;
    uint32_t end = last;
    for (auto const& [stamp, stops] : timer)
        if (stops && stamp > ran && stamp < end)
            end = stamp;
    for (uint32_t& second : w.seconds)
        second -= w.start;
    w.first = first - w.start;
    w.ends = {last - w.start};
    if (end < last)
        w.ends.push_back(end - w.start);
    // The distance field counts hundredths of a metre from the session's start; a session of
    // several whose first record lies below where the one before got to starts over from there.
    double reached = 0, offset = 0, device = -1;
    size_t session = 1;
    for (size_t r : kept) {
        fittest::MessageLayout const& m = ride.messages[ride.records[r].message];
        size_t const place = m.place4(5);
        uint32_t const value = place == m.kAbsent ? kNoStamp : fittest::get32(bytes, place, m.bigEndian);
        uint32_t const stamp = ride.stamp(bytes, r);
        bool begins = false;
        while (session < sessions.size() && stamp >= sessions[session]) {
            ++session;
            begins = true;
        }
        if (value == kNoStamp)
            continue;
        double const km = value / 100000.0;
        if (begins && device >= 0 && km < device)
            offset = reached;
        device = km;
        reached = std::max(reached, km + offset);
        if (stamp >= last)
            continue;
        w.hasDistance = true;
        w.distanceStood = std::max(w.distanceStood, km + offset);
        if (stoodSince(stamp) == kNoStamp && stamp < end && !std::binary_search(overlapped.begin(), overlapped.end(), stamp))
            w.distance = std::max(w.distance, km + offset);
    }
    return w;
}

void drawSetBack(Draw& d, bool goesOn)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const n = size_t(d.uniform(3, 14)), last = d.size() - 1;
    int64_t const back = d.uniform(60, 600), by = d.ahead(false);
    // The seconds from the first record after the run to the file's last.
    int64_t const tail = goesOn ? d.uniform(back, back + 1200) : d.uniform(5, back);
    size_t k = last;
    while (k > n + 2 && d.stamp(bytes, last) - d.stamp(bytes, k) < tail)
        --k;
    size_t const first = k - n, before = first - 1;
    if (k == last || first < 2)
        return;
    // Whether the ride, set back, climbs past the record before the run.
    bool const climbs = d.stamp(bytes, last) - back > d.stamp(bytes, before);
    if (climbs != goesOn)
        return;
    d.ride.shiftFrom(bytes, d.timed[k], -back);
    if (!d.placeEnds(bytes, last, false))
        return;
    std::vector<uint8_t> thrown = bytes;
    d.throwRun(thrown, first, n, {by});
    d.damaged(thrown);
    d.spanAgainst(d.stamp(thrown, first));
    std::vector<size_t> run;
    for (size_t i = first; i < k; ++i)
        run.push_back(i);
    d.right(bytes, run, "the ride without the run");
    d.clockChanged = true;
    d.copy.shapes = {by < 6 * kHour ? "thrown 1-6 h" : "thrown 6-20 h"};
    d.copy.what = std::to_string(n) + " records from timed record " + std::to_string(first) + " of " +
                  std::to_string(d.size()) + " thrown " + std::to_string(by) + " s ahead, every record after them set back " +
                  std::to_string(back) + " s, the ride going on " + std::to_string(d.stamp(d.ride.bytes, last) - d.stamp(d.ride.bytes, k)) +
                  " s after them";
}

void drawBeforeThrown(Draw& d, bool withinAMinute)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const n = size_t(d.uniform(3, 14)), last = d.size() - 1;
    int64_t const by = d.ahead(false), before = d.uniform(5, 60);
    int64_t const tail = withinAMinute ? d.uniform(1, 60) : d.uniform(61, 1200);
    // The run's last record: the latest the ride goes on the seconds drawn after.
    size_t j = last - 1;
    while (j > n + 2 && d.stamp(bytes, last) - d.stamp(bytes, j) < tail)
        --j;
    int64_t const after = d.stamp(bytes, last) - d.stamp(bytes, j);
    if (j <= n + 2 || (after <= 60) != withinAMinute)
        return;
    size_t const first = j + 1 - n, p = first - 1;
    if (!d.placeEnds(bytes, last, false))
        return;
    std::vector<uint8_t> thrown = bytes;
    d.throwRun(thrown, first, n, {by});
    d.set(thrown, p, d.stamp(bytes, p) + before);
    d.damaged(thrown);
    d.spanAgainst(d.stamp(thrown, first));
    std::vector<size_t> damaged = {p};
    for (size_t i = first; i <= j; ++i)
        damaged.push_back(i);
    d.right(bytes, damaged, "the ride without the run and the record before it");
    d.bySeconds = true;
    // The record before the run, thrown past no more than one record after the run (and a clock
    // step: a sound file's clock steps back by one now and then), may stay: in line it is as the
    // device's own, and past one record the bytes are as well those of that record thrown back by
    // seconds, the two a tie.
    if (j + 2 >= d.size() || d.stamp(thrown, p) <= d.stamp(bytes, j + 2) + 1)
        d.right(thrown, std::vector<size_t>(damaged.begin() + 1, damaged.end()),
                "the ride without the run, the record before it kept where it was thrown");
    d.copy.shapes = {before <= 20 ? "the record before 5-20 s" : "the record before 21-60 s"};
    d.copy.what = std::to_string(n) + " records from timed record " + std::to_string(first) + " of " +
                  std::to_string(d.size()) + " thrown " + std::to_string(by) + " s ahead, the record before them " +
                  std::to_string(before) + " s, the ride going on " + std::to_string(after) + " s after them";
}

// The ride's first second, or the seconds below the end, its last records are stamped to.
void drawStampedBack(Draw& d, bool lapAlone, std::vector<int64_t> const& pauses, std::vector<int64_t> const& belows)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const end = d.endInside(), count = d.uniform(0, 1) ? 1 : 3;
    int64_t const pause = pauses[size_t(d.uniform(0, int64_t(pauses.size()) - 1))];
    int64_t const ridden = d.uniform(0, 1) ? 300 : 1800;
    // Below the end by the seconds, or to the ride's first second (-1).
    int64_t const below = belows[size_t(d.uniform(0, int64_t(belows.size()) - 1))];
    int64_t const at = d.stamp(bytes, end), first = d.stamp(bytes, 0);
    size_t const last = d.rideOnPastTheEnd(bytes, end, pause, ridden, lapAlone);
    if (last == SIZE_MAX || last < end + count + 3)
        return;
    std::vector<uint8_t> thrown = bytes;
    std::vector<size_t> damaged;
    for (size_t i = 0; i < count; ++i) {
        size_t const r = last + 1 - count + i;
        d.set(thrown, r, below < 0 ? first : at - below - int64_t(count - 1 - i));
        damaged.push_back(r);
    }
    d.damaged(thrown);
    d.right(bytes, damaged, "the ride without the records stamped back");
    d.copy.shapes = {below < 0 ? "to the first second" : below == 0 ? "to the end itself" : std::to_string(below) + " s below"};
    d.copy.what += "the last " + std::to_string(count) + " stamped " +
                   (below < 0 ? std::string("to the ride's first second") : below == 0 ? "to the end itself" : std::to_string(below) + " s below the end");
}

void drawEndThrown(Draw& d, bool atTheStart, bool years)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const n = size_t(d.uniform(1, 14));
    int64_t const by = years ? kTwoYears : d.uniform(kHour, 20 * kHour);
    size_t const first = atTheStart ? 0 : d.size() - n;
    if (!d.runFits(bytes, first, n, {by}) || !d.placeEnds(bytes, d.size() - 1, false))
        return;
    std::vector<uint8_t> thrown = bytes;
    d.throwRun(thrown, first, n, {by});
    d.damaged(thrown);
    d.spanAgainst(d.stamp(thrown, first));
    std::vector<size_t> run;
    for (size_t i = first; i < first + n; ++i)
        run.push_back(i);
    d.right(bytes, run, "the ride without the run");
    if (!atTheStart)
        d.ridden(first, n);
    d.copy.shapes = {by == kTwoYears ? "two years" : n <= 8 ? "1-8 records" : "9-14 records"};
    d.copy.what = std::string(atTheStart ? "the first " : "the last ") + std::to_string(n) + " of " +
                  std::to_string(d.size()) + " records thrown " + std::to_string(by) + " s ahead";
}

enum class InStretch { Middle, Last, AtThePause };

void drawStretchThrown(Draw& d, InStretch where)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const end = d.endInside(), n = size_t(d.uniform(1, 14));
    int64_t const pause = d.uniform(0, 1) ? 120 : kHour, ridden = d.uniform(0, 1) ? 300 : 1800;
    int64_t const by = d.ahead(true);
    bool const lapAlone = d.uniform(0, 1), afterThePause = d.uniform(0, 1);
    size_t const last = d.rideOnPastTheEnd(bytes, end, pause, ridden, lapAlone);
    if (last == SIZE_MAX || last < end + n + 4)
        return;
    size_t const first = where == InStretch::Middle ? end + 1 + (last - end - n) / 2
                         : where == InStretch::Last ? last + 1 - n
                         : afterThePause            ? end + 1
                                                    : end + 1 - n;
    if (!d.runFits(bytes, first, n, {by}))
        return;
    std::vector<uint8_t> thrown = bytes;
    d.throwRun(thrown, first, n, {by});
    d.damaged(thrown);
    d.spanAgainst(d.stamp(thrown, first));
    std::vector<size_t> run;
    for (size_t i = first; i < first + n; ++i)
        run.push_back(i);
    d.right(bytes, run, "the ride without the run");
    if (where == InStretch::Last)
        d.ridden(first, n);
    d.copy.shapes = {std::string(where == InStretch::AtThePause ? afterThePause ? "after the pause, " : "before the pause, " : "") +
                   (by == kTwoYears ? "two years" : "1-20 h") + (lapAlone ? ", lap" : ", session")};
    d.copy.what += std::to_string(n) + " records from timed record " + std::to_string(first) + " thrown " +
                   std::to_string(by) + " s ahead" +
                   (where == InStretch::AtThePause ? afterThePause ? ", the stretch's first" : ", the last before the pause" : "");
}

void drawOwnAmounts(Draw& d, bool sideBySide)
{
    std::vector<uint8_t> bytes = d.base();
    bool const nearTheEnd = d.uniform(0, 1);
    std::vector<int64_t> by;
    size_t n = 0, each = 1;
    if (sideBySide) {
        // Two runs of 2-7 records, each by its own amount: the second run's amount the first's
        // halved or doubled.
        each = size_t(d.uniform(2, 7));
        n = 2 * each;
        int64_t const a = d.uniform(kHour, kDay);
        by = {a, d.uniform(0, 1) ? 2 * a : a / 2};
    } else {
        n = size_t(d.uniform(3, 14));
        for (size_t j = 0; j < n; ++j)
            by.push_back(nearTheEnd ? d.uniform(kHour, kDay) : d.uniform(kHour, 2 * kDay));
    }
    if (!nearTheEnd)
        for (int64_t& b : by)
            b = -b;
    std::vector<int64_t> amounts;
    for (size_t j = 0; j < n; ++j)
        amounts.push_back(by[j / each % by.size()]);
    // Near the end, two records after the run, or as the last records: a run stepping back within.
    bool const last = nearTheEnd && !sideBySide && d.also(0, 1);
    size_t const first = last ? d.size() - n : nearTheEnd ? d.size() - 2 - n : 2;
    if (!d.runFits(bytes, first, n, amounts) || !d.placeEnds(bytes, d.size() - 1, false))
        return;
    std::vector<uint8_t> thrown = bytes;
    d.throwRun(thrown, first, n, amounts);
    d.damaged(thrown);
    if (nearTheEnd) {
        int64_t lowest = INT64_MAX;
        for (size_t j = 0; j < n; ++j)
            lowest = std::min(lowest, d.stamp(thrown, first + j));
        d.spanAgainst(lowest);
    }
    std::vector<size_t> run;
    for (size_t i = first; i < first + n; ++i)
        run.push_back(i);
    d.right(bytes, run, "the ride without the runs");
    d.copy.shapes = {last ? "the last records, ahead" : nearTheEnd ? "near the end, ahead" : "from the third, back"};
    d.copy.what = std::to_string(n) + " records from timed record " + std::to_string(first) + " of " +
                  std::to_string(d.size()) + " thrown by";
    for (size_t j = 0; j < n; j += each)
        d.copy.what += " " + std::to_string(amounts[j]);
    d.copy.what += sideBySide ? " s, " + std::to_string(each) + " records each" : " s";
}

void drawStopStampBack(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const end = d.endInside();
    bool const lapAlone = d.uniform(0, 1);
    int64_t const past = d.uniform(300, 900), stop = d.uniform(kHour, 30 * kHour), below = d.uniform(1, 600);
    // Ridden past the end, stopped, 5 min ridden, the record thrown back, 20 min more at most.
    size_t q = end + 1;
    while (q + 1 < d.size() && d.stamp(bytes, q + 1) - d.stamp(bytes, end) <= past)
        ++q;
    size_t r = q + 1;
    while (r + 1 < d.size() && d.stamp(bytes, r) - d.stamp(bytes, q + 1) < 300)
        ++r;
    size_t last = r + 1;
    while (last + 1 < d.size() && d.stamp(bytes, last + 1) - d.stamp(bytes, r) <= 1200)
        ++last;
    if (last >= d.size() || q <= end + 2)
        return;
    int64_t const at = d.stamp(bytes, end);
    d.ride.shiftFrom(bytes, d.timed[q + 1], stop);
    d.unstamp(bytes, last + 1, d.size() - 1);
    putEnd(d.ride, bytes, uint32_t(at), endBy(lapAlone));
    if (d.ride.fileEnd(bytes) != at)
        return;
    std::vector<uint8_t> thrown = bytes;
    d.set(thrown, r, at - below);
    d.damaged(thrown);
    d.right(bytes, {r}, "the ride without the record thrown back");
    d.copy.shapes = {stop < kDay ? "a stop under a day" : "a stop of a day or more"};
    d.copy.what = std::string("the file's end put at timed record ") + std::to_string(end) + " of " +
                  std::to_string(d.size()) + (lapAlone ? " by a lap alone" : " by its session") + ", ridden " +
                  std::to_string(d.stamp(bytes, q) - at) + " s past it, a " + std::to_string(stop) +
                  " s stop, timed record " + std::to_string(r) + " thrown back " + std::to_string(below) +
                  " s below the end, " + std::to_string(last - r) + " records after it";
}

void drawThrownBeforeAStop(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    if (d.size() < 200)
        return;
    size_t const k = d.size() - 51, drawn = size_t(d.uniform(20, 100));
    int64_t const stop = d.uniform(600, 1800), by = d.uniform(kHour, 3 * kHour);
    // 51 records after the stop, or 3-8 that end the file, a shorter run before it.
    bool const cut = d.also(0, 1);
    size_t const after = cut ? size_t(d.also(3, 8)) : 51, m = cut ? size_t(d.also(3, 30)) : drawn;
    d.ride.shiftFrom(bytes, d.timed[k], stop);
    d.unstamp(bytes, k + after, d.size() - 1);
    if (!d.placeEnds(bytes, k + after - 1, cut))
        return;
    std::vector<uint8_t> thrown = bytes;
    d.throwRun(thrown, k - m, m, {by});
    d.damaged(thrown);
    d.spanAgainst(d.stamp(thrown, k - m));
    std::vector<size_t> run;
    for (size_t i = k - m; i < k; ++i)
        run.push_back(i);
    d.right(bytes, run, "the ride without the run");
    d.copy.shapes = {d.copy.spanReachesTheRun ? "the run within the span" : "the run past the end",
                     cut ? "3-8 records after it" : "51 records after it"};
    d.copy.what = "the " + std::to_string(m) + " records before a " + std::to_string(stop) + " s stop thrown " +
                  std::to_string(by) + " s ahead, " + std::to_string(after) + " records after it";
}

void drawRiddenPastTheEnd(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const end = d.endInside();
    bool const lapAlone = d.uniform(0, 1);
    int64_t const pauses[] = {120, kHour, 25 * kHour};
    int64_t const pause = pauses[d.uniform(0, 2)], ridden = d.uniform(0, 1) ? 300 : 1800;
    size_t const last = d.rideOnPastTheEnd(bytes, end, pause, ridden, lapAlone);
    if (last == SIZE_MAX)
        return;
    // The same ride whose file tells its true end, at its last record.
    std::vector<uint8_t> told = bytes;
    putEnd(d.ride, told, endsAt(uint32_t(d.stamp(bytes, last)), endBy(lapAlone)), d.ride.fileEnd(told));
    if (d.ride.fileEnd(told) != d.stamp(bytes, last))
        return;
    d.damaged(bytes);
    d.asWritten = bytes;
    d.right(told, {}, "the same ride whose file tells its true end");
    d.copy.shapes = {"a pause of " + std::to_string(pause) + " s" + (lapAlone ? ", lap" : ", session")};
    d.copy.what += "nothing damaged";
}

// Where the last records of a stretch are stamped: nowhere else (nothing damaged), to the end
// itself, 30 s below the record before the stop, or to the ride's first second.
enum class StampedTo { Nothing, TheEnd, BelowTheStop, FirstSecond };

// Where the stretch after a stop lies against each end inside the stop (`into` seconds after the
// record before it), ridden on from that record for its span: more than a minute below the end,
// within the minute below it, or past it.
std::vector<std::string> spanAgainstEnds(std::vector<int64_t> const& intos, int64_t span, bool two)
{
    std::vector<std::string> out;
    for (size_t e = 0; e < intos.size(); ++e) {
        int64_t const left = intos[e] - span;
        out.push_back(std::string("the stretch's span ") +
                      (left > 60 ? "more than a minute below " : left >= 0 ? "within the minute below " : "past ") +
                      (!two ? "the end" : e == 0 ? "the lap's end" : "the session's end"));
    }
    return out;
}

void drawEndInAStop(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const before = d.endInside();
    EndBy by = EndBy(d.uniform(0, 2));
    int64_t const band = d.uniform(0, 2);
    int64_t const stop = band == 0 ? d.uniform(120, 600) : band == 1 ? d.uniform(601, 1800) : d.uniform(1801, kHour);
    // The end at the record before the stop a time in four, else anywhere to a minute before the
    // ride goes on.
    int64_t const into = d.uniform(0, 3) == 0 ? 0 : d.uniform(1, stop - 60);
    bool const byRecords = d.uniform(0, 1);
    int64_t drawn = byRecords ? d.uniform(3, 60) : d.uniform(61, 1800);
    StampedTo const to = StampedTo(d.uniform(0, 3));
    size_t const count = to == StampedTo::Nothing ? 0 : d.uniform(0, 1) ? 1 : 3;
    // A time in four a lap there and the session minutes later in the stop; a time in six 3
    // records walked after it, else a time in two the stretch's span drawn within the minute below
    // an end, ridden on from the record before the stop.
    if (d.also(0, 3) == 0)
        by = EndBy::LapThenSession;
    int64_t const room = stop - into - 1, into2 = by == EndBy::LapThenSession ? into + d.also(60, std::max<int64_t>(60, room)) : into;
    bool const walked = d.also(0, 5) == 0;
    int64_t const against = walked ? 0 : d.also(0, 3);
    if (by == EndBy::LapThenSession && room < 60)
        return;
    if (against > 1) {
        drawn = (against == 2 ? into : into2) - d.also(0, 60);
        if (drawn < 2)
            return;
    }
    if (before + 2 >= d.size())
        return;
    // The records ridden after the stop, then those stamped back.
    size_t const ridden = walked ? 3 : byRecords && against < 2 ? size_t(drawn) : d.riddenIn(bytes, before + 1, drawn);
    size_t const last = before + ridden + count;
    if (ridden < 3 || last >= d.size())
        return;
    int64_t const at = d.stamp(bytes, before) + into, end = d.stamp(bytes, before) + into2, first = d.stamp(bytes, 0);
    int64_t const below = d.stamp(bytes, before) - 30;
    if (!d.stopBefore(bytes, before + 1, stop))
        return;
    d.unstamp(bytes, last + 1, d.size() - 1);
    // Walked at 1.2 m/s, and the records after the walk (those stamped back) on from where it ended.
    if (uint32_t const from = d.ride.distance(bytes, d.timed[before]); walked && from != kNoStamp)
        for (size_t i = before + 1; i <= last; ++i)
            fittest::putField4(bytes, d.ride.messages[d.ride.records[d.timed[i]].message], 5,
                               from + uint32_t(120 * (d.stamp(bytes, std::min(i, before + 3)) - d.stamp(bytes, before + 1) + 1 +
                                                      int64_t(i > before + 3 ? i - before - 3 : 0))));
    putEnd(d.ride, bytes, endsAt(uint32_t(at), by, uint32_t(end)), uint32_t(at) + 1);
    if (d.ride.fileEnd(bytes) != end)
        return;
    std::vector<uint8_t> thrown = bytes;
    std::vector<size_t> damaged;
    for (size_t j = 0; j < count; ++j) {
        size_t const r = last + 1 - count + j;
        int64_t const step = int64_t(count - 1 - j);
        d.set(thrown, r, to == StampedTo::TheEnd ? end - step : to == StampedTo::BelowTheStop ? below - step : first);
        damaged.push_back(r);
    }
    d.damaged(thrown);
    d.right(bytes, damaged, count ? "the ride without the records stamped back" : "the ride as written");
    char const* const stamped[] = {"nothing damaged", "the last stamped to the end itself",
                                   "the last stamped 30 s below the record before the stop",
                                   "the last stamped to the ride's first second"};
    int64_t const span = d.stamp(bytes, before + ridden) - d.stamp(bytes, before + 1);
    d.copy.shapes = {std::string("the end ") + endByText(by), stamped[int(to)],
                     band == 0 ? "a stop of 2-10 min" : band == 1 ? "a stop of 10-30 min" : "a stop of 30-60 min",
                     into == 0 ? "the end at the record before the stop"
                     : 2 * into <= stop ? "the end in the stop's first half"
                                        : "the end in the stop's second half",
                     walked ? "3 records walked after it" : byRecords ? "3-60 records ridden after it" : "1-30 min ridden after it"};
    std::vector<int64_t> intos = {into};
    if (by == EndBy::LapThenSession)
        intos.push_back(into2);
    for (std::string& shape : spanAgainstEnds(intos, span, intos.size() == 2))
        d.copy.shapes.push_back(std::move(shape));
    d.copy.what = "the file's end put " + std::string(endByText(by)) + " " + std::to_string(into) +
                  (by == EndBy::LapThenSession ? " and " + std::to_string(into2) : std::string()) + " s into a " +
                  std::to_string(stop) + " s stop after timed record " + std::to_string(before) + " of " +
                  std::to_string(d.size()) + ", " + std::to_string(ridden) + " records (" + std::to_string(span) +
                  " s) " + (walked ? "walked" : "ridden") + " after it; " +
                  (count == 0 ? std::string("nothing damaged")
                              : "the " + std::to_string(count) + " after them stamped " +
                                    (to == StampedTo::TheEnd         ? std::string("to the end itself")
                                     : to == StampedTo::BelowTheStop ? "30 s below the record before the stop"
                                                                     : "to the ride's first second"));
}

void drawSessionEndAfterLast(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const before = d.endInside();
    bool const farPast = d.uniform(0, 1), longStop = d.uniform(0, 1), many = d.uniform(0, 1);
    int64_t const past = farPast ? d.uniform(301, 1200) : d.uniform(60, 300);
    int64_t const stop = longStop ? d.uniform(301, 1800) : d.uniform(60, 300);
    size_t const ridden = size_t(many ? d.uniform(61, 1200) : d.uniform(3, 60));
    size_t const last = before + ridden;
    if (last >= d.size())
        return;
    int64_t const at = d.stamp(bytes, before) + past;
    if (!d.stopBefore(bytes, before + 1, past + stop))
        return;
    d.unstamp(bytes, last + 1, d.size() - 1);
    // The laps with the session, or at its last record: two ends in the stop.
    bool const lapsAtLast = d.also(0, 1);
    uint32_t const lapsAt = uint32_t(lapsAtLast ? d.stamp(bytes, before) : at);
    putEnd(d.ride, bytes, Ends{lapsAt, uint32_t(at), uint32_t(at)}, lapsAt + 1);
    if (d.ride.fileEnd(bytes) != at)
        return;
    d.damaged(bytes);
    d.right(bytes, {}, "the ride as written");
    d.copy.shapes = {farPast ? "the session's end 5-20 min past its last record" : "the session's end 1-5 min past its last record",
                     longStop ? "a stop of 5-30 min past the end" : "a stop of 1-5 min past the end",
                     many ? "61-1,200 records ridden after it" : "3-60 records ridden after it",
                     lapsAtLast ? "the laps at the last record" : "the laps with the session"};
    d.copy.what = std::string(lapsAtLast ? "the laps at the last record, " : "") + "the session's end put " + std::to_string(past) + " s past timed record " + std::to_string(before) +
                  " of " + std::to_string(d.size()) + ", a " + std::to_string(stop) + " s stop past it, " +
                  std::to_string(ridden) + " records (" +
                  std::to_string(d.stamp(bytes, last) - d.stamp(bytes, before + 1)) + " s) ridden after it; nothing damaged";
}

void drawStopAndGo(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const before = d.endInside();
    EndBy by = EndBy(d.uniform(0, 2));
    size_t const count = size_t(d.uniform(12, 80)), bits = size_t(d.uniform(2, 4));
    if (d.also(0, 3) == 0)
        by = EndBy::LapThenSession;
    size_t const last = before + count;
    if (last >= d.size())
        return;
    // A stop before each bit, the end inside the first.
    std::vector<int64_t> stops;
    for (size_t b = 0; b < bits; ++b) {
        stops.push_back(d.uniform(30, 300));
        if (!d.stopBefore(bytes, before + 1 + b * count / bits, stops.back()))
            return;
    }
    int64_t const into = d.uniform(0, stops[0] - 1), at = d.stamp(bytes, before) + into;
    // The session later in the first stop than the lap.
    int64_t const end = by == EndBy::LapThenSession ? at + d.also(1, std::max<int64_t>(1, stops[0] - 1 - into)) : at;
    if (end - d.stamp(bytes, before) >= stops[0])
        return;
    d.unstamp(bytes, last + 1, d.size() - 1);
    putEnd(d.ride, bytes, endsAt(uint32_t(at), by, uint32_t(end)), uint32_t(at) + 1);
    if (d.ride.fileEnd(bytes) != end)
        return;
    d.damaged(bytes);
    d.right(bytes, {}, "the ride as written");
    d.copy.shapes = {std::string("the end ") + endByText(by), std::to_string(bits) + " bits",
                     count <= 40 ? "12-40 records ridden" : "41-80 records ridden"};
    d.copy.what = "the file's end put " + std::string(endByText(by)) + " " + std::to_string(into) +
                  " s into the first stop" +
                  (end > at ? " (the session " + std::to_string(end - at) + " s later)" : std::string()) + " after timed record " + std::to_string(before) + " of " +
                  std::to_string(d.size()) + ", " + std::to_string(count) + " records ridden in " + std::to_string(bits) +
                  " bits after stops of";
    for (int64_t stop : stops)
        d.copy.what += " " + std::to_string(stop);
    d.copy.what += " s; nothing damaged";
}


// The messages that tell an end (sessions, laps) whose end (their stamp, or their start and
// elapsed time) is the file's end as `bytes` tell it.
std::vector<fittest::MessageLayout const*> endsAtTheFileEnd(Ride const& ride, std::vector<uint8_t> const& bytes)
{
    uint32_t const fileEnd = ride.fileEnd(bytes);
    std::vector<fittest::MessageLayout const*> out;
    for (fittest::MessageLayout const& m : ride.messages) {
        if (m.global != FIT_MESG_NUM_SESSION && m.global != FIT_MESG_NUM_LAP)
            continue;
        uint32_t const stamp = fittest::getField4(bytes, m, 253), start = fittest::getField4(bytes, m, 2),
                       elapsed = fittest::getField4(bytes, m, 7);
        bool const byStart = start != 0 && start != kNoStamp && elapsed != kNoStamp &&
                             uint64_t(start) + (uint64_t(elapsed) + 999) / 1000 == fileEnd;
        if (stamp == fileEnd || byStart)
            out.push_back(&m);
    }
    return out;
}

// The total distance of every end at the file's end, changed.
template <typename Change> void changeTotals(Draw& d, Change const& change)
{
    d.everyCopy([&](std::vector<uint8_t>& bytes) {
        for (fittest::MessageLayout const* m : endsAtTheFileEnd(d.ride, bytes))
            if (uint32_t const total = fittest::getField4(bytes, *m, 9); total != kNoStamp)
                fittest::putField4(bytes, *m, 9, uint32_t(std::max<int64_t>(0, change(int64_t(total)))));
    });
}

// The last records thrown ahead, the ends telling a total other than the records'.
void drawWrongTotal(Draw& d, Family family)
{
    drawEndThrown(d, false, false);
    if (d.copy.bytes.empty() || d.noDistance)
        return;
    int64_t const share = d.uniform(1, 10), metres = d.uniform(11, 500), permille = d.uniform(-30, 30);
    switch (family) {
    case Family::TotalZero: changeTotals(d, [](int64_t) { return int64_t(0); }); break;
    case Family::TotalShortByAShare:
        changeTotals(d, [&](int64_t t) { return t * (100 - share) / 100; });
        d.copy.what += "; the total " + std::to_string(share) + " % short";
        break;
    case Family::TotalShortByMetres:
        changeTotals(d, [&](int64_t t) { return t - 100 * metres; });
        d.copy.what += "; the total " + std::to_string(metres) + " m short";
        break;
    case Family::TotalLong: changeTotals(d, [](int64_t t) { return t * 105 / 100; }); break;
    case Family::TotalFromAnotherSensor:
        changeTotals(d, [&](int64_t t) { return t * (1000 + permille) / 1000; });
        d.copy.what += "; the total off by " + std::to_string(permille) + " per mille";
        break;
    default: break;
    }
}

void drawStretchHoldingARun(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const end = d.size() / 2, n = size_t(d.uniform(3, 14));
    bool const lapAlone = d.uniform(0, 1);
    int64_t const stop = d.uniform(120, kHour), ridden = d.uniform(0, 1) ? 300 : 1800, by = d.uniform(kHour, 20 * kHour);
    size_t const last = d.rideOnPastTheEnd(bytes, end, stop, ridden, lapAlone);
    if (last == SIZE_MAX || last < end + n + 6)
        return;
    size_t const first = end + 1 + (last - end - n) / 2;
    std::vector<uint8_t> thrown = bytes;
    d.throwRun(thrown, first, n, {by});
    d.set(thrown, last, d.stamp(bytes, end) - 30);
    d.damaged(thrown);
    d.spanAgainst(d.stamp(thrown, first));
    std::vector<size_t> damaged;
    for (size_t i = first; i < first + n; ++i)
        damaged.push_back(i);
    damaged.push_back(last);
    d.right(bytes, damaged, "the ride without the run and the last record");
    d.copy.shapes = {stop <= 600 ? "a stop of 2-10 min" : "a stop of 10-60 min", ridden == 300 ? "5 min ridden" : "30 min ridden",
                     lapAlone ? "the end by a lap alone" : "the end by its session"};
    d.copy.what += std::to_string(n) + " records from timed record " + std::to_string(first) + " thrown " +
                   std::to_string(by) + " s ahead, the last stamped 30 s below the end";
}

// Every stamp of the messages before timed record `k` moved by the seconds (the clock not yet
// dated), or of those from it on (a clock set forward), with the starts told there.
void moveStamps(Draw const& d, std::vector<uint8_t>& bytes, size_t k, int64_t seconds, bool before)
{
    size_t const at = d.ride.records[d.timed[k]].message;
    uint32_t const from = uint32_t(d.stamp(bytes, k));
    for (size_t i = 0; i < d.ride.messages.size(); ++i) {
        fittest::MessageLayout const& m = d.ride.messages[i];
        auto const move = [&](uint8_t field) {
            if (uint32_t const v = fittest::getField4(bytes, m, field); v != kNoStamp && v != 0)
                fittest::putField4(bytes, m, field, uint32_t(int64_t(v) + seconds));
        };
        if ((i < at) == before)
            move(253);
        bool const end = m.global == FIT_MESG_NUM_SESSION || m.global == FIT_MESG_NUM_LAP;
        uint32_t const start = end ? fittest::getField4(bytes, m, 2) : kNoStamp;
        if (end && start != kNoStamp && start != 0 && (before ? start < from : start >= from) &&
            (before ? m.global == FIT_MESG_NUM_LAP && i < at : true))
            move(2);
        if (m.global == FIT_MESG_NUM_ACTIVITY && (i < at) == before)
            move(5);
    }
}

// The records before timed record `k` on the device's clock: seconds since it started, below
// what a date is.
int64_t onTheClock(Draw& d, std::vector<uint8_t>& bytes, size_t k, int64_t clock)
{
    int64_t const by = clock - d.stamp(bytes, 0);
    moveStamps(d, bytes, k, by, true);
    return by;
}

void drawLearnsItsDate(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    int64_t const part = d.uniform(0, 2);
    size_t const k = part == 0 ? d.size() / 3 : part == 1 ? d.size() / 2 : 2 * d.size() / 3;
    int64_t const clock = d.uniform(kDay, 100 * kDay);
    if (!d.placeEnds(bytes, d.size() - 1, false))
        return;
    std::vector<uint8_t> clocked = bytes;
    onTheClock(d, clocked, k, clock);
    d.damaged(clocked);
    d.right(bytes, {}, "the ride dated throughout");
    d.clockChanged = true;
    char const* const parts[] = {"a third on the clock", "a half on the clock", "two thirds on the clock"};
    d.copy.shapes = {parts[part]};
    d.copy.what = std::string("the records before timed record ") + std::to_string(k) + " of " + std::to_string(d.size()) +
                  " on the device's clock from " + std::to_string(clock) + " s";
}

constexpr int64_t kYear = 365 * kDay;

void drawClockForward(Draw& d)
{
    std::vector<uint8_t> bytes = d.base();
    size_t const k = size_t(d.uniform(int64_t(d.size() / 3), int64_t(2 * d.size() / 3)));
    int64_t const jump = d.uniform(0, 1) ? kDay : kYear;
    if (!d.placeEnds(bytes, d.size() - 1, false))
        return;
    std::vector<uint8_t> forward = bytes;
    moveStamps(d, forward, k, jump, false);
    d.damaged(forward);
    d.right(bytes, {}, "the ride as ridden");
    d.clockChanged = true;
    d.copy.shapes = {jump == kDay ? "a day forward" : "a year forward"};
    d.copy.what = "the clock set " + std::to_string(jump) + " s forward at timed record " + std::to_string(k) + " of " +
                  std::to_string(d.size());
}

std::vector<std::string> const kFaults = {"with the first records thrown", "with a total short", "with the clock set back",
                                          "with the clock a year forward", "with the date learned"};

// One fault of another family drawn on the ride, within its first quarter, a time in three: its
// first records thrown ahead, the ends' total short (but for a family of wrong totals), the clock
// set back or a year forward there, or the records before it on the device's clock.
void drawFault(Draw& d, Family family)
{
    if (!takesAFault(family) || d.extraIn(0, 2) != 0)
        return;
    size_t const kind = size_t(d.extraIn(0, int64_t(kFaults.size()) - 1)), reach = d.size() / 4;
    size_t const k = size_t(d.extraIn(int64_t(d.size() / 8), int64_t(reach)));
    for (size_t i : d.damagedRecords)
        if (i <= reach + 10)
            return;
    std::string what;
    switch (kind) {
    case 0: {
        size_t const n = size_t(d.extraIn(1, 14));
        int64_t const by = d.extraIn(kHour, 20 * kHour);
        d.throwRun(d.copy.bytes, 0, n, {by});
        for (size_t i = 0; i < n; ++i) {
            d.damagedRecords.push_back(i);
            d.thrownBy.emplace_back(i, by);
        }
        for (RightReading& r : d.copy.right) {
            d.unstamp(r.bytes, 0, n - 1);
            r.lacks += n;
        }
        if (!d.copy.asRidden.empty())
            d.throwRun(d.copy.asRidden, 0, n, {by});
        what = "the first " + std::to_string(n) + " records thrown " + std::to_string(by) + " s ahead";
        break;
    }
    case 1: {
        bool const totals = family >= Family::TotalZero && family <= Family::TotalFromAnotherSensor;
        if (totals || d.noDistance || endsAtTheFileEnd(d.ride, d.copy.bytes).empty())
            return;
        int64_t const share = d.extraIn(1, 10);
        changeTotals(d, [&](int64_t t) { return t * (100 - share) / 100; });
        what = "the ends' total " + std::to_string(share) + " % short";
        break;
    }
    case 2: {
        int64_t const back = d.extraIn(60, 600);
        d.everyCopy([&](std::vector<uint8_t>& bytes) { d.ride.shiftFrom(bytes, d.timed[k], -back); });
        d.clockChanged = true;
        what = "the clock set back " + std::to_string(back) + " s at timed record " + std::to_string(k);
        break;
    }
    case 3:
        for (std::vector<uint8_t>* bytes : {&d.copy.bytes, &d.copy.asRidden})
            if (!bytes->empty())
                moveStamps(d, *bytes, k, kYear, false);
        d.clockChanged = true;
        what = "the clock set a year forward at timed record " + std::to_string(k);
        break;
    default: {
        int64_t const clock = d.extraIn(kDay, 100 * kDay);
        for (std::vector<uint8_t>* bytes : {&d.copy.bytes, &d.copy.asRidden})
            if (!bytes->empty())
                onTheClock(d, *bytes, k, clock);
        d.clockChanged = true;
        what = "the records before timed record " + std::to_string(k) + " on the device's clock";
        break;
    }
    }
    d.copy.fault = kFaults[kind];
    d.copy.shapes.push_back(kFaults[kind]);
    d.copy.what += "; " + what;
}

// Where the session tells the file's end, a time in four every session and lap stamped at its
// start, its end told by its start and elapsed time, as one watch writes them.
void stampEndsAtTheirStart(Draw& d)
{
    if (d.extraIn(0, 3) != 0)
        return;
    auto const atStart = [&](std::vector<uint8_t> bytes) {
        for (fittest::MessageLayout const& m : d.ride.messages)
            if (m.global == FIT_MESG_NUM_SESSION || m.global == FIT_MESG_NUM_LAP)
                if (uint32_t const start = fittest::getField4(bytes, m, 2), stamp = fittest::getField4(bytes, m, 253);
                    start != kNoStamp && start != 0 && stamp != kNoStamp && stamp != 0 &&
                    fittest::getField4(bytes, m, 7) != kNoStamp)
                    fittest::putField4(bytes, m, 253, start);
        return bytes;
    };
    bool same = true;
    d.everyCopy([&](std::vector<uint8_t>& bytes) { same = same && d.ride.fileEnd(atStart(bytes)) == d.ride.fileEnd(bytes); });
    if (!same)
        return;
    d.everyCopy([&](std::vector<uint8_t>& bytes) { bytes = atStart(bytes); });
    d.copy.shapes.push_back("the ends stamped at their start");
    d.copy.what += "; the ends stamped at their start";
}

// What the copy wrote, from the ride as ridden and the damage it drew; and so how it is held.
void knowWhatItWrote(Draw& d)
{
    Ride const& ride = d.ride;
    Wrote& w = d.copy.wrote;
    w.thrown = d.thrownBy;
    w.clockChanged = d.clockChanged;
    w.bySeconds = d.bySeconds;
    std::vector<bool> off(d.size(), false);
    for (size_t i : d.damagedRecords)
        off[i] = true;
    std::vector<uint8_t> kept = d.asWritten;
    for (size_t i : d.damagedRecords)
        d.unstamp(kept, i, i);
    uint32_t const end = ride.fileEnd(d.asWritten);
    // The records' distances; the last record's by the end, and the least and most of those after.
    int64_t lowest = INT64_MAX, highest = -1, byTheEnd = -1, afterLeast = INT64_MAX, after = -1;
    int64_t latest = -1;
    for (size_t i = 0; i < d.size(); ++i) {
        int64_t const s = d.stamp(kept, i);
        uint32_t const distance = ride.distance(kept, d.timed[i]);
        if (off[i] || s == kNoStamp)
            continue;
        if (end != 0 && s > end)
            w.riddenAfterTheEnd.push_back(i);
        if (distance == kNoStamp)
            continue;
        lowest = std::min<int64_t>(lowest, distance);
        highest = std::max<int64_t>(highest, distance);
        if (end != 0 && s > end) {
            after = std::max<int64_t>(after, distance);
            afterLeast = std::min<int64_t>(afterLeast, distance);
        } else if (s >= latest) {
            latest = s;
            byTheEnd = distance;
        }
    }
    w.distance = highest >= 0 && highest - lowest > kMargin;
    // The total the end at the file's end tells (its session's, else its lap's), against the
    // records' own over its span.
    std::vector<fittest::MessageLayout const*> const ends = endsAtTheFileEnd(ride, d.asWritten);
    bool const bySession = std::any_of(ends.begin(), ends.end(), [](auto const* m) { return m->global == FIT_MESG_NUM_SESSION; });
    for (fittest::MessageLayout const* m : ends) {
        uint32_t const start = fittest::getField4(d.asWritten, *m, 2), total = fittest::getField4(d.asWritten, *m, 9);
        if ((m->global == FIT_MESG_NUM_SESSION) != bySession || start == kNoStamp || start == 0 || total == kNoStamp)
            continue;
        uint32_t const own = ride.distanceWithin(d.asWritten, start, end);
        w.totalTrue = own != kNoStamp && std::abs(int64_t(total) - int64_t(own)) <= kMargin;
    }
    for (auto const& [i, by] : d.thrownBy)
        w.runInAStretch = w.runInAStretch || (by > 0 && end != 0 && d.stamp(d.asWritten, i) > end);
    // A stretch after the end that takes the ride less than the margin beyond it goes; one whose
    // distance starts again below the end's tells nothing by it.
    bool const startsAgain = after >= 0 && byTheEnd >= 0 && afterLeast < byTheEnd - kMargin;
    w.stretchWithinTheMargin = w.distance && w.totalTrue && !startsAgain && !w.riddenAfterTheEnd.empty() &&
                               byTheEnd >= 0 && after >= 0 && after <= byTheEnd + kMargin;
    if (w.stretchWithinTheMargin) {
        for (size_t i : w.riddenAfterTheEnd)
            d.damagedRecords.push_back(i);
        std::vector<uint8_t> without = kept;
        for (size_t i : w.riddenAfterTheEnd)
            d.unstamp(without, i, i);
        d.copy.right = {{std::move(without), d.damagedRecords.size(), "the ride without the stretch after its end"}};
        d.copy.what += "; the stretch after the end within the margin of its distance";
    }
    // Where the stretch goes, a record it stamped to the end itself lies between the ride's last
    // record and its end, where the ride's own last record may lie as well: the stamps can't tell.
    bool stampedBetween = false;
    if (w.stretchWithinTheMargin)
        for (auto const& [i, by] : d.thrownBy)
            if (int64_t const s = d.stamp(d.copy.bytes, i), copyEnd = ride.fileEnd(d.copy.bytes);
                s != kNoStamp && s > latest && copyEnd != 0 && s <= copyEnd)
                stampedBetween = true;
    std::vector<std::string> why;
    if (stampedBetween)
        why.push_back("a record stamped between the ride's last record and its end");
    if (!w.distance)
        why.push_back(d.noDistance || highest < 0 ? "no distance" : "a distance that does not grow");
    else if (!w.totalTrue)
        why.push_back("the end's total not the records'");
    if (startsAgain)
        why.push_back("a distance that starts again after the end");
    if (d.copy.spanReachesTheRun)
        why.push_back("a run within the file's own span");
    if (w.runInAStretch)
        why.push_back("a run thrown within a stretch ridden after the end");
    if (w.clockChanged)
        why.push_back("the clock changed");
    if (w.bySeconds)
        why.push_back("a record thrown by seconds");
    d.copy.hold = why.empty() ? Hold::NoneWrong : Hold::ByCount;
    for (std::string const& reason : why)
        d.copy.byCount += (d.copy.byCount.empty() ? "" : ", ") + reason;
}
} // namespace

char const* familyName(Family family)
{
    return int(family) >= 0 && int(family) < kFamilies ? kNames[int(family)] : "none";
}

bool takesAFault(Family family)
{
    switch (family) {
    case Family::FirstThrown:
    case Family::LearnsItsDate:
    case Family::ClockForward:
    case Family::Count: return false;
    default: return true;
    }
}

std::vector<std::string> faultsOf(Family family)
{
    if (!takesAFault(family))
        return {};
    std::vector<std::string> faults = kFaults;
    if (family >= Family::TotalZero && family <= Family::TotalFromAnotherSensor)
        faults.erase(faults.begin() + 1);
    return faults;
}

Family familyNamed(std::string const& name)
{
    for (int f = 0; f < kFamilies; ++f)
        if (name == kNames[f])
            return Family(f);
    return Family::Count;
}

void sealFamilyCopy(Ride const& ride, FamilyCopy& copy)
{
    copy.written = writtenRide(ride, copy.asWritten, ride.timedRecords(), copy.damagedRecords);
    for (std::vector<uint8_t>* bytes : {&copy.bytes, &copy.asRidden})
        if (!bytes->empty())
            fittest::fixChecksum(*bytes);
    for (RightReading& right : copy.right)
        fittest::fixChecksum(right.bytes);
}

FamilyCopy drawFamilyCopy(Ride const& ride, Family family, uint64_t seed, bool sealed)
{
    Draw d(ride, family, seed);
    if (!ride.stampsInBodies || d.size() < 100)
        return {};
    switch (family) {
    case Family::SetBackGoesOn: drawSetBack(d, true); break;
    case Family::SetBackEndsFirst: drawSetBack(d, false); break;
    case Family::BeforeThrownWithinAMinute: drawBeforeThrown(d, true); break;
    case Family::BeforeThrownLonger: drawBeforeThrown(d, false); break;
    case Family::StampedBackBySession:
    case Family::StampedBackByLap:
        drawStampedBack(d, family == Family::StampedBackByLap, {120, kHour}, {0, 1, 59, 61, 600, -1});
        break;
    case Family::FirstThrown: drawEndThrown(d, true, d.uniform(0, 3) == 0); break;
    case Family::LastThrownHours: drawEndThrown(d, false, false); break;
    case Family::LastThrownYears: drawEndThrown(d, false, true); break;
    case Family::StretchThrownInTheMiddle: drawStretchThrown(d, InStretch::Middle); break;
    case Family::StretchThrownLast: drawStretchThrown(d, InStretch::Last); break;
    case Family::StretchThrownAtThePause: drawStretchThrown(d, InStretch::AtThePause); break;
    case Family::EachByItsOwnAmount: drawOwnAmounts(d, false); break;
    case Family::TwoRunsSideBySide: drawOwnAmounts(d, true); break;
    case Family::StopPastTheEndAStampThrownBack: drawStopStampBack(d); break;
    case Family::ThrownBeforeAStop: drawThrownBeforeAStop(d); break;
    case Family::RiddenPastTheEnd: drawRiddenPastTheEnd(d); break;
    case Family::StampedBack30s: drawStampedBack(d, d.uniform(0, 1), {120, 300, 600}, {30, -1}); break;
    case Family::EndInAStop: drawEndInAStop(d); break;
    case Family::SessionEndAfterLast: drawSessionEndAfterLast(d); break;
    case Family::StopAndGoPastTheEnd: drawStopAndGo(d); break;
    case Family::TotalZero:
    case Family::TotalShortByAShare:
    case Family::TotalShortByMetres:
    case Family::TotalLong:
    case Family::TotalFromAnotherSensor: drawWrongTotal(d, family); break;
    case Family::TrainerRide:
        d.trainer = true;
        drawEndThrown(d, false, false);
        break;
    case Family::StretchHoldingARun: drawStretchHoldingARun(d); break;
    case Family::LearnsItsDate: drawLearnsItsDate(d); break;
    case Family::ClockForward: drawClockForward(d); break;
    case Family::Count: break;
    }
    if (d.copy.bytes.empty() || d.copy.right.empty())
        return {};
    stampEndsAtTheirStart(d);
    drawFault(d, family);
    knowWhatItWrote(d);
    d.copy.asWritten = std::move(d.asWritten);
    d.copy.damagedRecords = d.damagedRecords;
    d.copy.shapes.insert(d.copy.shapes.end(), d.endShapes.begin(), d.endShapes.end());
    d.copy.shapes.push_back(d.copy.wrote.distance ? "records with distance" : "records without distance");
    d.copy.shapes.push_back(d.copy.hold == Hold::NoneWrong ? "held to none wrong" : "held by count");
    d.copy.what += d.endWhat + (d.noDistance ? "; the records' distance absent" : "");
    if (sealed)
        sealFamilyCopy(ride, d.copy);
    return std::move(d.copy);
}

namespace {

std::vector<std::string> const kChannels = {kTIME, kDISTANCE, kLATITUDE, kLONGITUDE};

double lastAvailable(std::vector<double> const& values)
{
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (*it != fitimport::NA)
            return *it;
    return fitimport::NA;
}

// How many samples a failing checksum's note says were left out; SIZE_MAX where it says something
// else.
size_t countInNote(std::string const& note)
{
    std::string const plain = "Its checksum does not match.", counted = "Its checksum does not match: ";
    if (note == plain)
        return 0;
    if (note.rfind(counted, 0) != 0)
        return SIZE_MAX;
    return size_t(std::strtoull(note.c_str() + counted.size(), nullptr, 10));
}

// A ride as read: its rows by time with distance and position, its note, and its dates, loaded and
// probed.
struct Reading {
    bool ok = false;
    std::string error;
    std::vector<std::vector<double>> rows;
    std::string note;
    bool dated = false, probed = false;
    VXDateTime loaded, probe;

    double length() const { return rows.empty() ? 0 : lastAvailable(rows[0]); }
};

Reading readAs(std::vector<uint8_t> bytes, std::string const& path, bool checksumFails, bool probed = true)
{
    if (checksumFails)
        bytes.back() ^= 0x01;
    Reading out;
    fitimport::Imported read;
    fitimport::importFIT(read, bytes, path);
    out.ok = read.ok;
    out.error = read.error;
    if (read.ok) {
        for (std::string const& name : kChannels)
            out.rows.push_back(fitimport::channel(read.workout, name));
        out.note = read.workout.importNote();
        out.dated = !read.workout.startUndated();
        out.loaded = read.workout.dateTime();
    }
    if (!probed)
        return out;
    VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
    out.probed = workoutDateTimeFromFIT(reader, out.probe);
    return out;
}

std::string shown(double value)
{
    return value == fitimport::NA ? "none" : std::to_string(value);
}

// Where the reading differs from the right one, or empty.
std::string differs(Reading const& got, Reading const& want, bool checksumFails, size_t lacks)
{
    if (!want.ok)
        return "the right bytes are not read: " + want.error;
    if (!got.ok)
        return "not read: " + got.error;
    for (size_t c = 0; c < kChannels.size(); ++c) {
        std::vector<double> const& a = got.rows[c];
        std::vector<double> const& b = want.rows[c];
        if (a == b)
            continue;
        size_t row = 0;
        while (row < a.size() && row < b.size() && a[row] == b[row])
            ++row;
        std::string text = kChannels[c] + ": " + std::to_string(a.size()) + " rows, right " + std::to_string(b.size()) +
                           ", last " + shown(lastAvailable(a)) + ", right " + shown(lastAvailable(b)) +
                           "; first differing row " + std::to_string(row);
        if (row < a.size() && row < b.size())
            text += " (" + shown(a[row]) + ", right " + shown(b[row]) + ")";
        return text;
    }
    if (checksumFails) {
        // The note tells what the judging of the damaged file left out, not what it read as the
        // device's own, as in a sound file: with the rows right, no more than the right bytes' and
        // the records the copy has more.
        size_t const counted = countInNote(got.note), right = countInNote(want.note);
        if (counted == SIZE_MAX || right == SIZE_MAX || counted > right + lacks)
            return "the note \"" + got.note + "\", the right bytes' \"" + want.note + "\" and up to " +
                   std::to_string(lacks) + " records more";
    } else if (got.note != want.note) {
        return "the note \"" + got.note + "\", right \"" + want.note + "\"";
    }
    if (got.dated != want.dated || !(got.loaded == want.loaded))
        return "loaded " + got.loaded.displayISO() + (got.dated ? "" : " (undated)") + ", right " +
               want.loaded.displayISO() + (want.dated ? "" : " (undated)");
    if (got.probed != want.probed || !(got.probe == want.probe))
        return "probed " + (got.probed ? got.probe.displayISO() : std::string("none")) + ", right " +
               (want.probed ? want.probe.displayISO() : std::string("none"));
    return {};
}

// Where the reading differs from the ride written, or empty: each row ends at a record's second
// (or where the timer stopped), carrying the values of the record before, so every record but the
// first has a row at its second up to where the ride ends, the first row ends no later than the
// next, the last where the ride ends, and the distance is that of the records before, to the
// field's hundredth of a metre.
std::string differsFromWritten(Reading const& got, WrittenRide const& written)
{
    if (!got.ok)
        return "not read: " + got.error;
    if (written.seconds.empty())
        return "nothing written";
    std::vector<double> const& time = got.rows[0];
    std::vector<double> rows;
    for (double t : time)
        if (t != fitimport::NA)
            rows.push_back(t);
    std::sort(rows.begin(), rows.end());
    // The seconds up to the end the reading took, where it is one the ride may end at.
    double const end = lastAvailable(time);
    bool const ends = std::any_of(written.ends.begin(), written.ends.end(), [&](uint32_t e) { return double(e) == end; });
    size_t missing = 0;
    uint32_t firstMissing = 0;
    for (uint32_t second : written.seconds)
        if (second != written.first && (!ends || second <= end) &&
            !std::binary_search(rows.begin(), rows.end(), double(second)) && missing++ == 0)
            firstMissing = second;
    std::string const rowsText = std::to_string(time.size()) + " rows to " + shown(end) + " s, written " +
                                 std::to_string(written.seconds.size()) + " seconds to " +
                                 std::to_string(written.ends.front()) + " s";
    if (missing > 0)
        return std::to_string(missing) + " seconds written without a row, the first " + std::to_string(firstMissing) +
               " s; " + rowsText;
    if (!ends)
        return "the last row ends at " + shown(end) + " s; " + rowsText;
    // Rows before the first record's second may end where the timer stopped.
    double const firstRow = time.empty() ? fitimport::NA : time.front();
    auto const next = std::upper_bound(written.seconds.begin(), written.seconds.end(), written.first);
    if (next != written.seconds.end() && !(firstRow <= *next))
        return "the first row ends at " + shown(firstRow) + " s, written the first record at " +
               std::to_string(written.first) + " s and the next at " + std::to_string(*next) + " s";
    double const distance = got.rows[1].empty() ? fitimport::NA : lastAvailable(got.rows[1]);
    // The field's hundredth of a metre, in km.
    double const within = 0.5e-5;
    if (!written.hasDistance ? distance != fitimport::NA
                             : distance == fitimport::NA || distance < written.distance - within ||
                                   distance > written.distanceStood + within)
        return "distance " + shown(distance) + " km, written " +
               (written.hasDistance ? std::to_string(written.distance) : std::string("none"));
    return {};
}

} // namespace

FamilyJudgement judgeFamilyCopy(Ride const& ride, FamilyCopy const& copy, bool againstItself)
{
    FamilyJudgement out;
    for (bool checksumFails : {false, true}) {
        Reading const got = readAs(copy.bytes, ride.path, checksumFails, againstItself);
        std::string first;
        for (size_t k = 0; againstItself && k < copy.right.size(); ++k) {
            RightReading const& right = copy.right[k];
            Reading const want = readAs(right.bytes, ride.path, checksumFails);
            if (k == 0)
                out.rightLength = want.length();
            std::string const difference = differs(got, want, checksumFails, right.lacks);
            if (difference.empty()) {
                first.clear();
                break;
            }
            if (k == 0)
                first = difference;
        }
        (checksumFails ? out.failing : out.sound) = first;
        (checksumFails ? out.failingWritten : out.soundWritten) = differsFromWritten(got, copy.written);
        if (!first.empty() && !copy.asRidden.empty())
            (checksumFails ? out.failingAsRidden : out.soundAsRidden) =
                differs(got, readAs(copy.asRidden, ride.path, checksumFails), checksumFails, 0).empty();
        (checksumFails ? out.failingLength : out.soundLength) = got.length();
    }
    return out;
}

} // namespace fitdamage
