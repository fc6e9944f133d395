/*
 * Checks the projection between degrees and pixels, and the two content nodes that draw the route
 * and the marker on top of it. A track takes two channels of equal length, maps positions through
 * its zoom, offset and scale, and stores the resulting points when layoutContent() runs; draw()
 * then paints those stored points. The calls therefore have an order: the rectangle and viewport
 * first, then the layout, then the drawing. The drawing tests create an application first, since
 * the route's colour is looked up there.
 */
#include "MapTestSupport.h"

#include "drawing/VXMapCursorContent.h"
#include "drawing/VXMapProjection.h"
#include "drawing/VXMapTrackContent.h"
#include "app/VXApp.h"

#include <cmath>

using namespace maptest;

namespace {

// Values go in unfiltered and in order, NA and NaN included, so that the track and not this helper
// decides which positions are dropped.
VXVector vectorOf(std::vector<double> const& values)
{
    VXVector v(static_cast<unsigned int>(values.size()), 0, VXVectorStorageBase::StorageType(1), 1.0);
    for (double x : values)
        v.add(x);
    return v;
}

} // namespace

// Pins down the projection: x runs from 0 at the western edge to the world's width at the eastern
// edge, y from 0 in the north downwards, and the inverse functions lead back to the same degrees.
TEST(VXMapProjection, WorldEdgesCentreAndRoundTrips)
{
    for (int z : {0, 1, 12, 18}) {
        // The world is a square of 256 pixels at zoom 0 that doubles with each level, for example
        // 1048576 at zoom 12. The tolerances for y are multiplied by it, since rounding errors
        // grow with the numbers.
        double const world = 256.0 * std::pow(2.0, z);
        EXPECT_DOUBLE_EQ(lon2x(-180, z), 0);
        EXPECT_DOUBLE_EQ(lon2x(180, z), world);
        EXPECT_NEAR(lat2y(0, z), world / 2, 1e-9 * world);
        // The latitude at which the Mercator square ends, so its y is the upper edge, 0.
        EXPECT_NEAR(lat2y(85.0511287798, z), 0, 1e-6 * world);
        for (double lon : {-179.5, -105.25, 0.0, 10.05, 179.99})
            EXPECT_NEAR(x2lon(lon2x(lon, z), z), lon, 1e-9);
        for (double lat : {-85.0, -33.9, 0.0, 45.025, 84.9})
            EXPECT_NEAR(y2lat(lat2y(lat, z), z), lat, 1e-9);
    }
    // Not clamped: beyond the Mercator limit y leaves the world.
    EXPECT_LT(lat2y(89, 0), 0);
    // At zoom 0 latitude -89 gives about 321, below the lower edge at 256, and 89 gives about -65.
    // Callers have to expect such values.
    EXPECT_GT(lat2y(-89, 0), 256);
}

// A fresh layer has zoom 0, no offset and scale 1, so its points are plain world pixels. After
// setViewport() the two conversions must be inverses of each other.
TEST(VXMapTrackContent, NewLayerShowsWorldPixelsAndKeepsItsViewport)
{
    VXContent root(nullptr);
    VXVector lat = vectorOf({45.0});
    VXVector lon = vectorOf({10.0});
    auto* track = new VXMapTrackContent(&root, lat, lon);
    EXPECT_EQ(track->parent(), &root);
    EXPECT_EQ(track->zoom(), 0u);
    EXPECT_EQ(track->offset().x(), 0);
    EXPECT_EQ(track->offset().y(), 0);
    EXPECT_EQ(track->scale(), 1.0);
    VXPoint const p = track->pointFromLatLon(45.0, 10.0);
    EXPECT_FLOAT_EQ(p.x(), static_cast<float>(lon2x(10.0, 0)));
    EXPECT_FLOAT_EQ(p.y(), static_cast<float>(lat2y(45.0, 0)));

    // The fractions .5 and .25 are exact in a float even at this size, so the offset itself brings
    // in no rounding error.
    track->setViewport(12, VXPoint(-549000.5f, -375000.25f), 1.25);
    EXPECT_EQ(track->zoom(), 12u);
    EXPECT_EQ(track->scale(), 1.25);
    // Setting the viewport lays nothing out.
    EXPECT_TRUE(track->points().empty());
    VXPoint const q = track->pointFromLatLon(45.01, 10.02);
    double lat2 = 0, lon2 = 0;
    track->latLonFromPoint(q, lat2, lon2);
    // At zoom 12 a pixel is 360 / 1048576, about 0.00034 degrees of longitude, so 1e-5 allows an
    // error of roughly a thirtieth of a pixel from the float coordinates.
    EXPECT_NEAR(lat2, 45.01, 1e-5);
    EXPECT_NEAR(lon2, 10.02, 1e-5);
}

