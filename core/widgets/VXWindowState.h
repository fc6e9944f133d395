#pragma once

#include "runtime/VXObject.h"

// The state of the last closed document window, kept by the settings document between runs.
// The host implements it (registered as "BVWindowState"); the core only stores it.
class VXWindowState : public VXObject {
public:
    VXWindowState();
    ~VXWindowState() override;
};
