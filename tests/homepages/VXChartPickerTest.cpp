/*
 * Checks the chart library's grid source and the picker dialog that shows it, using chart files
 * written into the test store. A chart has two halves here: the file in the library folder, and a
 * cache entry under the same file name that holds its use count, tags and last use. The tests put
 * both in place before they fill a source or run the dialog. The dialog is modal, so its user
 * actions are installed as a script beforehand and play while the run call is still waiting.
 */
#include "FakeGridPeer.h"
#include "FakeInputPeers.h"
#include "FakePeers.h"
#include "FileDocument.h"
#include "ModalScript.h"
#include "RecordingDrawingContext.h"
#include "StoreTestApp.h"
#include "TestImage.h"

#include "charts/VXAthleteConsolePanelConfig.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXChartGridSource.h"
#include "homepages/VXChartGridWidget.h"
#include "homepages/VXChartPickerDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The athlete chart library of a data store, with charts written as the program writes them.
class ChartPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = app.home()->chartLibraryDirectory(xATHLETELEVEL);
        fs::create_directories(folder);
        root = new VXRootWidget(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1200, 900));
    }
    // Closing the window comes first, then both queues are drained while the app member still
    // exists; members are destroyed only after TearDown returns.
    void TearDown() override
    {
        windowPeer.closeWindow(root);
        FakePeers::pump();
        app.pumpMainQueue();
    }
    // A chart file; linked charts make it a pack.
    void writeChart(std::string const& name, unsigned int uses, std::vector<std::string> const& linked = {},
                    bool thumbnail = false)
    {
        FileChart chart;
        chart.setDocumentType(xATHLETELEVEL);
        auto* config = new VXAthleteConsolePanelConfig;
        config->setTag(name);
        for (std::string const& other : linked)
            config->linkedCharts().push_back(other);
        if (thumbnail)
            config->setThumbnail(new TestImage(256, 144));
        chart.setPanelConfig(config);
        VXMemoryWriter writer(name);
        // A failed ASSERT leaves only this helper, not the calling test, so the test would go on
        // without the chart.
        ASSERT_TRUE(chart.writeDocument(&writer));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Binary mode keeps the bytes as the writer produced them.
        std::ofstream(fs::path(folder) / name, std::ios::binary)
            .write(reinterpret_cast<char const*>(writer.data()), static_cast<std::streamsize>(writer.size()));
        // The use count goes into the library cache, not into the chart file; the "mostused" order
        // relies on it.
        app.home()->chartLibraryCache(xATHLETELEVEL, name).setUseCount(uses);
    }
    std::vector<std::string> names(VXChartGridSource const& source) const
    {
        std::vector<std::string> result;
        for (auto const& item : source.chartItems())
            result.push_back(item.chartName);
        return result;
    }

    StoreTestApp app;
    FakeWindowPeer windowPeer;
    VXRootWidget* root = nullptr;
    std::string folder;
};

} // namespace

TEST_F(ChartPicker, TheSourceFiltersSortsAndAddressesTwoChartsARow)
{
    writeChart("Power Zones.zyl4chart", 3);
    writeChart("beta.zyl4chart", 5);
    writeChart("Alpha.zyl4chart", 5);
    app.home()->chartLibraryCache(xATHLETELEVEL, "beta.zyl4chart").addTag("Climbing");
    app.home()->chartLibraryCache(xATHLETELEVEL, "Power Zones.zyl4chart")
        .setLastUsed(VXDateTime(VXDate(2024, 1, 1), VXTime(8, 0, 0, 0)));
    VXChartGridSource source(xATHLETELEVEL);
    source.fill("", "mostused");
    // Alpha and beta tie at 5 uses and fall back to title order, although beta was written first;
    // Power Zones with 3 uses comes last.
    EXPECT_EQ(names(source), (std::vector<std::string>{"Alpha.zyl4chart", "beta.zyl4chart", "Power Zones.zyl4chart"}));
    EXPECT_EQ(source.rowCount(), 2u);
    // Cells run left to right, two to a row: item 1 is row 0 "col1" and item 2 is row 1 "col0".
    // Titles drop the file extension, tags keep it.
    EXPECT_EQ(source.titleForCell(0, "col1"), "beta");
    EXPECT_EQ(source.tagForCell(1, "col0"), "Power Zones.zyl4chart");
    // The right cell of the last row is empty.
    EXPECT_EQ(source.titleForCell(1, "col1"), "");
    EXPECT_EQ(source.rankingForCell(1, "col1"), 0u);
    EXPECT_EQ(source.thumbnailForCell(1, "col1"), nullptr);
    EXPECT_EQ(source.lastUsedForCell(1, "col1"), nullDateTime);

    source.fill("", "recentused");
    // Only Power Zones has a last-used time, so it leads; the two charts without one follow by
    // title.
    EXPECT_EQ(names(source).front(), "Power Zones.zyl4chart");
    EXPECT_EQ(names(source)[1], "Alpha.zyl4chart");
    // The neighbours do not wrap: before the first, after the last and for an unknown name the
    // answer is an empty string. The name is looked up without regard to case.
    EXPECT_EQ(source.prev("Power Zones.zyl4chart"), "");
    EXPECT_EQ(source.next("beta.zyl4chart"), "");
    EXPECT_EQ(source.next("ALPHA.zyl4chart"), "beta.zyl4chart");
    EXPECT_EQ(source.prev("missing.zyl4chart"), "");

    struct Case {
        char const* search;
        std::vector<std::string> shown;
    } const cases[] = {
        {"zones", {"Power Zones.zyl4chart"}},
        {"POW zon", {"Power Zones.zyl4chart"}},
        {"alpha climbing", {"beta.zyl4chart"}},           // a tag lets one word be enough
        {"Power  Zones", {}},                             // an empty word matches no title
        {"nothing", {}},
    };
    // Without a tag, all words must occur in the title: "alpha climbing" leaves out Alpha, which
    // has only the first word, but shows beta, whose tag matches the second.
    for (Case const& c : cases) {
        source.fill(c.search, "alpha");
        EXPECT_EQ(names(source), c.shown) << c.search;
    }
}

