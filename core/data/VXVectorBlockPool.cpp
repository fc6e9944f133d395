#include "data/VXVectorBlockPool.h"

#include <algorithm>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VX_POOL_ASAN)
#define VX_POOL_ASAN 1
#endif

#ifdef VX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Kept arrays stay poisoned under the address sanitizer, so that a read through a pointer kept
// from a dropped vector is still reported.
void poison(std::vector<double> const& block)
{
#ifdef VX_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(block.data(), block.capacity() * sizeof(double));
#else
    (void)block;
#endif
}

void unpoison(std::vector<double> const& block)
{
#ifdef VX_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block.data(), block.capacity() * sizeof(double));
#else
    (void)block;
#endif
}

struct Pool {
    std::vector<std::vector<double>> blocks;
    std::size_t bytes = 0;

    ~Pool();
    void clear()
    {
        for (auto& block : blocks)
            unpoison(block);
        blocks.clear();
        bytes = 0;
    }
};

// Storage freed by objects that outlive the thread's pool (statics destroyed at exit) must not
// reach it; a flag without a destructor stays readable until the thread is gone.
thread_local bool poolGone = false;

Pool::~Pool()
{
    clear();
    poolGone = true;
}

Pool* pool()
{
    if (poolGone)
        return nullptr;
    thread_local Pool p;
    return &p;
}

std::size_t bytesOf(std::vector<double> const& block)
{
    return block.capacity() * sizeof(double);
}

} // namespace

std::vector<double> VXVectorBlockPool::take(std::size_t n)
{
    Pool* p = pool();
    if (p && n > 0) {
        // The smallest kept array that holds n elements, unless it is more than twice as large.
        std::size_t best = p->blocks.size();
        for (std::size_t i = 0; i < p->blocks.size(); ++i) {
            std::size_t const capacity = p->blocks[i].capacity();
            if (capacity >= n && capacity / 2 <= n &&
                (best == p->blocks.size() || capacity < p->blocks[best].capacity()))
                best = i;
        }
        if (best != p->blocks.size()) {
            std::vector<double> block = std::move(p->blocks[best]);
            if (best + 1 != p->blocks.size())
                p->blocks[best] = std::move(p->blocks.back());
            p->blocks.pop_back();
            p->bytes -= bytesOf(block);
            unpoison(block);
            // Shrinking, or growing within the capacity, moves no element and takes no page.
            block.resize(n);
            return block;
        }
    }
    return std::vector<double>(n);
}

void VXVectorBlockPool::give(std::vector<double>&& block)
{
    std::vector<double> dropped = std::move(block);
    Pool* p = pool();
    std::size_t const bytes = bytesOf(dropped);
    if (!p || bytes == 0 || dropped.capacity() > largestKept)
        return;
    // Full: the oldest array makes room, as the newest sizes are the likeliest to come again.
    while (!p->blocks.empty() && (p->blocks.size() >= mostKept || p->bytes + bytes > mostBytesKept)) {
        unpoison(p->blocks.front());
        p->bytes -= bytesOf(p->blocks.front());
        p->blocks.erase(p->blocks.begin());
    }
    if (p->bytes + bytes > mostBytesKept)
        return;
    // The elements stay as they are: a later take of the same size need not write them.
    poison(dropped);
    p->bytes += bytes;
    p->blocks.push_back(std::move(dropped));
}

std::size_t VXVectorBlockPool::keptCount()
{
    Pool* p = pool();
    return p ? p->blocks.size() : 0;
}

std::size_t VXVectorBlockPool::keptBytes()
{
    Pool* p = pool();
    return p ? p->bytes : 0;
}

void VXVectorBlockPool::clear()
{
    if (Pool* p = pool())
        p->clear();
}
