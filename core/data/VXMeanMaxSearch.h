#pragma once

#include "data/VXMeanMaxEntries.h"

#include <cstddef>

class VXVector;

// Searches over sample vectors: each vector is copied once, in bulk, and searched as below.
// The time or distance search is false when x or values is null (a null time means x); the
// date search is false when either vector is null or the dates are empty. A value vector or
// time vector shorter than x reads as not available past its end.
bool searchMeanMaximalTimeOrDistance(VXVector const* x, VXVector const* values, VXVector const* time, VXMeanMaxEntries& grid);
bool searchMeanMaximalDate(VXVector const* dates, VXVector const* values, VXMeanMaxEntries& grid);

// Mean-maximal searches over plain arrays. A value is not available when it is DBL_MAX or not
// finite. Positions (x, time) never step backwards: one that is not available, or a lone sample
// out of line with its neighbours, adds no extent; a drop that lasts (a device restart) adds none
// either, and the steps after it count from the new level. Dates that are not available take
// part in no window.
// Every entry is searched on its own, so the grid's order does not matter, and a search gives
// the same results when run again on the same grid.

// Windows of elapsed time or distance: for each entry, the run of samples whose x extent
// first reaches the target with the highest time-weighted mean. xBefore and timeBefore are the
// positions before the first sample (0 for a series that starts at its storage's first element).
// time may be x itself; null time means x.
void searchMeanMaximalTimeOrDistance(double const* x, double const* values, double const* time, size_t n,
    double xBefore, double timeBefore, VXMeanMaxEntries& grid);

// How the search over time or distance runs. automatic takes the fast path where positions step
// evenly, with SIMD where the processor has it; portable takes the same path without SIMD;
// general keeps the loop for any steps throughout. All give identical results.
enum class VXMeanMaxMethod { automatic, portable, general };
void searchMeanMaximalTimeOrDistance(double const* x, double const* values, double const* time, size_t n,
    double xBefore, double timeBefore, VXMeanMaxEntries& grid, VXMeanMaxMethod method);

// Windows of whole days over day serials (a fractional part is the time of day); days without a
// sample, or whose value is not available, count as zero. Dates need not be sorted.
void searchMeanMaximalDate(double const* dates, double const* values, size_t n, VXMeanMaxEntries& grid);
