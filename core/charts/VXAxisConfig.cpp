/*
 * Holds, compares and stores the settings of one chart axis. Encoding writes numbered fields into
 * a struct the owner has opened, and decoding walks such a struct and overwrites the fields it
 * finds. The x and y classes share all of this and differ in their starting minimum alone.
 */
#include "charts/VXAxisConfig.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXUnits.h"

#include <typeinfo>

namespace {
// These numbers are the stored format: changing one makes the matching field of existing files
// unreadable.
enum : unsigned int {
    idMinScale = 502,
    idMaxScale = 503,
    idScaleFunction = 504,
    idColor = 458,
    idGridlines = 505,
    idDisplayLabel = 506,
    idInvert = 507,
};
}

VXAxisConfig::VXAxisConfig() : _minScaleX(vxunits::kNA), _maxScaleX(vxunits::kNA), _color(colorClear) {}

// The base is default-constructed instead of copied, which keeps the other axis's tag out of the
// copy. The assignment below leaves the base alone for the same reason.
VXAxisConfig::VXAxisConfig(VXAxisConfig const& other)
    : VXObject(), _minScaleX(other._minScaleX), _maxScaleX(other._maxScaleX),
      _scaleFunction(other._scaleFunction), _color(other._color), _gridlines(other._gridlines),
      _displayLabel(other._displayLabel), _invert(other._invert)
{
}

VXAxisConfig& VXAxisConfig::operator=(VXAxisConfig const& other)
{
    if (this == &other)
        return *this;
    _minScaleX = other._minScaleX;
    _maxScaleX = other._maxScaleX;
    _scaleFunction = other._scaleFunction;
    _color = other._color;
    _gridlines = other._gridlines;
    _displayLabel = other._displayLabel;
    _invert = other._invert;
    return *this;
}

VXAxisConfig::~VXAxisConfig() = default;

bool VXAxisConfig::compareObjects(VXObject const& other) const
{
    // A dynamic_cast to a reference throws on a mismatch where a pointer cast would give null, so
    // an object of another class ends in the handler and counts as unequal.
    try {
        auto const& axis = dynamic_cast<VXAxisConfig const&>(other);
        return _minScaleX == axis._minScaleX && _maxScaleX == axis._maxScaleX &&
               _scaleFunction == axis._scaleFunction && _color == axis._color &&
               _gridlines == axis._gridlines && _displayLabel == axis._displayLabel && _invert == axis._invert;
    } catch (std::bad_cast const& e) {
        if (VXPlatform* app = theVXPlatform())
            app->log("BAD CAST in VXAxisConfig::compareObjects(%s) %s", other.typeName().c_str(), e.what());
        return false;
    }
}

void VXAxisConfig::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    encoder->encode(idMinScale, _minScaleX);
    encoder->encode(idMaxScale, _maxScaleX);
    encoder->encode(idScaleFunction, static_cast<int>(_scaleFunction));
    _color.encode(encoder->structArchive(idColor));
    encoder->encode(idGridlines, static_cast<int>(_gridlines));
    encoder->encode(idDisplayLabel, static_cast<int>(_displayLabel));
    // Flags are written as the integers 0 and 1 and read back with boolValue.
    encoder->encode(idInvert, static_cast<int>(_invert));
}

bool VXAxisConfig::decode(VXStructValue const& value)
{
    VXDecoder decoder(value);
    // A field missing from the struct keeps the value the object had before. A new y axis, for
    // example, keeps its minimum of 0 when the struct holds no field 502. Unknown ids are skipped.
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idMinScale:
            _minScaleX = decoder.doubleValue();
            break;
        case idMaxScale:
            _maxScaleX = decoder.doubleValue();
            break;
        case idScaleFunction:
            _scaleFunction = static_cast<ScaleFunction>(decoder.intValue());
            break;
        case idGridlines:
            _gridlines = decoder.boolValue();
            break;
        case idDisplayLabel:
            _displayLabel = decoder.boolValue();
            break;
        case idInvert:
            _invert = decoder.boolValue();
            break;
        case idColor:
            // A field of another wire type cannot be opened as a struct, so it is passed over.
            if (decoder.type() == VXEncoder::wireStruct)
                _color.decode(decoder.structValue());
            break;
        default:
            break;
        }
    }
    // A loaded axis is always drawn in the default (or the series') colour.
    _color = colorClear;
    return true;
}

VXXAxisConfig::VXXAxisConfig() = default;
VXXAxisConfig::VXXAxisConfig(VXXAxisConfig const& other) = default;
VXXAxisConfig& VXXAxisConfig::operator=(VXXAxisConfig const& other) = default;
VXXAxisConfig::~VXXAxisConfig() = default;

VXYAxisConfig::VXYAxisConfig()
{
    // The base constructor has already set both ends to kNA; this replaces the lower one, and the
    // upper stays automatic.
    setMinScaleX(0.0);
}
VXYAxisConfig::VXYAxisConfig(VXYAxisConfig const& other) = default;
VXYAxisConfig& VXYAxisConfig::operator=(VXYAxisConfig const& other) = default;
VXYAxisConfig::~VXYAxisConfig() = default;
