/*
 * Shows one picture and tracks in _ownsImage whether the node must delete it. Loaders first get a
 * picture from ownImageForLoading, which swaps a shared one for a new one, and then pass the
 * request on. Cropping and setImageNoOwnership replace the picture and must update the pointer and
 * the flag together, since the destructor relies on both. Layout and drawing only read the
 * picture.
 */
#include "widgets/VXImageContent.h"

#include "runtime/VXClass.h"
#include "widgets/VXImage.h"

#include <memory>

namespace {

VXImage* makeImage()
{
    std::unique_ptr<VXObject> made(VXClass::createObject("BVImage"));
    auto* image = dynamic_cast<VXImage*>(made.get());
    if (image)
        made.release();
    return image;
}

} // namespace

// _ownsImage keeps its default of true, which matches the fresh picture made here.
VXImageContent::VXImageContent(VXContent* parent) : VXContent(parent), _image(makeImage()) {}

VXImageContent::~VXImageContent()
{
    if (_ownsImage)
        delete _image;
}

VXImage* VXImageContent::ownImageForLoading()
{
    // An owned picture is reused for the next load. With no picture at all the answer is null, and
    // the loaders then do nothing or return false.
    if (!_image || _ownsImage)
        return _image;
    // A shared picture belongs to the caller: load into a fresh one of our own instead.
    VXImage* fresh = makeImage();
    // The shared picture is dropped without a delete, and only once its replacement exists; if
    // none could be made, it stays on show and the load fails.
    if (fresh) {
        _image = fresh;
        _ownsImage = true;
    }
    return fresh;
}

void VXImageContent::setImageUsingGravatar(std::string const& address, unsigned int size)
{
    if (VXImage* image = ownImageForLoading())
        image->setImageUsingGravatar(address, size);
}

void VXImageContent::setImageUsingUrl(std::string const& url)
{
    if (VXImage* image = ownImageForLoading())
        image->setImageUsingUrl(url);
}

bool VXImageContent::setImageUsingResource(std::string const& name, VXColor const& tint)
{
    VXImage* image = ownImageForLoading();
    return image && image->setImageUsingResource(name, tint);
}

bool VXImageContent::setImageUsingPath(std::string const& path)
{
    VXImage* image = ownImageForLoading();
    // colorClear means no tint, so the file's own colours are kept.
    return image && image->setImageUsingPath(path, colorClear);
}

void VXImageContent::cropImageToOval(VXSize const& size)
{
    if (!_image)
        return;
    // The crop is drawn from the current picture, so it must be made before that picture is
    // deleted. A shared source is left alone, and the node owns the result either way.
    VXImage* crop = _image->cropImageToOval(size);
    if (_ownsImage)
        delete _image;
    _image = crop;
    _ownsImage = true;
}

void VXImageContent::setImageNoOwnership(VXImage* image)
{
    // Deletes by the old flag before the new pointer and flag are stored; in the other order the
    // caller's picture would be deleted.
    if (_ownsImage)
        delete _image;
    _image = image;
    _ownsImage = false;
}

VXSize VXImageContent::imageSize() const
{
    return _image ? VXSize(_image->width(), _image->height()) : nullSize;
}

void VXImageContent::layoutContent()
{
    // Other auto-size modes leave the node's size as it is.
    if (_image && autoSize() == AutoSizeFit)
        rectField().setSize(imageSize());
}

void VXImageContent::draw(VXDrawingContext* context)
{
    if (!context || !_image || !visible())
        return;
    VXRect const& frame = rect();
    // Padding shifts the origin and is taken from both sides of the size: a 100 by 60 frame at
    // (10, 20) with padding 5 all round gives a 90 by 50 box at (15, 25).
    VXRect box(frame.x() + padding(Left), frame.y() + padding(Top), 0, 0);
    box.setWidth(frame.width() - padding(Left) - padding(Right));
    box.setHeight(frame.height() - padding(Top) - padding(Bottom));
    context->drawImage(_image, box);
}

VXRect VXImageContent::contentRect()
{
    if (delegate())
        return delegate()->contentRect();
    // The union is built in the node's own coordinates, starting at zero, and moves to the node's
    // origin only after the loop.
    VXRect result(nullPoint, rect().size());
    for (auto it = firstChild(); it != lastChild(); ++it)
        result.unionRect((*it)->contentRect());
    result.offset(rect().origin());
    return result;
}
