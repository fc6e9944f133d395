#include "VXUpgradeZYL3TestSupport.h"

#include "home/VXAthleteCacheItem.h"
#include "runtime/VXLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t reviewFirstDay = 40000;

std::vector<std::string> cachedFolders(UpgradeStores& stores)
{
    std::vector<std::string> folders;
    VXLock lock("athlete cache", stores.home()->athleteCacheMutex());
    for (auto it = stores.home()->beginAthlete(); it != stores.home()->endAthlete(); ++it)
        folders.push_back((*it)->uniqueName());
    std::sort(folders.begin(), folders.end());
    return folders;
}

} // namespace

// The upgrade runs once: the wizard that starts it does not come back once the new home file
// exists. A quit at shut-down must therefore not leave athletes or workouts behind for good.
TEST(UpgradeReview, AQuitDoesNotCutTheUpgradeShort)
{
    UpgradeTestApp app;
    UpgradeStores stores{app};
    RecordingPage page;
    // Alpha Al comes first (the cache is sorted by name); the quit arrives after its first file.
    UpgradeStores::Athlete al{"Alpha", "Al", {}, {{"a.zyl", oldWorkout(reviewFirstDay, 7000)}, {"b.zyl", oldWorkout(reviewFirstDay + 1)}},
                              "[Workouts]\n,,a.zyl,,,,,,,,,,,,,500\n", "", true, true};
    UpgradeStores::Athlete rita{"Rider", "Rita", {}, {{"r.zyl", oldWorkout(reviewFirstDay)}}, "", "", true, true};
    stores.create({al, rita});
    auto const before = stores.oldSnapshot();

    VXUpgradeZYL3 upgrade(stores.oldFolder(), &page);
    page.onAction = [&upgrade](RecordingPage::Action const& action) {
        if (action.message == "value" && action.extra == "1")
            upgrade.quitNoWait();
    };
    stores.runUpgrade(upgrade);

    // Every workout arrives, the first with its side file, and every athlete.
    auto const files = stores.importFiles();
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](auto const& file) { return file.first.ends_with(".meta"); }),
              1);
    EXPECT_EQ(upgrade.filesDone(), 3u);
    EXPECT_EQ(cachedFolders(stores), (std::vector<std::string>{"Alpha_Al", "Rider_Rita"}));
    EXPECT_TRUE(stores.readAthlete("Rider_Rita"));
    EXPECT_EQ(page.actions().back().message, "enddialog");
    EXPECT_EQ(stores.oldSnapshot(), before);
}
