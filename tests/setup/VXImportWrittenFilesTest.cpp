// A device file that another program is still writing into the import folder when the import
// runs: it stays untouched for the next import, also where "fail" lies on another file system,
// and the next import, once its writer is done, takes it as any other file.

#include "FitLayout.h"
#include "ImportTestSupport.h"
#include "LeasesHere.h"
#include "TestData.h"
#include "WritingChild.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "setup/VXImportOutcome.h"
#include "vocabulary/VXFileHelpers.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace importtest;

namespace writtenimport {

// Moves as the program's shell makes them, with the core's move, which copies across file
// systems.
class CoreMovesApp : public StoreTestApp {
public:
    bool moveFile(std::string const& from, std::string const& to, std::string& error) const override
    {
        return moveToNewPath(from, to, error);
    }
};

// A folder in /dev/shm, removed with everything in it afterwards.
class ShmFolder {
public:
    ShmFolder()
    {
        std::string pattern = "/dev/shm/zyl4-fail-XXXXXX";
        if (::mkdtemp(pattern.data()))
            _path = pattern;
    }
    ~ShmFolder()
    {
        std::error_code ec;
        if (!_path.empty())
            fs::remove_all(_path, ec);
    }
    std::string const& path() const { return _path; }

private:
    std::string _path;
};

struct WrittenCase {
    char const* name;
    // The writer ends inside the ride's first message: the import refuses what it wrote.
    bool cut;
    // "fail" is a folder on another file system (/dev/shm), reached through a link.
    bool failApart;
    // The file's name is of no athlete: the import refuses it without reading it.
    bool noAthlete = false;
};

class ImportWrittenFiles : public testing::TestWithParam<WrittenCase> {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        // Refusals that earlier tests of this program left for the next import's outcome are not
        // this test's.
        VXImportOutcome().takeRefused();
    }

    std::string importPath(std::string const& name) const { return app.appendToPath(app.importFolder(), name); }
    std::string failFolder() const { return app.appendToPath(app.importFolder(), "fail"); }

    void runImport()
    {
        VXImportFilesThread import;
        runToEnd(app, import);
        failed = import.outcome().failedCount();
        told = import.outcome().text();
    }

