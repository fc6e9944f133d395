/*
 * Tests a chart's way from outside into the library, from there into an athlete's charts and the
 * top view, and out again as a file or pack. Imports are checked for name, content and level
 * before the library changes, and a checkout copies the library's file, with the charts it links,
 * into the athlete's folder. The second fixture builds on the first by importing and checking out
 * a chart that links another, which the export cases then write. The last cases stop or break a
 * replacing copy to show that the old chart survives. Failures are read from the recorded alerts,
 * questions from the recorded message boxes, whose answers must be scripted before the command.
 */
#include "MainWindowTestSupport.h"
#include "SyscallTrace.h"
#include "TestFiles.h"

#include "charts/VXAthleteConsolePanelConfig.h"
#include "charts/VXChartDocument.h"
#include "explorer/VXExplorerWidget.h"
#include "mainwindow/VXViewWidget.h"
#include "runtime/VXZipFile.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXHints.h"
#include "runtime/VXMemoryWriter.h"
#include "widgets/VXMenubarWidget.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Starts with the athlete shown, since an import needs a shown document, and offers helpers to
// build packs and list a library folder.
class VXChartLibraryTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        showAthlete();
    }
    // Writes a pack of the entries at a new path in the test's folder.
    std::string pack(std::string const& name, std::vector<std::pair<std::string, std::string>> const& entries)
    {
        std::string const path = pathIn(app.tempFolder(), name);
        VXZipFile zip;
        EXPECT_TRUE(zip.create(path));
        for (auto const& [entry, bytes] : entries)
            EXPECT_TRUE(zip.addFromMemory(entry, bytes));
        EXPECT_TRUE(zip.close());
        return path;
    }
    // Lists every entry of the folder, not just charts, so that a forgotten temporary file shows
    // up as well.
    std::vector<std::string> libraryFiles(std::string const& level) const
    {
        std::vector<std::string> names;
        for (auto const& entry : fs::directory_iterator(library(level)))
            names.push_back(entry.path().filename().string());
        // A directory is read in no fixed order; sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(VXChartLibraryTest, ChartBytesGoToTheLibraryOfTheirLevel)
{
    std::string const bytes = consoleChartBytes(xWORKOUTLEVEL, "Laps.zyl4chart");
    // Starts with a wrong value to show that the import overwrites it.
    std::string level = "stale";
    // The window shows an athlete; the folder follows the chart's level.
    ASSERT_TRUE(root->importChartRaw("Laps.zyl4chart", bytes, level));
    EXPECT_EQ(level, xWORKOUTLEVEL);
    EXPECT_EQ(readFileBytes(pathIn(library(xWORKOUTLEVEL), "Laps.zyl4chart")), bytes);
    EXPECT_TRUE(app.messageBoxes().empty());

    // Again: asked once; Cancel keeps the library as it was.
    std::string const other = consoleChartBytes(xWORKOUTLEVEL, "Other.zyl4chart");
    // Answers are indexes into the buttons: 0 is Replace and 1 is Cancel.
    app.scriptMessageBoxAnswer(1);
    EXPECT_FALSE(root->importChartRaw("Laps.zyl4chart", other, level));
    ASSERT_EQ(app.messageBoxes().size(), 1u);
    EXPECT_EQ(app.messageBoxes()[0].message, "\"Laps.zyl4chart\" already exists. Do you want to replace it?");
    EXPECT_EQ(app.messageBoxes()[0].buttons, (std::vector<std::string>{"Replace", "Cancel"}));
    EXPECT_EQ(readFileBytes(pathIn(library(xWORKOUTLEVEL), "Laps.zyl4chart")), bytes);
    app.scriptMessageBoxAnswer(0);
    EXPECT_TRUE(root->importChartRaw("Laps.zyl4chart", other, level));
    EXPECT_EQ(readFileBytes(pathIn(library(xWORKOUTLEVEL), "Laps.zyl4chart")), other);
}

TEST_F(VXChartLibraryTest, NamesThatLeaveTheLibraryAndDamagedChartsAreRefused)
{
    std::string const bytes = consoleChartBytes(xATHLETELEVEL, "x.zyl4chart");
    std::string level;
    // Covers a step to the parent, subfolders with either kind of slash, an absolute path, an
    // empty name and a wrong extension. Each of the seven is refused with one alert, although the
    // bytes are a valid chart.
    for (std::string const name : {"../escape.zyl4chart", "a/b.zyl4chart", "..", "", "notachart.txt",
                                   "/tmp/abs.zyl4chart", "a\\b.zyl4chart"}) {
        EXPECT_FALSE(root->importChartRaw(name, bytes, level)) << name;
    }
    EXPECT_EQ(app.alerts().size(), 7u);
    EXPECT_FALSE(exists(pathIn(app.home()->chartLibraryDirectory(""), "escape.zyl4chart")));
    EXPECT_FALSE(exists(pathIn(app.storeFolder(), "escape.zyl4chart")));

    // The name is fine and the text begins with the same ten characters as the charts built by
    // hand further down, so the refusal has to come from reading what follows them.
    EXPECT_FALSE(root->importChartRaw("Bad.zyl4chart", "zyl4chart\x1A garbage", level));
    ASSERT_EQ(app.alerts().size(), 8u);
    EXPECT_EQ(app.alerts().back().rfind("Error reading chart file. ", 0), 0u) << app.alerts().back();
    EXPECT_FALSE(exists(pathIn(library(xATHLETELEVEL), "Bad.zyl4chart")));
}

TEST_F(VXChartLibraryTest, NothingIsImportedWithoutAShownDocument)
{
    root->setDocumentX(nullptr);
    // The document and the main bar's document are both cleared, so the import finds none in
    // either place.
    root->setMainBarDocument(nullptr, false);
    std::string level;
    EXPECT_FALSE(root->importChartRaw("A.zyl4chart", consoleChartBytes(xATHLETELEVEL, "A.zyl4chart"), level));
    // With no document shown the import gives up silently, unlike a bad name or bad content.
    EXPECT_TRUE(app.alerts().empty());
    EXPECT_FALSE(exists(pathIn(library(xATHLETELEVEL), "A.zyl4chart")));
}

TEST_F(VXChartLibraryTest, ChartFileIsCopiedIntoTheLibrary)
{
    std::string const source = pathIn(app.tempFolder(), "Power.zyl4chart");
    std::string const bytes = consoleChartBytes(xATHLETELEVEL, "Power.zyl4chart");
    writeFileBytes(source, bytes);
    std::string level;
    ASSERT_TRUE(root->importChartFile(source, level));
    EXPECT_EQ(level, xATHLETELEVEL);
    EXPECT_EQ(readFileBytes(pathIn(library(xATHLETELEVEL), "Power.zyl4chart")), bytes);

    // Replace writes the new chart over the old one, leaving no temporary file behind.
    std::string const newer = consoleChartBytes(xATHLETELEVEL, "Newer.zyl4chart");
    // The source keeps its name while its content changes, so the second import meets the first
    // one's file in the library.
    writeFileBytes(source, newer);
    app.scriptMessageBoxAnswer(0);
    ASSERT_TRUE(root->importChartFile(source, level));
    EXPECT_EQ(readFileBytes(pathIn(library(xATHLETELEVEL), "Power.zyl4chart")), newer);
    EXPECT_EQ(libraryFiles(xATHLETELEVEL).size(), 1u);

    // The extension still fits, so only the content can lead to the refusal.
    writeFileBytes(source, "not a chart");
    EXPECT_FALSE(root->importChartFile(source, level));
    EXPECT_EQ(app.alerts().size(), 1u);
}

TEST_F(VXChartLibraryTest, PackImportsItsChartsUnderTheirLastComponent)
{
    std::string const path =
        pack("Power.zip", {{"Folder/Power.zyl4chart", consoleChartBytes(xATHLETELEVEL, "Power.zyl4chart")},
                           {"readme.txt", "not a chart"},
                           {"../Escape.zyl4chart", consoleChartBytes(xATHLETELEVEL, "Escape.zyl4chart")},
                           {"Other.zyl4chart", consoleChartBytes(xATHLETELEVEL, "Other.zyl4chart")}});
    EXPECT_FALSE(VXChartDocument::isChartPack(path)); // the text entry: no pack for links and drops
    std::string level;
    ASSERT_TRUE(root->importChartPack(path, level));
    EXPECT_EQ(level, xATHLETELEVEL);
    // "../Escape.zyl4chart" lands inside the library because only the last part of an entry's name
    // is used, and the text entry is passed over.
    EXPECT_EQ(libraryFiles(xATHLETELEVEL),
              (std::vector<std::string>{"Escape.zyl4chart", "Other.zyl4chart", "Power.zyl4chart"}));
    EXPECT_FALSE(exists(pathIn(app.home()->chartLibraryDirectory(""), "Escape.zyl4chart")));

    // The same pack again: Cancel at its first chart stops the whole import.
    app.scriptMessageBoxAnswer(1);
    EXPECT_FALSE(root->importChartPack(path, level));
    // All three charts exist already, yet only one question was asked, because the first Cancel
    // ends the import.
    EXPECT_EQ(app.messageBoxes().size(), 1u);

    // A pack without charts counts as a success with an empty level, so true alone does not tell a
    // caller that there is a chart to check out.
    EXPECT_TRUE(root->importChartPack(pack("Empty.zip", {{"readme.txt", "x"}}), level));
    EXPECT_TRUE(level.empty());
    EXPECT_FALSE(root->importChartPack(pathIn(app.tempFolder(), "missing.zip"), level));
    // These are the bytes of the pack imported above, now under a chart's extension, and the pack
    // import must refuse them.
    writeFileBytes(pathIn(app.tempFolder(), "Pack.zyl4chart"), readFileBytes(path));
    EXPECT_FALSE(root->importChartPack(pathIn(app.tempFolder(), "Pack.zyl4chart"), level));
}

TEST_F(VXChartLibraryTest, PackOfTwoLevelsIsRefusedWholeWithAnAlert)
{
    // The other level comes second, after a chart that is valid by itself. Writing while reading
    // would already have stored the first one.
    std::string const path = pack("Mixed.zip", {{"a.zyl4chart", consoleChartBytes(xATHLETELEVEL, "a.zyl4chart")},
                                                {"b.zyl4chart", consoleChartBytes(xWORKOUTLEVEL, "b.zyl4chart")},
                                                {"c.zyl4chart", consoleChartBytes(xATHLETELEVEL, "c.zyl4chart")}});
    std::string level;
    EXPECT_FALSE(root->importChartPack(path, level));
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts()[0],
              "Unable to import the chart pack. It holds athlete charts and workout charts; a pack holds one kind.");
    EXPECT_TRUE(libraryFiles(xATHLETELEVEL).empty());
    EXPECT_TRUE(libraryFiles(xWORKOUTLEVEL).empty());
}

