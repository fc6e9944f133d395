#include "data/VXDataFrame.h"

#include "data/VXPowerDuration.h"
#include "data/VXPowerDurationState.h"
#include "vocabulary/VXGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr double NA = VXVector::notAvailable;

inline bool available(double v)
{
    return v != NA && std::isfinite(v);
}

// One reference model, per kilogram of body mass.
struct VXPowerDurationStandards {
    double frc;  // J/kg
    double tau1; // s
    double ftp;  // W/kg
    double tau2; // s
    double dmax; // s
    double s;    // W/kg, the decline beyond Dmax
    char const* name;
};

VXPowerDurationStandards const* standardsFor(std::string const& gender)
{
    static VXPowerDurationStandards const standardsForMen[8] = {
        {265.7, 24.6, 1.68, 11.7, 1800, -0.426, "Novice"},
        {263.0, 20.6, 2.29, 10.7, 2057, -0.438, "Fair"},
        {264.4, 17.9, 2.89, 10.3, 2314, -0.431, "Moderate"},
        {267.8, 16.0, 3.50, 9.8, 2571, -0.409, "Good"},
        {273.3, 14.3, 4.09, 10.9, 2829, -0.376, "Very good"},
        {279.1, 13.0, 4.68, 11.5, 3086, -0.335, "Excellent"},
        {289.1, 12.0, 5.27, 14.5, 3343, -0.289, "Exceptional"},
        {303.5, 11.3, 5.85, 17.9, 3600, -0.237, "World class"},
    };
    static VXPowerDurationStandards const standardsForWomen[8] = {
        {221.5, 24.6, 1.36, 11.6, 1800, -0.426, "Novice 2"},
        {214.4, 20.6, 1.92, 10.8, 2057, -0.438, "Fair"},
        {210.6, 17.6, 2.47, 11.7, 2314, -0.431, "Moderate"},
        {225.1, 16.1, 2.99, 23.7, 2571, -0.409, "Good"},
        {231.6, 14.8, 3.53, 26.0, 2829, -0.376, "Very good"},
        {229.8, 13.2, 4.09, 24.2, 3086, -0.335, "Excellent"},
        {277.3, 14.7, 4.55, 39.9, 3343, -0.289, "Exceptional"},
        {301.1, 14.7, 5.06, 45.5, 3600, -0.237, "World class"},
    };
    if (gender == xMALE)
        return standardsForMen;
    if (gender == xFEMALE)
        return standardsForWomen;
    return nullptr;
}

// Fits remembered by the points fitted: the athlete's metrics ask for the same curve several
// times, and rolling models refit curves that did not change. The fit depends on nothing but
// the points, so a remembered fit is the fit. Shared by the threads that build charts.
class FitMemory {
public:
    struct Fit {
        bool solved = false;
        VXPowerDurationState state;
    };

    bool find(std::string const& key, Fit& fit)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto const found = _fits.find(key);
        if (found == _fits.end())
            return false;
        fit = found->second;
        return true;
    }

    void remember(std::string const& key, Fit const& fit)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_fits.emplace(key, fit).second)
            return;
        _order.push_back(key);
        // Oldest first out, so years of daily models cannot grow it without bound.
        while (_order.size() > kLimit) {
            _fits.erase(_order.front());
            _order.pop_front();
        }
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _fits.clear();
        _order.clear();
    }

private:
    static constexpr size_t kLimit = 4096;
    std::mutex _mutex;
    std::unordered_map<std::string, Fit> _fits;
    std::deque<std::string> _order;
};

// Never destroyed: a chart worker may still be fitting while the process ends.
FitMemory& fitMemory()
{
    static FitMemory* const memory = new FitMemory;
    return *memory;
}

// The points the model holds, one slot per table duration (not available where none): the
// bytes are the key, so two curves that hand the model the same points share one fit.
std::string pointsKey(VXPowerDuration const& model)
{
    std::string key(VXPowerDuration::durationCount * sizeof(double), '\0');
    for (unsigned int i = 0; i < VXPowerDuration::durationCount; ++i) {
        double const v = model.value(VXPowerDuration::durationsZYL3[i]);
        std::memcpy(key.data() + i * sizeof(double), &v, sizeof(double));
    }
    return key;
}

bool solveRemembered(VXPowerDuration& model)
{
    std::string const key = pointsKey(model);
    FitMemory::Fit fit;
    if (fitMemory().find(key, fit)) {
        model.restoreState(fit.state);
        return fit.solved;
    }
    fit.solved = model.solve();
    model.saveState(fit.state);
    fitMemory().remember(key, fit);
    return fit.solved;
}

