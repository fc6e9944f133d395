/*
 * Builds and lays out the map's content tree and reacts to the window's update messages. update
 * collects the positions of the selected ranges into tracks and one bounding box, adds the tile
 * layer and the attribution, then lays the panel out. The layout turns the box into a zoom, offset
 * and scale through zoomToFit, hands them to the layers and only then lets these place their
 * content. The cursor marker lives outside the tree, so it survives a rebuild and is painted after
 * everything else.
 */
#include "drawing/VXMapPanel.h"

#include "charts/VXPanelConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "drawing/VXMapCursorContent.h"
#include "drawing/VXMapMosaicContent.h"
#include "drawing/VXMapProjection.h"
#include "drawing/VXTileThread.h"
#include "drawing/VXMapTrackContent.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXCursorSharing.h"
#include "widgets/VXImageContent.h"
#include "widgets/VXTableCellHyperlinkContent.h"
#include "widgets/VXTableContent.h"
#include "workout/VXRangeItemBase.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

char const* const kNoPositions = "There is no GPS data for this workout.";
char const* const kMapBackground = "#DAE1BD";
char const* const kMapDataCredit = ". Map data \xC2\xA9 OpenStreetMap contributors | ";
char const* const kMapDataTermsLink = "https://www.openstreetmap.org/copyright";
constexpr unsigned int kMaxZoom = 18;
// One of these bits is enough for onUpdateWidgets to rebuild the tree; a moved cursor or an
// arrived tile is handled without that.
constexpr unsigned int kRebuildHints = HINT_INITIALUPDATE | HINT_FILTERSELECTED | HINT_UPDATECHARTS | HINT_UNITSCHANGED;

// The zoom at which the route's extent fills the side: log2 of the fit, rounded, in 0 to 18.
unsigned int zoomFor(double fit)
{
    double const level = std::log10(fit) / std::log10(2.0);
    // Written as a negation so that NaN and an infinite fit also end at the largest zoom. A fit of
    // 800 has level 9.64 and gives zoom 10.
    if (!(level < kMaxZoom))
        return kMaxZoom;
    return std::min(roundToUnsigned(level), kMaxZoom);
}

} // namespace

VXMapPanel::VXMapPanel(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    if (VXCursorSharing* root = VXCursorSharing::of(parent))
        _workoutDocument = dynamic_cast<VXWorkoutDocument*>(root->document());
    setContent(new VXContent(nullptr));
    // Without a parent the marker is no part of the content tree; the destructor deletes it.
    _mapCursor = new VXMapCursorContent(nullptr);
    _mapCursor->setVisible(false);
    _mapCursor->setRect(VXRect(0, 0, 13, 13));
}

VXMapPanel::~VXMapPanel()
{
    _mapCursor->setDestroyContent();
    delete _mapCursor;
}

VXCursorSharing* VXMapPanel::cursorSharing()
{
    return VXCursorSharing::of(this);
}

VXDataFrame* VXMapPanel::positionFrame() const
{
    return _workoutDocument ? _workoutDocument->findVector(kLATITUDE) : nullptr;
}

// --- Rebuild ---

void VXMapPanel::update()
{
    // Without positions the existing tree and box stay as they are.
    VXDataFrame* frame = positionFrame();
    if (!frame)
        return;
    // Sorted, so the same selection always builds the same tree.
    std::vector<std::string> tags;
    if (VXCursorSharing* root = cursorSharing()) {
        std::set<VXObject const*> selection;
        root->filterSelection(selection);
        for (VXObject const* item : selection)
            if (item)
                tags.push_back(item->tag());
    }
    std::sort(tags.begin(), tags.end());

    _mapCursor->setVisible(false);
    // Both point into the tree that is destroyed next, so they are cleared first.
    _attributionTable = nullptr;
    _lastTrack = nullptr;
    destroyContent();
    auto* tree = new VXContent(nullptr);
    setContent(tree);

    // A reversed box: the first position counted replaces all four limits. If none is counted, the
    // minimum stays at DBL_MAX, which zoomToFit takes as the sign of an empty route.
    _minLatLon = VXLatLon(DBL_MAX, DBL_MAX);
    _maxLatLon = VXLatLon(-DBL_MAX, -DBL_MAX);
    for (std::string const& tag : tags) {
        VXRangeItemBase const* range = _workoutDocument->findRangeByTag(tag);
        if (!range)
            continue;
        std::unique_ptr<VXDataFrame> slice(frame->sliceOnElapsedTime(kTIME, range->from(), range->length()));
        VXVector* latitudes = slice ? slice->vectorByName(kLATITUDE) : nullptr;
        VXVector* longitudes = slice ? slice->vectorByName(kLONGITUDE) : nullptr;
        if (!latitudes || !longitudes)
            continue;
        // With several ranges the last one drawn, in tag order, stays here; the cursor code
        // converts between positions and points through it.
        _lastTrack = new VXMapTrackContent(tree, *latitudes, *longitudes);
        extendBox(*latitudes, *longitudes);
    }
    new VXMapMosaicContent(tree);
    makeAttribution(tree);
    // The layout has to come before updateCursor, which places the marker using the viewport set
    // during layout.
    layout(false);
    updateCursor();
}

