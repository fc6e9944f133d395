/*
 * A point counts as valid unless either coordinate is exactly +infinity, so maxPoint passes.
 */
#include "runtime/VXPoint.h"

#include <limits>

bool VXPoint::isValid() const
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    return _x != inf && _y != inf;
}
