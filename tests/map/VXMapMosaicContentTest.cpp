/*
 * Checks which map tiles a mosaic places for a viewport, where it puts them and which it asks the
 * download queue for. Each test sets size, offset, scale and zoom through layout(), then reads the
 * tiles back as child contents with tilesOf(). Where downloads matter, the queue's counters and
 * the server's request list are compared after settleDownloads(), so that no request is still
 * under way.
 */
#include "MapTestSupport.h"

#include "drawing/VXMapMosaicContent.h"
#include "widgets/VXImageContent.h"

#include <cmath>
#include <limits>

using namespace maptest;

namespace {

struct Tile {
    std::string name;
    VXRect rect;
};

// Lists the children in placement order. A tile's tag is its cache path, and the part after the
// last slash gives a name such as z3x1y0.jpg.
std::vector<Tile> tilesOf(VXMapMosaicContent& mosaic)
{
    std::vector<Tile> tiles;
    for (auto it = mosaic.firstChild(); it != mosaic.lastChild(); ++it) {
        EXPECT_NE(dynamic_cast<VXImageContent*>(*it), nullptr);
        std::string const& tag = (*it)->tag();
        tiles.push_back({tag.substr(tag.rfind('/') + 1), (*it)->rect()});
    }
    return tiles;
}

} // namespace

// No server answers: every download fails at once, which these layouts do not wait for.
struct VXMapMosaicContentTest : TileServerFixture {
    VXContent root{nullptr};
    VXMapMosaicContent* mosaic = new VXMapMosaicContent(&root);

    void SetUp() override { ASSERT_TRUE(VXTileThread::setServerAddress(server.url("/missing"))); }
    void layout(VXSize size, VXPoint offset, double scale, unsigned int zoom = 3)
    {
        // Size and viewport must both be set before layoutContent(), which places the tiles from
        // them.
        mosaic->setRect(VXRect(VXPoint(), size));
        mosaic->setViewport(zoom, offset, scale);
        mosaic->layoutContent();
    }
};

TEST_F(VXMapMosaicContentTest, CoversTheLayerFromTheFirstTileOn)
{
    // Tiles are 256 wide at this scale. 299 / 256 makes column 1 the first in sight, at 256 - 299
    // = -43, followed by 213 and 469; the next would start at 725, beyond 600. Rows start at -100
    // and 156, and the next at 412 is beyond 400. That leaves 3 x 2 tiles, listed row by row.
    layout(VXSize(600, 400), VXPoint(-299, -100), 1.0);
    std::vector<Tile> const tiles = tilesOf(*mosaic);
    ASSERT_EQ(tiles.size(), 6u);
    char const* const names[] = {"z3x1y0.jpg", "z3x2y0.jpg", "z3x3y0.jpg", "z3x1y1.jpg", "z3x2y1.jpg", "z3x3y1.jpg"};
    float const xs[] = {-43, 213, 469};
    float const ys[] = {-100, 156};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(tiles[i].name, names[i]);
        EXPECT_EQ(tiles[i].rect.x(), xs[i % 3]) << i;
        EXPECT_EQ(tiles[i].rect.y(), ys[i / 3]) << i;
        EXPECT_EQ(tiles[i].rect.width(), 256);
        EXPECT_EQ(tiles[i].rect.height(), 256);
    }
    // Each tile's tag is its cache file, in "tiles" beside the settings file.
    EXPECT_EQ(mosaic->childAtIndex(0)->tag(), tilesFolder() + "/z3x1y0.jpg");
    EXPECT_EQ(VXMapMosaicContent::tilePath(3, 4, 2), tilesFolder() + "/z3x4y2.jpg");
}

TEST_F(VXMapMosaicContentTest, TileSizeFollowsTheScaleWithHalvesAwayFromZero)
{
    // The offset is scaled too: -298 x 0.75 = -223.5. Column 1 starts 192 further right, at -31.5,
    // which becomes -32; rounding halves up would give -31.
    layout(VXSize(300, 200), VXPoint(-298, 0), 0.75);
    std::vector<Tile> tiles = tilesOf(*mosaic);
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles[0].name, "z3x1y0.jpg");
    EXPECT_EQ(tiles[0].rect.x(), -32);
    EXPECT_EQ(tiles[0].rect.width(), 192);

    layout(VXSize(300, 200), VXPoint(0, 0), 1.5);
    tiles = tilesOf(*mosaic);
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles[0].rect.width(), 384);
    // One tile of 384 already covers the 300 x 200 layer.
    EXPECT_EQ(tiles.size(), 1u);
}

