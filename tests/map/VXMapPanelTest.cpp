/*
 * Drives a map panel through a fixture: positions go into a workout, makePanel() builds a panel
 * over it, and the checks read back the content tree, the viewport, the recorded drawing and the
 * window's cursor. The route's extent yields one zoom and scale, shared by the track layer and the
 * tile mosaic, whose tiles come from a loopback server and are awaited with settleDownloads().
 * Panel, workout and window live in the fixture, so tests that loop over cases close the window
 * and clear the workout before building the next panel. A rebuild frees the old tree, so layer
 * pointers must be fetched again after it.
 */
#include "MapTestSupport.h"

#include "drawing/VXMapCursorContent.h"
#include "drawing/VXMapMosaicContent.h"
#include "drawing/VXMapProjection.h"
#include "drawing/VXMapTrackContent.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXImageContent.h"
#include "widgets/VXTableCellHyperlinkContent.h"
#include "widgets/VXTableContent.h"

#include <cmath>

using namespace maptest;

namespace {

// Compared with the content's text and searched for in the recorded drawing, so it has to match
// the panel's message character for character.
char const* const kNoGps = "There is no GPS data for this workout.";

// Searches the direct children of the panel's content and returns the first mosaic, or null when
// there is none. The result belongs to the tree and goes stale when the tree is rebuilt.
VXMapMosaicContent* mosaicOf(VXMapPanel& panel)
{
    // lastChild() serves as the end position here: it is compared with and not dereferenced.
    for (auto it = panel.content()->firstChild(); it != panel.content()->lastChild(); ++it)
        if (auto* mosaic = dynamic_cast<VXMapMosaicContent*>(*it))
            return mosaic;
    return nullptr;
}

// Collects the mosaic's children in tree order; without a mosaic the list is empty, which is how
// the tests see that no map was laid out.
std::vector<VXImageContent*> tileImagesOf(VXMapPanel& panel)
{
    // A child that is not an image enters the list as null instead of being skipped, so the count
    // still equals the number of children and a caller can assert on the null.
    std::vector<VXImageContent*> tiles;
    if (VXMapMosaicContent* mosaic = mosaicOf(panel))
        for (auto it = mosaic->firstChild(); it != mosaic->lastChild(); ++it)
            tiles.push_back(dynamic_cast<VXImageContent*>(*it));
    return tiles;
}

// Tells whether a layer's viewport can be drawn with: no NaN or infinity, and a scale of at least
// one step of 1/256. A scale of 0 would collapse the whole map into one point.
bool finiteViewport(VXMapLayerContent const& layer)
{
    return std::isfinite(layer.scale()) && layer.scale() >= 1.0 / 256 && std::isfinite(layer.offset().x()) &&
           std::isfinite(layer.offset().y());
}

} // namespace

using VXMapPanelTest = MapPanelFixture;

// Checks that a panel made from a configuration holds a separate object of the same type and tag,
// so that the caller may drop its own.
TEST_F(VXMapPanelTest, ConfigurationMakesAPanelWithItsOwnCopy)
{
    addPositions({45.0, 45.05}, {10.0, 10.1});
    makePanel();
    auto const* config = dynamic_cast<VXMapPanelConfig*>(panel->panelConfig());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->tag(), "Map.zyl4chart");
    EXPECT_EQ(panel->workoutDocument(), &workout);
    EXPECT_EQ(panel->nativeWidget() != nullptr, true);
    // The panel's copy outlives the configuration it was made from.
    VXMapPanelConfig* made = nullptr;
    {
        // This configuration dies at the closing brace, while the panel made from it lives on
        // under root. A panel that kept a pointer to it would be read after destruction by the
        // last check.
        VXMapPanelConfig local;
        local.setTag("Other.zyl4chart");
        auto* second = dynamic_cast<VXMapPanel*>(local.createWidget(root));
        ASSERT_NE(second, nullptr);
        made = dynamic_cast<VXMapPanelConfig*>(second->panelConfig());
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, &local);
    }
    EXPECT_EQ(made->tag(), "Other.zyl4chart");
}

