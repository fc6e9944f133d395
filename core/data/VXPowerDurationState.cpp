/*
 * Fills every parameter, error and residual with DBL_MAX, so that a state nobody has filled in
 * cannot pass for a fit.
 */
#include "data/VXPowerDurationState.h"

#include <cfloat>

VXPowerDurationState::VXPowerDurationState()
    : pmax(DBL_MAX), frc(DBL_MAX), tau1(DBL_MAX), ftp(DBL_MAX), tau2(DBL_MAX), dmax(DBL_MAX),
      s(DBL_MAX), sumsqr(DBL_MAX), pmaxError(DBL_MAX), frcError(DBL_MAX), tau1Error(DBL_MAX),
      ftpError(DBL_MAX), tau2Error(DBL_MAX), dmaxError(DBL_MAX), sError(DBL_MAX)
{
}

VXPowerDurationState::~VXPowerDurationState() = default;
