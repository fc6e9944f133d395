/*
 * Checks that a workout keeps the device file it was made from and gives the same bytes back. The
 * first fixture hands files to the workout directly, apart from one import of a damaged file; the
 * second runs imports and then uses the workout at once, while the compression may still be going
 * on. From there the file is followed into the native format and back, to other threads, and to a
 * second workout.
 */
#include "NativeFileTestHelpers.h"
#include "TestData.h"
#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened gives an empty string, not an error.
std::string fileBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class OriginalFileTest : public ::testing::Test {
protected:
    // Declared before the workout, so the application exists first and is destroyed last.
    DocumentTestApp app;
    TestWorkoutDocument workout;
};

TEST_F(OriginalFileTest, ARealFitFileComesBackByteForByte)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const bytes = fileBytes(path);
    // Without this, an unreadable file would compare empty with empty and pass.
    ASSERT_GT(bytes.size(), 1000u);
    workout.setOriginalFile("fit", bytes);
    EXPECT_EQ(workout.originalFileType(), "fit");
    EXPECT_EQ(workout.originalFileContents(), bytes);
}

// A device file cut before its first record fails to import, and the workout still keeps it;
// the document is never saved over a file.
TEST_F(OriginalFileTest, ACutFitFileIsKeptWhenItsImportFails)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    app.setApplicationVersion("812");
    std::string const cut = fileBytes(path).substr(0, 30);
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(cut.data()), static_cast<unsigned int>(cut.size()),
                          path);
    std::string error;
    EXPECT_FALSE(workout.loadDocument(&reader, "fit", error));
    // rfind with position 0 tests for a prefix: it returns 0 only if the message begins with this
    // text. The byte number that follows is left open.
    EXPECT_EQ(error.rfind("The file is damaged at byte ", 0), 0u) << error;
    EXPECT_TRUE(workout.loadFailed());
    EXPECT_EQ(workout.originalFileType(), "fit");
    EXPECT_EQ(workout.originalFileContents(), cut);
    VXMemoryWriter writer("test");
    // A workout whose load failed refuses to be written, although it still holds the original
    // bytes.
    EXPECT_FALSE(workout.writeDocument(&writer));
}

TEST_F(OriginalFileTest, GzipInputIsKeptAsItIs)
{
    std::string const text = "<TrainingCenterDatabase/>";
    std::string compressed;
    ASSERT_TRUE(gzcompress(text, compressed));
    workout.setOriginalFile("tcx", compressed);
    EXPECT_EQ(workout.originalFileType(), "tcx");
    // Reading inflates the kept stream, so the plain text comes back and not the compressed bytes
    // passed in.
    EXPECT_EQ(workout.originalFileContents(), text);
}

TEST_F(OriginalFileTest, EmptyTypeOrBytesKeepNothing)
{
    // A file is kept first, so that the next call has something to clear. If either the type or
    // the bytes are empty, both are dropped.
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
    // The type is still known, but a stream that cannot be inflated gives an empty string and no
    // partial data.
    EXPECT_EQ(workout.originalFileType(), "fit");
    EXPECT_EQ(workout.originalFileContents(), "");
}

// An import compresses its device file while it decodes; whatever reads the workout afterwards
// (the native file, another thread, a second original file) sees the file kept, as if the
// compression had come first.
class ImportedOriginalFileTest : public ::testing::Test {
protected:
    // This host joins its workers in its destructor. Workouts local to a test are destroyed before
    // that.
    workouttest::BuildApp app;

    // The reader ends with this call, so the workout must not need it afterwards.
    static bool importFit(VXWorkoutDocument& workout, std::string const& bytes)
    {
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()),
                              static_cast<unsigned int>(bytes.size()), "ride.fit");
        std::string error;
        return workout.loadDocument(&reader, "fit", error);
    }
};

TEST_F(ImportedOriginalFileTest, TheNativeFileOfAnImportHoldsItsDeviceFile)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-large-fenxi2-multisport.fit");
    std::string const bytes = fileBytes(path);
    TestWorkoutDocument imported;
    ASSERT_TRUE(importFit(imported, bytes));
    // Saved straight after the import, so writing has to include the device file even if its
    // compression has not finished.
    std::string const saved = workouttest::savedBytes(imported);
    ASSERT_FALSE(saved.empty());
    TestWorkoutDocument reopened;
    std::string error;
    ASSERT_TRUE(workouttest::loadBytes(reopened, saved, error)) << error;
    EXPECT_EQ(reopened.originalFileType(), "fit");
    EXPECT_EQ(reopened.originalFileContents(), bytes);
}

