// The general FIT builder: records and timer events become one frame of rows on the records' own
// time base, laps become device ranges.

#include "import/VXFitImport.h"
#include "import/VXFitRideStamps.h"
#include "import/VXOutOfLineRuns.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr double NA = DBL_MAX;

enum Channel : int {
    cTime,
    cDistance,
    cSpeed,
    cCadence,
    cHeartRate,
    cPower,
    cBalance,
    cTELeft,
    cTERight,
    cPSLeft,
    cPSRight,
    cSmoothness,
    cLatitude,
    cLongitude,
    cElevation,
    cTemperature,
    cCount
};

std::string const& channelName(int channel)
{
    static std::array<std::string const*, cCount> const names = {
        &kTIME, &kDISTANCE, &kSPEED, &kCADENCE, &kHEARTRATE, &kPOWER, &kPOWERBALANCE, &kTELEFT,
        &kTERIGHT, &kPSLEFT, &kPSRIGHT, &kPEDALSMOOTHNESS, &kLATITUDE, &kLONGITUDE, &kALTITUDE, &kTEMPERATURE,
    };
    return *names[channel];
}

bool compressedValid(FIT_RECORD_MESG const& r)
{
    return r.compressed_speed_distance[0] != 0xFF || r.compressed_speed_distance[1] != 0xFF ||
           r.compressed_speed_distance[2] != 0xFF;
}

// The 16-bit speed and altitude, else their 32-bit twins, which some devices write alone.
uint32_t recordSpeed(FIT_RECORD_MESG const& r)
{
    return r.speed != kFitUInt16Invalid ? r.speed : r.enhanced_speed;
}

uint32_t recordAltitude(FIT_RECORD_MESG const& r)
{
    return r.altitude != kFitUInt16Invalid ? r.altitude : r.enhanced_altitude;
}

// The memory of the rows, kept by each thread between imports: a fresh array costs a page fault
// per page as the rows are written, and the shared pool of arrays gives a kept one away to the
// columns of the workout that is built from it. Arrays beyond the bound go back to the system.
class RowsMemory {
public:
    static constexpr size_t mostKept = size_t(1) << 21; // doubles, 16 MB

    // Uninitialised memory for n doubles; the caller writes every element it reads.
    static std::unique_ptr<double[]> take(size_t n, size_t& capacity)
    {
        Kept& kept = keptHere();
        if (kept.block && kept.capacity >= n) {
            capacity = kept.capacity;
            return std::move(kept.block);
        }
        capacity = n;
        return std::unique_ptr<double[]>(new double[n]);
    }
    static void give(std::unique_ptr<double[]> block, size_t capacity)
    {
        Kept& kept = keptHere();
        if (block && capacity <= mostKept && (!kept.block || capacity > kept.capacity)) {
            kept.block = std::move(block);
            kept.capacity = capacity;
        }
    }

private:
    struct Kept {
        std::unique_ptr<double[]> block;
        size_t capacity = 0;
    };
    static Kept& keptHere()
    {
        thread_local Kept kept;
        return kept;
    }
};

class Rows {
public:
    Rows(std::array<bool, cCount> const& present, size_t capacity) : _present(present)
    {
        for (int c = 0; c < cCount; ++c)
            if (_present[c])
                _slot[c] = _columns++;
        allocate(std::max<size_t>(capacity, 1));
    }
    ~Rows() { RowsMemory::give(std::move(_block), _blockSize); }
    Rows(Rows const&) = delete;
    Rows& operator=(Rows const&) = delete;

    bool has(int c) const { return _present[c]; }
    size_t size() const { return _size; }
    double get(int c, size_t row) const { return _present[c] && row < _size ? values(c)[row] : NA; }
    void set(int c, size_t row, double value)
    {
        if (_present[c])
            column(c)[row] = value;
    }
    void setTime(size_t row, double value) { set(cTime, row, value); }

