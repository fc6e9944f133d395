/*
 * Checks a width and height pair for usable values and compares two pairs tolerantly.
 */
#include "runtime/VXSize.h"

#include "runtime/VXNumbers.h"

#include <limits>

bool VXSize::isValid() const
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    // NaN compares false with everything, so the negated tests let it pass where >= 0 would not.
    return _width != inf && _height != inf && !(_width < 0) && !(_height < 0);
}

bool operator==(VXSize const& a, VXSize const& b)
{
    return almostEqual(static_cast<double>(a.width()), static_cast<double>(b.width())) &&
           almostEqual(static_cast<double>(a.height()), static_cast<double>(b.height()));
}

bool operator!=(VXSize const& a, VXSize const& b)
{
    return !(a == b);
}