// The route's box, fitted to the interior: zoom and scale as worked out by hand.
TEST_F(VXMapPanelTest, ZoomsToFitTheRoute)
{
    // In the first case the longitudes span 0.0711 pixels at zoom 0 and the latitudes 0.0503. 400
    // / 0.0711 = 5625 is less than 300 / 0.0503 = 5964, so the width decides; log2(5625) is 12.46,
    // giving zoom 12, and 5625 / 1.1 / 4096 = 1.248, cut down to 319/256. In the second case the
    // height decides. The third would want a zoom near 25, is held at 18, and makes up the rest
    // with a scale above 103.
    struct Case {
        double lat0, lat1, lon0, lon1;
        VXSize size;
        unsigned int zoom;
        double scale;
    } const cases[] = {
        {45.0, 45.05, 10.0, 10.1, VXSize(400, 300), 12, 319.0 / 256},
        {40.0, 40.1, -105.3, -105.2, VXSize(600, 400), 12, 244.0 / 256},
        {45.0, 45.00001, 10.0, 10.00001, VXSize(400, 300), 18, 26483.0 / 256},
    };
    for (Case const& c : cases) {
        workout.clearDocument();
        addPositions({c.lat0, c.lat1}, {c.lon0, c.lon1});
        closeWindow();
        // The size is passed on creation, so the viewport read below is already fitted to it
        // without a layout call in the test.
        makePanel(&workout, {rALL}, c.size);
        VXMapTrackContent* track = panel->lastTrack();
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->zoom(), c.zoom) << c.lat0;
        EXPECT_DOUBLE_EQ(track->scale(), c.scale) << c.lat0;
        // Every layer has the one viewport.
        EXPECT_EQ(mosaicOf(*panel)->zoom(), c.zoom);
        // Compared exactly, without a tolerance: layers whose scales differed even slightly would
        // let the route drift off the tiles.
        EXPECT_EQ(mosaicOf(*panel)->scale(), track->scale());
        // The box is centred.
        VXPoint const a = track->pointFromLatLon(c.lat1, c.lon0);
        VXPoint const b = track->pointFromLatLon(c.lat0, c.lon1);
        EXPECT_NEAR((a.x() + b.x()) / 2, c.size.width() / 2, 1.0);
        EXPECT_NEAR((a.y() + b.y()) / 2, c.size.height() / 2, 1.0);
        EXPECT_TRUE(panel->content()->text().empty());
    }
}

// Builds a route for which width and height ask for the same scale, and expects the zoom and scale
// that follow from the height.
TEST_F(VXMapPanelTest, EqualFitsLetTheHeightDecide)
{
    // A box whose extent at zoom 0 is square, in a square interior: sx equals sy.
    double const lon0 = 10.0, lon1 = 10.5;
    // Half a degree of longitude is 256 * 0.5 / 360, about 0.356 pixels at zoom 0. Pixel y grows
    // southwards, so taking dx away from the y of lat0 leads to a latitude further north, exactly
    // as many pixels away.
    double const dx = lon2x(lon1, 0) - lon2x(lon0, 0);
    double const lat0 = 20.0, lat1 = y2lat(lat2y(lat0, 0) - dx, 0);
    addPositions({lat0, lat1}, {lon0, lon1});
    makePanel(&workout, {rALL}, VXSize(300, 300));
    VXMapTrackContent* track = panel->lastTrack();
    ASSERT_NE(track, nullptr);
    // Worked out again from the latitudes rather than taken from dx: the way through y2lat() and
    // back may change the last bits, and the expected values have to follow the height.
    double const dy = lat2y(lat0, 0) - lat2y(lat1, 0);
    // 300 / dy is how far zoom 0 must be magnified, about 844 here, and its base-2 logarithm,
    // about 9.72, is the zoom before rounding; 18 is the upper limit. The scale then makes up the
    // difference, leaves a margin through the factor 1.1, and is floored to a multiple of 1/256 so
    // that the route does not outgrow the interior.
    unsigned int const zoom = std::min(roundToUnsigned(std::log10(300 / dy) / std::log10(2.0)), 18u);
    EXPECT_EQ(track->zoom(), zoom);
    EXPECT_DOUBLE_EQ(track->scale(), std::floor(300 / (dy * 1.1 * std::pow(2.0, zoom)) * 256) / 256);
}

