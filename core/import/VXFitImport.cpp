#include "import/VXFitImport.h"
#include "import/VXFitRideStamps.h"

#include "import/VXFitConvert.h"
#include "import/VXFitDeviceClock.h"
#include "import/VXFitToString.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXReader.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstring>

namespace {

// The decoder gives the same messages however its input is cut. With the whole file in memory
// each read gets all of what is left (up to this size, as a read takes a 32-bit count), so that
// records are decoded where they lie instead of being gathered from 8-byte pieces.
constexpr size_t kChunk = size_t(1) << 30;

uint16_t headerCrc(uint8_t const* bytes, size_t count)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Trailing bytes that begin like a header (its size byte) but are none: a damaged chained file.
bool looksLikeFitHeader(uint8_t const* bytes, size_t size)
{
    return size >= 12 && (bytes[0] == 12 || bytes[0] == 14);
}

// The decimal value at the start of a text: blanks skipped, an optional sign, then digits.
long leadingNumber(std::string const& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        if (value < 100000000)
            value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// Fills the raw store.
class StoreSink : public VXFitSink {
public:
    explicit StoreSink(VXRawFitData& store) : _store(store) {}

    void message(uint16_t number, void const* data) override
    {
        switch (number) {
        case FIT_MESG_NUM_FILE_ID: {
            std::memcpy(&_store.fileId, data, sizeof _store.fileId);
            _store.make = fitManufacturerToString(_store.fileId.manufacturer);
            _store.model = fitProductToString(_store.fileId.manufacturer, _store.fileId.product);
            break;
        }
        case FIT_MESG_NUM_SESSION: {
            FIT_SESSION_MESG session;
            std::memcpy(&session, data, sizeof session);
            _store.sessions.push_back(session);
            _store.sportType = fitSessionSportType(session);
            // The first valid start wins, so that every session of a multisport or chained
            // recording is kept and the date matches the probe's.
            uint32_t const start = fitSessionStart(session);
            if (start != kFitDateTimeInvalid && _store.startTime == kFitDateTimeInvalid)
                _store.startTime = start;
            if (session.total_elapsed_time != kFitUInt32Invalid) {
                double const elapsed = session.total_elapsed_time / 1000.0;
                if (start != kFitDateTimeInvalid)
                    _sessionEnd = std::max(_sessionEnd, start + elapsed);
                _store.totalElapsedTime = elapsed;
                if (_store.startTime != kFitDateTimeInvalid && _sessionEnd > _store.startTime)
                    _store.totalElapsedTime = _sessionEnd - _store.startTime;
            }
            break;
        }
        case FIT_MESG_NUM_LAP: {
            VXLengthsAndLaps entry;
            entry.mesgNum = number;
            std::memcpy(&entry.lap, data, sizeof entry.lap);
            _store.lengthsAndLaps.push_back(entry);
            break;
        }
        case FIT_MESG_NUM_LENGTH: {
            VXLengthsAndLaps entry;
            entry.mesgNum = number;
            std::memcpy(&entry.length, data, sizeof entry.length);
            _store.lengthsAndLaps.push_back(entry);
            break;
        }
        case FIT_MESG_NUM_RECORD: {
            VXRecordsAndEvents& entry = _store.recordsAndEvents.emplace_back();
            entry.mesgNum = number;
            std::memcpy(&entry.record, data, sizeof entry.record);
            break;
        }
        case FIT_MESG_NUM_EVENT: {
            VXRecordsAndEvents& entry = _store.recordsAndEvents.emplace_back();
            entry.mesgNum = number;
            std::memcpy(&entry.event, data, sizeof entry.event);
            break;
        }
        case FIT_MESG_NUM_DEVICE_INFO: {
            FIT_DEVICE_INFO_MESG info;
            std::memcpy(&info, data, sizeof info);
            _store.deviceInfos.push_back(info);
            if (info.device_type == 11) {
                _store.powerMeterMake = fitManufacturerToString(info.manufacturer);
                _store.powerMeterModel = fitProductToString(info.manufacturer, info.product);
            }
            break;
        }
        case FIT_MESG_NUM_ACTIVITY: {
            std::memcpy(&_store.activity, data, sizeof _store.activity);
            FIT_ACTIVITY_MESG const& activity = _store.activity;
            if (activity.local_timestamp != kFitDateTimeInvalid && activity.timestamp != kFitDateTimeInvalid) {
                int const offset = roundToInt(double(activity.local_timestamp) - double(activity.timestamp));
                if (offset >= -43200 && offset <= 50400 && offset % 900 == 0)
                    _store.localTimeOffset = offset;
            }
            break;
        }
        default:
            break;
        }
    }

private:
    VXRawFitData& _store;
    double _sessionEnd = 0;
};

} // namespace

bool startsWithFitHeader(uint8_t const* bytes, size_t size)
{
    if (size < 12 || (bytes[0] != 12 && bytes[0] != 14) || size < bytes[0])
        return false;
    if (std::memcmp(bytes + 8, ".FIT", 4) != 0 || (bytes[1] >> 4) > 2)
        return false;
    if (bytes[0] == 14) {
        uint16_t const stored = static_cast<uint16_t>(bytes[12] | (bytes[13] << 8));
        if (stored != 0 && stored != headerCrc(bytes, 12))
            return false;
    }
    return true;
}

namespace {

std::string damagedAt(uint64_t at, char const* why)
{
    return stringFormat(translate("The file is damaged at byte %llu: %s"), static_cast<unsigned long long>(at),
                        translate(why));
}

// Why the decoding stopped where it did, and the bytes read before that.
void describeStop(FitConvertState const& state, int last, size_t size, VXFitReading& reading)
{
    uint64_t const at = state.partStart();
    reading.bytesRead = at;
    if (last == FIT_CONVERT_CONTINUE) {
        if (size == 0) {
            reading.damage = translate("The file is empty.");
            return;
        }
        switch (state.part()) {
        case VXFitDecoder::Part::kHeader: reading.damage = damagedAt(at, "it ends inside a file header."); break;
        case VXFitDecoder::Part::kBetween: reading.damage = damagedAt(at, "it ends before the end of its data."); break;
        case VXFitDecoder::Part::kDefinition:
            reading.damage = damagedAt(at, "it ends inside a message definition.");
            break;
        case VXFitDecoder::Part::kData: reading.damage = damagedAt(at, "it ends inside a data message."); break;
        case VXFitDecoder::Part::kFileCRC:
            reading.damage = damagedAt(at, at == size ? "its checksum is missing." : "its checksum is cut short.");
            break;
        case VXFitDecoder::Part::kFailed: break;
        }
        return;
    }
    switch (state.failure()) {
    case VXFitDecoder::Failure::kNone: break;
    case VXFitDecoder::Failure::kNotFit: reading.damage = damagedAt(at, "it holds no FIT file header."); break;
    case VXFitDecoder::Failure::kProtocolVersion:
        reading.damage = damagedAt(at, "its FIT protocol version is not supported.");
        break;
    case VXFitDecoder::Failure::kHeaderCRC:
        reading.damage = damagedAt(at, "the checksum of its file header does not match.");
        break;
    case VXFitDecoder::Failure::kFileCRC:
        // The checksum tells that a byte before it is wrong, not which: every message is kept, and
        // the builder leaves out the samples that no device could record.
        reading.bytesRead = state.bytesConsumed();
        reading.checksumFailed = true;
        reading.damage = damagedAt(at, "the checksum of the data before it does not match.");
        break;
    case VXFitDecoder::Failure::kUndefinedLocalMessage:
        reading.misread = true;
        reading.damage = damagedAt(at, "a data message has a type that no definition gave.");
        break;
    case VXFitDecoder::Failure::kBadDefinition:
        reading.misread = true;
        reading.damage = damagedAt(at, "a message definition gives an unknown byte order.");
        break;
    case VXFitDecoder::Failure::kRecordPastEnd:
        reading.misread = true;
        reading.damage = damagedAt(at, "a message runs past the end of the data.");
        break;
    }
}

// Records and events at the end read out of step just before the damage: they are no part of the
// activity.
size_t dropMisreadTail(std::vector<VXRecordsAndEvents>& entries)
{
    std::vector<uint32_t> stamps;
    stamps.reserve(entries.size());
    for (VXRecordsAndEvents const& entry : entries)
        stamps.push_back(entry.timestamp());
    size_t const dropped = fitMisreadTail(stamps);
    entries.resize(entries.size() - dropped);
    return dropped;
}

// The span the file's sessions, laps and activity tell.
VXFitRideStamps spanOf(VXRawFitData const& store)
{
    VXFitRideStamps span;
    for (FIT_SESSION_MESG const& session : store.sessions)
        span.session(session);
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps)
        if (entry.mesgNum == FIT_MESG_NUM_LAP)
            span.lap(entry.lap);
    span.activity(store.activity.timestamp);
    return span;
}

// Leaves out the record stamps that are none of the ride's: beyond the file's own span, and, in a
// file whose checksum failed, those no device could record, then those off the longest chain that
// never goes back. Returns how many a failed checksum's note tells.
size_t leaveOutStampsOffTheRide(VXRawFitData& store)
{
    VXFitRideStamps span = spanOf(store);
    std::vector<uint32_t> stamps, distances;
    // The distances too: a distance no device could record tells nothing once left out.
    auto const take = [&] {
        stamps.clear();
        distances.clear();
        for (VXRecordsAndEvents const& entry : store.recordsAndEvents)
            if (entry.mesgNum == FIT_MESG_NUM_RECORD) {
                stamps.push_back(entry.record.timestamp);
                distances.push_back(VXFitRideStamps::recordDistance(entry.record));
            }
        span.distances(distances);
    };
    auto const putBack = [&] {
        size_t k = 0;
        for (VXRecordsAndEvents& entry : store.recordsAndEvents)
            if (entry.mesgNum == FIT_MESG_NUM_RECORD)
                entry.record.timestamp = stamps[k++];
    };
    stamps.reserve(store.recordsAndEvents.size());
    take();
    size_t told = 0, far = 0;
    if (store.checksumFailed) {
        // The judging takes short runs near the ride better than the span does; the span first
        // takes those it cannot, which would read as the device's own and throw good records: the
        // runs longer than the judging's longest, or stepping back within with no more records
        // than their own between them and the file's end, then those a day or more beyond it. In
        // that order, so that runs side by side are one run, not a short one left beside the
        // ride's end.
        // Then the runs whose distance tells they were ridden before the end, stamped past it, which
        // no device records: the judging would take the ride's own records beside them.
        told = span.leaveOutBeyondSpan(stamps, 0, VXFitRideStamps::Runs::BeyondJudging);
        told += span.leaveOutBeyondSpan(stamps, VXFitRideStamps::kDay);
        told += span.leaveOutBeyondSpan(stamps, 0, VXFitRideStamps::Runs::RiddenBeforeTheEnd);
        if (told > 0)
            putBack();
        told += fitLeaveOutImpossibleSamples(store);
        take();
    } else {
        far = span.leaveOutBeyondSpan(stamps, VXFitRideStamps::kDay);
    }
    // What the judging took for the device's own is read as in a sound file, which no note tells:
    // the runs thrown beyond the span go first, then what is off the longest chain (the builder
    // skips every record behind the last it kept, so one stamp thrown ahead would hide the many
    // records after it). The chain is taken of what the span left.
    size_t left = far;
    left += span.leaveOutBeyondSpan(stamps);
    left += VXFitRideStamps::keepLongestChain(stamps);
    if (left > 0)
        putBack();
    return told;
}

// Every time stamp of the messages the builders read, the start among them, given to `move`.
template <typename Move>
void moveStamps(VXRawFitData& store, Move move)
{
    move(store.startTime);
    move(store.activity.timestamp);
    for (FIT_SESSION_MESG& session : store.sessions) {
        move(session.timestamp);
        move(session.start_time);
    }
    for (VXLengthsAndLaps& entry : store.lengthsAndLaps) {
        if (entry.mesgNum == FIT_MESG_NUM_LAP) {
            move(entry.lap.timestamp);
            move(entry.lap.start_time);
        } else {
            move(entry.length.timestamp);
            // A length's start of 0 tells nothing: moved, it would read as a date.
            if (fitLengthStartTold(entry.length.start_time))
                move(entry.length.start_time);
        }
    }
    for (VXRecordsAndEvents& entry : store.recordsAndEvents)
        move(entry.mesgNum == FIT_MESG_NUM_RECORD ? entry.record.timestamp : entry.event.timestamp);
}

// Every stamp of the device's clock moved by the offset that makes it a date.
void datedStamps(VXRawFitData& store, uint32_t offset)
{
    moveStamps(store, [offset](uint32_t& stamp) { stamp = fitDatedStamp(stamp, offset); });
}

// A workout's time holds no more than 2^31 - 1 ms from its start: a record stamped further past it
// would be a row without a time. Of the stamps as dates, so that a device's clock counts from the
// date it was:
// - where the device's clock was set forward by more than that while it recorded, and the file's
//   ends came with it, the jump is taken out of every stamp: the records after it follow those
//   before by the step the ride was taking;
// - a run thrown that far ahead past the file's end goes, unless most records lie there: then the
//   start is what is wrong.
// Returns how many records went.
size_t keepWithinAWorkoutsTime(VXRawFitData& store)
{
    constexpr int64_t kLongestWorkout = 2147483;
    std::vector<VXRecordsAndEvents>& entries = store.recordsAndEvents;
    uint32_t const end = spanOf(store).end();
    // Each jump taken out: the stamp before it, the one after, and all taken out up to it.
    struct Jump {
        uint32_t from, to;
        uint64_t out;
    };
    std::vector<Jump> jumps;
    uint32_t last = kFitDateTimeInvalid, step = 1;
    uint64_t out = 0;
    for (VXRecordsAndEvents const& entry : entries) {
        uint32_t const s = entry.mesgNum == FIT_MESG_NUM_RECORD ? entry.record.timestamp : kFitDateTimeInvalid;
        if (s == kFitDateTimeInvalid)
            continue;
        if (last != kFitDateTimeInvalid && s > last) {
            if (int64_t(s) - int64_t(last) > kLongestWorkout && end != kFitDateTimeInvalid && s <= end) {
                out += s - last - step;
                jumps.push_back({last, s, out});
            } else if (s - last < 3600) {
                step = s - last;
            }
        }
        last = s;
    }
    if (!jumps.empty()) {
        store.clockSetForward = true;
        moveStamps(store, [&jumps](uint32_t& stamp) {
            if (stamp == kFitDateTimeInvalid)
                return;
            auto const after = std::upper_bound(jumps.begin(), jumps.end(), stamp,
                                                [](uint32_t s, Jump const& jump) { return s < jump.to; });
            uint64_t const before = after == jumps.begin() ? 0 : std::prev(after)->out;
            uint64_t moved = stamp - before;
            // A stamp within the time skipped lies no further than the first record after it.
            if (after != jumps.end() && stamp > after->from)
                moved = std::min(moved, uint64_t(after->to) - after->out);
            stamp = uint32_t(moved);
        });
    }

    auto const stamped = std::find_if(entries.begin(), entries.end(), [](VXRecordsAndEvents const& e) {
        return e.mesgNum == FIT_MESG_NUM_RECORD && e.record.timestamp != kFitDateTimeInvalid;
    });
    uint32_t const first = stamped != entries.end() ? stamped->record.timestamp : kFitDateTimeInvalid;
    uint32_t const start = store.startTime != kFitDateTimeInvalid ? fitWorkoutStart(store.startTime, first) : first;
    if (start == kFitDateTimeInvalid)
        return 0;
    auto const beyond = [start](VXRecordsAndEvents const& e) {
        return e.mesgNum == FIT_MESG_NUM_RECORD && e.record.timestamp != kFitDateTimeInvalid &&
               int64_t(e.record.timestamp) - int64_t(start) > kLongestWorkout;
    };
    size_t count = 0, far = 0;
    for (VXRecordsAndEvents const& e : entries) {
        count += e.mesgNum == FIT_MESG_NUM_RECORD && e.record.timestamp != kFitDateTimeInvalid;
        far += beyond(e);
    }
    if (far == 0 || 2 * far >= count)
        return 0;
    for (VXRecordsAndEvents& e : entries)
        if (beyond(e))
            e.record.timestamp = kFitDateTimeInvalid;
    return far;
}

} // namespace

