/*
 * Builds vectors of numbers or texts from literal lists, and prints points and rectangles readably
 * when an expectation fails.
 */
#pragma once

#include "data/VXVector.h"
#include "data/VXVectorStorageBase.h"
#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"

#include <cfloat>
#include <ostream>
#include <string>
#include <vector>

// Small sample vectors built from literal lists, for the chart drawing tests.
namespace drawingtest {

// Marks a missing value in sample data.
inline constexpr double NA = DBL_MAX;

inline VXVector num(std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageDouble, 1);
    v.setValues(0, n, values.data());
    return v;
}

inline VXVector txt(std::vector<std::string> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageString, 1);
    v.setStringValues(0, n, values.data());
    return v;
}

} // namespace drawingtest

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the printed type, outside drawingtest.
inline void PrintTo(VXPoint const& p, std::ostream* os)
{
    if (p == maxPoint)
        *os << "break";
    else
        *os << "(" << p.x() << ", " << p.y() << ")";
}

inline void PrintTo(VXRect const& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
