/*
 * Fits the curve's parameters to the stored points by nonlinear least squares in stages. solve()
 * copies the usable points into two arrays and hands them to solveMethod4(); the other methods
 * differ in their starting guesses and in the order in which parameters are freed. Each method
 * writes its guesses into the members and calls solvLSF(), which starts from those members and
 * writes its progress back, so every stage continues from the one before. Convergence is gathered
 * across stages in _stagesConverged, which solve() resets beforehand and checks at the end.
 */
#include "data/VXPowerDuration.h"

#include <jama_qr.h>
#include <tnt_array1d.h>
#include <tnt_array1d_utils.h>
#include <tnt_array2d.h>
#include <tnt_array2d_utils.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Parameter order of the fit.
enum { pFRC, pTAU1, pFTP, pTAU2, pDMAX, pS, parameterCount };

// Lower limits of 1 or more keep the time constants and Dmax usable as divisors, and an S of at
// most 0 keeps the term past Dmax from rising. solvLSF() clamps to these after each step.
constexpr double lowerBounds[parameterCount] = {1, 1, 1, 1, 1000, -1000};
constexpr double upperBounds[parameterCount] = {1e15, 1e15, 1e15, 1e15, 1e15, 0};
// Only an eighth of each computed step is taken, which trades speed for stability. Near the
// solution the remaining step shrinks by about 7/8 per iteration, so going from 1e-2 to 1e-5 takes
// roughly 52 iterations.
constexpr double damping = 0.125;
constexpr double tolerance = 1e-5;
constexpr unsigned int maxIterations = 500;

