#include "evaluators/VXExprCacheItem.h"

#include "data/VXDataFrame.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

namespace {

constexpr unsigned int idPath = 117;
constexpr unsigned int idLastModified = 118;
constexpr unsigned int idWorkoutDateTime = 4002;
constexpr unsigned int idFrame = 116;

} // namespace

VXExprCacheItem::VXExprCacheItem(std::string const& relativePath)
    : _relativePath(relativePath), _workoutDateTime(nullDateTime), _lastModified(nullDateTime)
{
}

VXExprCacheItem::~VXExprCacheItem()
{
    delete _frame;
}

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
    _lastModified.encode(encoder->structArchive(idLastModified));
    _workoutDateTime.encode(encoder->structArchive(idWorkoutDateTime));
    if (_frame)
        _frame->encode(encoder->structArchive(idFrame));
}

bool VXExprCacheItem::decode(VXStructValue const& value)
{
    _lastModified = nullDateTime;
    setDataFrame(nullptr);
    bool damagedFrame = false;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idPath:
            if (decoder.type() == VXEncoder::wireString)
                _relativePath = decoder.stringValue();
            break;
        case idLastModified:
            if (decoder.type() == VXEncoder::wireStruct && !_lastModified.decode(decoder.structValue()))
                _lastModified = nullDateTime;
            break;
        case idWorkoutDateTime:
            if (decoder.type() == VXEncoder::wireStruct && !_workoutDateTime.decode(decoder.structValue()))
                _workoutDateTime = nullDateTime;
            break;
        case idFrame: {
            auto* frame = new VXDataFrame();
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
    if (damagedFrame)
        _workoutDateTime = nullDateTime;
    return !_relativePath.empty();
}

bool compareExprItemByDate(VXExprCacheItem const* a, VXExprCacheItem const* b)
{
    VXDateTime const da = a->workoutDateTime();
    VXDateTime const db = b->workoutDateTime();
    if (da != db)
        return da < db;
    return a->relativePath() < b->relativePath();
}
