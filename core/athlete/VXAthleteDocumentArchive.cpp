/*
 * Saves an athlete document as a tagged binary file and loads it back. Writing builds every
 * section (profile, variables, ranges, workout cache, charts, metrics) in its own in-memory
 * encoder, then sends a magic header followed by the sections. Loading identifies the format from
 * the leading bytes, passes a file with the previous magic to loadDocumentZYL3(), and otherwise
 * clears the document and dispatches each section by id to its decode step. The two halves meet
 * only in the ids and wire types, so a change to an encode method needs the same change in its
 * decode counterpart. Locks are taken section by section, so a save is not one snapshot of the
 * whole document.
 */
#include "athlete/VXAthleteDocument.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXLock.h"
#include "runtime/VXReader.h"
#include "runtime/VXWriter.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXChartListLock.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr char nativeMagic[] = "zyl4athlete\x1A";
// Counts the 11 letters and digits plus the 0x1A byte. The string's terminating zero is not part
// of the file, so sizeof would give one too many.
constexpr unsigned int nativeMagicLength = 12;
constexpr char previousMagic[] = "Tessendorfia Athlete File\x1A";
constexpr unsigned int previousMagicLength = 26;

// Top-level archives of the athlete file.
enum : unsigned int {
    // These numbers are stored in the files. Renumbering one makes loadDocument() skip that
    // section in files already saved, because unknown ids are ignored without an error.
    idProfile = 3001,
    idVariables = 3101,
    idRanges = 3201,
    idCharts = 3401,
    idMetrics = 3501,
};

// Fields of the profile.
enum : unsigned int {
    idLastName = 3002,
    idFirstName = 3003,
    idGender = 3004,
    idDateOfBirth = 3005,
    idPhotoPath = 3006,
    idTags = 3007,
    idCalculationVersion = 3009,
    idNeedsUpdate = 3010,
    idRangeCounter = 3011,
    // Slot i is stored under 3012 + i, so 19 slots take ids 3012 to 3030. A twentieth would land
    // on 3031, which is idQlAccountUserName.
    idTrainingFirst = 3012, // 19 doubles
    idQlAccountUserName = 3031,
    idQlLinkedAthleteId = 3032,
    idQlLinkedFirstName = 3033,
    idQlLinkedLastName = 3034,
    idQlLinkedUserName = 3035,
    idQlLinkedUserType = 3036,
    idQlLastFullSync = 3038,
    idQlLastQuickSync = 3039,
    idQlFirstName = 3040,
    idQlLastName = 3041,
    idQlGender = 3042,
    idQlDateOfBirth = 3043,
    idQlProfilePhotoUrl = 3044,
    idDeletedIds = 3045,
    idDeletedId = 3046,
};

// Fields of the chart lists and the metric map.
enum : unsigned int {
    idChartList = 3402,
    idChartLevel = 3403,
    idChartSport = 3404,
    idChartNames = 3405,
    idMetric = 3502,
    idMetricKey = 3503,
    idMetricValue = 3504,
};

// Leaves out untouched when the field is not a string, so callers that ignore the result keep the
// value they had before.
bool readString(VXDecoder const& decoder, std::string& out)
{
    if (decoder.type() != VXEncoder::wireString)
        return false;
    out = decoder.stringValue();
    return true;
}

// DBL_MAX stands for "no value". A field of the wrong type, a NaN and an infinity all become
// DBL_MAX, so callers have one marker to test for.
double readDouble(VXDecoder const& decoder)
{
    if (decoder.type() != VXEncoder::wireDouble)
        return DBL_MAX;
    double const value = decoder.doubleValue();
    return std::isfinite(value) ? value : DBL_MAX;
}

bool isStruct(VXDecoder const& decoder)
{
    return decoder.type() == VXEncoder::wireStruct;
}

} // namespace

// --- Writing ---

