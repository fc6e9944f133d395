#include "FitRideDamage.h"

#include "FitImportTestSupport.h"

#include "import/VXFitMessages.h"
#include "import/VXOutOfLineRuns.h"
#include "vocabulary/VXGlobals.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace fitdamage {

namespace {

constexpr uint32_t kNoStamp = 0xFFFFFFFFu;
constexpr uint32_t kNoFix = 0x7FFFFFFFu;

// How many samples the note says were left out; SIZE_MAX where it says something else.
size_t countInNote(std::string const& note)
{
    std::string const plain = "Its checksum does not match.", counted = "Its checksum does not match: ";
    if (note == plain)
        return 0;
    if (note.rfind(counted, 0) != 0)
        return SIZE_MAX;
    return size_t(std::strtoull(note.c_str() + counted.size(), nullptr, 10));
}

// The records whose fix a run of no more than a run's length at 0,0 is: their fixes go. The
// fixes are those of the records that keep their stamp.
std::vector<size_t> shortRunsAtZeroZero(Ride const& ride, std::vector<uint8_t> const& bytes,
                                        std::set<size_t> const& leftOut)
{
    std::vector<size_t> out, run;
    auto const endRun = [&] {
        if (run.size() <= 8)
            out.insert(out.end(), run.begin(), run.end());
        run.clear();
    };
    for (size_t r = 0; r < ride.records.size(); ++r) {
        if (!ride.records[r].timed || leftOut.count(r) || !ride.hasFix(bytes, r))
            continue;
        if (ride.atZeroZero(bytes, r))
            run.push_back(r);
        else
            endRun();
    }
    endRun();
    return out;
}

std::vector<std::string> const kChannels = {kTIME, kDISTANCE, kLATITUDE, kLONGITUDE};

// Where two readings differ first, or empty.
std::string firstDifference(fitimport::Imported const& read, fitimport::Imported const& expected)
{
    for (std::string const& name : kChannels) {
        std::vector<double> const a = fitimport::channel(read.workout, name);
        std::vector<double> const b = fitimport::channel(expected.workout, name);
        if (a == b)
            continue;
        size_t row = 0;
        while (row < a.size() && row < b.size() && a[row] == b[row])
            ++row;
        std::string text = name + ": " + std::to_string(a.size()) + " rows, expected " + std::to_string(b.size()) +
                           "; first differing row " + std::to_string(row);
        if (row < a.size() && row < b.size())
            text += " (" + std::to_string(a[row]) + ", expected " + std::to_string(b[row]) + ")";
        return text;
    }
    return {};
}

} // namespace

