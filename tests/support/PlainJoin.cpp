/*
 * Joins the y columns of two data frames on their x columns in a direct, unhurried way. Inputs
 * that do not qualify end in null before any row is paired. Equal axes are then paired index by
 * index, and differing ones go through exprkernels::joinAxes. Either way leaves two lists of row
 * numbers, one per input, from which the result's columns are built.
 */
#include "PlainJoin.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "data/VXVectorStorageX.h"
#include "expressions/VXExpressionParserKernels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
constexpr double NA = VXVector::notAvailable;
}

std::unique_ptr<VXDataFrame> plainJoin(VXDataFrame const* a, VXDataFrame const* b, exprops::JoinedAxes axes)
{
    VXVector const* A = a->vectorByName("y");
    VXVector const* B = b->vectorByName("y");
    VXVector const* xA = a->vectorByName("x");
    VXVector const* xB = b->vectorByName("x");
    VXVector const* unitsxA = a->vectorByName("unitsx");
    VXVector const* unitsxB = b->vectorByName("unitsx");
    if (!A || !B || !xA || !xB)
        return nullptr;
    unsigned int const na = A->length();
    unsigned int const nb = B->length();
    if (na <= 1 || nb <= 1 || !A->hasNumbers() || !B->hasNumbers())
        return nullptr;
    if (!unitsxA || !unitsxB || unitsxA->length() != 1 || unitsxB->length() != 1 ||
        unitsxA->stringValue(0) != unitsxB->stringValue(0))
        return nullptr;
    if (axes == exprops::JoinedAxes::equalOnly && xA->length() != xB->length())
        return nullptr;
    std::vector<double> axisA = xA->values();
    std::vector<double> const axisB = xB->values();
    // Availability from the storage, the last row included.
    std::vector<double> pa(na), pb(nb);
    A->storage()->values(A->beginSlice(), na, pa.data());
    B->storage()->values(B->beginSlice(), nb, pb.data());
    // The comparison is exact, with no tolerance, and a NaN on an axis makes it differ even from
    // itself.
    bool alike = axisA.size() == axisB.size();
    for (size_t i = 0; alike && i < axisA.size(); ++i)
        alike = axisA[i] == axisB[i];
    if (!alike && axes == exprops::JoinedAxes::equalOnly)
        return nullptr;
    std::vector<uint32_t> rowsA, rowsB;
    if (alike) {
        // An axis may be longer than its y column, so the shortest length bounds the reads of pa
        // and pb: axes of 5 with 4 and 3 values pair rows 0 to 2 at most.
        size_t const both = std::min<size_t>(axisA.size(), std::min(na, nb));
        for (size_t i = 0; i < both; ++i)
            if (pa[i] != NA && pb[i] != NA)
                rowsA.push_back(uint32_t(i));
        rowsB = rowsA;
    } else {
        exprkernels::joinAxes(
            axisA.data(), axisA.size(), axisB.data(), axisB.size(), [&](size_t i) { return i < na && pa[i] != NA; },
            [&](size_t j) { return j < nb && pb[j] != NA; }, rowsA, rowsB, [] { return false; });
    }
    auto R = std::make_unique<VXDataFrame>();
    // With equal axes this means no row was dropped, so both columns are copied whole.
    if (rowsA.size() == na && na == nb && rowsA.size() == axisA.size()) {
        R->addVector("y1", *A);
        R->addVector("y2", *B);
        R->addVector("x", VXVector(new VXVectorStorageX(std::move(axisA))));
        return R;
    }
    // A row number past the end gives NA: rows 0 and 2 of {5, 6} become 5 and NA.
    auto gather = [](std::vector<double> const& all, std::vector<uint32_t> const& rows) {
        std::vector<double> out;
        for (uint32_t row : rows)
            out.push_back(row < all.size() ? all[row] : NA);
        return VXVector(new VXVectorStorageX(std::move(out)));
    };
    R->addVector("y1", gather(A->values(), rowsA));
    R->addVector("y2", gather(B->values(), rowsB));
    R->addVector("x", gather(axisA, rowsA));
    return R;
}
