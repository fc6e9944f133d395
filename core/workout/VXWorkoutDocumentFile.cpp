#include "workout/VXWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "runtime/VXApp.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXTranslate.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr unsigned char fileMagic[5] = {'z', 'y', 'l', '4', 0x1A};

enum : unsigned int {
    blockSummary = 4001,
    blockRanges = 4201,
    blockSensorData = 4401,
    blockStoredAthlete = 4601,

    fieldDateTime = 4002,
    fieldDescription = 4003,
    fieldOldNotes = 4004,
    fieldSportType = 4005,
    fieldWorkoutCode = 4006,
    fieldAthleteLastName = 4007,
    fieldAthleteFirstName = 4008,
    fieldAthleteWeight = 4009,
    fieldFtp = 4010,
    fieldMaxHeartRate = 4011,
    fieldThresholdHeartRate = 4012,
    fieldThresholdRunPace = 4013,
    fieldQlWorkoutId = 4015,
    fieldNextRangeNumber = 4016,
    fieldDeviceMake = 4017,
    fieldDeviceModel = 4018,
    fieldOverrideTss = 4019,
    fieldTitle = 4020,
    fieldCalculationVersion = 4021,
    fieldNeedsUpdate = 4022,
    fieldTags = 4024,
    fieldOverrideDistance = 4025,
    fieldOverrideDuration = 4026,
    fieldPlannedTss = 4027,
    fieldPlannedDuration = 4028,
    fieldPlannedDistance = 4029,
    fieldQlWorkoutTitle = 4030,
    fieldQlDescription = 4031,
    fieldQlSportType = 4033,
    fieldQlWorkoutCode = 4034,
    fieldQlPlannedTss = 4035,
    fieldQlPlannedDuration = 4036,
    fieldQlPlannedDistance = 4037,
    fieldQlOverrideTss = 4038,
    fieldQlOverrideDuration = 4039,
    fieldQlOverrideDistance = 4040,
    fieldQlSpare = 4041,
    fieldQlLastModifiedDate = 4042,
    fieldQlLastSync = 4043,
    fieldQlDateTime = 4044,
    fieldQlCoachComments = 4045,
    fieldQlHasDeviceFile = 4046,
    fieldOverrideWork = 4047,
    fieldPlannedWork = 4048,
    fieldOriginalFile = 4049,
    fieldOriginalFileType = 4050,
    fieldThresholdSwimPace = 4051,
    fieldQlAthleteId = 4052,
    fieldQlOverrideWork = 4053,
    fieldQlPlannedWork = 4054,
    fieldQlOriginalDistance = 4055,
    fieldQlOriginalDuration = 4056,
    fieldQlOriginalTss = 4057,
    fieldQlOriginalWork = 4058,
    fieldNotes = 4700,
    fieldNote = 4701,
    fieldCreatedByBuild = 990,
    fieldSavedByBuild = 991,

    fieldTag = 109,
    fieldRange = 4202,
    fieldFrame = 116,

    fieldStoredFirstName = 4602,
    fieldStoredLastName = 4603,
    fieldStoredWeight = 4604,
};

// Hidden channels of earlier builds, dropped on loading.
char const* const retiredChannels[] = {"_aepf", "_cpv", "_event", "_rap4power"};

constexpr unsigned int unknownRemaining = 0xFFFFFFFFu;
constexpr unsigned int maxVarintBytes = 5;

