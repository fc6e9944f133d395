/*
 * Counts each lock twice, per mutex and per thread; both counts change only while the mutex is
 * held, so unlock lowers them first.
 */
#include "BVMutex.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makeMutex()
{
    return new BVMutex();
}

VXClass const registration("BVMutex", &makeMutex);

thread_local int heldHere = 0;

} // namespace

BVMutex::BVMutex(std::string const& tag)
{
    setTag(tag);
}

void BVMutex::lock()
{
    _mutex.lock();
    ++_lockCount;
    ++heldHere;
}

void BVMutex::unlock()
{
    --heldHere;
    --_lockCount;
    _mutex.unlock();
}

int BVMutex::heldByThisThread()
{
    return heldHere;
}
