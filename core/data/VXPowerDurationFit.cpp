#include "data/VXPowerDuration.h"

#include <cfloat>

bool VXPowerDuration::solve()
{
    _sumsqr = DBL_MAX;
    return false;
}

bool VXPowerDuration::solveMethod1(unsigned int, double const*, double const*) { return false; }
bool VXPowerDuration::solveMethod2(unsigned int, double const*, double const*) { return false; }
bool VXPowerDuration::solveMethod3(unsigned int, double const*, double const*) { return false; }
bool VXPowerDuration::solveMethod4(unsigned int, double const*, double const*) { return false; }
double VXPowerDuration::solvLSF(int, double const*, double const*, bool const[6]) { return DBL_MAX; }
