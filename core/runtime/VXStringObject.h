#pragma once

#include "runtime/VXObject.h"

#include <string>

// One text, carried as the extra object of an update message.
class VXStringObject : public VXObject {
public:
    explicit VXStringObject(std::string const& value);
    ~VXStringObject() override;

    std::string const& value() const { return _value; }

private:
    std::string _value;
};
