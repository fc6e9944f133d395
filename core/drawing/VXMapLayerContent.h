#pragma once

#include "runtime/VXPoint.h"
#include "widgets/VXContent.h"

// A layer of the map: maps world pixels at its zoom into its own coordinates as
// ((X + offset.x) * scale, (Y + offset.y) * scale).
class VXMapLayerContent : public VXContent {
public:
    explicit VXMapLayerContent(VXContent* parent);
    ~VXMapLayerContent() override;

    // Stores the viewport only; the caller lays the layer out afterwards.
    void setViewport(unsigned int zoom, VXPoint const& offset, double scale);
    // The same with the offset kept in double: at the closest zooms the world is 6.7e7 pixels
    // wide, where a float offset is several pixels off and the route would miss its tiles.
    void setViewport(unsigned int zoom, double offsetX, double offsetY, double scale);

    unsigned int zoom() const { return _zoom; }
    VXPoint offset() const { return VXPoint(static_cast<float>(_offsetX), static_cast<float>(_offsetY)); }
    double offsetX() const { return _offsetX; }
    double offsetY() const { return _offsetY; }
    double scale() const { return _scale; }

private:
    unsigned int _zoom = 0;
    double _offsetX = 0;
    double _offsetY = 0;
    double _scale = 1.0;
};
