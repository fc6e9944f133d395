/*
 * Holds a picture for the core and gives it the ways to load, store, tint, scale and crop it.
 * Bytes from files, downloads and stored documents pass through readBounded, which checks the size
 * before decoding. The result is swapped in under the object's mutex, and readers work on a copy
 * taken by image(), so no drawing happens under the lock. Resource pictures share a cache across
 * objects, and downloads decode on the main thread after a pool thread has fetched the bytes.
 */
#include "BVImage.h"

#include "BVApp.h"
#include "BVConvert.h"

#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEasyWeb.h"
#include "runtime/VXEncoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <cmath>
#include <deque>
#include <mutex>
#include <map>
#include <tuple>

namespace {

VXObject* makeImage()
{
    return new BVImage();
}

VXClass const registration("BVImage", &makeImage);

// Decoded resource pictures, shared by all threads that ask for the same file and tint.
class ResourceCache {
public:
    using Key = std::tuple<std::string, float, float, float, float>;

    bool find(Key const& key, QImage& image)
    {
        std::lock_guard<std::mutex> guard(_mutex);
        auto const it = _images.find(key);
        if (it == _images.end())
            return false;
        image = it->second;
        return true;
    }

    void insert(Key const& key, QImage const& image)
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // A full cache is emptied whole instead of tracking use. Pictures already handed out
        // survive, because QImage shares its pixel data by reference count.
        if (_images.size() >= maxEntries)
            _images.clear();
        _images[key] = image;
    }

private:
    static constexpr size_t maxEntries = 256;
    std::mutex _mutex;
    std::map<Key, QImage> _images;
};

ResourceCache& resourceCache()
{
    static ResourceCache cache;
    return cache;
}

float finiteOrZero(double v)
{
    // Zero stands for an unusable size: negative, NaN and infinite values all end here.
    return std::isfinite(v) && v > 0 ? float(v) : 0.0f;
}

} // namespace

BVImage::BVImage() = default;

BVImage::BVImage(QImage const& image) : _image(image) {}

QImage BVImage::image() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _image;
}

void BVImage::setImage(QImage const& image)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _image = image;
}

QImage BVImage::readBounded(QIODevice* device)
{
    if (!device)
        return QImage();
    QImageReader reader(device);
    // Orientation stored in the file is ignored, so the decoded sides match the ones checked
    // below.
    reader.setAutoTransform(false);
    QSize const size = reader.size();
    // Both the sides and the area are bounded: 8192 x 4096 is exactly maxPixels and passes, 8192 x
    // 4097 is refused although each side is allowed.
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0 || size.width() > maxSide ||
        size.height() > maxSide || qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    // Qt takes this limit in megabytes. At four bytes a pixel, 32 Mi pixels need 128, and one more
    // leaves room for rounding.
    reader.setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    // A picture whose header lied about its size is refused too.
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return QImage();
    return image;
}

bool BVImage::setImageFromBytes(QByteArray const& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImage const decoded = readBounded(&buffer);
    // Stored even when decoding failed, so bad bytes clear the old picture instead of leaving it
    // in place.
    setImage(decoded);
    return !decoded.isNull();
}

void BVImage::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    QImage const picture = image();
    QByteArray png;
    if (!picture.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // A null picture is written as zero bytes, which decode turns back into a null picture.
    encoder->encode(fieldPicture, reinterpret_cast<unsigned char const*>(png.constData()), unsigned(png.size()));
}

bool BVImage::decode(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        // Unknown fields are skipped, and a picture that fails to decode does not fail the whole
        // value.
        if (decoder.id() != fieldPicture)
            continue;
        std::string const bytes = decoder.stringValue();
        setImageFromBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    return true;
}

float BVImage::width() const
{
    QImage const picture = image();
    // The size is in points: 200 pixels at a ratio of 2 give 100.
    return picture.isNull() ? 0.0f : finiteOrZero(picture.width() / picture.devicePixelRatio());
}

float BVImage::height() const
{
    QImage const picture = image();
    return picture.isNull() ? 0.0f : finiteOrZero(picture.height() / picture.devicePixelRatio());
}

VXImage* BVImage::clone() const
{
    return new BVImage(image());
}

std::string BVImage::avatarAddress(std::string const& address, unsigned int size)
{
    return "https://www.gravatar.com" + avatarRequest(address, size);
}

void BVImage::setImageUsingGravatar(std::string const& address, unsigned int size)
{
    setImageUsingUrl(avatarAddress(address, size));
}

BVImage::~BVImage()
{
    // The flag is shared with pending downloads and outlives this object, so they can test it
    // without touching the image.
    _alive->store(false);
}

namespace {

// A picture to fetch. Requests reach the pool's thread through this queue under our own lock:
// the pool's own hand-over of a task is made inside Qt, where the race checker cannot see it.
struct PictureDownload {
    BVImage* image = nullptr;
    std::shared_ptr<std::atomic<bool>> alive;
    std::string url;
};

std::mutex gPictureDownloadsMutex;
std::deque<PictureDownload> gPictureDownloads;

} // namespace

