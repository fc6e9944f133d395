#pragma once

#include "import/VXFitMessages.h"
#include "import/VXRawFitData.h"
#include "runtime/VXDateTime.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class VXReader;
class VXWorkoutDocument;

// The FIT reader below the workout document: the decoding driver, the time conversions and the
// two builders. Shared by the import, the probes and the format detection; every call owns its
// decoder state, so any thread may use them.

// Receives the messages of a decoding, each one whole. A FIT file may be followed by further FIT
// files in the same bytes; fileEnded marks each file that ended with a good CRC.
class VXFitSink {
public:
    virtual ~VXFitSink() = default;
    virtual void message(uint16_t number, void const* data) = 0;
    virtual void fileEnded() {}
};

// How far a decoding read, and why it stopped short of the bytes' end.
struct VXFitReading {
    int result = 0;                // the decoder's last result code
    bool headerAccepted = false;   // the first file's header was good, so its messages count
    unsigned filesCompleted = 0;   // files that ended with a good CRC
    uint64_t bytesRead = 0;        // up to the end of the last whole record before the damage
    uint64_t bytesPresent = 0;
    // Empty when nothing was left out; else "The file is damaged at byte N: ..." (translated).
    std::string damage;
    // The decoding ended at bytes that cannot be a record: those just before may have been read
    // out of step.
    bool misread = false;
    // The decoding ended at a checksum that does not match the data before it.
    bool checksumFailed = false;
};

// Decodes the bytes into the sink and returns the decoder's last result code (0 more data needed,
// 2 error, 3 end of file, 4 and 5 not a FIT file of a supported kind). After the end of a file the
// decoding goes on only when the following bytes start a valid FIT file header; other trailing
// bytes are ignored, unless they begin like a header, which counts as damage. A cut or damaged
// file leaves in the sink every whole message before the damage, a chained file as the first:
// the decoding ends at a cut message or definition, at a record that cannot be one, or at a
// checksum that does not match (the messages it covered stay: the checksum tells that the file
// is damaged, not where).
int decodeFitBytes(uint8_t const* bytes, size_t size, VXFitSink& sink, VXFitReading& reading);

// Whether the bytes begin with a FIT file header that a decoder accepts.
bool startsWithFitHeader(uint8_t const* bytes, size_t size);

// Decodes the rest of the reader into the store. A file whose header is good gives the messages
// before any damage, which the store's damage text describes; false with a translated error text
// when not even the header is good.
bool loadFIT(VXReader* reader, VXRawFitData& store, std::string& error);
// The same over bytes already read.
bool loadFIT(std::string const& bytes, VXRawFitData& store, std::string& error);

// The date-time of a FIT time stamp in the stamp's own time base; nullDateTime for 0xFFFFFFFF.
VXDateTime fitToDateTime(uint32_t timestamp);
// The start recorded in a device's file name "year-month-day-hour-minute-second", as local time.
bool garminDateTimeFromFilename(std::string const& path, VXDateTime& dateTime);
// The local start of a workout from a valid FIT start time: the device's offset when it is known,
// else the file name's date-time, else the computer's time zone as in force at that date. A start
// on the device's own clock (below 0x10000000) is no date: the name's, else nullDateTime. The stamp
// of a start beyond the calendar gives no date either.
VXDateTime fitStartDateTime(uint32_t start, int32_t localTimeOffset, std::string const& path);
// A session's start, 0xFFFFFFFF where it tells none: a start stamped 0 is a field the device left
// at its start, no time of the ride, and the records date the ride instead.
uint32_t fitSessionStart(FIT_SESSION_MESG const& session);
// The FIT time at which a workout starts: the first session's start, but the first record's time
// that the ride keeps when that is earlier (a multisport day whose first session states a start
// after its first records, or a clock set back after the session started, its first records
// ahead of the rest and gone).
uint32_t fitWorkoutStart(uint32_t sessionStart, uint32_t firstRecordTime);
// The time stamp of the first record that holds one, and of the timer's first start; 0xFFFFFFFF
// when there is none.
uint32_t fitFirstRecordTime(VXRawFitData const& store);
uint32_t fitFirstTimerStart(VXRawFitData const& store);
// The FIT time at which a workout starts whose file tells no start of a session or a pool swim and
// holds no stamped record (cut or damaged before them): the timer's first start, else the file's
// creation when that is a date. When both are dates more than a day apart, the one that the file's
// other stamps (its further events, laps, lengths, sessions' ends, device infos and activity) agree
// with, when they agree with it alone. A start later than now (the FIT time of the load) dates
// nothing. 0xFFFFFFFF when nothing dates it. The import and the date probe agree on it.
uint32_t fitStamplessStart(uint32_t timerStart, uint32_t created, std::span<uint32_t const> others, uint32_t now);
// The stamps of a decoded file that may tell which of its timer start and creation is right: all
// but the timer's first start (fitStamplessStart's others).
std::vector<uint32_t> fitOtherStamps(VXRawFitData const& store);
// The FIT time of this moment; 0xFFFFFFFF without a platform to tell it.
uint32_t fitNow();
// The FIT time at which the workout of a decoded file starts: its session's or pool swim's start,
// else its first stamped record's time, else as a stampless file's; 0xFFFFFFFF when none is known.
uint32_t fitStoreStart(VXRawFitData const& store);

