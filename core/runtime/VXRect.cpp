/*
 * Works out bounding, overlap, cutting and clipping for an axis-aligned rectangle stored as origin
 * and size, so the right and bottom edges are computed as x + width and y + height when needed. Y
 * grows downwards: the top edge has the smaller y. Overlap tests compare strictly, while point
 * tests and region codes count the edges as inside. intersectRect relies on intersects, and
 * clipLine drives computeOutCode until the segment is accepted or rejected.
 */
#include "runtime/VXRect.h"

#include <algorithm>

VXRect::VXRect(VXPoint const& a, VXPoint const& b)
    : _origin(std::min(a.x(), b.x()), std::min(a.y(), b.y()))
{
    // Needs _origin already set to the smaller coordinates. Corners (8, 2) and (3, 6) give origin
    // (3, 2) and size 5 by 4.
    _size = VXSize(std::max(a.x(), b.x()) - _origin.x(), std::max(a.y(), b.y()) - _origin.y());
}

void VXRect::unionRect(VXRect const& other)
{
    // Built in a separate rectangle because the right and bottom edges still need the old x and y
    // after the new ones are known.
    VXRect r;
    r.setX(std::min(x(), other.x()));
    r.setY(std::min(y(), other.y()));
    r.setWidth(std::max(x() + width(), other.x() + other.width()) - r.x());
    r.setHeight(std::max(y() + height(), other.y() + other.height()) - r.y());
    *this = r;
}

bool VXRect::intersects(VXRect const& other) const
{
    // A rectangle of zero width or height still counts when it lies strictly between the other's
    // edges.
    return x() < other.x() + other.width() && other.x() < x() + width() && y() < other.y() + other.height() &&
           other.y() < y() + height();
}

bool VXRect::intersectRect(VXRect const& other)
{
    if (!intersects(other))
        return false;
    // All four edges are read before _origin changes, since x() and y() feed right and bottom.
    float const left = std::max(x(), other.x());
    float const top = std::max(y(), other.y());
    float const right = std::min(x() + width(), other.x() + other.width());
    float const bottom = std::min(y() + height(), other.y() + other.height());
    _origin = VXPoint(left, top);
    _size = VXSize(right - left, bottom - top);
    return true;
}

void VXRect::subtractRect(VXRect const& other)
{
    float const left = x(), right = x() + width(), top = y(), bottom = y() + height();
    float const oLeft = other.x(), oRight = other.x() + other.width();
    float const oTop = other.y(), oBottom = other.y() + other.height();

    bool const coversX = oLeft <= left && oRight >= right;
    bool const coversY = oTop <= top && oBottom >= bottom;

    if (coversX && coversY) {
        *this = nullRect;
    } else if (coversX) {
        // Other spans the full width and covers the top part. With y 0 and height 10, an oBottom
        // of 3 leaves y 3 and height 7. A band strictly inside matches neither branch, as it would
        // leave two pieces.
        if (oTop <= top && top < oBottom && oBottom < bottom) {
            setHeight(height() - (oBottom - top));
            setY(oBottom);
        } else if (top < oTop && oTop < bottom && bottom <= oBottom) {
            setHeight(oTop - top);
        }
    } else if (coversY) {
        if (oLeft <= left && left < oRight && oRight < right) {
            setWidth(width() - (oRight - left));
            setX(oRight);
        } else if (left < oLeft && oLeft < right && right <= oRight) {
            setWidth(oLeft - left);
        }
    }
}

void VXRect::growRect(VXSize const& delta)
{
    VXRect r = *this;
    // A zero delta skips the axis altogether, so even a negative size stored by a constructor
    // stays as it is. Width 10 with delta 4 moves x by -2 and gives width 14.
    if (delta.width() != 0) {
        r.setX(r.x() - delta.width() / 2);
        r.setWidth(std::max(0.0f, r.width() + delta.width()));
    }
    if (delta.height() != 0) {
        r.setY(r.y() - delta.height() / 2);
        r.setHeight(std::max(0.0f, r.height() + delta.height()));
    }
    *this = r;
}

bool VXRect::hasPoint(VXPoint const& p) const
{
    return x() <= p.x() && p.x() <= x() + width() && y() <= p.y() && p.y() <= y() + height();
}

bool VXRect::isValid() const
{
    // A negative size stored through setSize or a constructor is caught here.
    return _origin.isValid() && _size.isValid();
}

int VXRect::computeOutCode(VXPoint const& p) const
{
    int code = 0;
    if (p.x() < x())
        code |= OutLeft;
    else if (p.x() > x() + width())
        code |= OutRight;
    if (p.y() < y())
        code |= OutTop;
    else if (p.y() > y() + height())
        code |= OutBottom;
    return code;
}

bool VXRect::clipLine(VXLine& line) const
{
    VXPoint p1 = line.pt1();
    VXPoint p2 = line.pt2();
    int code1 = computeOutCode(p1);
    int code2 = computeOutCode(p2);

    float const left = x(), right = x() + width(), top = y(), bottom = y() + height();

    // Each step puts one point on an edge line, so a handful of steps settles any segment.
    // Float rounding can leave a crossing a hair outside the next edge; the bound keeps such a
    // segment from bouncing between two edges for ever.
    for (int step = 0; step < 16; ++step) {
        if ((code1 | code2) == 0) {
            line = VXLine(p1, p2);
            return true;
        }
        if ((code1 & code2) != 0)
            return false;

        int const out = code1 != 0 ? code1 : code2;
        float cx, cy;
        if (out & OutBottom) {
            cy = bottom;
            // The other point lacks the bit being handled, or the shared-bit test would have
            // returned, so for a size of 0 or above the two y values differ and the divisor is not
            // 0. The same holds for x below. In a 10 by 10 rectangle at (0, 0), the line (-10, 0)
            // to (10, 10) moves its first point to (0, 5).
            cx = p1.x() + (p2.x() - p1.x()) * (cy - p1.y()) / (p2.y() - p1.y());
        } else if (out & OutTop) {
            cy = top;
            cx = p1.x() + (p2.x() - p1.x()) * (cy - p1.y()) / (p2.y() - p1.y());
        } else if (out & OutRight) {
            cx = right;
            cy = p1.y() + (p2.y() - p1.y()) * (cx - p1.x()) / (p2.x() - p1.x());
        } else {
            cx = left;
            cy = p1.y() + (p2.y() - p1.y()) * (cx - p1.x()) / (p2.x() - p1.x());
        }

        // The codes cannot be equal here: equal non-zero codes share a bit and were rejected
        // above. The match therefore tells which point was moved.
        if (out == code1) {
            p1 = VXPoint(cx, cy);
            code1 = computeOutCode(p1);
        } else {
            p2 = VXPoint(cx, cy);
            code2 = computeOutCode(p2);
        }
    }
    return false;
}

bool operator==(VXRect const& a, VXRect const& b)
{
    return a.origin() == b.origin() && a.size() == b.size();
}

bool operator!=(VXRect const& a, VXRect const& b)
{
    return !(a == b);
}
