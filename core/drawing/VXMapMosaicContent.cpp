#include "drawing/VXMapMosaicContent.h"

#include "drawing/VXTileThread.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXImageContent.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this a viewport lies far outside the world at any zoom the map uses.
constexpr double kMaxOffset = 1e9;
constexpr double kMaxTileSize = 1e7;
// No screen is this wide; a larger layer is a damaged layout, not a map to cover.
constexpr double kMaxExtent = 1e7;
// Columns and rows exist up to 2^zoom; zooms past this have none the map could show.
constexpr unsigned int kMaxZoom = 30;

} // namespace

VXMapMosaicContent::VXMapMosaicContent(VXContent* parent) : VXMapLayerContent(parent) {}

VXMapMosaicContent::~VXMapMosaicContent() = default;

std::string VXMapMosaicContent::tilePath(unsigned int zoom, unsigned int column, unsigned int row)
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return std::string();
    std::string const folder = app->appendToPath(app->removeLastPathComponent(app->settingsPath()), "tiles");
    return app->appendToPath(folder, stringFormat("z%ux%uy%u.jpg", zoom, column, row));
}

void VXMapMosaicContent::layoutContent()
{
    removeAll();
    VXRect const r = rect();
    if (r.width() == 0 || r.height() == 0)
        return;
    // The tile counts below become whole numbers: a rectangle beyond any screen gives none.
    if (!std::isfinite(r.width()) || !std::isfinite(r.height()) || std::fabs(r.width()) > kMaxExtent ||
        std::fabs(r.height()) > kMaxExtent)
        return;

    // A scale below 1/512 gives tiles of no size, and a viewport that is not finite gives
    // no place at all: the walk below would never advance.
    double const sc = scale();
    double const ox = offsetX();
    double const oy = offsetY();
    if (!std::isfinite(sc) || !std::isfinite(ox) || !std::isfinite(oy) || std::fabs(ox) > kMaxOffset ||
        std::fabs(oy) > kMaxOffset || sc * 256 > kMaxTileSize || zoom() > kMaxZoom)
        return;
    unsigned int const s = roundToUnsigned(sc * 256);
    if (s < 1)
        return;

    long long const k0 = static_cast<long long>(std::floor(-ox / 256));
    long long const m0 = static_cast<long long>(std::floor(-oy / 256));
    long long const x0 = roundToInt((static_cast<double>(k0) * 256 + ox) * sc);
    long long const y0 = roundToInt((static_cast<double>(m0) * 256 + oy) * sc);
    // The walk counts whole tiles, so a float position that no longer grows cannot stall it.
    long long const columns = std::max(1.0, std::ceil((r.width() - static_cast<double>(x0)) / s));
    long long const rows = std::max(1.0, std::ceil((r.height() - static_cast<double>(y0)) / s));

    // The server has tiles only inside the world; none is placed or asked for outside it.
    long long const world = 1LL << zoom();
    long long const firstColumn = std::max(0LL, -k0);
    long long const endColumn = std::min(columns, world - k0);
    long long const firstRow = std::max(0LL, -m0);
    long long const endRow = std::min(rows, world - m0);

    unsigned int placed = 0;
    for (long long j = firstRow; j < endRow; ++j) {
        for (long long i = firstColumn; i < endColumn; ++i) {
            if (placed++ >= maxTiles)
                return;
            unsigned int const column = static_cast<unsigned int>(k0 + i);
            unsigned int const row = static_cast<unsigned int>(m0 + j);
            std::string const path = tilePath(zoom(), column, row);
            auto* tile = new VXImageContent(this);
            tile->setTag(path);
            tile->setRect(VXRect(static_cast<float>(x0 + i * s), static_cast<float>(y0 + j * s),
                                 static_cast<float>(s), static_cast<float>(s)));
            // The application's tile queue takes the thread over (no application, no download).
            if (!tile->setImageUsingPath(path) && !path.empty())
                new VXTileThread(zoom(), column, row, path);
        }
    }
}
