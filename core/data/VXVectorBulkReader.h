#pragma once

#include <vector>

class VXVector;
class VXVectorStorageBase;

// The storage numbers of one or two vectors for a bulk loop, for as long as the reader lives:
// read in place where the storage holds doubles (the storage stays locked meanwhile), converted
// once into a pooled array otherwise. Element i is the storage's element at the view's index i
// for i below the vector's length; the vector's own last value is not applied, callers that
// need it treat the last index themselves. Texts read as not available.
//
// Conversions are done before any lock is taken, two storages are locked in the order of their
// addresses and a storage behind both vectors is locked once, so that readers never wait on
// each other in a circle and never lock a storage twice.
class VXVectorBulkReader {
public:
    explicit VXVectorBulkReader(VXVector const* a, VXVector const* b = nullptr);
    ~VXVectorBulkReader();

    VXVectorBulkReader(VXVectorBulkReader const&) = delete;
    VXVectorBulkReader& operator=(VXVectorBulkReader const&) = delete;

    // The numbers of the first (0) or second (1) vector; null for a missing or empty one.
    double const* numbers(int k) const { return _numbers[k]; }

private:
    void convert(int k);
    void unlockAll();

    VXVector const* _vectors[2] = {};
    VXVectorStorageBase const* _locked[2] = {};
    double const* _numbers[2] = {};
    std::vector<double> _converted[2];
};