int decodeFitBytes(uint8_t const* bytes, size_t size, VXFitSink& sink, VXFitReading& reading)
{
    reading = VXFitReading();
    reading.bytesPresent = size;
    FitConvertState state;
    FitConvert_Init(&state, true);
    int last = FIT_CONVERT_CONTINUE;
    bool damagedTail = false;
    for (size_t pos = 0; pos < size && last == FIT_CONVERT_CONTINUE; pos += kChunk) {
        auto const length = static_cast<uint32_t>(std::min(kChunk, size - pos));
        for (;;) {
            last = FitConvert_Read(&state, bytes + pos, length);
            if (last == FIT_CONVERT_MESSAGE_AVAILABLE) {
                sink.message(FitConvert_GetMessageNumber(&state), FitConvert_GetMessageData(&state));
                continue;
            }
            if (last == FIT_CONVERT_END_OF_FILE) {
                sink.fileEnded();
                size_t const next = state.bytesConsumed();
                if (next < size && startsWithFitHeader(bytes + next, size - next)) {
                    if (!state.chunkUsedUp())
                        continue;
                    last = FIT_CONVERT_CONTINUE;
                } else if (next < size && looksLikeFitHeader(bytes + next, size - next)) {
                    damagedTail = true;
                }
            }
            break;
        }
    }
    reading.result = last;
    reading.filesCompleted = state.filesCompleted();
    reading.headerAccepted = reading.filesCompleted > 0 || state.headerAccepted();
    if (last == FIT_CONVERT_END_OF_FILE) {
        reading.bytesRead = state.bytesConsumed();
        if (damagedTail)
            reading.damage = damagedAt(reading.bytesRead, "the bytes after the end of the file begin like a FIT file "
                                                          "header but are none.");
    } else {
        describeStop(state, last, size, reading);
    }
    return last;
}