void VXAthleteDocument::encodeProfile(VXEncoder* profile) const
{
    // Held to the end of the method, so that all profile fields, including the sync data and the
    // deleted ids, are written from one state.
    std::lock_guard<std::mutex> guard(_profileMutex);
    profile->encode(idLastName, _lastName);
    profile->encode(idFirstName, _firstName);
    profile->encode(idGender, _gender);
    profile->encode(idDateOfBirth, _dateOfBirth.serial());
    // An empty path or tag set is left out of the file. On loading, the absent field leaves the
    // member as clearAll() set it.
    if (!_photoPath.empty())
        profile->encode(idPhotoPath, _photoPath);
    if (!_tags.empty())
        profile->encode(idTags, _tags);
    profile->encode(idCalculationVersion, _calculationVersion);
    profile->encode(idNeedsUpdate, _needsUpdate);
    profile->encode(idRangeCounter, _rangeCounter);
    // Only slots that hold a value are written. The id carries the slot number, so gaps do no
    // harm: if only slot 3 is set, the file has the single id 3015 and the reader restores it to
    // slot 3.
    for (unsigned int i = 0; i < tvCount; ++i)
        if (_training[i] != DBL_MAX)
            profile->encode(idTrainingFirst + i, _training[i]);
    profile->encode(idQlAccountUserName, _qlAccountUserName);
    profile->encode(idQlLinkedAthleteId, _qlLinkedAthleteId);
    profile->encode(idQlLinkedFirstName, _qlLinkedFirstName);
    profile->encode(idQlLinkedLastName, _qlLinkedLastName);
    profile->encode(idQlLinkedUserName, _qlLinkedUserName);
    profile->encode(idQlLinkedUserType, _qlLinkedUserType);
    profile->encode(idQlFirstName, _qlFirstName);
    profile->encode(idQlLastName, _qlLastName);
    profile->encode(idQlGender, _qlGender);
    profile->encode(idQlDateOfBirth, _qlDateOfBirth);
    profile->encode(idQlProfilePhotoUrl, _qlProfilePhotoUrl);
    _qlLastFullSync.encode(profile->structArchive(idQlLastFullSync));
    _qlLastQuickSync.encode(profile->structArchive(idQlLastQuickSync));
    if (!_deletedQuenlorIds.empty()) {
        VXEncoder* ids = profile->structArchive(idDeletedIds);
        for (int id : _deletedQuenlorIds)
            ids->encode(idDeletedId, id);
    }
}

void VXAthleteDocument::encodeRanges(VXEncoder* encoder) const
{
    std::lock_guard<std::mutex> guard(_rangesMutex);
    // Items are added directly to the section without a wrapper here. decodeRanges() recognizes
    // them by VXAthleteRangeItem::archiveId.
    for (VXAthleteRangeItem const* range : _ranges)
        range->encode(encoder);
}

void VXAthleteDocument::encodeCharts(VXEncoder* encoder) const
{
    // Writes one list as a self-contained entry. Level and sport together form the key that
    // decodeCharts() passes to linkedCharts() to find where the names belong.
    auto put = [encoder](std::string const& level, std::string const& sport, VXChartList const& names) {
        VXEncoder* list = encoder->structArchive(idChartList);
        list->encode(idChartLevel, level);
        list->encode(idChartSport, sport);
        list->encode(idChartNames, names);
    };
    // One lock covers the athlete list and the whole walk over the per-sport map, so neither can
    // change between entries under code that takes the same lock.
    VXChartListLock guard;
    put(xATHLETELEVEL, "", _athleteCharts);
    for (auto const& [sport, names] : _workoutCharts)
        put(xWORKOUTLEVEL, sport, names);
}

void VXAthleteDocument::encodeMetrics(VXEncoder* encoder) const
{
    std::lock_guard<std::mutex> guard(_metricsMutex);
    for (auto const& [key, value] : _metrics) {
        VXEncoder* entry = encoder->structArchive(idMetric);
        entry->encode(idMetricKey, key);
        entry->encode(idMetricValue, value);
    }
}

bool VXAthleteDocument::writeDocument(VXWriter* writer)
{
    if (!writer)
        return false;
    // All sections are encoded before the first byte goes out, so no document lock taken here is
    // held during file output.
    VXEncoder profile(idProfile);
    encodeProfile(&profile);
    VXEncoder variables(idVariables);
    _variables.encode(&variables);
    VXEncoder ranges(idRanges);
    encodeRanges(&ranges);
    // The cache archive is built under the lock and written after it is released.
    VXEncoder cache(VXWorkoutCache::archiveId);
    {
        VXLock lock("workout cache", _cache.mutex());
        _cache.encode(&cache);
    }
    VXEncoder charts(idCharts);
    encodeCharts(&charts);
    VXEncoder metrics(idMetrics);
    encodeMetrics(&metrics);

    if (!writer->writeBytes(reinterpret_cast<unsigned char const*>(nativeMagic), nativeMagicLength))
        return false;
    // The chain stops at the first section that fails. The writer may by then have received the
    // magic and earlier sections, so false means the output is incomplete.
    return profile.write(writer) && variables.write(writer) && ranges.write(writer) && cache.write(writer) &&
           charts.write(writer) && metrics.write(writer);
}

