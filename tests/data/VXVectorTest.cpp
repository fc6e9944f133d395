/*
 * Tests VXVector as a view (a start, a length and a last value of its own) over reference-counted
 * storage that copies and slices can share. The helpers in the unnamed namespace build vectors
 * from plain lists, read them back through value(), and wrap or unwrap an object's archive. The
 * earlier tests cover sharing, element access, growth, removal, slicing and interpolation, with
 * attention to which changes other holders of the storage may see. The last ones send vectors
 * through VXEncoder and VXDecoder, first intact, then cut short or with bytes overwritten.
 */
#include "data/VXVector.h"
#include "data/VXVectorStorageX.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Marks a sample as not available. A NaN passed to set() or repV() reads back as this value too,
// so the tests can compare with ==, which a NaN would fail.
constexpr double NA = DBL_MAX;
using Kind = VXVectorStorageBase::StorageType;

// Capacity and length both equal the number of values, so each set() lands inside the view; a
// set() past the end would be dropped. With integer storage the multiplier fixes the precision: at
// 10, 4.44 is kept as 44 and reads as 4.4.
VXVector numbers(std::vector<double> const& values, Kind kind = Kind::storageDouble, double multiplier = 1)
{
    VXVector v(static_cast<unsigned int>(values.size()), static_cast<unsigned int>(values.size()), kind, multiplier);
    for (unsigned int i = 0; i < values.size(); ++i)
        v.set(i, values[i]);
    return v;
}

// The text "--" is how a missing string is stored, so an element given as "--" reports isNA(),
// while "NA" or an empty string is ordinary text.
VXVector texts(std::vector<std::string> const& values)
{
    VXVector v(static_cast<unsigned int>(values.size()), static_cast<unsigned int>(values.size()),
               Kind::storageString, 1);
    for (unsigned int i = 0; i < values.size(); ++i)
        v.set(i, values[i]);
    return v;
}

// Goes through value(), so the final element is the vector's own last value, for instance an
// interpolated slice end, and not necessarily what the storage holds there.
std::vector<double> elements(VXVector const& v)
{
    std::vector<double> out;
    for (unsigned int i = 0; i < v.length(); ++i)
        out.push_back(v.value(i));
    return out;
}

// Both ends are included, and from > to gives an empty list. Counting up by 1 stays exact for the
// small whole numbers used here, so results can be compared with ==.
std::vector<double> range(double from, double to)
{
    std::vector<double> out;
    for (double x = from; x <= to; ++x)
        out.push_back(x);
    return out;
}

// The archive of an object as a document writes it: the object as a nested struct.
std::string archive(VXObject const& object)
{
    // The object sits two levels deep: a struct with id 9 inside a root with id 7. readArchive()
    // checks the 9 but not the 7.
    VXEncoder root(7);
    object.encode(root.structArchive(9));
    VXMemoryWriter writer("test");
    root.write(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// Reads an archive made by archive(); false when any level of it fails.
bool readArchive(std::string bytes, VXObject& object)
{
    // The bytes are taken by value because the reader is given a mutable pointer; the copy stays
    // alive until decode() has returned.
    VXMemoryReader reader(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          "test");
    VXDecoder top(&reader);
    if (!top.decodeNext())
        return false;
    VXDecoder inner(top.structValue());
    if (!inner.decodeNext() || inner.id() != 9)
        return false;
    return object.decode(inner.structValue());
}

// Strips both wrapping levels and returns just the object's own encoded fields, the form
// decodeBody() takes. The result is copied into a string, so it does not depend on the local
// reader and buffer.
std::string body(VXObject const& object)
{
    std::string const bytes = archive(object);
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          "test");
    VXDecoder top(&reader);
    EXPECT_TRUE(top.decodeNext());
    VXDecoder inner(top.structValue());
    EXPECT_TRUE(inner.decodeNext());
    VXStructValue const value = inner.structValue();
    return std::string(reinterpret_cast<char const*>(value.buffer()), value.size());
}

// Feeds the fields straight to decode() without the outer structs, so a cut or a changed byte
// reaches the vector's own parsing instead of being caught by a wrapper.
bool decodeBody(VXObject& object, std::string bytes)
{
    return object.decode(VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()),
                                       static_cast<unsigned int>(bytes.size())));
}

} // namespace

