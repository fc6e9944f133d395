#pragma once

#include <cfloat>

// A width and a height. The setters keep negative values; rectangles clamp their own.
class VXSize {
public:
    constexpr VXSize() = default;
    constexpr VXSize(float width, float height) : _width(width), _height(height) {}

    constexpr float width() const { return _width; }
    constexpr float height() const { return _height; }
    constexpr void setWidth(float width) { _width = width; }
    constexpr void setHeight(float height) { _height = height; }

    // Neither dimension +infinity nor below 0 (NaN counts as valid).
    bool isValid() const;

private:
    float _width = 0;
    float _height = 0;
};

// Tolerant comparison (almostEqual on the values widened to double).
bool operator==(VXSize const& a, VXSize const& b);
bool operator!=(VXSize const& a, VXSize const& b);

inline constexpr VXSize nullSize{0.0f, 0.0f};
// Unbounded, for measuring text without a limit; finite, so it is valid.
inline constexpr VXSize maxSize{FLT_MAX, FLT_MAX};
