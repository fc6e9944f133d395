/*
 * Exercises a list of data frames that owns its frames, in memory and through its archive form.
 * Helpers build small frames, reduce an encoded list to its body bytes and wrap such bytes as a
 * value to decode, so the archive tests can compare, cut and damage plain strings. The other tests
 * follow ownership: a frame belongs to the list once it is accepted, returns to the caller on
 * removal, and stays with the caller when it is refused.
 */
#include "data/VXDataFrameList.h"

#include "data/VXDataFrame.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Encodes the list into a struct and drops the struct's header, leaving the bytes that decode()
// takes. An empty list therefore gives an empty string.
std::string archiveBody(VXDataFrameList const& list)
{
    VXEncoder encoder(1);
    list.encode(&encoder);
    VXMemoryWriter writer("test");
    encoder.write(&writer);
    std::string const all(reinterpret_cast<char const*>(writer.data()), writer.size());
    std::size_t i = 0;
    // The header is two varints. A byte with the high bit set continues its varint, so the inner
    // loop stops after the first byte without it: 0x96 0x01 is passed as one number. The size
    // check keeps i within the string, so substr() cannot throw.
    for (int varint = 0; varint < 2; ++varint)
        while (i < all.size() && (static_cast<unsigned char>(all[i++]) & 0x80))
            ;
    return all.substr(i);
}

// Takes a non-const reference so that no temporary can bind: the bytes have to stay in a named
// string while the view is decoded.
VXStructValue viewOf(std::string& bytes)
{
    return VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
}

// A frame with the given channels, each holding one value.
VXDataFrame* frameWith(std::vector<std::string> const& names, double value = 1)
{
    // The caller owns the result until a list accepts it.
    auto* frame = new VXDataFrame;
    for (std::string const& name : names)
        frame->createVector(name, 0, 0)->add(value);
    return frame;
}

// Names come in the frame's own iteration order, not in order of creation: a frame made with
// elapsedtime, then power, gives power first.
std::vector<std::string> channelsOf(VXDataFrame const* frame)
{
    std::vector<std::string> names;
    for (auto it = frame->beginVector(); it != frame->endVector(); ++it)
        names.push_back(it->first);
    return names;
}

} // namespace

TEST(VXDataFrameListTest, EmptyList)
{
    VXDataFrameList list;
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.findVector("power"), nullptr);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_TRUE(archiveBody(list).empty());
}

TEST(VXDataFrameListTest, ChannelsLiveInOneFrame)
{
    VXDataFrameList list;
    VXDataFrame* heart = frameWith({"elapsedtime", "heartrate"});
    EXPECT_TRUE(list.addFrame(heart));
    VXDataFrame* power = frameWith({"elapsedtime", "power"});
    EXPECT_TRUE(list.addFrame(power));
    // A refused frame stays with the caller, so the unique_ptr keeps it and only get() is passed.
    std::unique_ptr<VXDataFrame> clash(frameWith({"elapsedtime", "power"}));
    EXPECT_FALSE(list.addFrame(clash.get()));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.findVector("power"), power);
    // Two frames hold this shared channel; the lookup gives the one added first.
    EXPECT_EQ(list.findVector("elapsedtime"), heart);
    EXPECT_EQ(std::as_const(list).findVector("heartrate"), heart);

    // The shared channels are prefixes: anything that begins with them passes.
    VXDataFrame* shared = frameWith({"elapsedtime2", "elapseddistance", "dateOfRide"});
    EXPECT_TRUE(list.addFrame(shared));
    std::unique_ptr<VXDataFrame> empty(new VXDataFrame);
    EXPECT_TRUE(list.addFrame(empty.release()));
    EXPECT_EQ(list.size(), 4);
}

// Adding a frame that is already in the list would make the list own it twice and delete it
// twice; the same pointer is refused, also for frames of shared channels only.
TEST(VXDataFrameListTest, SameFrameTwiceIsRefused)
{
    VXDataFrameList list;
    VXDataFrame* times = frameWith({"elapsedtime"});
    EXPECT_TRUE(list.addFrame(times));
    EXPECT_FALSE(list.addFrame(times));
    EXPECT_EQ(list.size(), 1);
    EXPECT_FALSE(list.addFrame(nullptr));
    // An empty frame has no channel name that could clash, so only the comparison of pointers can
    // refuse it the second time.
    VXDataFrame* empty = new VXDataFrame;
    EXPECT_TRUE(list.addFrame(empty));
    EXPECT_FALSE(list.addFrame(empty));
    EXPECT_EQ(list.size(), 2);
    // Destruction of the list deletes each frame once (checked by the address sanitizer).
}

TEST(VXDataFrameListTest, RemoveAndDelete)
{
    VXDataFrameList list;
    VXDataFrame* heart = frameWith({"heartrate"});
    VXDataFrame* power = frameWith({"power"});
    list.addFrame(heart);
    list.addFrame(power);
    VXDataFrame stranger;
    EXPECT_FALSE(list.removeFrame(&stranger));
    EXPECT_EQ(list.size(), 2);

    EXPECT_TRUE(list.removeFrame(heart));
    EXPECT_EQ(list.findVector("heartrate"), nullptr);
    EXPECT_EQ(heart->vectorByName("heartrate")->value(0), 1);
    // Handed back: the caller may add it again.
    EXPECT_TRUE(list.addFrame(heart));

    // Adding heart again put it at the end: the list went from heart, power to power and then to
    // power, heart. The first frame is now power.
    list.deleteFrame(list.begin());
    EXPECT_EQ(list.findVector("power"), nullptr);
    EXPECT_EQ(list.size(), 1);
    list.clear();
    EXPECT_EQ(list.size(), 0);
}

