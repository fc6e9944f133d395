/*
 * Classifies, compares and rounds floating-point numbers, and adds small date, geometry and random
 * helpers. The roundings to nearest scale the value, move it half a unit away from zero and cut it
 * with floor or ceil. Conversions to int pass through toInt64 and clampToInt, which give a defined
 * result for NaN and for values out of range. DBL_MAX marks a missing value, so roundToDouble
 * tests for it before scaling could change it.
 */
#include "runtime/VXNumbers.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDate.h"
#include "runtime/VXPoint.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <random>

// Roundings and the collinearity test depend on every product being rounded before the sum:
// a fused multiply-add (clang contracts by default on arm64) would move results at the halves.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kMinNormal = 2.2250738585072014e-308;
constexpr double kNotAvailable = DBL_MAX;

// 10^-n for n = -7 ... 7, indexed by n + 7.
constexpr double kPowers[15] = {1e7, 1e6, 1e5, 1e4, 1000, 100, 10, 1, 0.1, 0.01, 0.001, 1e-4, 1e-5, 1e-6, 1e-7};
constexpr float kPowersF[15] = {1e7f, 1e6f, 1e5f, 1e4f, 1000.f, 100.f, 10.f, 1.f, 0.1f, 0.01f, 0.001f, 1e-4f,
                                1e-5f, 1e-6f, 1e-7f};

