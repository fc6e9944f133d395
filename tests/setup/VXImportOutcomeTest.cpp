/*
 * Runs VXImportOutcome through scripted import runs and compares the message it builds, short and
 * full, with exact strings. A table covers one outcome at a time: calls fill it, the texts and
 * counts are read, then it is cleared. The later tests cover what is recorded through the class
 * itself before an outcome exists, namely the source names of copies and the files refused early.
 * The last one fills a single outcome from four threads while its text is being read.
 */
#include "setup/VXImportOutcome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// One scripted run: fill makes the calls on a fresh outcome, and the other fields hold what it
// must then report. The field order matters, as the table initialises the cases by position.
struct OutcomeCase {
    char const* what;
    std::function<void(VXImportOutcome&)> fill;
    std::string text;
    // The full text when it differs from the short one.
    std::string full;
    // Counts distinct files, not calls: a file failed twice counts once. Waiting files appear in
    // neither this count nor notices.
    std::size_t failed;
    std::size_t notices;
};

// Builds the expected lines for a run of numbered files, both ends included. Each line starts with
// its line break, so the result can be appended straight to a summary: "f", 1, 2, "Broken." gives
// "\nf1.fit: Broken.\nf2.fit: Broken.".
std::string numbered(char const* stem, unsigned int from, unsigned int to, char const* reason)
{
    std::string lines;
    for (unsigned int i = from; i <= to; ++i)
        lines += "\n" + std::string(stem) + std::to_string(i) + ".fit: " + reason;
    return lines;
}

} // namespace

