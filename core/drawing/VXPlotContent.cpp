/*
 * Holds a series' values and keeps its extents in step with them: the constructor and the two
 * setters recompute the extents of the axis they touch, with the shift included. The units tags
 * come from the attached axes, and hasUsableAxes holds only once both axes are set and have known
 * units.
 */
#include "drawing/VXPlotContent.h"

#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

VXPlotContent::VXPlotContent(VXContent* parent, std::string const& seriesTag, std::string const& rangeTag,
                             VXColor const& color, VXVector const& x, VXVector const& y, VXPoint const& shift)
    : VXContent(parent), _seriesTag(seriesTag), _rangeTag(rangeTag), _x(x), _y(y), _plotColor(color), _shift(shift)
{
    computeXExtents();
    computeYExtents();
    onUpdateColors();
}

VXPlotContent::~VXPlotContent() = default;

void VXPlotContent::computeXExtents()
{
    // computeX leaves the fields alone for vectors without numbers or texts, so starting from a
    // fresh object resets them to defaults instead of keeping old values.
    VXPlotExtents fresh;
    fresh.computeX(_x, _shift.x());
    _extents.minX = fresh.minX;
    _extents.minLogX = fresh.minLogX;
    _extents.maxX = fresh.maxX;
    _extents.xAscending = fresh.xAscending;
}

void VXPlotContent::computeYExtents()
{
    VXPlotExtents fresh;
    fresh.computeY(_y, _shift.y());
    _extents.minY = fresh.minY;
    _extents.maxY = fresh.maxY;
}

void VXPlotContent::setX(VXVector const& x)
{
    _x = x;
    computeXExtents();
}

void VXPlotContent::setY(VXVector const& y)
{
    _y = y;
    computeYExtents();
}

bool VXPlotContent::isScatter() const
{
    return !_extents.xAscending;
}

bool VXPlotContent::empty() const
{
    // A plot with y values but no x values is not empty.
    return _x.length() == 0 && _y.length() == 0;
}

std::string VXPlotContent::xUnitsTag() const
{
    VXUnits const* units = _xAxis ? _xAxis->units() : nullptr;
    return units ? units->tag() : uINVALID;
}

std::string VXPlotContent::yUnitsTag() const
{
    VXUnits const* units = _yAxis ? _yAxis->units() : nullptr;
    return units ? units->tag() : uINVALID;
}

bool VXPlotContent::hasUsableAxes() const
{
    return xUnitsTag() != uINVALID && yUnitsTag() != uINVALID;
}
