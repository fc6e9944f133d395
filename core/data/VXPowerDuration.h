#pragma once

#include "runtime/VXObject.h"

#include <map>
#include <string>

class VXPowerDurationState;

// The power-duration model of a rider:
//   P(t) = FRC / t * (1 - e^(-t/tau1)) + FTP * (1 - e^(-t/tau2)) + D(t),
//   D(t) = S * ln(t / Dmax) * (1 - e^(-t/tau2)) for t > Dmax, else 0,
// with the mean-maximal points it is fitted to, the standard errors of its parameters and the
// residual of the last fit. Every value is not available (DBL_MAX) until set or fitted.
class VXPowerDuration : public VXObject {
public:
    enum PhenotypeEnum : int {
        phenotypeNone = 0,
        phenotypeAllRounder = 1,
        phenotypeSprinter = 2,
        phenotypeTTer = 3,
        phenotypePursuiter = 4,
    };

    // The durations (s) a model keeps points for: the distinct values of round(1.05^k), k = 0..263.
    static constexpr unsigned int durationCount = 222;
    static unsigned int const durationsZYL3[durationCount];

    VXPowerDuration();
    VXPowerDuration(VXPowerDuration const&) = default;
    VXPowerDuration& operator=(VXPowerDuration const&) = default;
    ~VXPowerDuration() override;

    // --- Points ---
    // Stores the power under the duration rounded to whole seconds, when that is a table duration.
    void set(double duration, double power);
    // The stored power at the rounded duration, DBL_MAX when there is none.
    double value(double duration) const;
    unsigned int size() const { return static_cast<unsigned int>(_points.size()); }

    // --- Model ---
    double resultPoint(double t) const;
    double frcPoint(double t) const;
    double ftpPoint(double t) const;
    // The duration at which the model gives that power; DBL_MAX when the model does not reach
    // it between 1 s and 512 Dmax, or the power is not a positive number.
    double durationForPower(double power) const;
    double calculateSumsqr() const;

    PhenotypeEnum phenotype() const;
    static std::string phenotypeString(PhenotypeEnum phenotype);
    bool isValid() const;

    void saveState(VXPowerDurationState& state) const;
    void restoreState(VXPowerDurationState const& state);

    // --- Fit ---
    // Fits the parameters to the points; true only when every stage of the fit converged and
    // the parameters are plausible (isValid).
    bool solve();
    bool solveMethod1(unsigned int n, double const* durations, double const* powers);
    bool solveMethod2(unsigned int n, double const* durations, double const* powers);
    bool solveMethod3(unsigned int n, double const* durations, double const* powers);
    bool solveMethod4(unsigned int n, double const* durations, double const* powers);
    // One damped Gauss-Newton stage over the first m points with the given parameters free
    // (order: FRC, tau1, FTP, tau2, Dmax, S); the residual sum of squares, DBL_MAX on failure.
    double solvLSF(int m, double const* durations, double const* powers, bool const freeParameters[6]);
    // Iterations of the last stage, and whether it converged before the iteration limit.
    unsigned int lastStageIterations() const { return _lastStageIterations; }
    bool lastStageConverged() const { return _lastStageConverged; }
    // The most iterations any stage of the last solve needed.
    unsigned int mostStageIterations() const { return _mostStageIterations; }

    // --- Accessors ---
    double pmax() const { return _pmax; }
    double frc() const { return _frc; }
    double tau1() const { return _tau1; }
    double ftp() const { return _ftp; }
    double tau2() const { return _tau2; }
    double dmax() const { return _dmax; }
    double s() const { return _s; }
    double sumsqr() const { return _sumsqr; }
    double pmaxError() const { return _pmaxError; }
    double frcError() const { return _frcError; }
    double tau1Error() const { return _tau1Error; }
    double ftpError() const { return _ftpError; }
    double tau2Error() const { return _tau2Error; }
    double dmaxError() const { return _dmaxError; }
    double sError() const { return _sError; }

    void setPmax(double value) { _pmax = value; }
    void setFrc(double value) { _frc = value; }
    void setTau1(double value) { _tau1 = value; }
    void setFtp(double value) { _ftp = value; }
    void setTau2(double value) { _tau2 = value; }
    void setDmax(double value) { _dmax = value; }
    void setS(double value) { _s = value; }

private:
    bool fitAllWithDmaxPinned(int all, double const* durations, double const* powers, bool freeParameters[6]);
    std::map<unsigned int, double> _points;
    double _pmax;
    double _frc;
    double _tau1;
    double _ftp;
    double _tau2;
    double _dmax;
    double _s;
    double _sumsqr;
    double _pmaxError;
    double _frcError;
    double _tau1Error;
    double _ftpError;
    double _tau2Error;
    double _dmaxError;
    double _sError;
    unsigned int _lastStageIterations = 0;
    unsigned int _mostStageIterations = 0;
    bool _lastStageConverged = false;
    bool _stagesConverged = true;
};
