#include "WizardTestSupport.h"

#include "FakeInputPeers.h"
#include "setup/VXExportPage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct ExportPage : StorePageFixture {
    struct Seen {
        std::string location;
        std::vector<std::string> types;
    };
    // Runs the page: optionally picks a type and browses, then clicks the button.
    bool runWith(std::string const& source, std::string const& choices, std::string const& pickType, bool browse,
                 std::string const& button, std::string& path, std::string& type, Seen* seen = nullptr)
    {
        FakeDialogPeer::nextScript = [=](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            if (seen) {
                seen->location = page->stringValue("location");
                for (auto const& entry : fakePeerAs<FakePullDownPeer>(page->childWithTag("type"))->entries)
                    seen->types.push_back(entry.tag + "=" + entry.title);
            }
            if (!pickType.empty())
                fakePeerAs<FakePullDownPeer>(page->childWithTag("type"))->setSelection(pickType);
            if (browse)
                fakePeerAs<FakeButtonPeer>(page->childWithTag("browse"))->userClicks();
            fakePeerAs<FakeButtonPeer>(page->childWithTag(button))->userClicks();
        };
        return VXExportPage::run(nullptr, "Save ride As", source, choices, path, type);
    }
};

TEST_F(ExportPage, ProposedLocationTypeChangeAndTheRememberedFolder)
{
    std::string const desktop = app.desktopPath();
    fs::create_directories(desktop);
    std::string path = "unchanged", type = "unchanged";
    Seen seen;
    // No choices: the source's own extension; first use proposes the desktop.
    ASSERT_TRUE(runWith(store + "/morning.fit", "", "", false, "close", path, type, &seen));
    EXPECT_EQ(seen.location, desktop + "/morning.fit");
    EXPECT_EQ(seen.types, std::vector<std::string>{"fit=Files (.fit)"});
    EXPECT_EQ(path, desktop + "/morning.fit");
    EXPECT_EQ(type, "fit");
    EXPECT_EQ(home->widgetStateCopy("exportdialog")["path"], desktop);
    EXPECT_TRUE(home->documentModified());

    // The workout choices: the first type's extension, then the other's; an odd last part is dropped.
    seen = {};
    ASSERT_TRUE(runWith(store + "/ride.zyl4", "zrm|Quenlor ZRM (.zrm)|zyl4|ZYL4 (.zyl4)|odd", "zyl4", false, "close",
                        path, type, &seen));
    EXPECT_EQ(seen.location, desktop + "/ride.zrm");
    EXPECT_EQ(seen.types, (std::vector<std::string>{"zrm=Quenlor ZRM (.zrm)", "zyl4=ZYL4 (.zyl4)"}));
    EXPECT_EQ(path, desktop + "/ride.zyl4");
    EXPECT_EQ(type, "zyl4");

    // Browse keeps the file name and its extension; the picked folder is remembered.
    std::string const picked = app.tempFolder() + "/Exports";
    fs::create_directories(picked);
    app.pickerAnswer = {picked};
    ASSERT_TRUE(runWith(store + "/ride.zyl4", "zrm|Quenlor ZRM (.zrm)|zyl4|ZYL4 (.zyl4)", "zyl4", true, "close", path,
                        type));
    EXPECT_EQ(app.pickerStarts.back(), desktop);
    EXPECT_EQ(path, picked + "/ride.zyl4");
    seen = {};
    path = type = "unchanged";
    EXPECT_FALSE(runWith(store + "/ride.zyl4", "", "", true, "cancel", path, type, &seen));
    EXPECT_EQ(seen.location, picked + "/ride.zyl4");
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(type, "unchanged");
    // Cancel after browsing elsewhere leaves the remembered folder.
    EXPECT_EQ(home->widgetStateCopy("exportdialog")["path"], picked);

    // A remembered folder that is gone moves the proposal to the desktop.
    fs::remove_all(picked);
    seen = {};
    app.pickerAnswer = {};
    ASSERT_TRUE(runWith(store + "/ride.zyl4", "", "", false, "close", path, type, &seen));
    EXPECT_EQ(seen.location, desktop + "/ride.zyl4");
}

TEST_F(ExportPage, WithoutAWindowNothingIsShown)
{
    app.window = nullptr;
    std::string path = "p", type = "t";
    EXPECT_FALSE(VXExportPage::run(nullptr, "Export", store + "/a.fit", "", path, type));
    EXPECT_EQ(path, "p");
}

} // namespace
