#include "data/VXVector.h"
#include "data/VXVectorBlockPool.h"
#include "data/VXVectorStorageBase.h"

#include "TestApp.h"

#include "VectorTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using vectortest::num;

// The array a vector of doubles keeps its elements in.
double const* arrayOf(VXVector const& v)
{
    double const* array = v.storage()->lockDoubles();
    if (array)
        v.storage()->unlockDoubles();
    return array;
}

class BlockPool : public ::testing::Test {
protected:
    void SetUp() override { VXVectorBlockPool::clear(); }
    void TearDown() override { VXVectorBlockPool::clear(); }
};

} // namespace

TEST_F(BlockPool, ADroppedResultsArrayHoldsTheNextResultOfItsSize)
{
    VXVector const a = num(std::vector<double>(5000, 2.0));
    VXVector const b = num(std::vector<double>(5000, 3.0));
    double const* first;
    {
        VXVector const sum = a + b;
        first = arrayOf(sum);
        ASSERT_NE(first, nullptr);
    }
    // Steady evaluation: every later result of that size lands in the same, already mapped array.
    for (int round = 0; round < 3; ++round) {
        VXVector const sum = a + b;
        EXPECT_EQ(arrayOf(sum), first);
        EXPECT_EQ(sum.value(4999), 5.0);
        EXPECT_EQ(sum.values(), std::vector<double>(5000, 5.0));
    }
}

TEST_F(BlockPool, TakeGivesTheSizeAskedForAndNoMuchLargerArray)
{
    std::vector<double> large(4000, 1.0);
    double const* largeArray = large.data();
    VXVectorBlockPool::give(std::move(large));
    EXPECT_EQ(VXVectorBlockPool::keptCount(), 1u);

    // Far smaller than the kept array: a fresh one, so that small results do not hold large arrays.
    std::vector<double> small = VXVectorBlockPool::take(100);
    EXPECT_EQ(small.size(), 100u);
    EXPECT_NE(small.data(), largeArray);
    EXPECT_EQ(VXVectorBlockPool::keptCount(), 1u);

    std::vector<double> near = VXVectorBlockPool::take(3000);
    EXPECT_EQ(near.size(), 3000u);
    EXPECT_EQ(near.data(), largeArray);
    EXPECT_EQ(VXVectorBlockPool::keptCount(), 0u);
}

TEST_F(BlockPool, WhatAThreadKeepsIsBounded)
{
    for (std::size_t i = 0; i < VXVectorBlockPool::mostKept + 5; ++i)
        VXVectorBlockPool::give(std::vector<double>(1000 + i));
    EXPECT_EQ(VXVectorBlockPool::keptCount(), VXVectorBlockPool::mostKept);

    VXVectorBlockPool::clear();
    VXVectorBlockPool::give(std::vector<double>(VXVectorBlockPool::largestKept + 1));
    EXPECT_EQ(VXVectorBlockPool::keptCount(), 0u);

    // Arrays of the largest kept size: never more bytes than the bound.
    for (int i = 0; i < 8; ++i) {
        VXVectorBlockPool::give(std::vector<double>(VXVectorBlockPool::largestKept));
        EXPECT_LE(VXVectorBlockPool::keptBytes(), VXVectorBlockPool::mostBytesKept);
    }
    EXPECT_GT(VXVectorBlockPool::keptCount(), 0u);
}

TEST_F(BlockPool, EachThreadKeepsItsOwn)
{
    VXVectorBlockPool::give(std::vector<double>(1000));
    std::size_t seen = 99;
    std::thread other([&] {
        seen = VXVectorBlockPool::keptCount();
        // Given on a thread that then ends: its pool goes with it.
        VXVectorBlockPool::give(std::vector<double>(1000));
    });
    other.join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(VXVectorBlockPool::keptCount(), 1u);
}

TEST_F(BlockPool, AStorageFreedOnAnotherThreadIsKeptThere)
{
    auto* held = new VXVector(num(std::vector<double>(2000, 1.0)) + num(std::vector<double>(2000, 1.0)));
    // The operands' arrays came back here when they went.
    VXVectorBlockPool::clear();
    std::thread other([&] {
        delete held;
        EXPECT_EQ(VXVectorBlockPool::keptCount(), 1u);
    });
    other.join();
    EXPECT_EQ(VXVectorBlockPool::keptCount(), 0u);
}