bool loadFIT(VXReader* reader, VXRawFitData& store, std::string& error)
{
    // The rest of the reader, gathered as it arrives: nothing is allocated ahead of the bytes.
    std::string bytes;
    if (reader) {
        unsigned int const remaining = reader->remaining();
        if (remaining != 0xFFFFFFFFu)
            bytes.reserve(remaining);
        unsigned char buffer[64 * 1024];
        while (unsigned int const n = reader->readBytes(buffer, sizeof buffer, false))
            bytes.append(reinterpret_cast<char const*>(buffer), n);
    }
    return loadFIT(bytes, store, error);
}

bool loadFIT(std::string const& bytes, VXRawFitData& store, std::string& error)
{
    store.make = "Unknown";
    store.model = "FIT";

    StoreSink sink(store);
    VXFitReading reading;
    int const last = decodeFitBytes(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), sink, reading);
    store.damage = reading.damage;
    store.bytesRead = reading.bytesRead;
    store.bytesPresent = reading.bytesPresent;
    store.complete = reading.filesCompleted > 0;
    store.checksumFailed = reading.checksumFailed;
    if (reading.misread)
        store.misreadDropped = dropMisreadTail(store.recordsAndEvents);
    // Stamps that are none of the ride's, and those a failed checksum shows no device could record
    // (a sound file keeps every sample as the device wrote it), go before anything, the start above
    // all, is read from the records.
    store.samplesLeftOut = leaveOutStampsOffTheRide(store);
    // A file whose header is good gives what it holds before any damage; the builder decides
    // whether that makes a workout.
    if (!reading.headerAccepted) {
        // Bytes without a FIT file header (a zeroed one among them) are told by what is wrong
        // with them, as other damage is.
        if (last == FIT_CONVERT_PROTOCOL_VERSION_NOT_SUPPORTED)
            error = translate("FIT convert protocol version not supported.");
        else
            error = reading.damage;
        return false;
    }

    uint32_t firstRecordTime = fitFirstRecordTime(store);
    // Stamps of the device's clock become the dates they were, when the file tells them; a file
    // cut before its first record starts at its timer's start.
    uint32_t clockStart = store.startTime != kFitDateTimeInvalid ? store.startTime : firstRecordTime;
    if (clockStart == kFitDateTimeInvalid)
        clockStart = fitFirstTimerStart(store);
    if (VXFitDeviceClock::isDeviceClock(clockStart)) {
        VXFitDeviceClock clock;
        clock.fileCreated(store.fileId.time_created);
        for (VXRecordsAndEvents const& e : store.recordsAndEvents)
            clock.stamp(e.timestamp());
        uint32_t offset = 0;
        if (clock.offset(clockStart, offset)) {
            datedStamps(store, offset);
            firstRecordTime = fitDatedStamp(firstRecordTime, offset);
        }
    }
    uint32_t const start = fitWorkoutStart(store.startTime, firstRecordTime);
    if (start != store.startTime) {
        // The sessions still end where they did.
        store.totalElapsedTime += double(store.startTime) - double(start);
        store.startTime = start;
    }
    size_t const beyondAWorkout = keepWithinAWorkoutsTime(store);
    if (store.checksumFailed)
        store.samplesLeftOut += beyondAWorkout;
    // A pool swim whose session tells no start starts at the first length that tells one, as its
    // rows do: its records may begin lengths later.
    if (store.startTime == kFitDateTimeInvalid && !store.sessions.empty() && fitIsLapSwim(store.sessions.front()))
        store.startTime = fitWorkoutStart(fitFirstToldLengthStart(store), firstRecordTime);

    if (store.sessions.empty() && !store.recordsAndEvents.empty()) {
        FIT_SESSION_MESG session;
        std::memset(&session, 0xFF, sizeof session);
        session.start_time = store.recordsAndEvents.front().timestamp();
        store.sessions.push_back(session);
        store.sessionMissing = true;
        // A pool swim dates from where its session would have started, which its records may
        // not tell.
        if (std::any_of(store.lengthsAndLaps.begin(), store.lengthsAndLaps.end(),
                        [](VXLengthsAndLaps const& entry) { return entry.mesgNum == FIT_MESG_NUM_LENGTH; }))
            store.startTime = fitSwimStart(store);
    }
    return true;
}