    // Lengthens every column to n rows, the new ones not available.
    void lengthen(size_t n)
    {
        if (n <= _size)
            return;
        if (n > _capacity)
            grow(std::max(n, _capacity * 2));
        for (int c = 0; c < cCount; ++c)
            if (_present[c])
                std::fill(column(c) + _size, column(c) + n, NA);
        _size = n;
    }
    void shorten(size_t n) { _size = std::min(_size, n); }
    bool rowEmptyBesidesTime(size_t row) const
    {
        for (int c = 0; c < cCount; ++c)
            if (c != cTime && _present[c] && values(c)[row] != NA)
                return false;
        return true;
    }
    // Whether every available sample is the same (or none is available).
    bool flat(int c) const
    {
        double low = NA, high = -NA;
        bool any = false;
        for (double const* v = values(c); v != values(c) + _size; ++v)
            if (*v != NA) {
                any = true;
                low = std::min(low, *v);
                high = std::max(high, *v);
            }
        return !any || low == high;
    }
    void drop(int c) { _present[c] = false; }
    double const* values(int c) const { return _block.get() + _slot[c] * _capacity; }

private:
    double* column(int c) { return _block.get() + _slot[c] * _capacity; }
    void allocate(size_t capacity)
    {
        _capacity = capacity;
        _block = RowsMemory::take(std::max<size_t>(_columns, 1) * capacity, _blockSize);
    }
    // Rarely needed: gaps and events can make more rows than the estimate.
    void grow(size_t capacity)
    {
        std::unique_ptr<double[]> old = std::move(_block);
        size_t const oldSize = _blockSize;
        size_t const oldCapacity = _capacity;
        allocate(capacity);
        for (size_t k = 0; k < _columns; ++k)
            std::copy_n(old.get() + k * oldCapacity, _size, _block.get() + k * _capacity);
        RowsMemory::give(std::move(old), oldSize);
    }

    std::array<bool, cCount> _present;
    std::array<size_t, cCount> _slot{};
    size_t _columns = 0;
    size_t _capacity = 0;
    size_t _size = 0;
    std::unique_ptr<double[]> _block;
    size_t _blockSize = 0;
};

// Records whose time stamp leaves the line of the stamps around them and comes back to it: a stamp
// thrown back would be dropped, a stamp thrown ahead would hide every record up to it. Every other
// step, the device setting its clock back or pausing, is read as from a sound file. Returns how
// many records were left out.
size_t leaveOutLeapsInTime(std::vector<VXRecordsAndEvents>& entries, std::vector<size_t>& at)
{
    at.clear();
    std::vector<uint32_t> stamps;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].mesgNum == FIT_MESG_NUM_RECORD && entries[i].record.timestamp != kFitDateTimeInvalid) {
            at.push_back(i);
            stamps.push_back(entries[i].record.timestamp);
        }
    std::vector<size_t> const out = VXOutOfLineRuns::leftOut(
        VXOutOfLineRuns::Stamps(stamps.data(), stamps.size(), VXFitRideStamps::kClockStep));
    for (size_t s : out)
        entries[at[s]].record.timestamp = kFitDateTimeInvalid;
    return out.size();
}

// The top of the longest chain of record stamps, in file order, that never goes back; of chains
// as long, the one whose top is lowest. NA without stamps.
double fitRideEnd(std::vector<VXRecordsAndEvents> const& entries)
{
    // tops[k]: the lowest top of a chain of k + 1 stamps so far.
    std::vector<uint32_t> tops;
    for (VXRecordsAndEvents const& e : entries) {
        if (e.mesgNum != FIT_MESG_NUM_RECORD || e.record.timestamp == kFitDateTimeInvalid)
            continue;
        uint32_t const ts = e.record.timestamp;
        auto const at = std::upper_bound(tops.begin(), tops.end(), ts);
        if (at == tops.end())
            tops.push_back(ts);
        else
            *at = ts;
    }
    return tops.empty() ? NA : double(tops.back());
}

} // namespace

