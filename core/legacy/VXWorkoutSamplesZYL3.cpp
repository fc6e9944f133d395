/*
 * Decodes the sample block of a workout file into a data frame with a vector per selected channel.
 * loadSamples turns the channel letters into slots with a bit width and a not-available code,
 * reads and checks the whole block, then walks it record by record through BitCursor: the time
 * step first, then the slots' fields in order. Running totals turn steps and increments into
 * elapsed time and distance. Samples gather in columns that go into the frame's vectors at the
 * end, and the ranges receive their times on the way, by record number.
 */
#include "legacy/VXWorkoutSamplesZYL3.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "legacy/VXReaderZYL.h"
#include "runtime/VXPlatform.h"
#include "workout/VXWorkoutDocument.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>

namespace {

// The values index channelRows, so a new channel needs its row at the same position and a case in
// channelKey. Channels that share a letter are read in this order.
enum Channel : int {
    chPower = 0, chHeartRate, chCadence, chSpeed, chTorque, chElevation, chTime, chDistance, chNPower,
    chCrankTorque, chLatitude, chLongitude, chPace, chWindSpeed, chHillSlope, chTemperature,
    chRespiration, chVentilation, chVO2, chNGP, chKcal, chTargetHeartRate, chCount
};

struct ChannelRow {
    char letter; // 0: never selected
    int width;
};

// A negative width means a signed field, and 0 one that takes no bits. 'G' has two rows: the one
// letter selects latitude and then longitude.
ChannelRow const channelRows[chCount] = {
    {'P', 12}, {'H', 8}, {'C', 8}, {'S', 11}, {'T', 11}, {'A', -20}, {'E', 0}, {'D', 22},
    {0, 0}, {0, 11}, {'G', -32}, {'G', -32}, {0, 0}, {'W', 11}, {'^', -20}, {'+', -8},
    {'R', 11}, {'V', 11}, {0, 0}, {'O', 11}, {'K', 12}, {'!', 8}};

std::string channelKey(int channel)
{
    switch (channel) {
    case chPower: return kPOWER;
    case chHeartRate: return kHEARTRATE;
    case chCadence: return kCADENCE;
    case chSpeed: return kSPEED;
    case chTorque: return kTORQUE + "_hub";
    case chElevation: return kALTITUDE;
    case chTime: return kTIME;
    case chDistance: return kDISTANCE;
    case chNPower: return "npower";
    case chCrankTorque: return kTORQUE + "_crank";
    case chLatitude: return kLATITUDE;
    case chLongitude: return kLONGITUDE;
    case chPace: return "pace";
    case chWindSpeed: return "wind_speed";
    case chHillSlope: return "hill_slope";
    case chTemperature: return kTEMPERATURE;
    case chRespiration: return "respiration";
    case chVentilation: return "ventilation";
    case chVO2: return "vo2";
    case chNGP: return "ngp";
    case chKcal: return "kcal";
    default: return "target_heartrate";
    }
}

// Older versions pack some channels differently, and a wrong width would shift the fields after
// it. Elevation is tested from the oldest version up: version 3 gives -14, version 5 gives -16 and
// version 8 the table's -20.
int channelWidth(int channel, unsigned int version)
{
    if (channel == chPower && version <= 2)
        return 11;
    if (channel == chElevation && version <= 3)
        return -14;
    if (channel == chElevation && version <= 7)
        return -16;
    if (channel == chDistance && version < 11)
        return 11;
    return channelRows[channel].width;
}

// The field value that means "not available"; elapsed time and distance have none.
std::int64_t notAvailableCode(int channel, int width)
{
    // INT64_MIN lies outside the int range of a slot's value, so these channels cannot match their
    // code.
    if (width == 0 || channel == chTime || channel == chDistance)
        return INT64_MIN;
    // The largest value the field can hold: width 12 gives 4095, and width -20 below gives 524287.
    if (width > 0)
        return static_cast<std::int64_t>((std::uint64_t{1} << width) - 1);
    return static_cast<std::int64_t>((std::uint64_t{1} << (-width - 1)) - 1);
}

// One field per selected letter; a channel named twice is read each time so that the bit layout
// stays right, but only its first field fills the vector.
struct Slot {
    int channel;
    int width;
    std::int64_t code;
    int value = 0;
    // Null for the time channel and where the frame gave no vector; such a slot is still read, to
    // keep the bit position.
    VXVector* vector = nullptr;
    std::vector<double> column; // samples not yet stored in the vector
};

// Bit fields of the block in memory, least significant bit first, as the archive reader takes
// them, a byte's worth at a time. A field past the end of the block fails.
class BitCursor {
public:
    explicit BitCursor(std::vector<unsigned char> const& bytes) : _bytes(bytes) {}