namespace {

// The day FIT time counts from.
unsigned int fitEpochSerial()
{
    static unsigned int const epoch = VXDate(1989, 12, 31).serial();
    return epoch;
}

} // namespace

VXDateTime fitToDateTime(uint32_t timestamp)
{
    if (timestamp == kFitDateTimeInvalid)
        return nullDateTime;
    unsigned int const serial = fitEpochSerial() + timestamp / 86400;
    if (serial > VXDate::lastSerial)
        return nullDateTime;
    VXDateTime dateTime;
    dateTime.setDate(serial);
    dateTime.setTime((timestamp % 86400) * 1000u);
    return dateTime;
}

bool garminDateTimeFromFilename(std::string const& path, VXDateTime& dateTime)
{
    std::string const name = theVXPlatform()->removePathExtension(theVXPlatform()->lastPathComponent(path));
    std::vector<std::string> parts;
    if (splitString(name, '-', parts) != 6 || parts.size() != 6)
        return false;
    long values[6];
    for (int i = 0; i < 6; ++i) {
        values[i] = leadingNumber(parts[i]);
        if (values[i] < 0)
            return false;
    }
    VXDate date;
    if (!date.setDate(unsigned(values[0]), unsigned(values[1]), unsigned(values[2])))
        return false;
    if (values[3] > 23 || values[4] > 59 || values[5] > 59)
        return false;
    dateTime.setDateTime(date, VXTime(unsigned(values[3]), unsigned(values[4]), unsigned(values[5]), 0));
    return true;
}