// Of the time stamps of a decoding's records and events in file order, when the decoding ended at
// bytes that cannot be a record: how many at the end were read out of step just before the damage
// (a run of stamps that run backwards or leap a day or more from those before, and of no stamps).
size_t fitMisreadTail(std::vector<uint32_t> const& stamps);
// In a file whose checksum failed, a byte of some record is wrong: its time stamp, distance,
// position or elevation that no device could record is left out. Returns how many samples were.
size_t fitLeaveOutImpossibleSamples(VXRawFitData& store);

// Timer meaning of an event: 1 start, 2 stop or stop_all, else not available.
double convertFitEvent(FIT_EVENT_MESG const& event);
double semicirclesToDegrees(int32_t semicircles);

// The sport type of a session's sport and sub-sport.
std::string fitSessionSportType(FIT_SESSION_MESG const& session);

// The FIT time at which a pool swim without its session starts, where the session would have: at
// its first length's start, else as a stampless file's; 0xFFFFFFFF when none is known. The import
// and the date probe agree on it.
uint32_t fitSessionlessSwimStart(uint32_t firstLengthStart, uint32_t timerStart, uint32_t created,
                                 std::span<uint32_t const> others, uint32_t now);
// Whether a session is a pool swim's, whose rows the import builds from its lengths.
bool fitIsLapSwim(FIT_SESSION_MESG const& session);
// The start of the first pool length (fitLengthPlaces), 0xFFFFFFFF where it tells none.
uint32_t fitFirstLengthStart(VXRawFitData const& store);
// The start of the first pool length that tells one (fitLengthPlaces); 0xFFFFFFFF where none does.
uint32_t fitFirstToldLengthStart(VXRawFitData const& store);
// The time before which no pool length of a swim starts: the swim's start where its session tells
// it, else the first of the swim's own times: its timer's first start, its first stamped record, a
// lap's or a length's told start; the file's creation, when that is a date, only where none of
// these tells. A length's end bounds nothing: some watches stamp it after the next length began.
// 0xFFFFFFFF where nothing tells one.
uint32_t fitSwimNotBefore(uint32_t sessionStart, uint32_t created, uint32_t timerStart, uint32_t firstRecord,
                          std::span<uint32_t const> lapStarts, std::span<FIT_LENGTH_MESG const> lengths);
// Where a pool length starts, and whether its elapsed time can be its time.
struct VXFitLengthPlace {
    uint32_t start = 0xFFFFFFFFu;
    bool timed = true;
};
// Where each pool length starts, in file order. Its bounds are notBefore and the start of the
// length before it, but for one past its end stamp. An elapsed time is the length's but where it
// cannot be: longer than the session's (longest, in ms; 0xFFFFFFFF for none) or its lap's
// (lapTimes, of each length in ms; 0xFFFFFFFF or 0 for none), or held by no place between where
// the length before it ended at the earliest (the told starts, notBefore and the elapsed times
// before it tell that) and where it ended at the latest (its end stamp where it tells no start,
// the next length's told start), within the second a stamp tells: then it is not timed. A length
// starts at its told start; else at its end less its elapsed time (fitLengthStart), at the bounds
// where that lies before them. One not timed runs from where the length before it ended (its start
// plus its elapsed time where timed, else its end stamp), else from the bounds, but never from past
// its own end stamp. One that tells neither its start nor its end begins there too, else at the
// next length's told start less its own elapsed time. 0xFFFFFFFF where nothing tells a start.
std::vector<VXFitLengthPlace> fitLengthPlaces(std::span<FIT_LENGTH_MESG const> lengths, uint32_t notBefore,
                                              uint32_t longest, std::span<uint32_t const> lapTimes = {});
// The same of a decoded file's lengths, bounded as fitSwimNotBefore tells of it, the store's start
// as its session's, and no longer than its first session or its lap (a lap's lengths are those
// written since the lap before it).
std::vector<VXFitLengthPlace> fitLengthPlaces(VXRawFitData const& store);
// Whether a length's start tells a time: a start of 0 is a field the device left at its start.
bool fitLengthStartTold(uint32_t start);
// Where a pool length starts by itself: its start where told, else its end less its elapsed time
// (in whole seconds, rounded up); 0xFFFFFFFF where neither tells one.
uint32_t fitLengthStart(FIT_LENGTH_MESG const& length);
// Whether an event is a start of the timer with a valid time stamp.
bool fitIsTimerStart(FIT_EVENT_MESG const& event);
// The start of a pool swim: its session's start (a session that tells none starts at its first
// length), else (without the session) as above, else its first stamped record.
uint32_t fitSwimStart(VXRawFitData const& store);

// The builders of the workout's samples and device ranges from a decoded store.
bool loadDocumentFitOthers(VXWorkoutDocument& workout, VXRawFitData& store, std::string& error);
bool loadDocumentFitSwim(VXWorkoutDocument& workout, VXRawFitData const& store, std::string& error);

// The start date-time of a FIT file: the same start and the same conversion as the import, so that
// the two agree to the second (a start at midnight as the workout keeps it, 00:00:01); the file
// name alone when the content gives no valid start.
bool workoutDateTimeFromFIT(VXReader& reader, VXDateTime& dateTime);
// The content half: false when the content dates no start (fitStoreStart's, as the probe finds it).
bool garminWorkoutDateTime(VXReader& reader, VXDateTime& dateTime);
// Serial number, make and model from the file_id message of a device description file.
bool garminDeviceinfo(std::string const& path, std::string& serial, std::string& make, std::string& model);
