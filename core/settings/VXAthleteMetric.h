#pragma once

#include "runtime/VXObject.h"

#include <string>

// One metric row of a settings page: the key of a dated athlete variable (the tag) and the row's
// display title. Pages keep their rows by value.
class VXAthleteMetric : public VXObject {
public:
    VXAthleteMetric(std::string const& key, std::string const& title);
    VXAthleteMetric(VXAthleteMetric const& other);
    VXAthleteMetric& operator=(VXAthleteMetric const& other);
    ~VXAthleteMetric() override;

    std::string const& title() const { return _title; }

private:
    std::string _title;
};
