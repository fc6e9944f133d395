// Boxes held for after a close, a lock or the quit: each is kept on disk from the moment it is
// held until it has shown, in a file of its run's own, or until a save carried the person's edits
// it tells of; the next start shows what runs that ended kept, once, in one box, and a damaged
// file of them floods nothing.
#include "ShellStore.h"

#include "BVKeptAlerts.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXFileHelpers.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXSaveTelling.h"
#include "workout/VXWorkoutDocument.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

class HeldAlerts : public ShellDocuments {
protected:
    void SetUp() override
    {
        ShellDocuments::SetUp();
        // Boxes an earlier test left held are answered first: this run's file is the tests' own.
        app->tellHeldAlertsAtTheEnd(true);
        messages.clear();
        ASSERT_FALSE(keptFileExists()) << keptFile();
        removeKeptFiles();
    }
    void TearDown() override
    {
        // What a failed test left held is answered, so that nothing of it stays kept.
        app->tellHeldAlertsAtTheEnd(true);
        removeKeptFiles();
        ShellDocuments::TearDown();
    }

    // This run's own files: its boxes and its lock.
    bool ownFile(QString const& path) const
    {
        std::string const kept = app->keptAlertsPath();
        std::string const lock = kept.substr(0, kept.size() - std::string(BVKeptAlerts::keptSuffix).size()) +
                                 BVKeptAlerts::lockSuffix;
        return path.toStdString() == kept || path.toStdString() == lock;
    }

    // Every kept file but this run's own, which the test's own boxes use.
    void removeKeptFiles() const
    {
        for (std::string const& name : otherKeptFiles())
            QFile::remove(QString::fromStdString(app->logsPath() + "/" + name));
    }

    bool keptFileExists() const { return QFile::exists(QString::fromStdString(app->keptAlertsPath())); }
    std::string keptFile() const { return read(app->keptAlertsPath()); }

    static std::string read(std::string const& path)
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return std::string();
        QByteArray const bytes = file.readAll();
        return std::string(bytes.constData(), size_t(bytes.size()));
    }

    // The files in the log folder that kept boxes use, this run's own aside.
    std::vector<std::string> otherKeptFiles() const
    {
        std::vector<std::string> names;
        QDir const logs(QString::fromStdString(app->logsPath()));
        for (QString const& name : logs.entryList({QStringLiteral("zyl4.untold*")}, QDir::Files | QDir::Hidden))
            if (!ownFile(logs.filePath(name)))
                names.push_back(name.toStdString());
        return names;
    }

    // A file as a run that ended left it.
    void writeEndedRun(std::string const& run, std::string const& bytes) const
    {
        std::string error;
        ASSERT_TRUE(stringToFile(app->logsPath() + "/" + BVKeptAlerts::prefix + run + BVKeptAlerts::keptSuffix, bytes,
                                 error))
            << error;
    }

    // The start's telling of what ended runs kept, and the boxes that showed.
    std::vector<std::string> tellKept()
    {
        messages.clear();
        app->tellKeptAlerts();
        deliverHeldWork();
        return messages;
    }

    std::string logText() const { return read(app->logsPath() + "/zyl4.log"); }
};

std::string lostText(std::string const& file)
{
    return "The changes to this document could not be saved and are lost:\n" + file + "\nrefused";
}

// A box asked for inside a close waits until the close has ended, and is on disk, in this run's
// own file, from the moment it was held: a quit cut before the box showed leaves it for the next
// start. Once it has shown, nothing of it is kept.
TEST_F(HeldAlerts, ABoxIsKeptFromTheMomentItIsHeldUntilItHasShown)
{
    std::string const lost = lostText(folder.filePath("a.zyl4").toStdString());
    {
        VXDocumentBase::ClosingScope const closing;
        app->alert(lost);
        ASSERT_TRUE(keptFileExists()) << "the held box was not kept at once";
    }
    EXPECT_TRUE(messages.empty()) << "a box came inside a close";
    std::string const kept = keptFile();
    EXPECT_NE(kept.find("are lost:\\n"), std::string::npos) << kept;
    deliverHeldWork();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(), lost);
    EXPECT_FALSE(keptFileExists()) << keptFile();
}

