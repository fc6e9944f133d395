/*
 * Backs the core's image widget with a BVImageView. Gravatar addresses and URLs go to the picture
 * already in the view, while a resource name is turned into a path and then read like any other
 * file. With no view attached, the setters do nothing or return false.
 */
#include "BVNativeImageWidget.h"

#include "BVImageView.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativeImageWidget();
}

VXClass const registration("BVNativeImageWidget", &makePeer);

} // namespace

BVImageView* BVNativeImageWidget::view() const
{
    return static_cast<BVImageView*>(control());
}

bool BVNativeImageWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    return attach(owner, parent, new BVImageView());
}

void BVNativeImageWidget::setImageUsingGravatar(std::string const& address, unsigned int size)
{
    // The picture's own loader builds the request and fetches it.
    if (BVImageView* shown = view()) {
        shown->picture().setImageUsingGravatar(address, size);
        shown->update();
    }
}

void BVNativeImageWidget::setImageUsingUrl(std::string const& url)
{
    if (BVImageView* shown = view()) {
        shown->picture().setImageUsingUrl(url);
        shown->update();
    }
}

bool BVNativeImageWidget::setImageUsingResource(std::string const& name, unsigned int width, unsigned int height)
{
    VXApp* app = theVXApp();
    // Without an application there is no resource path to ask for, so the answer is false.
    return app && setImageUsingPath(app->resourcePath(name), width, height);
}

// Both sizes are ignored, also for a resource, which ends up here.
bool BVNativeImageWidget::setImageUsingPath(std::string const& path, unsigned int, unsigned int)
{
    BVImageView* shown = view();
    if (!shown || path.empty())
        return false;
    // Read aside, so a file that is no picture leaves the one shown.
    BVImage loaded;
    if (!loaded.setImageUsingPath(path, colorClear))
        return false;
    shown->setImage(loaded.image());
    return true;
}