void VXMapPanel::extendBox(VXVector const& latitudes, VXVector const& longitudes)
{
    // Only the samples the track draws count: a glitch beyond the poles or the date line, or a
    // pole itself, would give the box an extent without end.
    constexpr unsigned int block = 4096;
    // Samples are copied out in blocks, so the buffers stay the same size however long the workout
    // is: 10000 samples take passes of 4096, 4096 and 1808.
    double lat[block];
    double lon[block];
    unsigned int const n = std::min(latitudes.length(), longitudes.length());
    // Starting from the stored box lets one range after another widen the same box.
    double minLat = _minLatLon.lat(), minLon = _minLatLon.lon();
    double maxLat = _maxLatLon.lat(), maxLon = _maxLatLon.lon();
    for (unsigned int first = 0; first < n; first += block) {
        unsigned int const count = std::min(block, n - first);
        latitudes.values(first, count, lat);
        longitudes.values(first, count, lon);
        for (unsigned int i = 0; i < count; ++i) {
            if (!isMappablePosition(lat[i], lon[i]))
                continue;
            minLat = std::min(minLat, lat[i]);
            maxLat = std::max(maxLat, lat[i]);
            minLon = std::min(minLon, lon[i]);
            maxLon = std::max(maxLon, lon[i]);
        }
    }
    _minLatLon = VXLatLon(minLat, minLon);
    _maxLatLon = VXLatLon(maxLat, maxLon);
}

void VXMapPanel::makeAttribution(VXContent* parent)
{
    auto* table = new VXTableContent(parent);
    // One row of four cells, text and link in turn; onMouseDownContent opens the links.
    table->setTextByCell(0, 0, "Tiles Courtesy of ");
    table->setHyperlinkByCell(0, 1, VXTileThread::providerName(), VXTileThread::providerLink());
    table->setTextByCell(0, 2, kMapDataCredit);
    table->setHyperlinkByCell(0, 3, "Terms", kMapDataTermsLink);
    if (VXPlatform* app = theVXPlatform())
        table->setFontByRow(0, app->font(90, false, false, false));
    table->setTextColorRecursive(VXColor::colorWithString("#000000", 1.0f));
    VXColor background = VXColor::colorWithString(kMapBackground, 1.0f);
    background.setAlpha(0.6f);
    table->setBackgroundColor(background, false);
    _attributionTable = table;
}

// --- Layout ---

void VXMapPanel::showNoPositions()
{
    VXContent* tree = content();
    VXPlatform* app = theVXPlatform();
    if (app) {
        tree->setBackgroundColor(app->color(VXPlatform::ColorBackground), false);
        tree->setTextColor(app->color(VXPlatform::ColorText));
    }
    tree->setText(translate(kNoPositions), 0);
    tree->setHorzAlign(HorzAlignCenter);
    tree->setVertAlign(VertAlignMiddle);
}