std::vector<std::string> const& realRides(std::string const& folder)
{
    static std::map<std::string, std::vector<std::string>> found;
    if (auto const it = found.find(folder); it != found.end())
        return it->second;
    std::vector<std::string>& paths = found[folder];
    for (std::string const& path : fitimport::fitFilesIn(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
        if (decoded.last != VXFitDecoder::kEndOfFile || decoded.files != 1 || decoded.records.size() < 100 ||
            std::any_of(decoded.sessions.begin(), decoded.sessions.end(),
                        [](FIT_SESSION_MESG const& s) { return s.sport == 5 && s.sub_sport == 17; }))
            continue;
        paths.push_back(path);
    }
    return paths;
}

std::vector<Ride> const& realRidesLaidOut(std::string const& folder)
{
    static std::map<std::string, std::vector<Ride>> laidOut;
    if (auto const it = laidOut.find(folder); it != laidOut.end())
        return it->second;
    std::vector<Ride>& rides = laidOut[folder];
    for (std::string const& path : realRides(folder))
        rides.emplace_back(path);
    return rides;
}

Ride::Ride(std::string p) : path(std::move(p)), bytes(fittest::readFile(path)), messages(fittest::layOut(bytes))
{
    for (size_t i = 0; i < messages.size(); ++i) {
        fittest::MessageLayout const& m = messages[i];
        stampsInBodies = stampsInBodies && !m.compressedTime;
        if (m.global != FIT_MESG_NUM_RECORD)
            continue;
        size_t const stamp = m.place4(253), lat = m.place4(0), lon = m.place4(1);
        bool const timed =
            m.compressedTime || (stamp != m.kAbsent && fittest::get32(bytes, stamp, m.bigEndian) != kNoStamp);
        bool const fix = lat != m.kAbsent && lon != m.kAbsent;
        records.push_back({i, timed, fix});
    }
}

uint32_t Ride::stamp(std::vector<uint8_t> const& in, size_t record) const
{
    fittest::MessageLayout const& m = messages[records[record].message];
    size_t const at = m.place4(253);
    return at == m.kAbsent ? kNoStamp : fittest::get32(in, at, m.bigEndian);
}

void Ride::setStamp(std::vector<uint8_t>& in, size_t record, uint32_t value) const
{
    fittest::MessageLayout const& m = messages[records[record].message];
    fittest::put32(in, m.place4(253), value, m.bigEndian);
}

std::vector<size_t> Ride::timedRecords() const
{
    std::vector<size_t> timed;
    for (size_t r = 0; r < records.size(); ++r)
        if (records[r].timed)
            timed.push_back(r);
    return timed;
}

void Ride::shiftFrom(std::vector<uint8_t>& in, size_t record, int64_t seconds) const
{
    for (size_t i = records[record].message; i < messages.size(); ++i)
        if (size_t const at = messages[i].place4(253); at != messages[i].kAbsent) {
            uint32_t const ts = fittest::get32(in, at, messages[i].bigEndian);
            if (ts != kNoStamp)
                fittest::put32(in, at, uint32_t(int64_t(ts) + seconds), messages[i].bigEndian);
        }
}

void Ride::stopBefore(std::vector<uint8_t>& in, size_t record, int64_t seconds) const
{
    uint32_t const from = stamp(in, record);
    auto const told = [](uint32_t s) { return s != kNoStamp && s != 0; };
    for (size_t i = 0; i < messages.size(); ++i) {
        fittest::MessageLayout const& m = messages[i];
        auto const get = [&](uint8_t field) { return fittest::getField4(in, m, field); };
        auto const put = [&](uint8_t field, uint32_t value) { fittest::putField4(in, m, field, value); };
        auto const move = [&](uint8_t field) { put(field, uint32_t(int64_t(get(field)) + seconds)); };
        uint32_t const ts = get(253);
        if (m.global == FIT_MESG_NUM_RECORD) {
            if (i >= records[record].message && told(ts))
                move(253);
            continue;
        }
        if (told(ts) && ts >= from) {
            move(253);
            if (m.global == FIT_MESG_NUM_ACTIVITY && get(5) != kNoStamp)
                move(5);
        }
        if (m.global != FIT_MESG_NUM_SESSION && m.global != FIT_MESG_NUM_LAP)
            continue;
        uint32_t const start = get(2), elapsed = get(7);
        if (!told(start))
            continue;
        if (start >= from)
            move(2);
        else if (elapsed != kNoStamp && uint64_t(start) * 1000 + elapsed >= uint64_t(from) * 1000)
            put(7, uint32_t(int64_t(elapsed) + seconds * 1000));
    }
}

void Ride::setFix(std::vector<uint8_t>& in, size_t record, uint32_t latitude, uint32_t longitude) const
{
    fittest::MessageLayout const& m = messages[records[record].message];
    fittest::put32(in, m.place4(0), latitude, m.bigEndian);
    fittest::put32(in, m.place4(1), longitude, m.bigEndian);
}

uint32_t Ride::distance(std::vector<uint8_t> const& in, size_t record) const
{
    return fittest::getField4(in, messages[records[record].message], 5);
}

uint32_t Ride::distanceWithin(std::vector<uint8_t> const& in, uint32_t start, uint32_t end) const
{
    uint32_t lowest = kNoStamp, atEnd = kNoStamp, latest = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        uint32_t const s = stamp(in, r), d = distance(in, r);
        if (s == kNoStamp || s < start || s > end || d == kNoStamp)
            continue;
        lowest = std::min(lowest, d);
        if (atEnd == kNoStamp || s >= latest)
            latest = s, atEnd = d;
    }
    return atEnd == kNoStamp ? kNoStamp : atEnd - std::min(atEnd, lowest);
}

uint32_t Ride::fileEnd(std::vector<uint8_t> const& in) const
{
    uint64_t end = 0;
    auto const take = [&](uint64_t s) {
        if (s != 0 && s < kNoStamp)
            end = std::max(end, s);
    };
    for (fittest::MessageLayout const& m : messages) {
        if (m.global != FIT_MESG_NUM_SESSION && m.global != FIT_MESG_NUM_LAP && m.global != FIT_MESG_NUM_ACTIVITY)
            continue;
        take(fittest::getField4(in, m, 253));
        uint32_t const start = fittest::getField4(in, m, 2), elapsed = fittest::getField4(in, m, 7);
        if (m.global == FIT_MESG_NUM_SESSION && start != 0 && start != kNoStamp && elapsed != kNoStamp)
            take(uint64_t(start) + (uint64_t(elapsed) + 999u) / 1000u);
    }
    return uint32_t(end);
}

bool Ride::hasFix(std::vector<uint8_t> const& in, size_t record) const
{
    fittest::MessageLayout const& m = messages[records[record].message];
    return records[record].fix && fittest::get32(in, m.place4(0), m.bigEndian) != kNoFix &&
           fittest::get32(in, m.place4(1), m.bigEndian) != kNoFix;
}

bool Ride::atZeroZero(std::vector<uint8_t> const& in, size_t record) const
{
    fittest::MessageLayout const& m = messages[records[record].message];
    return fittest::get32(in, m.place4(0), m.bigEndian) == 0 && fittest::get32(in, m.place4(1), m.bigEndian) == 0;
}