bool readVarint(unsigned char const* bytes, unsigned int size, unsigned int& position, uint32_t& value)
{
    value = 0;
    for (unsigned int count = 0, shift = 0; count < maxVarintBytes; ++count, shift += 7) {
        if (position >= size)
            return false;
        unsigned char const byte = bytes[position++];
        value |= static_cast<uint32_t>(byte & 0x7Fu) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// Whether an archive body is made of whole fields to its last byte, and so is every struct
// inside it. A field cut short, or a length that runs past its struct, is damage that the
// decoder would take for the end of the data.
bool isWholeArchive(unsigned char const* bytes, unsigned int size, unsigned int depth)
{
    if (depth > VXDecoder::maxNestingDepth)
        return false;
    unsigned int position = 0;
    while (position < size) {
        uint32_t tag, value;
        if (!readVarint(bytes, size, position, tag))
            return false;
        switch (tag & 7u) {
        case VXEncoder::wireUnsigned:
        case VXEncoder::wireSigned:
            if (!readVarint(bytes, size, position, value))
                return false;
            break;
        case VXEncoder::wireDouble:
            if (size - position < 8)
                return false;
            position += 8;
            break;
        default:
            if (!readVarint(bytes, size, position, value) || value > size - position)
                return false;
            if ((tag & 7u) == VXEncoder::wireStruct && !isWholeArchive(bytes + position, value, depth + 1))
                return false;
            position += value;
            break;
        }
    }
    return true;
}

bool isWholeArchive(VXStructValue const& value)
{
    return isWholeArchive(value.buffer(), value.size(), 1);
}

// A build number text as a number: leading blanks, an optional sign, then the digits up to the
// first non-digit; no digits read as 0, and a negative number as a very large one.
unsigned int buildNumber(std::string const& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned int>(text[i] - '0');
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu;
    }
    auto const number = static_cast<unsigned int>(value);
    return negative ? 0u - number : number;
}

// The rest of a source that cannot tell its size, gathered as it arrives.
std::string readRest(VXReader* reader)
{
    std::string rest;
    unsigned char buffer[64 * 1024];
    while (unsigned int const n = reader->readBytes(buffer, sizeof buffer, false))
        rest.append(reinterpret_cast<char const*>(buffer), n);
    return rest;
}

} // namespace

// --- Loading ---

bool VXWorkoutDocument::loadDocument(VXReader* reader, std::string const& extension, std::string& error)
{
    clearDocument();
    setDocumentModified(false);
    _loadFailed = false;

    bool result;
    if (extension == defaultExtension()) {
        result = loadDocumentZYL4(reader, error);
    } else if (extension == "fit") {
        result = loadDocumentFIT(reader, error);
    } else if (extension == "tcx") {
        result = loadDocumentTCX(reader, error);
    } else {
        error = translate("Unknown document type.");
        result = false;
    }
    setDocumentModified(false);

    // Only native files carry a build other than the running one, which clearing put there.
    std::string const createdBy = _createdByBuild;
    if (buildNumber(createdBy) < 19) {
        // A file that was cut or damaged says so rather than blaming its build.
        if (result || error.empty())
            error = stringFormat("Your data was created by build %s, which is not supported by this version of %s.",
                                 createdBy.c_str(), theVXApp()->applicationName().c_str());
        result = false;
    }
    if (buildNumber(_savedByBuild) < 79 && _workoutCode == "Custom")
        _workoutCode.clear();
    if (result && (extension != defaultExtension() || buildNumber(_savedByBuild) < 87))
        fixSensorData();

    if (!result) {
        clearDocument();
        _loadFailed = true;
    }
    return result;
}