bool VXMapPanel::zoomToFit()
{
    VXContent* tree = content();
    VXRect const interior = interiorRect();
    double const w = interior.width();
    double const h = interior.height();
    if (!tree || w == 0 || h == 0)
        return false;
    // extendBox fills the limits together from the same samples, so one still at DBL_MAX means
    // that no position was counted.
    if (_minLatLon.lon() == DBL_MAX || _minLatLon.lat() == DBL_MAX || _maxLatLon.lon() == DBL_MAX ||
        _maxLatLon.lat() == DBL_MAX) {
        showNoPositions();
        return false;
    }
    tree->setText(std::string(), 0);
    tree->setBackgroundColor(VXColor::colorWithString(kMapBackground, 1.0f), false);

    // The box's corner and extent at zoom 0.
    double left = lon2x(_minLatLon.lon(), 0);
    // Pixel rows grow southwards, so the northernmost latitude gives the top.
    double top = lat2y(_maxLatLon.lat(), 0);
    double dx = lon2x(_maxLatLon.lon(), 0) - left;
    double dy = lat2y(_minLatLon.lat(), 0) - top;
    // A route that stands still has no extent to divide by: it gets a small square around it.
    double const span = lon2x(minimumSpanDegrees, 0) - lon2x(0, 0);
    // Only a box small in both directions is widened. A route running due north keeps dx at 0,
    // which the choice of side below copes with.
    bool const widened = dx < span && dy < span;
    if (widened) {
        left -= (span - dx) / 2;
        top -= (span - dy) / 2;
        dx = span;
        dy = span;
    }

    double const sx = w / dx;
    double const sy = h / dy;
    unsigned int zoom = 0;
    double scale = 1.0;
    // The side with the smaller ratio is the tight one and sets zoom and scale. With dx at 0, sx
    // is infinite, so the height is used and dx never divides the scale.
    if (sy > sx) {
        zoom = zoomFor(sx);
        // The factor 1.1 leaves a margin around the route. For w 800 and dx 1 the zoom is 10 and
        // the scale 800 / 1126.4 = 0.7102, which the step below lowers to 181/256, so a tile of
        // 256 pixels is drawn exactly 181 wide.
        scale = w / (dx * 1.1 * std::pow(2.0, static_cast<double>(zoom)));
    } else {
        zoom = zoomFor(sy);
        scale = h / (dy * 1.1 * std::pow(2.0, static_cast<double>(zoom)));
    }
    // A multiple of 1/256, and never below it: a panel squeezed to a pixel still has a scale.
    scale = std::max(std::floor(scale * 256) / 256, 1.0 / 256);

    double const world = std::pow(2.0, static_cast<double>(zoom));
    dx *= world;
    dy *= world;
    // A widened box has moved its corner, so that corner is scaled up; otherwise it is computed
    // afresh from the position at the chosen zoom.
    double const cornerX = widened ? left * world : lon2x(_minLatLon.lon(), static_cast<int>(zoom));
    double const cornerY = widened ? top * world : lat2y(_maxLatLon.lat(), static_cast<int>(zoom));
    // Moves the corner to 0 and then adds half of the spare room, measured in world pixels. With w
    // 800, scale 181/256 and dx 1024 the panel spans 1131.5 world pixels, which leaves 53.7 on
    // either side.
    double const offsetX = -cornerX + (w / scale - dx) / 2;
    double const offsetY = -cornerY + (h / scale - dy) / 2;
    if (!std::isfinite(scale) || !std::isfinite(offsetX) || !std::isfinite(offsetY))
        return false;
    for (auto it = tree->firstChild(); it != tree->lastChild(); ++it)
        if (auto* layer = dynamic_cast<VXMapLayerContent*>(*it))
            layer->setViewport(zoom, offsetX, offsetY, scale);
    return true;
}

void VXMapPanel::layoutThis()
{
    VXContent* tree = content();
    if (!tree)
        return;
    // Comes before the loop because the tile layer reads zoom, offset and scale in its
    // layoutContent.
    bool const fitted = zoomToFit();
    VXRect const interior = layoutRect();
    tree->setRect(interior);
    for (auto it = tree->firstChild(); it != tree->lastChild(); ++it) {
        VXContent* child = *it;
        if (child == _attributionTable)
            continue;
        // Without a route the message shows alone: the layers place nothing and ask for no tile.
        child->setVisible(fitted);
        child->setRect(fitted ? interior : VXRect());
        child->layoutContent();
    }
    if (_attributionTable) {
        tree->bringToFront(_attributionTable);
        _attributionTable->setVisible(fitted);
        // Runs before the rectangle is read, as its size decides the origin: a table of 300 by 20
        // in an interior of 800 by 600 goes to (500, 580).
        _attributionTable->layoutContent();
        VXRect placed = _attributionTable->rect();
        placed.setOrigin(VXPoint(interior.width() - placed.width(), interior.height() - placed.height()));
        _attributionTable->setRect(placed);
    }
}

void VXMapPanel::draw(VXDrawingContext* context)
{
    VXCustomWidget::draw(context);
    if (_mapCursor->visible())
        _mapCursor->draw(context);
}

// --- Update messages ---

void VXMapPanel::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    // Messages that arrive on another thread are dropped whole, before the base class sees them.
    VXPlatform* app = theVXPlatform();
    if (!app || !app->isMainThread())
        return;
    auto const* string = dynamic_cast<VXStringObject const*>(extra);
    std::string const text = string ? string->value() : std::string();
    if (hints & HINT_CURSORMOVED)
        updateCursor();
    // A configuration change without a text concerns every panel; one with a text concerns only
    // the panel whose configuration has that tag.
    if ((hints & kRebuildHints) ||
        ((hints & HINT_CHARTCONFIGCHANGED) && (text.empty() || (panelConfig() && text == panelConfig()->tag()))))
        update();
    // The text is the tile's cache path, which the tile layer also uses as the node's tag. Only
    // that node is reloaded and repainted; if a rebuild has since removed it, nothing happens.
    if ((hints & HINT_TILE) && string && !text.empty() && content()) {
        if (auto* tile = dynamic_cast<VXImageContent*>(content()->findChildWithTag(text))) {
            tile->setImageUsingPath(text);
            invalidateContentRect(tile);
        }
    }
    VXCustomWidget::onUpdateWidgets(hints, extra);
}

void VXMapPanel::onMouseDownContent(VXPoint, unsigned int, VXContent* node)
{
    auto* link = dynamic_cast<VXTableCellHyperlinkContent*>(node);
    if (link && !link->link().empty())
        if (VXPlatform* app = theVXPlatform())
            app->launchBrowser(link->link());
}
