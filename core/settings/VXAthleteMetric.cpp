#include "settings/VXAthleteMetric.h"

VXAthleteMetric::VXAthleteMetric(std::string const& key, std::string const& title) : _title(title)
{
    setTag(key);
}

VXAthleteMetric::VXAthleteMetric(VXAthleteMetric const& other) : VXObject(other), _title(other._title) {}

VXAthleteMetric& VXAthleteMetric::operator=(VXAthleteMetric const& other)
{
    VXObject::operator=(other);
    _title = other._title;
    return *this;
}

VXAthleteMetric::~VXAthleteMetric() = default;
