/*
 * Links the map with the window's shared cursor in both directions. updateCursor reads the shared
 * position, finds the sample it belongs to and centres the marker on that sample's place.
 * moveCursor goes the other way, from a mouse point through latitude and longitude to the nearest
 * sample, whose time becomes the shared position. The mouse handlers all end in moveCursor, and
 * DBL_MAX stands for an unknown value throughout.
 */
#include "drawing/VXMapPanel.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "drawing/VXMapCursorContent.h"
#include "drawing/VXMapTrackContent.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXCursorSharing.h"
#include "widgets/VXNativeWidgetBase.h"
#include "workout/VXWorkoutDocument.h"

#include <cfloat>

namespace {

// The index of the last sample of an ascending channel not above the value, when the
// value's units are the channel's; notFound otherwise.
unsigned int sampleAt(VXWorkoutDocument const& workout, VXVector const& channel, std::string const& name,
                      double x, std::string const& xUnits, double y, std::string const& yUnits)
{
    VXUnits const* units = workout.unitsForVariable(name);
    std::string const tag = units ? units->tag() : std::string();
    // The channel may run along either axis of the chart that set the cursor, so both units are
    // tried, x first. No match, or a cursor that is not set, leaves DBL_MAX.
    double const value = tag == xUnits ? x : tag == yUnits ? y : DBL_MAX;
    if (value == DBL_MAX)
        return VXVector::notFound;
    unsigned int const i = channel.findLessThanOrEqualTo(value);
    return i < channel.length() ? i : VXVector::notFound;
}

} // namespace

void VXMapPanel::updateCursor()
{
    // A window without a workout, or a workout without positions, has no marker to move.
    VXDataFrame* frame = positionFrame();
    if (!frame)
        return;
    VXVector const* time = frame->vectorByName(kTIME);
    VXVector const* distance = frame->vectorByName(kDISTANCE);
    VXVector const* latitudes = frame->vectorByName(kLATITUDE);
    VXVector const* longitudes = frame->vectorByName(kLONGITUDE);
    if (!latitudes || !longitudes)
        return;
    VXCursorSharing* root = cursorSharing();
    // These stay unknown when the window shares no cursor, which hides the marker below.
    double x = DBL_MAX, y = DBL_MAX;
    std::string xUnits, yUnits;
    if (root)
        root->globalCursorPosition(x, xUnits, y, yUnits);

    double latitude = DBL_MAX, longitude = DBL_MAX;
    if (time) {
        unsigned int const i = sampleAt(*_workoutDocument, *time, kTIME, x, xUnits, y, yUnits);
        if (i != VXVector::notFound) {
            latitude = latitudes->value(i);
            longitude = longitudes->value(i);
        }
    }
    // Distance is only asked when time gave no position, for instance when the cursor was set in a
    // chart drawn over distance.
    if (distance && (latitude == DBL_MAX || longitude == DBL_MAX)) {
        unsigned int const i = sampleAt(*_workoutDocument, *distance, kDISTANCE, x, xUnits, y, yUnits);
        if (i != VXVector::notFound) {
            latitude = latitudes->value(i);
            longitude = longitudes->value(i);
        }
    }
    if (latitude == DBL_MAX || longitude == DBL_MAX) {
        _mapCursor->setVisible(false);
        return;
    }
    if (!_lastTrack)
        return;
    // The old place is invalidated before the marker moves; afterwards its rectangle is gone and
    // the old picture could stay on the map.
    VXNativeWidgetBase* peer = nativeWidget();
    if (peer)
        peer->invalidateRect(_mapCursor->rect());
    VXPoint const p = _lastTrack->pointFromLatLon(latitude, longitude);
    VXRect r = _mapCursor->rect();
    // The origin lies half a marker up and left of the point: 13 wide at x 100 starts at 93.5.
    r.setOrigin(VXPoint(p.x() - r.width() / 2, p.y() - r.height() / 2));
    _mapCursor->setRect(r);
    if (peer) {
        peer->invalidateRect(r);
        peer->updateNow();
    }
    _mapCursor->setVisible(true);
}

void VXMapPanel::moveCursor(VXPoint const& point)
{
    if (!_workoutDocument)
        return;
    VXDataFrame* frame = _workoutDocument->findVector(kLONGITUDE);
    if (!frame)
        return;
    VXCursorSharing* root = cursorSharing();
    double latitude = DBL_MAX, longitude = DBL_MAX;
    if (_lastTrack)
        _lastTrack->latLonFromPoint(point, latitude, longitude);
    // Stays unknown without a track, a matching sample or a time channel, and the shared cursor is
    // then cleared instead of keeping its former place.
    double t = DBL_MAX;
    if (latitude != DBL_MAX && longitude != DBL_MAX) {
        unsigned int const i = frame->findClosestToLatLon(latitude, longitude);
        VXVector const* time = frame->vectorByName(kTIME);
        if (i != VXDataFrame::notFound && time && i < time->length())
            t = time->value(i);
    }
    if (root) {
        if (t != DBL_MAX)
            root->setGlobalCursorPosition(t, uHHMMSS, DBL_MAX, uINVALID);
        else
            root->clearGlobalCursorPosition();
    }
    // Calls the panel's own handler directly, which leads to updateCursor and so moves the marker
    // within this call.
    onUpdateWidgets(HINT_CURSORMOVED, nullptr);
}

// --- Mouse: every move over the map moves the window's cursor ---

bool VXMapPanel::onMouseDown(VXPoint point, unsigned int modifiers)
{
    VXCustomWidget::onMouseDown(point, modifiers);
    moveCursor(point);
    return true;
}

bool VXMapPanel::onMouseDrag(VXPoint point)
{
    VXCustomWidget::onMouseDrag(point);
    moveCursor(point);
    return true;
}

bool VXMapPanel::onMouseUp(VXPoint point, unsigned int modifiers)
{
    VXCustomWidget::onMouseUp(point, modifiers);
    moveCursor(point);
    return true;
}

bool VXMapPanel::onMouseMove(VXPoint point)
{
    VXCustomWidget::onMouseMove(point);
    moveCursor(point);
    return true;
}

bool VXMapPanel::onMouseEnter(VXPoint point)
{
    VXCustomWidget::onMouseEnter(point);
    return onMouseMove(point);
}

// Leaving counts as one more move, so the shared cursor is not cleared merely because the mouse
// has left the map.
bool VXMapPanel::onMouseExit(VXPoint point)
{
    VXCustomWidget::onMouseExit(point);
    return onMouseMove(point);
}
