/*
 * Lets a tag and its title be copied and moved as one value; the tag is copied even in a move.
 */
#include "settings/VXAthleteMetric.h"

#include <utility>

VXAthleteMetric::VXAthleteMetric(std::string const& tag, std::string const& title_) : VXObject(tag), title(title_) {}

VXAthleteMetric::VXAthleteMetric(VXAthleteMetric const& other) : VXObject(other.tag()), title(other.title) {}

VXAthleteMetric::VXAthleteMetric(VXAthleteMetric&& other) : VXObject(other.tag()), title(std::move(other.title))
{
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    other.title.clear();
}

VXAthleteMetric& VXAthleteMetric::operator=(VXAthleteMetric const& other)
{
    if (this != &other) {
        setTag(other.tag());
        title = other.title;
    }
    return *this;
}

VXAthleteMetric::~VXAthleteMetric() = default;
