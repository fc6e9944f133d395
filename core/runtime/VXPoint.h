#pragma once

#include <cfloat>

// A position in view coordinates (y grows downwards). A coordinate of +infinity marks a point
// that is not valid; maxPoint (the largest finite float) marks a point that is not set.
class VXPoint {
public:
    constexpr VXPoint() = default;
    constexpr VXPoint(float x, float y) : _x(x), _y(y) {}

    constexpr float x() const { return _x; }
    constexpr float y() const { return _y; }
    constexpr void setX(float x) { _x = x; }
    constexpr void setY(float y) { _y = y; }

    bool isValid() const;

    constexpr VXPoint& operator+=(VXPoint const& other)
    {
        _x += other._x;
        _y += other._y;
        return *this;
    }

private:
    float _x = 0;
    float _y = 0;
};

constexpr VXPoint operator+(VXPoint const& a, VXPoint const& b)
{
    return VXPoint(a.x() + b.x(), a.y() + b.y());
}

constexpr VXPoint operator-(VXPoint const& a, VXPoint const& b)
{
    return VXPoint(a.x() - b.x(), a.y() - b.y());
}

// Exact comparison: maxPoint is found with ==, and a NaN coordinate is never equal.
constexpr bool operator==(VXPoint const& a, VXPoint const& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

constexpr bool operator!=(VXPoint const& a, VXPoint const& b)
{
    return !(a == b);
}

inline constexpr VXPoint nullPoint{0.0f, 0.0f};
inline constexpr VXPoint maxPoint{FLT_MAX, FLT_MAX};