VXDateTime fitStartDateTime(uint32_t start, int32_t localTimeOffset, std::string const& path)
{
    // The device's clock is no date: only the name can tell one.
    if (VXFitDeviceClock::isDeviceClock(start)) {
        VXDateTime fromName;
        return garminDateTimeFromFilename(path, fromName) ? fromName : nullDateTime;
    }
    // Beyond the calendar is no date either, also where the offset would carry it past the end.
    if (localTimeOffset != VXRawFitData::unknownOffset) {
        int64_t const local = int64_t(start) + localTimeOffset;
        return local >= 0 && local < int64_t(kFitDateTimeInvalid) ? fitToDateTime(uint32_t(local)) : nullDateTime;
    }
    VXDateTime fromName;
    if (garminDateTimeFromFilename(path, fromName))
        return fromName;
    VXDateTime const utc = fitToDateTime(start);
    return utc == nullDateTime ? nullDateTime : utc.utcToLocal();
}

uint32_t fitSessionStart(FIT_SESSION_MESG const& session)
{
    return session.start_time == 0 ? kFitDateTimeInvalid : session.start_time;
}

uint32_t fitWorkoutStart(uint32_t sessionStart, uint32_t firstRecordTime)
{
    if (sessionStart != kFitDateTimeInvalid && firstRecordTime != kFitDateTimeInvalid &&
        firstRecordTime < sessionStart)
        return firstRecordTime;
    return sessionStart;
}