Variant drawVariant(Ride const& ride, uint64_t seed, int shape)
{
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
    auto const uniform = [&](int64_t low, int64_t high) { return low + int64_t(rng() % uint64_t(high - low + 1)); };
    Variant v;
    v.sound = ride.bytes;
    // The records whose stamps may move, and those with a fix that may be lost.
    std::vector<size_t> timed, fixes;
    for (size_t r = 0; r < ride.records.size(); ++r) {
        if (ride.records[r].timed && ride.stampsInBodies)
            timed.push_back(r);
        if (ride.records[r].timed && ride.hasFix(ride.bytes, r))
            fixes.push_back(r);
    }
    bool const stamps = timed.size() >= 40, places = fixes.size() >= 40;
    if (!stamps && !places)
        return v;
    std::map<size_t, int64_t> thrownBy; // the records thrown, by how far (0 for a swapped pair)
    size_t nearRecord = SIZE_MAX;       // the first damage's record
    // A place among count samples: near the first damage, else in the first or last ten, else anywhere.
    auto const place = [&](std::vector<size_t> const& among, size_t room) -> size_t {
        size_t const count = among.size() - room;
        if (nearRecord != SIZE_MAX) {
            size_t const near = size_t(std::lower_bound(among.begin(), among.end(), nearRecord) - among.begin());
            return size_t(std::clamp<int64_t>(int64_t(near) + uniform(-12, 12), 0, int64_t(count) - 1));
        }
        switch (shape >= 0 ? shape / 10 : uniform(0, 3)) {
        case 0: return size_t(uniform(0, 9));
        case 1: return count - 1 - size_t(uniform(0, 9));
        default: return size_t(uniform(0, int64_t(count) - 1));
        }
    };
    // The clock set back and the pauses, by timed record: where one of each lies within a run of
    // the other, the records between leave the line and come back to it as a run thrown does, and
    // no reading can tell the two apart.
    std::vector<std::pair<size_t, int64_t>> changes;
    auto const setBack = [&](size_t at, int64_t seconds, std::string const& what) {
        // A device sets its clock once at a record: a second change there goes on to the next
        // record free, or back to one at the end of the ride.
        auto const taken = [&](size_t i) {
            return std::any_of(changes.begin(), changes.end(), [&](auto const& change) { return change.first == i; });
        };
        // Forward to the first record free, else back from it at the end of the ride.
        size_t spot = at;
        while (taken(spot) && spot + 1 < timed.size())
            ++spot;
        for (spot = taken(spot) ? at : spot; taken(spot) && spot > 0;)
            --spot;
        at = spot;
        ride.shiftFrom(v.sound, timed[at], -seconds);
        changes.emplace_back(at, seconds);
        v.what += what + " " + std::to_string(std::abs(seconds)) + " s at record " + std::to_string(timed[at]) + "; ";
    };
    bool const beyondShape = shape >= kShapes - 2;
    size_t const damages = beyondShape ? 0 : shape >= 0 ? 1 : size_t(uniform(1, 2));
    for (size_t d = 0; d < damages; ++d) {
        if (d == 1 && uniform(0, 1) == 0)
            nearRecord = SIZE_MAX;
        int64_t const kind = shape >= 0 ? shape % 10 : stamps && places ? uniform(0, 9) : stamps ? uniform(0, 7) : uniform(8, 9);
        if (kind <= 7 ? !stamps : !places)
            return v;
        size_t record = 0;
        if (kind <= 1) {
            // Stamps thrown back or ahead, alone or in a run.
            size_t const run = kind == 0 ? 1 : size_t(uniform(2, 8));
            size_t const at = place(timed, run - 1);
            int64_t const by = (uniform(0, 1) ? 1 : -1) * (int64_t(1) << uniform(2, 8));
            for (size_t i = at; i < at + run; ++i) {
                uint32_t const ts = ride.stamp(v.sound, timed[i]);
                ride.setStamp(v.sound, timed[i], uint32_t(int64_t(ts) + (int64_t(ts) + by < 0 ? -by : by)));
                thrownBy[timed[i]] = std::abs(by);
            }
            record = timed[at];
            // The run leaves the line where the stamps leap or fall, and comes back where they
            // fall or leap again.
            changes.emplace_back(at, -by);
            if (at + run < timed.size())
                changes.emplace_back(at + run, by);
            v.what += std::to_string(run) + " stamps thrown by " + std::to_string(by) + " s at record " +
                      std::to_string(record) + "; ";
        } else if (kind == 2) {
            size_t const at = place(timed, 1);
            uint32_t const first = ride.stamp(v.sound, timed[at]);
            ride.setStamp(v.sound, timed[at], ride.stamp(v.sound, timed[at + 1]));
            ride.setStamp(v.sound, timed[at + 1], first);
            thrownBy[timed[at]] = thrownBy[timed[at + 1]] = 0;
            record = timed[at];
            v.what += "a swapped pair at record " + std::to_string(record) + "; ";
        } else if (kind == 3) {
            size_t const at = place(timed, 0);
            setBack(at, uniform(2, 60), "the clock set back");
            record = timed[at];
        } else if (kind == 4) {
            size_t const at = place(timed, 0);
            setBack(at, -uniform(5, 600), "a pause of");
            record = timed[at];
        } else if (kind == 5) {
            size_t const at = place(timed, 3);
            size_t const again = std::min(at + size_t(uniform(3, 20)), timed.size() - 1);
            setBack(at, uniform(2, 60), "the clock set back");
            setBack(again, uniform(2, 60), "and again");
            record = timed[at];
        } else if (kind == 6 || kind == 7) {
            // A pause a few records before or after a set-back.
            size_t const at = place(timed, 0);
            size_t const apart = size_t(uniform(1, 8));
            size_t const pause = kind == 6 ? (at > apart ? at - apart : 0) : std::min(at + apart, timed.size() - 1);
            setBack(pause, -uniform(5, 600), "a pause of");
            setBack(at, uniform(2, 60), "the clock set back");
            record = timed[at];
        } else {
            // A fix lost to 0,0 for a few records, or a tunnel with the fix flickering beside it.
            size_t const length = kind == 8 ? size_t(uniform(1, 12)) : size_t(uniform(9, 12));
            size_t const at = place(fixes, length - 1);
            std::vector<size_t> lost;
            for (size_t i = at; i < at + length; ++i)
                lost.push_back(i);
            if (kind == 9)
                for (int64_t f = uniform(1, 3); f > 0; --f) {
                    int64_t const flicker =
                        uniform(0, 1) ? int64_t(at) - uniform(2, 8) : int64_t(at + length) + uniform(1, 8);
                    for (int64_t i = flicker, end = flicker + uniform(1, 2); i < end; ++i)
                        if (i >= 0 && size_t(i) < fixes.size())
                            lost.push_back(size_t(i));
                }
            for (size_t i : lost)
                ride.setFix(v.sound, fixes[i], 0, 0);
            record = fixes[at];
            v.what += (kind == 8 ? "0,0 for " + std::to_string(length) + " fixes"
                                 : "a tunnel of " + std::to_string(length) + " fixes with flickers") +
                      " at record " + std::to_string(record) + "; ";
        }
        if (d == 0)
            nearRecord = record;
    }
    // A run of stamps thrown beyond the ride, years ahead, in mid-ride or near its end: drawn apart,
    // so that a seed's other damages stay as they were.
    std::mt19937_64 far(seed ^ 0xA0761D6478BD642Full);
    if (stamps && (beyondShape || (shape < 0 && far() % 8 == 0))) {
        size_t const run = 1 + size_t(far() % std::min<uint64_t>(20, timed.size() / 4));
        size_t const at = shape == kShapes - 2 ? timed.size() / 3
                          : shape == kShapes - 1 ? timed.size() - run - 1 - size_t(far() % 8)
                                                 : size_t(far() % (timed.size() - run));
        uint32_t const by = far() % 2 ? 1u << 26 : 791u * 86400u;
        for (size_t i = at; i < at + run; ++i)
            if (uint32_t const ts = ride.stamp(v.sound, timed[i]); !thrownBy.count(timed[i]) && ts < 0xF0000000u) {
                ride.setStamp(v.sound, timed[i], ts + by);
                v.beyond.push_back(timed[i]);
            }
        v.what += std::to_string(run) + " stamps thrown " + std::to_string(by) + " s ahead at record " +
                  std::to_string(timed[at]) + "; ";
    }
    fittest::fixChecksum(v.sound);
    // What is exactly a run thrown reads the ride as a sound reading does, without the records
    // beyond it: a change at one of them comes at the next record within. What must go is judged
    // among the records the file holds: stamps beyond the ride around a run leave no calm line.
    std::vector<size_t> within;
    for (size_t r : timed)
        if (!std::binary_search(v.beyond.begin(), v.beyond.end(), r))
            within.push_back(r);
    for (auto& change : changes)
        change.first = size_t(std::lower_bound(within.begin(), within.end(), timed[change.first]) - within.begin());

    // Between a leap of the stamps and a fall a run apart, in either order, the records are exactly
    // a run thrown where the bytes are those of the records thrown by some time with the ride's own
    // steps into the run and out of it, within a clock step: the same bytes as a pause and a
    // set-back that cancel, so they may go. The ride's own steps are the sound ride's around the
    // two. Every other pause and set-back is read as a sound file reads it.
    std::set<size_t> either;
    auto const kept = [&](size_t i) { return !thrownBy.count(within[i]) && !either.count(within[i]); };
    auto const at = [&](size_t i) { return int64_t(ride.stamp(v.sound, within[i])); };
    // Whether two steps make two of the ride's own, within a clock step each: the sound ride's
    // steps, up to eight before the line (the last record before them) and eight after the fall
    // (the record after them), none between.
    auto const ownSteps = [&](std::vector<size_t> const& records, size_t line, size_t fall, int64_t steps) {
        int64_t shortest = INT64_MAX, longest = 0;
        for (size_t k = line > 7 ? line - 7 : 1; k < records.size() && k <= fall + 8; ++k)
            if (k <= line || k > fall) {
                int64_t const step = int64_t(ride.stamp(ride.bytes, records[k])) - int64_t(ride.stamp(ride.bytes, records[k - 1]));
                shortest = std::min(shortest, std::max<int64_t>(0, step));
                longest = std::max(longest, step);
            }
        return shortest != INT64_MAX && steps >= 2 * shortest - 2 && steps <= 2 * longest + 2;
    };
    auto const cancel = [&](size_t leap, size_t fall) { // the first change and the second
        // The changes just before the pair leave the line with it, where a kept record lies before
        // them (one at the first record moves no step); else the line lies before the pair, at the
        // first record where none is kept before it.
        size_t const pair = leap;
        for (bool earlier = true; earlier;) {
            earlier = false;
            for (auto const& change : changes)
                if (change.first > 0 && change.first < leap && change.first + 8 >= leap) {
                    leap = change.first;
                    earlier = true;
                }
        }
        auto const lineBefore = [&](size_t first) {
            while (first > 0 && !kept(first - 1))
                --first;
            return first;
        };
        size_t line = lineBefore(leap);
        if (line == 0)
            line = lineBefore(leap = pair);
        if (leap == 0 || fall >= within.size())
            return;
        line = line > 0 ? line - 1 : 0;
        // The line may be any record from the last kept one on, up to the fall: the thrown records
        // and those that may go among them read as the device's own as well, and so do the first
        // records after the leap. The records from the line to the fall are then a run thrown.
        for (size_t c = line; c + 1 < fall; ++c)
            if (ownSteps(within, line, fall, at(c + 1) - at(c) + at(fall) - at(fall - 1))) {
                for (size_t i = std::max(c + 1, leap); i < fall; ++i)
                    if (!thrownBy.count(within[i]))
                        either.insert(within[i]);
                return;
            }
    };
    std::sort(changes.begin(), changes.end());
    for (auto const& [first, by] : changes)
        for (auto const& [second, byAgain] : changes)
            if (first < second && second - first <= 8 && (by < 0) != (byAgain < 0))
                cancel(first, second);
    // So are the records between the ride's own pause, a step longer than the third longest of the
    // eight on each side of it, and a set-back a run before or after it.
    auto const step = [&](size_t i) {
        return int64_t(ride.stamp(v.sound, within[i])) - int64_t(ride.stamp(v.sound, within[i - 1]));
    };
    auto const paused = [&](size_t i) {
        std::vector<int64_t> around;
        for (size_t k = i > 8 ? i - 8 : 1; k < within.size() && k <= i + 8; ++k)
            if (k != i)
                around.push_back(step(k));
        std::sort(around.begin(), around.end(), std::greater<>());
        return around.size() >= 3 && step(i) > around[2] + 1;
    };
    for (auto const& [at, by] : changes)
        for (size_t i = at > 8 ? at - 8 : 1; by > 0 && i < within.size() && i <= at + 8; ++i)
            if (i != at && paused(i))
                cancel(std::min(i, at), std::max(i, at));
    v.either.assign(either.begin(), either.end());
    // And at the start, where no stamp before tells, the records further ahead of the stamps after
    // them than a clock is set back: exactly a run thrown ahead.
    for (size_t i = 0; i < 8 && i + 1 < within.size(); ++i) {
        uint32_t lowest = UINT32_MAX;
        for (size_t k = i + 1; k < within.size() && k <= i + 9; ++k)
            lowest = std::min(lowest, ride.stamp(v.sound, within[k]));
        if (int64_t(ride.stamp(v.sound, within[i])) > int64_t(lowest) + 60 && !thrownBy.count(within[i]))
            v.either.push_back(within[i]);
    }
    std::sort(v.either.begin(), v.either.end());
    v.either.erase(std::unique(v.either.begin(), v.either.end()), v.either.end());

    // The thrown stamps that must go: out of order with the records around them, which keep their
    // order, by far more than the steps of the ride around them.
    for (auto const& [record, by] : thrownBy) {
        v.thrown.push_back(record);
        size_t const at = size_t(std::lower_bound(timed.begin(), timed.end(), record) - timed.begin());
        std::vector<size_t> around; // the records kept nearest, up to ten on each side
        for (size_t i = at, seen = 0; i-- > 0 && seen < 10;)
            if (!thrownBy.count(timed[i])) {
                around.insert(around.begin(), timed[i]);
                ++seen;
            }
        size_t const before = around.size();
        for (size_t i = at + 1, seen = 0; i < timed.size() && seen < 10; ++i)
            if (!thrownBy.count(timed[i])) {
                around.push_back(timed[i]);
                ++seen;
            }
        // A run of thrown stamps longer than a run of damage is read as the device's own.
        size_t first = at, last = at;
        while (first > 0 && thrownBy.count(timed[first - 1]))
            --first;
        while (last + 1 < timed.size() && thrownBy.count(timed[last + 1]))
            ++last;
        // A run thrown ahead that no more than a run of records follows to the end, each further
        // behind it than a clock is set back, is the same bytes as a pause and those records thrown
        // back at the end: either may go.
        if (size_t const tail = timed.size() - 1 - last; first > 0 && tail > 0 && tail <= 8) {
            bool pause = ride.stamp(v.sound, timed[first]) > ride.stamp(v.sound, timed[first - 1]);
            for (size_t i = last + 1; i < timed.size() && pause; ++i)
                pause = !thrownBy.count(timed[i]) &&
                        int64_t(ride.stamp(v.sound, timed[i])) < int64_t(ride.stamp(v.sound, timed[last])) - 60;
            if (pause) {
                for (size_t i = last + 1; i < timed.size(); ++i)
                    v.either.push_back(timed[i]);
                continue;
            }
        }
        // Records after a pause, fewer than a run thrown back to the end that falls from them by
        // more than a clock is set back, are the same bytes as a run thrown ahead with the ride
        // going on behind it where the stamps after a pause or a set-back would: each of them
        // further ahead than a set-back of the record before them and of the run, and the run
        // behind that record by no more than a set-back. Either may go; as many as the run are a
        // tie, which goes to the pause: they stay.
        if (last + 1 == timed.size() && by > 0)
            for (size_t p = first; p-- > 1 && first - p <= 8 && first - p < last - first + 1 && !thrownBy.count(timed[p]);) {
                auto const stampAt = [&](size_t i) { return int64_t(ride.stamp(v.sound, timed[i])); };
                int64_t const line = stampAt(p - 1), fall = stampAt(first);
                bool ahead = !thrownBy.count(timed[p - 1]) && fall >= line - 60;
                for (size_t i = p; i < first && ahead; ++i)
                    ahead = stampAt(i) > line + 60 && stampAt(i) > fall + 60;
                if (ahead)
                    for (size_t i = p; i < first; ++i)
                        v.either.push_back(timed[i]);
            }
        // A line takes two records on each side.
        if (by == 0 || before < 2 || around.size() - before < 2 || last - first + 1 > 8)
            continue;
        std::vector<int64_t> steps;
        for (size_t i = 1; i < around.size(); ++i)
            steps.push_back(
                std::abs(int64_t(ride.stamp(v.sound, around[i])) - int64_t(ride.stamp(v.sound, around[i - 1]))));
        std::sort(steps.begin(), steps.end(), std::greater<>());
        int64_t const longest = std::max<int64_t>(1, steps.front());
        int64_t const third = std::max<int64_t>(1, steps[std::min<size_t>(2, steps.size() - 1)]);
        int64_t const p = ride.stamp(v.sound, around[before - 1]), q = ride.stamp(v.sound, around[before]);
        // The records kept on both sides are in line at the ride's own steps: no pause between, nor
        // a clock set back.
        auto const position = [&](size_t r) {
            return int64_t(std::lower_bound(timed.begin(), timed.end(), r) - timed.begin());
        };
        int64_t const apart = position(around[before]) - position(around[before - 1]);
        bool const calm = q - p >= apart - 1 && q - p <= 2 * apart * third + 1;
        // Every record thrown beside it leaves the line too, else the run comes back within it.
        bool leaves = true;
        for (size_t i = first; i <= last && leaves; ++i) {
            int64_t const t = ride.stamp(v.sound, timed[i]);
            leaves = t < p - 1 || t > q + 1;
        }
        // The shortest of the sound ride's own steps around the run, up to 17 on each side.
        int64_t shortestAround = INT64_MAX;
        for (size_t k = first > 17 ? first - 17 : 1; k < timed.size() && k <= last + 18; ++k)
            if (k < first || k > last + 1) {
                int64_t const step = int64_t(ride.stamp(ride.bytes, timed[k])) - int64_t(ride.stamp(ride.bytes, timed[k - 1]));
                shortestAround = std::min(shortestAround, std::max<int64_t>(0, step));
            }
        // Where every step into the run, within it and out of it goes back by no more than a clock
        // is set back after that shortest step, a device could have written the bytes (pauses and
        // set-backs), and they may stay: a run thrown by as much as a set-back, or a run with a
        // second damage within it. A lone stamp so may stay only where the steps into it and out of
        // it do not make two of the ride's own: else it is exactly a stamp thrown.
        bool pair = shortestAround != INT64_MAX;
        for (size_t i = std::max<size_t>(first, 1); pair && i <= last + 1 && i < timed.size(); ++i)
            pair = shortestAround - (int64_t(ride.stamp(v.sound, timed[i])) - int64_t(ride.stamp(v.sound, timed[i - 1]))) <= 60;
        if (pair && last == first)
            pair = !ownSteps(timed, first - 1, first + 1,
                             int64_t(ride.stamp(v.sound, timed[first + 1])) - int64_t(ride.stamp(v.sound, timed[first - 1])));
        if (calm && leaves && by >= 4 * longest + 4 && !pair)
            v.must.push_back(record);
    }
    std::sort(v.either.begin(), v.either.end());
    v.either.erase(std::unique(v.either.begin(), v.either.end()), v.either.end());
    return v;
}