// Fits the mean-maximal points of x and y; false when the curve is too short or the fit fails.
bool fitCurve(VXVector const* x, VXVector const* y, VXPowerDuration& model)
{
    if (!x || !y || x->length() == 0)
        return false;
    std::vector<double> const durations = x->values();
    std::vector<double> powers(durations.size());
    y->values(0, x->length(), powers.data());
    double last = NA;
    for (size_t i = durations.size(); i-- > 0;) {
        if (durations[i] != NA) {
            last = durations[i];
            break;
        }
    }
    if (!(last != NA && last >= 40))
        return false;
    for (size_t i = 0; i < durations.size(); ++i) {
        if (available(powers[i]) && available(durations[i]))
            model.set(durations[i], powers[i]);
    }
    return solveRemembered(model);
}

inline double checked(double v)
{
    return std::isfinite(v) ? v : NA;
}

} // namespace

void VXDataFrame::forgetPowerDurationFits()
{
    fitMemory().clear();
}

VXDataFrame* VXDataFrame::powerDurationCurveFit(std::string const& durationsName, std::string const& modelName,
                                                std::string const& frcName, std::string const& ftpName,
                                                std::string const& paramsName, std::string const& gender,
                                                unsigned int level, VXVector const* curveDurations) const
{
    VXPowerDuration model;
    VXVector const* x = vectorByName("x");
    if (level == 0) {
        if (!fitCurve(x, vectorByName("y"), model))
            return nullptr;
    } else {
        VXPowerDurationStandards const* table = standardsFor(gender);
        // Without durations there is no curve to give the standard over.
        if (!table || level > 8 || !x)
            return nullptr;
        VXPowerDurationStandards const& row = table[level - 1];
        model.setFrc(row.frc);
        model.setTau1(row.tau1);
        model.setFtp(row.ftp);
        model.setTau2(row.tau2);
        model.setDmax(row.dmax);
        model.setS(row.s);
    }

    VXVector const* axis = curveDurations ? curveDurations : x;
    unsigned int const n = axis ? axis->length() : 0;
    auto* result = new VXDataFrame;
    VXVector* durations = durationsName.empty() ? nullptr : result->createVector(durationsName, n, n);
    VXVector* modelCurve = modelName.empty() ? nullptr : result->createVector(modelName, n, n);
    VXVector* params = paramsName.empty() ? nullptr : result->createVector(paramsName, 16, 16);
    VXVector* frcCurve = frcName.empty() ? nullptr : result->createVector(frcName, n, n);
    VXVector* ftpCurve = ftpName.empty() ? nullptr : result->createVector(ftpName, n, n);

    if (durations && n) {
        std::vector<double> const t = axis->values();
        std::vector<double> curve(n, NA);
        std::vector<double> frcPart(frcCurve ? n : 0, NA);
        std::vector<double> ftpPart(ftpCurve ? n : 0, NA);
        double const dmax = model.dmax();
        size_t pivot = n;
        for (unsigned int i = 0; i < n; ++i) {
            // A duration that is not available has no model value.
            if (!available(t[i]))
                continue;
            if (pivot == n && t[i] >= dmax)
                pivot = i;
            curve[i] = checked(model.resultPoint(t[i]));
            if (frcCurve)
                frcPart[i] = checked(model.frcPoint(t[i]));
            if (ftpCurve)
                ftpPart[i] = checked(model.ftpPoint(t[i]));
        }
        durations->setValues(0, n, t.data());
        if (modelCurve) {
            // Around Dmax the model has a kink: the 21 positions about it take the mean of the
            // unsmoothed values within 10 positions either side.
            if (pivot < n) {
                std::vector<double> smoothed(curve);
                size_t const first = pivot >= 10 ? pivot - 10 : 0;
                size_t const last = std::min<size_t>(pivot + 10, n - 1);
                for (size_t j = first; j <= last; ++j) {
                    size_t const lo = j >= 10 ? j - 10 : 0;
                    size_t const hi = std::min<size_t>(j + 10, n - 1);
                    double sum = 0;
                    bool complete = true;
                    for (size_t k = lo; k <= hi; ++k) {
                        complete = complete && curve[k] != NA;
                        sum += curve[k];
                    }
                    smoothed[j] = complete ? checked(sum / static_cast<double>(hi - lo + 1)) : NA;
                }
                curve.swap(smoothed);
            }
            modelCurve->setValues(0, n, curve.data());
        }
        if (frcCurve)
            frcCurve->setValues(0, n, frcPart.data());
        if (ftpCurve)
            ftpCurve->setValues(0, n, ftpPart.data());
    }

    if (params) {
        double const values[16] = {
            model.pmax(), model.pmaxError(), model.frc(),  model.frcError(),
            model.tau1(), model.tau1Error(), model.ftp(),  model.ftpError(),
            model.tau2(), model.tau2Error(), model.dmax(), model.dmaxError(),
            model.s(),    model.sError(),    static_cast<double>(model.phenotype()), model.sumsqr(),
        };
        double stored[16];
        for (int i = 0; i < 16; ++i)
            stored[i] = checked(values[i]);
        params->setValues(0, 16, stored);
    }
    return result;
}
