#pragma once

#include "widgets/VXFontFactory.h"

// Makes the user's fonts at a size in per cent of the standard size. The base's cache is locked,
// so chart threads may ask for fonts too.
class BVFontFactory : public VXFontFactory {
public:
    VXFont* makeFont(float size, bool bold, bool italic, bool fixed) override;
};
