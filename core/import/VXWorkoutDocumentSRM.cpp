/*
 * Reads SRM power-meter recordings, either just for their start time or as a whole workout. Both
 * entry points check the head through the same header reader and turn its day count, plus the
 * first block's start, into a date. The full load then walks the file strictly in order: markers,
 * blocks, a short calibration section, samples. Each section's size comes from counts or the
 * version read earlier, so no step can be moved. Samples become timed rows, and the row times in
 * turn place the markers as ranges.
 */
#include "workout/VXWorkoutDocument.h"

#include "import/VXSampleColumns.h"
#include "runtime/VXReader.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <cstdint>

using vxunits::kNA;
#include <cstring>
#include <string>

namespace {

// Bounded little-endian cursor over the whole file: a read past the end fails instead of
// reading on, and leaves the cursor at the end.
class SrmBytes {
public:
    // Only a reference is kept, so the string must outlive the cursor and keep its size.
    explicit SrmBytes(std::string const& bytes) : _bytes(bytes) {}
    // Subtracting cannot wrap because _at never passes the size, whereas _at + n could overflow
    // for a huge n.
    bool has(size_t n) const { return n <= _bytes.size() - _at; }
    size_t remaining() const { return _bytes.size() - _at; }
    bool skip(size_t n)
    {
        if (!has(n)) {
            _at = _bytes.size();
            return false;
        }
        _at += n;
        return true;
    }
    bool u8(uint32_t& v) { return get(1, v); }
    bool u16(uint32_t& v) { return get(2, v); }
    bool u32(uint32_t& v) { return get(4, v); }
    // The cursor moves by the full field width n however short the text turns out, so the next
    // field stays aligned.
    bool text(size_t n, std::string& out)
    {
        if (!has(n))
            return false;
        out.assign(_bytes.data() + _at, n);
        _at += n;
        // The field is padded with zero bytes.
        out.resize(strnlen(out.c_str(), out.size()));
        while (!out.empty() && (out.back() == ' ' || out.back() == '\r' || out.back() == '\n'))
            out.pop_back();
        return true;
    }

private:
    // Lowest byte first: 0x2C 0x01 gives 0x012C, 300. The cast to unsigned char stops bytes from
    // 0x80 up being sign-extended over the higher bits. When too few bytes remain, v and the
    // cursor are left as they were.
    bool get(size_t n, uint32_t& v)
    {
        if (!has(n))
            return false;
        v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(_bytes[_at + i])) << (8 * i);
        _at += n;
        return true;
    }
    std::string const& _bytes;
    size_t _at = 0;
};

// The format version of a head, 0 when it is none: "OK19" is the oldest, then "SRM2" to "SRM7".
int srmVersion(char const* head)
{
    // Ranking this head as 1 lets the later version comparisons treat it like the other old
    // layouts.
    if (std::memcmp(head, "OK19", 4) == 0)
        return 1;
    if (std::memcmp(head, "SRM", 3) == 0 && head[3] >= '2' && head[3] <= '7')
        return head[3] - '0';
    return 0;
}

// Days are counted from 1880-01-01; the date serial counts from 1901-01-01.
constexpr uint32_t kDaysFrom1880To1901 = 7670;

struct SrmHeader {
    int version = 0;
    uint32_t days = 0;
    // Numerator over denominator is the seconds per sample: 1 and 2 mean a row every 0.5 s.
    uint32_t recordNumerator = 0, recordDenominator = 0;
    uint32_t blocks = 0, markers = 0;
    std::string comment;
};