// What each damaged or oversized pack is refused for; the library gets none of its charts.
TEST_F(VXChartLibraryTest, PacksBeyondWhatChartsNeedOrWithAnUnreadableChartAreRefusedBeforeAnyWrite)
{
    std::string const chart = consoleChartBytes(xATHLETELEVEL, "x.zyl4chart");
    // 61 charts padded with zeros: small as an archive, a gigabyte once written without bounds.
    std::vector<std::pair<std::string, std::string>> padded;
    // 61 charts of a little over 300 KB make at least 18300 KB, above the limit of 16 MB, which is
    // 16384 KB. With 61 entries the pack stays well under the limit of 256 files, so only the size
    // can be at fault.
    for (int i = 0; i < 61; ++i)
        padded.push_back({"P" + std::to_string(i) + ".zyl4chart", chart + std::string(size_t(300) << 10, '\0')});
    std::vector<std::pair<std::string, std::string>> many;
    // 300 entries break the limit of 256 by their number alone.
    for (int i = 0; i < 300; ++i)
        many.push_back({"M" + std::to_string(i) + ".zyl4chart", chart});
    // The one chart's data no longer matches its checksum.
    std::string const damaged = pack("Damaged.zip", {{"Only.zyl4chart", chart}});
    {
        std::string bytes = readFileBytes(damaged);
        // Reads a two-byte number with the low byte first, as ZIP stores it. The casts keep bytes
        // above 127 from turning negative: 0x0E and 0x00 give 14, the length of "Only.zyl4chart".
        auto const le16 = [&bytes](std::size_t at) {
            return std::size_t(static_cast<unsigned char>(bytes[at])) |
                   (std::size_t(static_cast<unsigned char>(bytes[at + 1])) << 8);
        };
        // After the local header, the entry's name and its extra field.
        std::size_t const data = 30 + le16(26) + le16(28);
        ASSERT_GT(bytes.size(), data + 4);
        // XOR with a value other than zero is sure to change the byte. The headers stay intact, so
        // the archive still opens and the fault appears only on extraction.
        bytes[data + 2] = static_cast<char>(bytes[data + 2] ^ 0x5A);
        writeFileBytes(damaged, bytes);
    }
    // Pairs a pack with the exact alert it must lead to; the packs are written while this array is
    // set up.
    struct Case {
        std::string path;
        char const* told;
    } const cases[] = {
        {pack("Padded.zip", padded), "Unable to import the chart pack. Its charts are larger than 16 MB."},
        {pack("Many.zip", many), "Unable to import the chart pack. It holds more than 256 files."},
        {damaged, "Unable to import the chart pack. \"Only.zyl4chart\" cannot be extracted."},
        {pack("Twice.zip", {{"A/Same.zyl4chart", chart}, {"B/Same.zyl4chart", chart}}),
         "Unable to import the chart pack. It holds two charts named \"Same.zyl4chart\"."},
        {pack("Broken.zip", {{"Good.zyl4chart", chart}, {"Bad.zyl4chart", "zyl4chart\x1A garbage"}}),
         "Unable to import the chart pack. \"Bad.zyl4chart\" is no valid chart. Invalid chart file."},
    };
    // The library stays empty over all rounds, so a chart let through by one pack would also fail
    // the rounds after it.
    for (Case const& c : cases) {
        std::size_t const before = app.alerts().size();
        std::string level;
        EXPECT_FALSE(root->importChartPack(c.path, level)) << c.path;
        ASSERT_EQ(app.alerts().size(), before + 1) << c.path;
        EXPECT_EQ(app.alerts().back(), c.told);
        EXPECT_TRUE(libraryFiles(xATHLETELEVEL).empty()) << c.path;
    }
    // The refusal comes before any question about replacing.
    EXPECT_TRUE(app.messageBoxes().empty());
}

