#pragma once

#include "runtime/VXDateTime.h"
#include "runtime/VXFileStamp.h"
#include "runtime/VXObject.h"

#include <string>

class VXDataFrame;

// One workout's result of a cached sub-expression, keyed by the workout file's path relative to
// the athlete's folder. Owns its frame.
class VXExprCacheItem : public VXObject {
public:
    explicit VXExprCacheItem(std::string const& relativePath);
    ~VXExprCacheItem() override;

    VXExprCacheItem(VXExprCacheItem const&) = delete;
    VXExprCacheItem& operator=(VXExprCacheItem const&) = delete;

    std::string const& relativePath() const { return _relativePath; }
    VXDateTime workoutDateTime() const { return _workoutDateTime; }
    VXDateTime lastModified() const { return _file.time; }
    void setWorkoutDateTime(VXDateTime const& dateTime) { _workoutDateTime = dateTime; }
    void setLastModified(VXDateTime const& dateTime) { _file = VXFileStamp(dateTime); }
    // The workout file as the result was computed from it; its size and finer time are stored
    // too, so a rewrite within one tick of the file clock is computed again.
    VXFileStamp const& fileStamp() const { return _file; }
    void setFileStamp(VXFileStamp const& stamp) { _file = stamp; }

    VXDataFrame* dataFrame() const { return _frame; }
    // Releases the frame held and takes the new one (null allowed).
    void setDataFrame(VXDataFrame* frame);

    void encode(VXEncoder* encoder) const override;
    // True when the item has a path afterwards. A frame that is present but does not decode
    // leaves the item without a frame and without a workout date-time, so it is computed again.
    bool decode(VXStructValue const& value) override;

private:
    std::string _relativePath;
    VXDateTime _workoutDateTime;
    VXFileStamp _file;
    VXDataFrame* _frame = nullptr;
};

// Earlier workout first; equal date-times by byte-wise path.
bool compareExprItemByDate(VXExprCacheItem const* a, VXExprCacheItem const* b);
