/*
 * Stores a chart as numbered fields, reads it back and compares two charts. Encoding writes
 * straight into the encoder it is given, then opens nested structs for the linked charts, the
 * series, both axis maps and the base panel part. Decoding starts from a cleared chart and
 * dispatches on the field id, so unknown fields are skipped and absent ones keep their defaults.
 * An id has meaning only inside its own struct, so one number can serve twice.
 */
#include "charts/VXGraphConfig.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXNumbers.h"

#include <typeinfo>

namespace {
// These numbers are the stored format: changing one makes existing charts lose that field on
// reading. idAxisValue and idElement share 102 without clashing, as the first occurs in an axis
// entry and the second in the linked chart list.
enum : unsigned int {
    idPanel = 402,
    idDataSeriesMode = 412,
    idRangesMode = 413,
    idDataSeries = 415,
    idXAxes = 416,
    idYAxes = 417,
    idNextSeriesNumber = 418,
    idConfigType = 419,
    idSmoothing = 420,
    idFacetDirection = 421,
    idLayoutMode = 422,
    idLinkedCharts = 424,
    idUnitsSystemName = 4903,
    idSeries = 450,
    idAxisEntry = 108,
    idAxisUnit = 101,
    idAxisValue = 102,
    idElement = 102,
};

// Each map entry becomes struct 108, holding the unit as 101 and the axis as struct 102.
template <typename Axes> void encodeAxes(VXEncoder* encoder, Axes const& axes)
{
    for (auto const& [unit, axis] : axes) {
        VXEncoder* entry = encoder->structArchive(idAxisEntry);
        entry->encode(idAxisUnit, unit);
        axis.encode(entry->structArchive(idAxisValue));
    }
}

template <typename Axes> void decodeAxes(VXStructValue const& value, Axes& axes)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != idAxisEntry || decoder.type() != VXEncoder::wireStruct)
            continue;
        std::string unit;
        // Fresh for each entry, so an entry without an axis value yields a newly constructed axis
        // and nothing carries over from the previous one.
        typename Axes::mapped_type axis;
        VXDecoder entry(decoder.structValue());
        while (entry.decodeNext()) {
            if (entry.id() == idAxisUnit)
                unit = entry.stringValue();
            else if (entry.id() == idAxisValue && entry.type() == VXEncoder::wireStruct)
                axis.decode(entry.structValue());
        }
        // A repeated unit replaces the earlier axis, so the last one stored wins.
        axes[unit] = axis;
    }
}

template <typename Axes> bool sameAxes(Axes const& a, Axes const& b)
{
    if (a.size() != b.size())
        return false;
    // Maps iterate in key order, so equal maps pair up entry by entry whatever order they were
    // filled in. The size check above is what keeps j within b.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !(i->second == j->second))
            return false;
    return true;
}
}

void VXGraphConfig::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    encoder->encode(idDataSeriesMode, static_cast<int>(_dataSeriesMode));
    encoder->encode(idRangesMode, static_cast<int>(_rangesMode));
    encoder->encode(idLayoutMode, static_cast<int>(_layoutMode));
    encoder->encode(idNextSeriesNumber, _nextSeriesNumber);
    encoder->encode(idConfigType, static_cast<int>(_configType));
    encoder->encode(idSmoothing, _smoothing);
    encoder->encode(idFacetDirection, _facetDirection);
    encoder->encode(idUnitsSystemName, _unitsSystemName);
    // Older readers took the linked charts from this level; the panel part repeats them, from
    // the same copy, as another thread may edit them in between.
    LinkedCharts const linkedCopy = linkedChartsCopy();
    // decode() below has no case for this list and leaves it unread.
    VXEncoder* linked = encoder->structArchive(idLinkedCharts);
    for (std::string const& chart : linkedCopy)
        linked->encode(idElement, chart);
    // Each series opens its own struct 450 in here, whereas an axis writes into the struct that
    // encodeAxes opens for it.
    VXEncoder* series = encoder->structArchive(idDataSeries);
    for (VXDataSeriesConfig const& one : _dataSeries)
        one.encode(series);
    encodeAxes(encoder->structArchive(idXAxes), _xAxes);
    encodeAxes(encoder->structArchive(idYAxes), _yAxes);
    encodePanel(encoder->structArchive(idPanel), linkedCopy);
}

bool VXGraphConfig::decode(VXStructValue const& value)
{
    // Needed because series and axes are added to what is there; decoding into a used chart would
    // otherwise mix old and new.
    clear();
    // Only the panel part can turn this false; a nested part stored with another wire type is
    // passed over without failing the whole.
    bool result = true;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idDataSeriesMode:
            _dataSeriesMode = static_cast<DataSeriesMode>(decoder.intValue());
            break;
        case idRangesMode:
            _rangesMode = static_cast<RangesMode>(decoder.intValue());
            break;
        case idLayoutMode:
            _layoutMode = static_cast<LayoutMode>(decoder.intValue());
            break;
        case idNextSeriesNumber:
            _nextSeriesNumber = decoder.unsignedValue();
            break;
        case idConfigType:
            _configType = static_cast<ConfigType>(decoder.intValue());
            break;
        case idSmoothing:
            _smoothing = decoder.doubleValue();
            break;
        case idFacetDirection:
            _facetDirection = decoder.stringValue();
            break;
        case idUnitsSystemName:
            _unitsSystemName = decoder.stringValue();
            break;
        case idPanel:
            if (decoder.type() == VXEncoder::wireStruct)
                result = VXPanelConfig::decode(decoder.structValue());
            break;
        case idDataSeries: {
            if (decoder.type() != VXEncoder::wireStruct)
                break;
            VXDecoder series(decoder.structValue());
            while (series.decodeNext()) {
                if (series.id() != idSeries || series.type() != VXEncoder::wireStruct)
                    continue;
                VXDataSeriesConfig one;
                one.decode(series.structValue());
                _dataSeries.push_back(one);
            }
            break;
        }
        case idXAxes:
            if (decoder.type() == VXEncoder::wireStruct)
                decodeAxes(decoder.structValue(), _xAxes);
            break;
        case idYAxes:
            if (decoder.type() == VXEncoder::wireStruct)
                decodeAxes(decoder.structValue(), _yAxes);
            break;
        default:
            break;
        }
    }
    return result;
}

bool VXGraphConfig::compareObjects(VXObject const& other) const
{
    try {
        // A reference cast throws on a type mismatch, which the handler below logs and reports as
        // unequal.
        auto const& graph = dynamic_cast<VXGraphConfig const&>(other);
        if (!VXPanelConfig::compareObjects(graph))
            return false;
        if (_dataSeriesMode != graph._dataSeriesMode || _rangesMode != graph._rangesMode ||
            _layoutMode != graph._layoutMode)
            return false;
        if (_dataSeries.size() != graph._dataSeries.size())
            return false;
        for (auto i = _dataSeries.begin(), j = graph._dataSeries.begin(); i != _dataSeries.end(); ++i, ++j)
            if (!(*i == *j))
                return false;
        if (!sameAxes(_xAxes, graph._xAxes) || !sameAxes(_yAxes, graph._yAxes))
            return false;
        // The series counter takes no part, so charts alike in content compare equal even if their
        // next series tags would differ.
        return _configType == graph._configType && almostEqual(_smoothing, graph._smoothing) &&
               _facetDirection == graph._facetDirection && _unitsSystemName == graph._unitsSystemName;
    } catch (std::bad_cast const& e) {
        if (VXPlatform* app = theVXPlatform())
            app->log("BAD CAST in VXGraphConfig::compareObjects(%s) %s", other.typeName().c_str(), e.what());
        return false;
    }
}