// The quit's end with a person there shows what is held, and keeps nothing once answered; with
// nobody there (a signal) it shows nothing and the boxes stay kept.
TEST_F(HeldAlerts, AQuitWithAPersonThereShowsWhatIsHeld)
{
    {
        VXDocumentBase::ClosingScope const closing;
        app->alert("first");
        app->alert("second");
    }
    app->tellHeldAlertsAtTheEnd(false);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(keptFileExists());
    app->tellHeldAlertsAtTheEnd(true);
    EXPECT_EQ(messages, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(keptFileExists());
    deliverHeldWork();
    EXPECT_EQ(messages.size(), 2u) << "a box was shown twice";
}

// A start reads only the files of runs that have ended: one that still lives (it quits while this
// start begins) keeps its own, and this run's own boxes are not read back as another's. Once that
// run has ended, its box shows at the next start, once, and its file goes only after it showed.
TEST_F(HeldAlerts, TwoRunsKeptFilesDoNotMixAndAnEndedRunIsToldOnce)
{
    std::string const theirs = lostText(folder.filePath("theirs.zyl4chart").toStdString());
    std::string const ours = lostText(folder.filePath("ours.zyl4chart").toStdString());
    std::optional<BVKeptAlerts> other(std::in_place, app->logsPath());
    ASSERT_NE(other->keep(theirs, {}), 0u);
    ASSERT_NE(other->path(), app->keptAlertsPath());
    {
        VXDocumentBase::ClosingScope const closing;
        app->alert(ours);
    }
    {
        // A third run, starting now, sees neither living run's boxes.
        BVKeptAlerts third(app->logsPath());
        EXPECT_EQ(third.takeEnded(), nullptr);
    }
    // This run's own box shows as ever, and the other's stays with it.
    std::vector<std::string> const first = tellKept();
    EXPECT_EQ(first, std::vector<std::string>{ours});
    ASSERT_TRUE(QFile::exists(QString::fromStdString(other->path())));

    // That run ends (its process would): its box is the next start's.
    std::string const theirPath = other->path();
    other.reset();
    messages.clear();
    app->tellKeptAlerts();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(theirPath))) << "the file went before its box showed";
    {
        // Another start meanwhile leaves it to this one.
        BVKeptAlerts fourth(app->logsPath());
        EXPECT_EQ(fourth.takeEnded(), nullptr);
    }
    deliverHeldWork();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(), "When ZYL4 last ended: " + theirs);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(theirPath)));
    EXPECT_TRUE(otherKeptFiles().empty()) << otherKeptFiles().front();
    EXPECT_TRUE(tellKept().empty()) << "a box was told at a second start";
}

// A box of a run that ended is shown at the next start whatever became of its files since:
// written anew (the program bringing its figures in step, as a later run does, saves nothing that
// was lost), made, or moved away with their folder. Once answered it goes.
TEST_F(HeldAlerts, AKeptBoxOfAnEndedRunIsShownWhateverBecameOfItsFiles)
{
    std::string const written = folder.filePath("written.zyl4").toStdString();
    std::string const untouched = folder.filePath("untouched.zyl4chart").toStdString();
    std::string const made = folder.filePath("made.zyl4chart").toStdString();
    QDir(folder.path()).mkpath("Moved");
    std::string const moved = folder.filePath("Moved/moved.zyl4").toStdString();
    std::string error;
    for (std::string const& file : {written, untouched, moved})
        ASSERT_TRUE(stringToFile(file, "before", error)) << error;
    QFile::remove(QString::fromStdString(made));
    struct Case {
        char const* what;
        std::vector<std::string> files;
    };
    std::vector<Case> const cases = {
        {"its file written since", {written}},
        {"its file as it was", {untouched}},
        {"its file made since (new when the box was kept)", {made}},
        {"its file moved away with its folder", {moved}},
        {"two files, both changed since", {written, made}},
        {"no file", {}},
    };
    {
        BVKeptAlerts ended(app->logsPath());
        for (Case const& c : cases)
            ASSERT_NE(ended.keep(c.what, c.files), 0u);
    }
    // New bytes in a new file in the old one's place, as a save writes them.
    ASSERT_TRUE(stringToFile(written, "after, and longer", error)) << error;
    ASSERT_TRUE(stringToFile(made, "now", error)) << error;
    ASSERT_TRUE(QDir(folder.path()).rename("Moved", "Elsewhere"));
    std::vector<std::string> const boxes = tellKept();
    ASSERT_EQ(boxes.size(), 1u);
    for (Case const& c : cases)
        EXPECT_NE(boxes.front().find(c.what), std::string::npos) << c.what << "\n" << boxes.front();
    EXPECT_TRUE(otherKeptFiles().empty());
    EXPECT_TRUE(tellKept().empty()) << "an answered box was told again";
}

