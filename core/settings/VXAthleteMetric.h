#pragma once

#include "runtime/VXObject.h"

#include <string>

// One dated athlete variable as a settings row: the tag is the variable key, the title is shown
// as it stands.
class VXAthleteMetric : public VXObject {
public:
    VXAthleteMetric(std::string const& tag, std::string const& title);
    VXAthleteMetric(VXAthleteMetric const& other);
    VXAthleteMetric(VXAthleteMetric&& other);
    VXAthleteMetric& operator=(VXAthleteMetric const& other);
    ~VXAthleteMetric() override;

    std::string title;
};