    // A failed read leaves the position and the value as they were.
    bool read(std::int64_t& value, int width)
    {
        if (width == 0) {
            value = 0;
            return true;
        }
        unsigned int const n = std::min(64u, static_cast<unsigned int>(width < 0 ? -static_cast<long>(width) : width));
        if (n > _bytes.size() * 8 - _bit)
            return false;
        std::uint64_t bits = 0;
        unsigned int got = 0;
        while (got < n) {
            // Takes what is left of the byte or of the field, whichever is less: 12 bits starting
            // at bit 3 come as 5 from the first byte and 7 from the next, placed above those 5.
            unsigned int const offset = static_cast<unsigned int>(_bit & 7);
            unsigned int const take = std::min(8 - offset, n - got);
            std::uint64_t const chunk = (_bytes[_bit >> 3] >> offset) & ((1u << take) - 1);
            bits |= chunk << got;
            got += take;
            _bit += take;
        }
        // A set top bit marks a negative number, so the bits above it are filled with ones:
        // 11111110 at width -8 becomes -2. A shift by 64 would be undefined, hence the limit.
        if (width < 0 && n < 64 && (bits >> (n - 1) & 1u))
            bits |= ~std::uint64_t{0} << n;
        value = static_cast<std::int64_t>(bits);
        return true;
    }

private:
    std::vector<unsigned char> const& _bytes;
    std::size_t _bit = 0;
};

constexpr std::uint64_t maxRunningTime = 172800000; // 48 hours in milliseconds

} // namespace

