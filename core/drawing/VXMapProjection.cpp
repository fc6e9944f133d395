/*
 * Converts between degrees and world pixels for a square map whose side doubles with each zoom
 * step; the x and y pairs are inverses of each other.
 */
#include "drawing/VXMapProjection.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

double worldScale(int zoom)
{
    return std::pow(2.0, static_cast<double>(zoom));
}

} // namespace

double lon2x(double longitude, int zoom)
{
    return 256.0 * (longitude + 180.0) / 360.0 * worldScale(zoom);
}

double lat2y(double latitude, int zoom)
{
    double const phi = latitude * kPi / 180.0;
    return 256.0 * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) / 2.0 * worldScale(zoom);
}

double x2lon(double x, int zoom)
{
    return x / worldScale(zoom) * 360.0 / 256.0 - 180.0;
}

double y2lat(double y, int zoom)
{
    // At y 0, n is pi and atan(sinh(pi)) gives about 85.0511 degrees; halfway down, n is 0, which
    // is the equator.
    double const n = kPi - 6.283185307179586 * y / 256.0 / worldScale(zoom);
    return 57.29577951308232 * std::atan(0.5 * (std::exp(n) - std::exp(-n)));
}

bool isMappablePosition(double latitude, double longitude)
{
    // NaN fails every comparison; the not-available value is far outside both ranges.
    return longitude >= -180.0 && longitude <= 180.0 && latitude > -90.0 && latitude < 90.0;
}
