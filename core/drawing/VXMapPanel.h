#pragma once

#include "drawing/VXLatLon.h"
#include "widgets/VXCustomWidget.h"

class VXCursorSharing;
class VXDataFrame;
class VXMapCursorContent;
class VXMapTrackContent;
class VXTableContent;
class VXVector;
class VXWorkoutDocument;

// The route of the window's workout, one track per selected range, over map tiles, with the
// tile provider's attribution in the bottom-right corner and a marker that follows the
// window's chart cursor. Moving the mouse over the map moves that cursor to the nearest
// sample. Main thread only.
class VXMapPanel : public VXCustomWidget {
public:
    explicit VXMapPanel(VXCustomWidget* parent);
    ~VXMapPanel() override;

    bool onMouseDown(VXPoint point, unsigned int modifiers) override;
    bool onMouseDrag(VXPoint point) override;
    bool onMouseUp(VXPoint point, unsigned int modifiers) override;
    bool onMouseEnter(VXPoint point) override;
    bool onMouseMove(VXPoint point) override;
    bool onMouseExit(VXPoint point) override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void layoutThis() override;
    void draw(VXDrawingContext* context) override;
    void onMouseDownContent(VXPoint point, unsigned int modifiers, VXContent* node) override;

    // Rebuilds the tracks, tiles and attribution from the window's range selection.
    virtual void update();

    // Sets every layer's viewport so the route fills the interior, or shows the no-GPS message.
    // False when there is nothing to fit.
    bool zoomToFit();
    void updateCursor();
    void moveCursor(VXPoint const& point);

    VXWorkoutDocument* workoutDocument() const { return _workoutDocument; }
    VXLatLon const& minLatLon() const { return _minLatLon; }
    VXLatLon const& maxLatLon() const { return _maxLatLon; }
    VXTableContent* attributionTable() const { return _attributionTable; }
    VXMapTrackContent* lastTrack() const { return _lastTrack; }
    VXMapCursorContent* mapCursor() const { return _mapCursor; }

    // Smallest extent of the box fitted, in degrees: a route of one position, or of positions
    // closer than this, is shown as a square of this side around its centre.
    static constexpr double minimumSpanDegrees = 1e-6;

private:
    // The window's selection and cursor; null outside a document window.
    VXCursorSharing* cursorSharing();
    // The workout's frame that holds the positions; null without one.
    VXDataFrame* positionFrame() const;
    // Widens the bounding box by the positions the map can draw.
    void extendBox(VXVector const& latitudes, VXVector const& longitudes);
    void makeAttribution(VXContent* parent);
    void showNoPositions();

    VXWorkoutDocument* _workoutDocument = nullptr;
    VXLatLon _minLatLon;
    VXLatLon _maxLatLon;
    VXTableContent* _attributionTable = nullptr;
    VXMapTrackContent* _lastTrack = nullptr;
    VXMapCursorContent* _mapCursor = nullptr;
};
