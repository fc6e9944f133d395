/*
 * Turns paired latitude and longitude samples into a polyline relative to the content's own
 * corner, and draws it. layoutContent rebuilds the points from the current rectangle, zoom, offset
 * and scale; draw paints what the last layout left, so a viewport change needs a new layout to
 * show. The two point conversions apply the same mapping to single positions.
 */
#include "drawing/VXMapTrackContent.h"

#include "drawing/VXMapProjection.h"
#include "runtime/VXPlatform.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples are read in blocks, one storage lock per block.
constexpr unsigned int kBlock = 4096;

} // namespace

VXMapTrackContent::VXMapTrackContent(VXContent* parent, VXVector& latitudes, VXVector& longitudes)
    : VXMapLayerContent(parent), _latitudes(latitudes), _longitudes(longitudes)
{
}

VXMapTrackContent::~VXMapTrackContent() = default;

VXPoint VXMapTrackContent::pointFromLatLon(double latitude, double longitude) const
{
    int const z = static_cast<int>(zoom());
    // The offset is added in world pixels and the sum is then scaled; latLonFromPoint undoes both
    // in reverse order.
    double const x = (lon2x(longitude, z) + offsetX()) * scale();
    double const y = (lat2y(latitude, z) + offsetY()) * scale();
    return VXPoint(static_cast<float>(x), static_cast<float>(y));
}

void VXMapTrackContent::latLonFromPoint(VXPoint const& point, double& latitude, double& longitude) const
{
    int const z = static_cast<int>(zoom());
    longitude = x2lon(point.x() / scale() - offsetX(), z);
    latitude = y2lat(point.y() / scale() - offsetY(), z);
}

void VXMapTrackContent::layoutContent()
{
    // Cleared before the size check, so an empty rectangle leaves no stale line to draw.
    _points.clear();
    VXRect const r = rect();
    if (r.width() == 0 || r.height() == 0)
        return;
    unsigned int const n = std::min(_latitudes.length(), _longitudes.length());
    _points.reserve(n);

    // The projection of one sample, with the viewport's constants taken out of the loop.
    double const world = std::pow(2.0, static_cast<double>(zoom()));
    double const s = scale();
    double const ox = offsetX();
    double const oy = offsetY();
    double lat[kBlock];
    double lon[kBlock];
    for (unsigned int first = 0; first < n; first += kBlock) {
        // The last block may be shorter: 5000 samples are read as 4096 and then 904.
        unsigned int const count = std::min(kBlock, n - first);
        _latitudes.values(first, count, lat);
        _longitudes.values(first, count, lon);
        for (unsigned int i = 0; i < count; ++i) {
            if (!isMappablePosition(lat[i], lon[i]))
                continue;
            // These lines repeat lon2x and lat2y and must change together with them, or the line
            // drifts away from pointFromLatLon.
            double const phi = lat[i] * 3.141592653589793 / 180.0;
            double const x = 256.0 * (lon[i] + 180.0) / 360.0 * world;
            double const y =
                256.0 * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / 3.141592653589793) / 2.0 * world;
            _points.emplace_back(static_cast<float>((x + ox) * s), static_cast<float>((y + oy) * s));
        }
    }
}

void VXMapTrackContent::draw(VXDrawingContext* context)
{
    if (!context || !visible())
        return;
    VXRect const r = rect();
    // The points are relative to the content's own corner, so the origin moves there first and is
    // put back at the end.
    VXPoint const previous = context->setContextOrigin(context->origin() + r.origin());
    VXRect area(0, 0, r.width(), r.height());
    area.offset(context->origin());
    if (area.intersects(context->dirtyRect())) {
        context->setLineWidth(3.0f);
        if (VXPlatform* app = theVXPlatform())
            context->setLineColor(app->color(VXPlatform::ColorRoute));
        context->drawLines(_points);
        context->setLineWidth(1.0f);
    }
    context->setContextOrigin(previous);
}