// A double to int conversion that is defined for every input: NaN gives 0, out-of-range
// values saturate. In range it truncates exactly as a cast does.
int64_t toInt64(double x)
{
    if (std::isnan(x))
        return 0;
    // The literal rounds to 2^63, the first double too large for int64_t, hence >= and not >.
    if (x >= 9223372036854775807.0)
        return INT64_MAX;
    if (x <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(x);
}

int clampToInt(int64_t v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

bool xisnan(double x)
{
    // With the sign bit masked off, infinity has all exponent bits set and a zero fraction, so a
    // larger pattern is a NaN.
    return (std::bit_cast<uint64_t>(x) & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull;
}

bool xisinf(double x)
{
    return (std::bit_cast<uint64_t>(x) & 0x7FFFFFFFFFFFFFFFull) == 0x7FF0000000000000ull;
}

bool almostEqual(double a, double b)
{
    double d = std::fabs(a - b);
    // For 0.1 + 0.2 against 0.3 the difference is about 5.6e-17 and the tolerance about 1.3e-15.
    // The second test is needed for two zeros, where the relative tolerance is itself 0.
    return 10 * kEpsilon * std::fabs(a + b) > d || d < kMinNormal;
}

double trainingStressOrNA(double stress)
{
    return stress >= 0 && stress <= 5000 ? stress : DBL_MAX;
}

int compareDouble(double a, double b, int n)
{
    a = roundToDouble(a, n);
    b = roundToDouble(b, n);
    double d = std::fabs(a - b);
    // NaN fails both tests and the comparison below, so it yields -1 in either position.
    if (3 * kEpsilon * std::fabs(a + b) > d || d < kMinNormal)
        return 0;
    return a > b ? 1 : -1;
}

double roundToDouble(double x, int n)
{
    if (x == kNotAvailable)
        return x;
    // -n taken in double: negating INT_MIN as an int would overflow.
    double f = (n >= -7 && n <= 7) ? kPowers[n + 7] : std::pow(10.0, -static_cast<double>(n));
    if (x > 0)
        return std::floor(x * f + 0.5) / f;
    // With x = -2.25 and n = -1, f is 10 and -22.5 - 0.5 gives -23, hence -2.3.
    return std::ceil(x * f - 0.5) / f;
}

double roundToNearest(double x, double k)
{
    // For k = 4, 2.3 becomes 9.2, then 9, then 2.25.
    return roundToDouble(x * k, 0) / k;
}

int roundToInt(double x)
{
    double r = x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
    return clampToInt(toInt64(r));
}

unsigned int roundToUnsigned(double x)
{
    if (!(x > 0))
        return 0;
    return static_cast<unsigned int>(static_cast<uint64_t>(toInt64(std::floor(x + 0.5))));
}

int roundUpToInt(double x)
{
    // Held in 64 bits so that i - 1 cannot overflow at INT_MIN. For 3.0000000000000004 the ceiling
    // is 4, but the value is almost equal to 3, so 3 is returned.
    int64_t i = clampToInt(toInt64(std::ceil(x)));
    if (almostEqual(x, static_cast<double>(i - 1)))
        return clampToInt(i - 1);
    return static_cast<int>(i);
}

unsigned int roundUpToUnsigned(double x)
{
    return static_cast<unsigned int>(roundUpToInt(x));
}

int roundDownToInt(double x)
{
    int64_t i = clampToInt(toInt64(std::floor(x)));
    if (almostEqual(x, static_cast<double>(i + 1)))
        return clampToInt(i + 1);
    return static_cast<int>(i);
}

unsigned int roundDownToUnsigned(double x)
{
    return static_cast<unsigned int>(roundDownToInt(x));
}

double roundUpToDouble(double x)
{
    if (x == kNotAvailable)
        return x;
    return roundToDouble(std::ceil(x), 0);
}

double roundDownToDouble(double x)
{
    if (x == kNotAvailable)
        return x;
    return roundToDouble(std::floor(x), 0);
}

float roundToFloat(float x, int n)
{
    if (x == FLT_MAX)
        return x;
    float f = (n >= -7 && n <= 7) ? kPowersF[n + 7] : static_cast<float>(std::pow(10.0, -static_cast<double>(n)));
    float scaled = x * f;
    // The half is added in double: in float, 0.49999997 + 0.5 would round to 1 and push the result
    // up.
    double r = x > 0 ? std::floor(static_cast<double>(scaled) + 0.5) : std::ceil(static_cast<double>(scaled) - 0.5);
    return static_cast<float>(r) / f;
}

float roundUpToFloat(float x)
{
    return roundToFloat(static_cast<float>(std::ceil(static_cast<double>(x))), 0);
}

float roundDownToFloat(float x)
{
    return roundToFloat(static_cast<float>(std::floor(static_cast<double>(x))), 0);
}

double prettyRound(double x)
{
    double e = std::floor(std::log10(x));
    // 234 gives e = 2, k = 4 and p = 0.01: 9.36 rounds to 9, and 9 / 4 / 0.01 is 225. 37 gives k =
    // 1 and becomes 40.
    double k = e > 1 ? 4 : 1;
    double p = std::pow(10.0, -e);
    return roundToDouble(x * k * p, 0) / k / p;
}

int vxrandom()
{
    if (VXPlatform* app = theVXPlatform())
        return app->random();
    // No application object (tools, tests): a process-wide generator of our own.
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(generator());
}

bool isStraightLine(VXPoint const& p1, VXPoint const& p2, VXPoint const& p3)
{
    if (p1 == maxPoint || p2 == maxPoint || p3 == maxPoint)
        return false;
    // Equal x values would make the slope below a division by zero.
    if (almostEqual(static_cast<double>(p3.x()), static_cast<double>(p1.x())))
        return false;
    float slope = (p3.y() - p1.y()) / (p3.x() - p1.x());
    float expected = slope * (p2.x() - p1.x()) + p1.y();
    return almostEqual(static_cast<double>(p2.y()), static_cast<double>(expected));
}

unsigned int ageFromDateOfBirth(VXDate const& birth)
{
    VXDate const today = VXDate::currentDate();
    unsigned int age = 0;
    if (birth != nullDate)
        age = today.year() - birth.year(); // wraps for a later birth year and is refused below
    if (age > 100)
        return 0;
    VXDate birthday;
    if (!birthday.setDate(today.year(), birth.month(), birth.day()) && birth.month() == 2 && birth.day() == 29)
        birthday.setDate(today.year(), 2, 28);
    // With 44 between the year numbers and the birthday still ahead, the age is 43. The age > 0
    // test keeps a birth later this year from wrapping below zero.
    if (birthday > today && age > 0)
        --age;
    return age;
}
