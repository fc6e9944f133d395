/*
 * Gives a loop raw double pointers to the elements of one or two vectors. The constructor copies
 * operands of other kinds first, then locks the double storages and points into their arrays; if a
 * lock yields no array, it releases everything and copies those too. The destructor unlocks and
 * returns the copies to the pool.
 */
#include "data/VXVectorBulkReader.h"

#include "data/VXVector.h"
#include "data/VXVectorBlockPool.h"

#include <utility>

VXVectorBulkReader::VXVectorBulkReader(VXVector const* a, VXVector const* b)
{
    _vectors[0] = a && a->length() ? a : nullptr;
    _vectors[1] = b && b->length() ? b : nullptr;
    bool inPlace[2];
    for (int k = 0; k < 2; ++k) {
        inPlace[k] = _vectors[k] && _vectors[k]->storage()->type() == VXVectorStorageBase::storageDouble;
        if (_vectors[k] && !inPlace[k])
            convert(k);
    }
    VXVectorStorageBase const* storages[2] = {inPlace[0] ? _vectors[0]->storage() : nullptr,
                                              inPlace[1] ? _vectors[1]->storage() : nullptr};
    int const first = storages[0] && storages[1] && storages[1] < storages[0] ? 1 : 0;
    double const* arrays[2] = {};
    bool changed = false;
    for (int k : {first, 1 - first}) {
        if (!storages[k])
            continue;
        // With two slices of one storage, the second pass borrows the first's array and leaves its
        // _locked entry null, so one unlock matches one lock.
        if (storages[k] == storages[1 - k] && arrays[1 - k]) {
            arrays[k] = arrays[1 - k];
        } else {
            arrays[k] = storages[k]->lockDoubles();
            if (!arrays[k]) {
                // The storage changed its kind since it was asked: everything is read by copy.
                changed = true;
                break;
            }
            _locked[k] = storages[k];
        }
        // For a slice beginning at 3, numbers(k)[0] is the storage's element 3.
        _numbers[k] = arrays[k] + _vectors[k]->beginSlice();
    }
    if (changed) {
        // Released before converting, because values() takes the storage lock itself.
        unlockAll();
        for (int k = 0; k < 2; ++k)
            if (_vectors[k] && inPlace[k])
                convert(k);
    }
}

VXVectorBulkReader::~VXVectorBulkReader()
{
    unlockAll();
    for (auto& block : _converted)
        if (block.capacity())
            VXVectorBlockPool::give(std::move(block));
}

void VXVectorBulkReader::convert(int k)
{
    VXVector const& v = *_vectors[k];
    _converted[k] = VXVectorBlockPool::take(v.length());
    v.storage()->values(v.beginSlice(), v.length(), _converted[k].data());
    _numbers[k] = _converted[k].data();
}

void VXVectorBulkReader::unlockAll()
{
    for (auto& storage : _locked) {
        if (storage)
            storage->unlockDoubles();
        // Cleared so that the destructor does not unlock again after the constructor's fallback.
        storage = nullptr;
    }
}
