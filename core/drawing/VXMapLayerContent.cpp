#include "drawing/VXMapLayerContent.h"

VXMapLayerContent::VXMapLayerContent(VXContent* parent) : VXContent(parent) {}

VXMapLayerContent::~VXMapLayerContent() = default;

void VXMapLayerContent::setViewport(unsigned int zoom, VXPoint const& offset, double scale)
{
    _zoom = zoom;
    _offset = offset;
    _scale = scale;
}
