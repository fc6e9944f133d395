// Date and device probes: look into FIT files without importing them.

#include "import/VXFitImport.h"

#include "import/VXFitConvert.h"
#include "import/VXFitDeviceClock.h"
#include "import/VXFitRideStamps.h"
#include "import/VXFitToString.h"
#include "runtime/VXReader.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Keeps what the start of a workout depends on, exactly as the import takes it: the first valid
// session start, the number of sessions, the device's local time offset, a pool swim's lengths, its
// laps' starts and its session's elapsed time, the file's creation, and the stamps of the records
// and events. Those read out of step before damage are left out as the import leaves them out; the
// rest give the first valid record time stamp and, for a file cut before its records, the timer's
// first start. The file's other stamps (fitOtherStamps) tell which of that and the creation is right.
class StartSink : public VXFitSink {
public:
    void message(uint16_t number, void const* data) override
    {
        // Records first: they are nearly every message.
        if (number == FIT_MESG_NUM_RECORD) {
            auto const* record = static_cast<FIT_RECORD_MESG const*>(data);
            _stamps.push_back(record->timestamp);
            _kinds.push_back(Kind::Record);
            _distances.push_back(VXFitRideStamps::recordDistance(*record));
            return;
        }
        switch (number) {
        case FIT_MESG_NUM_EVENT: {
            auto const* event = static_cast<FIT_EVENT_MESG const*>(data);
            _stamps.push_back(event->timestamp);
            _kinds.push_back(fitIsTimerStart(*event) ? Kind::TimerStart : Kind::Event);
            break;
        }
        case FIT_MESG_NUM_FILE_ID: _now.created = static_cast<FIT_FILE_ID_MESG const*>(data)->time_created; break;
        case FIT_MESG_NUM_LENGTH: {
            auto const* length = static_cast<FIT_LENGTH_MESG const*>(data);
            _lengths.push_back(*length);
            _others.push_back(length->timestamp);
            // A start of 0 is no stamp of the clock, and is moved as none, as the import keeps it.
            _others.push_back(fitLengthStartTold(length->start_time) ? length->start_time : kFitDateTimeInvalid);
            break;
        }
        case FIT_MESG_NUM_LAP: {
            auto const* lap = static_cast<FIT_LAP_MESG const*>(data);
            _span.lap(*lap);
            _lapStarts.push_back(lap->start_time);
            _lapTimes.resize(_lengths.size(), lap->total_elapsed_time);
            _others.push_back(lap->timestamp);
            _others.push_back(lap->start_time);
            break;
        }
        case FIT_MESG_NUM_SESSION: {
            auto const* session = static_cast<FIT_SESSION_MESG const*>(data);
            if (_now.sessionStart == kFitDateTimeInvalid)
                _now.sessionStart = fitSessionStart(*session);
            if (!_now.sessions) {
                _now.lapSwim = fitIsLapSwim(*session);
                _now.sessionElapsed = session->total_elapsed_time;
            }
            ++_now.sessions;
            _span.session(*session);
            _others.push_back(session->timestamp);
            break;
        }
        case FIT_MESG_NUM_DEVICE_INFO:
            _deviceInfos.push_back(static_cast<FIT_DEVICE_INFO_MESG const*>(data)->timestamp);
            break;
        case FIT_MESG_NUM_ACTIVITY: {
            auto const* activity = static_cast<FIT_ACTIVITY_MESG const*>(data);
            // The import keeps the last.
            _now.activityEnd = activity->timestamp;
            if (activity->local_timestamp != kFitDateTimeInvalid && activity->timestamp != kFitDateTimeInvalid) {
                int const offset = roundToInt(double(activity->local_timestamp) - double(activity->timestamp));
                if (offset >= -43200 && offset <= 50400 && offset % 900 == 0)
                    _now.offset = offset;
            }
            break;
        }
        default: break;
        }
    }

