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
    // The whole report of a work that has ended, for the person to open from the status area;
    // with it the message or error is that report's short form and no progress shows.
    std::string details;
    double low = 0;
    double high = 0;
    double position = 0;
};
