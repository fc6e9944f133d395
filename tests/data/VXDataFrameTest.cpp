/*
 * Tests a frame of named sample vectors: which storage a channel name gets, in what order names
 * are visited, who owns a vector, how rows come and go, and how a frame is turned into bytes and
 * back. The archive tests build a frame, take its bytes with archiveBody, wrap them with viewOf
 * and decode them into another frame, which is compared by name order and element by element. The
 * later ones cut or alter those bytes and check what is still readable. The bytes must stay in a
 * named string while a view or decoder reads them. Tests share no state; each builds its own
 * frames.
 */
#include "data/VXDataFrame.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Marks a missing sample. It is the largest finite double, so it can stand in the value lists
// below like a plain number.
constexpr double NA = DBL_MAX;

// The body of an object's archive: what its owner's struct would hold.
template <class T> std::string archiveBody(T const& object)
{
    // The object is encoded straight into the top encoder, so the writer's output starts with a
    // header that decode() must not see. The steps below remove it and leave the fields alone.
    VXEncoder encoder(1);
    object.encode(&encoder);
    VXMemoryWriter writer("test");
    encoder.write(&writer);
    std::string const all(reinterpret_cast<char const*>(writer.data()), writer.size());
    std::size_t i = 0;
    // The header is two varints. In a varint a set high bit means that another byte follows, so
    // each round drops bytes up to and including the first one below 0x80: 0x96 0x01 goes as one
    // number. The size check ends the scan on short output.
    for (int varint = 0; varint < 2; ++varint)
        while (i < all.size() && (static_cast<unsigned char>(all[i++]) & 0x80))
            ;
    // When nothing follows the header, i equals the size and substr gives an empty string instead
    // of throwing. That is the result for an empty frame.
    return all.substr(i);
}

// The view is built on the string's own buffer, so the string must outlive its readers and must
// not be resized meanwhile. The non-const reference gives a writable data() and also refuses a
// temporary, whose bytes would be gone after the statement.
VXStructValue viewOf(std::string& bytes)
{
    return VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
}

// Keeps the order of iteration, so comparing the result checks the sorting of a frame as well as
// its contents.
std::vector<std::string> namesOf(VXDataFrame const& frame)
{
    std::vector<std::string> names;
    for (auto it = frame.beginVector(); it != frame.endVector(); ++it)
        names.push_back(it->first);
    return names;
}

// Sizes the vector first and then overwrites the zeros by index, whereas fill() appends to a
// vector that a frame already holds.
VXVector numbers(std::vector<double> const& values)
{
    VXVector v = VXVector::repV(static_cast<unsigned int>(values.size()), 0.0);
    for (unsigned int i = 0; i < values.size(); ++i)
        v.set(i, values[i]);
    return v;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper, not
// the test that called it.
void fill(VXVector* v, std::vector<double> const& values)
{
    ASSERT_NE(v, nullptr);
    for (double x : values)
        v->add(x);
}

// A frame holding every storage kind and multiplier, not-available values, a text channel and
// a slice of a longer storage.
VXDataFrame everyKind()
{
    VXDataFrame frame;
    // The decimals fit the multiplier of each integer channel, so a round trip can be compared
    // exactly: 0.00001 times 100000 is 1 in elapseddistance, and 47.1234567 times 1e7 is 471234567
    // in latitude. The very large and very small values go to "y", which is stored as double.
    fill(frame.createVector("power", 0, 0), {100, 250, NA, 320, 0});
    fill(frame.createVector("speed", 0, 0), {10.5, 11.2, 12.8, NA, 0});
    fill(frame.createVector("smoothnessleft", 0, 0), {0.125, 0.5, 0.75, 0.001, NA});
    fill(frame.createVector("elapsedtime", 0, 0), {1, 2, 3.5, 4.25, 5.125});
    fill(frame.createVector("elapseddistance", 0, 0), {0.00001, 0.5, 1.25, 2.00002, 3});
    fill(frame.createVector("latitude", 0, 0), {47.1234567, -33.9, 0, NA, 89.9999999});
    fill(frame.createVector("y", 0, 0), {1e-300, -2.5e200, 3.14159, NA, 42});
    VXVector* notes = frame.createStringVector("notes", 0, 0);
    notes->add(std::string("first"));
    notes->add(std::string(""));
    notes->add(std::string("--"));
    notes->add(std::string("ünïcode ✓"));
    notes->add(std::string("last"));
    // The bounds count from 0 and both are included: elements 4 to 8 of 1..20 are 5, 6, 7, 8 and
    // 9. The slice has five elements like the other channels, while its storage has twenty.
    frame.addVector("x", VXVector::seqV(1, 20, 1).sliceV(4, 8));
    return frame;
}

} // namespace

