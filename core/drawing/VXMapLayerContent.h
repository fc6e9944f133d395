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

    unsigned int zoom() const { return _zoom; }
    VXPoint const& offset() const { return _offset; }
    double scale() const { return _scale; }

private:
    unsigned int _zoom = 0;
    VXPoint _offset;
    double _scale = 1.0;
};
