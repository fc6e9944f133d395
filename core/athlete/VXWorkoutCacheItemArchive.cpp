/*
 * Writes a cached workout as a struct of id-tagged fields and reads it back. encode leaves out
 * several kinds of empty or unset fields, and decode makes up for that by clearing the item first,
 * so an absent field keeps its cleared value. The whole-workout range goes into a nested struct
 * whose mere presence says that the item has a range. Fields are recognised by id, not by
 * position, and those of an unexpected wire type or an unknown id are passed over. The ids are
 * therefore the stored format: changing one makes existing caches lose or misread that field.
 */
#include "athlete/VXWorkoutCacheItem.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXGlobals.h"

#include <cfloat>
#include <cmath>

namespace {

// Fields of a cached workout.
enum : unsigned int {
    idRelativePath = 3303,
    idLastModified = 3304,
    idDateTime = 3305,
    idSportType = 3306,
    idTitle = 3307,
    idDescription = 3308,
    idNotes = 3309,
    idWorkoutCode = 3310,
    idCompliance = 3311,
    idTags = 3312,
    idDocumentViewed = 3313,
    idQlWorkoutId = 3314,
    // The planned, override and athlete ids are the starts of consecutive blocks, 3315 to 3318,
    // 3319 to 3322 and 3323 to 3328. The next id is already taken, so a seventh athlete value
    // would not fit in its block.
    idPlannedFirst = 3315,    // duration, distance, tss, work
    idOverrideFirst = 3319,   // duration, distance, tss, work
    idAthleteFirst = 3323,    // weight, sftp, mhr, thr, tpace, tswimpace
    idCalculationVersion = 3329,
    idFileSize = 3330,
    idFileNanoseconds = 3331,
};

// Fields of the whole-workout range, as a workout range stores them.
enum : unsigned int {
    idRangeName = 4204,
    idRangeKey = 4211,
    idRangeFrom = 4205,
    idRangeLength = 4206,
    idRangeVisible = 4207,
    idRangeSport = 4005,
};

// Archive ids of the range metrics, in the order of rangeMetricNames().
constexpr unsigned int rangeMetricIds[VXWorkoutCacheItem::rangeMetricCount] = {
    4213, 4214, 4244, 4215, 4217, 4218, 4219, 4220, 4221, 4222, 4243, 4223, 4224, 4225, 4226, 4227, 4228, 4229, 4230,
};

// A field of another wire type, NaN or an infinity reads as not available. A stored DBL_MAX is
// finite and comes back unchanged, which keeps the marker intact.
double readDouble(VXDecoder const& decoder)
{
    if (decoder.type() != VXEncoder::wireDouble)
        return DBL_MAX;
    double const value = decoder.doubleValue();
    return std::isfinite(value) ? value : DBL_MAX;
}

bool isString(VXDecoder const& decoder)
{
    return decoder.type() == VXEncoder::wireString;
}

} // namespace

void VXWorkoutCacheItem::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    VXEncoder* item = encoder->structArchive(archiveId);
    item->reserve(160 + _relativePath.size() + _title.size() + _description.size() + _notes.size());
    item->encode(idRelativePath, _relativePath);
    item->encode(idSportType, _sportType);
    // An empty text is left out, since decode starts from cleared strings and arrives at the same
    // result.
    if (!_title.empty())
        item->encode(idTitle, _title);
    if (!_description.empty())
        item->encode(idDescription, _description);
    if (!_notes.empty())
        item->encode(idNotes, _notes);
    if (!_workoutCode.empty())
        item->encode(idWorkoutCode, _workoutCode);
    // Written even when empty: clear() presets xCOMPLIANCENONE, so an omitted field would come
    // back as that instead.
    item->encode(idCompliance, _compliance);
    item->encode(idDocumentViewed, _documentViewed);
    item->encode(idQlWorkoutId, _qlWorkoutId);
    item->encode(idCalculationVersion, _calculationVersion);
    // The index is the offset within each block: for i = 2, the TSS, the planned value gets id
    // 3317 and the override 3321. Unset values are omitted and stay DBL_MAX on reading.
    for (unsigned int i = 0; i < 4; ++i) {
        if (_planned[i] != DBL_MAX)
            item->encode(idPlannedFirst + i, _planned[i]);
        if (_override[i] != DBL_MAX)
            item->encode(idOverrideFirst + i, _override[i]);
    }
    for (unsigned int i = 0; i < athleteValueCount; ++i)
        if (_athleteValues[i] != DBL_MAX)
            item->encode(idAthleteFirst + i, _athleteValues[i]);
    if (!_tags.empty())
        item->encode(idTags, _tags);
    _file.time.encode(item->structArchive(idLastModified));
    if (_file.detailed) {
        // Two writes within one tick of the file clock share the millisecond; the size and the
        // finer time still tell them apart after a reload. A double keeps every size exactly.
        item->encode(idFileSize, static_cast<double>(_file.size));
        item->encode(idFileNanoseconds, static_cast<unsigned int>(_file.nanoseconds));
    }
    _dateTime.encode(item->structArchive(idDateTime));
    // An item without a range writes no struct at all, which is how decode tells it from a range
    // whose metrics are all unavailable.
    if (_hasAllRange)
        encodeRange(item);
}

