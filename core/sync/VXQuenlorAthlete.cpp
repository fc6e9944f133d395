/*
 * Reads values out of the stored JSON object and checks a member's kind before converting it. The
 * three name accessors share text(), so they treat missing members and surrounding blanks alike.
 */
#include "sync/VXQuenlorAthlete.h"

#include "runtime/VXStringHelpers.h"

VXQuenlorAthlete& VXQuenlorAthlete::operator=(VXQuenlorAthlete const& other)
{
    // Copies the record only when the source is another object; assigning to itself changes
    // nothing.
    if (this != &other)
        _object = other._object;
    return *this;
}

VXQuenlorAthlete::~VXQuenlorAthlete() = default;

std::string VXQuenlorAthlete::text(char const* name) const
{
    json::Value const& value = _object[name];
    if (value.GetType() != json::StringVal)
        return "";
    std::string result = value.ToString();
    return trim(result);
}

std::string VXQuenlorAthlete::firstName() const
{
    return text("firstName");
}

std::string VXQuenlorAthlete::lastName() const
{
    return text("lastName");
}

std::string VXQuenlorAthlete::userName() const
{
    return text("userName");
}

int VXQuenlorAthlete::athleteID() const
{
    json::Value const& value = _object["athleteId"];
    return value.GetType() == json::IntVal ? value.ToInt() : 0;
}