TEST_F(ChartPicker, PacksAndThumbnailsLoadWhenFirstDrawn)
{
    // Title order puts Pack in "col0" and Single in "col1". Two linked charts make a pack, while
    // Single's one link does not.
    writeChart("Pack.zyl4chart", 1, {"a.zyl4chart", "b.zyl4chart"}, true);
    writeChart("Single.zyl4chart", 2, {"a.zyl4chart"});
    VXChartGridSource source(xATHLETELEVEL);
    source.fill("", "alpha");
    ASSERT_EQ(source.rowCount(), 1u);
    EXPECT_TRUE(source.isPackForCell(0, "col0"));
    EXPECT_NE(source.thumbnailForCell(0, "col0"), nullptr);
    EXPECT_FALSE(source.isPackForCell(0, "col1"));
    EXPECT_EQ(source.thumbnailForCell(0, "col1"), nullptr);
    // A copy has its own image.
    VXChartLibraryItemEx copy(source.chartItems()[0]);
    // The copy is taken after thumbnailForCell has been asked for this cell, so there is an image
    // to duplicate.
    ASSERT_NE(copy.thumbnail, nullptr);
    EXPECT_NE(copy.thumbnail, source.chartItems()[0].thumbnail);
}

TEST_F(ChartPicker, ADoubleClickPicksTheMoreChartsButtonLeavesAndDeleteAsksFirst)
{
    // Use counts and titles give the same order, Alpha, Beta, Gamma, so the cell positions below
    // hold under either sort.
    writeChart("Alpha.zyl4chart", 9);
    writeChart("Beta.zyl4chart", 5);
    writeChart("Gamma.zyl4chart", 1);
    std::vector<std::vector<std::string>> drawn;
    FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
        auto* page = dynamic_cast<VXChartPickerDialog*>(modalPage(peer));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->chartGrid(), nullptr);
        auto* grid = fakePeerAs<FakeGridPeer>(page->chartGrid());
        ASSERT_EQ(grid->rows, 2u);
        drawn = grid->drawAllCells();
        // The empty cell does nothing; Beta is picked.
        grid->userClicksCell(1, "col1");
        // The double click acts on the selection, not on the row alone: with the empty cell
        // clicked last, the dialog stays open.
        grid->userDoubleClicks(0);
        EXPECT_TRUE(peer.running);
        grid->userClicksCell(0, "col1");
        EXPECT_EQ(page->chartSource().selection(), "Beta.zyl4chart");
        grid->userDoubleClicks(0);
    };
    std::string picked;
    EXPECT_EQ(VXChartPickerDialog::run(root, xATHLETELEVEL, picked), "checkout");
    EXPECT_EQ(picked, "Beta.zyl4chart");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0][0], "Alpha");
    EXPECT_EQ(drawn[1][1], "");

    FakeDialogPeer::nextScript = [&](FakeDialogPeer& peer) {
        VXDialogPageBase* page = modalPage(peer);
        // "Cancel" in the confirmation keeps the chart.
        auto* grid = fakePeerAs<FakeGridPeer>(page->childWithTag("charts"));
        grid->userClicksCell(0, "col0");
        // The answer must be queued before the key press, because the confirmation is answered
        // while the press is being handled.
        app.scriptMessageBoxAnswer(1);
        grid->userPressesDelete();
        EXPECT_TRUE(fs::exists(fs::path(folder) / "Alpha.zyl4chart"));
        // "Delete": the selected chart goes and the one after it is selected.
        app.scriptMessageBoxAnswer(0);
        grid->userPressesDelete();
        EXPECT_FALSE(fs::exists(fs::path(folder) / "Alpha.zyl4chart"));
        EXPECT_EQ(dynamic_cast<VXChartPickerDialog*>(page)->chartSource().selection(), "Beta.zyl4chart");
        clickButton(page, "chartexchange");
    };
    EXPECT_EQ(VXChartPickerDialog::run(root, xATHLETELEVEL, picked), "chartexchange");
    // The variable still held Beta from the first run, so the empty string shows that leaving by
    // this button resets it.
    EXPECT_EQ(picked, "");
    ASSERT_GE(app.messageBoxes().size(), 2u);
    EXPECT_EQ(app.messageBoxes()[0].message, "Delete Alpha?");
    // The script captures locals of this test by reference and must not outlive them.
    FakeDialogPeer::nextScript = nullptr;
}