void VXWorkoutCacheItem::encodeRange(VXEncoder* encoder) const
{
    VXEncoder* range = encoder->structArchive(rangeArchiveId);
    range->reserve(64 + rangeMetricCount * 12 + _sportType.size());
    range->encode(idRangeName, "Entire Workout");
    range->encode(idRangeKey, rALL);
    // The range starts at 0 when its length is known and is marked not available along with it
    // otherwise. decodeRange does not read the start back, nor the name, key, visibility or sport.
    range->encode(idRangeFrom, _allRangeLength == DBL_MAX ? DBL_MAX : 0.0);
    range->encode(idRangeLength, _allRangeLength);
    range->encode(idRangeVisible, 1u);
    range->encode(idRangeSport, _sportType);
    // Unlike the planned and override values, unavailable metrics are written too, as DBL_MAX.
    for (unsigned int i = 0; i < rangeMetricCount; ++i)
        range->encode(rangeMetricIds[i], _rangeMetrics[i]);
}

void VXWorkoutCacheItem::decodeRange(VXStructValue const& value)
{
    // Clearing here as well means that a second range struct in the same item replaces the first
    // instead of mixing with it.
    clearAllRange();
    // Set before any field is read, so even an empty struct yields a range, with its length and
    // metrics unavailable.
    _hasAllRange = true;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        unsigned int const id = decoder.id();
        if (id == idRangeLength) {
            _allRangeLength = readDouble(decoder);
            continue;
        }
        // The metric ids are not consecutive, so the index has to be searched for: 4217 is found
        // at position 4, the slot of the distance. An id found nowhere in the list is ignored.
        for (unsigned int i = 0; i < rangeMetricCount; ++i)
            if (rangeMetricIds[i] == id) {
                _rangeMetrics[i] = readDouble(decoder);
                break;
            }
    }
}

bool VXWorkoutCacheItem::decode(VXStructValue const& value)
{
    // An item may be reused for decoding; without this, fields missing from the archive would keep
    // the values of the previous workout.
    clear();
    // A cache written before the size and finer time were kept compares by the time alone.
    bool sized = false;
    bool timed = false;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        unsigned int const id = decoder.id();
        switch (id) {
        case idRelativePath:
            // The type is checked before the value is taken, here and in the cases below, so a
            // mismatched field leaves the cleared default. If a field occurs twice, the last
            // well-typed one wins.
            if (isString(decoder))
                _relativePath = decoder.stringValue();
            break;
        case idSportType:
            if (isString(decoder))
                _sportType = decoder.stringValue();
            break;
        case idTitle:
            if (isString(decoder))
                _title = decoder.stringValue();
            break;
        case idDescription:
            if (isString(decoder))
                _description = decoder.stringValue();
            break;
        case idNotes:
            if (isString(decoder))
                _notes = decoder.stringValue();
            break;
        case idWorkoutCode:
            if (isString(decoder))
                _workoutCode = decoder.stringValue();
            break;
        case idCompliance:
            if (isString(decoder))
                _compliance = decoder.stringValue();
            break;
        case idTags:
            if (decoder.type() == VXEncoder::wireStruct)
                _tags = decoder.setValue();
            break;
        case idDocumentViewed:
            if (decoder.type() == VXEncoder::wireUnsigned)
                _documentViewed = decoder.boolValue();
            break;
        case idQlWorkoutId:
            if (decoder.type() == VXEncoder::wireSigned)
                _qlWorkoutId = decoder.intValue();
            break;
        case idCalculationVersion:
            if (decoder.type() == VXEncoder::wireUnsigned)
                _calculationVersion = decoder.unsignedValue();
            break;
        case idLastModified:
            if (decoder.type() == VXEncoder::wireStruct)
                _file.time.decode(decoder.structValue());
            break;
        case idFileSize:
            sized = _file.takeArchivedSize(decoder);
            break;
        case idFileNanoseconds:
            timed = _file.takeArchivedNanoseconds(decoder);
            break;
        case idDateTime:
            if (decoder.type() == VXEncoder::wireStruct)
                _dateTime.decode(decoder.structValue());
            break;
        case rangeArchiveId:
            if (decoder.type() == VXEncoder::wireStruct)
                decodeRange(decoder.structValue());
            break;
        default:
            // The offset from the start of the block gives the slot: id 3321 is 3321 - 3319 = 2,
            // the override TSS. The single ids after the athlete block have their own cases and do
            // not get here.
            if (id >= idPlannedFirst && id < idPlannedFirst + 4)
                _planned[id - idPlannedFirst] = readDouble(decoder);
            else if (id >= idOverrideFirst && id < idOverrideFirst + 4)
                _override[id - idOverrideFirst] = readDouble(decoder);
            else if (id >= idAthleteFirst && id < idAthleteFirst + athleteValueCount)
                _athleteValues[id - idAthleteFirst] = readDouble(decoder);
            break;
        }
    }
    // Decided after the loop because the two fields may arrive in any order. Both are needed: with
    // only one of them taken, the stamp is not marked as detailed.
    _file.detailed = sized && timed;
    // The other fields have been filled in even when this is false, so the caller must go by the
    // result to discard an item without a path.
    return !_relativePath.empty();
}