// Mean of the positive powers at durations from lo to hi, scanning from the start; 0 when none.
double meanPower(unsigned int n, double const* durations, double const* powers, double lo, double hi)
{
    double sum = 0.0;
    unsigned int count = 0;
    // Stops at the first duration past hi, so the durations must be ascending.
    for (unsigned int i = 0; i < n && durations[i] <= hi; ++i) {
        if (durations[i] >= lo && powers[i] > 0.0) {
            sum += powers[i];
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

// Index of the first point whose power is below the level; n when there is none.
unsigned int firstBelow(unsigned int n, double const* powers, double level)
{
    unsigned int i = 0;
    // The negated test passes over a NaN power. The result is also the number of points before the
    // drop, and solveMethod1() uses it as such.
    while (i < n && !(powers[i] < level))
        ++i;
    return i;
}

// Length of the leading run within the limit, for ascending durations; the methods pass it to
// solvLSF() as the number of points to fit.
unsigned int countUpTo(unsigned int n, double const* durations, double limit)
{
    unsigned int count = 0;
    while (count < n && durations[count] <= limit)
        ++count;
    return count;
}

// Averages the points from 3 to 5 s to soften a single spike. The fallback reads the first power,
// so n must be at least 1; the methods return on n == 0 before calling this.
double pmaxGuess(unsigned int n, double const* durations, double const* powers)
{
    double const mean = meanPower(n, durations, powers, 3, 5);
    return mean > 0.0 ? mean : powers[0];
}

} // namespace

bool VXPowerDuration::solve()
{
    _sumsqr = DBL_MAX;
    std::vector<double> durations;
    std::vector<double> powers;
    durations.reserve(_points.size());
    powers.reserve(_points.size());
    // A point without a power (a mean-max entry that found no window) would poison the sums.
    for (auto const& [duration, power] : _points) {
        if (power == DBL_MAX || !std::isfinite(power))
            continue;
        durations.push_back(duration);
        powers.push_back(power);
    }
    // The decline past Dmax needs long efforts. The duration table has no entry between 2339 and
    // 2456, so in practice a point at 2456 s or longer is required. The parameters of an earlier
    // fit stay in place on this return, while _sumsqr is already cleared.
    if (durations.empty() || durations.back() < 2400)
        return false;
    // solvLSF() can only turn this flag off, so it has to be set again before each solve.
    _stagesConverged = true;
    _mostStageIterations = 0;
    bool const fitted = solveMethod4(static_cast<unsigned int>(durations.size()), durations.data(), powers.data());
    // The parameters left by a failed or unfinished fit may well look plausible (the initial
    // guesses do), so only a fit whose every stage converged counts.
    return fitted && _stagesConverged && isValid();
}

// Fits FRC, tau1 and FTP up to 2400 s first, then adds Dmax and S over all points. tau2 is never
// freed and stays at its starting 25.
bool VXPowerDuration::solveMethod4(unsigned int n, double const* durations, double const* powers)
{
    if (n == 0)
        return false;
    double const tLast = durations[n - 1];
    double const pmax = pmaxGuess(n, durations, powers);
    double ftp = meanPower(n, durations, powers, 900, 1200);
    if (!(ftp > 0.0))
        ftp = 250;
    double tau1 = 15;
    // The level lies a third of the way down from Pmax to FTP: 1000 and 250 give 750.25. If 12 s
    // is the first duration below it, tau1 starts at 4.
    unsigned int const below = firstBelow(n, powers, pmax - (pmax - ftp) * 0.333);
    if (below < n)
        tau1 = durations[below] / 3.0;
    _pmax = pmax;
    _ftp = ftp;
    _tau1 = tau1;
    // FRC / tau1 is the limit of the short-lived term at t near 0, so this makes the starting
    // curve begin near Pmax.
    _frc = pmax * tau1;
    _tau2 = 25;
    // Starts Dmax 300 s before the last point where the limits allow: 2456 gives 2156, and 3900 or
    // more gives 3600. Points past Dmax are what the fit of Dmax and S draws on.
    _dmax = std::clamp(tLast - 300.0, 1800.0, 3600.0);
    _s = -50;

    unsigned int const m = countUpTo(n, durations, std::min(tLast, 2400.0));
    if (m == 0)
        return false;
    int const all = static_cast<int>(n);
    bool freeParameters[parameterCount] = {true, true, true, false, false, false};
    _sumsqr = solvLSF(static_cast<int>(m), durations, powers, freeParameters);
    if (_sumsqr == DBL_MAX)
        return false;
    return fitAllWithDmaxPinned(all, durations, powers, freeParameters);
}

// Each iteration linearises the curve around h, solves for the step of the free parameters by QR,
// and takes a damped part of it. Reaching the iteration limit is not a failure here: the sum is
// still returned and only the convergence flags tell. A failure part-way leaves the members at the
// last completed iteration.
double VXPowerDuration::solvLSF(int m, double const* durations, double const* powers, bool const freeParameters[6])
{
    int j = 0;
    for (int k = 0; k < parameterCount; ++k)
        j += freeParameters[k] ? 1 : 0;
    _lastStageIterations = 0;
    _lastStageConverged = false;
    // Fewer points than free parameters cannot determine them.
    if (j == 0 || m < j)
        return DBL_MAX;

    double h[parameterCount] = {_frc, _tau1, _ftp, _tau2, _dmax, _s};
    // A term of the curve takes part only if one of its own parameters is free. The first stage of
    // solveMethod1() therefore fits the FRC term alone, as if FTP contributed nothing.
    bool const anaerobic = freeParameters[pFRC] || freeParameters[pTAU1];
    bool const aerobic = freeParameters[pFTP] || freeParameters[pTAU2];
    bool const decline = freeParameters[pDMAX] || freeParameters[pS];

    TNT::Array2D<double> jacobian(m, j);
    TNT::Array1D<double> residuals(m);
    TNT::Array2D<double> r;
    double sumsq = 0.0;
    bool converged = false;
    for (unsigned int iteration = 1; !converged; ++iteration) {
        sumsq = 0.0;
        for (int i = 0; i < m; ++i) {
            double const t = durations[i];
            double const e1 = std::exp(-t / h[pTAU1]);
            double const e2 = std::exp(-t / h[pTAU2]);
            double const g = 1.0 - e2;
            bool const beyond = t > h[pDMAX];
            double const logRatio = beyond ? std::log(t / h[pDMAX]) : 0.0;
            double model = 0.0;
            if (anaerobic)
                model += h[pFRC] / t * (1.0 - e1);
            if (aerobic)
                model += h[pFTP] * g;
            if (decline && beyond)
                model += h[pS] * logRatio * g;
            // Measured minus model, so the solved step is added to h rather than subtracted.
            residuals[i] = powers[i] - model;
            sumsq += residuals[i] * residuals[i];

            // Partial derivatives of the curve by each parameter, in the order of the enum.
            double const row[parameterCount] = {
                (1.0 - e1) / t,
                -h[pFRC] / (h[pTAU1] * h[pTAU1]) * e1,
                g,
                -t / (h[pTAU2] * h[pTAU2]) * e2 * (h[pFTP] + (beyond ? h[pS] * logRatio : 0.0)),
                beyond ? -h[pS] / h[pDMAX] * g : 0.0,
                beyond ? logRatio * g : 0.0,
            };
            // Free parameters are packed into adjacent columns in enum order; the step and the
            // errors are unpacked below by the same walk.
            for (int k = 0, column = 0; k < parameterCount; ++k) {
                if (freeParameters[k])
                    jacobian[i][column++] = row[k];
            }
        }
        if (!std::isfinite(sumsq))
            return DBL_MAX;

        JAMA::QR<double> qr(jacobian);
        TNT::Array1D<double> const d = qr.solve(residuals);
        // The solver returns an empty array when the matrix lacks full rank. That happens, for
        // instance, with Dmax free while no point lies beyond it or S is 0, as its column is then
        // all zeros.
        if (d.dim1() != j)
            return DBL_MAX;
        // Fixed parameters keep a step of 0, so they count as settled in the tests below.
        double step[parameterCount] = {};
        for (int k = 0, column = 0; k < parameterCount; ++k) {
            if (freeParameters[k])
                step[k] = d[column++];
        }
        for (double const e : step) {
            if (!std::isfinite(e))
                return DBL_MAX;
        }
        // Kept past the loop, where the standard errors are computed from the last iteration's R.
        r = qr.getR();
        _lastStageIterations = iteration;
        _mostStageIterations = std::max(_mostStageIterations, iteration);

        // Relative steps; a parameter at 0 is measured on a unit scale, and one that does not
        // move has settled, so neither can turn the test into NaN and never converge.
        double q[parameterCount];
        converged = true;
        for (int k = 0; k < parameterCount; ++k) {
            q[k] = step[k] == 0.0 ? 0.0 : (h[k] != 0.0 ? step[k] / h[k] : step[k]);
            if (!(std::fabs(q[k]) < tolerance))
                converged = false;
        }
        // When the step is already small enough h is not moved, so sumsq and R belong to exactly
        // the parameters stored below.
        if (!converged) {
            int settled = 0;
            int clamped = 0;
            for (int k = 0; k < parameterCount; ++k) {
                // A step of +16 on FTP moves it by 2. A tau1 of 15 with a step of -120 would land
                // on 0 and is put back to 1.
                h[k] += damping * step[k];
                if (h[k] < lowerBounds[k]) {
                    h[k] = lowerBounds[k];
                    ++clamped;
                } else if (h[k] > upperBounds[k]) {
                    h[k] = upperBounds[k];
                    ++clamped;
                } else if (std::fabs(q[k]) < tolerance) {
                    ++settled;
                }
            }
            // A parameter held at a bound may keep asking for a large step and would never pass
            // the relative test. The stage therefore also ends once all the others have settled,
            // for example five settled and S held at 0.
            if (clamped > 0 && settled + clamped == parameterCount)
                converged = true;
        }
        _frc = h[pFRC];
        _tau1 = h[pTAU1];
        _ftp = h[pFTP];
        _tau2 = h[pTAU2];
        _dmax = h[pDMAX];
        _s = h[pS];
        if (iteration >= maxIterations)
            break;
    }
    _lastStageConverged = converged;
    // One unfinished stage marks the whole solve, even if later stages converge.
    _stagesConverged = _stagesConverged && converged;

    // Standard errors from the inverse of R'R (= M'M).
    TNT::Array2D<double> rt(j, j);
    for (int a = 0; a < j; ++a) {
        for (int b = 0; b < j; ++b)
            rt[a][b] = r[b][a];
    }
    JAMA::QR<double> normal(TNT::matmult(rt, r));
    double errors[parameterCount] = {};
    // Solving for the k-th unit vector gives the k-th column of the inverse, of which only the
    // diagonal element is used. It is scaled by the mean squared residual: 0.04 with a sumsq of
    // 900 over 100 points gives sqrt(0.04 * 9) = 0.6.
    for (int k = 0; k < j; ++k) {
        TNT::Array1D<double> unit(j, 0.0);
        unit[k] = 1.0;
        TNT::Array1D<double> const x = normal.solve(unit);
        if (x.dim1() != j)
            return DBL_MAX;
        errors[k] = std::sqrt(x[k] * sumsq / m);
    }
    double* const errorFields[parameterCount] = {&_frcError, &_tau1Error, &_ftpError, &_tau2Error, &_dmaxError, &_sError};
    // A parameter that was fixed in this stage keeps the error it had before.
    for (int k = 0, column = 0; k < parameterCount; ++k) {
        if (freeParameters[k])
            *errorFields[k] = errors[column++];
    }
    // Method 4 never frees tau2, so its error could still be DBL_MAX, whose square would make the
    // Pmax error below infinite.
    if (!freeParameters[pTAU2])
        _tau2Error = 0.0;

    // Pmax is not a fitted parameter but the curve's value at 1 s, read from the members written
    // in the loop. Its error combines those of four parameters as if they were independent; Dmax
    // and S have no influence at 1 s.
    _pmax = resultPoint(1);
    double const e1 = std::exp(-1.0 / _tau1);
    double const e2 = std::exp(-1.0 / _tau2);
    double const dFrc = 1.0 - e1;
    double const dTau1 = _frc * e1 / (_tau1 * _tau1);
    double const dFtp = 1.0 - e2;
    double const dTau2 = _ftp * e2 / (_tau2 * _tau2);
    _pmaxError = std::sqrt(dFrc * dFrc * _frcError * _frcError + dTau1 * dTau1 * _tau1Error * _tau1Error
        + dFtp * dFtp * _ftpError * _ftpError + dTau2 * dTau2 * _tau2Error * _tau2Error);
    return sumsq;
}

// The last stages of methods 1, 2 and 4: Dmax and S join the free parameters over every point,
// then a Dmax outside 1800 ... 3600 s is pinned to the nearer end and the rest fitted again.
bool VXPowerDuration::fitAllWithDmaxPinned(int all, double const* durations, double const* powers,
                                           bool freeParameters[6])
{
    // Changes the caller's array, which each method hands over as its last step.
    freeParameters[pDMAX] = freeParameters[pS] = true;
    _sumsqr = solvLSF(all, durations, powers, freeParameters);
    if (_sumsqr == DBL_MAX)
        return false;
    for (double const pin : {1800.0, 3600.0}) {
        // At most one end applies: a pinned Dmax is no longer free and stays exactly at 1800, so
        // the second round cannot trigger after the first.
        if ((pin == 1800.0 && _dmax < pin) || (pin == 3600.0 && _dmax > pin)) {
            _dmax = pin;
            freeParameters[pDMAX] = false;
            _sumsqr = solvLSF(all, durations, powers, freeParameters);
            if (_sumsqr == DBL_MAX)
                return false;
        }
    }
    return true;
}

// Fits the steep early part alone, then the four FRC and FTP parameters up to 2400 s, then
// everything. If an early stage fails or yields a rising curve, it restarts from small time
// constants.
bool VXPowerDuration::solveMethod1(unsigned int n, double const* durations, double const* powers)
{
    if (n == 0)
        return false;
    double const tLast = durations[n - 1];
    double const pmax = pmaxGuess(n, durations, powers);
    double ftp = meanPower(n, durations, powers, 1800, 2400);
    if (!(ftp > 0.0))
        ftp = 250;
    // Two thirds of the way down from Pmax to FTP, so 1000 and 250 give 499.75. The points before
    // that drop feed the first stage; none, or no drop at all, ends the method.
    unsigned int const m1 = firstBelow(n, powers, pmax - (pmax - ftp) * 0.667);
    unsigned int const m2 = countUpTo(n, durations, std::min(tLast, 2400.0));
    if (m1 == 0 || m1 == n || m2 == 0)
        return false;
    unsigned int const third = firstBelow(n, powers, pmax - (pmax - ftp) * 0.333);
    unsigned int const sixth = firstBelow(n, powers, pmax - (pmax - ftp) * 0.85);
    _pmax = pmax;
    _ftp = ftp;
    _tau1 = third < n ? durations[third] : 15.0;
    _frc = pmax * _tau1;
    _tau2 = sixth < n ? durations[sixth] : 90.0;
    _dmax = std::clamp(tLast - 300.0, 1800.0, 3600.0);
    _s = -50;

    int const all = static_cast<int>(n);
    bool freeParameters[parameterCount] = {true, true, false, false, false, false};
    bool failed = solvLSF(static_cast<int>(m1), durations, powers, freeParameters) == DBL_MAX;
    freeParameters[pFTP] = freeParameters[pTAU2] = true;
    if (!failed) {
        failed = solvLSF(static_cast<int>(m2), durations, powers, freeParameters) == DBL_MAX;
        // A power-duration curve never rises with duration.
        double lowest = DBL_MAX;
        for (unsigned int i = 0; i < n && !failed; ++i) {
            double const p = resultPoint(durations[i]);
            // Compares with the lowest value so far, not just the previous one, so a slow climb is
            // caught too. Rises of less than 1 are tolerated.
            if (p >= lowest + 1.0)
                failed = true;
            lowest = std::min(lowest, p);
        }
    }
    if (failed) {
        // The four parameters start afresh and are fitted in one stage; FRC equals Pmax here
        // because tau1 is 1.
        _tau1 = 1;
        _tau2 = 4;
        _frc = pmax;
        _ftp = ftp;
        if (solvLSF(static_cast<int>(m2), durations, powers, freeParameters) == DBL_MAX)
            return false;
    }
    return fitAllWithDmaxPinned(all, durations, powers, freeParameters);
}

// Frees FRC, tau1, FTP and tau2 together from the start, with no separate stage for the short
// durations.
bool VXPowerDuration::solveMethod2(unsigned int n, double const* durations, double const* powers)
{
    if (n == 0)
        return false;
    double const tLast = durations[n - 1];
    double const pmax = pmaxGuess(n, durations, powers);
    double ftp = meanPower(n, durations, powers, 900, 1200);
    if (!(ftp > 0.0))
        ftp = 250;
    unsigned int const m2 = countUpTo(n, durations, std::min(tLast, 2400.0));
    if (m2 == 0)
        return false;
    unsigned int const below = firstBelow(n, powers, pmax - (pmax - ftp) * 0.333);
    _pmax = pmax;
    _ftp = ftp;
    _tau1 = below < n ? durations[below] / 3.0 : 15.0;
    _frc = pmax * _tau1;
    _tau2 = 5;
    _dmax = std::clamp(tLast - 300.0, 1800.0, 3600.0);
    _s = -50;

    int const all = static_cast<int>(n);
    bool freeParameters[parameterCount] = {true, true, true, true, false, false};
    _sumsqr = solvLSF(static_cast<int>(m2), durations, powers, freeParameters);
    if (_sumsqr == DBL_MAX)
        return false;
    return fitAllWithDmaxPinned(all, durations, powers, freeParameters);
}

bool VXPowerDuration::solveMethod3(unsigned int n, double const* durations, double const* powers)
{
    if (n == 0)
        return false;
    double const tLast = durations[n - 1];
    double const pmax = pmaxGuess(n, durations, powers);
    double ftp = meanPower(n, durations, powers, 1800, 2400);
    if (!(ftp > 0.0))
        ftp = 250;
    unsigned int const m2 = countUpTo(n, durations, std::min(tLast, 2400.0));
    if (m2 == 0)
        return false;
    unsigned int const third = firstBelow(n, powers, pmax - (pmax - ftp) * 0.333);
    unsigned int const sixth = firstBelow(n, powers, pmax - (pmax - ftp) * 0.85);
    _pmax = pmax;
    _ftp = ftp;
    _tau1 = third < n ? durations[third] : 15.0;
    _frc = pmax * _tau1;
    _tau2 = sixth < n ? durations[sixth] : 90.0;
    _dmax = std::clamp(tLast - 300.0, 1800.0, 3600.0);
    _s = -50;

    int const all = static_cast<int>(n);
    // S is freed over all points while Dmax still sits at its guess; Dmax joins only in the next
    // stage, starting from the values found here.
    bool freeParameters[parameterCount] = {true, true, true, true, false, true};
    _sumsqr = solvLSF(all, durations, powers, freeParameters);
    if (_sumsqr == DBL_MAX)
        return false;
    freeParameters[pDMAX] = true;
    _sumsqr = solvLSF(all, durations, powers, freeParameters);
    if (_sumsqr == DBL_MAX)
        return false;
    double const longest = std::min(tLast, 3600.0);
    // 0 stands for no pin. Unlike in fitAllWithDmaxPinned(), a Dmax exactly at an end is pinned
    // and fitted again as well, and the upper end is the last duration when that is below 3600.
    double pin = 0.0;
    if (_dmax <= 1800.0)
        pin = 1800.0;
    else if (_dmax >= longest)
        pin = longest;
    if (pin > 0.0) {
        _dmax = pin;
        freeParameters[pDMAX] = false;
        _sumsqr = solvLSF(all, durations, powers, freeParameters);
        if (_sumsqr == DBL_MAX)
            return false;
    }
    return true;
}