TEST(VXMapTrackContent, LayoutKeepsOnlyPositionsTheMapCanPlace)
{
    VXContent root(nullptr);
    // The two lists are paired by index. Of the eleven pairs the first, sixth, seventh and last
    // remain; each of the other seven has one value that cannot be placed.
    VXVector lat = vectorOf({45.0, 90.5, 45.1, NA, 45.2, 45.3, 45.4, 90.0, -90.0, std::nan(""), 45.5});
    VXVector lon = vectorOf({10.0, 10.0, -180.25, 10.0, NA, 180.0, -180.0, 10.0, 10.0, 10.0, 10.5});
    // Declared after root and therefore destroyed before it, while its parent still exists.
    VXMapTrackContent track(&root, lat, lon);

    // An empty rectangle gives no points and draws an empty line.
    track.layoutContent();
    EXPECT_TRUE(track.points().empty());
    RecordingDrawingContext empty(VXRect(0, 0, 400, 300), VXRect(0, 0, 400, 300));
    // Drawing without points must work; the check accepts no line at all as well as a line without
    // points.
    track.draw(&empty);
    for (auto const& op : empty.opsOfKind(RecordingDrawingContext::Lines))
        EXPECT_TRUE(op.points.empty());

    track.setRect(VXRect(0, 0, 400, 300));
    track.layoutContent();
    // Beyond the poles, past the date line, one value missing, the poles themselves and NaN go;
    // exactly +-180 stays.
    std::vector<VXPoint> const expected = {track.pointFromLatLon(45.0, 10.0), track.pointFromLatLon(45.3, 180.0),
                                           track.pointFromLatLon(45.4, -180.0), track.pointFromLatLon(45.5, 10.5)};
    ASSERT_EQ(track.points().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Exact equality: the layout must place a position just as pointFromLatLon() does, or the
        // marker and the mouse would miss the line.
        EXPECT_EQ(track.points()[i].x(), expected[i].x()) << i;
        EXPECT_EQ(track.points()[i].y(), expected[i].y()) << i;
        EXPECT_TRUE(std::isfinite(track.points()[i].y())) << i;
    }
}

// Two tracks over the same channels refer to the same storage instead of copying the samples,
// while the points belong to each track.
TEST(VXMapTrackContent, TracksShareTheChannelsButNotTheirPoints)
{
    VXContent root(nullptr);
    VXVector lat = vectorOf({45.0, 45.1});
    VXVector lon = vectorOf({10.0, 10.1});
    VXMapTrackContent a(&root, lat, lon);
    VXMapTrackContent b(&root, lat, lon);
    EXPECT_EQ(a.latitudes().storage(), lat.storage());
    EXPECT_EQ(b.longitudes().storage(), lon.storage());
    // Only a gets a rectangle and a layout, so points appearing in b would mean shared state.
    a.setRect(VXRect(0, 0, 10, 10));
    a.layoutContent();
    EXPECT_EQ(a.points().size(), 2u);
    EXPECT_TRUE(b.points().empty());
}

TEST(VXMapTrackContent, DrawsOneThickLineInTheRouteColourInsideItsRectangle)
{
    ColourTableTestApp app;
    app.setColour(VXApp::ColorRoute, VXColor::colorWithString("#7D183B", 1.0f));
    VXContent root(nullptr);
    VXVector lat = vectorOf({45.0, 45.1});
    VXVector lon = vectorOf({10.0, 10.1});
    VXMapTrackContent track(&root, lat, lon);
    // An origin other than zero makes the shift visible: with an origin of 0, 0 the check would
    // pass even if draw() ignored it.
    track.setRect(VXRect(20, 10, 400, 300));
    track.layoutContent();

    RecordingDrawingContext dc(VXRect(0, 0, 500, 400), VXRect(0, 0, 500, 400));
    track.draw(&dc);
    auto const lines = dc.opsOfKind(RecordingDrawingContext::Lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].lineWidth, 3.0f);
    EXPECT_FALSE(lines[0].lineColor != VXColor::colorWithString("#7D183B", 1.0f));
    ASSERT_EQ(lines[0].points.size(), 2u);
    // Drawn in the layer's coordinates, moved by its origin; the origin is put back.
    EXPECT_FLOAT_EQ(lines[0].points[0].x(), track.points()[0].x() + 20);
    EXPECT_FLOAT_EQ(lines[0].points[0].y(), track.points()[0].y() + 10);
    EXPECT_EQ(dc.origin().x(), 0);

    // Outside the dirty area, or hidden, nothing is drawn.
    RecordingDrawingContext away(VXRect(0, 0, 1000, 1000), VXRect(600, 600, 10, 10));
    // The dirty area starts at 600, 600, while the track ends at 420, 310, so they do not meet.
    track.draw(&away);
    EXPECT_TRUE(away.ops().empty());
    track.setVisible(false);
    // The context still holds the line of the first drawing, so a count of 1 means that the hidden
    // track added nothing.
    track.draw(&dc);
    EXPECT_EQ(dc.opsOfKind(RecordingDrawingContext::Lines).size(), 1u);
}

// The marker is three filled circles around one centre, painted from large to small so that each
// covers the middle of the one before.
TEST(VXMapCursorContent, WhiteDiscHoldingARingOfTheRouteColour)
{
    ColourTableTestApp app;
    VXMapCursorContent marker(nullptr);
    marker.setRect(VXRect(100, 50, 13, 13));
    RecordingDrawingContext dc(VXRect(0, 0, 400, 300), VXRect(0, 0, 400, 300));
    marker.draw(&dc);
    auto const circles = dc.opsOfKind(RecordingDrawingContext::SolidCircle);
    ASSERT_EQ(circles.size(), 3u);
    // The differences give a white rim and a coloured ring, each 2 wide, around a white middle of
    // radius 2.5. The centre is the corner plus half of 13: 100 + 6.5 and 50 + 6.5.
    float const radii[] = {6.5f, 4.5f, 2.5f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(circles[i].rect.x(), 106.5f);
        EXPECT_FLOAT_EQ(circles[i].rect.y(), 56.5f);
        EXPECT_FLOAT_EQ(circles[i].value, radii[i]);
    }
    EXPECT_FALSE(circles[0].fillColor != colorWhite);
    EXPECT_FALSE(circles[1].fillColor != app.color(VXApp::ColorRoute));
    EXPECT_FALSE(circles[2].fillColor != colorWhite);

    marker.setVisible(false);
    // Without clearing, the circles of the first drawing would still be in the list.
    dc.clear();
    marker.draw(&dc);
    EXPECT_TRUE(dc.ops().empty());
}
