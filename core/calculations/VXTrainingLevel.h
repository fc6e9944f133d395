#pragma once

#include "runtime/VXObject.h"

#include <string>

// One level (zone) of a training-level scheme. A level covers the half-open interval from the
// smaller of from and to (included) to the larger (excluded); an open end is not available.
class VXTrainingLevel : public VXObject {
public:
    VXTrainingLevel(std::string name, std::string description, double from, double to, double fromPercent,
                    double toPercent);
    VXTrainingLevel(VXTrainingLevel const& other) = default;
    VXTrainingLevel(VXTrainingLevel&& other) noexcept = default;
    VXTrainingLevel& operator=(VXTrainingLevel const& other) = default;
    VXTrainingLevel& operator=(VXTrainingLevel&& other) noexcept = default;
    ~VXTrainingLevel() override;

    std::string name;
    std::string description;
    double from;
    double to;
    double fromPercent;
    double toPercent;
};
