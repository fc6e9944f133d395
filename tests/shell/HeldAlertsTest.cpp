// Boxes held for after a close, a lock or the quit: each is kept on disk from the moment it is
// held until it has shown, in a file of its run's own; the next start shows what runs that ended
// kept, once, in one box, without a box whose files were saved since, and a damaged file of them
// floods nothing.
#include "ShellStore.h"

#include "BVKeptAlerts.h"

#include "vocabulary/VXFileHelpers.h"
#include "workout/VXDocumentBase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

// A kept box goes at the next start without showing once every file it tells of has been written
// since (saved after all, by the quit's end or by a later run); one whose file still is as it was
// shows.
TEST_F(HeldAlerts, AKeptBoxWhoseFileHasBeenSavedSinceIsNotShown)
{
    std::string const saved = folder.filePath("saved.zyl4chart").toStdString();
    std::string const unsaved = folder.filePath("unsaved.zyl4chart").toStdString();
    std::string const made = folder.filePath("made.zyl4chart").toStdString();
    std::string error;
    ASSERT_TRUE(stringToFile(saved, "before", error)) << error;
    ASSERT_TRUE(stringToFile(unsaved, "before", error)) << error;
    QFile::remove(QString::fromStdString(made));
    struct Case {
        char const* what;
        std::vector<std::string> files;
        bool shown;
    };
    std::vector<Case> const cases = {
        {"its file saved since", {saved}, false},
        {"its file as it was", {unsaved}, true},
        {"its file made since (new when the box was kept)", {made}, false},
        {"two files, one saved since", {saved, unsaved}, true},
        {"no file", {}, true},
    };
    {
        BVKeptAlerts ended(app->logsPath());
        for (Case const& c : cases)
            ASSERT_NE(ended.keep(c.what, c.files), 0u);
    }
    // The same bytes written anew, as a save writes them: a new file in the old one's place.
    ASSERT_TRUE(stringToFile(saved, "before", error)) << error;
    ASSERT_TRUE(stringToFile(made, "now", error)) << error;
    std::vector<std::string> const boxes = tellKept();
    ASSERT_EQ(boxes.size(), 1u);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boxes.front().find(c.what) != std::string::npos, c.shown) << boxes.front();
    }
    EXPECT_TRUE(otherKeptFiles().empty());

    // When every box's file was saved since, the start shows nothing and the file goes.
    {
        BVKeptAlerts ended(app->logsPath());
        ASSERT_NE(ended.keep("only the saved one", {saved}), 0u);
    }
    ASSERT_TRUE(stringToFile(saved, "again", error)) << error;
    EXPECT_TRUE(tellKept().empty());
    EXPECT_TRUE(otherKeptFiles().empty());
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