void BVImage::setImageUsingUrl(std::string const& url)
{
    // The old picture goes at once, so a failed download leaves the image empty.
    setImage(QImage());
    {
        std::lock_guard<std::mutex> guard(gPictureDownloadsMutex);
        gPictureDownloads.push_back(PictureDownload{this, _alive, url});
    }
    // Fetched on a worker; the picture is set on the main thread, where images are deleted.
    QThreadPool::globalInstance()->start([] {
        PictureDownload request;
        {
            std::lock_guard<std::mutex> guard(gPictureDownloadsMutex);
            // One task is started per queued request, but a task takes the oldest one, which need
            // not be the request that started it.
            if (gPictureDownloads.empty())
                return;
            request = std::move(gPictureDownloads.front());
            gPictureDownloads.pop_front();
        }
        std::unique_ptr<VXObject> object(VXClass::createObject("BVEasyWeb"));
        auto* web = dynamic_cast<VXEasyWeb*>(object.get());
        if (!web)
            return;
        std::string const bytes = web->Get(request.url);
        if (web->lastRequestFailed() || web->lastResponseCode() < 200 || web->lastResponseCode() > 299 ||
            bytes.empty() || bytes.size() > size_t(maxFileBytes))
            return;
        QByteArray const data(bytes.data(), qsizetype(bytes.size()));
        // The raw image pointer is carried along here but not followed until the flag has been
        // read on the main thread. Deleting images on that same thread keeps one from vanishing
        // between the check and its use.
        theApp()->postToMainThread([image = request.image, alive = request.alive, data] {
            if (alive->load() && image->setImageFromBytes(data) && image->_downloaded)
                image->_downloaded();
        });
    });
}

QImage BVImage::tinted(QImage const& source, VXColor const& tint)
{
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(source.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(QPointF(0, 0), source);
    // SourceAtop keeps the alpha already on the canvas, so the tint colours the shape and leaves
    // clear areas clear. A half-transparent tint blends with the original colours.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The painter works in points, so the pixel size is divided by the ratio: 64 pixels at 2 fill
    // 32 points.
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(source.size()) / source.devicePixelRatio()), toQColor(tint));
    painter.end();
    return result;
}

bool BVImage::setImageUsingPath(std::string const& path, VXColor const& tint)
{
    if (path.empty())
        return false;
    // The tint is part of the key, so one file in two tints takes two entries. A file changed on
    // disk keeps showing its cached picture while the entry lasts.
    ResourceCache::Key const key{path, tint.red(), tint.green(), tint.blue(), tint.alpha()};
    QImage picture;
    if (!resourceCache().find(key, picture)) {
        QFile file(QString::fromUtf8(path.data(), qsizetype(path.size())));
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
            return false;
        picture = readBounded(&file);
        if (picture.isNull())
            return false;
        // The clear colour means no tinting and leaves the original colours.
        if (!(tint == colorClear))
            picture = tinted(picture, tint);
        // The lock is not held while decoding, so two threads may both load the same file; the
        // later insert replaces an equal picture.
        resourceCache().insert(key, picture);
    }
    setImage(picture);
    return true;
}

VXImage* BVImage::scaleImage(VXSize const& size) const
{
    return scaleImage(size, screenScale());
}

VXImage* BVImage::scaleImage(VXSize const& size, double scale) const
{
    QImage const picture = image();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return nullptr;
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1.0;
    // The target is in device pixels, the canvas in points.
    double const pw = size.width();
    double const ph = size.height();
    if (!std::isfinite(pw) || !std::isfinite(ph) || pw < 1 || ph < 1 || pw > maxSide || ph > maxSide)
        return nullptr;
    double const cw = pw / scale;
    double const ch = ph / scale;
    double const iw = picture.width() / picture.devicePixelRatio();
    double const ih = picture.height() / picture.devicePixelRatio();
    double const fx = cw / iw;
    double const fy = ch / ih;
    // The smaller factor fits the whole picture and the other axis is centred. For 200 x 100
    // pixels at scale 2 the canvas is 100 x 50 points; a 50 x 50 point picture has factors 2 and
    // 1, so f is 1 and x is 25.
    double const f = std::min(fx, fy);
    double x = 0, y = 0;
    if (fx < fy)
        y = (ch - f * ih) / 2;
    else if (fx > fy)
        x = (cw - f * iw) / 2;
    QImage canvas(int(std::lround(pw)), int(std::lround(ph)), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(x, y, f * iw, f * ih), picture);
    painter.end();
    return new BVImage(canvas);
}

namespace {

std::atomic<double>& screenScaleValue()
{
    static std::atomic<double> value{1.0};
    return value;
}

} // namespace

double BVImage::screenScale()
{
    return screenScaleValue().load();
}

void BVImage::setScreenScale(double scale)
{
    // Rejecting zero and non-finite values here keeps readers from dividing by a bad ratio.
    screenScaleValue().store(std::isfinite(scale) && scale > 0 ? scale : 1.0);
}

VXImage* BVImage::cropImageToOval(VXSize const& size) const
{
    double const w = size.width();
    double const h = size.height();
    // An unusable size gives an empty image here, where scaleImage returns null.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > maxSide || h > maxSide)
        return new BVImage();
    QImage canvas(int(std::lround(w)), int(std::lround(h)), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QImage const picture = image();
    if (!picture.isNull()) {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath oval;
        oval.addEllipse(QRectF(0, 0, w, h));
        painter.setClipPath(oval);
        // The picture is stretched to the full rectangle without keeping its aspect, and the clip
        // cuts it to the oval. Without a picture the canvas stays transparent.
        painter.drawImage(QRectF(0, 0, w, h), picture);
    }
    return new BVImage(canvas);
}