    // The start; misread when the decoding ended at bytes that cannot be a record.
    uint32_t start(bool misread) const
    {
        size_t const kept = _stamps.size() - (misread ? fitMisreadTail(_stamps) : 0);
        uint32_t sessionStart = _now.sessionStart, recordTime = kFitDateTimeInvalid, timerStart = kFitDateTimeInvalid;
        size_t timerStartAt = kept;
        uint32_t const firstKept = firstRecordKept(kept);
        for (size_t i = 0; i < kept && (recordTime == kFitDateTimeInvalid || timerStartAt == kept); ++i) {
            if (_kinds[i] == Kind::Record) {
                if (recordTime == kFitDateTimeInvalid)
                    recordTime = firstKept;
            } else if (_kinds[i] == Kind::TimerStart && timerStartAt == kept) {
                timerStart = _stamps[i];
                timerStartAt = i;
            }
        }
        // Stamps of the device's clock become dates as the import makes them; none moves when the
        // start is a date or the file tells no date for the clock.
        uint32_t const clockStart = sessionStart != kFitDateTimeInvalid ? sessionStart
                                    : recordTime != kFitDateTimeInvalid ? recordTime
                                                                        : timerStart;
        uint32_t offset = 0;
        if (VXFitDeviceClock::isDeviceClock(clockStart)) {
            VXFitDeviceClock clock;
            clock.fileCreated(_now.created);
            for (size_t i = 0; i < kept; ++i)
                clock.stamp(_stamps[i]);
            if (!clock.offset(clockStart, offset))
                offset = 0;
        }
        sessionStart = fitDatedStamp(sessionStart, offset);
        recordTime = fitDatedStamp(recordTime, offset);
        timerStart = fitDatedStamp(timerStart, offset);
        // Where the lengths of a swim whose session tells no start begin, of their stamps dated as
        // the import dates them (a start of 0 is no stamp of the clock, and is moved as none) and
        // bounded as it bounds them.
        std::vector<VXFitLengthPlace> lengthPlaces;
        if (sessionStart == kFitDateTimeInvalid && !_lengths.empty()) {
            std::vector<FIT_LENGTH_MESG> lengths = _lengths;
            for (FIT_LENGTH_MESG& length : lengths) {
                length.timestamp = fitDatedStamp(length.timestamp, offset);
                if (fitLengthStartTold(length.start_time))
                    length.start_time = fitDatedStamp(length.start_time, offset);
            }
            std::vector<uint32_t> lapStarts = _lapStarts;
            for (uint32_t& start : lapStarts)
                start = fitDatedStamp(start, offset);
            std::vector<uint32_t> lapTimes = _lapTimes;
            lapTimes.resize(lengths.size(), kFitUInt32Invalid);
            lengthPlaces = fitLengthPlaces(
                lengths, fitSwimNotBefore(sessionStart, _now.created, timerStart, recordTime, lapStarts, lengths),
                _now.sessionElapsed, lapTimes);
        }
        // A pool swim whose session tells no start, at the first length that tells one, as the
        // import starts it.
        if (sessionStart == kFitDateTimeInvalid && _now.lapSwim) {
            auto const told = std::find_if(lengthPlaces.begin(), lengthPlaces.end(), [](VXFitLengthPlace place) {
                return place.start != kFitDateTimeInvalid;
            });
            if (told != lengthPlaces.end())
                sessionStart = told->start;
        }
        if (sessionStart != kFitDateTimeInvalid)
            return fitWorkoutStart(sessionStart, recordTime);
        bool const sessionlessSwim = _now.sessions == 0 && !_lengths.empty() && kept > 0;
        if (!sessionlessSwim && recordTime != kFitDateTimeInvalid)
            return recordTime;
        // A file cut before its records, or a pool swim without its session, which the import
        // builds from its lengths; their other stamps dated as the import dates them, but for the
        // device infos, which it keeps as they are.
        std::vector<uint32_t> others;
        others.reserve(kept + _others.size() + _deviceInfos.size() + 1);
        for (size_t i = 0; i < kept; ++i)
            if (i != timerStartAt)
                others.push_back(fitDatedStamp(_stamps[i], offset));
        for (uint32_t const stamp : _others)
            others.push_back(fitDatedStamp(stamp, offset));
        others.push_back(fitDatedStamp(_now.activityEnd, offset));
        others.insert(others.end(), _deviceInfos.begin(), _deviceInfos.end());
        uint32_t const now = fitNow();
        if (sessionlessSwim) {
            uint32_t const swimStart =
                fitSessionlessSwimStart(lengthPlaces.front().start, timerStart, _now.created, others, now);
            if (swimStart != kFitDateTimeInvalid)
                return swimStart;
        }
        return recordTime != kFitDateTimeInvalid ? recordTime
                                                 : fitStamplessStart(timerStart, _now.created, others, now);
    }
    int32_t offset() const { return _now.offset; }

private:
    // The first record stamp of the ride, of the first kept records: a stamp thrown ahead or behind
    // the rest dates nothing, as in the import.
    uint32_t firstRecordKept(size_t kept) const
    {
        std::vector<uint32_t> records, distances;
        for (size_t i = 0, r = 0; i < kept; ++i)
            if (_kinds[i] == Kind::Record) {
                records.push_back(_stamps[i]);
                distances.push_back(_distances[r++]);
            }
        VXFitRideStamps span = _span;
        span.activity(_now.activityEnd);
        span.distances(std::move(distances));
        span.leaveOutBeyondSpanAll(records);
        VXFitRideStamps::keepLongestChain(records);
        for (uint32_t s : records)
            if (s != kFitDateTimeInvalid)
                return s;
        return kFitDateTimeInvalid;
    }

