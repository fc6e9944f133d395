// How failed saves are told: one box for each cause in a run whichever documents meet it, the
// person's edits always, workers' failures by the main thread; and whose the changes are when a
// person's edit races the program's own mark.
#include "SaveFailureTexts.h"
#include "TestDocument.h"

#include "workout/VXSaveTelling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Whose = VXDocumentBase::Whose;

// A reason no other test of the process meets: what a run has told is kept for the whole process.
std::string uniqueReason()
{
    static std::atomic<unsigned> counter{0};
    return "Reason " + std::to_string(counter.fetch_add(1)) + " of this test";
}

VXSaveTelling::Failed failed(std::string const& file, std::string const& reason, Whose whose, bool workout = false)
{
    VXSaveTelling::Failed one;
    one.file = file;
    one.title = file;
    one.error = cannotWrite(file, reason);
    one.whose = whose;
    one.workout = workout;
    return one;
}

size_t countHaving(std::vector<std::string> const& texts, std::string const& part)
{
    size_t count = 0;
    for (std::string const& text : texts)
        count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
}

class SaveTelling : public ::testing::Test {
protected:
    DocumentTestApp app;
};

// Documents of every kind meet two causes in turn: the first of each cause is told, whichever
// kind it is; the others go to the log.
TEST_F(SaveTelling, OneCauseIsToldOnceWhicheverDocumentsMeetIt)
{
    enum Kind { Home, HomeSettings, Athlete, Chart, Workout, Workouts };
    struct Step {
        Kind kind;
        int cause; // 0 or 1
        char const* toldAs; // the box's words, or null when none comes
    };
    struct Case {
        char const* name;
        std::vector<Step> steps;
    };
    char const* const programs = "nothing of yours goes with it";
    char const* const settings = "are not kept";
    Case const cases[] = {
        {"the home file first",
         {{Home, 0, programs}, {Workout, 0, nullptr}, {Workouts, 0, nullptr}, {Chart, 0, nullptr},
          {Athlete, 1, programs}, {Workout, 1, nullptr}, {HomeSettings, 1, nullptr}}},
        {"a workout first", {{Workout, 0, "1 workout could not be saved"}, {Home, 0, nullptr}, {Chart, 0, nullptr}}},
        {"a batch of workouts first",
         {{Workouts, 0, "2 workouts could not be saved"}, {Athlete, 0, nullptr}, {Workout, 1, "1 workout"}}},
        {"window settings first", {{HomeSettings, 0, settings}, {Athlete, 0, nullptr}, {Workouts, 0, nullptr}}},
    };
    int file = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const reasons[2] = {uniqueReason(), uniqueReason()};
        for (Step const& step : c.steps) {
            SCOPED_TRACE(step.kind);
            size_t const before = app.alerts().size();
            std::string const path = "/store/told/" + std::to_string(++file);
            std::string const& reason = reasons[step.cause];
            switch (step.kind) {
            case Home:
                VXSaveTelling::tell(failed(path + ".zyl4home", reason, Whose::Program), false);
                break;
            case HomeSettings:
                VXSaveTelling::tell(failed(path + ".zyl4home", reason, Whose::WindowSettings), false);
                break;
            case Athlete:
                VXSaveTelling::tell(failed(path + ".zyl4athlete", reason, Whose::Program), true);
                break;
            case Chart:
                VXSaveTelling::tell(failed(path + ".zyl4chart", reason, Whose::Program), true);
                break;
            case Workout:
                VXSaveTelling::tell(failed(path + ".zyl4", reason, Whose::Program, true), false);
                break;
            case Workouts: {
                VXSaveFailures batch;
                batch.add(path + "a.zyl4", cannotWrite(path + "a.zyl4", reason));
                batch.add(path + "b.zyl4", cannotWrite(path + "b.zyl4", reason));
                VXSaveTelling::tell(batch);
                break;
            }
            }
            std::vector<std::string> const alerts = app.alerts();
            ASSERT_EQ(alerts.size(), before + (step.toldAs ? 1 : 0)) << (alerts.empty() ? "" : alerts.back());
            if (step.toldAs) {
                EXPECT_NE(alerts.back().find(step.toldAs), std::string::npos) << alerts.back();
                EXPECT_NE(alerts.back().find(reason), std::string::npos) << alerts.back();
                EXPECT_EQ(alerts.back().find("lost"), std::string::npos) << alerts.back();
            }
        }
    }
}