size_t fitMisreadTail(std::vector<uint32_t> const& stamps)
{
    constexpr uint32_t kLeap = 86400;
    std::vector<bool> outOfStep(stamps.size(), false);
    uint32_t last = kFitDateTimeInvalid;
    for (size_t i = 0; i < stamps.size(); ++i) {
        uint32_t const ts = stamps[i];
        if (ts == kFitDateTimeInvalid)
            continue;
        if (last != kFitDateTimeInvalid && (ts < last || ts - last >= kLeap))
            outOfStep[i] = true;
        else
            last = ts;
    }
    // The run at the end of out-of-step entries and entries without a time goes when it holds
    // one out of step.
    size_t keep = stamps.size();
    while (keep > 0 && (outOfStep[keep - 1] || stamps[keep - 1] == kFitDateTimeInvalid))
        --keep;
    if (std::find(outOfStep.begin() + long(keep), outOfStep.end(), true) == outOfStep.end())
        keep = stamps.size();
    return stamps.size() - keep;
}

namespace {

bool isFitDate(uint32_t stamp)
{
    return stamp != kFitDateTimeInvalid && !VXFitDeviceClock::isDeviceClock(stamp);
}

bool withinADay(uint32_t a, uint32_t b)
{
    return (a > b ? a - b : b - a) <= 86400;
}

} // namespace

