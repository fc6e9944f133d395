#pragma once

#include "runtime/VXObject.h"

#include <string>

// Two texts, carried as the extra object of an update message (a chart's tag and its new title).
class VXStringPair : public VXObject {
public:
    VXStringPair(std::string const& first, std::string const& second);
    ~VXStringPair() override;

    std::string const& first() const { return _first; }
    std::string const& second() const { return _second; }

private:
    std::string _first;
    std::string _second;
};
