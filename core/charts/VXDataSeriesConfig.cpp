/*
 * Holds the settings of one data series of a chart and converts them to and from their stored
 * struct. Decoding starts from the cleared defaults, takes the fields in stored order and then
 * settles what depends on several of them, such as the rounding of older files. Older numeric
 * chart types and units are turned into today's text forms on the way in, and encoding writes the
 * text forms alone. Copying and assignment share one field list, while clearing, comparing,
 * encoding and decoding each name the fields themselves, so a new setting has to be added in each
 * place.
 */
#include "charts/VXDataSeriesConfig.h"

#include "workout/VXDocumentHost.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <climits>
#include <typeinfo>

namespace {
// Stored field numbers. The old unit ids 456 and 457 are read but no longer written; 470 and 471
// replace them.
enum : unsigned int {
    idSeries = 450,
    idTag = 109,
    idTitle = 454,
    idOldUnitsX = 456,
    idOldUnitsY = 457,
    idColor = 458,
    idChartType = 459,
    idExpr = 461,
    idYaxisMatchesColor = 462,
    idLineWeight = 463,
    idLineStyle = 464,
    idSymbolSize = 465,
    idSymbolStyle = 466,
    idReservedText = 467,
    idRounding = 469,
    idUnitsX = 470,
    idUnitsY = 471,
    idShowInLegend = 472,
    idAnnotation = 473,
    idSmoothing = 420,
};

// Set by the older numeric chart type until a rounding field or the y units supply one.
constexpr int roundingFromUnits = INT_MAX;
}

// A new series starts black and without symbols, whereas clear() sets white and circles. The
// values of clear() are the ones a stored series falls back on.
VXDataSeriesConfig::VXDataSeriesConfig()
    : _chartType("line"), _lineStyle("solid"), _lineWeight("thin"), _symbolStyle("none"), _symbolSize("medium"),
      _color(colorBlack), _unitsxTag(uINVALID), _unitsyTag(uINVALID), _annotation("none")
{
}

// copyFields does not touch the tag, so what belongs to the base has to come through its own copy
// constructor.
VXDataSeriesConfig::VXDataSeriesConfig(VXDataSeriesConfig const& other) : VXObject(other)
{
    copyFields(other);
}

VXDataSeriesConfig& VXDataSeriesConfig::operator=(VXDataSeriesConfig const& other)
{
    // Needed because clear() would otherwise wipe the source before it is copied.
    if (this == &other)
        return *this;
    clear();
    VXObject::operator=(other);
    copyFields(other);
    return *this;
}

VXDataSeriesConfig::~VXDataSeriesConfig() = default;

void VXDataSeriesConfig::copyFields(VXDataSeriesConfig const& other)
{
    _title = other._title;
    _chartType = other._chartType;
    _lineStyle = other._lineStyle;
    _lineWeight = other._lineWeight;
    _symbolStyle = other._symbolStyle;
    _symbolSize = other._symbolSize;
    _color = other._color;
    _yaxisMatchesColor = other._yaxisMatchesColor;
    _expr = other._expr;
    _unitsxTag = other._unitsxTag;
    _unitsyTag = other._unitsyTag;
    _rounding = other._rounding;
    _reservedText = other._reservedText;
    _smoothing = other._smoothing;
    _showInLegend = other._showInLegend;
    _annotation = other._annotation;
    // The enabled flag travels with copies but is neither compared nor stored, so a decoded series
    // comes back enabled through clear().
    _enabled = other._enabled;
}

void VXDataSeriesConfig::clear()
{
    setTag(std::string());
    _title.clear();
    _chartType = "line";
    _lineStyle = "solid";
    _lineWeight = "thin";
    _symbolStyle = "circle";
    _symbolSize = "medium";
    _color = colorWhite;
    _yaxisMatchesColor = false;
    _expr.clear();
    _unitsxTag = uINVALID;
    _unitsyTag = uINVALID;
    _rounding = 0;
    _reservedText.clear();
    _smoothing = 0.0;
    _showInLegend = true;
    _annotation = "none";
    _enabled = true;
}

bool VXDataSeriesConfig::compareObjects(VXObject const& other) const
{
    try {
        auto const& s = dynamic_cast<VXDataSeriesConfig const&>(other);
        // The tag and the enabled flag are left out here: two series that differ in those alone
        // have equal fields.
        return _title == s._title && _chartType == s._chartType && _lineStyle == s._lineStyle &&
               _lineWeight == s._lineWeight && _symbolStyle == s._symbolStyle && _symbolSize == s._symbolSize &&
               _color == s._color && _yaxisMatchesColor == s._yaxisMatchesColor && _expr == s._expr &&
               _unitsxTag == s._unitsxTag && _unitsyTag == s._unitsyTag && _rounding == s._rounding &&
               _reservedText == s._reservedText && _smoothing == s._smoothing &&
               _showInLegend == s._showInLegend && _annotation == s._annotation;
    } catch (std::bad_cast const& e) {
        if (VXDocumentHost* app = theDocumentHost())
            app->log("BAD CAST in VXDataSeriesConfig::compareObjects(%s) %s", other.typeName().c_str(), e.what());
        return false;
    }
}

