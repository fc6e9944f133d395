/*
 * Supplies the fallback behaviour of an element store and its reference counting. The bulk
 * operations are built from the virtual value, stringValue and set, so a derived class that
 * overrides only those already gets working ranges, one call per element. Writes do nothing until
 * set is overridden. Holders pair addReference with removeReference, and the one told false
 * deletes the storage.
 */
#include "data/VXVectorStorageBase.h"

#include "runtime/VXClass.h"
#include "runtime/VXLock.h"
#include "runtime/VXMutex.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

VXVectorStorageBase::VXVectorStorageBase()
{
    VXObject* object = VXClass::createObject("BVMutex");
    // The registry may give no object or one of another class. Then _mutex stays null, and the
    // stray object is deleted here because nothing else holds it.
    _mutex = dynamic_cast<VXMutex*>(object);
    if (!_mutex)
        delete object;
}

VXVectorStorageBase::~VXVectorStorageBase()
{
    delete _mutex;
}

VXVectorStorageBase::StorageType VXVectorStorageBase::type() const
{
    return storageNone;
}

double VXVectorStorageBase::multiplier() const
{
    return 1;
}

void VXVectorStorageBase::encode(VXEncoder*, unsigned int, unsigned int) const {}

std::string VXVectorStorageBase::stringValue(unsigned int) const
{
    return translate(xNA);
}

bool VXVectorStorageBase::isNA(unsigned int) const
{
    return false;
}

void VXVectorStorageBase::set(unsigned int, double) {}

void VXVectorStorageBase::set(unsigned int, std::string const&) {}

void VXVectorStorageBase::growCapacity(unsigned int) {}

void VXVectorStorageBase::values(unsigned int first, unsigned int count, double* out) const
{
    for (unsigned int k = 0; k < count; ++k)
        out[k] = value(first + k);
}

void VXVectorStorageBase::setValues(unsigned int first, unsigned int count, double const* in)
{
    for (unsigned int k = 0; k < count; ++k)
        set(first + k, in[k]);
}

void VXVectorStorageBase::fillValue(unsigned int first, unsigned int count, double x)
{
    for (unsigned int k = 0; k < count; ++k)
        set(first + k, x);
}

void VXVectorStorageBase::stringValues(unsigned int first, unsigned int count, std::string* out) const
{
    for (unsigned int k = 0; k < count; ++k)
        out[k] = stringValue(first + k);
}

void VXVectorStorageBase::setStringValues(unsigned int first, unsigned int count, std::string const* in)
{
    for (unsigned int k = 0; k < count; ++k)
        set(first + k, in[k]);
}

void VXVectorStorageBase::fillString(unsigned int first, unsigned int count, std::string const& s)
{
    for (unsigned int k = 0; k < count; ++k)
        set(first + k, s);
}

void VXVectorStorageBase::moveElements(unsigned int from, unsigned int to, unsigned int count)
{
    bool const texts = type() == storageString;
    auto move = [&](unsigned int k) {
        if (texts)
            set(to + k, stringValue(from + k));
        else
            set(to + k, value(from + k));
    };
    // The direction keeps overlapping sources from being overwritten before they are read. Moving
    // three elements of a, b, c, d from 0 to 1 runs backwards and gives a, a, b, c; running
    // forwards would spread a over all of them.
    if (to > from)
        for (unsigned int k = count; k-- > 0;)
            move(k);
    else
        for (unsigned int k = 0; k < count; ++k)
            move(k);
}

double const* VXVectorStorageBase::lockDoubles() const
{
    return nullptr;
}

void VXVectorStorageBase::unlockDoubles() const {}

void VXVectorStorageBase::addReference()
{
    VXLock lock("vector", _mutex);
    _refCount.fetch_add(1);
}

bool VXVectorStorageBase::removeReference()
{
    VXLock lock("vector", _mutex);
    // A failed exchange reloads count, so the loop retries with the current number. Afterwards
    // count holds the value before the decrement: 2 returns true, 1 returns false. At 0 the loop
    // is skipped, so the counter never goes negative.
    int count = _refCount.load();
    while (count > 0 && !_refCount.compare_exchange_weak(count, count - 1)) {
    }
    return count > 1;
}

int VXVectorStorageBase::refCount() const
{
    VXLock lock("vector", _mutex);
    return _refCount.load();
}
