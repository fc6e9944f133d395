#pragma once

#include <string>
#include <vector>

// Elapsed time and power of a reference reading of a real ride (a CSV file under
// "fit/reference/" of the shared data); empty when the data is absent. Times start at
// firstTime; a missing power is the not-available value.
struct ReferenceRide {
    std::vector<double> time, power;
};

ReferenceRide readReferenceRide(std::string const& name, double firstTime);
