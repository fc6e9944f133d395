#pragma once

#include <cstddef>
#include <vector>

// Arrays of doubles kept by each thread for reuse. Evaluating an expression over a long series
// makes and drops several arrays of the same size per operator; fresh ones cost a page fault per
// page, kept ones are warm. What is kept is bounded per thread (count, size of one array, and
// bytes in all), so that a thread that once worked on a very long series keeps little of it.
class VXVectorBlockPool {
public:
    // Arrays longer than this many elements (8 MB) go back to the system.
    static constexpr std::size_t largestKept = std::size_t(1) << 20;
    // At most this many arrays and this many bytes are kept per thread.
    static constexpr std::size_t mostKept = 16;
    static constexpr std::size_t mostBytesKept = std::size_t(32) << 20;

    // An array of n elements whose contents are unspecified: the caller writes all of them.
    static std::vector<double> take(std::size_t n);
    // Hands an array back for reuse; its contents are dropped.
    static void give(std::vector<double>&& block);

    // What the calling thread keeps now.
    static std::size_t keptCount();
    static std::size_t keptBytes();
    // Returns everything the calling thread keeps to the system.
    static void clear();
};