// No case may leave a tile or keep the layout loop running. At a scale of 1/1024 a tile would be a
// quarter of a point wide, which rounds to 0, so stepping by the tile size would not advance.
TEST_F(VXMapMosaicContentTest, EmptyOrUnusableViewportsPlaceNothingAndEnd)
{
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* what;
        VXSize size;
        VXPoint offset;
        double scale;
    } const cases[] = {
        {"no width", VXSize(0, 400), VXPoint(0, 0), 1.0},
        {"no height", VXSize(600, 0), VXPoint(0, 0), 1.0},
        {"tiles of no size", VXSize(600, 400), VXPoint(0, 0), 1.0 / 1024},
        {"zero scale", VXSize(600, 400), VXPoint(0, 0), 0.0},
        {"infinite scale", VXSize(600, 400), VXPoint(0, 0), inf},
        {"NaN scale", VXSize(600, 400), VXPoint(0, 0), nan},
        {"infinite offset", VXSize(600, 400), VXPoint(-std::numeric_limits<float>::infinity(), 0), 1.0},
        {"NaN offset", VXSize(600, 400), VXPoint(0, std::numeric_limits<float>::quiet_NaN()), 1.0},
        {"absurd width", VXSize(1.17e36f, 400), VXPoint(0, 0), 1.0},
        {"absurd height", VXSize(600, 3e38f), VXPoint(0, 0), 1.0},
        {"infinite width", VXSize(std::numeric_limits<float>::infinity(), 400), VXPoint(0, 0), 1.0},
    };
    for (Case const& c : cases) {
        // A usable layout comes first in each round, so an empty result shows that the old tiles
        // were removed and not merely that none were added.
        layout(VXSize(600, 400), VXPoint(0, 0), 1.0);
        ASSERT_FALSE(tilesOf(*mosaic).empty());
        layout(c.size, c.offset, c.scale);
        EXPECT_TRUE(tilesOf(*mosaic).empty()) << c.what;
    }
    EXPECT_TRUE(settleDownloads(app));
}

TEST_F(VXMapMosaicContentTest, TilesOutsideTheWorldAreNeitherPlacedNorRequested)
{
    // Zoom 1 has 2 x 2 tiles; the viewport reaches one tile west, north, east and south of it.
    layout(VXSize(1024, 1024), VXPoint(256, 256), 1.0, 1);
    std::vector<std::string> names;
    for (Tile const& t : tilesOf(*mosaic))
        names.push_back(t.name);
    // The viewport has room for 4 x 4 tiles, columns and rows -1 to 2, but only columns and rows 0
    // and 1 exist at this zoom.
    EXPECT_EQ(names, (std::vector<std::string>{"z1x0y0.jpg", "z1x1y0.jpg", "z1x0y1.jpg", "z1x1y1.jpg"}));
    EXPECT_EQ(tilesOf(*mosaic)[0].rect.x(), 256);
    // started() keeps counting over the queue's life and waiting() holds the rest, so their sum is
    // the number of tiles asked for, however far the queue has got.
    EXPECT_EQ(app.tileQueue()->started() + app.tileQueue()->waiting(), 4u);
    EXPECT_TRUE(settleDownloads(app));
}

TEST_F(VXMapMosaicContentTest, EveryLayoutAsksOnceForEachTileNotInTheCache)
{
    // Two of the six tiles are in the cache already.
    std::string error;
    ASSERT_TRUE(app.createDirectory(tilesFolder(), error));
    // PNG data under a .jpg name: the width checked below shows that the image is read all the
    // same.
    ASSERT_TRUE(TestImage::writePng(VXMapMosaicContent::tilePath(3, 1, 0), 256, 256));
    ASSERT_TRUE(TestImage::writePng(VXMapMosaicContent::tilePath(3, 3, 1), 256, 256));
    layout(VXSize(600, 400), VXPoint(-299, -100), 1.0);
    auto const* cached = dynamic_cast<VXImageContent*>(mosaic->childAtIndex(0));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->imageSize().width(), 256);
    EXPECT_TRUE(settleDownloads(app));
    // Six tiles less the two in the cache. The other four leave no file behind, so the next layout
    // brings the total to 8.
    EXPECT_EQ(tileRequests().size(), 4u);

    // Still missing (the server has none): the next layout asks again, once per tile.
    layout(VXSize(600, 400), VXPoint(-299, -100), 1.0);
    EXPECT_TRUE(settleDownloads(app));
    EXPECT_EQ(tileRequests().size(), 8u);
    EXPECT_EQ(app.tileQueue()->started(), 8u);

    // With every tile cached, a layout asks for none.
    for (unsigned int column : {1u, 2u, 3u})
        for (unsigned int row : {0u, 1u})
            ASSERT_TRUE(TestImage::writePng(VXMapMosaicContent::tilePath(3, column, row), 256, 256));
    layout(VXSize(600, 400), VXPoint(-299, -100), 1.0);
    EXPECT_TRUE(settleDownloads(app));
    EXPECT_EQ(app.tileQueue()->started(), 8u);
}

TEST_F(VXMapMosaicContentTest, TilesWaitingOrUnderWayAreNotAskedForTwice)
{
    // The answers take a second: the second and third layouts come while the first's wait or run.
    useServer("/late");
    // Without a check for tiles already asked for, three layouts of six tiles would make 18
    // requests.
    for (int i = 0; i < 3; ++i)
        layout(VXSize(600, 400), VXPoint(-299, -100), 1.0);
    EXPECT_EQ(app.tileQueue()->started() + app.tileQueue()->waiting(), 6u);
    ASSERT_TRUE(settleDownloads(app));
    EXPECT_EQ(tileRequests().size(), 6u);
    // This time the server does deliver, so each of the six tiles ends up as a file in the cache.
    EXPECT_EQ(filesIn(tilesFolder()).size(), 6u);
}
