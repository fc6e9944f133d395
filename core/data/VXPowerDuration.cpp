/*
 * Keeps a rider's mean-maximal points, evaluates the power-duration curve from the current
 * parameters, and derives a duration for a power, a rider class and a plausibility verdict from
 * it. Points enter through set() under table durations only. The curve is the sum of frcPoint()
 * and ftpPoint(), and resultPoint() feeds both the inversion and the residual sum. The parameters
 * come from the fit, the setters or restoreState(), and DBL_MAX marks one that is not available.
 */
#include "data/VXPowerDuration.h"

#include "data/VXPowerDurationState.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXPhenotypeUnits.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Must stay ascending: set() searches it by bisection and tableDuration() takes the last entry as
// the limit. Gaps are real, so a power for 27 s is not stored, as the table goes from 26 to 28.
unsigned int const VXPowerDuration::durationsZYL3[VXPowerDuration::durationCount] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 28, 29, 30, 32, 34, 35, 37, 39, 41, 43,
    45, 47, 50, 52, 55, 57, 60, 63, 66, 70, 73, 77,
    81, 85, 89, 93, 98, 103, 108, 114, 119, 125, 132, 138,
    145, 152, 160, 168, 176, 185, 194, 204, 214, 225, 236, 248,
    260, 273, 287, 301, 316, 332, 349, 366, 385, 404, 424, 445,
    468, 491, 516, 541, 568, 597, 627, 658, 691, 725, 762, 800,
    840, 882, 926, 972, 1021, 1072, 1125, 1182, 1241, 1303, 1368, 1436,
    1508, 1583, 1663, 1746, 1833, 1925, 2021, 2122, 2228, 2339, 2456, 2579,
    2708, 2844, 2986, 3135, 3292, 3456, 3629, 3811, 4001, 4201, 4411, 4632,
    4863, 5107, 5362, 5630, 5911, 6207, 6517, 6843, 7185, 7545, 7922, 8318,
    8734, 9171, 9629, 10111, 10616, 11147, 11704, 12290, 12904, 13549, 14227, 14938,
    15685, 16469, 17293, 18157, 19065, 20018, 21019, 22070, 23174, 24332, 25549, 26826,
    28168, 29576, 31055, 32608, 34238, 35950, 37748, 39635, 41617, 43697, 45882, 48176,
    50585, 53115, 55770, 58559, 61487, 64561, 67789, 71179, 74738, 78474, 82398, 86518,
    90844, 95386, 100155, 105163, 110421, 115942, 121740, 127827, 134218, 140929, 147975, 155374,
    163143, 171300, 179865, 188858, 198301, 208216, 218627, 229558, 241036, 253088, 265742, 279029,
    292981, 307630, 323011, 339162, 356120, 373926,
};

VXPowerDuration::VXPowerDuration()
    : _pmax(DBL_MAX), _frc(DBL_MAX), _tau1(DBL_MAX), _ftp(DBL_MAX), _tau2(DBL_MAX), _dmax(DBL_MAX),
      _s(DBL_MAX), _sumsqr(DBL_MAX), _pmaxError(DBL_MAX), _frcError(DBL_MAX), _tau1Error(DBL_MAX),
      _ftpError(DBL_MAX), _tau2Error(DBL_MAX), _dmaxError(DBL_MAX), _sError(DBL_MAX)
{
}

VXPowerDuration::~VXPowerDuration() = default;

namespace {

// Rounds to whole seconds; durations past the table (whose rounding would wrap) give 0, which
// no point has.
unsigned int tableDuration(double duration)
{
    // Written as a negation so that NaN is turned away as well.
    if (!(duration < VXPowerDuration::durationsZYL3[VXPowerDuration::durationCount - 1] + 1.0))
        return 0;
    return roundToUnsigned(duration);
}

} // namespace

void VXPowerDuration::set(double duration, double power)
{
    // Durations that round alike share a point and the later call wins: 59.8 and 60.2 both write
    // the one at 60 s.
    unsigned int const rounded = tableDuration(duration);
    if (std::binary_search(std::begin(durationsZYL3), std::end(durationsZYL3), rounded))
        _points[rounded] = power;
}