// In a file whose checksum failed, a byte of some record is wrong: its time stamp, distance,
// position or elevation that no device could record is left out, so that the channel goes on
// from the records around it. Returns how many samples were left out.
size_t fitLeaveOutImpossibleSamples(VXRawFitData& store)
{
    std::vector<VXRecordsAndEvents>& entries = store.recordsAndEvents;
    std::vector<size_t> at;
    at.reserve(entries.size());
    size_t left = leaveOutLeapsInTime(entries, at);
    // Records whose stamp was left out are left out whole: no sample of theirs is judged or judges.
    std::vector<uint32_t> stamps;
    auto const gather = [&](auto has) {
        at.clear();
        stamps.clear();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].mesgNum == FIT_MESG_NUM_RECORD && entries[i].record.timestamp != kFitDateTimeInvalid &&
                has(entries[i].record)) {
                at.push_back(i);
                stamps.push_back(entries[i].record.timestamp);
            }
    };
    auto const leaveOut = [&](VXOutOfLineRuns::Samples const& samples, auto clear) {
        std::vector<size_t> const out = VXOutOfLineRuns::leftOut(samples);
        for (size_t s : out)
            clear(entries[at[s]].record);
        left += out.size();
    };
    std::vector<double> metres;
    auto const alongOneLine = [&](auto has, auto inMetres, auto clear) {
        gather(has);
        metres.clear();
        for (size_t i : at)
            metres.push_back(inMetres(entries[i].record));
        leaveOut(VXOutOfLineRuns::Lengths(stamps.data(), metres.data(), at.size()), clear);
    };
    alongOneLine([](FIT_RECORD_MESG const& r) { return !compressedValid(r) && r.distance != kFitUInt32Invalid; },
                 [](FIT_RECORD_MESG const& r) { return r.distance / 100.0; },
                 [](FIT_RECORD_MESG& r) { r.distance = kFitUInt32Invalid; });

    gather([](FIT_RECORD_MESG const& r) {
        return r.position_lat != kFitSInt32Invalid && r.position_long != kFitSInt32Invalid;
    });
    std::vector<int32_t> latitudes, longitudes;
    for (size_t i : at) {
        latitudes.push_back(entries[i].record.position_lat);
        longitudes.push_back(entries[i].record.position_long);
    }
    leaveOut(VXOutOfLineRuns::Places(stamps.data(), latitudes.data(), longitudes.data(), at.size()),
             [](FIT_RECORD_MESG& r) {
                 r.position_lat = kFitSInt32Invalid;
                 r.position_long = kFitSInt32Invalid;
             });

    alongOneLine([](FIT_RECORD_MESG const& r) { return recordAltitude(r) != kFitUInt32Invalid; },
                 [](FIT_RECORD_MESG const& r) { return recordAltitude(r) / 5.0; },
                 [](FIT_RECORD_MESG& r) {
                     r.altitude = kFitUInt16Invalid;
                     r.enhanced_altitude = kFitUInt32Invalid;
                 });
    return left;
}

std::string fitSessionSportType(FIT_SESSION_MESG const& session)
{
    switch (session.sport) {
    case 1: return sportRUN;
    case 2: return session.sub_sport == 8 ? sportMOUNTAINBIKE : sportROADBIKE;
    case 5: return sportSWIM;
    case 11: return sportWALK;
    case 12: return sportXCSKI;
    case 15: return sportROW;
    default: return sportOTHER;
    }
}

