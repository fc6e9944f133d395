#pragma once

#include <QFont>
#include <QImage>

#include <string>

// Faces for image buttons whose picture this platform cannot show (the resource is missing, or
// in a format it cannot read): a drawn sign for the window's own buttons, the resource's words
// for any other. Opaque pixels on a clear ground, so the button tints them like a real face.
class BVStandInFace {
public:
    static QImage make(std::string const& resource, QFont const& font);
    // "SwimPos.pdf" gives "Swim", "MountainBikePos.pdf" "Mountain Bike", "CheckAll.png" "All".
    static QString words(std::string const& resource);
};