// While its run lives, a loss kept of a file goes once a save carries the person's edits of it:
// through the shell's own save of a workout (which writes itself) and of a chart. A save of what
// the program changed of itself keeps it, and a box of two files stays until both were saved.
TEST_F(HeldAlerts, AKeptLossGoesWithASaveOfThePersonsEditsAlone)
{
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(2013, 5, 1, 8, 0, 0, 0));
    ASSERT_NE(workout, nullptr);
    std::string const chartPath = store + "/Charts/Edited.zyl4chart";
    QDir().mkpath(QString::fromStdString(store + "/Charts"));
    std::string const calendar = std::string(ZYL4_DEFAULT_LIBRARY_DIR) + "/Athlete/Calendar.zyl4chart";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(calendar), QString::fromStdString(chartPath)));
    std::string error;
    VXDocumentBase* chart = open(chartPath, &error);
    ASSERT_NE(chart, nullptr) << error;
    std::string const other = folder.filePath("other.zyl4").toStdString();

    enum class Kept { UntilTold, HeldBox };
    struct Case {
        char const* what;
        VXDocumentBase* document;
        Kept kept;
        bool withOther;
    };
    std::vector<Case> const cases = {
        {"the workout, its loss kept until told", workout, Kept::UntilTold, false},
        {"the workout, a held box", workout, Kept::HeldBox, false},
        {"the chart, its loss kept until told", chart, Kept::UntilTold, false},
        {"the chart, a held box of it and another file", chart, Kept::HeldBox, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string const file = c.document->absolutePath();
        std::string const text = std::string("lost: ") + c.what;
        if (c.kept == Kept::UntilTold) {
            VXSaveTelling::Failed failed;
            failed.file = file;
            failed.error = text;
            app->keepLossUntilTold(failed);
        } else {
            VXDocumentBase::ClosingScope const closing;
            app->alertAbout(text, c.withOther ? std::vector<std::string>{file, other} : std::vector<std::string>{file},
                            VXPlatform::AlertKept::PastTheRun);
        }
        ASSERT_NE(keptFile().find(text), std::string::npos) << keptFile();

        c.document->setModifiedByProgram();
        ASSERT_TRUE(c.document->saveDocument(error)) << error;
        EXPECT_NE(keptFile().find(text), std::string::npos) << "the program's own save dropped the loss";

        c.document->setDocumentModified(true);
        ASSERT_TRUE(c.document->saveDocument(error)) << error;
        EXPECT_EQ(keptFile().find(text) == std::string::npos, !c.withOther) << keptFile();
        if (c.withOther) {
            app->fileWritten(other, VXDocumentBase::Whose::Person);
            EXPECT_EQ(keptFile().find(text), std::string::npos) << keptFile();
        }
        // The held box still shows in this run; answered, it is kept no longer.
        app->tellHeldAlertsAtTheEnd(true);
        EXPECT_FALSE(keptFileExists()) << keptFile();
    }
    chart->safeCloseDocument();
    workout->safeCloseDocument();
    athlete->safeCloseDocument();
}

// A run cut while it wrote its kept boxes leaves the write's temporary in the state folder: the
// next start removes it, as the data store's own are, and leaves those of a run that still lives.
TEST_F(HeldAlerts, TheNextStartSweepsACutWriteOfAKeptFile)
{
    pid_t const child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_NE(::kill(child, 0), 0) << "the ended process still runs";
    std::string const cut = app->logsPath() + "/.zyl4-" + std::to_string(child) + "-3.tmp";
    std::string const living = app->logsPath() + "/.zyl4-" + std::to_string(::getpid()) + "-999999.tmp";
    {
        std::ofstream(cut) << "ZYL4 untold 1\nB\nT half";
        std::ofstream(living) << "ZYL4 untold 1\n";
    }
    EXPECT_TRUE(tellKept().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cut))) << "the cut write's temporary stayed";
    EXPECT_TRUE(QFile::exists(QString::fromStdString(living))) << "a living run's temporary went";
    QFile::remove(QString::fromStdString(living));
    EXPECT_NE(logText().find("Removed 1 temporary files that ended runs left in the state folder."), std::string::npos);
}