// The name alone picks the storage type and the multiplier. Names are not matched by substring or
// without regard to case: "elapseddistance" is an integer channel but "distance" is a double, and
// "Power" is a double although "power" is an integer. Unknown names, the empty one included, fall
// back to double with multiplier 1.
TEST(VXDataFrameTest, StorageFollowsTheChannelName)
{
    struct Case {
        char const* name;
        VXVectorStorageBase::StorageType kind;
        double multiplier;
    };
    auto const I = VXVectorStorageBase::storageInteger;
    auto const D = VXVectorStorageBase::storageDouble;
    auto const S = VXVectorStorageBase::storageString;
    Case const cases[] = {
        {"power", I, 1}, {"powerleft", I, 1}, {"heartrate", I, 1}, {"cadence", I, 1}, {"temperature", I, 1},
        {"torqueleft", I, 1}, {"torqueright", I, 1}, {"forceleft", I, 1}, {"forceright", I, 1},
        {"crankposition", I, 1}, {"torque", I, 10}, {"speed", I, 10}, {"elevation", I, 10},
        {"elevationchange", I, 10}, {"_elevation", I, 10}, {"effectivenessleft", I, 1000},
        {"effectivenessright", I, 1000}, {"smoothnessleft", I, 1000}, {"smoothnessright", I, 1000},
        {"smoothness", I, 1000}, {"balance", I, 1000}, {"elapsedtime", I, 1000},
        {"elapseddistance", I, 100000}, {"latitude", I, 1e7}, {"longitude", I, 1e7}, {"notes", S, 1},
        {"desc", S, 1}, {"descending", S, 1}, {"description", S, 1}, {"sport", S, 1}, {"subsport", S, 1},
        {"code", S, 1}, {"title", S, 1}, {"stroketype", S, 1}, {"filepath", S, 1}, {"distance", D, 1},
        {"y", D, 1}, {"x", D, 1}, {"Power", D, 1}, {"", D, 1}, {"$", D, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        VXDataFrame frame;
        // With 4 and 2 the vector shows two elements over a storage of four. In numeric channels
        // the first of these elements must read as not available, not as 0.
        VXVector* v = frame.createVector(c.name, 4, 2);
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->storage(), nullptr);
        EXPECT_EQ(v->storage()->type(), c.kind);
        EXPECT_EQ(v->storage()->multiplier(), c.multiplier);
        EXPECT_EQ(v->length(), 2u);
        EXPECT_EQ(v->storage()->count(), 4u);
        if (c.kind != S) {
            EXPECT_TRUE(v->isNA(0));
        }
    }
}

// The same name gives integers through createVector; here the method decides and the name does
// not. Of the arguments 3 and 5 the length is again the smaller. A second request for a taken name
// gives null and no second vector.
TEST(VXDataFrameTest, StringVectorsAreTextWhateverTheName)
{
    VXDataFrame frame;
    VXVector* v = frame.createStringVector("power", 3, 5);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->hasStrings());
    EXPECT_EQ(v->length(), 3u);
    EXPECT_EQ(frame.createStringVector("power", 1, 1), nullptr);
}

