#include "SettingsTestSupport.h"
#include "TestData.h"

#include "dialogs/VXDeferredDeletion.h"
#include "homepages/VXAthleteInfoWidget.h"
#include "homepages/VXMainBarWidget.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXHints.h"
#include "setup/VXImportFilesThread.h"
#include "ui/VXTextEditWidget.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXContent.h"

#include "vocabulary/VXGlobals.h"
#include <algorithm>
#include <fstream>
#include <memory>
#include <map>

namespace {

// Real rides and a run, imported with start times of the last weeks (through their side files)
// so that the training load of today and the individualised power levels see them.
class RealRidesSettings : public AthleteSettingsTest {
protected:
    void beforeOpen() override
    {
        struct Ride {
            char const* file;
            int daysAgo;
        } const rides[] = {
            {"fit/Edge810-Vector-2013-08-16-15-35-10.fit", 3},
            {"fit/2019-02-17-062644-ELEMNT-297E-195-0.fit", 9},
            {"fit/garmin-edge-820-bike.fit", 15},
            {"fit/garmin-fenix-5-run.fit", 6},
        };
        for (Ride const& ride : rides) {
            std::string const source = testdata::path(ride.file);
            if (source.empty()) {
                missing = ride.file;
                return;
            }
            VXDate const day = VXDate::currentDate() - ride.daysAgo;
            std::string const name = stringFormat("Smith_John_%04u_%02u_%02u_07_00_00.fit", day.year(), day.month(), day.day());
            ASSERT_TRUE(app.placeInImport(source, name));
            std::ofstream meta(app.appendToPath(app.importFolder(), name + ".meta"));
            meta << stringFormat("{\"dateTime\":\"%04u-%02u-%02uT07:00:00\"}", day.year(), day.month(), day.day());
        }
        VXImportFilesThread import;
        import.run();
        import.wait();
        app.pumpMainQueue();
        app.pumpDocumentUpdates();
    }

    std::string levels(std::string const& scheme)
    {
        page()->setStringValue("zonespulldown", scheme);
        return child<VXTextEditWidget>("zones")->text();
    }
    void edit(std::string const& variable, std::string const& text)
    {
        page()->showGroup(variable + "group", true);
        auto* peer = fakePeerAs<FakeGridPeer>(grid(variable));
        ASSERT_NE(peer, nullptr) << variable;
        EXPECT_TRUE(peer->userEdits(0, variable, text)) << variable;
    }

    std::string missing;
};

char const* const kSchemes[] = {"cogganoptimized", "cogganclassic", "pzipace", "frielpace",
                                "cogganhr",        "frielhr",       "usachr",  "bcfhr"};

} // namespace

TEST_F(RealRidesSettings, EditedThresholdsChangeTheLevelsAndTheMainBarsLoad)
{
    if (!missing.empty())
        GTEST_SKIP() << "shared data not present: " << missing;
    // The training-load constants a user sets on the training-load pages.
    athlete->setCtlConstant(42);
    athlete->setAtlConstant(7);
    athlete->setRampConstant(7);
    athlete->updateMetrics(1);
    app.home()->safeUpdateFromChildDocument(athlete);
    auto* bar = new VXMainBarWidget(root);
    makePanel();
    bar->setMainBarDocument(athlete, false);
    ASSERT_TRUE(athlete->sportTypesInUse().count("Road Bike"));
    ASSERT_TRUE(athlete->sportTypesInUse().count("Run"));
    // Every threshold section of a rider who also runs.
    std::vector<std::string> tags;
    for (VXAthleteMetric const& metric : page()->metrics)
        tags.push_back(metric.tag());
    EXPECT_EQ(tags, (std::vector<std::string>{"weight", "sftp", "tpace", "mhr", "thr", "tcadence"}));

    std::map<std::string, std::string> before;
    for (char const* scheme : kSchemes)
        before[scheme] = levels(scheme);
    // The individualised levels come from the rides' power curve of the last 90 days, as do the
    // power-duration tiles of the main bar.
    EXPECT_GE(std::count(before["cogganoptimized"].begin(), before["cogganoptimized"].end(), '\n'), 8)
        << before["cogganoptimized"];
    EXPECT_NE(bar->infoWidget()->item(VXAthleteInfoWidget::PMAX).value->text(), "--");
    std::string const ctlBefore = bar->infoWidget()->item(VXAthleteInfoWidget::CTL).value->text();
    ASSERT_NE(ctlBefore, "--");

    edit("sftp", "200");
    edit("thr", "150");
    edit("mhr", "175");
    edit("tpace", "5:30");
    app.pumpMainQueue();
    app.pumpDocumentUpdates();
    FakePeers::pump();

    for (char const* scheme : kSchemes) {
        std::string const after = levels(scheme);
        if (std::string(scheme) == "cogganoptimized")
            EXPECT_EQ(after, before[scheme]) << "fitted from the rides' power curve, not from the settings";
        else
            EXPECT_NE(after, before[scheme]) << scheme;
    }
    // A lower threshold power makes every ride harder: the load rises on the main bar.
    std::string const ctlAfter = bar->infoWidget()->item(VXAthleteInfoWidget::CTL).value->text();
    EXPECT_GT(std::stod(ctlAfter), std::stod(ctlBefore));
}

TEST_F(RealRidesSettings, ASportsChangeRebuildsThePageAndKeepsItsView)
{
    if (!missing.empty())
        GTEST_SKIP() << "shared data not present: " << missing;
    makePanel();
    page()->action("sftpgroup", "clicked", "");
    ASSERT_EQ(state("sftpgroup", "visible"), "1");
    VXWidgetBase* const oldGrid = grid("sftp");
    page()->onUpdateWidgets(HINT_SPORTTYPESCHANGED, nullptr);
    // New widgets, the same sections, the open one still open, its grid served.
    EXPECT_NE(grid("sftp"), oldGrid);
    ASSERT_NE(source("sftp"), nullptr);
    EXPECT_GT(source("sftp")->rowCount(), 0u);
    EXPECT_TRUE(grid("sftp")->visible());
    EXPECT_FALSE(grid("weight")->visible());
    // The old widgets go on a later turn; the page keeps working meanwhile.
    FakePeers::pump();
    app.pumpMainQueue();
    VXDeferredDeletion::flush();
    EXPECT_TRUE(fakePeerAs<FakeGridPeer>(grid("sftp"))->userEdits(0, "sftp", "240"));
}
