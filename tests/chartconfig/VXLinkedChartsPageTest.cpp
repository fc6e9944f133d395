// The linked charts page: linking from the chart library through the picker, unlinking, moving.
#include "AthleteWindowTest.h"
#include "TestFiles.h"

#include "ModalScript.h"

#include "chartconfig/VXLinkedChartsPage.h"
#include "homepages/VXChartGridWidget.h"
#include "homepages/VXChartPickerDialog.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXStringObject.h"
#include "widgets/VXGridButtonWidget.h"
#include "widgets/VXGridWidget.h"

#include <filesystem>

using namespace windowtest;

namespace {

// The chart picker as the user answers it.
std::string pickerAnswer;
// Written by link() before each click on the add button, so it needs no reset in SetUp(), unlike
// the count and the answer.
std::string pickerChoice;
int pickerRuns = 0;
// Counts the run and hands back the scripted choice whatever the answer is, so the page has to go
// by the returned answer and not by whether a name was chosen.
std::string scriptedPicker(VXRootWidget*, std::string const&, std::string& chosen)
{
    ++pickerRuns;
    chosen = pickerChoice;
    return pickerAnswer;
}

class VXLinkedChartsPageTest : public AthleteWindowTest {
protected:
    void SetUp() override
    {
        AthleteWindowTest::SetUp();
        pickerRuns = 0;
        pickerAnswer = "checkout";
        VXLinkedChartsPage::setChartPicker(&scriptedPicker);
        chart = makeChart("Top");
        ASSERT_NE(chart, nullptr);
        // Library charts to link.
        std::string const library = app.home()->chartLibraryDirectory(xATHLETELEVEL);
        for (std::string const title : {"Alpha", "Beta", "Gamma"}) {
            VXChartDocument* made = makeChart(title);
            ASSERT_NE(made, nullptr);
            // The file has to be copied before deleteChart() takes the athlete's own chart away.
            // After that the library holds the chart, and a link to it needs a copy.
            std::filesystem::copy_file(made->absolutePath(),
                                       std::filesystem::path(library) / (title + ".zyl4chart"));
            athlete->deleteChart(xATHLETELEVEL, "", title + ".zyl4chart", true);
        }
        openDialog(chart, "linkedcharts");
        page = shownPage<VXLinkedChartsPage>();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->grid(), nullptr);
    }
    void TearDown() override
    {
        // The picker is set on the class and would outlast this test. A null picker brings back
        // the default one.
        VXLinkedChartsPage::setChartPicker(nullptr);
        AthleteWindowTest::TearDown();
    }
    void link(std::string const& name)
    {
        pickerChoice = name;
        // The picker runs inside this call, so the choice must be in place before it and the
        // caller can check the result straight after.
        page->grid()->action("gridadd", "clicked", "");
    }
    // Reads the stored links and not the grid's rows, so a test can tell the two apart.
    std::vector<std::string> listed() const
    {
        VXPanelConfig::LinkedCharts const list = chart->config()->linkedChartsCopy();
        return std::vector<std::string>(list.begin(), list.end());
    }
    std::string buttons() const
    {
        std::string states;
        // One digit for each tag in this order, whatever order the grid keeps its buttons in.
        // "1101" is a first row with others below it: add, delete and down are enabled, up is not.
        // A button that is not there gives no digit, so the comparison fails on the length.
        for (char const* tag : {"gridadd", "griddelete", "gridup", "griddown"})
            for (auto* button : page->grid()->buttons())
                if (button->tag() == tag)
                    states += button->enabled() ? '1' : '0';
        return states;
    }
    std::string selected() const
    {
        unsigned int const row = page->grid()->selectedRow();
        // A selected row at or past the row count means that nothing is selected.
        return row < page->grid()->rowCount() ? page->grid()->cell(row, "tag") : std::string();
    }

    VXChartDocument* chart = nullptr;
    VXLinkedChartsPage* page = nullptr;
};