// The names are created in a scrambled order, so the expected list can come only from the
// comparison. Known channels go first in a fixed order, with "powerleft" right behind "power"; the
// rest follow by byte value, from "$" (0x24) over "B" and "_" to the small letters. "_elevation"
// is stored like "elevation" but sorts with the unranked names.
TEST(VXDataFrameTest, ChannelOrder)
{
    VXDataFrame frame;
    for (char const* name : {"y", "elapsedtime", "x", "cadence", "power", "heartrate", "_elevation", "$",
                             "elapseddistance", "longitude", "latitude", "torque", "temperature", "elevation",
                             "speed", "rowpace", "powerleft", "a", "ab", "B"})
        ASSERT_NE(frame.createVector(name, 0, 0), nullptr) << name;
    std::vector<std::string> const expected = {"power", "powerleft", "heartrate", "cadence", "rowpace", "speed",
                                               "elevation", "temperature", "torque", "latitude", "longitude",
                                               "elapsedtime", "elapseddistance", "$", "B", "_elevation", "a", "ab",
                                               "x", "y"};
    EXPECT_EQ(namesOf(frame), expected);

    // A name must not be less than itself, or an ordered container could not tell that two equal
    // names are one. A prefix sorts before the longer name. In the last check 0x7A is compared
    // with 0xC3; as signed bytes 0xC3 would be negative and come first.
    CompareVectorName const less;
    EXPECT_FALSE(less("power", "power"));
    EXPECT_TRUE(less("a", "ab"));
    EXPECT_FALSE(less("ab", "a"));
    // Bytes compare unsigned, so UTF-8 text sorts after ASCII.
    EXPECT_TRUE(less("z", "\xc3\xa9"));
}

// Follows one vector from creation to deletion. Pointers returned by the frame stay its property
// until removeVector hands one over.
TEST(VXDataFrameTest, CreateAddRemoveAndDelete)
{
    VXDataFrame frame;
    VXVector* power = frame.createVector("power", 0, 0);
    ASSERT_NE(power, nullptr);
    power->add(200.0);
    EXPECT_EQ(frame.createVector("power", 3, 3), nullptr);
    EXPECT_EQ(frame.vectorByName("power"), power);
    EXPECT_EQ(frame.vectorByName("power")->value(0), 200);
    // Adding under a taken name is refused just like creating: the stored vector keeps its 200 and
    // the count stays 1.
    EXPECT_EQ(frame.addVector("power", numbers({1})), nullptr);
    EXPECT_EQ(frame.count(), 1u);

    VXVector v = numbers({1, 2, 3});
    // The frame keeps a vector object of its own, but over the same samples as v: writing 9
    // through stored also changes the first element of v from 1 to 9. Code that needs independent
    // data has to copy the samples itself.
    VXVector* stored = frame.addVector("y", v);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &v);
    stored->set(0, 9.0);
    EXPECT_EQ(v.value(0), 9);

    // Removing gives the very pointer that was stored and passes ownership to the caller, hence
    // the delete below. deleteVector, in contrast, destroys the vector and reports only whether
    // there was one.
    VXVector* removed = frame.removeVector("y");
    EXPECT_EQ(removed, stored);
    EXPECT_EQ(frame.vectorByName("y"), nullptr);
    EXPECT_EQ(frame.removeVector("y"), nullptr);
    delete removed;

    EXPECT_FALSE(frame.deleteVector("y"));
    EXPECT_TRUE(frame.deleteVector("power"));
    EXPECT_EQ(frame.count(), 0u);

    frame.createVector("a", 1, 1);
    frame.createVector("b", 1, 1);
    // Deleting by position takes the first vector in sorted order, here "a".
    EXPECT_TRUE(frame.deleteVector(frame.beginVector()));
    EXPECT_EQ(namesOf(frame), std::vector<std::string>{"b"});
    frame.clear();
    EXPECT_EQ(frame.count(), 0u);
    EXPECT_EQ(frame.beginVector(), frame.endVector());
}