bool loadSamples(VXWorkoutDocument& workout, VXReaderZYL& reader, unsigned int fileVersion,
                 std::string const& channelLetters, std::vector<VXWorkoutRangeZYL3>& ranges)
{
    // Slots follow the order of the letters, which is the order of the fields in a record. A
    // letter without a row adds no slot.
    std::vector<Slot> slots;
    bool selected[chCount] = {};
    for (char letter : channelLetters)
        for (int channel = 0; channel < chCount; ++channel)
            if (channelRows[channel].letter == letter) {
                int const width = channelWidth(channel, fileVersion);
                slots.push_back(Slot{channel, width, notAvailableCode(channel, width), 0, nullptr, {}});
            }
    for (Slot const& slot : slots)
        selected[slot.channel] = true;
    bool const integrateDistance = selected[chSpeed] && !selected[chDistance];

    bool ok = true;
    unsigned int recordCount = 0, blockSize = 0;
    // The section holds the record count, the block size, the block and its checksum, in this
    // order. Once a read fails, ok keeps the later ones from running.
    ok = reader.readListCount(recordCount);
    ok = ok && reader.readListCount(blockSize);
    // The block is read whole into memory: refuse a size the data cannot hold before allocating.
    ok = ok && blockSize <= reader.remaining();
    std::vector<unsigned char> block;
    if (ok && reader.remaining() != 0xFFFFFFFFu)
        block.reserve(blockSize); // the source holds that many bytes
    // In pieces, so that a source that cannot tell its size grows the block only by what arrives.
    while (ok && block.size() < blockSize) {
        std::size_t const at = block.size();
        unsigned int const part = std::min<unsigned int>(1u << 16, blockSize - static_cast<unsigned int>(at));
        block.resize(at + part);
        ok = reader.readBytes(block.data() + at, part);
    }
    unsigned short checksum = 0;
    ok = ok && reader.readUnsignedShort(checksum);
    if (ok) {
        // The checksum is the byte sum modulo 65536: 300 bytes of 255 add up to 76500 and must
        // match 10964.
        unsigned int sum = 0;
        for (unsigned char byte : block)
            sum += byte;
        ok = (sum & 0xFFFFu) == checksum;
    }

    // Every record takes at least one bit, so the block bounds the room worth asking for.
    unsigned int const capacity =
        static_cast<unsigned int>(std::min<std::uint64_t>(recordCount, std::uint64_t{block.size()} * 8));
    auto frame = std::make_unique<VXDataFrame>();
    VXVector* timeVector = frame->createVector(kTIME, capacity, 0);
    VXVector* distanceVector = nullptr;
    bool hasChannels = false;
    for (Slot& slot : slots) {
        if (slot.channel == chTime)
            continue;
        slot.vector = frame->createVector(channelKey(slot.channel), capacity, 0);
        hasChannels = hasChannels || slot.vector;
        if (slot.channel == chDistance && slot.vector)
            distanceVector = slot.vector;
    }
    if (integrateDistance)
        distanceVector = frame->createVector(kDISTANCE, capacity, 0);
    if (!hasChannels)
        return true; // nothing but the time: the workout gets no samples

    VXDataFrame* target = frame.get();
    // On refusal the unique_ptr still frees the frame; after release() the workout keeps it and
    // target is used to fill it.
    if (!workout.addFrame(target))
        return false;
    frame.release();
    if (!ok)
        return false;

    // Samples gather in plain columns and go into the vectors in one call each, also when the
    // decoding stops early, so that the frame holds every sample appended.
    std::vector<double> timeColumn, distanceColumn;
    timeColumn.reserve(capacity);
    if (distanceVector)
        distanceColumn.reserve(capacity);
    for (Slot& slot : slots)
        if (slot.vector && slot.channel != chDistance)
            slot.column.reserve(capacity);
    // A kept record adds one entry to each column in use, so they share the length of the time
    // column.
    auto store = [&](bool result) {
        target->setLength(static_cast<unsigned int>(timeColumn.size()));
        timeVector->setValues(0, static_cast<unsigned int>(timeColumn.size()), timeColumn.data());
        if (distanceVector)
            distanceVector->setValues(0, static_cast<unsigned int>(distanceColumn.size()), distanceColumn.data());
        for (Slot const& slot : slots)
            if (slot.vector && slot.channel != chDistance)
                slot.vector->setValues(0, static_cast<unsigned int>(slot.column.size()), slot.column.data());
        return result;
    };

    // The ranges in record order, met by two cursors as the records go by: a damaged file with
    // many ranges and many records costs no product of the two.
    std::vector<std::size_t> byStart(ranges.size()), byEnd(ranges.size());
    std::iota(byStart.begin(), byStart.end(), std::size_t{0});
    std::iota(byEnd.begin(), byEnd.end(), std::size_t{0});
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](std::size_t a, std::size_t b) { return ranges[a].startIndex < ranges[b].startIndex; });
    std::stable_sort(byEnd.begin(), byEnd.end(),
                     [&](std::size_t a, std::size_t b) { return ranges[a].endIndex < ranges[b].endIndex; });
    std::size_t startCursor = 0, endCursor = 0;

    BitCursor bits(block);
    std::uint64_t step = 0, runningTime = 0;
    std::uint32_t runningDistance = 0;
    double integrated = 0;
    bool droppedLate = false;
    // A position is a signed fraction of a half turn: 1073741824 gives 90 degrees.
    double const toDegrees = 180.0 / 2147483648.0;

    for (unsigned int record = 0; record < recordCount && ok; ++record) {
        // A set flag repeats the previous step. A clear one is followed by a new step in
        // milliseconds and a marker bit that must be 1, or decoding ends with the samples gathered
        // so far.
        std::int64_t flag = 0;
        if (!bits.read(flag, 1))
            return store(false);
        if (flag == 0) {
            std::int64_t newStep = 0, marker = 0;
            if (!bits.read(newStep, fileVersion <= 2 ? 31 : 42) || !bits.read(marker, 1) || marker != 1)
                return store(false);
            step = static_cast<std::uint64_t>(newStep);
        }
        for (Slot& slot : slots) {
            std::int64_t field = slot.code;
            // When the block ends inside a record, the missing field counts as 0 and the record
            // still goes through the steps below; ok then ends the loop.
            if (!bits.read(field, slot.width)) {
                ok = false;
                slot.value = 0;
                continue;
            }
            int value = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(field)));
            // These versions store whole units: 123 becomes 1230, which the division by 10 below
            // turns back into 123.0. The not-available code stays unscaled so that it is still
            // recognised.
            if (slot.channel == chElevation && fileVersion <= 3 && field != slot.code)
                value = static_cast<int>(static_cast<std::uint32_t>(value) * 10u);
            // The field is an increment. Up to version 8 it counts in hundreds: 5 adds 500, stored
            // as 0.005 after the division by 100000.
            if (slot.channel == chDistance) {
                std::uint32_t const add = static_cast<std::uint32_t>(value) * (fileVersion <= 8 ? 100u : 1u);
                runningDistance += add;
                value = static_cast<int>(runningDistance);
            }
            // Rounding anew from the full sum keeps rounding errors from piling up. A speed value
            // of 360 over 1000 ms adds 1000, stored as 0.01. Asking for the vector keeps a speed
            // field named twice from counting twice.
            if (slot.channel == chSpeed && integrateDistance && field != slot.code && slot.vector) {
                integrated += static_cast<double>(value) * static_cast<double>(step) / 360.0;
                runningDistance = static_cast<std::uint32_t>(roundToInt(integrated));
            }
            slot.value = value;
        }
        runningTime += step;
        // An index below the current record is passed without setting a time. A start takes the
        // time before its record, an end the time after it: with steps of 1000 ms, records 2 to 4
        // run from 2.0 to 5.0 seconds. An index past the last record leaves DBL_MAX.
        for (; startCursor < byStart.size() && ranges[byStart[startCursor]].startIndex <= std::int64_t{record}; ++startCursor)
            if (ranges[byStart[startCursor]].startIndex == std::int64_t{record})
                ranges[byStart[startCursor]].startTime = static_cast<double>(runningTime - step) / 1000.0;
        for (; endCursor < byEnd.size() && ranges[byEnd[endCursor]].endIndex <= std::int64_t{record}; ++endCursor)
            if (ranges[byEnd[endCursor]].endIndex == std::int64_t{record})
                ranges[byEnd[endCursor]].endTime = static_cast<double>(runningTime) / 1000.0;
        // Without a step the sample would repeat the time of the one before it. The record's
        // distance and range times are already taken above.
        if (step == 0)
            continue;
        if (runningTime > maxRunningTime) {
            if (!droppedLate && theVXPlatform())
                theVXPlatform()->log("Samples of the workout after 48 hours were dropped.");
            droppedLate = true;
            // Reading goes on past the limit so that ranges lying there still get their times.
            continue;
        }
        timeColumn.push_back(static_cast<double>(runningTime) / 1000.0);
        if (distanceVector)
            distanceColumn.push_back(static_cast<double>(runningDistance) / 100000.0);
        for (Slot& slot : slots) {
            if (!slot.vector || slot.channel == chDistance)
                continue;
            double sample = VXVector::notAvailable;
            if (slot.value != slot.code) {
                switch (slot.channel) {
                case chLatitude:
                case chLongitude:
                    sample = slot.value * toDegrees;
                    break;
                case chSpeed:
                case chTorque:
                case chElevation:
                    sample = slot.value / 10.0;
                    break;
                default:
                    sample = slot.value;
                    break;
                }
                // A speed that fixChannelValue would alter is stored as not available, not in its
                // altered form.
                if (slot.channel == chSpeed && !almostEqual(fixChannelValue(kSPEED, sample), sample))
                    sample = VXVector::notAvailable;
            }
            slot.column.push_back(sample);
        }
    }
    return store(ok);
}