    enum class Kind : uint8_t { Record, Event, TimerStart };
    struct Values {
        uint32_t sessionStart = kFitDateTimeInvalid;
        int32_t offset = VXRawFitData::unknownOffset;
        size_t sessions = 0;
        bool lapSwim = false;
        uint32_t sessionElapsed = kFitUInt32Invalid;
        uint32_t created = kFitDateTimeInvalid;
        uint32_t activityEnd = kFitDateTimeInvalid;
    };
    Values _now;
    VXFitRideStamps _span;
    // The pool lengths, the laps' starts and each length's lap's elapsed time, where a swim's
    // lengths start.
    std::vector<FIT_LENGTH_MESG> _lengths;
    std::vector<uint32_t> _lapStarts, _lapTimes;
    // The stamps of the laps, lengths and sessions' ends, and of the device infos.
    std::vector<uint32_t> _others;
    std::vector<uint32_t> _deviceInfos;
    // Of every record and event, in file order.
    std::vector<uint32_t> _stamps;
    std::vector<Kind> _kinds;
    // Of every record, in file order.
    std::vector<uint32_t> _distances;
};

// The start as the loaded workout keeps it: one at exactly midnight becomes 00:00:01 there
// (setDateTimeX), and the probe that names and matches its copies tells the same second.
VXDateTime asKept(VXDateTime dateTime)
{
    if (dateTime.time().serial() == 0)
        dateTime.setTime(1000u);
    return dateTime;
}

} // namespace

bool garminWorkoutDateTime(VXReader& reader, VXDateTime& dateTime)
{
    std::string bytes;
    unsigned char buffer[64 * 1024];
    while (unsigned int const n = reader.readBytes(buffer, sizeof buffer, false))
        bytes.append(reinterpret_cast<char const*>(buffer), n);

    // A cut or damaged file still gives the start that its first part holds.
    StartSink sink;
    VXFitReading reading;
    decodeFitBytes(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), sink, reading);
    uint32_t const start = sink.start(reading.misread);
    if (start == kFitDateTimeInvalid)
        return false;
    VXDateTime const result = fitStartDateTime(start, sink.offset(), reader.path());
    if (result == nullDateTime)
        return false;
    dateTime = asKept(result);
    return true;
}

bool workoutDateTimeFromFIT(VXReader& reader, VXDateTime& dateTime)
{
    if (garminWorkoutDateTime(reader, dateTime))
        return true;
    return garminDateTimeFromFilename(reader.path(), dateTime);
}

bool garminDeviceinfo(std::string const& path, std::string& serial, std::string& make, std::string& model)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    FitConvertState state;
    FitConvert_Init(&state, true);
    int last = FIT_CONVERT_CONTINUE;
    unsigned char chunk[8];
    while (last == FIT_CONVERT_CONTINUE) {
        size_t const n = std::fread(chunk, 1, sizeof chunk, file.get());
        if (n == 0)
            break;
        while ((last = FitConvert_Read(&state, chunk, static_cast<uint32_t>(n))) == FIT_CONVERT_MESSAGE_AVAILABLE) {
            if (FitConvert_GetMessageNumber(&state) != FIT_MESG_NUM_FILE_ID)
                continue;
            FIT_FILE_ID_MESG fileId;
            std::memcpy(&fileId, FitConvert_GetMessageData(&state), sizeof fileId);
            serial = stringFormat("%u", fileId.serial_number);
            make = fitManufacturerToString(fileId.manufacturer);
            model = fitProductToString(fileId.manufacturer, fileId.product);
            return true;
        }
    }
    return false;
}
