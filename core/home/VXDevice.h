#pragma once

#include "runtime/VXObject.h"

#include <string>

class VXEncoder;
class VXStructValue;

// A device the data store has seen: make, model and serial number (or unit id).
class VXDevice : public VXObject {
public:
    VXDevice();
    VXDevice(std::string const& make, std::string const& model, std::string const& serial);
    VXDevice(VXDevice const& other);
    VXDevice& operator=(VXDevice const& other);
    ~VXDevice() override;

    std::string const& make() const { return _make; }
    std::string const& model() const { return _model; }
    std::string const& serial() const { return _serial; }

    // Two records name the same device when make, model and serial all agree.
    bool sameDevice(VXDevice const& other) const;

    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

private:
    std::string _make;
    std::string _model;
    std::string _serial;
};
