#pragma once

// Spherical Web-Mercator over a plane of 256-pixel tiles: at zoom z the world is
// 256 * 2^z world pixels square, x from longitude -180, y from the northern edge.
// Nothing is clamped: a latitude beyond about 85.0511 degrees maps outside the world.
double lon2x(double longitude, int zoom);
double lat2y(double latitude, int zoom);
double x2lon(double x, int zoom);
double y2lat(double y, int zoom);

// A position the map can draw: both values present, longitude within +-180 and latitude
// strictly within +-90 (the poles project to infinity).
bool isMappablePosition(double latitude, double longitude);