// How far the ride went by the end, in cm, as the session with the latest end tells (else the lap):
// the lowest of its records' distances plus its total distance; -1 where it tells none.
static int64_t distanceByTheEnd(Ride const& ride, std::vector<uint8_t> const& bytes)
{
    uint32_t start = kNoStamp, total = kNoStamp;
    for (uint16_t kind : {FIT_MESG_NUM_SESSION, FIT_MESG_NUM_LAP}) {
        uint64_t latest = 0;
        for (fittest::MessageLayout const& m : ride.messages) {
            if (m.global != kind)
                continue;
            uint32_t const from = fittest::getField4(bytes, m, 2), to = fittest::getField4(bytes, m, 253);
            uint32_t const elapsed = fittest::getField4(bytes, m, 7);
            uint64_t ends = to != 0 && to != kNoStamp ? to : 0;
            if (from != 0 && from != kNoStamp && elapsed != kNoStamp)
                ends = std::max<uint64_t>(ends, uint64_t(from) + (uint64_t(elapsed) + 999) / 1000);
            if (ends != 0 && ends >= latest) {
                latest = ends;
                start = from != 0 ? from : kNoStamp;
                total = fittest::getField4(bytes, m, 9);
            }
        }
        if (latest != 0)
            break;
    }
    // A total within the 10 m sound files differ by (a trainer ride's 0) tells nothing.
    if (start == kNoStamp || total == kNoStamp || total <= 1000)
        return -1;
    int64_t lowest = -1;
    uint32_t const end = ride.fileEnd(bytes);
    for (size_t r = 0; r < ride.records.size(); ++r)
        if (uint32_t const s = ride.stamp(bytes, r), d = ride.distance(bytes, r);
            s != kNoStamp && s >= start && s <= end && d != kNoStamp && (lowest < 0 || d < lowest))
            lowest = d;
    if (lowest < 0)
        return -1;
    // Nor does one the ride's records before the first past the file's end went further than.
    for (size_t r = 0; r < ride.records.size(); ++r) {
        uint32_t const s = ride.stamp(bytes, r), d = ride.distance(bytes, r);
        if (!ride.records[r].timed || s == kNoStamp)
            continue;
        if (s > end)
            break;
        if (s >= start && d != kNoStamp && int64_t(d) > lowest + total + 1000)
            return -1;
    }
    return lowest + total;
}