// Runs recorded rides through loading, layout, download and drawing, at three panel sizes for each
// ride.
TEST_F(VXMapPanelTest, RealRidesDrawTheirRouteOverLoopbackTilesAtSeveralZooms)
{
    for (char const* name : {"fit/garmin-edge-500-activity.fit", "fit/2019-02-17-062644-ELEMNT-297E-195-0.fit"}) {
        ZYL4_REQUIRE_DATA(path, name);
        SCOPED_TRACE(name);
        closeWindow();
        workout.clearDocument();
        std::string error;
        ASSERT_TRUE(loadRide(path, error)) << error;
        ASSERT_NE(workout.findVector(kLATITUDE), nullptr);
        // The server has to be in place before the panel exists, because laying out the map is
        // what starts the downloads.
        useServer();
        makePanel();
        deliverTilesToWindow();

        std::set<unsigned int> zooms;
        // The sides grow by factors of 2.5 and 3, which is 1.32 and 1.58 zoom levels. Both are
        // more than one level, so the three sizes must give three different zooms as long as the
        // limit of 18 is not reached; the size of the set is checked after the loop.
        for (VXSize size : {VXSize(160, 120), VXSize(400, 300), VXSize(1200, 900)}) {
            panel->setExteriorRect(VXRect(VXPoint(), size));
            panel->layout(true);
            // Fetched again after each layout rather than kept from the previous size.
            VXMapTrackContent* track = panel->lastTrack();
            ASSERT_NE(track, nullptr);
            zooms.insert(track->zoom());
            // The route lies inside the interior, which it fills to 1 / 1.1 on one side.
            ASSERT_GT(track->points().size(), 100u);
            // The start values lie far outside any pixel position expected here, so the first
            // point replaces all four.
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (VXPoint const& p : track->points()) {
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
            EXPECT_GE(minX, -1);
            EXPECT_LE(maxX, size.width() + 1);
            EXPECT_GE(minY, -1);
            EXPECT_LE(maxY, size.height() + 1);
            // The side that decides the fit is filled to about 91 percent, for example 364 of 400
            // pixels, so more than half is a loose bound that still catches a route shrunk to a
            // speck. The other side may be much narrower, hence the "or".
            EXPECT_TRUE(maxX - minX > size.width() / 2 || maxY - minY > size.height() / 2);

            // Tiles arrive and fill their nodes without a new layout.
            ASSERT_TRUE(settleDownloads(app));
            // Collected after the downloads have settled, from the same tree, so a width of 256
            // shows that the picture reached the existing node.
            std::vector<VXImageContent*> const tiles = tileImagesOf(*panel);
            ASSERT_FALSE(tiles.empty());
            for (VXImageContent* tile : tiles) {
                ASSERT_NE(tile, nullptr);
                EXPECT_EQ(tile->imageSize().width(), 256) << tile->tag();
            }

            // The dirty area equals the whole interior, so no tile is left out of the drawing and
            // the image count can be compared with the number of nodes.
            RecordingDrawingContext dc(VXRect(VXPoint(), size), VXRect(VXPoint(), size));
            panel->draw(&dc);
            auto const lines = dc.opsOfKind(RecordingDrawingContext::Lines);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].points.size(), track->points().size());
            // Colours are compared by negating !=, here and in the other drawing checks.
            EXPECT_FALSE(lines[0].lineColor != app.color(VXApp::ColorRoute));
            EXPECT_EQ(dc.opsOfKind(RecordingDrawingContext::Image).size(), tiles.size());
        }
        EXPECT_GE(zooms.size(), 3u);
        EXPECT_TRUE(app.logText().empty()) << app.logText();
    }
}

