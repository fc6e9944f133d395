#include "ImportTestSupport.h"
#include "TestData.h"
#include "TestFiles.h"
#include "FileDocument.h"

#include "runtime/VXFileReader.h"
#include "runtime/VXTranslate.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace importtest;

namespace {

// A file whose workout cannot be stored stays in the import folder for the next run: the values
// of its side file must still be there for that run.
TEST(ImportReview, ASideFileStaysWithAFileWhoseWorkoutCouldNotBeStored)
{
    ZYL4_REQUIRE_DATA(fit, "fit/garmin-edge-820-bike.fit");
    StoreTestApp app;
    app.addAthlete("Smith_John", "Smith", "John");
    std::string const athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
    std::string const name = "Smith_John_2016_01_02_03_04_05.fit";
    ASSERT_TRUE(app.placeInImport(fit, name));
    std::string const side = app.appendToPath(app.importFolder(), name + ".meta");
    writeFileBytes(side, "{\"tssOverride\":85.5}");

    // The workout's place cannot be written: a link there leads into a folder that is missing.
    FileWorkout probe(fit);
    VXFileReader reader(fit);
    std::string error;
    ASSERT_TRUE(probe.loadDocument(&reader, "fit", error)) << error;
    std::string const yearFolder = app.appendToPath(athleteFolder, stringFormat("%04u", probe.dateTime().year()));
    fs::create_directories(yearFolder);
    std::string const target = app.appendToPath(yearFolder, "Smith_John_2016_01_02_03_04_05.zyl4");
    fs::create_symlink(app.appendToPath(app.storeFolder(), "missing/ride.zyl4"), target);
    {
        VXImportFilesThread import;
        runToEnd(app, import);
    }
    EXPECT_TRUE(fs::exists(app.appendToPath(app.importFolder(), name)));
    EXPECT_TRUE(fs::exists(side));

    // Once the place can be written, the next run stores the workout with the side file's value.
    fs::remove(target);
    {
        VXImportFilesThread import;
        runToEnd(app, import);
    }
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    VXDocumentBase* document = app.open(target);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    ASSERT_NE(workout, nullptr);
    EXPECT_EQ(workout->overrideTss(), 85.5);
    document->safeCloseDocument();
}

// A side file left in "fail" by an earlier failure must not keep a new failed file's side file
// back in the import folder, where a later file of the same name would take it as its own.
TEST(ImportReview, AFailedFileAndItsSideFileMoveTogetherPastAStaleSideFile)
{
    StoreTestApp app;
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    fs::create_directories(fail);
    writeFileBytes(app.appendToPath(fail, "ride.fit.meta"), "{\"tssOverride\":1.0}");
    writeFileBytes(app.appendToPath(app.importFolder(), "ride.fit"), "not a workout");
    writeFileBytes(app.appendToPath(app.importFolder(), "ride.fit.meta"), "{\"tssOverride\":85.5}");
    {
        VXImportFilesThread import;
        runToEnd(app, import);
    }
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_EQ(filesIn(fail), (std::vector<std::string>{"ride (2).fit", "ride (2).fit.meta", "ride.fit.meta"}));
}

} // namespace
