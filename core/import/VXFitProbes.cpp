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

namespace {

// Keeps what the start of a workout depends on, exactly as the import takes it: the first valid
// session start, the number of sessions, the first valid record time stamp and the device's local
// time offset; and where a pool swim without its session starts.
class StartSink : public VXFitSink {
public:
    void message(uint16_t number, void const* data) override
    {
        if (number == FIT_MESG_NUM_FILE_ID) {
            _now.created = static_cast<FIT_FILE_ID_MESG const*>(data)->time_created;
            _clock.fileCreated(_now.created);
        } else if (number == FIT_MESG_NUM_LENGTH) {
            if (!_now.lengths++)
                _now.firstLengthStart = static_cast<FIT_LENGTH_MESG const*>(data)->start_time;
        } else if (number == FIT_MESG_NUM_SESSION) {
            auto const* session = static_cast<FIT_SESSION_MESG const*>(data);
            if (_now.sessionStart == kFitDateTimeInvalid)
                _now.sessionStart = session->start_time;
            ++_now.sessions;
        } else if (number == FIT_MESG_NUM_RECORD) {
            auto const* record = static_cast<FIT_RECORD_MESG const*>(data);
            if (_now.recordTime == kFitDateTimeInvalid)
                _now.recordTime = record->timestamp;
            _clock.stamp(record->timestamp);
            _now.recordsOrEvents = true;
        } else if (number == FIT_MESG_NUM_EVENT) {
            auto const* event = static_cast<FIT_EVENT_MESG const*>(data);
            if (_now.timerStart == kFitDateTimeInvalid && fitIsTimerStart(*event))
                _now.timerStart = event->timestamp;
            _clock.stamp(event->timestamp);
            _now.recordsOrEvents = true;
        } else if (number == FIT_MESG_NUM_ACTIVITY) {
            auto const* activity = static_cast<FIT_ACTIVITY_MESG const*>(data);
            if (activity->local_timestamp != kFitDateTimeInvalid && activity->timestamp != kFitDateTimeInvalid) {
                int const offset = roundToInt(double(activity->local_timestamp) - double(activity->timestamp));
                if (offset >= -43200 && offset <= 50400 && offset % 900 == 0)
                    _now.offset = offset;
            }
        }
    }

    uint32_t start() const
    {
        uint32_t sessionStart = _now.sessionStart, recordTime = _now.recordTime;
        // A pool swim without its session, which the import builds from its lengths.
        uint32_t swimStart = _now.sessions == 0 && _now.lengths > 0 && _now.recordsOrEvents
                                 ? fitSessionlessSwimStart(_now.firstLengthStart, _now.timerStart, _now.created)
                                 : kFitDateTimeInvalid;
        // Stamps of the device's clock become dates as the import makes them.
        uint32_t const clockStart = sessionStart != kFitDateTimeInvalid ? sessionStart : recordTime;
        if (uint32_t offset = 0; VXFitDeviceClock::isDeviceClock(clockStart) && _clock.offset(clockStart, offset)) {
            sessionStart = fitDatedStamp(sessionStart, offset);
            recordTime = fitDatedStamp(recordTime, offset);
            swimStart = fitDatedStamp(swimStart, offset);
        }
        if (sessionStart != kFitDateTimeInvalid)
            return fitWorkoutStart(sessionStart, recordTime, _now.sessions);
        return swimStart != kFitDateTimeInvalid ? swimStart : recordTime;
    }
    int32_t offset() const { return _now.offset; }

private:
    struct Values {
        uint32_t sessionStart = kFitDateTimeInvalid;
        uint32_t recordTime = kFitDateTimeInvalid;
        int32_t offset = VXRawFitData::unknownOffset;
        size_t sessions = 0;
        uint32_t created = kFitDateTimeInvalid;
        uint32_t firstLengthStart = kFitDateTimeInvalid;
        uint32_t timerStart = kFitDateTimeInvalid;
        size_t lengths = 0;
        bool recordsOrEvents = false;
    };
    Values _now;
    VXFitDeviceClock _clock;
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
    uint32_t const start = sink.start();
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
