#include "TestData.h"
#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string fileBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class OriginalFileTest : public ::testing::Test {
protected:
    DocumentTestApp app;
    TestWorkoutDocument workout;
};

TEST_F(OriginalFileTest, ARealFitFileComesBackByteForByte)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const bytes = fileBytes(path);
    ASSERT_GT(bytes.size(), 1000u);
    workout.setOriginalFile("fit", bytes);
    EXPECT_EQ(workout.originalFileType(), "fit");
    EXPECT_EQ(workout.originalFileContents(), bytes);
}

// A device file cut in the middle of a record fails to import, and the workout still keeps it;
// the document is never saved over a file.
TEST_F(OriginalFileTest, ACutFitFileIsKeptWhenItsImportFails)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    app.setApplicationVersion("812");
    std::string const cut = fileBytes(path).substr(0, 5000);
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(cut.data()), static_cast<unsigned int>(cut.size()),
                          path);
    std::string error;
    EXPECT_FALSE(workout.loadDocument(&reader, "fit", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(workout.loadFailed());
    EXPECT_EQ(workout.originalFileType(), "fit");
    EXPECT_EQ(workout.originalFileContents(), cut);
    VXMemoryWriter writer("test");
    EXPECT_FALSE(workout.writeDocument(&writer));
}

TEST_F(OriginalFileTest, GzipInputIsKeptAsItIs)
{
    std::string const text = "<TrainingCenterDatabase/>";
    std::string compressed;
    ASSERT_TRUE(gzcompress(text, compressed));
    workout.setOriginalFile("tcx", compressed);
    EXPECT_EQ(workout.originalFileType(), "tcx");
    EXPECT_EQ(workout.originalFileContents(), text);
}

TEST_F(OriginalFileTest, EmptyTypeOrBytesKeepNothing)
{
    workout.setOriginalFile("srm", "OK19 data");
    workout.setOriginalFile("", "bytes");
    EXPECT_EQ(workout.originalFileType(), "");
    EXPECT_EQ(workout.originalFileContents(), "");
    workout.setOriginalFile("srm", "OK19 data");
    workout.setOriginalFile("srm", "");
    EXPECT_EQ(workout.originalFileType(), "");
    EXPECT_EQ(workout.originalFileContents(), "");
}

TEST_F(OriginalFileTest, ASecondFileReplacesTheFirst)
{
    workout.setOriginalFile("log", "first");
    workout.setOriginalFile("zrm", "<zrm/>");
    EXPECT_EQ(workout.originalFileType(), "zrm");
    EXPECT_EQ(workout.originalFileContents(), "<zrm/>");
}

TEST_F(OriginalFileTest, ADamagedStreamGivesNothingBack)
{
    // Begins like gzip, so it is kept as it is, but does not inflate.
    workout.setOriginalFile("fit", std::string("\x1F\x8B\x08garbage", 10));
    EXPECT_EQ(workout.originalFileType(), "fit");
    EXPECT_EQ(workout.originalFileContents(), "");
}

} // namespace
