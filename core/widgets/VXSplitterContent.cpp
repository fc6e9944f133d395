/*
 * Keeps a grabber picture centred in the splitter bar and matched to the bar's direction. Each
 * layout derives the direction from the frame, swaps the picture if it changed, then scales the
 * picture to the bar's thickness.
 */
#include "widgets/VXSplitterContent.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXImageContent.h"

namespace {

VXColor grabberTint()
{
    VXPlatform* app = theVXPlatform();
    return app ? app->color(VXPlatform::ColorLine) : colorBlack;
}

} // namespace

VXSplitterContent::VXSplitterContent(VXContent* parent) : VXBevelContent(parent), _grabber(new VXImageContent(this))
{
    _grabber->setImageUsingResource("HorzGrabber.png", grabberTint());
}

VXSplitterContent::~VXSplitterContent() = default;

void VXSplitterContent::layoutContent()
{
    VXRect const& frame = rect();
    float const W = frame.width();
    float const H = frame.height();
    bool const vertical = H > W;
    // The picture is loaded again only when the direction flips, not on every layout.
    if ((vertical ? 1 : 0) != orientation()) {
        setOrientation(vertical ? 1 : 0);
        _grabber->setImageUsingResource(vertical ? "VertGrabber.png" : "HorzGrabber.png", grabberTint());
    }
    VXSize const picture = _grabber->imageSize();
    // A missing picture has no size to scale by: the grabber then takes no room.
    if (picture.width() <= 0 || picture.height() <= 0) {
        _grabber->setRect(VXRect(0, 0, 0, 0));
        return;
    }
    VXRect place;
    if (!vertical) {
        // Leaves 2 units before the picture and 1 after it. A 400 by 9 bar with a 30 by 10 picture
        // gives height 6, width 18 and x 191.
        float const height = H - 3;
        float const width = height * picture.width() / picture.height();
        place = VXRect((W - width) / 2, 2, width, height);
    } else {
        float const width = W - 3;
        float const height = width * picture.height() / picture.width();
        place = VXRect(2, (H - height) / 2, width, height);
    }
    _grabber->setRect(place);
}