// A ride that carries no positions must give the message, no track layer, no tile request and an
// undisturbed cursor.
TEST_F(VXMapPanelTest, RideWithoutPositionsShowsTheMessage)
{
    ZYL4_REQUIRE_DATA(path, "fit/sample-activity-indoor-trainer.fit");
    std::string error;
    ASSERT_TRUE(loadRide(path, error)) << error;
    // The loopback server is set although no tile is expected: a request sent by mistake would
    // show up in tileRequests().
    useServer();
    makePanel();
    panel->layout(true);
    EXPECT_EQ(panel->content()->text(), kNoGps);
    EXPECT_FALSE(panel->content()->backgroundColor() != app.color(VXApp::ColorBackground));
    // No track layer exists at all here. That differs from a workout whose positions are present
    // but unusable, where the track exists and the message is shown all the same.
    EXPECT_EQ(panel->lastTrack(), nullptr);
    RecordingDrawingContext dc(VXRect(0, 0, 400, 300), VXRect(0, 0, 400, 300));
    panel->draw(&dc);
    EXPECT_NE(dc.findText(kNoGps), nullptr);
    EXPECT_TRUE(dc.opsOfKind(RecordingDrawingContext::Image).empty());
    // The cursor of a chart moving over it changes nothing and needs no positions.
    root->setGlobalCursorPosition(60, uHHMMSS, NA, uINVALID);
    panel->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    panel->onMouseMove(VXPoint(100, 100));
    EXPECT_FALSE(panel->mapCursor()->visible());
    EXPECT_TRUE(settleDownloads(app));
    EXPECT_TRUE(tileRequests().empty());
    EXPECT_TRUE(app.logText().empty()) << app.logText();
}

// The same message without any document: the panel must take the cursor hint directly, through the
// window together with a second hint, and from the mouse, without needing a workout.
TEST_F(VXMapPanelTest, WindowWithoutAWorkoutShowsTheMessageAndIgnoresTheCursor)
{
    makePanel(nullptr, {});
    EXPECT_EQ(panel->workoutDocument(), nullptr);
    panel->layout(true);
    EXPECT_EQ(panel->content()->text(), kNoGps);
    root->setGlobalCursorPosition(60, uHHMMSS, NA, uINVALID);
    panel->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    root->onUpdateWidgets(HINT_CURSORMOVED | HINT_UPDATECHARTS, nullptr);
    panel->onMouseMove(VXPoint(10, 10));
    EXPECT_FALSE(panel->mapCursor()->visible());
}

