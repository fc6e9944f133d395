#pragma once

#include "runtime/VXObject.h"

#include <list>
#include <string>

class VXDataFrame;
class VXEncoder;
class VXStructValue;

// An owning, ordered list of frames in which every channel other than the shared x channels
// (elapsed time, elapsed distance, date) lives in one frame only.
class VXDataFrameList : public VXObject {
public:
    using iterator = std::list<VXDataFrame*>::iterator;
    using const_iterator = std::list<VXDataFrame*>::const_iterator;

    VXDataFrameList();
    // Deep copies; the tag is not copied.
    VXDataFrameList(VXDataFrameList const& other);
    VXDataFrameList& operator=(VXDataFrameList const& other);
    ~VXDataFrameList() override;

    void clear();
    // Takes ownership on success. Refuses a frame whose channel another frame holds, a null
    // frame, and a frame that is already in the list.
    bool addFrame(VXDataFrame* frame);
    // Hands the frame back to the caller; false when it is not in the list.
    bool removeFrame(VXDataFrame* frame);
    void deleteFrame(iterator position);
    VXDataFrame* findVector(std::string const& name);
    VXDataFrame const* findVector(std::string const& name) const;

    int size() const { return static_cast<int>(_frames.size()); }
    iterator begin() { return _frames.begin(); }
    iterator end() { return _frames.end(); }
    const_iterator begin() const { return _frames.begin(); }
    const_iterator end() const { return _frames.end(); }

    void encode(VXEncoder* encoder) const override;
    // Reads every frame field, trusting the archive's channel layout; false when the archive is
    // cut short or a frame in it is damaged (the frames read stay in the list).
    bool decode(VXStructValue const& value) override;

private:
    void copyFrames(VXDataFrameList const& other);

    std::list<VXDataFrame*> _frames;
};