    std::size_t logLinesWith(std::string const& text) const
    {
        std::size_t count = 0;
        for (std::string const& line : app.logLines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    CoreMovesApp app;
    std::size_t failed = 0;
    std::string told;
};

// While the writer has the file open, the import leaves it where it is with one line in the log,
// moves nothing to "fail" and stores nothing; the writer writes every byte it meant to. Once it
// is done, the next import stores a sound ride whole and moves a cut one, or one of no athlete,
// to "fail" whole.
TEST_P(ImportWrittenFiles, AFileStillBeingWrittenWaitsForTheNextImport)
{
    WrittenCase const& c = GetParam();
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    std::string const why = noLeasesIn(app.importFolder());
    if (!why.empty())
        GTEST_SKIP() << why;
    std::string bytes = readFileBytes(ride);
    ASSERT_FALSE(bytes.empty());
    if (c.cut) {
        std::size_t end = 0;
        std::vector<fitlayout::Message> const messages =
            fitlayout::messagesOf(std::vector<uint8_t>(bytes.begin(), bytes.end()), end);
        ASSERT_FALSE(messages.empty());
        bytes.resize(messages.front().at + 3);
    }
    std::optional<ShmFolder> apart;
    if (c.failApart) {
        apart.emplace();
        struct stat shm {};
        struct stat here {};
        if (apart->path().empty() || ::stat(apart->path().c_str(), &shm) != 0 ||
            ::stat(app.importFolder().c_str(), &here) != 0 || shm.st_dev == here.st_dev)
            GTEST_SKIP() << "/dev/shm is no file system apart from " << app.importFolder();
        fs::create_directory_symlink(apart->path(), failFolder());
    }

    std::string const name = c.noAthlete ? "Jones_Ann_2016_05_01_07_00_00.fit" : "Smith_John_2016_05_01_07_00_00.fit";
    bool const refused = c.cut || c.noAthlete;
    WritingChild writer(importPath(name), bytes, 1024);
    ASSERT_TRUE(writer.started());
    ASSERT_TRUE(writer.opened());
    runImport();
    EXPECT_EQ(filesIn(app.importFolder()), std::vector<std::string>{name});
    EXPECT_TRUE(filesIn(failFolder()).empty());
    std::string const athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
    EXPECT_TRUE(storedWorkouts(athleteFolder).empty());
    EXPECT_EQ(failed, 0u) << told;
    EXPECT_EQ(logLinesWith(name + " is still being written; it waits for the next import."), 1u) << app.logText();
    ASSERT_TRUE(writer.finish()) << "an open or a write of the writer failed";
    EXPECT_TRUE(readFileBytes(importPath(name)) == bytes) << "the file is not as its writer left it";

    runImport();
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    std::vector<std::string> const stored = storedWorkouts(athleteFolder);
    if (refused) {
        EXPECT_EQ(failed, 1u) << told;
        EXPECT_TRUE(stored.empty());
        EXPECT_EQ(filesIn(failFolder()), std::vector<std::string>{name});
        EXPECT_TRUE(readFileBytes(app.appendToPath(failFolder(), name)) == bytes) << "the failed file is not whole";
    } else {
        EXPECT_EQ(failed, 0u) << told;
        EXPECT_TRUE(filesIn(failFolder()).empty());
        ASSERT_EQ(stored.size(), 1u);
        VXDocumentBase* document = app.open(app.appendToPath(athleteFolder, stored[0]));
        ASSERT_NE(document, nullptr);
        auto const* workout = dynamic_cast<VXWorkoutDocument*>(document);
        EXPECT_TRUE(workout && workout->originalFileContents() == bytes) << "the stored ride is not the whole file";
        document->safeCloseDocument();
    }
    EXPECT_EQ(logLinesWith(name + " is still being written"), 1u) << "the second import did not take the file";
}

WrittenCase const writtenCases[] = {
    {"SoundRide", false, false},
    {"CutRide", true, false},
    {"SoundRideWithFailApart", false, true},
    {"CutRideWithFailApart", true, true},
    {"RideOfNoAthlete", false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImportWrittenFiles, testing::ValuesIn(writtenCases),
                         [](testing::TestParamInfo<WrittenCase> const& info) { return std::string(info.param.name); });

// Another program that opens the file anew for each piece it writes, as some copies and device
// managers do: it holds the file open only for a moment, and writes on into it just after the
// import has read it, or just after the import has stored the workout it read.
class WritesOnAfterTheReadApp : public CoreMovesApp {
public:
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override
    {
        VXDocumentBase* document = CoreMovesApp::unsafeOpenDocument(path, error);
        if (duringTheRead && path.rfind(importFolder(), 0) == 0)
            writeOn(path);
        return document;
    }
    void writeOn(std::string const& path)
    {
        if (more.empty())
            return;
        std::FILE* file = std::fopen(path.c_str(), "ab");
        if (file) {
            std::fwrite(more.data(), 1, more.size(), file);
            std::fclose(file);
        }
        more.clear();
    }
    std::string more;
    bool duringTheRead = false;
};

// An import whose stored workouts reach the disk after the other program wrote on into their file.
class WrittenOnBeforeTheCommit : public VXImportFilesThread {
public:
    WrittenOnBeforeTheCommit(WritesOnAfterTheReadApp& app, std::string path) : _app(app), _path(std::move(path)) {}

protected:
    bool commitStoredWorkout(VXUnsyncedFile& file, std::string& error) override
    {
        _app.writeOn(_path);
        return VXImportFilesThread::commitStoredWorkout(file, error);
    }

private:
    WritesOnAfterTheReadApp& _app;
    std::string _path;
};

enum class WrittenOn { Never, DuringTheRead, AfterTheStore };

// The import stores nothing of a file written on into after it read it, whenever that was before
// the file would go: a workout stored from it is taken back. The file stays in the import folder
// with every byte and its side file, logged and told as waiting; the next import stores it once,
// whole. A file nobody writes on into goes once its ride is stored.
TEST(ImportWrittenOnAfterTheRead, TheFileStaysWithEveryByteTheOtherProgramWrote)
{
    // A long ride, whose first half reads as a ride cut short.
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-500-activity.fit");
    std::string const bytes = readFileBytes(ride);
    ASSERT_GT(bytes.size(), 16384u);
    for (WrittenOn when : {WrittenOn::Never, WrittenOn::DuringTheRead, WrittenOn::AfterTheStore}) {
        bool const writtenOn = when != WrittenOn::Never;
        SCOPED_TRACE(when == WrittenOn::Never           ? "nobody writes on"
                     : when == WrittenOn::DuringTheRead ? "written on after the read"
                                                        : "written on after the store");
        WritesOnAfterTheReadApp app;
        app.addAthlete("Smith_John", "Smith", "John");
        VXImportOutcome().takeRefused();
        std::string const name = "Smith_John_2016_05_01_07_00_00.fit";
        std::string const path = app.appendToPath(app.importFolder(), name);
        std::string const side = "{\"tssOverride\": 77.5}";
        std::string const first = writtenOn ? bytes.substr(0, bytes.size() / 2) : bytes;
        writeFileBytes(path + ".meta", side);
        writeFileBytes(path, first);
        if (writtenOn)
            app.more = bytes.substr(first.size());
        app.duringTheRead = when == WrittenOn::DuringTheRead;
        std::string told;
        {
            WrittenOnBeforeTheCommit import(app, when == WrittenOn::AfterTheStore ? path : std::string());
            runToEnd(app, import);
            told = import.outcome().text();
            EXPECT_EQ(import.outcome().failedCount(), 0u) << told;
            EXPECT_EQ(import.outcome().importedCount(), writtenOn ? 0u : 1u) << told;
            EXPECT_EQ(import.outcome().waitingCount(), writtenOn ? 1u : 0u) << told;
        }
        std::string const athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
        std::vector<std::string> const stored = storedWorkouts(athleteFolder);
        EXPECT_TRUE(filesIn(app.appendToPath(app.importFolder(), "fail")).empty());
        if (!writtenOn) {
            ASSERT_EQ(stored.size(), 1u) << app.logText();
            EXPECT_TRUE(filesIn(app.importFolder()).empty());
            continue;
        }
        EXPECT_TRUE(stored.empty()) << "a workout of the part read was kept: " << app.logText();
        ASSERT_EQ(filesIn(app.importFolder()), (std::vector<std::string>{name, name + ".meta"}));
        EXPECT_TRUE(readFileBytes(path) == bytes) << "bytes the other program wrote were lost";
        EXPECT_EQ(readFileBytes(path + ".meta"), side);
        EXPECT_NE(told.find(name), std::string::npos) << told;
        EXPECT_EQ(told.find("Imported 0 of 0"), std::string::npos) << told;
        std::size_t logged = 0;
        for (std::string const& line : app.logLines())
            logged += line.find(name + " was written to while it was imported") != std::string::npos ? 1 : 0;
        EXPECT_EQ(logged, 1u) << app.logText();

        {
            VXImportFilesThread import;
            runToEnd(app, import);
            EXPECT_EQ(import.outcome().importedCount(), 1u) << import.outcome().text();
        }
        EXPECT_TRUE(filesIn(app.importFolder()).empty());
        EXPECT_TRUE(filesIn(app.appendToPath(app.importFolder(), "fail")).empty());
        std::vector<std::string> const once = storedWorkouts(athleteFolder);
        ASSERT_EQ(once.size(), 1u) << app.logText();
        VXDocumentBase* document = app.open(app.appendToPath(athleteFolder, once[0]));
        ASSERT_NE(document, nullptr);
        auto const* workout = dynamic_cast<VXWorkoutDocument*>(document);
        EXPECT_TRUE(workout && workout->originalFileContents() == bytes) << "the stored ride is not the whole file";
        EXPECT_TRUE(workout && workout->overrideTss() == 77.5) << "the side file was not applied";
        document->safeCloseDocument();
        // The athlete lists the ride once: the workout taken back left no entry behind.
        VXDocumentBase* athleteDocument = app.open(app.appendToPath(athleteFolder, "Smith_John.zyl4athlete"));
        auto* athlete = dynamic_cast<VXAthleteDocument*>(athleteDocument);
        ASSERT_NE(athlete, nullptr);
        std::vector<std::string> listed;
        for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it)
            listed.push_back((*it)->relativePath());
        EXPECT_EQ(listed, once);
        athleteDocument->safeCloseDocument();
    }
}

} // namespace writtenimport
