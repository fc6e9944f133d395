/*
 * Holds one function pointer in an atomic and calls it on demand to find a root widget.
 */
#include "widgets/VXActiveRoot.h"

#include <atomic>

namespace {

std::atomic<VXActiveRoot::Finder> gFinder{nullptr};

} // namespace

VXActiveRoot::Finder VXActiveRoot::install(Finder finder)
{
    return gFinder.exchange(finder);
}

VXCustomWidget* VXActiveRoot::find()
{
    Finder const finder = gFinder.load();
    return finder ? finder() : nullptr;
}