// Window settings the person chose are not made again: their box says so, and promises nothing.
TEST_F(SaveTelling, WindowSettingsAreToldAsNotKept)
{
    VXSaveTelling::tell(failed("/store/w/ZYL4.zyl4home", uniqueReason(), Whose::WindowSettings), false);
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts().back().find("not kept"), std::string::npos) << app.alerts().back();
    EXPECT_EQ(app.alerts().back().find("makes it again"), std::string::npos) << app.alerts().back();
    VXSaveTelling::tell(failed("/store/p/ZYL4.zyl4home", uniqueReason(), Whose::Program), false);
    ASSERT_EQ(app.alerts().size(), 2u);
    EXPECT_NE(app.alerts().back().find("makes it again"), std::string::npos) << app.alerts().back();
}

// A box not shown by the run's end outlives it unless all it tells of is what the program makes
// again by itself: the person's edits and the window settings she chose go nowhere else.
TEST_F(SaveTelling, OnlyABoxAboutWhatTheProgramMakesAgainEndsWithTheRun)
{
    struct Case {
        char const* file;
        Whose whose;
        bool workout;
        bool closed;
        bool batch; // the figures of workouts a refresh brought
    };
    Case const cases[] = {
        {"/store/kept/ZYL4.zyl4home", Whose::Program, false, false, false},
        {"/store/kept/ZYL4.zyl4home", Whose::WindowSettings, false, false, false},
        {"/store/kept/Ria.zyl4athlete", Whose::Person, false, false, false},
        {"/store/kept/Ria.zyl4athlete", Whose::Person, false, true, false},
        {"/store/kept/Week.zyl4chart", Whose::Program, false, true, false},
        {"/store/kept/2018/a.zyl4", Whose::Program, true, false, false},
        {"/store/kept/2018/b.zyl4", Whose::Person, true, false, false},
        {"/store/kept/2018/c.zyl4", Whose::Program, true, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " whose " + std::to_string(int(c.whose)) + (c.closed ? " closed" : "") +
                     (c.batch ? " in a batch" : ""));
        std::string const reason = uniqueReason();
        size_t const before = app.alerts().size(), droppedBefore = app.alertsForThisRunOnly().size();
        if (c.batch) {
            VXSaveFailures batch;
            batch.add(c.file, cannotWrite(c.file, reason));
            VXSaveTelling::tell(batch);
        } else {
            VXSaveTelling::tell(failed(c.file, reason, c.whose, c.workout), c.closed);
        }
        std::vector<std::string> const alerts = app.alerts(), dropped = app.alertsForThisRunOnly();
        ASSERT_EQ(alerts.size(), before + 1);
        bool const remade = c.whose == Whose::Program;
        ASSERT_EQ(dropped.size(), droppedBefore + (remade ? 1 : 0)) << alerts.back();
        if (remade)
            EXPECT_EQ(dropped.back(), alerts.back());
    }
}

// The person's edits: while the document stays open (a window lets it go at every click), told
// once for the file and its cause; when it closes with them, told lost every time, also of a
// cause told before. Their box tells the cause to the program's changes as well.
TEST_F(SaveTelling, APersonsEditsAreToldLostEachTimeAndWhileOpenOnceForTheirCause)
{
    std::string const reason = uniqueReason(), other = uniqueReason();
    std::string const file = "/store/person/Ria.zyl4athlete";
    VXSaveTelling::tell(failed(file, reason, Whose::Person), false);
    VXSaveTelling::tell(failed(file, reason, Whose::Person), false);
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts().back().rfind("Unable to save " + file, 0), 0u) << app.alerts().back();
    VXSaveTelling::tell(failed(file, other, Whose::Person), false);
    EXPECT_EQ(app.alerts().size(), 2u) << "another cause is news";
    VXSaveTelling::tell(failed("/store/person/2018/a.zyl4", reason, Whose::Program, true), false);
    EXPECT_EQ(app.alerts().size(), 2u) << "the person's box told the cause";
    for (int close = 0; close < 2; ++close)
        VXSaveTelling::tell(failed(file, reason, Whose::Person), true);
    ASSERT_EQ(app.alerts().size(), 4u);
    EXPECT_NE(app.alerts().back().find("are lost:\n" + file + "\n" + cannotWrite(file, reason)), std::string::npos)
        << app.alerts().back();
}