// Expects the cursor at the start of the same bytes. It consumes 86 bytes (16 of fixed fields, 70
// of comment) and leaves the cursor on the first marker.
bool readSrmHeader(SrmBytes& in, std::string const& bytes, SrmHeader& h)
{
    if (bytes.size() < 4 || !(h.version = srmVersion(bytes.data())))
        return false;
    uint32_t circumference = 0, pad = 0, commentLength = 0;
    in.skip(4);
    if (!in.u16(h.days) || !in.u16(circumference) || !in.u8(h.recordNumerator) || !in.u8(h.recordDenominator) ||
        !in.u16(h.blocks) || !in.u16(h.markers) || !in.u8(pad) || !in.u8(commentLength) || !in.text(70, h.comment))
        return false;
    // The stored length can only shorten the text; a larger one is ignored, so the comment is
    // never padded out.
    if (commentLength < h.comment.size())
        h.comment.resize(commentLength);
    return true;
}

// A day before 1901 has no serial and yields a default VXDateTime, which callers must expect.
// Otherwise day 7670 becomes serial 0. With 90000 seconds the date moves on by one and the
// remaining 3600 s are set as 3600000 ms.
VXDateTime srmDateTime(uint32_t days, double secondsOfDay)
{
    VXDateTime result;
    if (days < kDaysFrom1880To1901)
        return result;
    VXDate date(days - kDaysFrom1880To1901);
    // A first block that begins after midnight of the file's day moves the date on.
    auto dayOffset = static_cast<uint32_t>(secondsOfDay / 86400);
    if (dayOffset)
        date = VXDate(date.serial() + dayOffset);
    double const rest = secondsOfDay - 86400.0 * dayOffset;
    result.setDate(date);
    result.setTime(static_cast<unsigned int>(rest * 1000));
    return result;
}

struct SrmMarker {
    std::string name;
    uint32_t first = 0, last = 0;
};

struct SrmBlock {
    double start = 0; // seconds of the day
    uint32_t count = 0;
};

} // namespace

// Reads no further than the first block's start, so the samples are never loaded.
bool workoutDateTimeFromSRM(VXReader& reader, VXDateTime& dateTime)
{
    // The head, then the markers are passed over to the first block's start.
    std::string bytes(86, '\0');
    unsigned int got = reader.readBytes(reinterpret_cast<unsigned char*>(bytes.data()), 86, false);
    // Cutting the buffer to what arrived makes a short file fail in the header reader instead of
    // parsing filler zeros.
    bytes.resize(got);
    SrmBytes in(bytes);
    SrmHeader h;
    if (!readSrmHeader(in, bytes, h))
        return false;
    // Must match what the full load consumes per marker: a note of 255 or 3 bytes, one flag byte
    // and seven 16-bit values. The extra one added to the count is the whole-file marker.
    size_t const markerSize = h.version >= 6 ? 270 : 18;
    size_t const skipBytes = markerSize * (static_cast<size_t>(h.markers) + 1);
    if (reader.skip(static_cast<unsigned int>(skipBytes)) != skipBytes)
        return false;
    unsigned char block[4];
    double start = 0;
    // Without blocks the start stays at midnight of the file's day.
    if (h.blocks > 0) {
        if (reader.readBytes(block, 4, false) != 4)
            return false;
        start = (block[0] | block[1] << 8 | block[2] << 16 | static_cast<uint32_t>(block[3]) << 24) / 100.0;
    }
    if (h.days < kDaysFrom1880To1901)
        return false;
    dateTime = srmDateTime(h.days, start);
    return true;
}

