// Date and device probes: look into FIT files without importing them.

#include "import/VXFitImport.h"

#include "import/VXFitConvert.h"
#include "import/VXFitDeviceClock.h"
#include "import/VXFitToString.h"
#include "runtime/VXReader.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Keeps what the start of a workout depends on, exactly as the import takes it: the first valid
// session start, the number of sessions, the device's local time offset, where a pool swim without
// its session starts, the file's creation, and the stamps of the records and events. Those read
// out of step before damage are left out as the import leaves them out; the rest give the first
// valid record time stamp and, for a file cut before its records, the timer's first start.
class StartSink : public VXFitSink {
public:
    void message(uint16_t number, void const* data) override
    {
        if (number == FIT_MESG_NUM_FILE_ID) {
            _now.created = static_cast<FIT_FILE_ID_MESG const*>(data)->time_created;
        } else if (number == FIT_MESG_NUM_LENGTH) {
            if (!_now.lengths++)
                _now.firstLengthStart = static_cast<FIT_LENGTH_MESG const*>(data)->start_time;
        } else if (number == FIT_MESG_NUM_SESSION) {
            auto const* session = static_cast<FIT_SESSION_MESG const*>(data);
            if (_now.sessionStart == kFitDateTimeInvalid)
                _now.sessionStart = session->start_time;
            ++_now.sessions;
        } else if (number == FIT_MESG_NUM_RECORD) {
            _stamps.push_back(static_cast<FIT_RECORD_MESG const*>(data)->timestamp);
            _kinds.push_back(Kind::Record);
        } else if (number == FIT_MESG_NUM_EVENT) {
            auto const* event = static_cast<FIT_EVENT_MESG const*>(data);
            _stamps.push_back(event->timestamp);
            _kinds.push_back(fitIsTimerStart(*event) ? Kind::TimerStart : Kind::Event);
        } else if (number == FIT_MESG_NUM_ACTIVITY) {
            auto const* activity = static_cast<FIT_ACTIVITY_MESG const*>(data);
            if (activity->local_timestamp != kFitDateTimeInvalid && activity->timestamp != kFitDateTimeInvalid) {
                int const offset = roundToInt(double(activity->local_timestamp) - double(activity->timestamp));
                if (offset >= -43200 && offset <= 50400 && offset % 900 == 0)
                    _now.offset = offset;
            }
        }
    }

    // The start; misread when the decoding ended at bytes that cannot be a record.
    uint32_t start(bool misread) const
    {
        size_t const kept = _stamps.size() - (misread ? fitMisreadTail(_stamps) : 0);
        uint32_t sessionStart = _now.sessionStart, recordTime = kFitDateTimeInvalid, timerStart = kFitDateTimeInvalid;
        VXFitDeviceClock clock;
        clock.fileCreated(_now.created);
        for (size_t i = 0; i < kept; ++i) {
            if (_kinds[i] == Kind::Record && recordTime == kFitDateTimeInvalid)
                recordTime = _stamps[i];
            else if (_kinds[i] == Kind::TimerStart && timerStart == kFitDateTimeInvalid)
                timerStart = _stamps[i];
            clock.stamp(_stamps[i]);
        }
        // A pool swim without its session, which the import builds from its lengths.
        uint32_t swimStart = _now.sessions == 0 && _now.lengths > 0 && kept > 0
                                 ? fitSessionlessSwimStart(_now.firstLengthStart, timerStart, _now.created)
                                 : kFitDateTimeInvalid;
        // Stamps of the device's clock become dates as the import makes them.
        uint32_t const clockStart = sessionStart != kFitDateTimeInvalid ? sessionStart
                                    : recordTime != kFitDateTimeInvalid ? recordTime
                                                                        : timerStart;
        if (uint32_t offset = 0; VXFitDeviceClock::isDeviceClock(clockStart) && clock.offset(clockStart, offset)) {
            sessionStart = fitDatedStamp(sessionStart, offset);
            recordTime = fitDatedStamp(recordTime, offset);
            swimStart = fitDatedStamp(swimStart, offset);
            timerStart = fitDatedStamp(timerStart, offset);
        }
        if (sessionStart != kFitDateTimeInvalid)
            return fitWorkoutStart(sessionStart, recordTime, _now.sessions);
        if (swimStart != kFitDateTimeInvalid)
            return swimStart;
        return recordTime != kFitDateTimeInvalid ? recordTime : fitStamplessStart(timerStart, _now.created);
    }
    int32_t offset() const { return _now.offset; }

private:
    enum class Kind : uint8_t { Record, Event, TimerStart };
    struct Values {
        uint32_t sessionStart = kFitDateTimeInvalid;
        int32_t offset = VXRawFitData::unknownOffset;
        size_t sessions = 0;
        uint32_t created = kFitDateTimeInvalid;
        uint32_t firstLengthStart = kFitDateTimeInvalid;
        size_t lengths = 0;
    };
    Values _now;
    // Of every record and event, in file order.
    std::vector<uint32_t> _stamps;
    std::vector<Kind> _kinds;
};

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
    dateTime = result;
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
