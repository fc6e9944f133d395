/*
 * Keeps the zoom, offset and scale of a layer; the overload taking a point widens its floats and
 * hands on, so both setters store in one place.
 */
#include "drawing/VXMapLayerContent.h"

VXMapLayerContent::VXMapLayerContent(VXContent* parent) : VXContent(parent) {}

VXMapLayerContent::~VXMapLayerContent() = default;

void VXMapLayerContent::setViewport(unsigned int zoom, VXPoint const& offset, double scale)
{
    setViewport(zoom, offset.x(), offset.y(), scale);
}

void VXMapLayerContent::setViewport(unsigned int zoom, double offsetX, double offsetY, double scale)
{
    _zoom = zoom;
    _offsetX = offsetX;
    _offsetY = offsetY;
    _scale = scale;
}
