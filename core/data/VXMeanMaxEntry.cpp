/*
 * Starts an entry for one target with zeroed window sums and bestMean at DBL_MAX.
 */
#include "data/VXMeanMaxEntry.h"

#include <cfloat>

VXMeanMaxEntry::VXMeanMaxEntry(double target_)
    : target(target_), windowExtent(0), windowWeight(0), validWeight(0), windowSum(0), endIndex(-1), lastDay(0),
      bestMean(DBL_MAX), bestStart(0), bestEnd(0)
{
}

VXMeanMaxEntry::~VXMeanMaxEntry() = default;
