#pragma once

#include <cfloat>
#include <cstddef>

class VXVector;

// The extents of a plot's samples, found in one pass over the raw values: the axes take their
// ranges from them. Not-available values (the largest double) are skipped.
class VXPlotExtents {
public:
    double minX = DBL_MAX;
    double minLogX = DBL_MAX; // smallest shifted x above 0, for logarithmic axes
    double maxX = -DBL_MAX;
    double minY = DBL_MAX;
    double maxY = -DBL_MAX;
    bool xAscending = true;

    // Number x values: ascending order, minX, minLogX and maxX; text x values: category
    // positions 0 to length - 1. Vectors of neither kind leave the x extents as they are.
    void computeX(VXVector const& x, double shiftX);
    void computeY(VXVector const& y, double shiftY);

    // The raw forms. With no available value, minimum and maximum both become the largest double.
    static void numberExtents(double const* values, size_t count, double shift, double& minimum,
                              double& maximum);
    // minLogX over raw values; the largest double when no shifted value is above 0.
    static double smallestPositive(double const* values, size_t count, double shift);
    // False at the first drop between two available neighbours by more than almostEqual allows.
    static bool isAscending(double const* values, size_t count);
};
