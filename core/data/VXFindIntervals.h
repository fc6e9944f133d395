#pragma once

#include "data/VXVector.h"
#include "runtime/VXObject.h"

#include <utility>
#include <vector>

class VXDataFrame;

// One work interval found in a power series, with the recovery that follows it. The first
// record of a session describes the warm-up (recovery figures only).
class VXInterval : public VXObject {
public:
    VXInterval() = default;
    VXInterval(VXInterval const&) = default;
    VXInterval& operator=(VXInterval const&) = default;

    double endTime = 0;
    double workStart = 0;
    double workEnd = 0;
    double workPower = 0;
    double workSlope = 0;
    double workIntercept = 0;
    double recoveryPower = 0;
    double recoverySlope = 0;
    double recoveryIntercept = 0;
};

// Finds the work intervals in a frame's "power" over "elapsedtime". dt is the sample spacing,
// width the smoothing width and edge the edge coefficient. Appends to intervals; false when
// nothing could be analysed (the output is then untouched).
bool analyzeForIntervals(VXDataFrame* frame, double dt, double width, double edge, std::vector<VXInterval>& intervals);

// The steps of the finder.
int sign(double x);
VXVector buildFirGaussian(double a, double sigma, double window);
VXVector buildISEF(double a, double b, double window);
VXVector convolve(VXVector const& h, VXVector const& x);
VXVector convolveShifted(VXVector const& h, VXVector const& x);
VXVector locateUnbiasedZeros(VXVector const& v);
VXVector multiplyPointForPoint(VXVector const& a, VXVector const& b);
double triThreshold(VXVector const& v, unsigned int bins);
double averageThreshold(VXVector const& v, double t, int direction);
double isoDataThreshold(VXVector const& v, double tolerance, bool ignoreZeros);
VXVector suppressFalseCrossings(VXVector const& v);
VXVector applyThreshold(VXVector const& v, double t);
VXVector restoreEdgeSigns(VXVector const& v, VXVector const& r);
VXVector weightedPairFinder(VXVector const& v);
VXVector cullToPairings(VXVector const& v);
VXVector kludgeNoWarmdown(VXVector const& v);
double averageSamples(VXVector const& v);
double stdDevSamples(VXVector const& v);
VXVector applyMinPowerandSigmaRules(VXVector const& p, VXVector const& s, double minimum);
void commonMinStats(VXVector const& p, VXVector const& s, double& mean, double& deviation);
VXVector decideDiffStatus(VXVector const& p, VXVector const& d, VXVector const& s, double minimumMean);
std::pair<double, double> linearRegression(VXVector const& x, VXVector const& y, unsigned int first, unsigned int last);
void intervalsList(VXVector const& t, VXVector const& p, VXVector const& s, std::vector<VXInterval>& intervals);