uint32_t fitStamplessStart(uint32_t timerStart, uint32_t created, std::span<uint32_t const> others, uint32_t now)
{
    uint32_t start = timerStart;
    if (timerStart == kFitDateTimeInvalid) {
        start = isFitDate(created) ? created : kFitDateTimeInvalid;
    } else if (isFitDate(timerStart) && isFitDate(created) && !withinADay(timerStart, created)) {
        // One of the two is damaged, and either may be: the one that the file's other stamps agree
        // with dates it, when they agree with it alone. A single wrong bit moves a stamp by a power
        // of two, mostly by far more than a day, while the events, laps and device infos written
        // with the timer's start keep their own stamps.
        bool timerBorneOut = false, creationBorneOut = false;
        for (uint32_t const stamp : others) {
            if (!isFitDate(stamp))
                continue;
            timerBorneOut = timerBorneOut || withinADay(stamp, timerStart);
            creationBorneOut = creationBorneOut || withinADay(stamp, created);
        }
        start = timerBorneOut == creationBorneOut ? kFitDateTimeInvalid : timerBorneOut ? timerStart : created;
    }
    // No device recorded its start after the file reached this computer.
    return start != kFitDateTimeInvalid && start > now ? kFitDateTimeInvalid : start;
}

std::vector<uint32_t> fitOtherStamps(VXRawFitData const& store)
{
    std::vector<uint32_t> stamps;
    stamps.reserve(store.recordsAndEvents.size() + 2 * store.lengthsAndLaps.size() + store.sessions.size() +
                   store.deviceInfos.size() + 1);
    bool timerStartSeen = false;
    for (VXRecordsAndEvents const& e : store.recordsAndEvents) {
        if (!timerStartSeen && e.mesgNum == FIT_MESG_NUM_EVENT && fitIsTimerStart(e.event)) {
            timerStartSeen = true;
            continue;
        }
        stamps.push_back(e.timestamp());
    }
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps) {
        bool const lap = entry.mesgNum == FIT_MESG_NUM_LAP;
        stamps.push_back(lap ? entry.lap.timestamp : entry.length.timestamp);
        stamps.push_back(lap ? entry.lap.start_time : entry.length.start_time);
    }
    // Sessions by their ends: a start of one would have dated the file, and the one made for a file
    // without its session is the first record's stamp again.
    for (FIT_SESSION_MESG const& session : store.sessions)
        stamps.push_back(session.timestamp);
    for (FIT_DEVICE_INFO_MESG const& info : store.deviceInfos)
        stamps.push_back(info.timestamp);
    stamps.push_back(store.activity.timestamp);
    return stamps;
}