TEST(VXVector, Construction)
{
    VXVector empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.storage(), nullptr);
    EXPECT_FALSE(empty.hasNumbers());
    EXPECT_FALSE(empty.hasStrings());
    EXPECT_EQ(empty.value(0), NA);
    EXPECT_TRUE(empty.isNA(0));
    EXPECT_EQ(empty.stringValue(0), "--");

    // The first argument is the capacity and the second the length: ten slots exist, three are
    // visible, and all ten start as not available.
    VXVector a(10, 3, Kind::storageDouble, 1);
    EXPECT_EQ(a.length(), 3u);
    EXPECT_EQ(a.storage()->count(), 10u);
    for (unsigned int i = 0; i < 10; ++i)
        EXPECT_TRUE(a.storage()->isNA(i));

    // A length above the capacity is clamped, here from 10 to 3. New text elements are empty
    // strings, which do not count as missing, unlike new numeric slots.
    VXVector b(3, 10, Kind::storageString, 1);
    EXPECT_EQ(b.length(), 3u);
    EXPECT_TRUE(b.hasStrings());
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.stringValue(i), "");
        EXPECT_FALSE(b.isNA(i));
    }

    // The vector takes ownership of the raw storage, as the count of 1 shows, so the test must not
    // delete it. With multiplier 10, 2.25 becomes 22.5, rounds to 23 and reads as 2.3.
    auto* storage = new VXVectorStorageX(4, Kind::storageInteger, 10);
    storage->set(3, 2.25);
    VXVector c(storage);
    EXPECT_EQ(storage->refCount(), 1);
    EXPECT_EQ(c.length(), 4u);
    EXPECT_DOUBLE_EQ(c.value(3), 2.3);
    EXPECT_EQ(VXVector(static_cast<VXVectorStorageBase*>(nullptr)).length(), 0u);
}

TEST(VXVector, CopiesShareTheStorage)
{
    VXVector a = VXVector::seqV(1, 10, 1);
    {
        // The inner block ends the lives of b and moved so that the count can be seen to fall back
        // to 1.
        VXVector b(a);
        EXPECT_EQ(a.storage(), b.storage());
        EXPECT_EQ(a.storage()->refCount(), 2);
        // Writing through one holder is visible through the other: set() does not make a private
        // copy.
        b.set(0, 42);
        EXPECT_EQ(a.value(0), 42);
        VXVector c;
        c = b;
        EXPECT_EQ(a.storage()->refCount(), 3);
        VXVector& self = c; // through a reference, as self-assignment happens in real code
        c = self;
        EXPECT_EQ(a.storage()->refCount(), 3);
        // A move hands over the reference, so the count stays at 3 and the source is left without
        // storage.
        VXVector moved(std::move(c));
        EXPECT_EQ(a.storage()->refCount(), 3);
        EXPECT_EQ(c.storage(), nullptr);
    }
    EXPECT_EQ(a.storage()->refCount(), 1);

    // Assigning a vector of length 0 clears.
    VXVector d = VXVector::emptyV(5, 1);
    VXVector e = a;
    // Although d owns five slots its length is 0, so e drops its old storage and ends with none
    // instead of sharing d's.
    e = d;
    EXPECT_EQ(e.storage(), nullptr);
    EXPECT_EQ(d.storage()->count(), 5u);

    // Reassignment lets go of the old storage (ASan would report a leak otherwise).
    VXVector v = VXVector::repV(5, NA);
    v = VXVector::seqV(1, 10, 1);
    EXPECT_EQ(elements(v), range(1, 10));
}

TEST(VXVector, ElementAccessAndNotAvailable)
{
    VXVector v = numbers({1, NA, 3}, Kind::storageInteger, 10);
    EXPECT_TRUE(v.hasNumbers());
    EXPECT_TRUE(v.isNA(1));
    EXPECT_FALSE(v.isNA(0));
    // Index 3 is one past the end. Reads there give the not-available answers instead of failing.
    EXPECT_TRUE(v.isNA(3));
    EXPECT_EQ(v.value(3), NA);
    EXPECT_EQ(v.stringValue(1), "--");
    EXPECT_EQ(v.stringValue(3), "--");
    v.set(2, 4.44);
    EXPECT_DOUBLE_EQ(v.value(2), 4.4); // the last value is the element as stored
    v.set(2, std::nan(""));
    EXPECT_EQ(v.value(2), NA);
    v.set(3, 5); // past the end: nothing
    EXPECT_EQ(v.length(), 3u);

    VXVector t = texts({"a", "--", "NA"});
    EXPECT_TRUE(t.isNA(1));
    EXPECT_FALSE(t.isNA(2));
    EXPECT_EQ(t.value(0), NA);
    EXPECT_EQ(t.stringValue(3), "--");
}

TEST(VXVector, LastValueIsTheVectorsOwn)
{
    // Each vector keeps a copy of its last element, which a write through another holder does not
    // refresh. After b.set(4, 50), a.value(4) is still 5, while stringValue() and isNA() look at
    // the shared storage.
    VXVector a = VXVector::seqV(1, 5, 1);
    VXVector b = a;
    b.set(4, 50);
    EXPECT_EQ(a.value(4), 5);           // a's last value
    EXPECT_EQ(a.stringValue(4), "50.000000"); // the storage
    EXPECT_FALSE(a.isNA(4));
    b.set(4, NA);
    EXPECT_TRUE(a.isNA(4));
}

