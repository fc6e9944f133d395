#pragma once

#include "runtime/VXStringHelpers.h"

class VXAthleteDocument;

// Called after the athlete's sports in use changed from the set before: each sport level that
// the workouts include for the first time gets the athlete its default charts. The hints for the
// athlete's windows: the sports changed, and its chart lists when charts were checked out.
unsigned int checkoutChartsOfNewSports(VXAthleteDocument& athlete, VXTagSet const& before);