uint32_t fitNow()
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return kFitDateTimeInvalid;
    // The local time less the offset in force now: no hour of a change of the clocks is read twice.
    VXDateTime const local = app->now();
    int64_t const seconds = (int64_t(local.date().serial()) - int64_t(fitEpochSerial())) * 86400 +
                            int64_t(local.time().serial() / 1000) - int64_t(app->localTimeBias() / 1000);
    return uint32_t(std::clamp<int64_t>(seconds, 0, int64_t(kFitDateTimeInvalid) - 1));
}

uint32_t fitStoreStart(VXRawFitData const& store)
{
    if (store.startTime != kFitDateTimeInvalid)
        return store.startTime;
    if (uint32_t const first = fitFirstRecordTime(store); first != kFitDateTimeInvalid)
        return first;
    return fitStamplessStart(fitFirstTimerStart(store), store.fileId.time_created, fitOtherStamps(store), fitNow());
}

uint32_t fitFirstTimerStart(VXRawFitData const& store)
{
    for (VXRecordsAndEvents const& e : store.recordsAndEvents)
        if (e.mesgNum == FIT_MESG_NUM_EVENT && fitIsTimerStart(e.event))
            return e.event.timestamp;
    return kFitDateTimeInvalid;
}

uint32_t fitFirstRecordTime(VXRawFitData const& store)
{
    for (VXRecordsAndEvents const& e : store.recordsAndEvents)
        if (e.mesgNum == FIT_MESG_NUM_RECORD && e.record.timestamp != kFitDateTimeInvalid)
            return e.record.timestamp;
    return kFitDateTimeInvalid;
}

double convertFitEvent(FIT_EVENT_MESG const& event)
{
    if (event.event == 0) {
        if (event.event_type == 0)
            return 1.0;
        if (event.event_type == 1 || event.event_type == 4)
            return 2.0;
    }
    return DBL_MAX;
}

double semicirclesToDegrees(int32_t semicircles)
{
    return semicircles / 2147483648.0 * 180.0;
}