// A single value becomes a frame with one vector named "y", of doubles for a number and of strings
// for text.
TEST(VXDataFrameTest, FramesFromValues)
{
    VXDataFrame number(2.5);
    ASSERT_NE(number.vectorByName("y"), nullptr);
    EXPECT_EQ(number.vectorByName("y")->value(0), 2.5);
    EXPECT_EQ(number.vectorByName("y")->storage()->type(), VXVectorStorageBase::storageDouble);

    // NaN and the infinities still produce one row, but it reads as not available, so later
    // arithmetic does not meet a non-finite number.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        VXDataFrame frame(bad);
        ASSERT_EQ(frame.vectorByName("y")->length(), 1u);
        EXPECT_TRUE(frame.vectorByName("y")->isNA(0));
    }

    VXDataFrame text(std::string("hello"));
    ASSERT_NE(text.vectorByName("y"), nullptr);
    EXPECT_TRUE(text.vectorByName("y")->hasStrings());
    EXPECT_EQ(text.vectorByName("y")->stringValue(0), "hello");
}

// Copying and assigning differ. The copy constructor takes over the names and shares the samples,
// so a write to the copy shows in the source. Assignment only adds what the target lacks: its
// "power" keeps the single 7, and "y" arrives from the source.
TEST(VXDataFrameTest, CopiesShareSamplesAndAssignmentKeepsPresentNames)
{
    VXDataFrame source;
    fill(source.createVector("power", 0, 0), {100, 200});
    fill(source.createVector("y", 0, 0), {1, 2});

    VXDataFrame copy(source);
    EXPECT_EQ(namesOf(copy), namesOf(source));
    copy.vectorByName("y")->set(0, 5.0);
    EXPECT_EQ(source.vectorByName("y")->value(0), 5);

    VXDataFrame target;
    fill(target.createVector("power", 0, 0), {7});
    target = source;
    EXPECT_EQ(target.vectorByName("power")->length(), 1u);
    EXPECT_EQ(target.vectorByName("power")->value(0), 7);
    EXPECT_EQ(target.vectorByName("y")->value(1), 2);

    VXDataFrame& self = target;
    // Both names are already present when a frame is assigned to itself, so nothing is added, and
    // nothing may be lost either.
    target = self;
    EXPECT_EQ(target.count(), 2u);
}

// Vectors of one frame may differ in length, and the row operations work on each by its own
// length. A frame without vectors has no row to report from addRows, but the other operations
// succeed on it because there is nothing that could fail.
TEST(VXDataFrameTest, Rows)
{
    VXDataFrame empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.addRows(), VXDataFrame::notFound);
    EXPECT_TRUE(empty.setLength(4));
    EXPECT_EQ(empty.insertRows(0, 1), 0u);
    EXPECT_TRUE(empty.removeRows(0, 1));

    VXDataFrame frame;
    fill(frame.createVector("power", 0, 0), {1, 2, 3});
    fill(frame.createVector("y", 0, 0), {1, 2, 3, 4, 5});
    // The length of a frame is that of its longest vector, here y with 5 against power with 3.
    EXPECT_EQ(frame.length(), 5u);

    // The result is the frame's length before the call. Each vector grows by one at its own end,
    // so power gets its new missing sample at index 3 and not at 5.
    EXPECT_EQ(frame.addRows(), 5u);
    EXPECT_EQ(frame.vectorByName("power")->length(), 4u);
    EXPECT_TRUE(frame.vectorByName("power")->isNA(3));
    EXPECT_EQ(frame.length(), 6u);

    // Two missing rows go in before index 1, so y reads 1, NA, NA, 2 and so on, and its old second
    // value is now at index 3. Lengths go from 4 to 6 and from 6 to 8.
    EXPECT_EQ(frame.insertRows(1, 2), 1u);
    EXPECT_EQ(frame.vectorByName("power")->length(), 6u);
    EXPECT_TRUE(frame.vectorByName("y")->isNA(1));
    EXPECT_EQ(frame.vectorByName("y")->value(3), 2);

    // power has 6 rows, y 8: inserting at 7 fails at power, the first vector visited.
    EXPECT_EQ(frame.insertRows(7, 1), VXDataFrame::notFound);
    EXPECT_EQ(frame.vectorByName("y")->length(), 8u);

    // Rows 5 and 6 do not both exist in power, so it keeps its 6 rows and the result is false.
    // Unlike a failed insert, the call still goes on to y, which drops from 8 rows to 6: false
    // does not mean that the frame is unchanged.
    EXPECT_FALSE(frame.removeRows(5, 2));
    EXPECT_EQ(frame.vectorByName("power")->length(), 6u);
    EXPECT_EQ(frame.vectorByName("y")->length(), 6u);
    EXPECT_TRUE(frame.removeRows(0, 1));

    EXPECT_TRUE(frame.setLength(2));
    EXPECT_EQ(frame.length(), 2u);
    // Growing also evens out the vectors: both end at the requested length.
    EXPECT_TRUE(frame.setLength(9));
    EXPECT_EQ(frame.vectorByName("power")->length(), 9u);
}

