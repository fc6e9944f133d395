#pragma once

#include "widgets/VXImage.h"

#include <QImage>

#include <functional>

#include <atomic>
#include <memory>
#include <mutex>

class QIODevice;

// A core picture over a QImage, which chart threads may draw and scale off the main thread.
// The held picture is guarded: a download may replace it on the main thread while a chart
// thread draws it.
class BVImage : public VXImage {
public:
    // Pictures larger than this are refused before they are decoded.
    static constexpr int maxSide = 8192;
    static constexpr qint64 maxPixels = 32ll * 1024 * 1024;
    static constexpr qint64 maxFileBytes = 64ll * 1024 * 1024;

    BVImage();
    explicit BVImage(QImage const& image);
    ~BVImage() override;

    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

    float width() const override;
    float height() const override;
    VXImage* clone() const override;
    void setImageUsingGravatar(std::string const& address, unsigned int size) override;
    // The avatar service's address for an e-mail address, over TLS: the service speaks it, and
    // the request names a digest of the address.
    static std::string avatarAddress(std::string const& address, unsigned int size);
    void setImageUsingUrl(std::string const& url) override;
    bool setImageUsingPath(std::string const& path, VXColor const& tint) override;
    VXImage* scaleImage(VXSize const& size) const override;
    VXImage* cropImageToOval(VXSize const& size) const override;
    // Fitted into size device pixels: a canvas of size / scale points at that pixel ratio.
    VXImage* scaleImage(VXSize const& size, double scale) const;

    // The main screen's device pixel ratio, kept by the main thread for chart threads to read.
    static double screenScale();
    static void setScreenScale(double scale);

    // A copy of the held picture (shared data, cheap); null when there is none.
    QImage image() const;
    void setImage(QImage const& image);
    // Replaces the picture with the decoded bytes (null when they are not a picture, or too
    // big); true when a picture came out.
    bool setImageFromBytes(QByteArray const& bytes);
    // Called on the main thread when a download has replaced the picture (the view that shows
    // it repaints); set on the main thread.
    void setDownloadedHandler(std::function<void()> handler) { _downloaded = std::move(handler); }

    // Decodes a picture from a device, refusing one whose stated size exceeds the bounds before
    // any pixel memory is taken.
    static QImage readBounded(QIODevice* device);
    // Every opaque pixel painted in the tint, transparency kept.
    static QImage tinted(QImage const& source, VXColor const& tint);

private:
    mutable std::mutex _mutex;
    QImage _image;
    // Cleared when the image goes, so a download that ends later sets nothing.
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
    std::function<void()> _downloaded;
};
