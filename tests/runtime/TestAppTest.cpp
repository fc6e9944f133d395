#include "TestApp.h"

#include "runtime/VXMutex.h"
#include "widgets/VXFont.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TestApp, PublishesItselfWithRegisteredServices)
{
    std::string folder;
    {
        TestApp app;
        EXPECT_EQ(theVXApp(), &app);
        ASSERT_NE(app.documentMutex(), nullptr);
        EXPECT_EQ(app.documentMutex()->tag(), "document");
        EXPECT_NE(app.font(100, false, false, false), nullptr);
        folder = app.tempFolder();
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    EXPECT_EQ(theVXApp(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
