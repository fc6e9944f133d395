/*
 * Forwards locking to the host's mutex, or to a private one, and records the owning thread while
 * the lock is held.
 */
#include "home/VXAthleteCacheMutex.h"

#include "runtime/VXClass.h"

VXAthleteCacheMutex::VXAthleteCacheMutex()
{
    VXObject* made = VXClass::createObject("BVMutex");
    _host = dynamic_cast<VXMutex*>(made);
    if (!_host)
        delete made;
    setTag("athletecache");
}

VXAthleteCacheMutex::~VXAthleteCacheMutex()
{
    delete _host;
}

void VXAthleteCacheMutex::lock()
{
    if (_host)
        _host->lock();
    else
        _own.lock();
    _owner.store(std::this_thread::get_id());
}

void VXAthleteCacheMutex::unlock()
{
    // Cleared while still locked; done afterwards, it could wipe out the next holder's id.
    _owner.store(std::thread::id());
    if (_host)
        _host->unlock();
    else
        _own.unlock();
}