bool VXWorkoutDocument::loadDocumentZYL4(VXReader* reader, std::string& error)
{
    _createdByBuild.clear();
    _savedByBuild.clear();

    unsigned char magic[sizeof fileMagic];
    if (!reader || reader->readBytes(magic, sizeof magic, false) != sizeof magic ||
        std::memcmp(magic, fileMagic, sizeof magic) != 0)
        return false;

    // The end of the data must be known to tell a field cut by it from the end of the file.
    std::string rest;
    std::unique_ptr<VXMemoryReader> gathered;
    if (reader->remaining() == unknownRemaining) {
        rest = readRest(reader);
        gathered = std::make_unique<VXMemoryReader>(reinterpret_cast<unsigned char const*>(rest.data()),
                                                    static_cast<unsigned int>(rest.size()), reader->path());
        reader = gathered.get();
    }

    bool whole = true;
    VXDecoder decoder(reader);
    while (whole && reader->remaining() > 0) {
        if (!decoder.decodeNext()) {
            whole = false;
            break;
        }
        if (decoder.type() != VXEncoder::wireStruct)
            continue;
        VXStructValue const value = decoder.structValue();
        switch (decoder.id()) {
        case blockSummary:
            whole = isWholeArchive(value) && decodeSummary(value);
            break;
        case blockRanges:
            whole = isWholeArchive(value) && decodeWorkoutRanges(value);
            break;
        case blockSensorData:
            if ((whole = isWholeArchive(value))) {
                std::lock_guard<std::mutex> lock(_contentMutex);
                whole = _frames.decode(value);
            }
            break;
        default:
            // The stored athlete block and anything unknown are not read.
            break;
        }
    }
    if (!whole) {
        error = translate("The workout file is damaged or incomplete.");
        return false;
    }

    removeHiddenChannels();
    return true;
}

void VXWorkoutDocument::removeHiddenChannels()
{
    std::vector<VXDataFrame*> emptied;
    {
        std::lock_guard<std::mutex> lock(_contentMutex);
        for (VXDataFrame* frame : _frames) {
            for (char const* name : retiredChannels)
                frame->deleteVector(name);
            if (frame->count() == 0 || (frame->count() == 1 && frame->vectorByName(kTIME)))
                emptied.push_back(frame);
        }
        for (VXDataFrame* frame : emptied)
            _frames.removeFrame(frame);
    }
    for (VXDataFrame* frame : emptied)
        delete frame;
}

