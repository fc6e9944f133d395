// A device file that another program is still writing into the import folder when the import
// runs: it stays untouched for the next import, also where "fail" lies on another file system,
// and the next import, once its writer is done, takes it as any other file.

#include "FitLayout.h"
#include "ImportTestSupport.h"
#include "LeasesHere.h"
#include "ScratchFolder.h"
#include "TestData.h"
#include "WritingChild.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "runtime/VXTranslate.h"
#include "setup/VXImportOutcome.h"
#include "vocabulary/VXFileHelpers.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
class ShmFolder : public ScratchFolder {
public:
    ShmFolder() : ScratchFolder("/dev/shm", "zyl4-fail") {}
};

// "fail" as a link to a folder on another file system; false where /dev/shm is none apart.
bool putFailApart(std::optional<ShmFolder>& apart, std::string const& importFolder, std::string const& failFolder)
{
    apart.emplace();
    struct stat shm {};
    struct stat here {};
    if (apart->path().empty() || ::stat(apart->path().c_str(), &shm) != 0 ||
        ::stat(importFolder.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        return false;
    fs::create_directory_symlink(apart->path(), failFolder);
    return true;
}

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
    if (c.failApart && !putFailApart(apart, app.importFolder(), failFolder()))
        GTEST_SKIP() << "/dev/shm is no file system apart from " << app.importFolder();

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
        // The import looks at a stored workout of the same name: a duplicate, perhaps.
        std::string const stored = "." + VXWorkoutDocument::defaultExtension();
        if (!writtenOnAtTheLook.empty() && path.size() > stored.size() &&
            path.compare(path.size() - stored.size(), stored.size(), stored) == 0)
            writeOn(writtenOnAtTheLook);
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
    // The import file written on into as the import looks at the stored workouts.
    std::string writtenOnAtTheLook;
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

// Sound rides of the shared data that nobody writes, each under an import name of its own.
std::vector<std::pair<std::string, std::string>> soundRides()
{
    static char const* const rides[] = {
        "2013-02-06-12-11-14.fit",     "2015-10-13-08-43-15.fit",   "20170518-191602-1740899583.fit",
        "Edge810-Vector-2013-08-16-15-35-10.fit", "activity-small-fenix2-run.fit", "garmin-edge-500-activity.fit",
        "garmin-edge-820-bike.fit",    "garmin-fenix-5-bike.fit",   "garmin-fenix-5-run.fit",
        "garmin-fenix-5-walk.fit",
    };
    std::vector<std::pair<std::string, std::string>> named;
    unsigned int day = 1;
    for (char const* ride : rides)
        named.emplace_back(testdata::path(std::string("fit/") + ride),
                           stringFormat("Smith_John_2016_05_%02u_07_00_00.fit", day++));
    return named;
}

// A file handed in again whose ride the store keeps, written on into while the import compares it
// with the stored workout: it may be more than that ride, so it is no duplicate to move to "fail";
// it stays with every byte, waiting for the next import.
TEST(ImportWrittenOnAfterTheRead, AFileWrittenOnWhileComparedWithTheStoreStays)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    std::string const bytes = readFileBytes(ride);
    WritesOnAfterTheReadApp app;
    app.addAthlete("Smith_John", "Smith", "John");
    VXImportOutcome().takeRefused();
    std::string const name = "Smith_John_2016_05_01_07_00_00.fit";
    std::string const path = app.appendToPath(app.importFolder(), name);
    writeFileBytes(path, bytes);
    {
        VXImportFilesThread import;
        runToEnd(app, import);
        ASSERT_EQ(import.outcome().importedCount(), 1u) << import.outcome().text();
    }
    writeFileBytes(path, bytes);
    std::string const more(4096, 'x');
    app.more = more;
    app.writtenOnAtTheLook = path;
    VXImportFilesThread import;
    runToEnd(app, import);
    EXPECT_EQ(import.outcome().failedCount(), 0u) << import.outcome().text();
    EXPECT_EQ(import.outcome().waitingCount(), 1u) << import.outcome().text() << app.logText();
    EXPECT_TRUE(filesIn(app.appendToPath(app.importFolder(), "fail")).empty());
    ASSERT_EQ(filesIn(app.importFolder()), std::vector<std::string>{name});
    EXPECT_TRUE(readFileBytes(path) == bytes + more) << "bytes the other program wrote were lost";
}

struct NetworkCase {
    char const* name;
    long type;
};

class ImportOnNetworkFileSystems : public testing::TestWithParam<NetworkCase> {};

// A network file system's client refuses every lease while its server has handed it no delegation
// or oplock, whoever has the file open: that refusal tells no writer. Every sound ride is stored
// at the first import, and the import files go.
TEST_P(ImportOnNetworkFileSystems, EverySoundRideIsStoredAtTheFirstImport)
{
    ZYL4_REQUIRE_DATA(fitFolder, "fit");
    CoreMovesApp app;
    app.addAthlete("Smith_John", "Smith", "John");
    VXImportOutcome().takeRefused();
    auto const rides = soundRides();
    for (auto const& [ride, name] : rides)
        writeFileBytes(app.appendToPath(app.importFolder(), name), readFileBytes(ride));
    LeasesAnsweredAs const answered(GetParam().type);
    VXImportFilesThread import;
    runToEnd(app, import);
    EXPECT_EQ(import.outcome().importedCount(), rides.size()) << import.outcome().text() << app.logText();
    EXPECT_EQ(import.outcome().failedCount(), 0u) << import.outcome().text();
    EXPECT_EQ(import.outcome().waitingCount(), 0u) << import.outcome().text();
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_EQ(storedWorkouts(app.appendToPath(app.storeFolder(), "Smith_John")).size(), rides.size());
}

NetworkCase const networkCases[] = {
    {"NFS", 0x6969},
    {"SMB", 0x517B},
    {"CIFS", 0xFF534D42},
    {"SMB2", 0xFE534D42},
};

INSTANTIATE_TEST_SUITE_P(Clients, ImportOnNetworkFileSystems, testing::ValuesIn(networkCases),
                         [](testing::TestParamInfo<NetworkCase> const& info) { return std::string(info.param.name); });

struct PiecewiseCase {
    char const* name;
    WritingChild::Style style;
    // The file's name is of no athlete, and "fail" lies on another file system.
    bool noAthlete;
    // The lease is answered as an NFS client without a delegation answers: it tells nothing.
    bool unknown;
};

class ImportWrittenPiecewise : public testing::TestWithParam<PiecewiseCase> {};

// Another program writes a ride into the import folder, 4 KiB every 50 ms, while imports run back
// to back; one more import runs once it is done. Whatever the lease can tell, the athlete has the
// ride once and whole, or "fail" holds the file of no athlete in one piece; no byte is lost, no
// piece of it lies anywhere else.
TEST_P(ImportWrittenPiecewise, TheRideIsTakenOnceAndWhole)
{
    PiecewiseCase const& c = GetParam();
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const bytes = readFileBytes(ride);
    ASSERT_GT(bytes.size(), 16u * 4096u);
    CoreMovesApp app;
    app.addAthlete("Smith_John", "Smith", "John");
    VXImportOutcome().takeRefused();
    std::string const failFolder = app.appendToPath(app.importFolder(), "fail");
    std::optional<ShmFolder> apart;
    if (c.noAthlete && !putFailApart(apart, app.importFolder(), failFolder))
        GTEST_SKIP() << "/dev/shm is no file system apart from " << app.importFolder();
    std::optional<LeasesAnsweredAs> answered;
    if (c.unknown)
        answered.emplace(0x6969);

    std::string const name = c.noAthlete ? "Jones_Ann_2016_05_01_07_00_00.fit" : "Smith_John_2016_05_01_07_00_00.fit";
    WritingChild writer(app.appendToPath(app.importFolder(), name), bytes, 4096, c.style);
    ASSERT_TRUE(writer.started());
    ASSERT_TRUE(writer.opened());
    // Bounded by the writer, which ends within seconds, and by a count.
    for (int run = 0; run < 100 && !writer.ended(); ++run) {
        VXImportFilesThread import;
        // Well above the writer's pause between pieces.
        import.setSettleWait(1);
        runToEnd(app, import);
    }
    ASSERT_TRUE(writer.finish()) << "an open or a write of the writer failed";
    {
        VXImportFilesThread import;
        import.setSettleWait(1);
        runToEnd(app, import);
    }
    std::string const athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
    std::vector<std::string> const stored = storedWorkouts(athleteFolder);
    EXPECT_TRUE(filesIn(app.importFolder()).empty()) << app.logText();
    if (c.noAthlete) {
        EXPECT_TRUE(stored.empty());
        ASSERT_EQ(filesIn(failFolder), std::vector<std::string>{name}) << app.logText();
        EXPECT_TRUE(readFileBytes(app.appendToPath(failFolder, name)) == bytes) << "the failed file is not whole";
        return;
    }
    EXPECT_TRUE(filesIn(failFolder).empty()) << app.logText();
    ASSERT_EQ(stored.size(), 1u) << app.logText();
    VXDocumentBase* document = app.open(app.appendToPath(athleteFolder, stored[0]));
    ASSERT_NE(document, nullptr);
    auto const* workout = dynamic_cast<VXWorkoutDocument*>(document);
    EXPECT_TRUE(workout && workout->originalFileContents() == bytes) << "the stored ride is not the whole file";
    document->safeCloseDocument();
}

PiecewiseCase const piecewiseCases[] = {
    {"ReopenedForEachPiece", WritingChild::Style::ReopeningPaced, false, false},
    {"ReopenedForEachPieceOfNoAthlete", WritingChild::Style::ReopeningPaced, true, false},
    {"ReopenedForEachPieceWithoutLeases", WritingChild::Style::ReopeningPaced, false, true},
    {"OneOpenWithoutLeases", WritingChild::Style::Paced, false, true},
    {"OneOpenOfNoAthleteWithoutLeases", WritingChild::Style::Paced, true, true},
};

INSTANTIATE_TEST_SUITE_P(Writers, ImportWrittenPiecewise, testing::ValuesIn(piecewiseCases),
                         [](testing::TestParamInfo<PiecewiseCase> const& info) { return std::string(info.param.name); });

// Files still open for writing are told as waiting in the import's outcome, the status area's text,
// by count and by name, beside the file stored; a run whose every file waits tells no "Imported 0
// of 0 files", nor logs it.
TEST(ImportWaitingFiles, TheOutcomeNamesTheFilesThatWait)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    CoreMovesApp app;
    std::string const why = noLeasesIn(app.importFolder());
    if (!why.empty())
        GTEST_SKIP() << why;
    app.addAthlete("Smith_John", "Smith", "John");
    VXImportOutcome().takeRefused();
    std::string const bytes = readFileBytes(ride);
    std::vector<std::string> const waiting = {"Smith_John_2016_05_02_07_00_00.fit", "Smith_John_2016_05_03_07_00_00.fit"};
    for (bool oneStored : {true, false}) {
        SCOPED_TRACE(oneStored ? "beside a file stored" : "no file but those that wait");
        std::string const stored = "Smith_John_2016_05_01_07_00_00.fit";
        if (oneStored)
            writeFileBytes(app.appendToPath(app.importFolder(), stored), bytes);
        std::vector<std::unique_ptr<WritingChild>> writers;
        for (std::string const& name : waiting) {
            writers.push_back(std::make_unique<WritingChild>(app.appendToPath(app.importFolder(), name), bytes, 1024));
            ASSERT_TRUE(writers.back()->started());
            ASSERT_TRUE(writers.back()->opened());
        }
        std::size_t const logged = app.logLines().size();
        VXImportFilesThread import;
        runToEnd(app, import);
        std::string const told = import.outcome().text();
        EXPECT_EQ(import.outcome().waitingCount(), 2u) << told;
        EXPECT_EQ(import.outcome().failedCount(), 0u) << told;
        std::string const expectedStart = oneStored ? "Imported 1 of 1 files.\n2 files are still being written and wait "
                                                      "for the next import."
                                                    : "2 files are still being written and wait for the next import.";
        EXPECT_EQ(told.substr(0, expectedStart.size()), expectedStart) << told;
        for (std::string const& name : waiting)
            EXPECT_NE(told.find(name + ": It is still being written and waits for the next import."), std::string::npos)
                << told;
        std::vector<std::string> const lines = app.logLines();
        std::size_t counted = 0;
        for (std::size_t i = logged; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].find("Imported 0 of 0"), std::string::npos) << lines[i];
            counted += lines[i].find("IMPORT: 2 files are still being written and wait for the next import.") !=
                               std::string::npos
                           ? 1
                           : 0;
        }
        EXPECT_EQ(counted, 1u) << app.logText();
        // Last first: a child forked later holds the earlier ones' ends of their pipes.
        for (auto writer = writers.rbegin(); writer != writers.rend(); ++writer)
            ASSERT_TRUE((*writer)->finish());
        for (std::string const& name : waiting)
            std::remove(app.appendToPath(app.importFolder(), name).c_str());
    }
}

} // namespace writtenimport
