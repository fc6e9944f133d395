// The chart configuration dialog in the shell's own window: shown beside the main window,
// closed with the close box (which saves the chart), and ended when its chart goes away.
#include "BVMainWindow.h"
#include "BVModelessDialog.h"
#include "ShellStore.h"

#include "athlete/VXAthleteDocument.h"
#include "chartconfig/VXAthleteChartConfigDialog.h"
#include "chartconfig/VXChartGeneralPage.h"
#include "chartconfig/VXChartMainPage.h"
#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXChartDocument.h"
#include "dialogs/VXDeferredDeletion.h"
#include "mainwindow/VXRootWidget.h"
#include "vocabulary/VXGlobals.h"

#include <QApplication>

namespace {

// Gives each test a new athlete in a shown window, a view for the dialog to hang on, and a chart
// with one series to configure.
class ShellChartConfig : public ShellDocuments {
protected:
    void SetUp() override
    {
        ShellDocuments::SetUp();
        athlete = newAthlete();
        ASSERT_NE(athlete, nullptr);
        auto* platform = platformOf(athlete);
        platform->makeWindowControllers();
        platform->showWindows();
        // The window takes up its document while events run, so the root is read only once it
        // shows this athlete.
        processUntil([this] { return app->activeRoot() && app->activeRoot()->document() == athlete; });
        root = app->activeRoot();
        ASSERT_NE(root, nullptr);
        view = new VXCustomWidget("BVNativeCustomWidget", root);
        // The dialog is later found under "chartconfig|topview", whose second half is this tag.
        view->setTag("topview");
        VXAthleteGraphConfig config;
        config.newDataSeries()->setExpr("tss");
        chart = athlete->newChart(xATHLETELEVEL, "", "Load", &config, nullptr);
        ASSERT_NE(chart, nullptr);
    }
    void TearDown() override
    {
        // Deletions queued by the test run while the window still stands; the second flush takes
        // those that closing it queued.
        VXDeferredDeletion::flush();
        closeWindows();
        VXDeferredDeletion::flush();
        // The reference the athlete was made with; its charts close with it.
        if (athlete)
            athlete->safeCloseDocument();
        ShellDocuments::TearDown();
    }
    // Hidden windows are passed over: a dialog that has closed but is not yet deleted counts as
    // gone.
    BVModelessDialog* dialogWindow() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<BVModelessDialog*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }
    // Looked up afresh on each call, so it gives null once the dialog has left the view, where a
    // kept pointer would dangle.
    VXChartConfigDialogBase* dialog() const
    {
        return dynamic_cast<VXChartConfigDialogBase*>(view->childWithTag("chartconfig|topview"));
    }

    VXAthleteDocument* athlete = nullptr;
    VXRootWidget* root = nullptr;
    VXCustomWidget* view = nullptr;
    VXChartDocument* chart = nullptr;
};

} // namespace

TEST_F(ShellChartConfig, TheCloseBoxSavesTheEditedChart)
{
    VXAthleteChartConfigDialog::run(view, nullptr, chart, "");
    ASSERT_NE(dialog(), nullptr);
    BVModelessDialog* window = dialogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Configure");
    auto* general = dynamic_cast<VXChartGeneralPage*>(dialog()->mainPage()->findPage("chartmain"));
    ASSERT_NE(general, nullptr);
    general->setStringValue("series", "facet");
    EXPECT_TRUE(chart->documentModified());

    window->titlebarCloseAction();
    // The close finishes while events run, so both the dialog and its window are waited for.
    processUntil([this] { return dialog() == nullptr && dialogWindow() == nullptr; });
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(dialogWindow(), nullptr);
    EXPECT_FALSE(chart->documentModified());
    // An unmodified document could also mean that the edit was thrown away; the facet mode shows
    // that it was kept.
    EXPECT_EQ(dynamic_cast<VXGraphConfig*>(chart->config())->dataSeriesMode(), VXGraphConfig::SeriesFacet);
}

TEST_F(ShellChartConfig, TheDialogEndsBeforeItsChartCloses)
{
    VXAthleteChartConfigDialog::run(view, nullptr, chart, "series0");
    ASSERT_NE(dialog(), nullptr);
    athlete->deleteChart(xATHLETELEVEL, "", chart->filename(), true);
    // The chart went with the deletion, so the pointer must not be used again.
    chart = nullptr;
    // Checked before any events run: the dialog must be gone when deleteChart returns, and only
    // its window may take longer.
    EXPECT_EQ(dialog(), nullptr);
    processUntil([this] { return dialogWindow() == nullptr; });
    EXPECT_EQ(dialogWindow(), nullptr);
    VXDeferredDeletion::flush();
}
