#include "workout/VXWorkoutDocument.h"

#include "athlete/VXAthleteDocument.h"
#include "data/VXDataFrame.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXSaveTelling.h"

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

    fieldRange = 4202,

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
    _startUndated = false;

    bool result;
    if (extension == defaultExtension()) {
        result = loadDocumentZYL4(reader, error);
    } else if (extension == "fit") {
        result = loadDocumentFIT(reader, error);
    } else if (extension == "tcx") {
        result = loadDocumentTCX(reader, error);
    } else if (extension == "srm") {
        result = loadDocumentSRM(reader, error);
    } else if (extension == "zrm") {
        result = loadDocumentZRM(reader, error);
    } else if (extension == "json") {
        result = loadDocumentJSON(reader, error);
    } else if (extension == "log") {
        result = loadDocumentLOG(reader, error);
    } else if (extension == "zyl") {
        result = loadDocumentZYL3(reader, error);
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
                                 createdBy.c_str(), theVXPlatform()->applicationName().c_str());
        result = false;
        clearDocument();
    }
    if (buildNumber(_savedByBuild) < 79 && _workoutCode == "Custom")
        _workoutCode.clear();
    if (result && (extension != defaultExtension() || buildNumber(_savedByBuild) < 87))
        fixSensorData();

    // A reader that failed leaves what it read, the imported original file above all; the
    // document is marked so that it is never saved over a file.
    if (!result)
        _loadFailed = true;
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

bool VXWorkoutDocument::writeDocument(VXWriter* writer)
{
    if (!writer || _loadFailed)
        return false;
    // The ranges and samples are encoded before the summary, which holds the kept original: its
    // compression may still run beside the import, and ends meanwhile. The file keeps its order.
    VXEncoder ranges(blockRanges);
    {
        // The saving thread may not be the one that changes the workout.
        std::lock_guard<std::mutex> lock(_contentMutex);
        for (VXWorkoutRangeItem const* range : _ranges)
            range->encode(&ranges);
    }
    VXEncoder sensorData(blockSensorData);
    {
        std::lock_guard<std::mutex> lock(_contentMutex);
        _frames.encode(&sensorData);
    }
    VXEncoder summary(blockSummary);
    encodeSummary(&summary);
    if (!writer->writeBytes(fileMagic, sizeof fileMagic))
        return false;
    if (summary.write(writer) == 0 || ranges.write(writer) == 0 || sensorData.write(writer) == 0)
        return false;
    VXEncoder athlete(blockStoredAthlete);
    athlete.encode(fieldStoredFirstName, _storedAthleteFirstName);
    athlete.encode(fieldStoredLastName, _storedAthleteLastName);
    athlete.encode(fieldStoredWeight, _storedAthleteWeight);
    return athlete.write(writer) != 0;
}

bool VXWorkoutDocument::writeDocumentToFile(std::string const& path, std::string& error)
{
    error.clear();
    setWriteFailure(0);
    if (_loadFailed) {
        error = translate("The workout could not be read completely, so it is not saved.");
        return false;
    }
    VXMemoryWriter writer(path);
    if (!writeDocument(&writer)) {
        error = translate("The workout could not be written.");
        return false;
    }
    int cause = 0;
    bool const written =
        stringToFile(path, std::string_view(reinterpret_cast<char const*>(writer.data()), writer.size()), error, cause);
    setWriteFailure(cause);
    if (!written)
        return false;
    VXSaveTelling::saved(path);
    // The athlete's entry follows each of our writes at once: two of them within one tick of the
    // file clock leave stamps that its refresh cannot tell apart.
    if (VXAthleteDocument* athlete = athleteDocument(); athlete && path == absolutePath())
        athlete->workoutWritten(*this);
    return true;
}

void VXWorkoutDocument::programChangesLeftUnsaved(std::string const& error)
{
    if (VXAthleteDocument* athlete = athleteDocument())
        athlete->workoutLeftUnsaved(*this, error);
}

void VXWorkoutDocument::personsChangesLost(std::string const& error)
{
    // Its file keeps the figures of its last save: they follow the athlete at the next refresh.
    if (VXAthleteDocument* athlete = athleteDocument())
        athlete->workoutLeftUnsaved(*this, error);
}