// Once every file that failed for a cause has been saved, the cause is news again.
TEST_F(SaveTelling, ACauseIsNewsAgainOnceEveryFileThatFailedSoIsSaved)
{
    std::string const reason = uniqueReason();
    std::string const home = "/store/news/ZYL4.zyl4home", athlete = "/store/news/Ria.zyl4athlete";
    VXSaveTelling::tell(failed(home, reason, Whose::Program), false);
    VXSaveTelling::tell(failed(athlete, reason, Whose::Program), false);
    ASSERT_EQ(app.alerts().size(), 1u);
    VXSaveTelling::saved(home);
    VXSaveTelling::tell(failed(home, reason, Whose::Program), false);
    EXPECT_EQ(app.alerts().size(), 1u) << "the athlete still fails so";
    VXSaveTelling::saved(home);
    VXSaveTelling::saved(athlete);
    VXSaveTelling::tell(failed(athlete, reason, Whose::Program), false);
    EXPECT_EQ(app.alerts().size(), 2u);
}

// A cache holds only what the program makes again: its failure goes to the log alone.
TEST_F(SaveTelling, ACacheIsOnlyLogged)
{
    VXSaveTelling::Failed cache = failed("/store/cache/Cache/X.zyl4cache", uniqueReason(), Whose::Program);
    cache.cache = true;
    VXSaveTelling::tell(cache, true);
    EXPECT_TRUE(app.alerts().empty()) << app.alerts().front();
    EXPECT_NE(app.logText().find("X.zyl4cache is not written"), std::string::npos) << app.logText();
}

// A worker has nobody to tell: what it meets is left, noted as told by nobody, and the main
// thread's next telling shows it, once for its cause. A look from the worker notes nothing.
TEST_F(SaveTelling, AWorkersFailuresWaitForTheMainThread)
{
    std::string const reason = uniqueReason();
    VXSaveFailures pass;
    pass.add("/store/worker/a.zyl4", cannotWrite("/store/worker/a.zyl4", reason));
    pass.add("/store/worker/b.zyl4", cannotWrite("/store/worker/b.zyl4", reason));
    std::thread([&pass, &reason] {
        EXPECT_EQ(VXSaveTelling::untold(pass).count(), 2u);
        VXSaveTelling::tell(pass);
        VXSaveTelling::tell(failed("/store/worker/Ria.zyl4athlete", reason, Whose::Program), false);
        VXSaveTelling::tellLeft();
        EXPECT_EQ(VXSaveTelling::untold(pass).count(), 2u);
    }).join();
    EXPECT_TRUE(app.alerts().empty()) << "a worker has no box to show";
    VXSaveTelling::tellLeft();
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts().back().find(reason), std::string::npos) << app.alerts().back();
    EXPECT_EQ(VXSaveTelling::untold(pass).count(), 0u);
    VXSaveTelling::tellLeft();
    EXPECT_EQ(app.alerts().size(), 1u);
}

// The import, the sync and the main thread meet one cause at once: one box.
TEST_F(SaveTelling, ThreadsMeetingOneCauseAtOnceShowOneBox)
{
    std::string const reason = uniqueReason();
    constexpr int threads = 4;
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &reason, &ready] {
            ++ready;
            while (ready.load() < threads + 1) {
            }
            for (int i = 0; i < 50; ++i) {
                std::string const file = "/store/many/" + std::to_string(t) + "-" + std::to_string(i) + ".zyl4";
                VXSaveTelling::tell(failed(file, reason, Whose::Program, true), false);
            }
        });
    ++ready;
    while (ready.load() < threads + 1) {
    }
    for (int i = 0; i < 50; ++i) {
        VXSaveTelling::tell(failed("/store/many/main-" + std::to_string(i) + ".zyl4athlete", reason, Whose::Program),
                            false);
        VXSaveTelling::tellLeft();
    }
    for (std::thread& worker : workers)
        worker.join();
    VXSaveTelling::tellLeft();
    EXPECT_EQ(countHaving(app.alerts(), reason), 1u);
}