bool loadDocumentFitOthers(VXWorkoutDocument& workout, VXRawFitData& store, std::string& error)
{
    auto& entries = store.recordsAndEvents;
    if (entries.empty()) {
        error = translate("No records found in FIT file.");
        return false;
    }
    // Start: the session's, else the first valid record time stamp.
    uint32_t const S = store.startTime != kFitDateTimeInvalid ? store.startTime : fitFirstRecordTime(store);

    // End: where the ride's records end, the top of the longest chain of record stamps that never
    // goes back. The import left out the stamps off that chain; a last stamp that goes back by a
    // clock step ends nothing before it.
    double E = fitRideEnd(entries);
    auto const beforeEnd = [&](uint32_t ts) { return E == NA || double(ts) < E; };

    // Sample interval and channels.
    std::array<bool, cCount> present{};
    std::unordered_map<uint32_t, uint32_t> steps;
    uint32_t p = S;
    uint32_t n = 0;
    for (VXRecordsAndEvents const& e : entries) {
        if (e.mesgNum != FIT_MESG_NUM_RECORD)
            continue;
        FIT_RECORD_MESG const& r = e.record;
        // A record without a stamp, or stamped beyond the end, takes no step of the ride's.
        if (r.timestamp != p && r.timestamp != kFitDateTimeInvalid && (E == NA || double(r.timestamp) <= E)) {
            ++n;
            ++steps[r.timestamp - p];
            p = r.timestamp;
        }
        present[cTime] = true;
        if (compressedValid(r)) {
            present[cDistance] = present[cSpeed] = true;
        } else {
            present[cDistance] |= r.distance != kFitUInt32Invalid;
            present[cSpeed] |= recordSpeed(r) != kFitUInt32Invalid;
        }
        present[cCadence] |= r.cadence != kFitUInt8Invalid;
        present[cHeartRate] |= r.heart_rate != kFitUInt8Invalid;
        if (r.power != kFitUInt16Invalid) {
            present[cPower] = true;
            present[cBalance] |= r.left_right_balance != kFitUInt8Invalid;
            present[cTELeft] |= r.left_torque_effectiveness != kFitUInt8Invalid;
            present[cTERight] |= r.right_torque_effectiveness != kFitUInt8Invalid;
            present[cPSLeft] |= r.left_pedal_smoothness != kFitUInt8Invalid;
            present[cPSRight] |= r.right_pedal_smoothness != kFitUInt8Invalid;
            present[cSmoothness] |= r.combined_pedal_smoothness != kFitUInt8Invalid;
        }
        present[cLatitude] |= r.position_lat != kFitSInt32Invalid;
        present[cLongitude] |= r.position_long != kFitSInt32Invalid;
        present[cElevation] |= recordAltitude(r) != kFitUInt32Invalid;
        present[cTemperature] |= r.temperature != kFitSInt8Invalid;
    }
    bool haveInterval = false;
    double I = NA;
    if (n > 0)
        for (auto const& [step, count] : steps)
            if (double(count) / n > 0.95) {
                haveInterval = true;
                I = step;
            }
    double const G = haveInterval ? I : 30.0;

    Rows rows(present, static_cast<size_t>(std::max(0, roundToInt(n * 1.1))));
    bool const hasTime = rows.has(cTime);

    // Where each session after the first begins. Devices that restart the distance with every
    // session of a multisport day have it run on from where the session before ended.
    std::vector<uint32_t> sessionStarts;
    for (FIT_SESSION_MESG const& session : store.sessions)
        if (uint32_t const start = fitSessionStart(session); start != kFitDateTimeInvalid)
            sessionStarts.push_back(start);
    std::sort(sessionStarts.begin(), sessionStarts.end());
    if (!sessionStarts.empty())
        sessionStarts.erase(sessionStarts.begin());
    size_t nextSession = 0;
    bool sessionBegun = false;
    double distanceOffset = 0, lastDeviceDistance = NA;

    // Main pass over the entries in order.
    double L = 0, D = 0;
    long r = -1;
    bool T = !(store.fileId.manufacturer == 16 && store.fileId.product == 255);
    uint32_t C = 0, P = 0;
    for (VXRecordsAndEvents const& e : entries) {
        uint32_t const ts = e.timestamp();
        if (ts == kFitDateTimeInvalid)
            continue;
        double t = ts;
        if (E != NA)
            t = std::min(t, E);
        if (t < L) [[unlikely]]
            continue;

        if (e.mesgNum == FIT_MESG_NUM_EVENT) {
            double const kind = convertFitEvent(e.event);
            if (kind == NA)
                continue;
            if (almostEqual(kind, 1.0)) {
                if (!T && beforeEnd(ts))
                    T = true;
            } else if (almostEqual(kind, 2.0) && T) {
                T = false;
                if (!hasTime)
                    continue;
                if (r != -1 && L != 0) {
                    double const d = t - L;
                    if (d > 0.001) {
                        if (d > G && rows.get(cTime, r) != NA) {
                            rows.setTime(r, L + G - S);
                            ++r;
                            rows.lengthen(r + 1);
                        }
                        rows.setTime(r, t - S);
                        L = t;
                    } else {
                        rows.shorten(r);
                        if (r > 0)
                            --r;
                        else
                            L = 0;
                    }
                }
                if (L > 0)
                    ++r;
                else if (r == -1)
                    r = 0;
                rows.lengthen(r + 1);
            }
            continue;
        }

        FIT_RECORD_MESG const& rec = e.record;
        if (!((T || haveInterval) && ts >= S && beforeEnd(ts)))
            continue;
        if (t != L) {
            if (r == -1) {
                r = 0;
            } else {
                if (hasTime) {
                    if (haveInterval && T) {
                        double const d = t - L;
                        if (d > G && !almostEqual(d, G)) {
                            if (L > 0) {
                                rows.setTime(r, L - S + G);
                                ++r;
                            }
                            rows.lengthen(r + 1);
                        }
                    }
                    rows.setTime(r, t - S);
                }
                ++r;
            }
            rows.lengthen(r + 1);
            L = t;
        }

        // A first record whose time equals the one the walk starts from has no row yet.
        if (r < 0) {
            r = 0;
            rows.lengthen(1);
        }
        size_t const row = static_cast<size_t>(r);
        while (nextSession < sessionStarts.size() && ts >= sessionStarts[nextSession]) {
            ++nextSession;
            sessionBegun = true;
        }
        if (compressedValid(rec)) {
            uint8_t const* b = rec.compressed_speed_distance;
            rows.set(cSpeed, row, (b[0] + 256.0 * (b[1] & 0x0F)) / 100.0 * 3.6);
            uint32_t const c = (b[1] >> 4) + 16u * b[2];
            C += (c - P) & 0xFFFu;
            P = c;
            D = std::max(D, C / 16.0 / 1000.0);
            rows.set(cDistance, row, D);
        } else {
            if (rec.distance != kFitUInt32Invalid) {
                double const device = rec.distance / 100000.0;
                // A session's first distance nearer zero than where the last one ended is a
                // restart; a distance that runs on through the sessions is kept as it is.
                if (sessionBegun && lastDeviceDistance != NA && device < lastDeviceDistance - device)
                    distanceOffset = D;
                sessionBegun = false;
                lastDeviceDistance = device;
                D = std::max(D, device + distanceOffset);
                rows.set(cDistance, row, D);
            }
            uint32_t const speed = recordSpeed(rec);
            if (speed != kFitUInt32Invalid)
                rows.set(cSpeed, row, speed * 3600.0 / 1000000.0);
        }
        if (rec.cadence != kFitUInt8Invalid)
            rows.set(cCadence, row, rec.cadence);
        if (rec.heart_rate != kFitUInt8Invalid)
            rows.set(cHeartRate, row, rec.heart_rate);
        if (rec.power != kFitUInt16Invalid) {
            rows.set(cPower, row, rec.power);
            if (rec.power != 0 && rec.left_right_balance != kFitUInt8Invalid) {
                unsigned v = rec.left_right_balance & 0x7Fu;
                if (v <= 100) {
                    if (!(rec.left_right_balance & 0x80u))
                        v = 100 - v;
                    rows.set(cBalance, row, v / 100.0);
                }
            }
            if (rec.left_torque_effectiveness != kFitUInt8Invalid)
                rows.set(cTELeft, row, rec.left_torque_effectiveness / 200.0);
            if (rec.right_torque_effectiveness != kFitUInt8Invalid)
                rows.set(cTERight, row, rec.right_torque_effectiveness / 200.0);
            if (rec.left_pedal_smoothness != kFitUInt8Invalid)
                rows.set(cPSLeft, row, rec.left_pedal_smoothness / 200.0);
            if (rec.right_pedal_smoothness != kFitUInt8Invalid)
                rows.set(cPSRight, row, rec.right_pedal_smoothness / 200.0);
            if (rec.combined_pedal_smoothness != kFitUInt8Invalid)
                rows.set(cSmoothness, row, rec.combined_pedal_smoothness / 200.0);
        }
        if (rec.position_lat != kFitSInt32Invalid)
            rows.set(cLatitude, row, semicirclesToDegrees(rec.position_lat));
        if (rec.position_long != kFitSInt32Invalid)
            rows.set(cLongitude, row, semicirclesToDegrees(rec.position_long));
        uint32_t const altitude = recordAltitude(rec);
        if (altitude != kFitUInt32Invalid)
            rows.set(cElevation, row, altitude / 5.0 - 500.0);
        if (rec.temperature != kFitSInt8Invalid)
            rows.set(cTemperature, row, rec.temperature);
    }
    entries.clear();

    // The last row ends at the end time.
    if (r != -1 && hasTime && E != NA) {
        double const d = E - L;
        if (d >= 0.001) {
            if (d > G && rows.get(cTime, r) != NA) {
                rows.setTime(r, L + G - S);
                ++r;
                rows.lengthen(r + 1);
            }
            rows.setTime(r, E - S);
        } else {
            rows.shorten(r);
        }
    }

    // Rows at the end that hold nothing but a time are dropped; row 0 stays.
    if (hasTime)
        while (rows.size() > 1 && rows.rowEmptyBesidesTime(rows.size() - 1))
            rows.shorten(rows.size() - 1);

    // Pedal channels that never change carry no information.
    for (int c : {cTELeft, cTERight, cBalance, cPSLeft, cPSRight, cSmoothness})
        if (rows.has(c) && rows.flat(c))
            rows.drop(c);

    // The frame is filled before the workout gets it, so that no other thread sees it half-made.
    auto* frame = new VXDataFrame;
    auto const length = static_cast<unsigned int>(rows.size());
    auto const capacity = std::max(length, static_cast<unsigned int>(std::max(0, roundToInt(n * 1.1))));
    for (int c = 0; c < cCount; ++c) {
        if (!rows.has(c))
            continue;
        VXVector* vector = frame->createVector(channelName(c), capacity, length);
        if (vector && length)
            vector->setValues(0, length, rows.values(c));
    }
    if (!workout.addFrame(frame))
        delete frame;

    // Sessions of different sports (a triathlon, a brick) make one multisport workout, which the
    // sport table calls "Other": the last session's sport would score the ride's speed as a
    // running pace, or the runs as rides. An "Other" workout is scored by heart rate alone.
    std::string const* firstSport = nullptr;
    bool mixedSports = false;
    for (FIT_SESSION_MESG const& session : store.sessions) {
        if (session.sport == kFitUInt8Invalid)
            continue;
        std::string const& sport = subsportToSport(fitSessionSportType(session));
        if (!firstSport)
            firstSport = &sport;
        else if (sport != *firstSport)
            mixedSports = true;
    }
    if (store.sportType.empty())
        workout.setSportType(workout.guessSportType());
    else
        workout.setSportType(mixedSports ? sportOTHER : store.sportType);

    // Laps laid end to end from the start.
    unsigned k = 0;
    double A = S;
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps) {
        if (entry.mesgNum != FIT_MESG_NUM_LAP)
            continue;
        FIT_LAP_MESG const& lap = entry.lap;
        double u = 0;
        if (lap.total_elapsed_time != kFitUInt32Invalid)
            u = lap.total_elapsed_time / 1000.0;
        else if (lap.timestamp != kFitDateTimeInvalid)
            u = roundToDouble((E == NA ? double(lap.timestamp) : std::min(double(lap.timestamp), E)) - A, -3);
        if (!(u > 0) || almostEqual(u, 0))
            continue;
        double const B = roundToDouble(A + u, -3);
        ++k;
        auto* range = new VXWorkoutRangeItem(stringFormat("Lap %u", k), workout.uniqueRangeTag(), A - S, u, false);
        range->setSportType(workout.sportType());
        range->addTag(rDEVICE);
        if (!workout.addWorkoutRange(range))
            delete range;
        A = B;
    }
    return true;
}
