#pragma once

#include "runtime/VXLine.h"
#include "runtime/VXPoint.h"
#include "runtime/VXSize.h"

// A rectangle in view coordinates: the origin is the top-left corner and it covers x to
// x + width and y to y + height. setWidth and setHeight (and what is built on them) keep the
// size at 0 or above; the constructors and setSize store what they are given.
class VXRect {
public:
    constexpr VXRect() = default;
    constexpr VXRect(float x, float y, float width, float height) : _origin(x, y), _size(width, height) {}
    constexpr VXRect(VXPoint const& origin, VXSize const& size) : _origin(origin), _size(size) {}
    // The rectangle spanned by two corners in any order.
    VXRect(VXPoint const& a, VXPoint const& b);

    constexpr VXPoint origin() const { return _origin; }
    constexpr VXSize size() const { return _size; }
    constexpr float x() const { return _origin.x(); }
    constexpr float y() const { return _origin.y(); }
    constexpr float width() const { return _size.width(); }
    constexpr float height() const { return _size.height(); }

    constexpr void setOrigin(VXPoint const& origin) { _origin = origin; }
    constexpr void setX(float x) { _origin.setX(x); }
    constexpr void setY(float y) { _origin.setY(y); }
    constexpr void setSize(VXSize const& size) { _size = size; }
    // A negative value or NaN becomes 0.
    constexpr void setWidth(float width) { _size.setWidth(width > 0 ? width : 0); }
    constexpr void setHeight(float height) { _size.setHeight(height > 0 ? height : 0); }

    constexpr void offset(VXPoint const& delta) { _origin += delta; }

    // Becomes the bounding box of both; an empty rectangle counts like any other.
    void unionRect(VXRect const& other);
    // Becomes the overlap; false and unchanged when the interiors do not overlap.
    bool intersectRect(VXRect const& other);
    // True when the interiors overlap; touching edges do not count.
    bool intersects(VXRect const& other) const;
    // Cuts away what other covers, but only when the rest is again one rectangle.
    void subtractRect(VXRect const& other);
    // Grows (or shrinks) by half of delta on each side; the size stops at 0.
    void growRect(VXSize const& delta);
    // All four edges belong to the rectangle.
    bool hasPoint(VXPoint const& p) const;
    bool isValid() const;

    enum OutCode : int { OutLeft = 1, OutRight = 2, OutTop = 4, OutBottom = 8 };
    // Cohen-Sutherland region code; 0 inside or on an edge.
    int computeOutCode(VXPoint const& p) const;
    // Clips the segment to the rectangle, keeping the order of its points. False, and the line
    // unchanged, when no part of it lies inside.
    bool clipLine(VXLine& line) const;

private:
    VXPoint _origin;
    VXSize _size;
};

bool operator==(VXRect const& a, VXRect const& b);
bool operator!=(VXRect const& a, VXRect const& b);

inline constexpr VXRect nullRect{0.0f, 0.0f, 0.0f, 0.0f};