// --- Reading ---

void VXAthleteDocument::decodeProfile(VXStructValue const& value)
{
    std::lock_guard<std::mutex> guard(_profileMutex);
    VXDecoder decoder(value);
    // Fields may come in any order. One with an unexpected wire type is passed over and loading
    // goes on; if a plain field occurs twice, the later one wins.
    while (decoder.decodeNext()) {
        unsigned int const id = decoder.id();
        switch (id) {
        case idLastName:
            readString(decoder, _lastName);
            break;
        case idFirstName:
            readString(decoder, _firstName);
            break;
        case idGender: {
            std::string gender;
            // Any string other than xFEMALE, even an empty one, is stored as xMALE. A field that
            // is not a string leaves the gender unchanged.
            if (readString(decoder, gender))
                _gender = gender == xFEMALE ? xFEMALE : xMALE;
            break;
        }
        case idDateOfBirth:
            // A serial number that setDate() rejects results in nullDate, while a field of another
            // wire type does not touch the date at all.
            if (decoder.type() == VXEncoder::wireUnsigned && !_dateOfBirth.setDate(decoder.unsignedValue()))
                _dateOfBirth = nullDate;
            break;
        case idPhotoPath:
            readString(decoder, _photoPath);
            break;
        case idTags:
            if (isStruct(decoder))
                _tags = decoder.setValue();
            break;
        case idCalculationVersion:
            if (decoder.type() == VXEncoder::wireUnsigned)
                _calculationVersion = decoder.unsignedValue();
            break;
        case idNeedsUpdate:
            if (decoder.type() == VXEncoder::wireUnsigned)
                _needsUpdate = decoder.boolValue();
            break;
        case idRangeCounter:
            if (decoder.type() == VXEncoder::wireUnsigned)
                _rangeCounter = decoder.unsignedValue();
            break;
        case idQlAccountUserName:
            readString(decoder, _qlAccountUserName);
            break;
        case idQlLinkedAthleteId:
            if (decoder.type() == VXEncoder::wireSigned)
                _qlLinkedAthleteId = decoder.intValue();
            break;
        case idQlLinkedFirstName:
            readString(decoder, _qlLinkedFirstName);
            break;
        case idQlLinkedLastName:
            readString(decoder, _qlLinkedLastName);
            break;
        case idQlLinkedUserName:
            readString(decoder, _qlLinkedUserName);
            break;
        case idQlLinkedUserType:
            if (decoder.type() == VXEncoder::wireSigned)
                _qlLinkedUserType = decoder.intValue();
            break;
        case idQlLastFullSync:
            if (isStruct(decoder))
                _qlLastFullSync.decode(decoder.structValue());
            break;
        case idQlLastQuickSync:
            if (isStruct(decoder))
                _qlLastQuickSync.decode(decoder.structValue());
            break;
        case idQlFirstName:
            readString(decoder, _qlFirstName);
            break;
        case idQlLastName:
            readString(decoder, _qlLastName);
            break;
        case idQlGender:
            readString(decoder, _qlGender);
            break;
        case idQlDateOfBirth:
            readString(decoder, _qlDateOfBirth);
            break;
        case idQlProfilePhotoUrl:
            readString(decoder, _qlProfilePhotoUrl);
            break;
        case idDeletedIds:
            if (isStruct(decoder)) {
                VXDecoder ids(decoder.structValue());
                while (ids.decodeNext())
                    if (ids.id() == idDeletedId && ids.type() == VXEncoder::wireSigned)
                        _deletedQuenlorIds.insert(ids.intValue());
            }
            break;
        default:
            // The training ids have no case labels because they form a computed range. With 19
            // slots, id 3030 maps to index 18. The bounds check keeps unknown ids from indexing
            // outside _training, and those ids are ignored.
            if (id >= idTrainingFirst && id < idTrainingFirst + static_cast<unsigned int>(tvCount))
                _training[id - idTrainingFirst] = readDouble(decoder);
            break;
        }
    }
}