// Feeds positions that could break the fit through division by zero, infinite Mercator values or
// huge tile counts, and checks that layout and drawing stay finite and bounded.
TEST_F(VXMapPanelTest, DegenerateRoutesLayOutAndDraw)
{
    // The flag is true when at least one sample has a latitude strictly between the poles and a
    // longitude within 180 degrees. The NaN case has a valid latitude in one sample and a valid
    // longitude in the other, but no sample with both, so it has no route.
    struct Case {
        char const* what;
        std::vector<double> lat, lon;
        bool route;
    } const cases[] = {
        {"one sample", {45.5}, {10.5}, true},
        {"standing still", {45.5, 45.5, 45.5}, {10.5, 10.5, 10.5}, true},
        {"a glitch past the pole", {45.0, 91.0, 45.05}, {10.0, 10.05, 10.1}, true},
        {"a glitch past the date line", {45.0, 45.02, 45.05}, {10.0, 200.0, 10.1}, true},
        {"on a pole among others", {45.0, 90.0, 45.05, -90.0}, {10.0, 10.05, 10.1, 10.0}, true},
        {"only the poles", {90.0, -90.0}, {0.0, 0.0}, false},
        {"only glitches", {95.0, -120.0}, {10.0, 10.0}, false},
        {"no values", {NA, NA}, {NA, NA}, false},
        {"NaN", {std::nan(""), 45.0}, {10.0, std::nan("")}, false},
        {"the whole world", {-85.0, 85.0}, {-180.0, 180.0}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        closeWindow();
        workout.clearDocument();
        addPositions(c.lat, c.lon);
        makePanel();
        // The tiny interiors press on the lower limit of the scale. The whole world is 256 pixels
        // wide at zoom 0, so in a 1 by 1 interior the fit gives 256 / (256 * 1.1) = 0.91 steps of
        // 1/256, which floors to 0; finiteViewport() demands at least one step.
        for (VXSize size : {VXSize(400, 300), VXSize(1, 1), VXSize(1, 900)}) {
            panel->setExteriorRect(VXRect(VXPoint(), size));
            panel->layout(true);
            RecordingDrawingContext dc(VXRect(VXPoint(), size), VXRect(VXPoint(), size));
            panel->draw(&dc);
            ASSERT_NE(panel->lastTrack(), nullptr);
            // The track layer exists even when none of its positions can be used; what marks these
            // cases is the message and the lack of tiles.
            if (!c.route) {
                EXPECT_EQ(panel->content()->text(), kNoGps);
                EXPECT_TRUE(tileImagesOf(*panel).empty());
                continue;
            }
            EXPECT_TRUE(panel->content()->text().empty());
            EXPECT_TRUE(finiteViewport(*panel->lastTrack()));
            EXPECT_TRUE(finiteViewport(*mosaicOf(*panel)));
            // A bound on memory and requests: a small scale makes tiles small on screen, and the
            // number needed to cover the interior must not run away.
            EXPECT_LE(tileImagesOf(*panel).size(), 64u);
            for (VXPoint const& p : panel->lastTrack()->points())
                EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
        }
        // The box holds only what the track keeps.
        if (c.route) {
            // Strictly below 90, since the pole itself has no finite y, but up to and including
            // 180, which the whole-world case reaches. The outliers at 91 and 200 must not widen
            // the box.
            EXPECT_LT(panel->maxLatLon().lat(), 90.0);
            EXPECT_LE(panel->maxLatLon().lon(), 180.0);
        }
    }
    // A route that stands still is shown closely, around its place.
    closeWindow();
    workout.clearDocument();
    addPositions({45.5, 45.5}, {10.5, 10.5});
    makePanel();
    VXMapTrackContent* track = panel->lastTrack();
    // With an extent of zero there is no size to fit, so the zoom ends at its upper limit. Equal
    // samples are not merged: both points remain, in the middle of the 400 by 300 panel.
    EXPECT_EQ(track->zoom(), 18u);
    ASSERT_EQ(track->points().size(), 2u);
    EXPECT_NEAR(track->points()[0].x(), 200, 1);
    EXPECT_NEAR(track->points()[0].y(), 150, 1);
    EXPECT_TRUE(settleDownloads(app));
}

// Sets the window's cursor in different units and at different times, and follows where the marker
// goes and when it hides.
TEST_F(VXMapPanelTest, MarkerFollowsTheWindowCursor)
{
    addPositions({45.0, 45.01, 45.02, 45.03}, {10.0, 10.01, 10.02, 10.03});
    makePanel();
    VXUnits const* timeUnits = workout.unitsForVariable(kTIME);
    ASSERT_NE(timeUnits, nullptr);
    VXMapCursorContent* marker = panel->mapCursor();
    EXPECT_FALSE(marker->visible());

    FakePeerState* peer = fakePeer(panel);
    ASSERT_NE(peer, nullptr);
    // Taken before the cursor moves, so that the one immediate update it causes can be told from
    // those of setting up the panel.
    int const updates = peer->updates;
    // Between two samples the marker sits on the earlier one.
    root->setGlobalCursorPosition(2.5, timeUnits->tag(), NA, uINVALID);
    root->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    ASSERT_TRUE(marker->visible());
    VXPoint const p = panel->lastTrack()->pointFromLatLon(45.01, 10.01);
    // The marker is 13 wide, so taking off 6.5 puts its centre on the sample.
    EXPECT_FLOAT_EQ(marker->rect().x(), p.x() - 6.5f);
    EXPECT_FLOAT_EQ(marker->rect().y(), p.y() - 6.5f);
    EXPECT_EQ(marker->rect().width(), 13);
    // Only the marker's old and new areas are redrawn, at once.
    EXPECT_EQ(peer->updates, updates + 1);
    // At least two areas are needed, one to erase the old place and one to paint the new; the new
    // one comes last.
    ASSERT_GE(peer->invalidated.size(), 2u);
    EXPECT_EQ(peer->invalidated.back().x(), marker->rect().x());

    RecordingDrawingContext dc(VXRect(0, 0, 400, 300), VXRect(0, 0, 400, 300));
    panel->draw(&dc);
    auto const circles = dc.opsOfKind(RecordingDrawingContext::SolidCircle);
    ASSERT_EQ(circles.size(), 3u);
    // For a circle the recorded rectangle's x is the centre, not the left edge, hence no 6.5 here.
    EXPECT_FLOAT_EQ(circles[0].rect.x(), p.x());

    // A cursor in other units hides it.
    root->setGlobalCursorPosition(2.5, "WATTS", NA, uINVALID);
    root->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    EXPECT_FALSE(marker->visible());
    // The y value counts when its units are the time's.
    root->setGlobalCursorPosition(NA, uINVALID, 1.5, timeUnits->tag());
    root->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    EXPECT_TRUE(marker->visible());
    // Before the first sample: hidden.
    root->setGlobalCursorPosition(-5, timeUnits->tag(), NA, uINVALID);
    root->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    EXPECT_FALSE(marker->visible());
}

// The way back from map to cursor: a mouse position is turned into the time of the closest sample
// and set on the window.
TEST_F(VXMapPanelTest, MouseOverTheMapMovesTheWindowCursorToTheNearestSample)
{
    addPositions({45.0, 45.01, 45.02, 45.03}, {10.0, 10.01, 10.02, 10.03});
    makePanel();
    // About 0.0001 degrees from the third sample and some 0.01 from its neighbours, so the answer
    // must be time 3. The small offset shows that an exact hit is not needed.
    VXPoint const near2 = panel->lastTrack()->pointFromLatLon(45.0201, 10.0199);
    EXPECT_TRUE(panel->onMouseMove(near2));
    double x = 0, y = 0;
    std::string xUnits, yUnits;
    root->globalCursorPosition(x, xUnits, y, yUnits);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(xUnits, uHHMMSS);
    EXPECT_EQ(y, NA);
    EXPECT_EQ(yUnits, uINVALID);
    // Leaving the map moves the cursor as well: the exit point lies on the first sample, whose
    // time is 1.
    EXPECT_TRUE(panel->onMouseExit(panel->lastTrack()->pointFromLatLon(45.0, 10.0)));
    root->globalCursorPosition(x, xUnits, y, yUnits);
    EXPECT_EQ(x, 1);

    // Over a map without a track the cursor is cleared.
    closeWindow();
    workout.clearDocument();
    addPositions({45.0}, {10.0});
    // The workout has a position, but the empty list in place of {rALL} leaves the panel without a
    // track. The cursor set to 3 beforehand shows that the mouse move clears it rather than
    // leaving it alone.
    makePanel(&workout, {});
    root->setGlobalCursorPosition(3, uHHMMSS, NA, uINVALID);
    EXPECT_TRUE(panel->onMouseMove(VXPoint(10, 10)));
    root->globalCursorPosition(x, xUnits, y, yUnits);
    EXPECT_EQ(x, NA);
    EXPECT_EQ(xUnits, uINVALID);
}

// Sends update hints to the panel and checks by a mark on the content whether the tree was
// replaced.
TEST_F(VXMapPanelTest, UpdateMessagesRebuildOnlyWhenTheyConcernTheMap)
{
    addPositions({45.0, 45.05}, {10.0, 10.1});
    makePanel();
    // A rebuilt tree may reuse the freed one's address, so the old tree is known by a mark.
    auto markTree = [&] { panel->content()->setTag("tree seen"); };
    auto rebuilt = [&] { return panel->content()->tag() != "tree seen"; };
    markTree();
    // A tile for no node, or another map's configuration, changes nothing.
    VXStringObject unknown(tilesFolder() + "/z1x0y0.jpg");
    panel->onUpdateWidgets(HINT_TILE, &unknown);
    VXStringObject other("Other.zyl4chart");
    panel->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &other);
    panel->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    EXPECT_FALSE(rebuilt());

    // A configuration hint concerns this map when it carries the panel's own tag, or when it
    // carries nothing, as in the next call.
    VXStringObject own("Map.zyl4chart");
    panel->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &own);
    EXPECT_TRUE(rebuilt());
    markTree();
    panel->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, nullptr);
    EXPECT_TRUE(rebuilt());
    markTree();
    // The hints are sent one by one and the new tree is marked after each; otherwise one rebuild
    // would make the following hints pass as well.
    for (unsigned int hint : {HINT_INITIALUPDATE, HINT_FILTERSELECTED, HINT_UPDATECHARTS, HINT_UNITSCHANGED}) {
        panel->onUpdateWidgets(hint, nullptr);
        EXPECT_TRUE(rebuilt()) << hint;
        markTree();
    }

    // Off the main thread nothing happens at all.
    std::thread([&] { panel->onUpdateWidgets(HINT_UPDATECHARTS, nullptr); }).join();
    // The thread has been joined, so reading the tree does not race with it, and the mark set at
    // the end of the loop is still in place if the hint was ignored.
    EXPECT_FALSE(rebuilt());
    EXPECT_TRUE(settleDownloads(app));
}