TEST(VXDataFrameListTest, ArchiveRoundTrip)
{
    VXDataFrameList list;
    list.addFrame(frameWith({"elapsedtime", "power"}, 1));
    list.addFrame(frameWith({"elapsedtime", "heartrate"}, 2));
    list.addFrame(frameWith({"date", "weight"}, 3));
    std::string bytes = archiveBody(list);

    VXDataFrameList decoded;
    // Decoding replaces what the list held: these two frames are gone afterwards and three remain,
    // not five.
    decoded.addFrame(frameWith({"old"}));
    decoded.addFrame(frameWith({"older"}));
    EXPECT_TRUE(decoded.decode(viewOf(bytes)));
    ASSERT_EQ(decoded.size(), 3);
    auto it = decoded.begin();
    EXPECT_EQ(channelsOf(*it), (std::vector<std::string>{"power", "elapsedtime"}));
    EXPECT_EQ((*it)->vectorByName("power")->value(0), 1);
    ++it;
    EXPECT_EQ(channelsOf(*it), (std::vector<std::string>{"heartrate", "elapsedtime"}));
    ++it;
    EXPECT_EQ(channelsOf(*it), (std::vector<std::string>{"date", "weight"}));
    EXPECT_EQ((*it)->vectorByName("weight")->value(0), 3);
    EXPECT_EQ(archiveBody(decoded), bytes);

    // The archive is trusted: clashing frames are all read.
    VXDataFrame clash;
    clash.createVector("power", 1, 1);
    VXEncoder encoder(1);
    clash.encode(encoder.structArchive(116));
    clash.encode(encoder.structArchive(116));
    // Only structs under key 116 become frames. A number under the same key and the unknown keys
    // 117 and 118 are passed over without failing the decode, so two frames result.
    encoder.encode(116u, 5u);
    encoder.encode(117u, std::string("skip"));
    encoder.structArchive(118);
    VXMemoryWriter writer("t");
    encoder.write(&writer);
    std::string all(reinterpret_cast<char const*>(writer.data()), writer.size());
    VXDecoder outer(viewOf(all));
    ASSERT_TRUE(outer.decodeNext());
    VXDataFrameList twice;
    EXPECT_TRUE(twice.decode(outer.structValue()));
    EXPECT_EQ(twice.size(), 2);
}

TEST(VXDataFrameListTest, DamagedArchives)
{
    VXDataFrameList list;
    list.addFrame(frameWith({"elapsedtime", "power"}, 250));
    list.addFrame(frameWith({"elapsedtime", "heartrate", "notes"}, 140));
    std::string const bytes = archiveBody(list);
    std::vector<std::size_t> boundaries = {0};
    {
        VXDataFrameList first;
        // The list takes ownership, so it gets a copy of the frame; sharing the pointer would
        // delete it twice.
        first.addFrame(new VXDataFrame(**list.begin()));
        boundaries.push_back(archiveBody(first).size());
        boundaries.push_back(bytes.size());
    }
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        std::string part = bytes.substr(0, cut);
        VXDataFrameList decoded;
        // Frames follow one another with no count before them, so a cut exactly between two frames
        // is a valid shorter archive: 0 bytes give no frame, the first frame's length gives one. A
        // cut at any other place must make decode() fail.
        bool const whole = cut == boundaries[0] || cut == boundaries[1];
        EXPECT_EQ(decoded.decode(viewOf(part)), whole) << cut;
        if (whole) {
            EXPECT_EQ(decoded.size(), cut == 0 ? 0 : 1);
        }
    }
    // Flips the lowest bit, the varint continuation bit, then all bits of every byte; 0x05 becomes
    // 0x04, 0x85 and 0xFA. A flip may only change a stored value and still decode, so the result
    // of decode() is not checked. Whatever was read must still be a list that can be copied and
    // destroyed.
    for (std::size_t at = 0; at < bytes.size(); ++at)
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            VXDataFrameList decoded;
            decoded.decode(viewOf(damaged));
            VXDataFrameList copy(decoded);
            EXPECT_EQ(copy.size(), decoded.size());
        }
}

TEST(VXDataFrameListTest, CopiesAreIndependent)
{
    VXDataFrameList list;
    list.setTag("source");
    list.addFrame(frameWith({"power"}, 100));
    list.addFrame(frameWith({"heartrate"}, 120));

    VXDataFrameList copy(list);
    // The copy takes the frames but not the tag; assignment below likewise leaves the target's own
    // tag in place while replacing its frames.
    EXPECT_TRUE(copy.tag().empty());
    ASSERT_EQ(copy.size(), 2);
    EXPECT_NE(*copy.begin(), *list.begin());
    // The source channel grows to two values while the copy's keeps one, so the frames themselves
    // were duplicated, not just the pointers.
    list.findVector("power")->vectorByName("power")->add(5.0);
    EXPECT_EQ(copy.findVector("power")->vectorByName("power")->length(), 1u);
    list.deleteFrame(list.begin());
    EXPECT_NE(copy.findVector("power"), nullptr);

    VXDataFrameList assigned;
    assigned.setTag("kept");
    assigned.addFrame(frameWith({"cadence"}));
    assigned = copy;
    EXPECT_EQ(assigned.tag(), "kept");
    EXPECT_EQ(assigned.size(), 2);
    EXPECT_EQ(assigned.findVector("cadence"), nullptr);
    // Assigning a list to itself must not delete the frames it is about to copy.
    VXDataFrameList& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.size(), 2);
}
