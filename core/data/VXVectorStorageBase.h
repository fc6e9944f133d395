#pragma once

#include "runtime/VXObject.h"

#include <atomic>
#include <cfloat>
#include <string>

class VXEncoder;
class VXMutex;
class VXStructValue;

// Typed, reference-counted element store behind every sample vector. Each single operation
// takes the storage's own mutex (a "BVMutex" made through the class registry); the bulk
// operations take it once for a whole range. Element indices are not checked here: the vectors
// keep them below count().
class VXVectorStorageBase : public VXObject {
public:
    enum StorageType : unsigned int {
        storageInteger = 0, // signed 32-bit integers holding value × multiplier, rounded
        storageDouble = 1,
        storageString = 2,
        storageNone = 3,
    };

    // Not-available markers: of the double interface and of scaled-integer elements.
    static constexpr double notAvailable = DBL_MAX;
    static constexpr int integerNotAvailable = 2147483647;

    VXVectorStorageBase();
    ~VXVectorStorageBase() override;

    VXVectorStorageBase(VXVectorStorageBase const&) = delete;
    VXVectorStorageBase& operator=(VXVectorStorageBase const&) = delete;

    using VXObject::encode;

    virtual StorageType type() const;
    virtual double multiplier() const;
    // Writes the storage fields for count elements from first.
    virtual void encode(VXEncoder* encoder, unsigned int first, unsigned int count) const;
    virtual unsigned int count() const = 0;
    virtual double value(unsigned int i) const = 0;
    virtual std::string stringValue(unsigned int i) const;
    virtual bool isNA(unsigned int i) const;
    virtual void set(unsigned int i, double x);
    virtual void set(unsigned int i, std::string const& s);
    virtual void growCapacity(unsigned int n);

    // Bulk access over [first, first + count), all inside the storage. The defaults go element
    // by element; the concrete storage takes its lock once and works on its array.
    virtual void values(unsigned int first, unsigned int count, double* out) const;
    virtual void setValues(unsigned int first, unsigned int count, double const* in);
    virtual void fillValue(unsigned int first, unsigned int count, double x);
    virtual void stringValues(unsigned int first, unsigned int count, std::string* out) const;
    virtual void setStringValues(unsigned int first, unsigned int count, std::string const* in);
    virtual void fillString(unsigned int first, unsigned int count, std::string const& s);
    // Element to + k takes the old element from + k, for k below count, as an overlapping
    // copy would; the elements copied from keep their contents where they are not overwritten.
    virtual void moveElements(unsigned int from, unsigned int to, unsigned int count);
    // In-place reading of a storage of doubles by a bulk loop: its array, with the storage
    // locked until unlockDoubles; null, with nothing locked, for the other kinds.
    virtual double const* lockDoubles() const;
    virtual void unlockDoubles() const;

    void addReference();
    // False when no other holder remains; that caller deletes the storage.
    bool removeReference();
    int refCount() const;

protected:
    VXMutex* mutex() const { return _mutex; }

private:
    // Atomic as well as locked: without a host mutex copies of one vector on several threads
    // must still count right, or the storage is freed twice.
    std::atomic<int> _refCount{0};
    VXMutex* _mutex = nullptr;
};
