#pragma once

#include "drawing/VXMapLayerContent.h"

#include <string>

// The map tiles of the layer's zoom that cover its rectangle, one image node per tile tagged
// with the tile's cache path. A tile that does not load from the cache is downloaded by a
// tile thread and reaches its node through HINT_TILE.
class VXMapMosaicContent : public VXMapLayerContent {
public:
    explicit VXMapMosaicContent(VXContent* parent);
    ~VXMapMosaicContent() override;

    void layoutContent() override;

    // The cache file of a tile: "z%ux%uy%u.jpg" in the folder "tiles" beside the settings file.
    static std::string tilePath(unsigned int zoom, unsigned int column, unsigned int row);

    // Most tile nodes one layout makes, whatever the viewport.
    static constexpr unsigned int maxTiles = 16384;
};