void VXAthleteDocument::decodeRanges(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != VXAthleteRangeItem::archiveId || !isStruct(decoder))
            continue;
        auto* range = new VXAthleteRangeItem;
        // A range without a tag, with the selection's tag or with a tag already read is dropped.
        if (!range->decode(decoder.structValue()) || !addAthleteRange(range))
            delete range;
    }
}

void VXAthleteDocument::decodeCharts(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != idChartList || !isStruct(decoder))
            continue;
        // The entry is collected in locals first, since the target list is known only after both
        // level and sport have been read, whatever their order.
        std::string level, sport;
        VXChartList names;
        VXDecoder list(decoder.structValue());
        while (list.decodeNext()) {
            if (list.id() == idChartLevel)
                readString(list, level);
            else if (list.id() == idChartSport)
                readString(list, sport);
            else if (list.id() == idChartNames && isStruct(list))
                names = list.listValue();
        }
        // A level and sport for which linkedCharts() returns null are dropped. Otherwise the list
        // is replaced, not merged, so an entry without names empties it.
        if (VXChartList* charts = linkedCharts(level, sport)) {
            VXChartListLock guard;
            *charts = std::move(names);
        }
    }
}

void VXAthleteDocument::decodeMetrics(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != idMetric || !isStruct(decoder))
            continue;
        std::string key;
        // Stays DBL_MAX if the entry has no value field, and setMetric() then receives that
        // marker. An entry without a key is discarded.
        double number = DBL_MAX;
        VXDecoder entry(decoder.structValue());
        while (entry.decodeNext()) {
            if (entry.id() == idMetricKey)
                readString(entry, key);
            else if (entry.id() == idMetricValue)
                number = readDouble(entry);
        }
        if (!key.empty())
            setMetric(key, number);
    }
}

bool VXAthleteDocument::loadDocument(VXReader* reader, std::string const&, std::string& error)
{
    error.clear();
    if (!reader) {
        error = translate("The athlete file cannot be read.");
        return false;
    }
    // Look at the magic without consuming it; a reader that cannot peek reads and rewinds.
    unsigned char head[previousMagicLength] = {};
    unsigned int got = reader->readBytes(head, previousMagicLength, true);
    // An empty input also takes this path. It still yields 0 bytes and ends in the "not an athlete
    // file" error below.
    if (got == 0) {
        got = reader->readBytes(head, previousMagicLength, false);
        reader->rewind();
    }
    // The length is tested before comparing, so a short file cannot match through the zero fill of
    // head. The magic has not been consumed, so loadDocumentZYL3() starts at the beginning of the
    // file.
    if (got >= previousMagicLength && std::memcmp(head, previousMagic, previousMagicLength) == 0) {
        clearAll();
        if (loadDocumentZYL3(reader))
            return true;
        error = translate("The athlete file cannot be read.");
        return false;
    }
    // A native file can be shorter than the 26 bytes asked for. If 20 bytes arrive, the test above
    // fails on length, but 20 is at least 12 and the native magic is still compared.
    if (got < nativeMagicLength || std::memcmp(head, nativeMagic, nativeMagicLength) != 0) {
        error = translate("The file is not an athlete file.");
        return false;
    }
    // The decoder must start at the first section, so the 12 magic bytes that were only peeked at
    // are now really consumed.
    unsigned char skip[nativeMagicLength];
    if (reader->readBytes(skip, nativeMagicLength, false) != nativeMagicLength) {
        error = translate("The athlete file cannot be read.");
        return false;
    }

    // Clearing waits until the header has been accepted, so a file of the wrong kind leaves the
    // current document as it was. It must come before decoding, because absent fields are not
    // reset there and deleted ids are added to the existing set.
    clearAll();
    VXDecoder decoder(reader);
    while (decoder.decodeNext()) {
        if (!isStruct(decoder))
            continue;
        switch (decoder.id()) {
        case idProfile:
            decodeProfile(decoder.structValue());
            break;
        case idVariables:
            _variables.decode(decoder.structValue());
            break;
        case idRanges:
            decodeRanges(decoder.structValue());
            break;
        case VXWorkoutCache::archiveId: {
            VXLock lock("workout cache", _cache.mutex());
            _cache.decode(decoder.structValue());
            break;
        }
        case idCharts:
            decodeCharts(decoder.structValue());
            break;
        case idMetrics:
            decodeMetrics(decoder.structValue());
            break;
        default:
            break;
        }
    }
    // Has to follow the loop, when any variables section in the file has already been decoded.
    initializeMissingVariables();
    return true;
}
