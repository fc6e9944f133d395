/*
 * Drives the new-athlete page through fake peers the way a user would, then checks what reached
 * the store. runWith leaves a script in FakeDialogPeer::nextScript and then calls the page's run,
 * which plays it while the dialog is up, so the script has to be set first. The creation test
 * loads the athlete back from its file through read, while the refusal test counts athletes in the
 * home document and looks for the folder. Both start from the entries of valid.
 */
#include "WizardTestSupport.h"

#include "FakeInputPeers.h"
#include "setup/VXNewAthletePage.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct NewAthletePage : StorePageFixture {
    struct Entry {
        std::string tag, text;
    };
    // Runs the page, types the entries, notes whether Create was enabled, and clicks the button.
    std::string runWith(std::vector<Entry> const& entries, std::string const& button, bool* createEnabled = nullptr,
                        std::vector<std::string>* units = nullptr)
    {
        // Captured by copy, but createEnabled and units are pointers, so the script still writes
        // into the caller's variables.
        FakeDialogPeer::nextScript = [=](FakeDialogPeer& peer) {
            VXDialogPageBase* page = modalPage(peer);
            ASSERT_NE(page, nullptr);
            if (units)
                for (char const* tag : {"weightunits", "ftpunits", "trunpaceunits", "mhrunits", "thrunits"})
                    units->push_back(page->stringValue(tag));
            for (Entry const& e : entries) {
                if (e.tag == "gender")
                    fakePeerAs<FakePullDownPeer>(page->childWithTag("gender"))->setSelection(e.text);
                else
                    fakePeerAs<FakeTextFieldPeer>(page->childWithTag(e.tag))->userTypes(e.text);
            }
            VXWidgetBase* create = page->childWithTag("close");
            if (createEnabled)
                *createEnabled = create->enabled();
            if (button == "close" && !create->enabled())
                return; // a disabled button takes no click; the script ends the run below
            fakePeerAs<FakeButtonPeer>(page->childWithTag(button))->userClicks();
        };
        std::string const result = VXNewAthletePage::run(nullptr);
        return result;
    }
    std::unique_ptr<UpgradeAthlete> read(std::string const& folder)
    {
        // The error text is dropped: a failed load shows only as a null pointer, which the caller
        // has to test before using the athlete.
        std::string error;
        return std::unique_ptr<UpgradeAthlete>(loadFileDocument<UpgradeAthlete>(
            store + "/" + folder + "/" + folder + ".zyl4athlete", "zyl4athlete", error));
    }
    static std::vector<Entry> valid()
    {
        return {{"first", "Ann"}, {"last", "Lee"}, {"weight", "154"}, {"mhr", "190"}, {"thr", "170"},
                {"gender", "female"}};
    }
};

TEST_F(NewAthletePage, CreateStoresTheEntriesAndKeepsTheDefaultThresholds)
{
    home->setDefaultUnitsSystem(UnitsEnglish);
    bool enabled = false;
    std::vector<std::string> units;
    EXPECT_EQ(runWith(valid(), "close", &enabled, &units), "close");
    EXPECT_TRUE(enabled);
    EXPECT_EQ(units, (std::vector<std::string>{"lb", "W", "min/mi", "bpm", "bpm"}));
    auto athlete = read("Lee_Ann");
    ASSERT_TRUE(athlete);
    EXPECT_EQ(athlete->gender(), "female");
    // No entry of valid sets a birth date, so this is the one the page supplies by itself.
    EXPECT_EQ(athlete->dateOfBirth().serial(), VXDate(1945, 6, 17).serial());
    // Typed in pounds and stored in kilograms: 154 × 0.45359 = 69.85.
    EXPECT_NEAR(athlete->variableValue(vWEIGHT, firstValidWorkoutDate, true), 69.85, 0.01);
    EXPECT_NEAR(athlete->variableValue(vMHR, firstValidWorkoutDate, true), 190, 1e-9);
    EXPECT_NEAR(athlete->variableValue(vTHR, firstValidWorkoutDate, true), 170, 1e-9);

    // The hidden and absent threshold rows leave what a new athlete gets by default.
    auto fresh = std::make_unique<UpgradeAthlete>();
    fresh->initializeMissingVariables();
    for (std::string const& key : {vSFTP, vTRUNPACE, vTSWIMPACE}) {
        double const stored = athlete->variableValue(key, firstValidWorkoutDate, true);
        EXPECT_EQ(stored, fresh->variableValue(key, firstValidWorkoutDate, true)) << key;
        // Equality alone would also hold if both athletes gave the same absurdly large number.
        EXPECT_LT(stored, 1e300) << key;
    }
    EXPECT_EQ(home->athleteCount(), 1u);
    VXChartList* charts = athlete->linkedCharts(xATHLETELEVEL, "");
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->size(), 2u);
}

TEST_F(NewAthletePage, CreateIsDisabledWhileAnEntryIsWrong)
{
    home->setDefaultUnitsSystem(UnitsEnglish);
    // One change per case on top of valid entries. The weight limit lies between 22 lb (9.98 kg)
    // and 23 lb (10.43 kg). A "mhr" of 170 is refused because it equals the "thr" of 170 in valid:
    // it has to be higher.
    struct Case {
        Entry change;
        bool enabled;
    } const cases[] = {
        {{"first", " "}, false}, {{"last", ""}, false},   {{"weight", "22"}, false}, {{"weight", "23"}, true},
        {{"mhr", "255"}, false}, {{"mhr", "170"}, false}, {{"thr", ""}, false},
    };
    for (Case const& c : cases) {
        std::vector<Entry> entries = valid();
        // Appended, not substituted: the script types the valid value first and this one over it,
        // so the last entry for a tag counts.
        entries.push_back(c.change);
        // Starts as the opposite of what is expected, so a script that never reaches the button
        // fails the case.
        bool enabled = !c.enabled;
        // Cancel ends even the case where Create is enabled, which is why the count after the loop
        // can be zero.
        EXPECT_EQ(runWith(entries, "cancel", &enabled), "cancel");
        EXPECT_EQ(enabled, c.enabled) << c.change.tag << "=" << c.change.text;
    }
    EXPECT_EQ(home->athleteCount(), 0u);
    EXPECT_FALSE(fs::exists(store + "/Lee_Ann"));
}

TEST_F(NewAthletePage, WithoutAWindowNothingIsShown)
{
    app.window = nullptr;
    EXPECT_EQ(VXNewAthletePage::run(nullptr), "");
}

} // namespace
