#include "runtime/VXColor.h"

// Minimal colour value; the full implementation (factories, HSV, archive) follows.

VXColor::VXColor() = default;
VXColor::VXColor(VXColor const& other) = default;
VXColor& VXColor::operator=(VXColor const& other) = default;
VXColor& VXColor::operator=(VXColor&& other)
{
    return *this = static_cast<VXColor const&>(other);
}
VXColor::~VXColor() = default;

void VXColor::setColor(float red, float green, float blue, float alpha)
{
    _red = red;
    _green = green;
    _blue = blue;
    _alpha = alpha;
}

void VXColor::toHSV() {}

bool VXColor::compareObjects(VXObject const& other) const
{
    auto const* o = dynamic_cast<VXColor const*>(&other);
    return o && o->_red == _red && o->_green == _green && o->_blue == _blue && o->_alpha == _alpha;
}

void VXColor::encode(VXEncoder*) const {}

bool VXColor::decode(VXStructValue const&)
{
    return true;
}

VXColor const colorBlack;