// A close whose save fails tells by whose changes went: the program's figures of a workout once
// for their cause, the person's edits as lost.
TEST_F(SaveTelling, ACloseTellsByWhoseChangesWent)
{
    std::string const reason = uniqueReason();
    for (bool persons : {false, true}) {
        SCOPED_TRACE(persons ? "the person's edits" : "the program's changes");
        std::string const path = std::string("/store/closing/") + (persons ? "p" : "q") + ".zyl4";
        auto* document = new TestDocument(path, "workoutdocument");
        document->incrementReference();
        document->setModifiedByProgram();
        if (persons)
            document->setDocumentModified(true);
        document->setFailSave(cannotWrite(path, reason));
        size_t const before = app.alerts().size();
        document->unsafeCloseDocument();
        ASSERT_EQ(app.alerts().size(), before + 1);
        std::string const told = app.alerts().back();
        EXPECT_EQ(told.find("lost") != std::string::npos, persons) << told;
        if (!persons) {
            EXPECT_EQ(told.rfind("1 workout could not be saved: ", 0), 0u) << told;
        }
    }
}

// A document whose platform flag is set by the program's mark while a person's edit lands on
// another thread at a chosen moment of it.
class RacedDocument : public TestDocument {
public:
    using TestDocument::TestDocument;
    void setDocumentModified(bool modified) override
    {
        bool const marking = modified && std::this_thread::get_id() == programThread;
        if (marking && personLands == Lands::BeforeTheFlag)
            personEdits();
        TestDocument::setDocumentModified(modified);
        if (marking && personLands == Lands::AfterTheFlag)
            personEdits();
    }
    // The person's edit, on a thread of its own.
    void personEdits()
    {
        std::thread([this] { setDocumentModified(true); }).join();
    }

    enum class Lands { Before, BeforeTheFlag, AfterTheFlag, After };
    Lands personLands = Lands::Before;
    std::thread::id programThread;
};

// Whenever the person's edit lands, before, within or after the program's mark on another
// thread, the changes stay the person's, and a close that cannot save them tells them lost.
TEST(WhoseChanges, APersonsEditRacingTheProgramsMarkStaysThePersons)
{
    DocumentTestApp app;
    using Lands = RacedDocument::Lands;
    struct Case {
        char const* name;
        Lands lands;
    };
    Case const cases[] = {
        {"before the mark", Lands::Before},
        {"within the mark, before the flag is set", Lands::BeforeTheFlag},
        {"within the mark, after the flag is set", Lands::AfterTheFlag},
        {"after the mark", Lands::After},
    };
    std::string const reason = uniqueReason();
    int file = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const path = "/store/race/" + std::to_string(++file) + ".zyl4athlete";
        auto* document = new RacedDocument(path, "athletedocument");
        document->incrementReference();
        document->personLands = c.lands;
        std::thread([document] {
            document->programThread = std::this_thread::get_id();
            if (document->personLands == Lands::Before)
                document->personEdits();
            document->setModifiedByProgram();
            if (document->personLands == Lands::After)
                document->personEdits();
            document->programThread = std::thread::id();
        }).join();
        EXPECT_EQ(document->whoseChanges(), Whose::Person);
        document->setFailSave(cannotWrite(path, reason));
        size_t const before = app.alerts().size();
        document->unsafeCloseDocument();
        ASSERT_EQ(app.alerts().size(), before + 1);
        EXPECT_NE(app.alerts().back().find("could not be saved and are lost"), std::string::npos) << app.alerts().back();
    }

    // The two at once, many times over, without a chosen moment: each round the program marks the
    // clean document on its thread as the person edits it on this one.
    constexpr int rounds = 2000;
    TestDocument document("/store/race/loop.zyl4athlete", "athletedocument");
    std::atomic<int> started{-1}, marked{-1};
    std::thread program([&] {
        for (int round = 0; round < rounds; ++round) {
            while (started.load() < round)
                std::this_thread::yield();
            document.setModifiedByProgram();
            marked.store(round);
        }
    });
    int misread = 0;
    for (int round = 0; round < rounds; ++round) {
        document.setDocumentModified(false);
        started.store(round);
        document.setDocumentModified(true);
        while (marked.load() < round)
            std::this_thread::yield();
        misread += document.whoseChanges() == Whose::Person ? 0 : 1;
    }
    program.join();
    EXPECT_EQ(misread, 0) << "a person's edit was taken for the program's";
}

} // namespace
