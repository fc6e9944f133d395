#pragma once

#include <string>

class VXWorkoutDocument;
class VXWorkoutRangeItem;

// The calculations of a workout: its derived channels ("_elevation", "_rapower4", "_ragpace"),
// its peak ranges and the metrics of its ranges. They compute and store, report nothing in words
// and take no lock of their own beyond the workout's content lock where they swap frames and
// channels; callers run them on the workout's own thread (under its update lock in the full
// update).

// The calculation version that the derived data of a workout is stamped with.
constexpr int kCalculationVersion = 14;

// --- Derived channels ---
// Builds missing channels, rebuilds all when the workout's calculation version is not current and
// removes those that the workout's channels or sport no longer call for. True when it rebuilt or
// removed anything.
bool updateDerivedChannels(VXWorkoutDocument& workout);
void calculateSmoothedAltitudeVector(VXWorkoutDocument& workout);
void calculateRollingAveragePowerVector(VXWorkoutDocument& workout);
void calculateRollingAveragePaceVector(VXWorkoutDocument& workout);

// --- Peak ranges ---
// Replaces the workout's peak ranges of the channel ("power" for rides, "speed" for runs and
// rows) by new ones; the old ones are freed. False when the workout refused a new peak range.
bool updatePeakRanges(VXWorkoutDocument& workout, std::string const& channel);
// The channel whose peaks the workout's sport shows; empty for sports without peaks.
std::string peakChannelForSport(std::string const& sportType);

// --- Range metrics ---
// Adds the whole-workout range ("all") when the workout has none. True when it added one; false
// when one was there or the workout refused the new one (which is then freed and logged).
bool updateWorkoutRangeList(VXWorkoutDocument& workout);
// Every metric of one range of the workout.
void updateRangeMetrics(VXWorkoutDocument& workout, VXWorkoutRangeItem* range);
// Every range of the workout's range list, in list order.
void updateAllRangeMetrics(VXWorkoutDocument& workout);

// The steps of the range update, each for one range.
void calculateMinMaxAvgMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range);
void calculateTimeAndDistanceMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range);
void calculateAltitudeMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range);
void calculatePowerMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range, double ftp);
void calculateRunningMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range, double thresholdPace);
void calculateSwimmingMetrics(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range, double thresholdPace);
void calculateHeartrateStress(VXWorkoutDocument const& workout, VXWorkoutRangeItem* range, double thresholdHeartRate);

// --- The update cycle's calculation steps ---
// The full update's calculations: the whole-workout range, the derived channels when rebuild is
// set (the workout is marked stale or its version is not current) or missing, and then, when
// rebuild is set or anything changed, the peak ranges and the metrics of every range. True when
// it recomputed the ranges (the caller then stamps the calculation version).
bool updateWorkoutCalculations(VXWorkoutDocument& workout, bool rebuild);
// The quick update after a change of athlete values: the derived channels and the metrics of the
// whole-workout range only.
void quickUpdateWorkoutCalculations(VXWorkoutDocument& workout);