// More boxes than fit in one: the start's box shows the first and sums up the rest, and the log
// holds every one whole. None is dropped, whether one run kept them or several.
TEST_F(HeldAlerts, MoreKeptBoxesThanFitInOneAreSummedUpAndNoneIsDropped)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back(lostText(folder.filePath(QString("lost-%1.zyl4chart").arg(i)).toStdString()));
    {
        BVKeptAlerts first(app->logsPath());
        BVKeptAlerts second(app->logsPath());
        for (std::size_t i = 0; i < texts.size(); ++i)
            ASSERT_NE((i < 25 ? first : second).keep(texts[i], {}), 0u);
    }
    std::string const logBefore = logText();
    std::vector<std::string> const boxes = tellKept();
    ASSERT_EQ(boxes.size(), 1u);
    std::string const& box = boxes.front();
    std::size_t inTheBox = 0;
    for (std::string const& text : texts)
        inTheBox += box.find(text) != std::string::npos ? 1 : 0;
    EXPECT_EQ(inTheBox, 7u) << box;
    EXPECT_NE(box.find("... and 33 more"), std::string::npos) << box;
    std::string const logged = logText().substr(logBefore.size());
    for (std::string const& text : texts) {
        // The log shows a line end as "\n".
        std::string line = text;
        line.replace(line.find('\n'), 1, "\\n");
        line.replace(line.find('\n'), 1, "\\n");
        EXPECT_NE(logged.find("Told at this start, from the end of the last run: " + line), std::string::npos)
            << text;
    }
    EXPECT_TRUE(otherKeptFiles().empty());
}

// A kept file read at a start: each whole box once; what is damaged (a line of no known form, a
// box cut short, an escape we never write, an endless line, bytes that are no file of ours) is
// left out, the boxes after it still read, and the file goes. The edition before kept one file
// of texts each ending with a NUL: those are read too.
TEST_F(HeldAlerts, ADamagedKeptFileIsReadWithinBounds)
{
    struct Case {
        char const* name;
        bool legacy;
        std::string bytes;
        std::vector<std::string> shown;
    };
    std::string const head = "ZYL4 untold 1\n";
    std::string flood;
    for (int i = 0; i < 100; ++i)
        flood += "text " + std::to_string(i) + std::string(1, '\0');
    std::vector<Case> const cases = {
        {"two boxes", false, head + "B\nT one\nB\nT two\\nlines\n", {"one", "two\nlines"}},
        {"the last cut short", false, head + "B\nT one\nB\nT tw", {"one"}},
        {"a box without its text", false, head + "B\nB\nT two\n", {"two"}},
        {"a line of no known form", false, head + "B\nX what\nT one\nB\nT two\n", {"two"}},
        {"an escape never written", false, head + "B\nT one\\q\nB\nT two\n", {"two"}},
        {"a file line of another form", false, head + "B\nF 2 x\nT one\nB\nF 1 a b c d e /x\nT two\n", {}},
        {"an empty text", false, head + "B\nT \nB\nT two\n", {"two"}},
        {"no header", false, "B\nT one\n", {}},
        {"one endless line", false, head + "B\nT " + std::string(200000, 'x'), {}},
        {"bytes of no kind", false, std::string("\0\xff\n\n\0", 5), {}},
        {"an empty file", false, "", {}},
        {"the edition before's: two texts", true, std::string("one\0two\0", 8), {"one", "two"}},
        {"the edition before's: the last cut short", true, std::string("one\0tw", 6), {"one"}},
        {"the edition before's: empty texts", true, std::string("\0\0\0", 3), {}},
        {"the edition before's: one endless text", true, std::string(200000, 'x'), {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.legacy) {
            std::string error;
            ASSERT_TRUE(stringToFile(app->logsPath() + "/" + BVKeptAlerts::legacyName, c.bytes, error)) << error;
        } else {
            ASSERT_NO_FATAL_FAILURE(writeEndedRun("damaged", c.bytes));
        }
        std::vector<std::string> const boxes = tellKept();
        if (c.shown.empty()) {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        } else if (c.shown.size() == 1) {
            EXPECT_EQ(boxes, std::vector<std::string>{"When ZYL4 last ended: " + c.shown.front()});
        } else {
            std::string expected = "When ZYL4 last ended:";
            for (std::string const& text : c.shown)
                expected += "\n\n" + text;
            EXPECT_EQ(boxes, std::vector<std::string>{expected});
        }
        EXPECT_TRUE(otherKeptFiles().empty()) << otherKeptFiles().front();
    }
    // The edition before's hundred texts: one box, none dropped.
    std::string error;
    ASSERT_TRUE(stringToFile(app->logsPath() + "/" + BVKeptAlerts::legacyName, flood, error)) << error;
    std::vector<std::string> const boxes = tellKept();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front().find("text 0\n"), std::string::npos) << boxes.front();
    EXPECT_NE(boxes.front().find("93 more"), std::string::npos) << boxes.front();
    EXPECT_NE(logText().find("Told at this start, from the end of the last run: text 99"), std::string::npos);
}

} // namespace