double VXPowerDuration::value(double duration) const
{
    auto const found = _points.find(tableDuration(duration));
    return found == _points.end() ? DBL_MAX : found->second;
}

// The short-lived part: close to FRC / tau1 for t far below tau1, and close to FRC / t far above
// it. With FRC 15000 and tau1 15 it gives about 967 at 1 s and 245 at 60 s. t must not be 0, which
// would divide by zero.
double VXPowerDuration::frcPoint(double t) const
{
    return _frc / t * (1.0 - std::exp(-t / _tau1));
}

double VXPowerDuration::ftpPoint(double t) const
{
    // ln(1) is 0, so the curve has no jump at Dmax. With FTP 250, S -50 and Dmax 3600, the term at
    // 7200 s is 250 - 50 * 0.693, about 215.
    double const aerobic = t > _dmax ? _ftp + _s * std::log(t / _dmax) : _ftp;
    return aerobic * (1.0 - std::exp(-t / _tau2));
}

double VXPowerDuration::resultPoint(double t) const
{
    return frcPoint(t) + ftpPoint(t);
}

double VXPowerDuration::durationForPower(double power) const
{
    // Bisection on a logarithmic scale between 1 s and a bracket found by doubling from Dmax.
    // Both ends are checked first, so an unreachable power ends at once instead of never.
    constexpr double tolerance = 0.1;
    constexpr int maxDoublings = 9;
    constexpr int maxBisections = 200;
    if (!std::isfinite(power) || power <= 0.0 || !std::isfinite(_dmax) || _dmax <= 1.0)
        return DBL_MAX;
    double lo = 1.0;
    double hi = _dmax;
    // Each doubling also raises lo, so the bracket stays one factor of two wide. With Dmax 1800
    // and a power first undercut at 7200 s, it ends as 3600 to 7200; a power already undercut at
    // Dmax leaves 1 to 1800.
    for (int doubling = 0; doubling < maxDoublings && resultPoint(hi) > power; ++doubling) {
        lo = hi;
        hi = 2.0 * hi;
    }
    double const atShortest = resultPoint(1.0) - power;
    double const atLongest = resultPoint(hi) - power;
    // A power more than the tolerance above the curve at 1 s, or below it at hi, has no crossing
    // inside the bracket.
    if (!std::isfinite(atShortest) || !std::isfinite(atLongest) || atShortest < -tolerance || atLongest > tolerance)
        return DBL_MAX;
    // The geometric mean of the ends: 1 and 1800 give about 42 s, where an arithmetic mean would
    // start at 900.
    double mid = std::pow(10.0, (std::log10(hi) + std::log10(lo)) / 2.0);
    double f = resultPoint(mid) - power;
    for (int step = 0; step < maxBisections && std::fabs(f) > tolerance; ++step) {
        // Relies on the curve falling with duration: too much power at mid means the answer lies
        // later.
        if (f > 0.0)
            lo = mid;
        else
            hi = mid;
        mid = std::pow(10.0, (std::log10(hi) + std::log10(lo)) / 2.0);
        f = resultPoint(mid) - power;
    }
    return mid;
}

// Works from the current parameters over every stored point and leaves _sumsqr alone, which holds
// the result of a fit stage instead.
double VXPowerDuration::calculateSumsqr() const
{
    double sum = 0.0;
    for (auto const& [duration, power] : _points) {
        double const residual = power - resultPoint(duration);
        sum += residual * residual;
    }
    return sum;
}