bool VXWorkoutDocument::decodeSummary(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case fieldDateTime:
            _dateTime.decode(decoder.type() == VXEncoder::wireStruct ? decoder.structValue() : VXStructValue(nullptr, 0));
            if (_dateTime.time().serial() == 0)
                _dateTime.setTime(1000u);
            break;
        case fieldTitle:
            _title = decoder.stringValue();
            break;
        case fieldDescription:
            _description = decoder.stringValue();
            break;
        case fieldNotes:
            if (decoder.type() == VXEncoder::wireStruct) {
                VXDecoder notes(decoder.structValue());
                while (notes.decodeNext()) {
                    if (notes.id() != fieldNote || notes.type() != VXEncoder::wireStruct)
                        continue;
                    VXWorkoutNote note;
                    if (note.decode(notes.structValue()))
                        _notes.push_back(note);
                }
            }
            break;
        case fieldOldNotes:
            parseOldNotes(decoder.stringValue());
            break;
        case fieldSportType:
            _sportType = decoder.stringValue();
            break;
        case fieldWorkoutCode:
            _workoutCode = decoder.stringValue();
            break;
        case fieldQlWorkoutId:
            _qlWorkoutId = decoder.intValue();
            break;
        case fieldQlAthleteId:
            _qlAthleteId = decoder.intValue();
            break;
        case fieldQlDateTime:
            _qlDateTime = decoder.stringValue();
            break;
        case fieldQlWorkoutTitle:
            _qlWorkoutTitle = decoder.stringValue();
            break;
        case fieldQlDescription:
            _qlDescription = decoder.stringValue();
            break;
        case fieldQlCoachComments:
            _qlCoachComments = decoder.stringValue();
            break;
        case fieldQlSportType:
            _qlSportType = decoder.intValue();
            break;
        case fieldQlHasDeviceFile:
            _qlHasDeviceFile = decoder.boolValue();
            break;
        case fieldQlWorkoutCode:
            _qlWorkoutCode = decoder.stringValue();
            break;
        case fieldQlPlannedTss:
            _qlPlannedTss = decoder.doubleValue();
            break;
        case fieldQlPlannedDuration:
            _qlPlannedDuration = decoder.doubleValue();
            break;
        case fieldQlPlannedDistance:
            _qlPlannedDistance = decoder.doubleValue();
            break;
        case fieldQlPlannedWork:
            _qlPlannedWork = decoder.doubleValue();
            break;
        case fieldQlOverrideTss:
            _qlOverrideTss = decoder.doubleValue();
            break;
        case fieldQlOverrideDuration:
            _qlOverrideDuration = decoder.doubleValue();
            break;
        case fieldQlOverrideDistance:
            _qlOverrideDistance = decoder.doubleValue();
            break;
        case fieldQlOverrideWork:
            _qlOverrideWork = decoder.doubleValue();
            break;
        case fieldQlOriginalTss:
            _qlOriginalTss = decoder.doubleValue();
            break;
        case fieldQlOriginalDuration:
            _qlOriginalDuration = decoder.doubleValue();
            break;
        case fieldQlOriginalDistance:
            _qlOriginalDistance = decoder.doubleValue();
            break;
        case fieldQlOriginalWork:
            _qlOriginalWork = decoder.doubleValue();
            break;
        case fieldQlSpare:
            _qlSpare = decoder.intValue();
            break;
        case fieldQlLastModifiedDate:
            _qlLastModifiedDate = decoder.stringValue();
            break;
        case fieldQlLastSync:
            _qlLastSync.decode(decoder.type() == VXEncoder::wireStruct ? decoder.structValue() : VXStructValue(nullptr, 0));
            break;
        case fieldNextRangeNumber:
            _nextRangeNumber = decoder.unsignedValue();
            break;
        case fieldCalculationVersion:
            _calculationVersion = static_cast<int>(decoder.unsignedValue());
            break;
        case fieldNeedsUpdate:
            _needsUpdate = decoder.boolValue();
            break;
        case fieldDeviceMake:
            _deviceMake = decoder.stringValue();
            break;
        case fieldDeviceModel:
            _deviceModel = decoder.stringValue();
            break;
        case fieldAthleteLastName:
            _storedAthleteLastName = decoder.stringValue();
            break;
        case fieldAthleteFirstName:
            _storedAthleteFirstName = decoder.stringValue();
            break;
        case fieldAthleteWeight:
            _storedAthleteWeight = decoder.doubleValue();
            break;
        case fieldFtp:
            _storedFtp = decoder.doubleValue();
            break;
        case fieldThresholdHeartRate:
            _storedThresholdHeartRate = decoder.doubleValue();
            break;
        case fieldMaxHeartRate:
            _storedMaxHeartRate = decoder.doubleValue();
            break;
        case fieldThresholdRunPace:
            _storedThresholdRunPace = decoder.doubleValue();
            break;
        case fieldThresholdSwimPace:
            _storedThresholdSwimPace = decoder.doubleValue();
            break;
        case fieldOverrideTss:
            _overrideTss = decoder.doubleValue();
            break;
        case fieldOverrideDuration:
            _overrideDuration = decoder.doubleValue();
            break;
        case fieldOverrideDistance:
            _overrideDistance = decoder.doubleValue();
            break;
        case fieldOverrideWork:
            _overrideWork = decoder.doubleValue();
            break;
        case fieldPlannedTss:
            _plannedTss = decoder.doubleValue();
            break;
        case fieldPlannedDuration:
            _plannedDuration = decoder.doubleValue();
            break;
        case fieldPlannedDistance:
            _plannedDistance = decoder.doubleValue();
            break;
        case fieldPlannedWork:
            _plannedWork = decoder.doubleValue();
            break;
        case fieldOriginalFile:
            _originalFile = decoder.stringValue();
            break;
        case fieldOriginalFileType:
            _originalFileType = decoder.stringValue();
            break;
        case fieldTags:
            if (decoder.type() == VXEncoder::wireStruct) {
                VXDecoder tags(decoder.structValue());
                while (tags.decodeNext()) {
                    if (tags.type() == VXEncoder::wireString)
                        _tags.insert(tags.stringValue());
                }
            }
            break;
        case fieldCreatedByBuild:
            _createdByBuild = decoder.stringValue();
            break;
        case fieldSavedByBuild:
            _savedByBuild = decoder.stringValue();
            break;
        default:
            break;
        }
    }

    if (_sportType == "run")
        _sportType = sportRUN;
    else if (_sportType == "bike")
        _sportType = sportROADBIKE;
    else if (_sportType == "swim")
        _sportType = sportSWIM;
    else if (_sportType == "other")
        _sportType = sportOTHER;

    // Builds before 64 kept the device only in make and model.
    if (buildNumber(_savedByBuild) < 64)
        addDeviceTag();
    return true;
}