TEST(VXDataFrameTest, EveryStorageKindRoundTrips)
{
    VXDataFrame const frame = everyKind();
    std::string bytes = archiveBody(frame);
    VXDataFrame decoded;
    // Decoding replaces the contents of a frame. If it merged instead, "stale" would survive and
    // the comparison of names would fail.
    decoded.createVector("stale", 1, 1);
    ASSERT_TRUE(decoded.decode(viewOf(bytes)));
    EXPECT_EQ(namesOf(decoded), namesOf(frame));
    for (auto it = frame.beginVector(); it != frame.endVector(); ++it) {
        SCOPED_TRACE(it->first);
        VXVector const* back = decoded.vectorByName(it->first);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(*back == *it->second);
        EXPECT_EQ(back->storage()->type(), it->second->storage()->type());
        EXPECT_EQ(back->storage()->multiplier(), it->second->storage()->multiplier());
        // Checked per element too, so a failure names the index, and so that missing samples and
        // the text form are compared as well as the vectors as wholes.
        for (unsigned int i = 0; i < back->length(); ++i) {
            EXPECT_EQ(back->isNA(i), it->second->isNA(i)) << i;
            EXPECT_EQ(back->stringValue(i), it->second->stringValue(i)) << i;
        }
    }
    // The slice comes back as a vector of its own holding the slice's elements.
    EXPECT_EQ(decoded.vectorByName("x")->length(), 5u);
    EXPECT_EQ(decoded.vectorByName("x")->value(0), 5);
    EXPECT_EQ(decoded.vectorByName("x")->delta(0), 1);
    // Encoding is stable.
    EXPECT_EQ(archiveBody(decoded), bytes);
}

// Pins the layout that stored archives rely on: one struct field 4403 per vector, holding the name
// as field 101 and then the vector as struct 102. Changing a number or the nesting would leave
// older archives unreadable.
TEST(VXDataFrameTest, ArchiveLayout)
{
    VXDataFrame frame;
    fill(frame.createVector("power", 0, 0), {100, 105, 103});
    std::string bytes = archiveBody(frame);
    VXDecoder top(viewOf(bytes));
    ASSERT_TRUE(top.decodeNext());
    EXPECT_EQ(top.id(), 4403u);
    EXPECT_EQ(top.type(), unsigned(VXEncoder::wireStruct));
    VXDecoder entry(top.structValue());
    ASSERT_TRUE(entry.decodeNext());
    EXPECT_EQ(entry.id(), 101u);
    EXPECT_EQ(entry.stringValue(), "power");
    ASSERT_TRUE(entry.decodeNext());
    EXPECT_EQ(entry.id(), 102u);
    EXPECT_EQ(entry.type(), unsigned(VXEncoder::wireStruct));
    EXPECT_FALSE(entry.decodeNext());
    EXPECT_FALSE(top.decodeNext());

    // A frame without vectors writes no field at all, so an empty body has to be accepted as a
    // valid frame when read.
    VXDataFrame empty;
    EXPECT_TRUE(archiveBody(empty).empty());
}