TEST_F(VXLinkedChartsPageTest, LinksCopiesAndOrdersCharts)
{
    EXPECT_EQ(page->grid()->rowCount(), 0u);
    EXPECT_EQ(buttons(), "1000");

    link("Alpha.zyl4chart");
    EXPECT_EQ(pickerRuns, 1);
    EXPECT_TRUE(chartFileExists("Alpha.zyl4chart")); // copied from the library
    EXPECT_EQ(listed(), (std::vector<std::string>{"Alpha.zyl4chart"}));
    EXPECT_EQ(page->grid()->cell(0, "title"), "Alpha");
    EXPECT_EQ(selected(), "Alpha.zyl4chart");
    EXPECT_EQ(buttons(), "1100");

    // Linked after the selected row; the same chart twice stays one entry.
    link("Gamma.zyl4chart");
    // Back to Alpha in row 0, so that Beta has to go in at row 1 and push Gamma to row 2. Added at
    // the end it would give another order.
    page->grid()->selectRow(0, false);
    link("Beta.zyl4chart");
    link("Beta.zyl4chart");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Alpha.zyl4chart", "Beta.zyl4chart", "Gamma.zyl4chart"}));
    EXPECT_EQ(selected(), "Beta.zyl4chart");
    EXPECT_EQ(buttons(), "1111");
    EXPECT_GT(hintCount(HINT_LINKEDCHARTSCHANGED), 0);

    // Moving keeps the moved chart selected.
    page->grid()->action("gridup", "clicked", "");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Beta.zyl4chart", "Alpha.zyl4chart", "Gamma.zyl4chart"}));
    EXPECT_EQ(selected(), "Beta.zyl4chart");
    EXPECT_EQ(buttons(), "1101");

    // Unlinking the last row selects the new last row.
    page->grid()->selectRow(2, false);
    page->grid()->action("griddelete", "clicked", "");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Beta.zyl4chart", "Alpha.zyl4chart"}));
    EXPECT_EQ(selected(), "Alpha.zyl4chart");
    EXPECT_TRUE(chart->documentModified());
}

TEST_F(VXLinkedChartsPageTest, NothingIsLinkedWithoutAChoiceOrACopy)
{
    // The scripted picker still names Alpha here, but an answer other than "checkout" must link
    // nothing.
    pickerAnswer = "newchart";
    link("Alpha.zyl4chart");
    EXPECT_TRUE(listed().empty());
    // A name that is no chart file name never reaches the file system.
    pickerAnswer = "checkout";
    link("../Alpha.zyl4chart");
    EXPECT_TRUE(listed().empty());
    // A chart the library does not have: the copy's error is shown, nothing is linked.
    link("Missing.zyl4chart");
    EXPECT_TRUE(listed().empty());
    // One alert for all three attempts: the first two are turned down without a message.
    EXPECT_EQ(app.alerts().size(), 1u);
}

TEST_F(VXLinkedChartsPageTest, AnUpdateForThisChartInAnotherCaseRebuildsTheGrid)
{
    // Linked behind the page's back, so the grid stays at 0 rows until an update names this chart.
    // The string object bears the name of the chart whose links changed, not of the linked one.
    chart->config()->addLinkedChart("Alpha.zyl4chart", "");
    VXStringObject other("Other.zyl4chart");
    page->onUpdateWidgets(HINT_LINKEDCHARTSCHANGED, &other);
    EXPECT_EQ(page->grid()->rowCount(), 0u);
    VXStringObject same("TOP.zyl4chart");
    page->onUpdateWidgets(HINT_LINKEDCHARTSCHANGED, &same);
    EXPECT_EQ(page->grid()->rowCount(), 1u);
}

TEST_F(VXLinkedChartsPageTest, TheChartLibrarysPickerLinksTheChartChosenThere)
{
    VXLinkedChartsPage::setChartPicker(nullptr);
    EXPECT_EQ(VXLinkedChartsPage::chartPicker(), &VXChartPickerDialog::run);
    bool shown = false;
    // Has to be set before the click, because the picker runs modally within it. A failed ASSERT
    // leaves only this lambda and not the test, so the flag tells whether the script got as far as
    // the clicks.
    FakeDialogPeer::nextScript = [&shown](FakeDialogPeer& peer) {
        auto* picker = dynamic_cast<VXChartPickerDialog*>(modalPage(peer));
        ASSERT_NE(picker, nullptr);
        auto* grid = fakePeerAs<FakeGridPeer>(picker->chartGrid());
        ASSERT_NE(grid, nullptr);
        shown = true;
        grid->userClicksCell(0, "col0");
        grid->userDoubleClicks(0);
    };
    page->grid()->action("gridadd", "clicked", "");
    FakeDialogPeer::nextScript = nullptr;
    EXPECT_TRUE(shown);
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_TRUE(chartFileExists(listed()[0])); // copied from the library
}

} // namespace
