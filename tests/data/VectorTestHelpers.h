/*
 * Builds vectors from literal lists by sizing them to the list first and then setting every
 * element from index 0 in one call; numbers may pick a storage kind and multiplier, text gets
 * string storage with multiplier 1.
 */
#pragma once

#include "data/VXVector.h"
#include "data/VXVectorStorageBase.h"

#include <string>
#include <vector>

// Small vectors built from literal lists, for the vector tests.
namespace vectortest {

using Kind = VXVectorStorageBase::StorageType;
using Numbers = std::vector<double>;

inline VXVector num(Numbers const& values, Kind kind = Kind::storageDouble, double multiplier = 1)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, kind, multiplier);
    v.setValues(0, n, values.data());
    return v;
}

inline VXVector txt(std::vector<std::string> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, Kind::storageString, 1);
    v.setStringValues(0, n, values.data());
    return v;
}

} // namespace vectortest
