/*
 * Keeps an ordered list of heap-allocated frames and deletes them when the list is cleared,
 * assigned over or destroyed. Frames come in through addFrame, which uses findVector to refuse a
 * channel that another frame already holds, through copyFrames, or through decode. removeFrame
 * gives a frame back undeleted, while deleteFrame destroys it. An archive holds one struct field
 * per frame, in list order, and decode rebuilds the list from those fields.
 */
#include "data/VXDataFrameList.h"

#include "data/VXDataFrame.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <algorithm>

namespace {

// encode writes this field id and decode looks for it, so changing it makes existing archives read
// as empty lists.
constexpr unsigned int frameId = 116;

// Channels that every frame of a list may hold: the x axes.
bool isSharedChannel(std::string const& name)
{
    return startsWith(name, kTIME) || startsWith(name, kDISTANCE) || startsWith(name, vDATE);
}

} // namespace

VXDataFrameList::VXDataFrameList() = default;

VXDataFrameList::VXDataFrameList(VXDataFrameList const& other) : VXObject()
{
    copyFrames(other);
}

VXDataFrameList& VXDataFrameList::operator=(VXDataFrameList const& other)
{
    // Without this, clear would delete the very frames that are about to be copied.
    if (this == &other)
        return *this;
    clear();
    copyFrames(other);
    return *this;
}

VXDataFrameList::~VXDataFrameList()
{
    clear();
}

void VXDataFrameList::copyFrames(VXDataFrameList const& other)
{
    for (VXDataFrame const* frame : other._frames)
        if (frame)
            _frames.push_back(new VXDataFrame(*frame));
}

void VXDataFrameList::clear()
{
    for (VXDataFrame* frame : _frames)
        delete frame;
    _frames.clear();
}

bool VXDataFrameList::addFrame(VXDataFrame* frame)
{
    // Owning one frame twice would delete it twice.
    if (!frame || std::find(_frames.begin(), _frames.end(), frame) != _frames.end())
        return false;
    // The check is finished before the list changes, so a refused frame still belongs to the
    // caller.
    for (auto it = frame->beginVector(); it != frame->endVector(); ++it)
        if (!isSharedChannel(it->first) && findVector(it->first))
            return false;
    _frames.push_back(frame);
    return true;
}

bool VXDataFrameList::removeFrame(VXDataFrame* frame)
{
    auto const it = std::find(_frames.begin(), _frames.end(), frame);
    if (it == _frames.end())
        return false;
    _frames.erase(it);
    return true;
}

void VXDataFrameList::deleteFrame(iterator position)
{
    if (position == _frames.end())
        return;
    delete *position;
    _frames.erase(position);
}

// Several frames may hold a shared channel; the earliest in the list wins.
VXDataFrame* VXDataFrameList::findVector(std::string const& name)
{
    for (VXDataFrame* frame : _frames)
        if (frame && frame->vectorByName(name))
            return frame;
    return nullptr;
}

VXDataFrame const* VXDataFrameList::findVector(std::string const& name) const
{
    for (VXDataFrame const* frame : _frames)
        if (frame && frame->vectorByName(name))
            return frame;
    return nullptr;
}

void VXDataFrameList::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    for (VXDataFrame const* frame : _frames)
        if (frame)
            frame->encode(encoder->structArchive(frameId));
}

bool VXDataFrameList::decode(VXStructValue const& value)
{
    clear();
    unsigned int expected = 0;
    // Fields with another id or type are skipped below but still counted, so only a decoder that
    // stops early makes the totals differ.
    bool ok = VXDataFrame::countWholeFields(value, expected);
    unsigned int fields = 0;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        ++fields;
        if (decoder.type() != VXEncoder::wireStruct || decoder.id() != frameId)
            continue;
        auto* frame = new VXDataFrame;
        // A damaged frame keeps what it read, and the list says the archive was damaged.
        if (!frame->decode(decoder.structValue()))
            ok = false;
        _frames.push_back(frame);
    }
    return ok && fields == expected;
}