// The archives here are put together by hand, to reach forms that encoding a frame does not give.
// The encoder wraps its fields in one outer field, so the first decodeNext and structValue lead to
// the same body that archiveBody cuts out.
TEST(VXDataFrameTest, DecodeRules)
{
    VXVector const one = numbers({1, 2});
    VXVector const other = numbers({3});

    {
        // Two entries of one name: the first one stays. An entry without a name adds nothing.
        VXEncoder encoder(1);
        VXEncoder* a = encoder.structArchive(4403);
        a->encode(101u, std::string("y"));
        one.encode(a->structArchive(102));
        VXEncoder* b = encoder.structArchive(4403);
        b->encode(101u, std::string("y"));
        other.encode(b->structArchive(102));
        VXEncoder* c = encoder.structArchive(4403);
        other.encode(c->structArchive(102));
        VXEncoder* d = encoder.structArchive(4403);
        // This entry has a name and an unknown field 7 but no vector, and it must not appear in
        // the frame either.
        d->encode(101u, std::string("noVector"));
        d->encode(7u, 3u);
        VXDataFrame holder;
        VXMemoryWriter writer("t");
        encoder.write(&writer);
        std::string all(reinterpret_cast<char const*>(writer.data()), writer.size());
        VXDecoder outer(viewOf(all));
        ASSERT_TRUE(outer.decodeNext());
        VXDataFrame frame;
        EXPECT_TRUE(frame.decode(outer.structValue()));
        EXPECT_EQ(namesOf(frame), std::vector<std::string>{"y"});
        EXPECT_TRUE(*frame.vectorByName("y") == one);
    }
    {
        // Fields that are not entries (a later build's) are passed over: the entries after
        // them are read and the frame is whole.
        VXEncoder encoder(1);
        // Carries the id of an entry but holds a plain number, so the decoder has to check the
        // wire kind as well as the id before it reads a struct.
        encoder.encode(4403u, 5u);
        VXEncoder* a = encoder.structArchive(4403);
        a->encode(101u, std::string("y"));
        one.encode(a->structArchive(102));
        VXMemoryWriter writer("t");
        encoder.write(&writer);
        std::string all(reinterpret_cast<char const*>(writer.data()), writer.size());
        VXDecoder outer(viewOf(all));
        ASSERT_TRUE(outer.decodeNext());
        VXDataFrame frame;
        fill(frame.createVector("old", 0, 0), {1});
        EXPECT_TRUE(frame.decode(outer.structValue()));
        EXPECT_EQ(namesOf(frame), std::vector<std::string>{"y"});
    }
    {
        // Unknown fields around an entry, of every wire kind: the entry is read, the frame whole.
        VXEncoder encoder(1);
        encoder.encode(4500u, std::string("later"));
        VXEncoder* a = encoder.structArchive(4403);
        a->encode(101u, std::string("y"));
        one.encode(a->structArchive(102));
        encoder.structArchive(4404)->encode(1u, 2u);
        encoder.encode(4405u, 7u);
        VXMemoryWriter writer("t");
        encoder.write(&writer);
        std::string all(reinterpret_cast<char const*>(writer.data()), writer.size());
        VXDecoder outer(viewOf(all));
        ASSERT_TRUE(outer.decodeNext());
        VXDataFrame frame;
        EXPECT_TRUE(frame.decode(outer.structValue()));
        EXPECT_EQ(namesOf(frame), std::vector<std::string>{"y"});
        EXPECT_TRUE(*frame.vectorByName("y") == one);

        // The same archive cut inside its last field is damaged.
        VXStructValue const whole = outer.structValue();
        std::string const body(reinterpret_cast<char const*>(whole.buffer()), whole.size());
        // The missing byte belongs to field 4405, which the frame does not use. The result is
        // still false although the entry "y" was complete: true means that the whole body was
        // readable.
        std::string cut = body.substr(0, body.size() - 1);
        VXDataFrame damaged;
        EXPECT_FALSE(damaged.decode(viewOf(cut)));
    }
    {
        std::string nothing;
        // An empty string and a null pointer with size 0 both count as an archive of no entries.
        VXDataFrame frame;
        EXPECT_TRUE(frame.decode(viewOf(nothing)));
        EXPECT_EQ(frame.count(), 0u);
        EXPECT_TRUE(frame.decode(VXStructValue(nullptr, 0)));
    }
}