bool VXWorkoutDocument::loadDocumentSRM(VXReader* reader, std::string& error)
{
    if (!reader)
        return false;
    std::string bytes;
    reader->readAll(bytes);
    reader->rewind();
    // Stored before any check, so the document receives the bytes even when loading fails.
    setOriginalFile("srm", bytes);

    SrmBytes in(bytes);
    SrmHeader h;
    // Tested apart from the header read so that a foreign file and a truncated one get different
    // messages.
    if (bytes.size() < 4 || !srmVersion(bytes.data())) {
        error = translate("Contents of file not recognized.");
        return false;
    }
    if (!readSrmHeader(in, bytes, h)) {
        error = translate("The file is cut short.");
        return false;
    }
    // A zero denominator gives 0, which the next test refuses together with a zero numerator;
    // later times rely on a positive interval.
    double const interval = h.recordDenominator ? static_cast<double>(h.recordNumerator) / h.recordDenominator : 0;
    if (!(interval > 0)) {
        error = translate("Contents of file not recognized.");
        return false;
    }

    // Markers: the first covers the whole file; the others are the rider's.
    size_t const noteSize = h.version >= 6 ? 255 : 3;
    std::vector<SrmMarker> markers;
    // Runs to h.markers inclusive because the count leaves out the whole-file marker.
    for (uint32_t i = 0; i <= h.markers; ++i) {
        SrmMarker m;
        uint32_t active = 0, unused = 0;
        bool ok = in.text(noteSize, m.name) && in.u8(active);
        ok = ok && in.u16(m.first) && in.u16(m.last);
        for (int k = 0; ok && k < 5; ++k)
            ok = in.u16(unused);
        if (!ok) {
            error = translate("The file is cut short.");
            return false;
        }
        if (i > 0)
            markers.push_back(m);
        else if (h.comment.empty())
            h.comment = m.name; // the whole-file marker's note stands for an empty comment
    }

    std::vector<SrmBlock> blocks;
    uint64_t blockSamples = 0;
    for (uint32_t i = 0; i < h.blocks; ++i) {
        uint32_t hundredths = 0, count = 0;
        bool const ok = in.u32(hundredths) && in.u16(count);
        if (!ok) {
            error = translate("The file is cut short.");
            return false;
        }
        blocks.push_back({hundredths / 100.0, count});
        blockSamples += count;
    }

    uint32_t zero = 0, slope = 0, dataCount = 0, pad = 0;
    bool const ok = in.u16(zero) && in.u16(slope) && in.u16(dataCount) && in.u8(pad);
    if (!ok) {
        error = translate("The file is cut short.");
        return false;
    }
    // Never trust a count: the samples present bound it.
    size_t const sampleSize = h.version >= 5 ? 14 : 5;
    // Whole records only: 100 bytes left at 14 each allow 7 samples. This bound is also why the
    // reads in the sample loop go unchecked.
    uint64_t samples = std::min<uint64_t>(dataCount, in.remaining() / sampleSize);
    if (!blocks.empty())
        samples = std::min<uint64_t>(samples, blockSamples);

    double const firstStart = blocks.empty() ? 0 : blocks.front().start;
    setDateTimeX(srmDateTime(h.days, firstStart));

    VXSampleColumns columns;
    // Row i's time (its end) for the marker ranges; index 0 is the start.
    std::vector<double> rowEnd;
    rowEnd.reserve(static_cast<size_t>(samples));
    size_t block = 0;
    uint32_t inBlock = 0;
    double blockStart = 0;
    for (uint64_t i = 0; i < samples; ++i) {
        if (!blocks.empty()) {
            // A loop rather than a single step, so blocks with a count of 0 are passed over too.
            while (block < blocks.size() && inBlock >= blocks[block].count) {
                ++block;
                inBlock = 0;
            }
            if (block >= blocks.size())
                break;
            if (inBlock == 0) {
                double start = blocks[block].start - firstStart;
                // A block recorded past midnight counts on from the day before; one that
                // overlaps the last row (a damaged file) starts there.
                if (block > 0 && blocks[block].start < blocks[block - 1].start)
                    start += 86400;
                if (start < columns.lastTime())
                    start = columns.lastTime();
                // This row carries a time but no values. If rows end at 100 s and the next block
                // starts at 160 s, it sits at 160 and the first sample follows one interval later.
                // The tolerance keeps rounding from creating a pause between adjoining blocks.
                if (columns.rows() > 0 && start > columns.lastTime() + 1e-6)
                    columns.addRow(start); // the pause between blocks
                blockStart = start;
            }
        }
        // A row is stamped with its sample's end. Multiplying from the block start avoids the
        // drift of repeated adding. Without blocks, blockStart stays 0 and inBlock counts through
        // the whole file.
        double const t = blockStart + interval * (inBlock + 1);
        ++inBlock;

        // Altitude and temperature start as not available because the older records lack them, and
        // those channels are then left unset.
        double power = 0, cadence = 0, heartRate = 0, speed = 0, altitude = kNA, temperature = kNA;
        if (h.version >= 5) {
            uint32_t watts = 0, cad = 0, hr = 0, kph = 0, alt = 0, temp = 0;
            in.u16(watts);
            in.u8(cad);
            in.u8(hr);
            in.u32(kph);
            in.u32(alt);
            in.u16(temp);
            power = watts;
            cadence = cad;
            heartRate = hr;
            // Stored as millimetres per second; below 0 means standing.
            auto const mmPerSecond = static_cast<int32_t>(kph);
            // 10000 mm/s becomes 36 km/h.
            speed = mmPerSecond < 0 ? 0 : mmPerSecond * 3.6 / 1000.0;
            altitude = static_cast<int32_t>(alt);
            // Tenths of a degree, signed: 0xFFCE is -50, so -5.0.
            temperature = static_cast<int16_t>(temp) / 10.0;
        } else {
            uint32_t p0 = 0, p1 = 0, p2 = 0, cad = 0, hr = 0;
            in.u8(p0);
            in.u8(p1);
            in.u8(p2);
            in.u8(cad);
            in.u8(hr);
            // Power and speed share p1: its low four bits are the bottom of power, its high four
            // the top of speed. With p0 = 0x04, p1 = 0x2A, p2 = 0x0F, power is 10 + 240 = 250 and
            // speed is (256 + 4) * 3 / 26 = 30 km/h.
            power = (p1 & 0x0F) | (p2 << 4);
            speed = (((p1 & 0xF0) << 3) | (p0 & 0x7F)) * 3.0 / 26.0;
            cadence = cad;
            heartRate = hr;
        }
        columns.addRow(t);
        columns.set(kPOWER, power);
        columns.set(kCADENCE, cadence);
        columns.set(kHEARTRATE, heartRate);
        columns.set(kSPEED, speed);
        if (altitude != kNA)
            columns.set(kALTITUDE, altitude);
        if (temperature != kNA)
            columns.set(kTEMPERATURE, temperature);
        // Pause rows are not pushed, so rowEnd[k] belongs to sample k + 1, as the marker numbers
        // need.
        rowEnd.push_back(t);
    }
    columns.addFrameTo(*this);

    // Marker i covers the samples first to last, counted from 1.
    for (SrmMarker const& m : markers) {
        // Drops markers that are unnumbered, reversed or start after the last sample read; one
        // that merely ends too late is cut below.
        if (m.first < 1 || m.last < m.first || m.first > rowEnd.size())
            continue;
        uint32_t const last = std::min<uint32_t>(m.last, static_cast<uint32_t>(rowEnd.size()));
        // Stepping back one interval turns the first sample's end into its beginning: at 1 s,
        // samples 3 to 5 run from 2 s for 3 s.
        double const from = rowEnd[m.first - 1] - interval;
        double const length = rowEnd[last - 1] - from;
        std::string const key = uniqueRangeTag();
        // The number comes from the position in the vector, so skipped markers still use up
        // theirs; m must stay a reference for this.
        std::string const name = m.name.empty() ? stringFormat("Marker %u", static_cast<unsigned>(&m - markers.data()) + 1) : m.name;
        auto* range = new VXWorkoutRangeItem(name, key, from < 0 ? 0 : from, length, true);
        range->addTag(rUSER);
        // A refused range still belongs to this function and has to be freed here.
        if (!addWorkoutRange(range))
            delete range;
    }

    if (!h.comment.empty()) {
        VXWorkoutNote note;
        // Relies on the start having been set before the samples were read.
        note.setDateTime(dateTime());
        note.setBody(h.comment);
        addNote(note);
    }
    setDeviceMake("SRM");
    return true;
}
