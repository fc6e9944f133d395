/*
 * Keeps a chart's series in order and its axes by unit tag, and edits both in place. The series
 * operations look a series up by its tag and leave the list alone when the tag is absent. Axes
 * come into being on first request, with defaults chosen from the unit. Assignment, clearing and
 * destruction share one field reset, and the copy constructor goes through assignment, so a new
 * field has to be added to both the reset and the assignment.
 */
#include "charts/VXGraphConfig.h"

#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXWorkoutGraphConfig.h"
#include "charts/VXWorkoutHorizontalPanelConfig.h"
#include "charts/VXWorkoutLanesPanelConfig.h"
#include "charts/VXWorkoutStackedPanelConfig.h"
#include "runtime/VXClass.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <cmath>
#include <iterator>

// Each object is constructed during static initialization, in this order, and hands its class name
// and factory to VXClass.
static VXClass classVXWorkoutStackedPanelConfig("VXWorkoutStackedPanelConfig",
                                                &VXWorkoutStackedPanelConfig::createObject);
static VXClass classVXWorkoutHorizontalPanelConfig("VXWorkoutHorizontalPanelConfig",
                                                   &VXWorkoutHorizontalPanelConfig::createObject);
static VXClass classVXWorkoutLanesPanelConfig("VXWorkoutLanesPanelConfig", &VXWorkoutLanesPanelConfig::createObject);
static VXClass classVXAthleteGraphConfig("VXAthleteGraphConfig", &VXAthleteGraphConfig::createObject);
static VXClass classVXWorkoutGraphConfig("VXWorkoutGraphConfig", &VXWorkoutGraphConfig::createObject);

VXGraphConfig::VXGraphConfig() = default;

VXGraphConfig::VXGraphConfig(VXGraphConfig const& other) : VXPanelConfig()
{
    *this = other;
}

VXGraphConfig& VXGraphConfig::operator=(VXGraphConfig const& other)
{
    // Without this test, self-assignment would let clear() empty the source before it is copied.
    if (this == &other)
        return *this;
    clear();
    VXPanelConfig::operator=(other);
    _dataSeriesMode = other._dataSeriesMode;
    _rangesMode = other._rangesMode;
    _layoutMode = other._layoutMode;
    _xAxes = other._xAxes;
    _yAxes = other._yAxes;
    _nextSeriesNumber = other._nextSeriesNumber;
    _configType = other._configType;
    _smoothing = other._smoothing;
    _facetDirection = other._facetDirection;
    _unitsSystemName = other._unitsSystemName;
    _dataSeries = other._dataSeries;
    return *this;
}

VXGraphConfig::~VXGraphConfig()
{
    resetFields();
}

void VXGraphConfig::resetFields()
{
    _dataSeriesMode = SeriesOverlap;
    _rangesMode = RangesOverlap;
    _layoutMode = LayoutNormal;
    _dataSeries.clear();
    _xAxes.clear();
    _yAxes.clear();
    _nextSeriesNumber = 0;
    _configType = Chart;
    _smoothing = 0.0;
    _facetDirection = "vertical";
    _unitsSystemName.clear();
}

void VXGraphConfig::clear()
{
    VXPanelConfig::clear();
    resetFields();
}

std::string VXGraphConfig::mainPage() const
{
    return "chartmain";
}

VXGraphConfig::DataSeries::iterator VXGraphConfig::newDataSeries()
{
    VXDataSeriesConfig series;
    // The counter chooses the number, but never one whose tag a series already has (a chart
    // stored without its counter starts again from 0). At most one value per series is skipped.
    unsigned int n = _nextSeriesNumber++;
    std::string tag = stringFormat("series%u", n);
    // With series0 and series1 present and the counter at 0, n goes 0, 1, 2: the new tag is
    // series2 and the counter is left at 3. Two series can block only two values, so the bounded
    // loop ends on a free tag.
    for (std::size_t tries = _dataSeries.size(); tries > 0 && findDataSeriesByTag(tag) != _dataSeries.end(); --tries) {
        n = _nextSeriesNumber++;
        tag = stringFormat("series%u", n);
    }
    series.setTag(tag);
    series.setTitle(translate("Data Series"));
    // The fractional part serves as the hue, which spreads successive colours round the colour
    // wheel: n = 0 gives about 0.618, n = 1 about 0.236 and n = 2 about 0.854.
    double const product = (static_cast<double>(n) + 1.0) * 0.618033988749895;
    auto const hue = static_cast<float>(product - std::floor(product));
    series.setColor(VXColor::colorWithHSV(hue, 0.5f, 0.95f, 1.0f));
    _dataSeries.push_back(series);
    return std::prev(_dataSeries.end());
}

VXGraphConfig::DataSeries::iterator VXGraphConfig::findDataSeriesByTag(std::string const& tag)
{
    for (auto it = _dataSeries.begin(); it != _dataSeries.end(); ++it)
        if (it->tag() == tag)
            return it;
    return _dataSeries.end();
}

// Counts from 0 at the front; -1 means that no series has the tag.
int VXGraphConfig::dataSeriesOrderByTag(std::string const& tag) const
{
    int position = 0;
    for (VXDataSeriesConfig const& series : _dataSeries) {
        if (series.tag() == tag)
            return position;
        ++position;
    }
    return -1;
}

bool VXGraphConfig::removeDataSeriesByTag(std::string const& tag)
{
    auto const found = findDataSeriesByTag(tag);
    if (found == _dataSeries.end())
        return false;
    _dataSeries.erase(found);
    return true;
}

void VXGraphConfig::moveDataSeriesUpByTag(std::string const& tag)
{
    auto const found = findDataSeriesByTag(tag);
    if (found == _dataSeries.end() || found == _dataSeries.begin())
        return;
    auto const before = std::prev(found);
    // The values trade places while the list nodes stay, so an iterator held on either position
    // now sees the other series.
    VXDataSeriesConfig const moved = *found;
    *found = *before;
    *before = moved;
}

void VXGraphConfig::moveDataSeriesDownByTag(std::string const& tag)
{
    auto const found = findDataSeriesByTag(tag);
    if (found == _dataSeries.end() || std::next(found) == _dataSeries.end())
        return;
    auto const after = std::next(found);
    VXDataSeriesConfig const moved = *found;
    *found = *after;
    *after = moved;
}

VXAxisConfig* VXGraphConfig::xAxisConfig(std::string const& unitTag)
{
    // The unit's default is set only on creation, so later requests keep whatever a caller has
    // changed. The returned pointer refers into the map and stays good until the axes are cleared,
    // assigned or decoded.
    auto found = _xAxes.find(unitTag);
    if (found == _xAxes.end()) {
        found = _xAxes.emplace(unitTag, VXXAxisConfig()).first;
        if (unitTag == uHMSSHORT)
            found->second.setScaleFunction(VXAxisConfig::Logarithmic);
    }
    return &found->second;
}

VXAxisConfig* VXGraphConfig::yAxisConfig(std::string const& unitTag)
{
    auto found = _yAxes.find(unitTag);
    if (found == _yAxes.end()) {
        found = _yAxes.emplace(unitTag, VXYAxisConfig()).first;
        // Pace axes start inverted because a smaller pace is a faster one.
        if (unitTag == uPACEKM || unitTag == uPACEMI || unitTag == uPACE100M || unitTag == uPACE500M)
            found->second.setInvert(true);
    }
    return &found->second;
}