std::string checkVariant(Ride const& ride, Variant const& v, bool* ambiguous)
{
    std::vector<uint8_t> damaged = v.sound;
    if (damaged.empty())
        return "the variant has no bytes";
    // The records beyond the ride: stamped further past the sound ride's last record than the ride
    // from its first, and than a day.
    std::set<size_t> beyond;
    if (ride.stampsInBodies) {
        uint32_t first = kNoStamp, last = 0;
        for (size_t r = 0; r < ride.records.size(); ++r)
            if (uint32_t const s = ride.stamp(ride.bytes, r); ride.records[r].timed && s != kNoStamp) {
                first = std::min(first, s);
                last = std::max(last, s);
            }
        int64_t const reach = int64_t(last) + std::max<int64_t>(int64_t(last) - int64_t(first), 86400);
        for (size_t r = 0; r < ride.records.size(); ++r)
            if (uint32_t const s = ride.stamp(v.sound, r); ride.records[r].timed && s != kNoStamp && s > reach)
                beyond.insert(r);
    }
    if (!beyond.empty()) {
        // With a sound checksum, the ride reads as without those records.
        std::vector<uint8_t> without = v.sound;
        for (size_t r : beyond)
            ride.setStamp(without, r, kNoStamp);
        fittest::fixChecksum(without);
        fitimport::Imported sound, expected;
        fitimport::importFIT(sound, v.sound, ride.path);
        fitimport::importFIT(expected, without, ride.path);
        if (!sound.ok || !expected.ok)
            return "the sound copy is not read: " + sound.error + expected.error;
        if (std::string const difference = firstDifference(sound, expected); !difference.empty())
            return "with a sound checksum, " + difference;
    }
    damaged.back() ^= 0x01;
    fitimport::Imported read;
    fitimport::importFIT(read, damaged, ride.path);
    if (!read.ok)
        return "the damaged copy is not read: " + read.error;
    size_t const counted = countInNote(read.workout.importNote());
    if (counted == SIZE_MAX)
        return "the note: " + read.workout.importNote();

    // What the reading left out of the stamps, with the records the span takes first (besides
    // those beyond the ride). Of those, only the thrown records, and those that are exactly a run
    // thrown, leave the expected rows: a good record left out must be one that the sound reading
    // of the same bytes hides too, else the rows differ.
    // The note may count besides the records stamped past the file's end that the span takes as
    // ridden before it, where the judging alone takes fewer or none of them.
    uint32_t const end = ride.stampsInBodies ? ride.fileEnd(v.sound) : 0;
    size_t pastTheEnd = 0;
    for (size_t r = 0; end != 0 && r < ride.records.size(); ++r)
        if (uint32_t const s = ride.stamp(v.sound, r); ride.records[r].timed && s != kNoStamp && s > end && !beyond.count(r))
            ++pastTheEnd;
    auto const leftOutAfter = [&](std::set<size_t> const& first, bool* exact, size_t more) -> std::string {
        std::set<size_t> x = beyond, expectedOut = beyond;
        x.insert(first.begin(), first.end());
        expectedOut.insert(first.begin(), first.end());
        if (ride.stampsInBodies) {
            std::vector<uint32_t> stamps;
            std::vector<size_t> records;
            for (size_t r = 0; r < ride.records.size(); ++r)
                if (uint32_t const s = ride.stamp(v.sound, r); ride.records[r].timed && s != kNoStamp && !x.count(r)) {
                    stamps.push_back(s);
                    records.push_back(r);
                }
            for (size_t i : VXOutOfLineRuns::leftOut(VXOutOfLineRuns::Stamps(stamps.data(), stamps.size(), 1)))
                x.insert(records[i]);
            for (size_t r : v.must)
                if (!x.count(r))
                    return "the stamp thrown at record " + std::to_string(r) + " is kept";
            for (size_t r : x)
                if (std::count(v.thrown.begin(), v.thrown.end(), r) || std::count(v.either.begin(), v.either.end(), r))
                    expectedOut.insert(r);
            if (exact)
                *exact = std::any_of(x.begin(), x.end(), [&](size_t r) {
                    return std::count(v.either.begin(), v.either.end(), r) > 0;
                });
        }
        std::string good;
        for (size_t r : x)
            if (!expectedOut.count(r))
                good += (good.empty() ? "" : ", ") + std::to_string(r);
        std::vector<size_t> const fixes = shortRunsAtZeroZero(ride, v.sound, x);
        std::vector<uint8_t> expected = v.sound;
        for (size_t r : expectedOut)
            ride.setStamp(expected, r, kNoStamp);
        for (size_t r : fixes)
            ride.setFix(expected, r, kNoFix, kNoFix);
        fittest::fixChecksum(expected);
        fitimport::Imported kept;
        fitimport::importFIT(kept, expected, ride.path);
        if (!kept.ok)
            return "the expected copy is not read: " + kept.error;
        std::string const difference = firstDifference(read, kept);
        size_t const told = x.size() + fixes.size();
        if (difference.empty() && (counted == told || (counted > 0 && counted <= told + more)))
            return {};
        return "the note counts " + std::to_string(counted) + "; " + std::to_string(x.size()) + " stamps and " +
               std::to_string(fixes.size()) + " fixes at 0,0 were left out" +
               (good.empty() ? "" : "; good records left out: " + good) +
               (difference.empty() ? "; the rows are those expected" : "; " + difference);
    };
    std::string const judged = leftOutAfter({}, ambiguous, pastTheEnd);
    if (judged.empty() || !ride.stampsInBodies)
        return judged;
    // Where the records carry their distance, the span takes first the records stamped past the
    // file's end that its distance there tells were ridden before it: a pause or a run thrown that
    // no device, closing the file after them, could record.
    // Taken run by run: the records past the end next to each other, none beyond how far the ride
    // went by it by more than the 10 m sound files differ by.
    int64_t const reached = distanceByTheEnd(ride, v.sound);
    std::set<size_t> past;
    std::vector<size_t> run;
    bool told = true;
    auto const close = [&] {
        if (!run.empty() && told && reached >= 0)
            past.insert(run.begin(), run.end());
        run.clear();
        told = true;
    };
    for (size_t r = 0; r < ride.records.size(); ++r) {
        uint32_t const s = ride.stamp(v.sound, r), d = ride.distance(v.sound, r);
        if (!ride.records[r].timed || s == kNoStamp || beyond.count(r))
            continue;
        if (s <= end) {
            close();
            continue;
        }
        run.push_back(r);
        told = told && d != kNoStamp && int64_t(d) <= reached + 1000;
    }
    close();
    if (past.empty())
        return judged;
    bool exact = false;
    std::string const spanFirst = leftOutAfter(past, &exact, 0);
    if (spanFirst.empty()) {
        if (ambiguous)
            *ambiguous = exact;
        return {};
    }
    return judged + "; with the " + std::to_string(past.size()) + " records past the end within its distance left out first, " +
           spanFirst;
}

} // namespace fitdamage
