#include "BVMutex.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makeMutex()
{
    return new BVMutex();
}

VXClass const registration("BVMutex", &makeMutex);

} // namespace

BVMutex::BVMutex(std::string const& tag)
{
    setTag(tag);
}

void BVMutex::lock()
{
    _mutex.lock();
    ++_lockCount;
}

void BVMutex::unlock()
{
    --_lockCount;
    _mutex.unlock();
}