TEST_F(VXChartLibraryTest, AnswerOtherThanReplaceForAnyChartOfAPackWritesNone)
{
    std::string const path = pack("Two.zip", {{"A.zyl4chart", consoleChartBytes(xATHLETELEVEL, "A.zyl4chart")},
                                              {"B.zyl4chart", consoleChartBytes(xATHLETELEVEL, "B.zyl4chart")}});
    std::string const oldB = consoleChartBytes(xATHLETELEVEL, "Old.zyl4chart");
    // Only B exists beforehand, so A needs no question and comes first in the pack.
    writeFileBytes(pathIn(library(xATHLETELEVEL), "B.zyl4chart"), oldB);
    app.scriptMessageBoxAnswer(1);
    std::string level;
    EXPECT_FALSE(root->importChartPack(path, level));
    EXPECT_EQ(app.messageBoxes().size(), 1u);
    // A is missing although nothing stood in its way: all answers are collected before the first
    // write.
    EXPECT_EQ(libraryFiles(xATHLETELEVEL), std::vector<std::string>{"B.zyl4chart"});
    EXPECT_EQ(readFileBytes(pathIn(library(xATHLETELEVEL), "B.zyl4chart")), oldB);
    app.scriptMessageBoxAnswer(0);
    EXPECT_TRUE(root->importChartPack(path, level));
    EXPECT_EQ(libraryFiles(xATHLETELEVEL), (std::vector<std::string>{"A.zyl4chart", "B.zyl4chart"}));
}

