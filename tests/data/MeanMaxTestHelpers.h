#pragma once

#include "data/VXMeanMaxPrefix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

// Checks that the fast path of the mean-maximal search gives what the general loop gives.
namespace meanmaxtest {

// Every result of every entry alike, to the bit (a mean of -0 is not one of +0).
inline void expectSameResults(VXMeanMaxEntries const& got, VXMeanMaxEntries const& expected, std::string const& what)
{
    ASSERT_EQ(got.entries.size(), expected.entries.size()) << what;
    for (size_t i = 0; i < got.entries.size(); ++i) {
        VXMeanMaxEntry const& a = got.entries[i];
        VXMeanMaxEntry const& b = expected.entries[i];
        EXPECT_EQ(std::bit_cast<uint64_t>(a.bestMean), std::bit_cast<uint64_t>(b.bestMean))
            << what << " target " << a.target << ": " << a.bestMean << " against " << b.bestMean;
        EXPECT_EQ(std::bit_cast<uint64_t>(a.bestStart), std::bit_cast<uint64_t>(b.bestStart))
            << what << " target " << a.target << ": start " << a.bestStart << " against " << b.bestStart;
        EXPECT_EQ(std::bit_cast<uint64_t>(a.bestEnd), std::bit_cast<uint64_t>(b.bestEnd))
            << what << " target " << a.target << ": end " << a.bestEnd << " against " << b.bestEnd;
        EXPECT_EQ(a.endIndex, b.endIndex) << what << " target " << a.target;
    }
}

// Searches grid by the general loop, the fast path and its portable form, each entry on its own
// and in the grid's order starting from the last entry's best window, and compares.
inline void searchBothWays(VXMeanMaxPrefix const& prefix, VXMeanMaxEntries const& grid, std::string const& what)
{
    VXMeanMaxEntries general = grid;
    VXMeanMaxEntries fast = grid;
    VXMeanMaxEntries portable = grid;
    VXMeanMaxEntries fastInOrder = grid;
    VXMeanMaxEntries portableInOrder = grid;
    VXMeanMaxPrefix::Window lastFast;
    VXMeanMaxPrefix::Window lastPortable;
    for (size_t i = 0; i < grid.entries.size(); ++i) {
        prefix.search(general.entries[i], VXMeanMaxMethod::general);
        prefix.search(fast.entries[i], VXMeanMaxMethod::automatic);
        prefix.search(portable.entries[i], VXMeanMaxMethod::portable);
        prefix.search(fastInOrder.entries[i], VXMeanMaxMethod::automatic, lastFast);
        prefix.search(portableInOrder.entries[i], VXMeanMaxMethod::portable, lastPortable);
    }
    expectSameResults(fast, general, what);
    expectSameResults(portable, general, what + " (portable)");
    expectSameResults(fastInOrder, general, what + " (in order)");
    expectSameResults(portableInOrder, general, what + " (portable, in order)");
    // The whole grid at once, where the largest sums of several entries come from one pass.
    VXMeanMaxPrefix copy = prefix;
    VXMeanMaxEntries fastGrid = grid;
    VXMeanMaxEntries portableGrid = grid;
    copy.searchAll(fastGrid.entries, VXMeanMaxMethod::automatic);
    copy.searchAll(portableGrid.entries, VXMeanMaxMethod::portable);
    expectSameResults(fastGrid, general, what + " (grid)");
    expectSameResults(portableGrid, general, what + " (portable grid)");
}

} // namespace meanmaxtest
