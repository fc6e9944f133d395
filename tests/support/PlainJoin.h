#pragma once

#include "expressions/VXExpressionParserOperands.h"

#include <memory>

class VXDataFrame;

// The join of two number series over axes as it was first written: both axes read in full,
// compared element by element, walked by the kernel, every column gathered from a full read of
// its vector. What the operators' joins must give, bit for bit ("y1", "y2", "x"; null where the
// join does not apply).
std::unique_ptr<VXDataFrame> plainJoin(VXDataFrame const* a, VXDataFrame const* b, exprops::JoinedAxes axes);
