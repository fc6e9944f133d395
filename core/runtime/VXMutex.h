#pragma once

#include "runtime/VXObject.h"

// Abstract lock implemented by the host and created by class name ("BVMutex"). The host's lock
// need not be re-entrant: a thread must not lock a mutex that it already holds.
class VXMutex : public VXObject {
public:
    VXMutex();
    ~VXMutex() override;

    virtual void lock() = 0;
    virtual void unlock() = 0;
};
