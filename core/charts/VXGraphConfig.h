#pragma once

#include "charts/VXAxisConfig.h"
#include "charts/VXDataSeriesConfig.h"
#include "charts/VXPanelConfig.h"
#include "runtime/VXPlatform.h"

#include <list>
#include <map>
#include <string>

// The stored description of one chart: its data series, the axis setup per unit tag, the chart
// and range modes, facet direction, chart-wide smoothing and the units system its series' unit
// tags were last converted to. A plain value that owns its series and axes.
class VXGraphConfig : public VXPanelConfig {
public:
    enum ConfigType : int { Chart = 0, Report = 1 };
    enum DataSeriesMode : int { SeriesOverlap = 0, SeriesFacet = 1 };
    enum RangesMode : int { RangesCombine = 0, RangesOverlap = 1, RangesFacet = 2, RangesHighlight = 3 };
    enum LayoutMode : int { LayoutNormal = 0, LayoutStacked = 1 };

    using DataSeries = std::list<VXDataSeriesConfig>;
    using XAxes = std::map<std::string, VXXAxisConfig>;
    using YAxes = std::map<std::string, VXYAxisConfig>;

    VXGraphConfig();
    VXGraphConfig(VXGraphConfig const& other);
    VXGraphConfig& operator=(VXGraphConfig const& other);
    ~VXGraphConfig() override;

    bool compareObjects(VXObject const& other) const override;
    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;
    void clear() override;
    std::string mainPage() const override;

    ConfigType configType() const { return _configType; }
    void setConfigType(ConfigType value) { _configType = value; }
    DataSeriesMode dataSeriesMode() const { return _dataSeriesMode; }
    void setDataSeriesMode(DataSeriesMode value) { _dataSeriesMode = value; }
    RangesMode rangesMode() const { return _rangesMode; }
    void setRangesMode(RangesMode value) { _rangesMode = value; }
    LayoutMode layoutMode() const { return _layoutMode; }
    void setLayoutMode(LayoutMode value) { _layoutMode = value; }
    double smoothing() const { return _smoothing; }
    void setSmoothing(double value) { _smoothing = value; }
    std::string facetDirection() const { return _facetDirection; }
    void setFacetDirection(std::string const& value) { _facetDirection = value; }

    DataSeries::iterator beginDataSeries() { return _dataSeries.begin(); }
    DataSeries::iterator endDataSeries() { return _dataSeries.end(); }
    DataSeries::const_iterator beginDataSeries() const { return _dataSeries.begin(); }
    DataSeries::const_iterator endDataSeries() const { return _dataSeries.end(); }
    unsigned int countDataSeries() const { return static_cast<unsigned int>(_dataSeries.size()); }
    // Appends a default series tagged "series" and the next free counter value.
    DataSeries::iterator newDataSeries();
    DataSeries::iterator findDataSeriesByTag(std::string const& tag);
    int dataSeriesOrderByTag(std::string const& tag) const;
    bool removeDataSeriesByTag(std::string const& tag);
    void removeAllDataSeries() { _dataSeries.clear(); }
    void moveDataSeriesUpByTag(std::string const& tag);
    void moveDataSeriesDownByTag(std::string const& tag);

    // The axis of the unit tag, created with its defaults when missing.
    VXAxisConfig* xAxisConfig(std::string const& unitTag);
    VXAxisConfig* yAxisConfig(std::string const& unitTag);
    bool hasXAxisConfig(std::string const& unitTag) const { return _xAxes.count(unitTag) != 0; }
    bool hasYAxisConfig(std::string const& unitTag) const { return _yAxes.count(unitTag) != 0; }

    // Brings the series' unit tags to the units system, where the series' expression validated
    // in the document confirms the other system's tag.
    void changeUnitsSystem(UnitsSystem system, VXDocumentBase* document);
    std::string evaluateUnitChange(VXDataSeriesConfig const& series, VXDocumentBase* document,
                                   std::string const& fromTag, std::string const& toTag,
                                   std::string const& unitsVector);

protected:
    unsigned int nextSeriesNumber() const { return _nextSeriesNumber; }
    std::string const& unitsSystemName() const { return _unitsSystemName; }

private:
    void resetFields();

    DataSeriesMode _dataSeriesMode = SeriesOverlap;
    RangesMode _rangesMode = RangesOverlap;
    LayoutMode _layoutMode = LayoutNormal;
    DataSeries _dataSeries;
    XAxes _xAxes;
    YAxes _yAxes;
    unsigned int _nextSeriesNumber = 0;
    ConfigType _configType = Chart;
    double _smoothing = 0.0;
    std::string _facetDirection = "vertical";
    std::string _unitsSystemName;
};
