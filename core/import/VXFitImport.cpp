#include "import/VXFitImport.h"

#include "import/VXFitConvert.h"
#include "import/VXFitToString.h"
#include "runtime/VXApp.h"
#include "runtime/VXReader.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXNumbers.h"
#include "vocabulary/VXStringHelpers.h"
#include "vocabulary/VXTranslate.h"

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

std::string sportFromSession(FIT_SESSION_MESG const& session)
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

// Fills the raw store; takes back a chained file that turns out damaged.
class StoreSink : public VXFitSink {
public:
    explicit StoreSink(VXRawFitData& store) : _store(store) { fileEnded(); }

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
            _store.sportType = sportFromSession(session);
            // The first valid start wins, so that every session of a multisport or chained
            // recording is kept and the date matches the probe's.
            if (session.start_time != kFitDateTimeInvalid && _store.startTime == kFitDateTimeInvalid)
                _store.startTime = session.start_time;
            if (session.total_elapsed_time != kFitUInt32Invalid) {
                double const elapsed = session.total_elapsed_time / 1000.0;
                if (session.start_time != kFitDateTimeInvalid)
                    _sessionEnd = std::max(_sessionEnd, session.start_time + elapsed);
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

    void fileEnded() override
    {
        _mark.deviceInfos = _store.deviceInfos.size();
        _mark.sessions = _store.sessions.size();
        _mark.lengthsAndLaps = _store.lengthsAndLaps.size();
        _mark.recordsAndEvents = _store.recordsAndEvents.size();
        _mark.fileId = _store.fileId;
        _mark.activity = _store.activity;
        _mark.make = _store.make;
        _mark.model = _store.model;
        _mark.powerMeterMake = _store.powerMeterMake;
        _mark.powerMeterModel = _store.powerMeterModel;
        _mark.sportType = _store.sportType;
        _mark.localTimeOffset = _store.localTimeOffset;
        _mark.startTime = _store.startTime;
        _mark.totalElapsedTime = _store.totalElapsedTime;
        _mark.sessionEnd = _sessionEnd;
    }

    void rollback() override
    {
        _store.deviceInfos.resize(_mark.deviceInfos);
        _store.sessions.resize(_mark.sessions);
        _store.lengthsAndLaps.resize(_mark.lengthsAndLaps);
        _store.recordsAndEvents.resize(_mark.recordsAndEvents);
        _store.fileId = _mark.fileId;
        _store.activity = _mark.activity;
        _store.make = _mark.make;
        _store.model = _mark.model;
        _store.powerMeterMake = _mark.powerMeterMake;
        _store.powerMeterModel = _mark.powerMeterModel;
        _store.sportType = _mark.sportType;
        _store.localTimeOffset = _mark.localTimeOffset;
        _store.startTime = _mark.startTime;
        _store.totalElapsedTime = _mark.totalElapsedTime;
        _sessionEnd = _mark.sessionEnd;
    }

private:
    struct Mark {
        size_t deviceInfos = 0, sessions = 0, lengthsAndLaps = 0, recordsAndEvents = 0;
        FIT_FILE_ID_MESG fileId;
        FIT_ACTIVITY_MESG activity;
        std::string make, model, powerMeterMake, powerMeterModel, sportType;
        int32_t localTimeOffset = 0;
        uint32_t startTime = 0;
        double totalElapsedTime = 0;
        double sessionEnd = 0;
    };

    VXRawFitData& _store;
    Mark _mark;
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

int decodeFitBytes(uint8_t const* bytes, size_t size, VXFitSink& sink, bool& damagedTail)
{
    FitConvertState state;
    FitConvert_Init(&state, true);
    int last = FIT_CONVERT_CONTINUE;
    bool completed = false;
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
                completed = true;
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
    if (completed && last != FIT_CONVERT_END_OF_FILE) {
        sink.rollback();
        damagedTail = true;
        last = FIT_CONVERT_END_OF_FILE;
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
    bool damagedTail = false;
    int const last = decodeFitBytes(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), sink, damagedTail);
    store.damagedTail = damagedTail;
    switch (last) {
    case FIT_CONVERT_END_OF_FILE:
        break;
    case FIT_CONVERT_ERROR:
        error = translate("FIT convert error.");
        return false;
    case FIT_CONVERT_PROTOCOL_VERSION_NOT_SUPPORTED:
        error = translate("FIT convert protocol version not supported.");
        return false;
    case FIT_CONVERT_DATA_TYPE_NOT_SUPPORTED:
        error = translate("FIT convert data type not supported.");
        return false;
    default:
        error = translate("FIT convert continue.");
        return false;
    }

    if (store.sessions.empty() && !store.recordsAndEvents.empty()) {
        FIT_SESSION_MESG session;
        std::memset(&session, 0xFF, sizeof session);
        session.start_time = store.recordsAndEvents.front().timestamp();
        store.sessions.push_back(session);
    }
    return true;
}

VXDateTime fitToDateTime(uint32_t timestamp)
{
    if (timestamp == kFitDateTimeInvalid)
        return nullDateTime;
    static unsigned int const epoch = VXDate(1989, 12, 31).serial();
    unsigned int const serial = epoch + timestamp / 86400;
    if (serial > VXDate::lastSerial)
        return nullDateTime;
    VXDateTime dateTime;
    dateTime.setDate(serial);
    dateTime.setTime((timestamp % 86400) * 1000u);
    return dateTime;
}

bool garminDateTimeFromFilename(std::string const& path, VXDateTime& dateTime)
{
    std::string const name = theVXApp()->removePathExtension(theVXApp()->lastPathComponent(path));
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
    if (localTimeOffset != VXRawFitData::unknownOffset)
        return fitToDateTime(start + static_cast<uint32_t>(localTimeOffset));
    VXDateTime fromName;
    if (garminDateTimeFromFilename(path, fromName))
        return fromName;
    return fitToDateTime(start).utcToLocal();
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
