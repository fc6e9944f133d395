/*
 * Checks how pictures are loaded by resource name, tinted, scaled and archived, and how an avatar
 * request is built. Loading returns a new picture for the caller to delete, or null.
 */
#include "TestApp.h"
#include "TestImage.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ImageFixture : ::testing::Test {
    TestApp app;
    void SetUp() override
    {
        app.setResourceFolder(app.tempFolder());
        TestImage::writePng(app.tempFolder() + "/Dot.png", 12, 7);
    }
};

} // namespace

TEST_F(ImageFixture, ResourceImageLoadsByName)
{
    std::unique_ptr<VXImage> image(VXImage::imageUsingResource("Dot.png", colorClear));
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->width(), 12);
    EXPECT_FLOAT_EQ(image->height(), 7);
}

TEST_F(ImageFixture, MissingResourceGivesNullAndLeavesNoImage)
{
    // Compared with the count before the call, not with zero, so only a picture left behind by the
    // failed load matters.
    int const before = TestImage::liveCount();
    EXPECT_EQ(VXImage::imageUsingResource("Missing.png", colorClear), nullptr);
    EXPECT_EQ(TestImage::liveCount(), before);
}

TEST_F(ImageFixture, TintIsPassedToTheLoader)
{
    std::unique_ptr<VXImage> image(VXImage::imageUsingResource("Dot.png", colorWhite));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(static_cast<TestImage*>(image.get())->tint(), colorWhite);
}

TEST_F(ImageFixture, AvatarRequestUsesTheTrimmedLowerCaseAddress)
{
    // The service hashes the address without surrounding white space and in lower case. Skipping
    // either step would give another MD5 and so another avatar. The 80 becomes s=80.
    std::string const request = VXImage::avatarRequest("  MyEmailAddress@example.com \n", 80);
    // MD5 of "myemailaddress@example.com".
    EXPECT_EQ(request, "/avatar/0bc83cb571cd1c50ba6f3e8a78ef1346?s=80&d=identicon");
}

TEST_F(ImageFixture, ScalingAnEmptyPictureGivesNull)
{
    // Made without a size, so there is nothing to scale, and the result is null instead of a blank
    // 10 x 10 picture.
    TestImage empty;
    EXPECT_EQ(empty.scaleImage(VXSize(10, 10)), nullptr);
}

TEST_F(ImageFixture, PictureArchivesInItsOwnField)
{
    TestImage image(30, 20);
    VXEncoder encoder(5);
    image.encode(&encoder);
    VXMemoryWriter writer("");
    ASSERT_GT(encoder.write(&writer), 0u);

    VXMemoryReader reader(writer.data(), writer.size(), "");
    VXDecoder outer(&reader);
    // The picture is stored as a nested structure in a field of the outer archive. The decoder has
    // to step to that field before structValue can be passed to decode.
    ASSERT_TRUE(outer.decodeNext());
    TestImage back;
    back.decode(outer.structValue());
    EXPECT_FLOAT_EQ(back.width(), 30);
    EXPECT_FLOAT_EQ(back.height(), 20);
    EXPECT_TRUE(back.compareObjects(image));
}
