#pragma once

#include "runtime/VXObject.h"

// Minimum, maximum and average of one channel over one range.
class VXMinMaxAvg : public VXObject {
public:
    VXMinMaxAvg();
    VXMinMaxAvg(double minimum, double maximum, double average);
    VXMinMaxAvg(VXMinMaxAvg const& other);
    VXMinMaxAvg& operator=(VXMinMaxAvg const& other);
    ~VXMinMaxAvg() override;

    double minval() const { return _minval; }
    double maxval() const { return _maxval; }
    double average() const { return _average; }

    // Opens struct 4235 in the encoder it is given.
    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

private:
    double _minval;
    double _maxval;
    double _average;
};