TEST(VXImportOutcome, TellsEveryRunThatHandledFilesWithFailuresFirstAndTheWholeListInFull)
{
    std::vector<OutcomeCase> const cases = {
        {"nothing handled", [](VXImportOutcome&) {}, "", "", 0, 0},
        {"all stored", [](VXImportOutcome& o) { o.imported(41); }, "Imported 41 of 41 files.", "", 0, 0},
        {"some failed",
         [](VXImportOutcome& o) {
             o.imported(2);
             o.failed("a.fit", "Bad header.");
             // A second failure of the same name changes nothing: the first reason stays and the
             // total is 2 + 1 = 3.
             o.failed("a.fit", "Named again.");
         },
         "Imported 2 of 3 files.\na.fit: Bad header.", "", 1, 0},
        {"a failure without a reason",
         [](VXImportOutcome& o) { o.failed("b.fit", ""); }, "Imported 0 of 1 files.\nb.fit: Unspecified error.", "",
         1, 0},
        {"already stored is a notice in the total, not a failure",
         [](VXImportOutcome& o) {
             o.imported(1);
             // An already stored file adds one to the total but not to the imported count, hence 1
             // of 2.
             o.alreadyStored("c.fit", "c.fit has already been imported.");
         },
         "Imported 1 of 2 files.\nc.fit: c.fit has already been imported.", "", 0, 1},
        {"a note of a stored file is a notice, the file counted as imported",
         [](VXImportOutcome& o) {
             o.imported(1);
             o.noted("d.fit", "Its checksum does not match: 3 samples were left out.");
             // A note with an empty text is dropped, unlike a failure with an empty reason, which
             // gets a default text. The notice count therefore stays at 1.
             o.noted("e.fit", "");
         },
         "Imported 1 of 1 files.\nd.fit: Its checksum does not match: 3 samples were left out.", "", 0, 1},
        {"failures come before notices",
         [](VXImportOutcome& o) {
             o.imported(1);
             o.noted("n.fit", "A note.");
             o.failed("f.fit", "Broken.");
         },
         "Imported 1 of 2 files.\nf.fit: Broken.\nn.fit: A note.", "", 1, 1},
        {"more failures than are named",
         [](VXImportOutcome& o) {
             // The total is 3 + 9 = 12. The short text names six files and sums up the other 9 - 6
             // = 3; the full text names all nine.
             o.imported(3);
             for (unsigned int i = 1; i <= 9; ++i)
                 o.failed("f" + std::to_string(i) + ".fit", "Broken.");
         },
         "Imported 3 of 12 files." + numbered("f", 1, 6, "Broken.") + "\n3 more files were not imported.",
         "Imported 3 of 12 files." + numbered("f", 1, 9, "Broken."), 9, 0},
        {"more lines than are named, notices among them",
         [](VXImportOutcome& o) {
             // The six named lines are shared by failures and notices. Five failures leave room
             // for s1 alone, so s2 and s3 become the "2 more notes".
             for (unsigned int i = 1; i <= 5; ++i)
                 o.failed("f" + std::to_string(i) + ".fit", "Broken.");
             for (unsigned int i = 1; i <= 3; ++i)
                 o.alreadyStored("s" + std::to_string(i) + ".fit", "Stored.");
         },
         "Imported 0 of 8 files." + numbered("f", 1, 5, "Broken.") + numbered("s", 1, 1, "Stored.") +
             "\n2 more notes on files.",
         "Imported 0 of 8 files." + numbered("f", 1, 5, "Broken.") + numbered("s", 1, 3, "Stored."), 5, 3},
        {"files that wait are counted beside those stored and named after the failures, each once",
         [](VXImportOutcome& o) {
             // Only stored and failed files make up the total here, 3 + 1 = 4; the note and the
             // waiting files add nothing to it. The calls are mixed on purpose, to show that the
             // text groups its lines by kind rather than by call order.
             o.imported(3);
             o.waiting("w1.fit");
             o.noted("n.fit", "A note.");
             o.waiting("w2.fit");
             o.failed("f.fit", "Broken.");
             o.waiting("w1.fit");
         },
         "Imported 3 of 4 files.\n2 files are still being written and wait for the next import.\nf.fit: Broken." +
             numbered("w", 1, 2, "It is still being written and waits for the next import.") + "\nn.fit: A note.",
         "", 1, 1},
        {"a run whose one file waits imported nothing of nothing and says only that",
         [](VXImportOutcome& o) { o.waiting("w1.fit"); },
         "1 file is still being written and waits for the next import." +
             numbered("w", 1, 1, "It is still being written and waits for the next import."),
         "", 0, 0},
        {"more files wait than are named",
         [](VXImportOutcome& o) {
             // Waiting files fall under the same limit of six lines: 17 - 6 = 11 are summed up.
             // With nothing stored or failed there is no "Imported" line at all.
             for (unsigned int i = 1; i <= 17; ++i)
                 o.waiting("w" + std::to_string(i) + ".fit");
         },
         "17 files are still being written and wait for the next import." +
             numbered("w", 1, 6, "It is still being written and waits for the next import.") +
             "\n11 more files wait for the next import.",
         "17 files are still being written and wait for the next import." +
             numbered("w", 1, 17, "It is still being written and waits for the next import."),
         0, 0},
    };
    for (OutcomeCase const& c : cases) {
        VXImportOutcome outcome;
        c.fill(outcome);
        EXPECT_EQ(outcome.text(), c.text) << c.what;
        // An empty full text in a case stands for "same as the short one", so a case whose two
        // texts differ must give both.
        EXPECT_EQ(outcome.fullText(), c.full.empty() ? c.text : c.full) << c.what;
        EXPECT_EQ(outcome.failedCount(), c.failed) << c.what;
        EXPECT_EQ(outcome.noticeCount(), c.notices) << c.what;
        outcome.clear();
        EXPECT_EQ(outcome.text(), "") << c.what;
        EXPECT_EQ(outcome.fullText(), "") << c.what;
    }
}

