/*
 * Stores a latitude and longitude pair; a default-made position holds DBL_MAX in both, and copying
 * takes the base object's state along with the two values.
 */
#include "drawing/VXLatLon.h"

#include <cfloat>

VXLatLon::VXLatLon() : _lat(DBL_MAX), _lon(DBL_MAX) {}

VXLatLon::VXLatLon(double latitude, double longitude) : _lat(latitude), _lon(longitude) {}

VXLatLon::VXLatLon(VXLatLon const& other) : VXObject(other), _lat(other._lat), _lon(other._lon) {}

VXLatLon& VXLatLon::operator=(VXLatLon const& other)
{
    if (this != &other) {
        VXObject::operator=(other);
        _lat = other._lat;
        _lon = other._lon;
    }
    return *this;
}

VXLatLon::~VXLatLon() = default;
