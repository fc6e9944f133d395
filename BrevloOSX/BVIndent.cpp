/*
 * Counts live BVIndent objects in one atomic and reports three per object.
 */
#include "BVIndent.h"

#include <atomic>

namespace {

std::atomic<int> level{0};

} // namespace

BVIndent::BVIndent()
{
    ++level;
}

BVIndent::~BVIndent()
{
    --level;
}

int BVIndent::indent()
{
    return level.load() * 3;
}
