// The explorer on the shell's own controls: the athletes of a real data store listed by the
// platform grid, drawn as cards, and a click on a row reported with the athlete's file.
#include "BVNativeGridWidget.h"
#include "BVTableView.h"
#include "ShellPeerSupport.h"
#include "ShellStore.h"
#include "ShellTestSupport.h"

#include "athlete/VXAthleteDocument.h"
#include "explorer/VXAthleteListItem.h"
#include "explorer/VXAthleteListWidget.h"
#include "explorer/VXExplorerWidget.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window side panel that passes nothing further and records the explorer's own actions.
class Panel : public VXCustomWidget {
public:
    explicit Panel(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        if (sender == "explorerwidget")
            seen.push_back(message + " " + extra);
        return true;
    }
    std::vector<std::string> seen;
};

} // namespace

TEST_F(ShellDocuments, ExplorerListsTheStoresAthletesOnThePlatformGrid)
{
    VXAthleteDocument* smith = home->newAthlete("Smith", "John");
    VXAthleteDocument* doe = home->newAthlete("Doe", "Jane");
    ASSERT_NE(smith, nullptr);
    ASSERT_NE(doe, nullptr);
    std::string const janePath = doe->absolutePath();
    home->updateAthleteCache();
    ASSERT_EQ(home->athleteCount(), 2u);
    {
        HostWidget host;
        host.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
        auto* panel = new Panel(&host);
        panel->setExteriorRect(VXRect(0, 0, 320, 600));
        auto* explorer = new VXExplorerWidget("explorerwidget", false, panel);
        explorer->setExteriorRect(VXRect(0, 0, 320, 600));
        ASSERT_TRUE(explorer->exploreDocument(home->absolutePath()));
        ASSERT_EQ(explorer->document(), home);
        QApplication::processEvents();

        VXAthleteListWidget* list = explorer->athleteList();
        auto* peer = dynamic_cast<BVNativeGridWidget*>(list->nativeWidget());
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->rowCount(), 2u);
        ASSERT_EQ(list->itemCount(), 2u);
        EXPECT_EQ(list->item(0)->formattedName(), "Jane Doe");
        // The cards are drawn by the list into the platform's cells.
        QImage const shot = peer->table()->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // The first row was selected and reported with Jane's file.
        ASSERT_FALSE(panel->seen.empty());
        EXPECT_EQ(panel->seen.back(), "changed " + janePath);

        // A click on John's row.
        BVTableView* table = peer->table();
        QPoint const johnRow = table->visualRect(table->model()->index(1, 0)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, johnRow);
        QApplication::processEvents();
        EXPECT_EQ(panel->seen.back(), "changed " + smith->absolutePath());
        // A double click on it asks to explore John's workouts.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, johnRow);
        QApplication::processEvents();
        EXPECT_EQ(panel->seen.back(), "doubleclicked " + smith->absolutePath());
        EXPECT_TRUE(explorer->exploreDocument(""));
        panel->removeChild(explorer);
        delete explorer;
        host.removeChild(panel);
        delete panel;
    }
    smith->safeCloseDocument();
    doe->safeCloseDocument();
}
