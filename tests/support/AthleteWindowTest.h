/*
 * Gives window tests a store, an athlete document and a root widget on a fake peer, then lets them
 * work the chart configuration dialog by tags and actions as a user would. SetUp installs the
 * document handlers before it opens the athlete, and hooks application-wide updates last. Updates
 * by the two routes are recorded in separate lists, which hintCount adds up. The dialog helpers
 * look everything up again on each call, starting from the tagged view. TearDown closes the window
 * before the documents and removes the document handlers last.
 */
#pragma once

#include "FakePeers.h"
#include "StoreTestApp.h"
#include "TestData.h"

#include "athlete/VXAthleteDocument.h"
#include "chartconfig/VXAthleteChartConfigDialog.h"
#include "chartconfig/VXChartMainPage.h"
#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXChartDocument.h"
#include "dialogs/VXDeferredDeletion.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"
#include "widgets/VXVirtualGridWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace windowtest {

// A data store with the athlete Smith_John shown in a window, and a chart view stand-in (tagged
// "topview") under the window's root that the dialogs are opened from. Application-wide updates
// reach the window, as the platform delivers them.
class AthleteWindowTest : public ::testing::Test {
protected:
    // Updates through a document reach its windows, as the window layer delivers them.
    static std::vector<unsigned int>& documentHints()
    {
        // Static so that the handler, which captures nothing, can reach it. It outlives each test,
        // so SetUp has to clear it.
        static std::vector<unsigned int> hints;
        return hints;
    }
    void SetUp() override
    {
        documentHints().clear();
        VXDocumentBase::setViewHandlers(
            [](VXRootWidget* widget, unsigned int hints, VXObject* extra) {
                // Recorded before the null check, so updates that come without a widget count too.
                documentHints().push_back(hints);
                if (widget)
                    widget->onUpdateWidgets(hints, extra);
            },
            nullptr);
        app.addAthlete("Smith_John", "Smith", "John");
        athlete = dynamic_cast<VXAthleteDocument*>(
            app.open((std::filesystem::path(app.storeFolder()) / "Smith_John" / "Smith_John.zyl4athlete").string()));
        // A failure here leaves SetUp at once. The test body is then skipped but TearDown still
        // runs, which is why it checks each pointer for null.
        ASSERT_NE(athlete, nullptr);
        root = new VXRootWidget(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1000, 800));
        root->setDocumentX(athlete);
        view = new VXCustomWidget("BVNativeCustomWidget", root);
        view->setTag("topview");
        // The hook captures the fixture, so TearDown must clear it before the members it uses are
        // gone.
        app.setUpdateHook([this](unsigned int hints, VXObject* extra) {
            hints_.push_back(hints);
            if (root)
                root->onUpdateWidgets(hints, extra);
        });
    }
    void TearDown() override
    {
        // Cleared first, so application-wide updates raised during the teardown no longer go to
        // the closing root.
        app.setUpdateHook(nullptr);
        VXDeferredDeletion::flush();
        if (root)
            windowPeer.closeWindow(root);
        root = nullptr;
        FakePeers::pump();
        // Takes whatever closing the window or the pumped work may have queued, while the
        // documents are still open.
        VXDeferredDeletion::flush();
        if (workout)
            workout->safeCloseDocument();
        if (athlete)
            athlete->safeCloseDocument();
        // Removed only after both documents are closed, so updates raised by closing them still
        // find the handlers.
        VXDocumentBase::setViewHandlers(nullptr, nullptr);
    }

    // A saved athlete chart of data series: "Power" by default, with one series per (tag, y units, x units).
    VXChartDocument* makeChart(std::string const& title = "Power",
                               std::vector<std::vector<std::string>> const& series = {{"Watts", uWATTS, ""}},
                               int type = VXGraphConfig::Chart)
    {
        VXAthleteGraphConfig config;
        config.setConfigType(static_cast<VXGraphConfig::ConfigType>(type));
        for (auto const& entry : series) {
            // Each entry must hold three strings, as they are read by index. The first becomes the
            // series title, and every series gets the same expression.
            auto it = config.newDataSeries();
            it->setTitle(entry[0]);
            it->setUnitsyTag(entry[1]);
            it->setUnitsxTag(entry[2]);
            it->setExpr("tss");
        }
        return athlete->newChart(xATHLETELEVEL, "", title, &config, nullptr);
    }
    // The real Edge810 ride imported into the athlete's folder and shown in the window; null
    // without the shared data.
    VXWorkoutDocument* openRide()
    {
        std::string const source = testdata::path("fit/Edge810-Vector-2013-08-16-15-35-10.fit");
        if (source.empty())
            return nullptr;
        auto const folder = std::filesystem::path(app.storeFolder()) / "Smith_John" / "2013";
        std::filesystem::create_directories(folder);
        // Overwriting lets a second call in the same store succeed, where copy_file would
        // otherwise throw on the existing file.
        std::filesystem::copy_file(source, folder / "Edge810.fit", std::filesystem::copy_options::overwrite_existing);
        // Kept in the member so that TearDown closes it. If the cast gives null, the window goes
        // on showing the athlete.
        workout = dynamic_cast<VXWorkoutDocument*>(app.open((folder / "Edge810.fit").string()));
        if (workout)
            root->setDocumentX(workout);
        return workout;
    }
    std::string chartFolder() const { return athlete->chartDirectory(xATHLETELEVEL, ""); }
    bool chartFileExists(std::string const& name) const
    {
        return std::filesystem::exists(std::filesystem::path(chartFolder()) / name);
    }

    VXChartConfigDialogBase* openDialog(VXChartDocument* chart, std::string const& page = std::string(),
                                        VXCustomWidget* chartWidget = nullptr)
    {
        VXAthleteChartConfigDialog::run(view, chartWidget, chart, page);
        return dialog();
    }
    VXChartConfigDialogBase* dialog() const
    {
        // The tag joins "chartconfig" with the tag SetUp gave the view, so the two must change
        // together. With no such child the result is null, which mainPage, pageList and shownPage
        // pass on.
        return dynamic_cast<VXChartConfigDialogBase*>(view->childWithTag("chartconfig|topview"));
    }
    VXChartMainPage* mainPage() const { return dialog() ? dialog()->mainPage() : nullptr; }
    VXVirtualGridWidget* pageList() const { return mainPage() ? mainPage()->pageList() : nullptr; }
    // The user selects the row of the tag in the page list.
    void selectRow(std::string const& tag)
    {
        VXVirtualGridWidget* grid = pageList();
        // A failed ASSERT leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_NE(grid, nullptr);
        unsigned int const row = grid->findRow("tag", tag, 0);
        ASSERT_NE(row, UINT_MAX) << tag;
        grid->selectRow(row, false);
    }
    template <class Page>
    Page* shownPage() const
    {
        // Null also when the selected page is of another type than Page, so a test can tell by
        // type which page is shown.
        return mainPage() ? dynamic_cast<Page*>(mainPage()->findPage(mainPage()->selectedPage())) : nullptr;
    }
    // The user ends a field's edit: the text, then "completed" from the field.
    static void complete(VXDialogPageBase* page, std::string const& tag, std::string const& text)
    {
        // The text is set before the action, so code that reacts to "completed" reads the new
        // value.
        page->setStringValue(tag, text);
        VXWidgetBase* field = page->childWithTag(tag);
        ASSERT_NE(field, nullptr) << tag;
        field->action(tag, "completed", "");
    }
    static void click(VXDialogPageBase* page, std::string const& tag, bool tick)
    {
        // tick is the state after the click, set first because "clicked" itself carries no state.
        page->setButtonSelected(tag, tick);
        VXWidgetBase* box = page->childWithTag(tag);
        ASSERT_NE(box, nullptr) << tag;
        box->action(tag, "clicked", "");
    }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> tags;
        // Without a dialog the result is empty, the same as for a list with no rows.
        if (VXVirtualGridWidget* grid = pageList())
            for (unsigned int row = 0; row < grid->rowCount(); ++row)
                tags.push_back(grid->textForCell(row, "tag"));
        return tags;
    }
    int hintCount(unsigned int hint) const
    {
        int count = 0;
        // hint works as a mask, and an update counts once if it shares at least one bit. With hint
        // 6, the recorded values 2, 6 and 8 count as 2.
        for (unsigned int hints : hints_)
            count += (hints & hint) ? 1 : 0;
        for (unsigned int hints : documentHints())
            count += (hints & hint) ? 1 : 0;
        return count;
    }

    // Declared first and so destroyed last, after the window peer. The fixture deletes none of the
    // pointers below: the root is closed through the peer, the documents through
    // safeCloseDocument.
    StoreTestApp app;
    FakeWindowPeer windowPeer;
    VXRootWidget* root = nullptr;
    VXCustomWidget* view = nullptr;
    VXAthleteDocument* athlete = nullptr;
    // Stays null unless openRide has opened a workout.
    VXWorkoutDocument* workout = nullptr;
    // Holds application-wide updates only; those sent through a document go to documentHints.
    std::vector<unsigned int> hints_;
};

} // namespace windowtest