void VXWorkoutDocument::addDeviceTag()
{
    std::string tag = _deviceMake;
    if (!_deviceModel.empty()) {
        if (!tag.empty())
            tag += ' ';
        tag += _deviceModel;
    }
    if (!tag.empty())
        addTag(tag);
}

bool VXWorkoutDocument::decodeWorkoutRanges(VXStructValue const& value)
{
    RangeList old;
    {
        std::lock_guard<std::mutex> lock(_contentMutex);
        old.swap(_ranges);
    }
    for (VXWorkoutRangeItem* range : old)
        delete range;

    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != fieldRange)
            continue;
        auto* range = new VXWorkoutRangeItem;
        range->decode(decoder.structValue());
        if (!addWorkoutRange(range))
            delete range;
    }
    return true;
}

// --- Writing ---

void VXWorkoutDocument::encodeSummary(VXEncoder* summary)
{
    _dateTime.encode(summary->structArchive(fieldDateTime));
    summary->encode(fieldTitle, _title);
    summary->encode(fieldDescription, _description);
    VXEncoder* notes = summary->structArchive(fieldNotes);
    for (VXWorkoutNote const& note : _notes)
        note.encode(notes->structArchive(fieldNote));
    summary->encode(fieldSportType, _sportType);
    summary->encode(fieldWorkoutCode, _workoutCode);
    summary->encode(fieldQlWorkoutId, _qlWorkoutId);
    summary->encode(fieldQlAthleteId, _qlAthleteId);
    summary->encode(fieldQlDateTime, _qlDateTime);
    summary->encode(fieldQlWorkoutTitle, _qlWorkoutTitle);
    summary->encode(fieldQlDescription, _qlDescription);
    summary->encode(fieldQlCoachComments, _qlCoachComments);
    summary->encode(fieldQlSportType, _qlSportType);
    summary->encode(fieldQlHasDeviceFile, _qlHasDeviceFile ? 1 : 0);
    summary->encode(fieldQlWorkoutCode, _qlWorkoutCode);
    summary->encode(fieldQlPlannedTss, _qlPlannedTss);
    summary->encode(fieldQlPlannedDuration, _qlPlannedDuration);
    summary->encode(fieldQlPlannedDistance, _qlPlannedDistance);
    summary->encode(fieldQlPlannedWork, _qlPlannedWork);
    summary->encode(fieldQlOverrideTss, _qlOverrideTss);
    summary->encode(fieldQlOverrideDuration, _qlOverrideDuration);
    summary->encode(fieldQlOverrideDistance, _qlOverrideDistance);
    summary->encode(fieldQlOverrideWork, _qlOverrideWork);
    summary->encode(fieldQlOriginalTss, _qlOriginalTss);
    summary->encode(fieldQlOriginalDuration, _qlOriginalDuration);
    summary->encode(fieldQlOriginalDistance, _qlOriginalDistance);
    summary->encode(fieldQlOriginalWork, _qlOriginalWork);
    summary->encode(fieldQlSpare, _qlSpare);
    summary->encode(fieldQlLastModifiedDate, _qlLastModifiedDate);
    _qlLastSync.encode(summary->structArchive(fieldQlLastSync));
    summary->encode(fieldNextRangeNumber, static_cast<unsigned int>(_nextRangeNumber));
    summary->encode(fieldCalculationVersion, static_cast<unsigned int>(_calculationVersion));
    summary->encode(fieldNeedsUpdate, _needsUpdate ? 1 : 0);
    summary->encode(fieldDeviceMake, _deviceMake);
    summary->encode(fieldDeviceModel, _deviceModel);
    // The athlete's values at the workout's date, so the file reads the same without its athlete.
    summary->encode(fieldAthleteLastName, athleteLastName());
    summary->encode(fieldAthleteFirstName, athleteFirstName());
    summary->encode(fieldAthleteWeight, athleteWeight());
    summary->encode(fieldFtp, ftp());
    summary->encode(fieldThresholdHeartRate, thresholdHeartRate());
    summary->encode(fieldMaxHeartRate, maxHeartRate());
    summary->encode(fieldThresholdRunPace, thresholdRunPace());
    summary->encode(fieldThresholdSwimPace, thresholdSwimPace());
    summary->encode(fieldOverrideTss, _overrideTss);
    summary->encode(fieldOverrideDuration, _overrideDuration);
    summary->encode(fieldOverrideDistance, _overrideDistance);
    summary->encode(fieldOverrideWork, _overrideWork);
    summary->encode(fieldPlannedTss, _plannedTss);
    summary->encode(fieldPlannedDuration, _plannedDuration);
    summary->encode(fieldPlannedDistance, _plannedDistance);
    summary->encode(fieldPlannedWork, _plannedWork);
    summary->encode(fieldOriginalFile, _originalFile);
    summary->encode(fieldOriginalFileType, _originalFileType);
    VXEncoder* tags = summary->structArchive(fieldTags);
    for (std::string const& tag : _tags)
        tags->encode(fieldTag, tag);
    _savedByBuild = theVXApp()->applicationVersion();
    summary->encode(fieldCreatedByBuild, _createdByBuild);
    summary->encode(fieldSavedByBuild, _savedByBuild);
}