VXPowerDuration::PhenotypeEnum VXPowerDuration::phenotype() const
{
    // An unfitted model has no phenotype: its parameters are not available, and scores computed
    // from them would name a class all the same.
    if (_pmax == DBL_MAX || _frc == DBL_MAX || _ftp == DBL_MAX)
        return phenotypeNone;
    // Both are divisors below.
    if (almostEqual(_ftp, 0.0) || almostEqual(_pmax, 0.0))
        return phenotypeNone;
    double const x1 = _pmax / _ftp;
    double const x2 = _frc / _pmax;
    double const x3 = x1 * x1;
    double const x4 = _frc / _ftp;
    double const x5 = x2 * x2;
    struct Score {
        PhenotypeEnum phenotype;
        double value;
    };
    Score const scores[] = {
        {phenotypeAllRounder, 60.973 * x1 + 1.404 * x2 - 6.653 * x3 - 0.081 * x4 - 0.03 * x5 - 150.73},
        {phenotypePursuiter, 11.454 * x1 + 1.047 * x2 - 1.635 * x3 + 0.022 * x4 - 0.018 * x5 - 39.772},
        {phenotypeSprinter, 81.122 * x1 - 1.181 * x2 - 8.521 * x3 + 0.758 * x4 - 0.091 * x5 - 213.943},
        {phenotypeTTer, 19.044 * x1 + 1.253 * x2 - 2.786 * x3 - 0.043 * x4 - 0.034 * x5 - 43.392},
    };
    // Scores may all be negative, so the search starts at the lowest finite value. Pmax 1000, FRC
    // 15000 and FTP 250 score about -3.8, -7.1, -18.5 and -3.2 in the order above, which picks
    // phenotypeTTer. On a tie the earlier row stays.
    double best = -DBL_MAX;
    PhenotypeEnum result = phenotypeNone;
    for (Score const& score : scores) {
        if (score.value > best) {
            best = score.value;
            result = score.phenotype;
        }
    }
    return result;
}

// The names are kept with the units that show class numbers.
static_assert(VXPowerDuration::phenotypeAllRounder == 1 && VXPowerDuration::phenotypeSprinter == 2 &&
              VXPowerDuration::phenotypeTTer == 3 && VXPowerDuration::phenotypePursuiter == 4);

std::string VXPowerDuration::phenotypeString(PhenotypeEnum phenotype)
{
    return VXPhenotypeUnits::className(phenotype);
}

bool VXPowerDuration::isValid() const
{
    for (double const parameter : {_pmax, _frc, _tau1, _ftp, _tau2, _dmax, _s}) {
        // DBL_MAX is itself finite, so it needs its own test.
        if (!std::isfinite(parameter) || parameter == DBL_MAX)
            return false;
    }
    // The Dmax limits are inclusive because the fit may pin it to exactly 1800 or 3600. S has no
    // range here; it only has to be available.
    return _pmax > 0.0 && _pmax < 3000.0 && _frc > 0.0 && _frc <= 80000.0 && _tau1 > 0.0 && _tau1 < 90.0
        && _ftp > 0.0 && _ftp < 600.0 && _tau2 > 0.0 && _tau2 < 300.0 && _dmax >= 1800.0 && _dmax <= 3600.0;
}

// Covers the parameters, their errors and the residual, but neither the points nor the iteration
// counters. A field added here needs its counterpart in restoreState().
void VXPowerDuration::saveState(VXPowerDurationState& state) const
{
    state.pmax = _pmax;
    state.frc = _frc;
    state.tau1 = _tau1;
    state.ftp = _ftp;
    state.tau2 = _tau2;
    state.dmax = _dmax;
    state.s = _s;
    state.sumsqr = _sumsqr;
    state.pmaxError = _pmaxError;
    state.frcError = _frcError;
    state.tau1Error = _tau1Error;
    state.ftpError = _ftpError;
    state.tau2Error = _tau2Error;
    state.dmaxError = _dmaxError;
    state.sError = _sError;
}

// Leaves _points as they are, so afterwards value() and calculateSumsqr() still use the points
// this object already held.
void VXPowerDuration::restoreState(VXPowerDurationState const& state)
{
    _pmax = state.pmax;
    _frc = state.frc;
    _tau1 = state.tau1;
    _ftp = state.ftp;
    _tau2 = state.tau2;
    _dmax = state.dmax;
    _s = state.s;
    _sumsqr = state.sumsqr;
    _pmaxError = state.pmaxError;
    _frcError = state.frcError;
    _tau1Error = state.tau1Error;
    _ftpError = state.ftpError;
    _tau2Error = state.tau2Error;
    _dmaxError = state.dmaxError;
    _sError = state.sError;
}