TEST(VXVector, BulkAccess)
{
    // The start is exclusive and the end is interpolated: samples above 1 are 2, 3 and 4, then 4.5
    // closes the slice. The storage still holds 5 and 6 behind that end.
    VXVector v = VXVector::seqV(1, 6, 1).sliceAndInterpolateV(1, 4.5);
    ASSERT_EQ(v.length(), 4u);
    double out[6];
    // Asks for six elements from a view of four; the two extra outputs must match value() past the
    // end, which is NA.
    v.values(0, 6, out);
    for (unsigned int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], v.value(i)) << i;
    EXPECT_EQ(out[3], 4.5);
    v.values(2, 1, out);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(v.values(), elements(v));

    double const in[] = {10, 20, 30, 40, 50};
    // Only three of the five inputs fit after index 1, so 40 and 50 are dropped. The view starts
    // at storage index 1, so its last element is storage index 4, and index 5 must keep its 6.
    v.setValues(1, 5, in);
    EXPECT_EQ(elements(v), (std::vector<double>{2, 10, 20, 30}));
    EXPECT_EQ(v.storage()->value(5), 6); // nothing written past the view

    VXVector t = texts({"a", "b"});
    std::string got[3];
    t.stringValues(0, 3, got);
    EXPECT_EQ(got[1], "b");
    EXPECT_EQ(got[2], "--");
    std::string const put[] = {"x", "y", "z"};
    // Only "x" has a place, at index 1; writing in bulk does not grow the storage.
    t.setStringValues(1, 3, put);
    EXPECT_EQ(t.stringValue(1), "x");
    EXPECT_EQ(t.storage()->count(), 2u);
}

TEST(VXVector, AddGrowsByDoubling)
{
    // add() returns the index of the new element. A vector without storage gets double storage on
    // the first numeric add.
    VXVector v;
    for (unsigned int i = 0; i < 10; ++i)
        EXPECT_EQ(v.add(i), i);
    EXPECT_EQ(elements(v), range(0, 9));
    EXPECT_EQ(v.storage()->type(), Kind::storageDouble);

    VXVector t(0, 0, Kind::storageString, 1);
    EXPECT_EQ(t.add(std::string("a")), 0u);
    EXPECT_EQ(t.add(std::string("b")), 1u);
    EXPECT_EQ(t.stringValue(1), "b");
}

TEST(VXVector, Insert)
{
    std::vector<double> values = range(1, 20);
    // Takes out 4, 5 and 6, leaving 17 values, so inserting three zeros at index 3 brings the
    // length back to 20 with the later values at their old positions.
    values.erase(values.begin() + 3, values.begin() + 6);
    VXVector v = numbers(values);
    EXPECT_TRUE(v.insert(3, 3, 0));
    std::vector<double> expected = range(1, 20);
    expected[3] = expected[4] = expected[5] = 0;
    EXPECT_EQ(elements(v), expected);
    // Inserting exactly at the length appends. Position 22 is refused when the length is 21,
    // because it would leave a hole.
    EXPECT_TRUE(v.insert(20, 1, 21));
    EXPECT_EQ(v.value(20), 21);
    EXPECT_FALSE(v.insert(22, 1, 5));
    EXPECT_EQ(v.length(), 21u);
    EXPECT_TRUE(v.insert(30, 0, 5));

    VXVector t = texts({"a", "d"});
    EXPECT_TRUE(t.insert(1, 2, std::string("x")));
    EXPECT_EQ(t.stringValue(0), "a");
    EXPECT_EQ(t.stringValue(1), "x");
    EXPECT_EQ(t.stringValue(2), "x");
    EXPECT_EQ(t.stringValue(3), "d");
    EXPECT_FALSE(t.insert(5, 1, std::string("y")));
    EXPECT_FALSE(t.insert(5, 0, std::string("y")));
}

// Rows inserted into a frame go into every vector: a text vector must keep its rows aligned.
TEST(VXVector, InsertOfTheOtherKindKeepsRowsAligned)
{
    // A number put into a text vector becomes a "--" element, and text put into a numeric vector
    // becomes NA. The row is added either way, so later elements shift by the same amount.
    VXVector t = texts({"a", "b", "c"});
    EXPECT_TRUE(t.insert(1, 1, NA));
    EXPECT_EQ(t.length(), 4u);
    EXPECT_EQ(t.stringValue(1), "--");
    EXPECT_EQ(t.stringValue(2), "b");
    EXPECT_EQ(t.stringValue(3), "c");

    VXVector n = numbers({1, 2, 3});
    EXPECT_TRUE(n.insert(0, 1, std::string("x")));
    EXPECT_EQ(elements(n), (std::vector<double>{NA, 1, 2, 3}));
}