void VXDataSeriesConfig::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    // The series opens its own struct, unlike VXAxisConfig, whose owner opens it. The decoder
    // expects the contents of this struct, not the struct field itself.
    VXEncoder* series = encoder->structArchive(idSeries);
    series->encode(idTag, tag());
    series->encode(idTitle, _title);
    series->encode(idChartType, _chartType);
    series->encode(idLineStyle, _lineStyle);
    series->encode(idLineWeight, _lineWeight);
    series->encode(idSymbolStyle, _symbolStyle);
    series->encode(idSymbolSize, _symbolSize);
    _color.encode(series->structArchive(idColor));
    series->encode(idYaxisMatchesColor, static_cast<int>(_yaxisMatchesColor));
    series->encode(idExpr, _expr);
    series->encode(idUnitsX, _unitsxTag);
    series->encode(idUnitsY, _unitsyTag);
    series->encode(idRounding, _rounding);
    series->encode(idReservedText, _reservedText);
    series->encode(idSmoothing, _smoothing);
    series->encode(idShowInLegend, static_cast<int>(_showInLegend));
    series->encode(idAnnotation, _annotation);
}

bool VXDataSeriesConfig::decode(VXStructValue const& value)
{
    // Fields absent from the file must not keep values from an earlier use of the object, so
    // everything goes back to its default first.
    clear();
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idTag:
            setTag(decoder.stringValue());
            break;
        case idTitle:
            _title = decoder.stringValue();
            break;
        case idExpr:
            _expr = decoder.stringValue();
            break;
        case idLineWeight:
            _lineWeight = decoder.stringValue();
            break;
        case idLineStyle:
            _lineStyle = decoder.stringValue();
            break;
        case idSymbolSize:
            _symbolSize = decoder.stringValue();
            break;
        case idSymbolStyle:
            _symbolStyle = decoder.stringValue();
            break;
        case idReservedText:
            _reservedText = decoder.stringValue();
            break;
        case idUnitsX:
            _unitsxTag = decoder.stringValue();
            break;
        case idUnitsY:
            _unitsyTag = decoder.stringValue();
            break;
        case idAnnotation:
            _annotation = decoder.stringValue();
            break;
        case idColor:
            // A colour of any other wire type is ignored and leaves the white set by clear().
            if (decoder.type() == VXEncoder::wireStruct)
                _color.decode(decoder.structValue());
            break;
        case idYaxisMatchesColor:
            _yaxisMatchesColor = decoder.boolValue();
            break;
        case idShowInLegend:
            _showInLegend = decoder.boolValue();
            break;
        case idRounding:
            _rounding = decoder.intValue();
            break;
        case idSmoothing:
            _smoothing = decoder.doubleValue();
            break;
        case idOldUnitsX:
            // Older files store units as numbers, converted here to tags. If a file holds both
            // forms, the one stored later wins.
            _unitsxTag = convertOldUnitsToNewUnits(decoder.unsignedValue());
            break;
        case idOldUnitsY:
            _unitsyTag = convertOldUnitsToNewUnits(decoder.unsignedValue());
            break;
        case idChartType:
            // The wire type tells the two formats apart: text is the chart type itself, an
            // unsigned number is the older code.
            if (decoder.type() == VXEncoder::wireString) {
                _chartType = decoder.stringValue();
            } else if (decoder.type() == VXEncoder::wireUnsigned) {
                // The older numeric chart type; its files kept no rounding of their own.
                _rounding = roundingFromUnits;
                // The older code also settles line and symbol style. Values read earlier are
                // overwritten here, while style fields stored after it still take effect.
                _lineStyle = "solid";
                _symbolStyle = "none";
                _symbolSize = "medium";
                switch (decoder.unsignedValue()) {
                case 1:
                    _chartType = "bar";
                    break;
                // Code 2 means points alone: the line is switched off and circles are drawn,
                // whereas the other codes keep the solid line without symbols.
                case 2:
                    _chartType = "scatter";
                    _lineStyle = "none";
                    _symbolStyle = "circle";
                    break;
                case 3:
                    _chartType = "squareline";
                    break;
                // Code 0 and any unknown code become a plain line.
                default:
                    _chartType = "line";
                    break;
                }
            }
            break;
        default:
            break;
        }
    }
    // An empty annotation would differ from the default "none" in a comparison, so it is brought
    // to the same value.
    if (_annotation.empty())
        _annotation = "none";
    // Drops the bar from a tag's prefix: "series|3" becomes "series3". The first 7 characters are
    // "series|", and a shorter tag does not match, so substr stays in range.
    if (tag().compare(0, 7, "series|") == 0)
        setTag("series" + tag().substr(7));
    // This waits until the loop is done because the y units may be stored after the chart type. A
    // rounding field read after the chart type has replaced the marker and is kept.
    if (_rounding == roundingFromUnits) {
        VXDocumentHost* app = theDocumentHost();
        // Without a host the null units are used, and the next line falls back on them again when
        // the tag has no known units, so the marker is replaced in each case.
        VXUnits const* units = app ? app->unitsWithTag(_unitsyTag) : &nullUnits;
        _rounding = units ? units->rounding() : nullUnits.rounding();
    }
    return true;
}