TEST_F(VXChartLibraryTest, OlderGraphChartsOfAPackTakeTheirKindFromTheLevel)
{
    // Older files store the graphs' common base name; the pack's entries have no folder to tell
    // the kind.
    for (std::string const& level : {xATHLETELEVEL, xWORKOUTLEVEL}) {
        // Builds the chart by hand, because the charts made by the support functions carry the
        // newer type names.
        VXEncoder chart(400);
        chart.encode(992u, level);
        chart.encode(401u, std::string("VXGraphConfig"));
        chart.structArchive(402);
        VXMemoryWriter writer("");
        chart.write(&writer);
        // The lengths are given because the closing bytes end in a zero, which a plain C string
        // would drop; the opening text is nine letters and one control byte.
        std::string const bytes = std::string("zyl4chart\x1A", 10) +
                                  std::string(reinterpret_cast<char const*>(writer.data()), writer.size()) +
                                  std::string("\xA4\xB2\x02\x00", 4);
        std::string const name = "Old" + level + ".zyl4chart";
        std::string imported;
        ASSERT_TRUE(root->importChartPack(pack(level + ".zip", {{name, bytes}}), imported))
            << (app.alerts().empty() ? "" : app.alerts().back());
        EXPECT_EQ(imported, level);
        // The file is stored unchanged; the old type name is resolved again on each reading.
        EXPECT_EQ(readFileBytes(pathIn(library(level), name)), bytes);
        // The stored chart opens from its library folder as the same kind.
        std::string error;
        VXDocumentBase* opened = app.safeOpenDocument(pathIn(library(level), name), error);
        auto* document = dynamic_cast<VXChartDocument*>(opened);
        ASSERT_NE(document, nullptr) << error;
        // The stored name is the same for both levels, so the two kinds can only come from the
        // level.
        EXPECT_EQ(document->config()->typeName(),
                  level == xATHLETELEVEL ? "VXAthleteGraphConfig" : "VXWorkoutGraphConfig");
        // Closed in each round, so that no chart opened by the test stays behind.
        document->safeCloseDocument();
    }
    EXPECT_TRUE(app.alerts().empty());
}

TEST_F(VXChartLibraryTest, ImportedPackChecksOutIntoTheTopView)
{
    std::string const path =
        pack("Power.zip", {{"Power.zyl4chart", consoleChartBytes(xATHLETELEVEL, "Power.zyl4chart")}});
    ASSERT_TRUE(VXChartDocument::isChartPack(path));
    std::string level;
    // Importing fills only the library; the athlete gets its own copy and the link from the
    // checkout that follows.
    ASSERT_TRUE(root->importChartPack(path, level));
    root->checkoutChartTop(level, "Power.zyl4chart");
    EXPECT_TRUE(exists(pathIn(athleteCharts(xATHLETELEVEL), "Power.zyl4chart")));
    EXPECT_TRUE(athlete->isChartLinked(xATHLETELEVEL, "", "Power.zyl4chart"));
    ASSERT_NE(root->topView(), nullptr);
    EXPECT_EQ(root->selectedChart(), "Power.zyl4chart");
    VXChartDocument* top = root->topChartDocument();
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->isDifferent()); // the library's copy is its reference
    auto* tabs = fakePeerAs<FakeMenubarPeer>(root->topView()->tabBar());
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->items.size(), 1u);
    // The tab shows the name without its extension.
    EXPECT_EQ(tabs->items[0].title, "Power");

    // Checking out again asks nothing and changes nothing.
    root->checkoutChartTop(level, "Power.zyl4chart");
    EXPECT_TRUE(app.messageBoxes().empty());
    // The same peer is read again, so this also shows that the tab bar was not rebuilt with a
    // second tab.
    EXPECT_EQ(tabs->items.size(), 1u);
}

