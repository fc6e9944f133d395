#pragma once

#include "runtime/VXObject.h"

// A snapshot of a power-duration model's parameters, errors and residual, so a caller can try
// a fit and go back. All values start not available (DBL_MAX).
class VXPowerDurationState : public VXObject {
public:
    VXPowerDurationState();
    VXPowerDurationState(VXPowerDurationState const&) = default;
    VXPowerDurationState& operator=(VXPowerDurationState const&) = default;
    ~VXPowerDurationState() override;

    double pmax;
    double frc;
    double tau1;
    double ftp;
    double tau2;
    double dmax;
    double s;
    double sumsqr;
    double pmaxError;
    double frcError;
    double tau1Error;
    double ftpError;
    double tau2Error;
    double dmaxError;
    double sError;
};