// Checks text, placement and links of the credit line laid over the map's corner.
TEST_F(VXMapPanelTest, AttributionSitsBottomRightAndOpensItsLinks)
{
    addPositions({45.0, 45.05}, {10.0, 10.1});
    makePanel();
    VXTableContent* table = panel->attributionTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(panel->content()->childAtIndex(0), table);
    EXPECT_EQ(table->textForCell(0, 0), "Tiles Courtesy of ");
    EXPECT_EQ(table->textForCell(0, 3), "Terms");
    std::string const credit = table->textForCell(0, 2);
    EXPECT_NE(credit.find("contributors"), std::string::npos);
    EXPECT_EQ(credit.substr(credit.size() - 3), " | ");
    // A copy, because the table's own rectangle changes with the layout that follows.
    VXRect const placed = table->rect();
    EXPECT_GT(placed.width(), 0);
    EXPECT_FLOAT_EQ(placed.x() + placed.width(), 400);
    EXPECT_FLOAT_EQ(placed.y() + placed.height(), 300);

    // Resized, it keeps its size and moves with the corner.
    panel->setExteriorRect(VXRect(0, 0, 500, 420));
    panel->layout(true);
    EXPECT_FLOAT_EQ(table->rect().width(), placed.width());
    EXPECT_FLOAT_EQ(table->rect().x() + table->rect().width(), 500);
    EXPECT_FLOAT_EQ(table->rect().y() + table->rect().height(), 420);

    // A click on a link opens it; elsewhere on the table nothing opens.
    auto* terms = dynamic_cast<VXTableCellHyperlinkContent*>(table->contentForCell(0, 3));
    ASSERT_NE(terms, nullptr);
    // The link's rectangle is relative to a node further down the tree, while mouse positions are
    // given in the content's coordinates.
    VXRect const area = terms->convertToAncestor(panel->content(), terms->rect());
    VXPoint const centre(area.x() + area.width() / 2, area.y() + area.height() / 2);
    EXPECT_TRUE(panel->onMouseDown(centre, 0));
    EXPECT_TRUE(panel->onMouseUp(centre, 0));
    // The whole list is compared, so pressing and releasing together open the link once and not
    // twice.
    EXPECT_EQ(app.launchedAddresses(), std::vector<std::string>{terms->link()});
    VXContent* text = table->contentForCell(0, 0);
    VXRect const plain = text->convertToAncestor(panel->content(), text->rect());
    panel->onMouseDown(VXPoint(plain.x() + 2, plain.y() + 2), 0);
    EXPECT_EQ(app.launchedAddresses().size(), 1u);
    EXPECT_TRUE(settleDownloads(app));
}