// A chart checked out of the library, and each chart it links, is written as every stored
// document: its bytes on disk before it takes its name in one rename, its folder on disk after.
// Otherwise a power cut could leave an empty chart, which the next start takes for damaged.
TEST_F(VXChartLibraryTest, ACheckoutIsOnDiskAsEveryStoredDocument)
{
    // Passed on to chartFileBytes, which takes it, so it is not deleted here.
    auto* linking = new VXAthleteConsolePanelConfig;
    linking->addLinkedChart("B.zyl4chart", "");
    std::string level;
    ASSERT_TRUE(root->importChartRaw("A.zyl4chart", chartFileBytes(xATHLETELEVEL, linking, "A.zyl4chart"), level));
    // B has to be in the library before A is checked out, or the link would have nothing to copy.
    ASSERT_TRUE(root->importChartRaw("B.zyl4chart", consoleChartBytes(xATHLETELEVEL, "B.zyl4chart"), level));
    std::string const folder = athleteCharts(xATHLETELEVEL);
    // Resolves links in a path, so that a temporary folder reached through a link compares equal
    // to the path recorded for a sync. If that fails, the path is used as given.
    auto real = [](std::string const& path) {
        std::error_code ec;
        fs::path const made = fs::weakly_canonical(path, ec);
        return ec ? path : made.string();
    };
    SyscallTrace trace;
    // A false result means that no trace could be made, so the test is skipped; a failure of the
    // checkout itself is caught by the next check.
    if (!trace.run([&](std::string&) {
            root->checkoutChartTop(xATHLETELEVEL, "A.zyl4chart");
            return true;
        }))
        GTEST_SKIP() << trace.why();
    ASSERT_TRUE(trace.succeeded()) << trace.why();
    // The number of calls doubles as the "not found" result of find, which is why the checks below
    // compare with it.
    std::size_t const size = trace.calls().size();
    for (char const* name : {"A.zyl4chart", "B.zyl4chart"}) {
        std::string const chart = pathIn(folder, name);
        EXPECT_EQ(readFileBytes(chart), readFileBytes(pathIn(library(xATHLETELEVEL), name))) << name;
        // No create call may name the chart itself, since a stop in the middle of such a write
        // would leave a cut file under the final name.
        EXPECT_EQ(trace.find(SyscallTrace::Kind::Create, chart), size) << name << ": written under its own name";
        std::size_t const placed = trace.find(SyscallTrace::Kind::Rename, chart);
        ASSERT_LT(placed, size) << name << ": never took its name in a rename";
        EXPECT_EQ(trace.calls()[placed].result, 0) << name;
        // The path of the rename is the temporary file. Its sync must have a smaller index than
        // the rename; a missing sync yields the call count and fails as well.
        EXPECT_LT(trace.find(SyscallTrace::Kind::Sync, real(trace.calls()[placed].path)), placed)
            << name << ": its bytes were not on disk when it took its name";
        // The search starts at the rename, because an earlier sync of the folder would not cover
        // the new name.
        EXPECT_LT(trace.find(SyscallTrace::Kind::Sync, real(folder), placed), size)
            << name << ": its folder was not synced after";
    }
}

TEST_F(VXChartLibraryTest, CheckingOutAChartOfTheOtherLevelMovesTheExplorerToIt)
{
    if (!showRide())
        GTEST_SKIP() << "the real device files are absent";
    std::string level;
    ASSERT_TRUE(root->importChartRaw("Fitness.zyl4chart", consoleChartBytes(xATHLETELEVEL, "Fitness.zyl4chart"), level));
    ASSERT_TRUE(root->importChartRaw("Laps.zyl4chart", consoleChartBytes(xWORKOUTLEVEL, "Laps.zyl4chart"), level));
    VXExplorerWidget* explorer = root->leftExplorer();
    // Puts the explorer into the ride, so that the athlete chart has a level to go back up to.
    ASSERT_TRUE(root->exploreDocumentX(ride->absolutePath()));
    ASSERT_EQ(explorer->document(), ride);

    // The window shows the ride: an athlete chart is checked out and the explorer goes back up.
    windowPeer.explorations.clear();
    root->checkoutChartTop(xATHLETELEVEL, "Fitness.zyl4chart");
    EXPECT_TRUE(athlete->isChartLinked(xATHLETELEVEL, "", "Fitness.zyl4chart"));
    EXPECT_EQ(windowPeer.explorations, std::vector<std::string>{athlete->absolutePath()});

    // The window shows the athlete and the explorer lists the store: a workout chart moves the
    // explorer into its one selected item.
    showAthlete();
    ASSERT_TRUE(root->exploreDocumentX(app.home()->absolutePath()));
    ASSERT_EQ(explorer->document(), app.home());
    VXTagSet selected;
    explorer->selectByTags(VXTagSet{});
    explorer->selection(selected);
    ASSERT_TRUE(selected.empty());
    // With nothing selected there is nowhere to go.
    windowPeer.explorations.clear();
    // The checkout still has to run; only the move of the explorer is left out.
    root->checkoutChartTop(xWORKOUTLEVEL, "Laps.zyl4chart");
    EXPECT_TRUE(windowPeer.explorations.empty());
    ASSERT_GE(explorer->count(), 1u);
    ASSERT_TRUE(explorer->selectByIndex(0));
    explorer->selection(selected);
    ASSERT_EQ(selected.size(), 1u);
    root->checkoutChartTop(xWORKOUTLEVEL, "Laps.zyl4chart");
    // The selected tag is a path relative to the store, so the target is the store's folder joined
    // with it.
    EXPECT_EQ(windowPeer.explorations,
              std::vector<std::string>{pathIn(app.home()->absoluteDirectory(), *selected.begin())});
    EXPECT_TRUE(athlete->isChartLinked(xWORKOUTLEVEL, "", "Laps.zyl4chart"));
}

