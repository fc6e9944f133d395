#pragma once

#include "widgets/VXContent.h"

#include <cstdint>

// A node with the bar background (application colour 19) and two thin edge lines along its
// long sides: top and bottom (orientation 0) or left and right (1).
class VXBevelContent : public VXContent {
public:
    explicit VXBevelContent(VXContent* parent);
    ~VXBevelContent() override;

    void draw(VXDrawingContext* context) override;

    std::int32_t orientation() const { return _orientation; }

protected:
    void setOrientation(std::int32_t orientation) { _orientation = orientation; }

private:
    std::int32_t _orientation = 0;
};