// A file handed in reaches the import as a copy named by its athlete and start; its lines name
// the file the person handed in. Two copies of files of one name are still two files.
TEST(VXImportOutcome, AnImportCopyIsToldByTheFileHandedIn)
{
    // The source names are recorded on the class, before the outcome that uses them is created.
    VXImportOutcome::copiedFrom("Lee_Ann_2017_06_11_14_34_09.fit", "/home/ann/rides/run-cut.fit");
    VXImportOutcome::copiedFrom("Lee_Ann_2018_01_02_10_00_00.fit", "/media/a/ride.fit");
    VXImportOutcome::copiedFrom("Lee_Ann_2018_01_03_10_00_00.fit", "/media/b/ride.fit");
    VXImportOutcome outcome;
    outcome.imported(2);
    outcome.noted("Lee_Ann_2017_06_11_14_34_09.fit", "The file is damaged at byte 3356.");
    outcome.failed("Lee_Ann_2018_01_02_10_00_00.fit", "Broken.");
    outcome.failed("Lee_Ann_2018_01_03_10_00_00.fit", "Broken too.");
    // The same copy failing again is ignored, while the two copies shown as ride.fit stay
    // separate. Failures are thus told apart by more than the name displayed.
    outcome.failed("Lee_Ann_2018_01_03_10_00_00.fit", "Named again.");
    // No source was recorded for this copy, so its line keeps the name it was given. The total is
    // 2 imported + 2 failed + 1 already stored = 5.
    outcome.alreadyStored("Lee_Ann_2019_01_01_10_00_00.fit", "Stored.");
    EXPECT_EQ(outcome.failedCount(), 2u);
    EXPECT_EQ(outcome.text(), "Imported 2 of 5 files.\nride.fit: Broken.\nride.fit: Broken too.\n"
                              "run-cut.fit: The file is damaged at byte 3356.\n"
                              "Lee_Ann_2019_01_01_10_00_00.fit: Stored.");
}

TEST(VXImportOutcome, FilesRefusedBeforeTheImportJoinTheNextOutcome)
{
    VXImportOutcome::refusedBeforeImport("x.txt", "Not a workout.");
    VXImportOutcome outcome;
    outcome.imported(1);
    // Moves the waiting refusals into this outcome. They are held outside any outcome, so a test
    // that leaves some behind would pass them to the next one that calls this.
    outcome.takeRefused();
    EXPECT_EQ(outcome.text(), "Imported 1 of 2 files.\nx.txt: Not a workout.");
    VXImportOutcome next;
    next.takeRefused();
    EXPECT_EQ(next.text(), "") << "taken once";
}

TEST(VXImportOutcome, AFileTheAthleteHasAlreadyIsANoticeNotAFailure)
{
    // The third argument, true, makes the refusal a notice. It is recorded first yet listed last,
    // because failures lead the text; both refusals count in the total, 1 + 2 = 3.
    VXImportOutcome::refusedBeforeImport("again.fit", "The athlete already has a workout starting then.", true);
    VXImportOutcome::refusedBeforeImport("x.txt", "Not a workout.");
    VXImportOutcome outcome;
    outcome.imported(1);
    outcome.takeRefused();
    EXPECT_EQ(outcome.failedCount(), 1u);
    EXPECT_EQ(outcome.noticeCount(), 1u);
    EXPECT_EQ(outcome.text(), "Imported 1 of 3 files.\nx.txt: Not a workout.\n"
                              "again.fit: The athlete already has a workout starting then.");
}

TEST(VXImportOutcome, ThreadsFillItWhileTheWindowReadsIt)
{
    VXImportOutcome outcome;
    std::vector<std::thread> threads;
    for (unsigned int t = 0; t < 4; ++t)
        threads.emplace_back([&outcome, t] {
            for (unsigned int i = 0; i < 200; ++i) {
                // The thread number keeps names distinct between threads, so no failure is merged
                // with another thread's and the counts below are exact.
                std::string const name = std::to_string(t) + "-" + std::to_string(i);
                outcome.imported(1);
                if (i % 3 == 0)
                    outcome.failed(name, "Broken.");
                if (i % 5 == 0)
                    outcome.alreadyStored(name, "Stored.");
                if (i % 7 == 0)
                    outcome.noted(name, "A note.");
                (void)outcome.text();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // The counts are exact only because all threads are joined first: 4 * 200 = 800 imports.
    EXPECT_EQ(outcome.importedCount(), 800u);
    // Multiples of 3 from 0 to 198 give 67 failures per thread.
    EXPECT_EQ(outcome.failedCount(), 4u * 67u);
    // Multiples of 5 give 40 and multiples of 7 give 29. Names such as "0-35" are both already
    // stored and noted, and both entries count.
    EXPECT_EQ(outcome.noticeCount(), 4u * (40u + 29u));
    // Finding the prefix at position 0 means the text starts with it; the total after it is left
    // unchecked.
    EXPECT_EQ(outcome.text().rfind("Imported 800 of ", 0), 0u);
}