bool VXWorkoutDocument::writeDocument(VXWriter* writer)
{
    if (!writer || _loadFailed)
        return false;
    if (!writer->writeBytes(fileMagic, sizeof fileMagic))
        return false;
    {
        VXEncoder summary(blockSummary);
        encodeSummary(&summary);
        if (summary.write(writer) == 0)
            return false;
    }
    {
        VXEncoder ranges(blockRanges);
        {
            // The saving thread may not be the one that changes the workout.
            std::lock_guard<std::mutex> lock(_contentMutex);
            for (VXWorkoutRangeItem const* range : _ranges)
                range->encode(&ranges);
        }
        if (ranges.write(writer) == 0)
            return false;
    }
    {
        VXEncoder sensorData(blockSensorData);
        {
            std::lock_guard<std::mutex> lock(_contentMutex);
            _frames.encode(&sensorData);
        }
        if (sensorData.write(writer) == 0)
            return false;
    }
    VXEncoder athlete(blockStoredAthlete);
    athlete.encode(fieldStoredFirstName, _storedAthleteFirstName);
    athlete.encode(fieldStoredLastName, _storedAthleteLastName);
    athlete.encode(fieldStoredWeight, _storedAthleteWeight);
    return athlete.write(writer) != 0;
}

bool VXWorkoutDocument::writeDocumentToFile(std::string const& path, std::string& error)
{
    error.clear();
    if (_loadFailed) {
        error = translate("The workout could not be read completely, so it is not saved.");
        return false;
    }
    VXMemoryWriter writer(path);
    if (!writeDocument(&writer)) {
        error = translate("The workout could not be written.");
        return false;
    }
    std::string const contents(reinterpret_cast<char const*>(writer.data()), writer.size());
    return stringToFile(path, contents, error);
}
