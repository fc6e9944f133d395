/*
 * Holds the cached result for one workout file: its path, the file's stamp, the workout's date and
 * the computed frame, which the item owns. Encoding and decoding mirror each other through
 * numbered fields, and decoding accepts them in any order. Conclusions that depend on more than
 * one field are therefore drawn only after the last one is read.
 */
#include "evaluators/VXExprCacheItem.h"

#include "data/VXDataFrame.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

namespace {

constexpr unsigned int idPath = 117;
constexpr unsigned int idLastModified = 118;
constexpr unsigned int idWorkoutDateTime = 4002;
constexpr unsigned int idFrame = 116;
constexpr unsigned int idFileSize = 4003;
constexpr unsigned int idFileNanoseconds = 4004;

} // namespace

VXExprCacheItem::VXExprCacheItem(std::string const& relativePath)
    : _relativePath(relativePath), _workoutDateTime(nullDateTime)
{
}

VXExprCacheItem::~VXExprCacheItem()
{
    delete _frame;
}

// Takes ownership of the frame and frees the previous one. Without the test for the same pointer,
// setting the current frame again would delete it and keep a dangling pointer.
void VXExprCacheItem::setDataFrame(VXDataFrame* frame)
{
    if (frame == _frame)
        return;
    delete _frame;
    _frame = frame;
}

void VXExprCacheItem::encode(VXEncoder* encoder) const
{
    encoder->encode(idPath, _relativePath);
    _file.time.encode(encoder->structArchive(idLastModified));
    // Size and nanoseconds are written as a pair or not at all; decoding needs both to mark the
    // stamp as detailed again.
    if (_file.detailed) {
        // A double keeps every size a file can have exactly.
        encoder->encode(idFileSize, static_cast<double>(_file.size));
        encoder->encode(idFileNanoseconds, static_cast<unsigned int>(_file.nanoseconds));
    }
    _workoutDateTime.encode(encoder->structArchive(idWorkoutDateTime));
    if (_frame)
        _frame->encode(encoder->structArchive(idFrame));
}

bool VXExprCacheItem::decode(VXStructValue const& value)
{
    _file = VXFileStamp();
    setDataFrame(nullptr);
    bool damagedFrame = false;
    bool sized = false;
    bool timed = false;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idPath:
            if (decoder.type() == VXEncoder::wireString)
                _relativePath = decoder.stringValue();
            break;
        case idLastModified:
            // A failed decode may have changed part of the value, so it is reset to the null date.
            if (decoder.type() == VXEncoder::wireStruct && !_file.time.decode(decoder.structValue()))
                _file.time = nullDateTime;
            break;
        case idFileSize:
            sized = _file.takeArchivedSize(decoder);
            break;
        case idFileNanoseconds:
            timed = _file.takeArchivedNanoseconds(decoder);
            break;
        case idWorkoutDateTime:
            if (decoder.type() == VXEncoder::wireStruct && !_workoutDateTime.decode(decoder.structValue()))
                _workoutDateTime = nullDateTime;
            break;
        case idFrame: {
            auto* frame = new VXDataFrame();
            // The type is tested first, so a field of another type is not read as a structure and
            // counts as damaged.
            if (decoder.type() == VXEncoder::wireStruct && frame->decode(decoder.structValue())) {
                setDataFrame(frame);
                damagedFrame = false;
            } else {
                delete frame;
                setDataFrame(nullptr);
                damagedFrame = true;
            }
            break;
        }
        default:
            break;
        }
    }
    // Done after the loop because the date may be stored behind the frame and would otherwise
    // overwrite the reset.
    if (damagedFrame)
        _workoutDateTime = nullDateTime;
    _file.detailed = sized && timed;
    // The document keys its items by path, so one without a path is reported as unusable and its
    // caller discards it.
    return !_relativePath.empty();
}

// Workouts with the same date are ordered by path, so the sorted order does not depend on the
// order they came in.
bool compareExprItemByDate(VXExprCacheItem const* a, VXExprCacheItem const* b)
{
    VXDateTime const da = a->workoutDateTime();
    VXDateTime const db = b->workoutDateTime();
    if (da != db)
        return da < db;
    return a->relativePath() < b->relativePath();
}