TEST_F(VXChartLibraryTest, ChangedCheckoutAsksBeforeItIsReplaced)
{
    std::string level;
    ASSERT_TRUE(root->importChartRaw("Power.zyl4chart", consoleChartBytes(xATHLETELEVEL, "Power.zyl4chart"), level));
    root->checkoutChartTop(level, "Power.zyl4chart");
    VXChartDocument* chart = root->topChartDocument();
    ASSERT_NE(chart, nullptr);
    // Changed in memory only, which is enough to make the chart differ from the library's version.
    chart->config()->setTags(VXTagSet{"changed"});
    ASSERT_TRUE(chart->isDifferent());

    app.scriptMessageBoxAnswer(1);
    root->checkoutChartTop(level, "Power.zyl4chart");
    ASSERT_EQ(app.messageBoxes().size(), 1u);
    EXPECT_EQ(app.messageBoxes()[0].buttons, (std::vector<std::string>{"Discard Changes", "Cancel"}));
    // After Cancel the same document stays in the view with its changes.
    EXPECT_EQ(root->topChartDocument(), chart);

    // Discard: the panel and the changed copy go, the library's version comes back.
    std::vector<unsigned int> closing;
    // Replaces the hook only now, so that the hints recorded belong to the discard.
    app.setUpdateHook([&closing](unsigned int hints, VXObject*) {
        if (hints & HINT_CHARTCLOSING)
            closing.push_back(hints);
    });
    app.scriptMessageBoxAnswer(0);
    root->checkoutChartTop(level, "Power.zyl4chart");
    EXPECT_FALSE(closing.empty());
    // The document is fetched anew, since the one held in "chart" has been closed and must not be
    // used any more.
    VXChartDocument* again = root->topChartDocument();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isDifferent());
    app.setUpdateHook(nullptr);
}

} // namespace

namespace {

// A chart whose saves fail, as on a full disk.
class FailingChart : public FileChart {
public:
    using FileChart::FileChart;
    // Sets the reason and touches neither the file nor the modified flag, so a caller sees a chart
    // that still has unsaved changes.
    bool saveDocument(std::string& error) override
    {
        error = "The disk is full.";
        return false;
    }
};

// Inherits the shown athlete and the library helpers, and adds a checked out chart that links a
// second one.
class VXChartExportTest : public VXChartLibraryTest {
protected:
    // A and B in the top view, A linking B.
    void SetUp() override
    {
        VXChartLibraryTest::SetUp();
        auto* linking = new VXAthleteConsolePanelConfig;
        linking->addLinkedChart("B.zyl4chart", "");
        std::string level;
        ASSERT_TRUE(root->importChartRaw("A.zyl4chart", chartFileBytes(xATHLETELEVEL, linking, "A.zyl4chart"), level));
        ASSERT_TRUE(root->importChartRaw("B.zyl4chart", consoleChartBytes(xATHLETELEVEL, "B.zyl4chart"), level));
        // Only A is checked out by name; B's file gets into the athlete's folder because A links
        // it. A becomes the selected chart, which the next line fetches.
        root->checkoutChartTop(xATHLETELEVEL, "A.zyl4chart");
        a = root->topChartDocument();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(a, nullptr);
    }
    // Borrowed from the top view and not deleted by the tests.
    VXChartDocument* a = nullptr;
};

TEST_F(VXChartExportTest, PackHoldsTheChartAndItsLinkedChartsAndImportsAgain)
{
    std::string const path = pathIn(app.tempFolder(), "A.zip");
    ASSERT_TRUE(root->topView()->exportChart(a, path, "zip"));
    EXPECT_TRUE(app.alerts().empty());
    VXZipFile zip;
    ASSERT_TRUE(zip.open(path));
    std::vector<std::string> names;
    for (VXFileAttributes const& entry : zip)
        names.push_back(entry.path());
    // The exported chart comes first, followed by the one it links.
    EXPECT_EQ(names, (std::vector<std::string>{"A.zyl4chart", "B.zyl4chart"}));
    std::string bytes;
    ASSERT_TRUE(zip.extractToMemory("B.zyl4chart", bytes));
    // The pack takes the athlete's copies, not the library's.
    EXPECT_EQ(bytes, readFileBytes(pathIn(athleteCharts(xATHLETELEVEL), "B.zyl4chart")));
    EXPECT_TRUE(VXChartDocument::isChartPack(path));

    // Over an existing file: refused and shown.
    EXPECT_FALSE(root->topView()->exportChart(a, path, "zip"));
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts()[0], "An item with the same name already exists: \"" + path + "\".");
    // To the chart's own file: nothing at all.
    EXPECT_FALSE(root->topView()->exportChart(a, a->absolutePath(), "zyl4chart"));
    // The count is still one: exporting a chart onto itself is turned down without an alert.
    EXPECT_EQ(app.alerts().size(), 1u);
}