// Every cut of a frame archive fails cleanly, except a cut between two entries, which reads
// back the entries before it.
TEST(VXDataFrameTest, CutArchivesFailCleanly)
{
    VXDataFrame const frame = everyKind();
    std::string const bytes = archiveBody(frame);
    std::vector<std::string> const names = namesOf(frame);

    // Entry boundaries: the archives of the first k entries.
    std::vector<std::size_t> boundaries;
    // Entries are written in name order, so a frame of the first k names encodes to the first
    // bytes of the full archive, and its size is the place where entry k ends. With k = 0 the
    // boundary is 0, the empty archive.
    for (std::size_t k = 0; k <= names.size(); ++k) {
        VXDataFrame prefix;
        for (std::size_t i = 0; i < k; ++i)
            prefix.addVector(names[i], *frame.vectorByName(names[i]));
        boundaries.push_back(archiveBody(prefix).size());
    }
    // Confirms that the sizes line up with the real archive before the cuts are judged by them.
    ASSERT_EQ(boundaries.back(), bytes.size());

    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        std::string part = bytes.substr(0, cut);
        VXDataFrame decoded;
        bool const ok = decoded.decode(viewOf(part));
        std::size_t k = 0;
        // Finds the first boundary that is not before the cut. With boundaries 0, 30 and 70, a cut
        // at 30 stops at k = 1 and must give one entry; a cut at 31 stops at 70, which differs, so
        // decoding must fail.
        while (k < boundaries.size() && boundaries[k] < cut)
            ++k;
        bool const atBoundary = k < boundaries.size() && boundaries[k] == cut;
        ASSERT_EQ(ok, atBoundary) << "cut at " << cut;
        if (atBoundary) {
            ASSERT_EQ(decoded.count(), k);
            for (std::size_t i = 0; i < k; ++i)
                EXPECT_TRUE(*decoded.vectorByName(names[i]) == *frame.vectorByName(names[i]));
        }
        // Whatever was read is whole: complete entries only.
        for (auto it = decoded.beginVector(); it != decoded.endVector(); ++it)
            EXPECT_TRUE(*it->second == *frame.vectorByName(it->first)) << "cut at " << cut << " " << it->first;
    }
}

// Damage anywhere: no crash, no leak, no allocation beyond the bytes present, and a frame that
// can be used and written again.
TEST(VXDataFrameTest, DamagedArchivesStayUsable)
{
    std::string const bytes = archiveBody(everyKind());
    for (std::size_t at = 0; at < bytes.size(); ++at)
        for (unsigned char mask : {0x01, 0x04, 0x10, 0x80, 0xFF}) {
            std::string damaged = bytes;
            // XOR with a non-zero mask changes the byte in each case. 0x80 flips the bit that
            // continues a varint and so shifts what follows, the small masks change ids, lengths
            // and values a little, and 0xFF inverts the whole byte.
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            VXDataFrame decoded;
            // The result is ignored on purpose: a changed sample or a letter in a name still makes
            // a readable archive, so both answers are possible.
            decoded.decode(viewOf(damaged));
            for (auto it = decoded.beginVector(); it != decoded.endVector(); ++it) {
                VXVector const& v = *it->second;
                // A damaged length field must not be believed: no vector may claim more elements
                // than the archive has bytes.
                ASSERT_LE(v.length(), damaged.size()) << at;
                for (unsigned int i = 0; i < v.length(); ++i) {
                    (void)v.value(i);
                    (void)v.stringValue(i);
                }
            }
            // Whatever survived must form a proper frame again, so writing and rereading it
            // succeeds and keeps the number of vectors.
            std::string again = archiveBody(decoded);
            VXDataFrame reread;
            EXPECT_TRUE(reread.decode(viewOf(again))) << at;
            EXPECT_EQ(reread.count(), decoded.count());
        }
}
