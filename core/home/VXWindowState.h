#pragma once

#include "runtime/VXObject.h"

// Saved state of the main window. The shell implements it ("BVWindowState") and stores it as
// struct 301: 302 the frame text, 303 1 for full screen.
class VXWindowState : public VXObject {
public:
    static constexpr unsigned int archiveId = 301;

    VXWindowState();
    ~VXWindowState() override;

    void encode(VXEncoder* encoder) const override = 0;
    bool decode(VXStructValue const& value) override = 0;
};
