#pragma once

#include "runtime/VXPoint.h"

// A segment between two points, in the order given.
class VXLine {
public:
    constexpr VXLine(VXPoint const& pt1, VXPoint const& pt2) : _pt1(pt1), _pt2(pt2) {}

    constexpr VXPoint pt1() const { return _pt1; }
    constexpr VXPoint pt2() const { return _pt2; }

private:
    VXPoint _pt1;
    VXPoint _pt2;
};
