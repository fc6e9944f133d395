/*
 * Keeps the three strings that identify a device, compares them, and stores them as string fields
 * whose ids encode and decode share.
 */
#include "home/VXDevice.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

namespace {
enum : unsigned int { idMake = 2201, idModel = 2202, idSerial = 2203 };
}

VXDevice::VXDevice() = default;

VXDevice::VXDevice(std::string const& make, std::string const& model, std::string const& serial)
    : _make(make), _model(model), _serial(serial)
{
}

VXDevice::VXDevice(VXDevice const& other) : VXObject(), _make(other._make), _model(other._model), _serial(other._serial)
{
    // The base is default-constructed above, so the tag has to be carried over by hand.
    setTag(other.tag());
}

VXDevice& VXDevice::operator=(VXDevice const& other)
{
    if (this != &other) {
        setTag(other.tag());
        _make = other._make;
        _model = other._model;
        _serial = other._serial;
    }
    return *this;
}

VXDevice::~VXDevice() = default;

bool VXDevice::sameDevice(VXDevice const& other) const
{
    // The comparison is exact, including letter case, and the object tag plays no part in it.
    return _make == other._make && _model == other._model && _serial == other._serial;
}

void VXDevice::encode(VXEncoder* encoder) const
{
    encoder->encode(idMake, _make);
    encoder->encode(idModel, _model);
    encoder->encode(idSerial, _serial);
}

bool VXDevice::decode(VXStructValue const& value)
{
    // Cleared first, so a field missing from the input reads as empty instead of keeping its old
    // text.
    _make.clear();
    _model.clear();
    _serial.clear();
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        // All the known fields are strings, so an entry of another type is passed over before its
        // id matters.
        if (decoder.type() != VXEncoder::wireString)
            continue;
        switch (decoder.id()) {
        case idMake:
            _make = decoder.stringValue();
            break;
        case idModel:
            _model = decoder.stringValue();
            break;
        case idSerial:
            _serial = decoder.stringValue();
            break;
        default:
            break;
        }
    }
    return true;
}
