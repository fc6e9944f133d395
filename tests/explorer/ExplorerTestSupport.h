/*
 * Sets up a data store, an open athlete document and a recording window root for explorer tests,
 * with helpers that add data, play the user and read back what was sent. Workouts, ranges and
 * stored filters go in first, an explorer made under the root lists them, and the root keeps the
 * actions that reach it. A filter or workout added after the explorer has opened shows only once
 * the explorer updates.
 */
#pragma once

#include "FakePeers.h"
#include "RecordingRoot.h"
#include "StoreTestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "explorer/VXExplorerWidget.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXLock.h"
#include "ui/VXComboWidget.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A data store with the athletes Smith_John and Doe_Jane, Smith open, and a window root that
// records the actions reaching it.
class ExplorerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        app.addAthlete("Doe_Jane", "Doe", "Jane");
        athletePath = (std::filesystem::path(app.storeFolder()) / "Smith_John" / "Smith_John.zyl4athlete").string();
        athlete = dynamic_cast<VXAthleteDocument*>(app.open(athletePath));
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a null root and a null athlete.
        ASSERT_NE(athlete, nullptr);
        root = new RecordingRoot;
        root->setExteriorRect(VXRect(0, 0, 320, 900));
    }
    void TearDown() override
    {
        // Explorers have this root as parent and tests do not delete them, so it goes while the
        // document they list is still open.
        delete root;
        root = nullptr;
        if (athlete)
            athlete->safeCloseDocument();
        FakePeers::pump();
    }

    VXExplorerWidget* makeExplorer(std::string const& tag, bool filter)
    {
        auto* explorer = new VXExplorerWidget(tag, filter, root);
        explorer->setExteriorRect(VXRect(0, 0, 320, 900));
        return explorer;
    }
    // A cached workout of Smith's: relative path "2024/<name>.zyl4".
    VXWorkoutCacheItem* addWorkout(std::string const& name, VXDateTime const& when, std::string const& sport,
                                   std::string const& title = std::string(), double tss = 50)
    {
        auto* item = new VXWorkoutCacheItem;
        item->setRelativePath("2024/" + name + ".zyl4");
        item->setDateTime(when);
        item->setSportType(sport);
        item->setWorkoutTitle(title);
        item->setAllRangeMetric(vTSS, tss);
        item->setAllRangeMetric(vRECORDINGDURATION, 3600);
        {
            // The inner block releases the mutex before the range list is updated. Appending and
            // refreshing the sport types share one lock, so no other holder sees the new workout
            // with the old types.
            VXLock lock("workout cache", athlete->workoutCacheMutex());
            athlete->workoutCache().append(item);
            athlete->workoutCache().refreshSportTypes();
        }
        // The standard ranges ("All Workouts", "Last 30 Days" ...) follow the workouts.
        athlete->updateAthleteRangeList();
        return item;
    }
    VXAthleteRangeItem* addRange(std::string const& name, std::string const& tag, VXDate const& first,
                                 unsigned int days)
    {
        auto* range = new VXAthleteRangeItem(name, tag, VXDateRange(first, days), true);
        // A refused range fails the test without stopping it, and the pointer is returned all the
        // same.
        EXPECT_TRUE(athlete->addAthleteRange(range));
        return range;
    }
    static FakeGridPeer* grid(VXWidgetBase* list) { return dynamic_cast<FakeGridPeer*>(list->nativeWidget()); }
    static FakeComboPeer* combo(VXExplorerWidget* explorer)
    {
        return dynamic_cast<FakeComboPeer*>(explorer->filterCombo()->nativeWidget());
    }
    // The user types a filter and ends the edit.
    static void typeFilter(VXExplorerWidget* explorer, std::string const& text)
    {
        FakeComboPeer* peer = combo(explorer);
        // editCompleted() carries no text, so the value must be in place before it is called.
        peer->value = text;
        peer->editCompleted();
    }
    std::vector<SeenAction> sent(std::string const& sender) const
    {
        // Copies keep their order of arrival, so back() is the sender's latest action.
        std::vector<SeenAction> out;
        for (SeenAction const& a : root->seen)
            if (a.sender == sender)
                out.push_back(a);
        return out;
    }
    // The filter the document explorer of Smith restores.
    void storeWorkoutFilter(std::string const& text)
    {
        app.home()->widgetState("explorerwidget")["filterwidget|athletedocument|" + athlete->uniqueName()] = text;
    }
    std::string homePath() const { return app.home()->absolutePath(); }
    std::string inStore(std::string const& relative) const
    {
        // Relative paths start at the folder of the home file, not at the file itself.
        return app.appendToPath(app.removeLastPathComponent(homePath()), relative);
    }

    // Declared first and so destroyed last, after TearDown has deleted the root and closed the
    // athlete.
    StoreTestApp app;
    RecordingRoot* root = nullptr;
    VXAthleteDocument* athlete = nullptr;
    std::string athletePath;
};
