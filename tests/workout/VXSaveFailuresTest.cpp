// The workouts a batch of saves left unsaved: the one text that tells of them, what a run has told
// already, and whose changes a document that could not be saved holds.
#include "TestDocument.h"

#include "workout/VXSaveFailures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Paths no other test of the process tells of: what a run has told is kept for the whole process.
std::string uniquePath(std::string const& name)
{
    static std::atomic<unsigned> counter{0};
    return "/store/told-" + std::to_string(counter.fetch_add(1)) + "/" + name;
}

std::string cannotWrite(std::string const& path, std::string const& reason)
{
    return "The file \"" + path + "\" cannot be written: " + reason + ".";
}

struct TextCase {
    char const* name;
    std::vector<VXSaveFailures::Failure> failures;
    std::string expected;
};

TEST(SaveFailuresText, OneReasonIsToldAsBeforeAndDifferentReasonsAreCounted)
{
    std::string const folderRefused = "The folder \"/s/2018\" takes no new file: Operation not permitted.";
    std::string const unread = "The workout could not be read completely, so it is not saved.";
    TextCase const cases[] = {
        {"one failure that names its file", {{"/s/2018/a.zyl4", cannotWrite("/s/2018/a.zyl4", "File too large")}},
         "1 workout could not be saved: The file \"/s/2018/a.zyl4\" cannot be written: File too large."},
        {"one failure that does not name its file", {{"/s/2018/a.zyl4", folderRefused}},
         "1 workout could not be saved: \"/s/2018/a.zyl4\": " + folderRefused},
        {"the same reason for several files, each named by its own text",
         {{"/s/2019/a.zyl4", cannotWrite("/s/2019/a.zyl4", "File too large")},
          {"/s/2019/b.zyl4", cannotWrite("/s/2019/b.zyl4", "File too large")},
          {"/s/2019/c.zyl4", cannotWrite("/s/2019/c.zyl4", "File too large")}},
         "3 workouts could not be saved: The file \"/s/2019/a.zyl4\" cannot be written: File too large."},
        {"the same reason for several files, none named by it",
         {{"/s/2018/a.zyl4", folderRefused}, {"/s/2018/b.zyl4", folderRefused}},
         "2 workouts could not be saved: \"/s/2018/a.zyl4\": " + folderRefused},
        {"two reasons, each counted with its first file",
         {{"/s/2018/a.zyl4", folderRefused},
          {"/s/2019/b.zyl4", cannotWrite("/s/2019/b.zyl4", "File too large")},
          {"/s/2018/c.zyl4", folderRefused},
          {"/s/2019/d.zyl4", cannotWrite("/s/2019/d.zyl4", "File too large")},
          {"/s/2019/e.zyl4", cannotWrite("/s/2019/e.zyl4", "File too large")}},
         "5 workouts could not be saved: 2 of them, the first: \"/s/2018/a.zyl4\": The folder \"/s/2018\" takes no "
         "new file: Operation not permitted; 3 of them, the first: The file \"/s/2019/b.zyl4\" cannot be written: "
         "File too large."},
        {"the same system cause with another text is another reason",
         {{"/s/2018/a.zyl4", folderRefused},
          {"/s/2019/b.zyl4", cannotWrite("/s/2019/b.zyl4", "Operation not permitted")},
          {"/s/2019/c.zyl4", unread}},
         "3 workouts could not be saved: 1 of them: \"/s/2018/a.zyl4\": The folder \"/s/2018\" takes no new file: "
         "Operation not permitted; 1 of them: The file \"/s/2019/b.zyl4\" cannot be written: Operation not "
         "permitted; 1 of them: \"/s/2019/c.zyl4\": " + unread},
        {"a file that fails twice is one workout",
         {{"/s/2018/a.zyl4", folderRefused}, {"/s/2018/a.zyl4", unread}},
         "1 workout could not be saved: \"/s/2018/a.zyl4\": " + folderRefused},
        {"saves without a file of their own are each counted",
         {{"", "No space left on device"}, {"", "No space left on device"}},
         "2 workouts could not be saved: No space left on device"},
    };
    for (TextCase const& c : cases) {
        SCOPED_TRACE(c.name);
        VXSaveFailures failures;
        for (VXSaveFailures::Failure const& failure : c.failures)
            failures.add(failure.file, failure.error);
        EXPECT_EQ(failures.text(), c.expected);
    }
    EXPECT_EQ(VXSaveFailures().text(), "");
}

// A batch merged into another keeps the order the files failed in and each file's first failure.
TEST(SaveFailuresText, AMergedBatchKeepsEachFilesFirstFailure)
{
    VXSaveFailures pass;
    pass.add("/s/2018/a.zyl4", "first");
    VXSaveFailures refresh;
    refresh.add("/s/2018/b.zyl4", "second");
    refresh.add("/s/2018/a.zyl4", "again");
    pass.add(refresh);
    ASSERT_EQ(pass.count(), 2u);
    EXPECT_EQ(pass.failures()[0].file, "/s/2018/a.zyl4");
    EXPECT_EQ(pass.failures()[0].error, "first");
    EXPECT_EQ(pass.failures()[1].file, "/s/2018/b.zyl4");
}

class SaveFailuresTold : public ::testing::Test {
protected:
    DocumentTestApp app;
};