TEST(VXVector, Remove)
{
    // An invalid range is refused whole and changes nothing: 8 + 3 runs past 10, and a count of
    // zero is refused as well. The pair 4294967295 and 2 wraps to 1 in 32-bit arithmetic, so a
    // plain check of first + n against the length would let it through.
    struct Case {
        unsigned int first, n;
        bool ok;
        std::vector<double> expected;
    } const cases[] = {
        {3, 3, true, {1, 2, 3, 7, 8, 9, 10}},
        {0, 1, true, range(2, 10)},
        {9, 1, true, range(1, 9)},
        {8, 3, false, range(1, 10)},
        {0, 0, false, range(1, 10)},
        {0, 10, true, {}},
        {4294967295u, 2, false, range(1, 10)},
    };
    for (Case const& c : cases) {
        // Runs each case as sole holder and again with a second holder, whose elements must stay
        // as they were even though remove() closes the gap in v.
        for (bool shared : {false, true}) {
            VXVector v = VXVector::seqV(1, 10, 1);
            VXVector other = shared ? v : VXVector();
            EXPECT_EQ(v.remove(c.first, c.n), c.ok) << c.first << " " << c.n;
            EXPECT_EQ(elements(v), c.expected) << c.first << " " << c.n << " shared " << shared;
            if (shared) {
                EXPECT_EQ(elements(other), range(1, 10));
            }
        }
    }
    VXVector v = VXVector::seqV(1, 10, 1);
    // Removing the last element must refresh the kept last value, here from 10 to 9.
    v.remove(9, 1);
    EXPECT_EQ(v.value(8), 9);
    EXPECT_EQ(v.delta(8), 1);

    // A cut slice keeps its interpolated end while samples before it go; removing the end
    // reads the new last sample.
    for (bool shared : {false, true}) {
        // The cut reads 3, 4, 5, 5.5, with the end held by the vector while storage still has 6 in
        // that slot. Dropping the first sample must keep 5.5 and its delta of 0.5; dropping the
        // end must make 5 the last value.
        VXVector cut = VXVector::seqV(1, 10, 1).sliceAndInterpolateV(2.5, 5.5);
        VXVector other = shared ? cut : VXVector();
        // Makes sure the two passes really differ: the temporary sequence is gone by now, so the
        // count is 1 unless a second holder was made.
        ASSERT_EQ(cut.storage()->refCount(), shared ? 2 : 1);
        EXPECT_TRUE(cut.remove(0, 1));
        EXPECT_EQ(elements(cut), (std::vector<double>{4, 5, 5.5})) << "shared " << shared;
        EXPECT_EQ(cut.delta(2), 0.5) << "shared " << shared;
        EXPECT_TRUE(cut.remove(2, 1));
        EXPECT_EQ(elements(cut), (std::vector<double>{4, 5})) << "shared " << shared;
    }

    VXVector t = texts({"a", "b", "c", "d"});
    VXVector keeper = t;
    EXPECT_TRUE(t.remove(1, 2));
    EXPECT_TRUE(t.hasStrings());
    EXPECT_EQ(t.length(), 2u);
    EXPECT_EQ(t.stringValue(0), "a");
    EXPECT_EQ(t.stringValue(1), "d");
    EXPECT_EQ(keeper.stringValue(1), "b");
    EXPECT_TRUE(keeper.remove(0, 1));
    EXPECT_EQ(keeper.stringValue(0), "b");
}

TEST(VXVector, SetLength)
{
    // Shrinking only narrows the view, so growing back to 10 shows the old samples again. Length
    // 12 exceeds the 10 slots, so the capacity doubles to 20 and the new elements are NA.
    VXVector v = VXVector::seqV(1, 10, 1);
    EXPECT_EQ(v.setLength(3), 3u);
    EXPECT_EQ(v.value(2), 3);
    EXPECT_EQ(v.setLength(10), 10u);
    EXPECT_EQ(elements(v), range(1, 10));
    EXPECT_EQ(v.setLength(12), 12u);
    EXPECT_EQ(v.storage()->count(), 20u);
    EXPECT_TRUE(v.isNA(10));
    EXPECT_EQ(v.value(11), NA);

    VXVector fresh;
    EXPECT_EQ(fresh.setLength(4), 4u);
    EXPECT_TRUE(fresh.hasNumbers());
    EXPECT_TRUE(fresh.isNA(3));

    // Growing a text vector adds empty strings. Their value() is NA because text has no number,
    // not because the element is missing.
    VXVector t = texts({"a", "b"});
    t.setLength(3);
    EXPECT_EQ(t.stringValue(2), "");
    EXPECT_EQ(t.value(2), NA);
}

