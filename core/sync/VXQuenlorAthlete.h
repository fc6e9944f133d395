#pragma once

#include "runtime/VXJSON.h"
#include "runtime/VXObject.h"

#include <string>

// One athlete of the online service's user record, as the service sent it. The accessors read
// it defensively: a member of another kind counts as missing.
class VXQuenlorAthlete : public VXObject {
public:
    VXQuenlorAthlete() = default;
    explicit VXQuenlorAthlete(json::Object const& object) : _object(object) {}
    VXQuenlorAthlete(VXQuenlorAthlete const& other) : VXObject(), _object(other._object) {}
    VXQuenlorAthlete& operator=(VXQuenlorAthlete const& other);
    ~VXQuenlorAthlete() override;

    // Trimmed; empty when missing or not a text.
    std::string firstName() const;
    std::string lastName() const;
    std::string userName() const;
    // 0 when missing or not an integer.
    int athleteID() const;

    json::Object const& object() const { return _object; }

private:
    std::string text(char const* name) const;

    json::Object _object;
};
