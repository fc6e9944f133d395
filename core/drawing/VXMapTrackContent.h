#pragma once

#include "data/VXVector.h"
#include "drawing/VXMapLayerContent.h"

#include <vector>

// The route of one range as one polyline. The two channels are element-wise pairs from one
// data frame; samples the map cannot place are left out and the line joins their neighbours.
class VXMapTrackContent : public VXMapLayerContent {
public:
    VXMapTrackContent(VXContent* parent, VXVector& latitudes, VXVector& longitudes);
    ~VXMapTrackContent() override;

    void layoutContent() override;
    void draw(VXDrawingContext* context) override;

    VXPoint pointFromLatLon(double latitude, double longitude) const;
    void latLonFromPoint(VXPoint const& point, double& latitude, double& longitude) const;

    std::vector<VXPoint> const& points() const { return _points; }
    VXVector const& latitudes() const { return _latitudes; }
    VXVector const& longitudes() const { return _longitudes; }

private:
    VXVector _latitudes;
    VXVector _longitudes;
    std::vector<VXPoint> _points;
};