// Growth through a slice, or through a shortened view, must not write over samples that
// another view holds.
TEST(VXVector, GrowingASharedViewLeavesOtherSamplesAlone)
{
    VXVector parent = VXVector::seqV(1, 10, 1);
    VXVector slice = parent.sliceV(2, 4);
    // The slot after the slice is storage index 5, which holds the parent's 6. Writing 99 there
    // would change the parent, so the slice has to move to storage of its own first.
    slice.add(99);
    EXPECT_EQ(elements(slice), (std::vector<double>{3, 4, 5, 99}));
    EXPECT_EQ(elements(parent), range(1, 10));
    EXPECT_EQ(parent.stringValue(5), "6.000000");

    VXVector inside = parent.sliceV(2, 4);
    EXPECT_TRUE(inside.insert(1, 2, 0));
    EXPECT_EQ(elements(inside), (std::vector<double>{3, 0, 0, 4, 5}));
    EXPECT_EQ(elements(parent), range(1, 10));

    VXVector copy = parent;
    // A view shortened to nothing would next write to index 0, the parent's first sample, so the
    // same separation is needed.
    copy.setLength(0);
    copy.add(7);
    EXPECT_EQ(parent.value(0), 1);
    EXPECT_EQ(elements(copy), (std::vector<double>{7}));

    // A view that ends at the end of its storage grows the storage for everyone.
    VXVector a = VXVector::seqV(1, 3, 1);
    VXVector b = a;
    // Storage of three slots is full, so growing it overwrites nobody's sample and b stays
    // attached. b keeps its length of 3, and its own add(40) must not change what a reads.
    a.add(4);
    EXPECT_EQ(a.storage(), b.storage());
    b.add(40);
    EXPECT_EQ(elements(a), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(elements(b), (std::vector<double>{1, 2, 3, 40}));
}

TEST(VXVector, SequenceCounts)
{
    // The count must survive rounding. In doubles 7.6 - 7.5 is slightly less than 0.1, so
    // truncating the quotient would give 0 steps and one element where two are expected.
    for (unsigned int k = 1; k <= 113; ++k) {
        VXVector v = VXVector::seqV(7.5, 7.5 + 0.1 * (k - 1), 0.1);
        ASSERT_EQ(v.length(), k) << k;
    }
    VXVector two = VXVector::seqV(7.5, 7.5 + 0.1, 0.1);
    EXPECT_EQ(elements(two), (std::vector<double>{7.5, 7.6}));
    EXPECT_EQ(VXVector::seqV(2, 1, 1).length(), 0u);
    EXPECT_EQ(elements(VXVector::seqV(1, 1, 1)), (std::vector<double>{1}));
    // With equal ends the answer is a single element even for a negative step. With different
    // ends, a zero, negative or NaN step gives an empty vector.
    EXPECT_EQ(VXVector::seqV(1, 1, -1).length(), 1u);
    for (double step : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(VXVector::seqV(1, 5, step).length(), 0u) << step;
    // An infinite end has no finite count and a NaN start cannot be ordered, so both give an empty
    // vector.
    EXPECT_EQ(VXVector::seqV(0, HUGE_VAL, 1).length(), 0u);
    EXPECT_EQ(VXVector::seqV(std::nan(""), 1, 1).length(), 0u);
}

TEST(VXVector, Factories)
{
    VXVector r = VXVector::repV(3, 2.5);
    EXPECT_EQ(elements(r), (std::vector<double>{2.5, 2.5, 2.5}));
    EXPECT_EQ(VXVector::repV(2, std::nan("")).value(0), NA);
    VXVector t = VXVector::repV(2, std::string("x"));
    EXPECT_TRUE(t.hasStrings());
    EXPECT_EQ(t.stringValue(1), "x");
    // Reserves four slots filled with 1 but shows none of them, so the first add() goes to index
    // 0.
    VXVector e = VXVector::emptyV(4, 1);
    EXPECT_EQ(e.length(), 0u);
    EXPECT_EQ(e.storage()->count(), 4u);
    EXPECT_EQ(e.storage()->value(3), 1);
    EXPECT_EQ(e.add(3), 0u);
}

TEST(VXVector, Delta)
{
    VXVector v = VXVector::seqV(1, 10, 1);
    EXPECT_EQ(v.delta(0), 1);
    EXPECT_EQ(v.delta(5), 1);
    EXPECT_EQ(v.delta(10), NA);
    // A missing value on either side makes the difference unknown: index 1 is missing itself, and
    // index 2 has a missing predecessor.
    VXVector gaps = numbers({1, NA, 4});
    EXPECT_EQ(gaps.delta(1), NA);
    EXPECT_EQ(gaps.delta(2), NA);
}

TEST(VXVector, Slices)
{
    // Slice bounds are indices and both are included, so 4 to 6 gives three elements. An end past
    // the vector is clamped; a start past it, or after the end, gives an empty slice.
    VXVector v = VXVector::seqV(1, 10, 1);
    VXVector s = v.sliceV(4, 6);
    EXPECT_EQ(elements(s), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(s.beginSlice(), 4u);
    EXPECT_EQ(s.delta(0), 1);
    EXPECT_EQ(s.storage(), v.storage());
    EXPECT_EQ(elements(v.sliceV(8, 20)), (std::vector<double>{9, 10}));
    EXPECT_EQ(v.sliceV(10, 12).length(), 0u);
    EXPECT_EQ(v.sliceV(3, 2).length(), 0u);
    // The largest unsigned end would wrap to 0 if 1 were added to it before clamping.
    EXPECT_EQ(v.sliceV(0, 4294967295u).length(), 10u);
    EXPECT_EQ(v.sliceV(0, 0).delta(0), 1);

    // A slice ends where its source ends, not where the storage does.
    VXVector shortened = v.sliceV(0, 4);
    EXPECT_EQ(elements(shortened.sliceV(2, 9)), (std::vector<double>{3, 4, 5}));

    // Undoing the slice widens the view to the whole storage, starting at index 0.
    VXVector whole = s.unsliceV();
    EXPECT_EQ(elements(whole), range(1, 10));
    EXPECT_EQ(whole.beginSlice(), 0u);
    EXPECT_EQ(VXVector().unsliceV().length(), 0u);

    VXVector t = texts({"a", "b", "c"});
    VXVector ts = t.sliceV(1, 2);
    EXPECT_EQ(ts.stringValue(0), "b");
    EXPECT_EQ(ts.value(1), NA);
}

TEST(VXVector, SliceAndInterpolate)
{
    // The bounds here are sample values, not indices. From 2.5 to 5.5 the view starts at the
    // sample 3 and ends at 5.5, and the deltas 0.5, 1, 1, 0.5 add up to the requested width of 3.
    VXVector time = VXVector::seqV(1, 10, 1);
    VXVector s = time.sliceAndInterpolateV(2.5, 5.5);
    ASSERT_EQ(s.length(), 4u);
    EXPECT_EQ(s.beginSlice(), 2u);
    EXPECT_EQ(s.value(0), 3);
    EXPECT_EQ(s.value(3), 5.5);
    std::vector<double> deltas;
    for (unsigned int i = 0; i < 4; ++i)
        deltas.push_back(s.delta(i));
    EXPECT_EQ(deltas, (std::vector<double>{0.5, 1, 1, 0.5}));

    EXPECT_EQ(time.sliceAndInterpolateV(3, 2).length(), 0u);
    // The start is exclusive, so a range of zero width is empty, as is one starting at the last
    // sample, 10.
    EXPECT_EQ(time.sliceAndInterpolateV(4, 4).length(), 0u);
    EXPECT_EQ(time.sliceAndInterpolateV(10, 12).length(), 0u);
    EXPECT_EQ(VXVector().sliceAndInterpolateV(0, 1).length(), 0u);
    EXPECT_EQ(time.sliceAndInterpolateV(std::nan(""), 2).length(), 0u);

    // From the first sample, the cut interpolates from the value before.
    VXVector start = time.sliceAndInterpolateV(0.5, 2);
    EXPECT_EQ(start.value(0), 1);
    EXPECT_EQ(start.delta(0), 0.5);

    // An end past the vector reads nothing past it.
    VXVector shortened = time.sliceV(0, 4);
    // The source view ends at 5, although its storage goes on to 10. Nothing in the view lies
    // beyond 8.5 to interpolate towards, so the slice stops at 5.
    VXVector past = shortened.sliceAndInterpolateV(3, 8.5);
    EXPECT_EQ(elements(past), (std::vector<double>{4, 5}));

    VXVector gaps = numbers({1, 2, NA, 4});
    // The end at 2.5 falls between 2 and a missing sample, so it cannot be interpolated and
    // becomes NA.
    EXPECT_EQ(gaps.sliceAndInterpolateV(1.5, 2.5).value(1), NA);
}

TEST(VXVector, CopyV)
{
    VXVector v = numbers(range(1, 10), Kind::storageInteger, 10);
    // A copy gets new storage of the same type and multiplier, holding the clamped, inclusive
    // range.
    VXVector c = v.copyV(2, 100);
    EXPECT_EQ(elements(c), range(3, 10));
    EXPECT_NE(c.storage(), v.storage());
    EXPECT_EQ(c.storage()->type(), Kind::storageInteger);
    EXPECT_EQ(c.storage()->multiplier(), 10);
    EXPECT_EQ(c.delta(0), 1);
    EXPECT_EQ(v.copyV(5, 4).length(), 0u);
    EXPECT_EQ(v.copyV(10, 12).length(), 0u);

    VXVector slice = v.sliceV(4, 6);
    VXVector copiedSlice = slice.copyV(0, 100);
    EXPECT_EQ(elements(copiedSlice), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(copiedSlice.delta(0), 1);
    // The sample before the copied range is not part of the copy, so the first delta has to be
    // carried over: 3 - 2.5 = 0.5.
    EXPECT_EQ(VXVector::seqV(1, 10, 1).sliceAndInterpolateV(2.5, 5.5).copyV(0, 9).delta(0), 0.5);
    EXPECT_EQ(v.copyV(0, 2).delta(0), 1);

    VXVector t = texts({"a", "b", "c"});
    VXVector tc = t.copyV(1, 2);
    EXPECT_TRUE(tc.hasStrings());
    EXPECT_EQ(tc.stringValue(0), "b");
    tc.set(0, std::string("z"));
    EXPECT_EQ(t.stringValue(1), "b");
}

TEST(VXVector, Equality)
{
    // Equality allows for rounding: the third number is the next double above 3. A difference of
    // 0.001 is still a difference.
    EXPECT_TRUE(numbers({1, 2, 3}) == numbers({1, 2, 3.0000000000000004}));
    EXPECT_FALSE(numbers({1, 2, 3}) == numbers({1, 2, 3.001}));
    EXPECT_FALSE(numbers({1, 2}) == numbers({1, 2, 3}));
    EXPECT_FALSE(texts({"1"}) == numbers({1}));
    EXPECT_FALSE(numbers({1}) == texts({"1"}));
    // Two vectors of length 0 are equal whatever their kind and whether or not they have storage.
    EXPECT_TRUE(VXVector() == VXVector(0, 0, Kind::storageString, 1));
    EXPECT_TRUE(numbers({NA, 1}) == numbers({NA, 1}));
    EXPECT_FALSE(numbers({NA}) == numbers({1e308}));
    EXPECT_TRUE(texts({"--", "a"}) == texts({"--", "a"}));
    EXPECT_TRUE(texts({"a"}) != texts({"A"}));
    // Values are compared, not their representation: 15 with multiplier 10 equals the double 1.5.
    EXPECT_TRUE(numbers({1.5}, Kind::storageInteger, 10) == numbers({1.5}));
}

TEST(VXVector, ArchiveOfASlice)
{
    VXVector s = VXVector::seqV(1, 10, 1).sliceV(4, 6);
    std::string const bytes = body(s);
    VXDecoder decoder(VXStructValue(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                    static_cast<unsigned int>(bytes.size())));
    // The fields must come in the order 119, 120, 121, with the last value, 7, in field 120 ahead
    // of the field of type 5.
    ASSERT_TRUE(decoder.decodeNext());
    EXPECT_EQ(decoder.id(), 119u);
    EXPECT_EQ(decoder.doubleValue(), 4);
    ASSERT_TRUE(decoder.decodeNext());
    EXPECT_EQ(decoder.id(), 120u);
    EXPECT_EQ(decoder.doubleValue(), 7);
    ASSERT_TRUE(decoder.decodeNext());
    EXPECT_EQ(decoder.id(), 121u);
    EXPECT_EQ(decoder.type(), 5u);

    VXVector back;
    ASSERT_TRUE(readArchive(archive(s), back));
    EXPECT_EQ(elements(back), (std::vector<double>{5, 6, 7}));
    // Only the three visible samples are archived, so the vector read back is no longer a slice of
    // anything larger: it starts at 0 over three slots.
    EXPECT_EQ(back.beginSlice(), 0u);
    EXPECT_EQ(back.delta(0), 1);
    EXPECT_EQ(back.storage()->count(), 3u);
}

TEST(VXVector, EveryKindRoundTrips)
{
    // Covers integer storage at several scales, doubles of extreme size, text with missing, empty
    // and non-ASCII elements, and vectors without elements. The interpolated slice has a first
    // delta of 11 - 10.25 = 0.75 and an end of 20.75, and both must survive the trip.
    VXVector const cases[] = {
        numbers({100, 105, NA, 103, -7}, Kind::storageInteger, 1),
        numbers({12.5, NA, -0.001, 3}, Kind::storageInteger, 1000),
        numbers({37.7749295, -122.4194155}, Kind::storageInteger, 1e7),
        numbers({1e-300, NA, -1e300, 0.1}),
        texts({"Run", "--", "", "\xE2\x80\x89"}),
        VXVector::seqV(1, 100, 1).sliceAndInterpolateV(10.25, 20.75),
        VXVector(0, 0, Kind::storageString, 1),
        VXVector(),
    };
    for (VXVector const& v : cases) {
        // Starts with three elements so that decoding is seen to replace earlier contents, also
        // when the archived vector is empty.
        VXVector back = VXVector::repV(3, 1);
        ASSERT_TRUE(readArchive(archive(v), back));
        EXPECT_TRUE(back == v);
        EXPECT_EQ(back.hasStrings(), v.hasStrings());
        EXPECT_EQ(back.length(), v.length());
        for (unsigned int i = 0; i < v.length(); ++i) {
            EXPECT_EQ(back.delta(i), v.delta(i)) << i;
            EXPECT_EQ(back.isNA(i), v.isNA(i)) << i;
            EXPECT_EQ(back.stringValue(i), v.stringValue(i)) << i;
        }
        if (v.storage()) {
            EXPECT_EQ(back.storage()->type(), v.storage()->type());
            EXPECT_EQ(back.storage()->multiplier(), v.storage()->multiplier());
        }
    }
}

// An archive that holds the storage fields itself reads as a vector over that storage.
TEST(VXVector, DecodesABareStorageArchive)
{
    // The storage is encoded directly under the root, without the vector's own fields around it.
    // It belongs to v, which has to live until encode() is done.
    auto* storage = new VXVectorStorageX(3, Kind::storageInteger, 1);
    storage->set(0, 100);
    storage->set(1, 105);
    storage->set(2, 103);
    VXVector v(storage);
    VXEncoder root(1);
    storage->encode(&root);
    VXMemoryWriter writer("test");
    root.write(&writer);
    VXMemoryReader reader(writer.data(), writer.size(), "test");
    VXDecoder decoder(&reader);
    ASSERT_TRUE(decoder.decodeNext());
    VXVector back;
    ASSERT_TRUE(back.decode(decoder.structValue()));
    EXPECT_EQ(elements(back), (std::vector<double>{100, 105, 103}));
}

// Damaged and cut archives (from a broken disk or a download) fail cleanly: no crash, no
// allocation beyond what the bytes could hold, nothing half-read left behind.
TEST(VXVector, CutOrDamagedArchivesFailCleanly)
{
    VXVector const sources[] = {
        numbers({100, 105, 103, NA, -40000}, Kind::storageInteger, 10),
        numbers({1.5, NA, 2.5}),
        texts({"Road Bike", "--", "Walk"}),
    };
    for (VXVector const& source : sources) {
        std::string const full = archive(source);
        // Tries each proper prefix, from no bytes up to one byte short of the full archive.
        for (std::size_t cut = 0; cut < full.size(); ++cut) {
            VXVector v = VXVector::repV(2, 1);
            EXPECT_FALSE(readArchive(full.substr(0, cut), v)) << "cut at " << cut;
        }
        // Cuts inside the vector's own body: either refused, or (at a field boundary before the
        // samples) read as a vector without samples.
        std::string const inner = body(source);
        for (std::size_t cut = 0; cut < inner.size(); ++cut) {
            // The vector is filled beforehand, so both outcomes show that the old elements are
            // gone: length 0 after an accepted cut, no storage at all after a refused one.
            VXVector v = VXVector::repV(2, 1);
            if (decodeBody(v, inner.substr(0, cut))) {
                EXPECT_EQ(v.length(), 0u) << "cut at " << cut;
            } else {
                EXPECT_EQ(v.storage(), nullptr) << "cut at " << cut;
            }
        }
        // Every byte overwritten with values that stress lengths, kinds and continuation bits.
        for (std::size_t at = 0; at < inner.size(); ++at) {
            // 0x80 and 0xFF have the top bit set, which makes a variable-length number run on into
            // the next byte, while 0x7F is the largest byte without it.
            for (unsigned int byte : {0x00u, 0x01u, 0x03u, 0x7Fu, 0x80u, 0xFFu}) {
                std::string damaged = inner;
                damaged[at] = static_cast<char>(byte);
                VXVector v;
                if (decodeBody(v, damaged) && v.storage()) {
                    // Whatever was read is bounded by the bytes and reads without harm.
                    EXPECT_LE(v.storage()->count(), damaged.size());
                    // Reads each element and then encodes the vector again, since damaged input
                    // that was accepted must still leave an object that can be used and archived.
                    for (unsigned int i = 0; i < v.length(); ++i)
                        (void)v.stringValue(i);
                    (void)body(v);
                }
            }
        }
    }
}
