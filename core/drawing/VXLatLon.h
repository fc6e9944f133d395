#pragma once

#include "runtime/VXObject.h"

// A position in degrees; both values are the not-available value until set.
class VXLatLon : public VXObject {
public:
    VXLatLon();
    VXLatLon(double latitude, double longitude);
    VXLatLon(VXLatLon const& other);
    VXLatLon& operator=(VXLatLon const& other);
    ~VXLatLon() override;

    double lat() const { return _lat; }
    void setLat(double latitude) { _lat = latitude; }
    double lon() const { return _lon; }
    void setLon(double longitude) { _lon = longitude; }

private:
    double _lat;
    double _lon;
};
