#pragma once

#include "runtime/VXObject.h"

#include <string>

// Progress of background work for the status display. A task keeps one, updates the public
// fields as it goes and posts a copy each time.
class VXProgressHint : public VXObject {
public:
    VXProgressHint();
    VXProgressHint(VXProgressHint const& other);
    VXProgressHint& operator=(VXProgressHint const& other);
    ~VXProgressHint() override;

    std::string title;
    std::string message;
    std::string error; // shown instead of the message when not empty
    double low = 0;
    double high = 0;
    double position = 0;
};
