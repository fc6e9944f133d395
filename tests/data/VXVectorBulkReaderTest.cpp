/*
 * Checks the reader that offers the elements of one or two vectors as plain arrays of doubles and
 * keeps their storages locked while it lives. The readers stand in inner blocks so that the locks
 * are released before the vectors are used again. The later tests cover operands that share a
 * storage and two threads that lock the same pair in opposite order.
 */
#include "data/VXVector.h"
#include "data/VXVectorBulkReader.h"

#include "TestApp.h"

#include "VectorTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Kind = vectortest::Kind;
using Numbers = vectortest::Numbers;
using vectortest::num;
using vectortest::txt;

// The pointer carries no length, so the caller passes the view's own; a null pointer becomes an
// empty list.
Numbers read(VXVectorBulkReader const& reader, int k, unsigned int n)
{
    double const* p = reader.numbers(k);
    return p ? Numbers(p, p + n) : Numbers();
}

} // namespace

TEST(VectorBulkReader, ReadsEveryKindFromTheViewsFirstElement)
{
    VXVector const doubles = num({1, 2, 3, 4, 5, 6});
    VXVector const integers = num({10.5, 20, VXVector::notAvailable, 40}, Kind::storageInteger, 10);
    VXVector const texts = txt({"a", "--"});
    VXVector const slice = doubles.sliceV(2, 4);
    {
        VXVectorBulkReader const reader(&slice, &integers);
        EXPECT_EQ(read(reader, 0, 3), (Numbers{3, 4, 5}));
        EXPECT_EQ(read(reader, 1, 4), (Numbers{10.5, 20, VXVector::notAvailable, 40}));
    }
    {
        VXVectorBulkReader const reader(&texts);
        EXPECT_EQ(read(reader, 0, 2), (Numbers{VXVector::notAvailable, VXVector::notAvailable}));
        // Only one vector was given, so the second position has no array.
        EXPECT_EQ(reader.numbers(1), nullptr);
    }
    // Nothing stays locked: the storages take writes again (the test lock throws on a second lock).
    VXVector writable = slice;
    // Element 0 of the slice is element 2 of the vector it was cut from, and they share the
    // storage.
    writable.set(0, 7);
    EXPECT_EQ(doubles.value(2), 7);
}

TEST(VectorBulkReader, TwoViewsOfOneStorageLockItOnce)
{
    VXVector const v = num({1, 2, 3, 4, 5, 6});
    VXVector const head = v.sliceV(0, 2);
    VXVector const tail = v.sliceV(3, 5);
    {
        VXVectorBulkReader const reader(&head, &tail);
        EXPECT_EQ(read(reader, 0, 3), (Numbers{1, 2, 3}));
        EXPECT_EQ(read(reader, 1, 3), (Numbers{4, 5, 6}));
    }
    EXPECT_EQ((v + v).values(), (Numbers{2, 4, 6, 8, 10, 12}));
    EXPECT_EQ((head * tail).values(), (Numbers{4, 10, 18}));
}

TEST(VectorBulkReader, OpposedPairsOnTwoThreadsDoNotWaitOnEachOther)
{
    VXVector const a = num(Numbers(3000, 1.0));
    VXVector const b = num(Numbers(3000, 2.0));
    // If each thread locked its left operand and then waited for the right one, the two could
    // block each other for good, and the test would hang in join().
    auto work = [](VXVector const& x, VXVector const& y) {
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ((x - y).value(2999), x.value(0) - y.value(0));
    };
    std::thread one(work, std::cref(a), std::cref(b));
    std::thread two(work, std::cref(b), std::cref(a));
    one.join();
    two.join();
}
