#pragma once

// Floating-point classification, tolerant comparison and rounding shared by every subsystem.
// All of these are pure functions and may run on any thread.

// NaN of either sign, decided from the bit pattern (unaffected by fast-math settings).
bool xisnan(double x);
// Infinity of either sign.
bool xisinf(double x);

// The system's equality test for doubles: relative tolerance of ten epsilons of the sum, or a
// difference below the smallest normal double. NaN never compares equal.
bool almostEqual(double a, double b);

// The one rule for a training stress wherever it is read (ranges, the workout list, the load
// charts): a score from 0 to 5000 counts; any other value, or one that is not a number, is not
// available (the largest finite double).
double trainingStressOrNA(double stress);

// 0 when a and b, both rounded to 10^n, are equal within three epsilons; else 1 or -1.
int compareDouble(double a, double b, int n);

// Rounds to a multiple of 10^n, halves away from zero. The not-available value (the largest
// finite double) passes unchanged.
double roundToDouble(double x, int n);
// Rounds to the nearest multiple of 1/k.
double roundToNearest(double x, double k);

// Halves away from zero. Values outside the result's range are outside the contract; they
// saturate (NaN gives 0) rather than being undefined.
int roundToInt(double x);
unsigned int roundToUnsigned(double x);

// Ceiling and floor that ignore floating-point noise: 3.0000000000000004 rounds up to 3.
int roundUpToInt(double x);
unsigned int roundUpToUnsigned(double x);
int roundDownToInt(double x);
unsigned int roundDownToUnsigned(double x);

// Ceiling and floor without tolerance; the not-available value passes unchanged.
double roundUpToDouble(double x);
double roundDownToDouble(double x);

// Single-precision twin of roundToDouble; the largest finite float passes unchanged.
float roundToFloat(float x, int n);
float roundUpToFloat(float x);
float roundDownToFloat(float x);

// A step of pleasant size near x > 0 (one significant digit, quarters from 100 upwards).
double prettyRound(double x);

class VXDate;
class VXPoint;

// Age in whole years on today's date; 0 for nullDate, for a birth date after today and for an
// age above 100. A 29 February birthday falls on 28 February in years without that day.
unsigned int ageFromDateOfBirth(VXDate const& birth);

// True when p2 lies on the straight line through p1 and p3, computed in single precision;
// a vertical line, or maxPoint as any argument, gives false.
bool isStraightLine(VXPoint const& p1, VXPoint const& p2, VXPoint const& p3);

// A pseudo-random number from the application object's generator.
int vxrandom();