// What the run told is told no more, whichever batch tells it; a file that newly fails is told
// with the count of the new ones; a file saved since is told again.
TEST_F(SaveFailuresTold, EachFileIsToldOnceUntilItIsSaved)
{
    std::string const a = uniquePath("a.zyl4"), b = uniquePath("b.zyl4"), c = uniquePath("c.zyl4");
    VXSaveFailures first;
    first.add(a, "refused");
    first.add(b, "refused");
    first.tellUntold();
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts().back().rfind("2 workouts could not be saved: ", 0), 0u) << app.alerts().back();

    // Another batch (another window, the athlete opened anew) meets the same failures.
    VXSaveFailures again;
    again.add(b, "refused");
    again.add(a, "refused");
    again.tellUntold();
    EXPECT_EQ(app.alerts().size(), 1u);

    // One more fails: only it is told.
    VXSaveFailures more;
    more.add(a, "refused");
    more.add(c, "refused");
    more.add(b, "refused");
    more.tellUntold();
    ASSERT_EQ(app.alerts().size(), 2u);
    EXPECT_EQ(app.alerts().back(), "1 workout could not be saved: \"" + c + "\": refused");

    // A save of a passes: its next failure is told again, the others' are not.
    VXSaveFailures::saved(a);
    more.tellUntold();
    ASSERT_EQ(app.alerts().size(), 3u);
    EXPECT_EQ(app.alerts().back(), "1 workout could not be saved: \"" + a + "\": refused");
}

// A worker has nobody to tell: it notes nothing, so the main thread tells of the files later.
TEST_F(SaveFailuresTold, AWorkerTellsNothingAndNotesNothing)
{
    VXSaveFailures failures;
    failures.add(uniquePath("a.zyl4"), "refused");
    std::thread([&failures] { failures.tellUntold(); }).join();
    EXPECT_TRUE(app.alerts().empty());
    failures.tellUntold();
    EXPECT_EQ(app.alerts().size(), 1u);
}

// The refreshes of the main, import and sync threads take the same files at once: each file is
// taken as untold by exactly one of them.
TEST_F(SaveFailuresTold, ThreadsTakingTheSameFilesAtOnceTakeEachOnce)
{
    VXSaveFailures failures;
    for (int i = 0; i < 200; ++i)
        failures.add(uniquePath("w" + std::to_string(i) + ".zyl4"), "refused");
    constexpr int threads = 4;
    std::vector<VXSaveFailures> taken(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&failures, &taken, t] { taken[size_t(t)] = failures.takeUntold(); });
    for (std::thread& worker : workers)
        worker.join();
    VXSaveFailures all;
    size_t total = 0;
    for (VXSaveFailures const& one : taken) {
        total += one.count();
        all.add(one);
    }
    EXPECT_EQ(total, failures.count());
    EXPECT_EQ(all.count(), failures.count());
}

// Whose changes wait: the program's own update marks a clean document as holding the program's
// changes only; a change of the person's, before or after, makes them the person's; a save ends
// them.
TEST(ProgramsChanges, OnlyTheProgramsOwnUpdateOfACleanDocumentCounts)
{
    struct Step {
        char const* name;
        void (*run)(TestDocument& document);
        bool modified;
        bool programsOnly;
    };
    auto const program = [](TestDocument& document) { document.setModifiedByProgram(); };
    auto const person = [](TestDocument& document) { document.setDocumentModified(true); };
    auto const saved = [](TestDocument& document) { document.setDocumentModified(false); };
    std::vector<std::vector<Step>> const sequences = {
        {{"the program's update", program, true, true}, {"another update", program, true, true}},
        {{"the program's update", program, true, true}, {"then an edit", person, true, false},
         {"then another update", program, true, false}},
        {{"an edit", person, true, false}, {"then the program's update", program, true, false}},
        {{"an edit", person, true, false}, {"saved", saved, false, false},
         {"then the program's update", program, true, true}},
    };
    for (std::vector<Step> const& sequence : sequences) {
        TestDocument document("/store/a/2018/w.zyl4", "workoutdocument");
        for (Step const& step : sequence) {
            SCOPED_TRACE(step.name);
            step.run(document);
            EXPECT_EQ(document.documentModified(), step.modified);
            EXPECT_EQ(document.changesAreTheProgramsOnly(), step.programsOnly);
        }
    }
    // A read-only document takes no change, not even the program's.
    TestDocument readOnly("/store/a/2018/r.zyl4", "workoutdocument");
    readOnly.setReadOnly(true);
    readOnly.setModifiedByProgram();
    EXPECT_FALSE(readOnly.documentModified());
    EXPECT_FALSE(readOnly.changesAreTheProgramsOnly());
}

// A document that closes with changes it could not save hands the program's own to whoever
// makes them again, and nothing of the person's.
class ClosingDocument : public TestDocument {
public:
    using TestDocument::TestDocument;
    void programChangesLeftUnsaved(std::string const& error) override { left->push_back(error); }
    std::vector<std::string>* left = nullptr;
};

TEST(ProgramsChanges, AClosingSaveThatFailsHandsOnlyTheProgramsChangesOn)
{
    DocumentTestApp app;
    for (bool persons : {false, true}) {
        SCOPED_TRACE(persons ? "the person's edits" : "the program's changes");
        std::vector<std::string> left;
        auto* document = new ClosingDocument("/store/a/2018/w.zyl4", "workoutdocument");
        document->left = &left;
        document->incrementReference();
        document->setModifiedByProgram();
        if (persons)
            document->setDocumentModified(true);
        document->setFailSave("The folder \"/store/a/2018\" takes no new file: Operation not permitted.");
        document->unsafeCloseDocument();
        EXPECT_EQ(left.size(), persons ? 0u : 1u);
        if (!persons && !left.empty()) {
            EXPECT_EQ(left.front(), "The folder \"/store/a/2018\" takes no new file: Operation not permitted.");
        }
    }
}

} // namespace
