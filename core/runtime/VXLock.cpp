/*
 * Locks on construction and unlocks on destruction, so the mutex must outlive the object.
 */
#include "runtime/VXLock.h"

#include "runtime/VXMutex.h"

VXLock::VXLock(std::string const& name, VXMutex* mutex) : VXObject(name), _mutex(mutex)
{
    if (_mutex)
        _mutex->lock();
}

VXLock::~VXLock()
{
    if (_mutex)
        _mutex->unlock();
}
