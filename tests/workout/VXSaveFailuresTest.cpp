// The workouts a batch of saves left unsaved: the one text that tells of them; and whose changes
// a document that could not be saved holds.
#include "SaveFailureTexts.h"
#include "TestDocument.h"

#include "workout/VXSaveFailures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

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

// One cause, whichever file or folder it befalls: the names a text quotes are left out, and the
// rest of the text (the system's reason, what was refused) tells causes apart.
TEST(SaveFailuresText, ACauseIsTheTextWithoutTheNamesItQuotes)
{
    struct Case {
        char const* name;
        VXSaveFailures::Failure a, b;
        bool same;
    };
    Case const cases[] = {
        {"one reason in two folders", {"/s/2018/a.zyl4", "The folder \"/s/2018\" takes no new file: Read-only file system."},
         {"/s/Ria.zyl4athlete", "The folder \"/s\" takes no new file: Read-only file system."}, true},
        {"one reason for two files", {"/s/a.zyl4", cannotWrite("/s/a.zyl4", "File too large")},
         {"/t/b.zyl4home", cannotWrite("/t/b.zyl4home", "File too large")}, true},
        {"a file that names itself unquoted", {"/s/a.zyl4", "/s/a.zyl4 is locked."}, {"/s/b.zyl4", "/s/b.zyl4 is locked."},
         true},
        {"another system reason", {"/s/a.zyl4", cannotWrite("/s/a.zyl4", "File too large")},
         {"/s/b.zyl4", cannotWrite("/s/b.zyl4", "No space left on device")}, false},
        {"the same reason of a file and of a folder",
         {"/s/a.zyl4", cannotWrite("/s/a.zyl4", "Operation not permitted")},
         {"/s/b.zyl4", "The folder \"/s\" takes no new file: Operation not permitted."}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VXSaveFailures::causeOf(c.a.file, c.a.error) == VXSaveFailures::causeOf(c.b.file, c.b.error), c.same);
    }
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

// A store that took no write (a full disk, a quota, a read-only store): the refresh tries no
// further save, and the files it left are counted with the refusal as one cause. Each file's
// text names that file alone.
TEST(SaveFailuresText, AStoreThatRefusedAWriteIsOneCauseAndNoFileNamesAnother)
{
    std::string const full = "No space left on device";
    std::string const first = "/s/2016/Weather.zyl4";
    VXSaveFailures::Failure const refusal{first, cannotWrite(first, full)};
    std::string const notTried = "Not tried after the store refused a write: " + full + ".";
    std::string const folderRefused = "The folder \"/s/2018\" takes no new file: Operation not permitted.";
    struct Case {
        char const* name;
        bool refused;             // the refusal itself is listed first
        std::vector<char const*> untried;
        std::vector<VXSaveFailures::Failure> others; // failures of other causes, listed last
        std::string expected;
    };
    Case const cases[] = {
        {"the refusal alone", true, {}, {}, "1 workout could not be saved: " + cannotWrite(first, full)},
        {"the refusal and the files left untried", true,
         {"/s/2017/IpBike-HRV-Data.zyl4", "/s/2017/b.zyl4", "/s/2018/c.zyl4"}, {},
         "4 workouts could not be saved: " + cannotWrite(first, full)},
        {"one file left untried, the refusal told before", false, {"/s/2017/IpBike-HRV-Data.zyl4"}, {},
         "1 workout could not be saved: \"/s/2017/IpBike-HRV-Data.zyl4\": " + notTried},
        {"files left untried, the refusal told before", false, {"/s/2017/a.zyl4", "/s/2017/b.zyl4"}, {},
         "2 workouts could not be saved: \"/s/2017/a.zyl4\": " + notTried},
        {"another cause before the refusal stays its own", true, {"/s/2017/a.zyl4"},
         {{"/s/2018/d.zyl4", folderRefused}},
         "3 workouts could not be saved: 2 of them, the first: The file \"" + first + "\" cannot be written: " + full +
             "; 1 of them: \"/s/2018/d.zyl4\": " + folderRefused},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        VXSaveFailures failures;
        if (c.refused)
            failures.add(refusal.file, refusal.error);
        for (char const* file : c.untried)
            failures.addNotTried(file, refusal, ENOSPC);
        for (VXSaveFailures::Failure const& other : c.others)
            failures.add(other.file, other.error);
        EXPECT_EQ(failures.text(), c.expected);
        // Each file's own text names no other file.
        for (VXSaveFailures::Failure const& failure : failures.failures())
            for (VXSaveFailures::Failure const& other : failures.failures())
                if (other.file != failure.file) {
                    EXPECT_EQ(failure.error.find(other.file), std::string::npos) << failure.error;
                }
    }
    // Without a system cause the text still says why.
    VXSaveFailures bare;
    bare.addNotTried("/s/2017/a.zyl4", refusal, 0);
    EXPECT_EQ(bare.text(), "1 workout could not be saved: \"/s/2017/a.zyl4\": Not tried after the store refused a write.");
}

// Whose changes wait: the program's own update marks a clean document as holding the program's
// changes only; a window setting the person chose raises that, and a change of the person's,
// before or after, makes them the person's; a save ends them.
TEST(ProgramsChanges, OnlyTheProgramsOwnUpdateOfACleanDocumentCounts)
{
    using Whose = VXDocumentBase::Whose;
    struct Step {
        char const* name;
        void (*run)(TestDocument& document);
        bool modified;
        Whose whose;
    };
    auto const program = [](TestDocument& document) { document.setModifiedByProgram(); };
    auto const setting = [](TestDocument& document) { document.setModifiedByWindowSettings(); };
    auto const person = [](TestDocument& document) { document.setDocumentModified(true); };
    auto const saved = [](TestDocument& document) { document.setDocumentModified(false); };
    std::vector<std::vector<Step>> const sequences = {
        {{"the program's update", program, true, Whose::Program}, {"another update", program, true, Whose::Program}},
        {{"the program's update", program, true, Whose::Program}, {"then an edit", person, true, Whose::Person},
         {"then another update", program, true, Whose::Person}},
        {{"an edit", person, true, Whose::Person}, {"then the program's update", program, true, Whose::Person}},
        {{"an edit", person, true, Whose::Person}, {"saved", saved, false, Whose::Nobody},
         {"then the program's update", program, true, Whose::Program}},
        {{"the program's update", program, true, Whose::Program},
         {"then a window setting", setting, true, Whose::WindowSettings},
         {"then another update", program, true, Whose::WindowSettings}, {"then an edit", person, true, Whose::Person},
         {"then a window setting", setting, true, Whose::Person}},
        {{"a window setting", setting, true, Whose::WindowSettings}, {"saved", saved, false, Whose::Nobody}},
    };
    for (std::vector<Step> const& sequence : sequences) {
        TestDocument document("/store/a/2018/w.zyl4", "workoutdocument");
        for (Step const& step : sequence) {
            SCOPED_TRACE(step.name);
            step.run(document);
            EXPECT_EQ(document.documentModified(), step.modified);
            EXPECT_EQ(document.whoseChanges(), step.whose);
            EXPECT_EQ(document.changesAreTheProgramsOnly(), step.whose == Whose::Program);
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

// A cache holds only what the program makes again from other files: whatever changed it, a close
// that cannot save it hands its changes to the program, never to the box of lost changes.
class ClosingCache : public ClosingDocument {
public:
    using ClosingDocument::ClosingDocument;
    bool holdsOnlyWhatTheProgramMakes() const override { return true; }
    void personsChangesLost(std::string const& error) override { lost->push_back(error); }
    std::vector<std::string>* lost = nullptr;
};

TEST(ProgramsChanges, ACacheThatCannotBeSavedLosesNothingOfThePersons)
{
    DocumentTestApp app;
    std::vector<std::string> left, lost;
    auto* cache = new ClosingCache("/store/a/Cache/X.zyl4cache", "cachedocument");
    cache->left = &left;
    cache->lost = &lost;
    cache->incrementReference();
    cache->setDocumentModified(true);
    EXPECT_TRUE(cache->changesAreTheProgramsOnly());
    cache->setFailSave("The folder \"/store/a/Cache\" takes no new file: Operation not permitted.");
    cache->unsafeCloseDocument();
    EXPECT_EQ(left.size(), 1u);
    EXPECT_TRUE(lost.empty());

    // A clean cache has no changes at all.
    ClosingCache clean("/store/a/Cache/Y.zyl4cache", "cachedocument");
    EXPECT_FALSE(clean.changesAreTheProgramsOnly());
}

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