TEST_F(VXChartExportTest, MissingLinkedChartIsReportedAndTheRestIsWritten)
{
    // Removes the linked chart's file behind the application's back, while A's configuration still
    // names it.
    fs::remove(pathIn(athleteCharts(xATHLETELEVEL), "B.zyl4chart"));
    std::string const path = pathIn(app.tempFolder(), "A.zip");
    // A missing linked chart is only a warning: the result is true, with one alert and a pack that
    // holds the rest.
    EXPECT_TRUE(root->topView()->exportChart(a, path, "zip"));
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts()[0].find("B.zyl4chart"), std::string::npos);
    VXZipFile zip;
    ASSERT_TRUE(zip.open(path));
    ASSERT_EQ(std::distance(zip.begin(), zip.end()), 1);
    EXPECT_EQ(zip.begin()->path(), "A.zyl4chart");
}

TEST_F(VXChartExportTest, ChartFileExportSavesChangesFirst)
{
    a->config()->setTags(VXTagSet{"changed"});
    // The flag is set by hand, because changing the configuration directly does not go through a
    // command that would set it.
    a->setDocumentModified(true);
    std::string const path = pathIn(app.tempFolder(), "Exported.zyl4chart");
    ASSERT_TRUE(root->topView()->exportChart(a, path, "zyl4chart"));
    EXPECT_FALSE(a->documentModified());
    // Equal bytes with the flag cleared show that the change was stored first and the stored file
    // then copied.
    EXPECT_EQ(readFileBytes(path), readFileBytes(a->absolutePath()));
    // The first export now occupies the path, so the same call is refused the second time.
    EXPECT_FALSE(root->topView()->exportChart(a, path, "zyl4chart"));
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts()[0], "An item with the same name already exists: \"" + path + "\".");
    // Into a folder that is not there: the file and the reason.
    std::string const lost = pathIn(pathIn(app.tempFolder(), "Desktop-gone"), "Exported.zyl4chart");
    EXPECT_FALSE(root->topView()->exportChart(a, lost, "zyl4chart"));
    ASSERT_EQ(app.alerts().size(), 2u);
    EXPECT_NE(app.alerts()[1].find("\"" + lost + "\""), std::string::npos) << app.alerts()[1];
    // The expected text is taken from the system, since its wording differs between platforms.
    EXPECT_NE(app.alerts()[1].find(std::system_category().message(ENOENT)), std::string::npos) << app.alerts()[1];
}

TEST_F(VXChartExportTest, FailedSaveStopsAFileExportAndLeavesTheChartOutOfAPack)
{
    // The chart as the window holds it, with unsaved changes that cannot be saved.
    FailingChart edited(a->absolutePath());
    VXFileReader reader(a->absolutePath());
    std::string error;
    // Loading the real content matters for the pack below, which finds the linked chart through
    // this configuration.
    ASSERT_TRUE(edited.loadDocument(&reader, "zyl4chart", error)) << error;
    // Without the flag the export would have no reason to save and would not meet the failure.
    edited.setDocumentModified(true);

    std::string const file = pathIn(app.tempFolder(), "Stale.zyl4chart");
    EXPECT_FALSE(root->topView()->exportChart(&edited, file, "zyl4chart"));
    // The file on disk is readable but lacks the changes; copying it would pass off old content as
    // the current chart.
    EXPECT_FALSE(exists(file)) << "the stale file is not exported";
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts()[0].find("The disk is full."), std::string::npos) << app.alerts()[0];

    // In a pack the chart is left out and its linked chart still written.
    std::string const path = pathIn(app.tempFolder(), "Partial.zip");
    // Unlike the export of a single file, a pack goes on after the failed save and returns true,
    // with an alert of its own.
    EXPECT_TRUE(root->topView()->exportChart(&edited, path, "zip"));
    EXPECT_EQ(app.alerts().size(), 2u);
    VXZipFile zip;
    ASSERT_TRUE(zip.open(path));
    ASSERT_EQ(std::distance(zip.begin(), zip.end()), 1);
    // The chart asked for is missing from the pack and only its linked chart is there.
    EXPECT_EQ(zip.begin()->path(), "B.zyl4chart");
}

TEST_F(VXChartExportTest, PackThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    // The folder "gone" does not exist, so creating the archive fails at the start.
    std::string const path = pathIn(pathIn(app.tempFolder(), "gone"), "A.zip");
    EXPECT_FALSE(root->topView()->exportChart(a, path, "zip"));
    ASSERT_EQ(app.alerts().size(), 1u);
    // The file and the system's reason are named.
    EXPECT_NE(app.alerts()[0].find("\"" + path + "\""), std::string::npos) << app.alerts()[0];
    EXPECT_NE(app.alerts()[0].find(std::system_category().message(ENOENT)), std::string::npos) << app.alerts()[0];
    EXPECT_FALSE(exists(path));
}

