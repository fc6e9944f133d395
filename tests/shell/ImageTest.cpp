/*
 * Checks how pictures get into a BVImage, from bytes, from a file with a tint or from a QImage,
 * and what scaling makes of them. Refused input leaves the held picture as it was. Scaling returns
 * a new picture that the caller owns, fitted and centred on a transparent canvas; its target is in
 * device pixels, while width() and height() are those pixels divided by the ratio.
 */
#include "BVApp.h"
#include "BVImage.h"
#include "ShellTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <zlib.h>

namespace {

// A PNG header that claims a huge picture; nothing after it.
QByteArray hugePngHeader()
{
    // A real 2 by 2 PNG supplies a well-formed start, so only the size and its checksum need
    // patching.
    QImage small(2, 2, QImage::Format_ARGB32);
    small.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // IHDR width and height sit at bytes 16..23.
    unsigned char const big[8] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    // Big-endian 00 01 00 00 is 65536, so the header claims 65536 by 65536 pixels, 16 GiB at 4
    // bytes a pixel.
    for (int i = 0; i < 8; ++i)
        png[16 + i] = char(big[i]);
    // A valid checksum, so only the size can make a reader refuse it.
    uLong const crc = crc32(0, reinterpret_cast<Bytef const*>(png.constData() + 12), 17);
    // The checksum covers 4 type bytes and 13 data bytes from offset 12, so it sits at bytes 29 to
    // 32, highest byte first.
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

} // namespace

TEST(Image, PicturesAreSizeBoundedBeforeDecoding)
{
    BVImage image;
    EXPECT_FALSE(image.setImageFromBytes(hugePngHeader()));
    EXPECT_EQ(image.width(), 0.0f);
    EXPECT_FALSE(image.setImageFromBytes(QByteArray("not a picture")));
    QImage ok(3, 2, QImage::Format_ARGB32);
    ok.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ok.save(&buffer, "PNG");
    EXPECT_TRUE(image.setImageFromBytes(png));
    EXPECT_EQ(image.width(), 3.0f);
    EXPECT_EQ(image.height(), 2.0f);
}

TEST(Image, TintKeepsTransparencyAndScalingCentres)
{
    QTemporaryDir dir;
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // One opaque black pixel among clear ones: the tint must replace its colour, yet leave the
    // others at alpha 0.
    icon.setPixel(1, 1, qRgba(0, 0, 0, 255));
    QString const path = dir.path() + "/icon.png";
    ASSERT_TRUE(icon.save(path));
    BVImage image;
    ASSERT_TRUE(image.setImageUsingPath(path.toStdString(), VXColor::colorWithFloats(1, 0, 0, 1)));
    QImage const tinted = image.image().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(pixelDistance(tinted.pixel(1, 1), qRgba(255, 0, 0, 255)), 0);
    EXPECT_EQ(qAlpha(tinted.pixel(0, 0)), 0);
    EXPECT_FALSE(image.setImageUsingPath((dir.path() + "/missing.png").toStdString(), colorClear));
    EXPECT_EQ(image.width(), 4.0f) << "a failed read keeps the picture";

    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::black);
    BVImage source(wide);
    std::unique_ptr<VXImage> scaled(source.scaleImage(VXSize(100, 100)));
    ASSERT_NE(scaled, nullptr);
    QImage const result = static_cast<BVImage*>(scaled.get())->image().convertToFormat(QImage::Format_ARGB32);
    // 200 by 100 fits into 100 by 100 as 100 by 50, with 25 empty rows above and below: row 10 is
    // clear, row 50 is drawn.
    EXPECT_EQ(qAlpha(result.pixel(50, 10)), 0) << "empty above the centred picture";
    EXPECT_EQ(qAlpha(result.pixel(50, 50)), 255);
    EXPECT_EQ(BVImage().scaleImage(VXSize(10, 10)), nullptr);
}

TEST(Image, ScalingTakesTheTargetInDevicePixels)
{
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::black);
    BVImage source(wide);
    // A display of scale 2: 100 device pixels are a canvas of 50 points.
    std::unique_ptr<VXImage> scaled(source.scaleImage(VXSize(100, 100), 2.0));
    ASSERT_NE(scaled, nullptr);
    EXPECT_FLOAT_EQ(scaled->width(), 50.0f);
    EXPECT_FLOAT_EQ(scaled->height(), 50.0f);
    QImage const result = static_cast<BVImage*>(scaled.get())->image().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(result.size(), QSize(100, 100)) << "every device pixel is drawn";
    EXPECT_EQ(qAlpha(result.pixel(50, 20)), 0) << "the picture is centred vertically";
    EXPECT_EQ(qAlpha(result.pixel(50, 30)), 255);
    EXPECT_EQ(qAlpha(result.pixel(50, 70)), 255);
    EXPECT_EQ(qAlpha(result.pixel(50, 80)), 0);

    // The virtual form uses the screen's ratio; a nonsense ratio counts as 1.
    double const before = BVImage::screenScale();
    // The ratio is static, so it outlasts this test unless the old value is put back.
    BVImage::setScreenScale(2.0);
    std::unique_ptr<VXImage> screen(source.scaleImage(VXSize(100, 100)));
    EXPECT_FLOAT_EQ(screen->width(), 50.0f);
    BVImage::setScreenScale(0.0);
    EXPECT_EQ(BVImage::screenScale(), 1.0);
    BVImage::setScreenScale(before);
    std::unique_ptr<VXImage> odd(source.scaleImage(VXSize(100, 100), -3.0));
    EXPECT_FLOAT_EQ(odd->width(), 100.0f);
}

TEST(Image, HeldPictureIsSafeAcrossThreads)
{
    QImage a(8, 8, QImage::Format_ARGB32);
    a.fill(Qt::red);
    BVImage image(a);
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i)
            (void)image.width();
    });
    // Even turns set a null picture and odd ones the red one, while the reader asks for the width.
    // No value is compared: the test passes when both loops end without a crash.
    for (int i = 0; i < 2000; ++i)
        image.setImage(i % 2 ? a : QImage());
    reader.join();
    SUCCEED();
}

TEST(Image, TheAvatarIsFetchedOverTls)
{
    // The blanks, the newline and the capitals must not count: the hash is that of the trimmed
    // address in lower case. The 80 comes back as the "s" parameter.
    EXPECT_EQ(BVImage::avatarAddress("  MyEmailAddress@example.com \n", 80),
              "https://www.gravatar.com/avatar/0bc83cb571cd1c50ba6f3e8a78ef1346?s=80&d=identicon");
}