TEST_F(ImportedOriginalFileTest, ThreadsReadingAtOnceAllSeeTheKeptFile)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-large-fenxi2-multisport.fit");
    std::string const bytes = fileBytes(path);
    TestWorkoutDocument workout;
    ASSERT_TRUE(importFit(workout, bytes));
    // Each thread writes its own int. A vector of bool packs several flags into one word, and
    // writing neighbours from different threads would be a data race.
    std::vector<int> same(4, 0);
    std::vector<std::thread> readers;
    // The index is captured by value because the loop changes it while the threads run.
    for (size_t k = 0; k < same.size(); ++k)
        readers.emplace_back([&, k] {
            same[k] = workout.originalFileType() == "fit" && workout.originalFileContents() == bytes;
        });
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(same, std::vector<int>(4, 1));
}

TEST_F(ImportedOriginalFileTest, ALaterFileReplacesOneStillBeingCompressed)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-large-fenxi2-multisport.fit");
    TestWorkoutDocument workout;
    // The bytes are a temporary that ends with this statement, so a compression still running
    // needs its own copy.
    ASSERT_TRUE(importFit(workout, fileBytes(path)));
    workout.setOriginalFile("zrm", "<zrm/>");
    EXPECT_EQ(workout.originalFileType(), "zrm");
    EXPECT_EQ(workout.originalFileContents(), "<zrm/>");
    workout.setOriginalFile("", "bytes");
    EXPECT_EQ(workout.originalFileType(), "");
}

// A workout that takes over an import's data takes its device file too, one still being
// compressed included, and keeps it in its native file; from a workout without one it keeps none.
TEST_F(ImportedOriginalFileTest, AnotherWorkoutTakesTheKeptFileAsItsOwn)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-large-fenxi2-multisport.fit");
    std::string const bytes = fileBytes(path);
    TestWorkoutDocument imported;
    ASSERT_TRUE(importFit(imported, bytes));
    TestWorkoutDocument planned;
    // Gives the workout a file of its own first, which the takeover must replace.
    planned.setOriginalFile("zrm", "<zrm/>");
    planned.setOriginalFileFrom(imported);
    EXPECT_EQ(planned.originalFileType(), "fit");
    EXPECT_EQ(planned.originalFileContents(), bytes);
    EXPECT_EQ(imported.originalFileContents(), bytes) << "the source keeps its own";
    TestWorkoutDocument reopened;
    std::string error;
    ASSERT_TRUE(workouttest::loadBytes(reopened, workouttest::savedBytes(planned), error)) << error;
    EXPECT_EQ(reopened.originalFileType(), "fit");
    EXPECT_EQ(reopened.originalFileContents(), bytes);

    // Taking over from a workout without a file clears the one taken before; the old file does not
    // stay behind.
    TestWorkoutDocument none;
    planned.setOriginalFileFrom(none);
    EXPECT_EQ(planned.originalFileType(), "");
    EXPECT_EQ(planned.originalFileContents(), "");
}

TEST_F(ImportedOriginalFileTest, AWorkoutMayEndBeforeItsCompressionDoes)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-large-fenxi2-multisport.fit");
    auto workout = std::make_unique<TestWorkoutDocument>();
    ASSERT_TRUE(importFit(*workout, fileBytes(path)));
    // Destroys the workout at a chosen moment, possibly with its compression still running.
    // Nothing is checked afterwards: the test passes if this neither crashes nor hangs.
    workout.reset();
}

// A gzip stream handed to the FIT reader is no FIT file, and is kept as it is.
TEST_F(ImportedOriginalFileTest, AGzipStreamGivenAsFitIsKeptAsItIs)
{
    std::string compressed;
    ASSERT_TRUE(gzcompress("not a device file", compressed));
    TestWorkoutDocument workout;
    // The import fails, yet the stream is kept under the type it was given as, and reading it
    // inflates it.
    EXPECT_FALSE(importFit(workout, compressed));
    EXPECT_EQ(workout.originalFileType(), "fit");
    EXPECT_EQ(workout.originalFileContents(), "not a device file");
}

} // namespace