TEST_F(VXChartExportTest, ReplacingCopyKeepsTheOldFileWhenTheCopyFails)
{
    std::string const folder = pathIn(app.tempFolder(), "Copies");
    std::string const destination = pathIn(folder, "Kept.zyl4chart");
    writeFileBytes(destination, "old chart");
    std::string error;
    // The source is missing, so the copy must fail before it harms the destination; opening that
    // for writing first would empty it.
    EXPECT_FALSE(VXRootWidget::copyReplacing(pathIn(app.tempFolder(), "missing.zyl4chart"), destination, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFileBytes(destination), "old chart");
    std::vector<std::string> left;
    for (auto const& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // The old chart must be the only file in the folder, so the failed copy leaves no temporary
    // either.
    EXPECT_EQ(left, std::vector<std::string>{"Kept.zyl4chart"});
}

// A copy replacing a chart can be stopped at any of its steps, as a kill or a power loss stops a
// run: the chart is then the old one or the whole new one, and what the copy left beside it is
// the writer's temporary, which the next start removes.
TEST_F(VXChartExportTest, AReplacingCopyStoppedAtAnyStepLeavesAWholeChartAndWhatTheStartRemoves)
{
    std::string const folder = pathIn(app.tempFolder(), "Copies");
    fs::create_directories(folder);
    // Calls may be recorded with links resolved, so both forms of the folder's path are needed to
    // recognize them.
    std::string const canonicalFolder = fs::canonical(folder).string();
    std::string const destination = pathIn(folder, "Kept.zyl4chart");
    std::string const source = pathIn(app.tempFolder(), "Newer.zyl4chart");
    std::string const older = consoleChartBytes(xATHLETELEVEL, "Kept.zyl4chart");
    // Larger than one block of the copy, so that a stop can also come between its writes.
    std::string newer = consoleChartBytes(xATHLETELEVEL, "Newer.zyl4chart");
    // Doubles the content until it reaches 128 KB: a chart of 300 bytes would need nine rounds and
    // end at 153600 bytes.
    while (newer.size() < (std::size_t(1) << 17))
        newer += newer;
    ASSERT_NE(newer, older);
    writeFileBytes(source, newer);
    // Finding the prefix at position 0 means "starts with", and the added slash keeps out folders
    // whose names merely begin the same. The folder itself counts too, which brings in a sync of
    // the directory.
    auto inFolder = [&](std::string const& path) {
        return path.rfind(folder + "/", 0) == 0 || path.rfind(canonicalFolder + "/", 0) == 0 || path == canonicalFolder;
    };
    bool finished = false;
    bool stoppedOld = false;
    bool stoppedNew = false;
    // Each round stops the copy one call later than the last. The loop ends with the first run
    // that is not stopped, and 32 is only a bound against running on without end.
    for (std::size_t step = 0; step < 32 && !finished; ++step) {
        // An earlier round may already have put the new chart in place, so the old one is restored
        // first.
        writeFileBytes(destination, older);
        SyscallTrace trace;
        std::size_t seen = 0;
        bool const traced = trace.run(
            [&](std::string& report) { return VXRootWidget::copyReplacing(source, destination, report); },
            [&](SyscallTrace::Call const& call) {
                // The counter moves only for calls that touch the folder, since && skips it for
                // others. At step 2 the first two such calls give 0 and 1 and pass, and the third
                // stops the run.
                return (inFolder(call.path) || inFolder(call.target)) && seen++ == step;
            });
        if (!traced)
            GTEST_SKIP() << trace.why();
        std::string const chart = readFileBytes(destination);
        if (trace.killed()) {
            EXPECT_TRUE(chart == older || chart == newer) << "stopped at step " << step << ": the chart is cut";
            (chart == older ? stoppedOld : stoppedNew) = true;
        } else {
            // No call was left to stop at, so the copy ran through and the new chart must be in
            // place.
            finished = true;
            EXPECT_TRUE(trace.succeeded()) << trace.report() << trace.why();
            EXPECT_EQ(chart, newer);
        }
        std::vector<std::string> left;
        // Gathers what the copy left beside the chart; the list may be empty, and then the sweep
        // must remove nothing.
        for (auto const& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "Kept.zyl4chart")
                left.push_back(entry.path().filename().string());
        // The start's sweep of the store takes every one of them.
        EXPECT_EQ(removeAbandonedTemporaries(folder), left.size()) << "stopped at step " << step;
        for (auto const& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename(), "Kept.zyl4chart") << "stopped at step " << step << ": left";
    }
    // Fails if the copy makes so many calls that 32 rounds do not reach its end, in which case the
    // bound must be raised.
    EXPECT_TRUE(finished);
    // Without a stop on each side of the replacement, the checks in the loop would pass without
    // having tested the switch from old to new.
    EXPECT_TRUE(stoppedOld) << "no stop came before the chart was replaced";
    EXPECT_TRUE(stoppedNew) << "no stop came after the chart was replaced";
}

} // namespace
