/*
 * Drives the setup wizard as a user would and checks the page shown, the counter, the buttons, the
 * labels and the status texts after each move. A test gets its own fixture, walks to the page it
 * needs with next() or toModePage(), then types, clicks or picks there and reads the widgets back
 * by page name and tag. Folder and file choices are scripted, so app.pickerAnswer has to be set
 * before the browse click that uses it. Steps within a test build on one another, so moves that
 * later checks rely on are asserted and end the test when they fail.
 */
#include "WizardTestSupport.h"

#include "FakePeers.h"
#include "dialogs/VXDeferredDeletion.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXFileReader.h"
#include "setup/VXDataStoreLocationDialog.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXFreshInstallDialog.h"
#include "setup/VXSummaryAndConfirmDialog.h"
#include "setup/VXWelcomeDialog.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using Wizard = WizardFixture;

// The total stays at 6 in either mode because the mode page leads to one of two alternative pages:
// welcome, location, settings, mode, then upgrade or fresh, then summary. The test goes down the
// upgrade path first, returns to the mode page and takes the other path in the same wizard.
TEST_F(Wizard, PagesCounterAndButtonsFollowTheChosenMode)
{
    EXPECT_EQ(wizard.current(), "welcome");
    EXPECT_EQ(wizard.counter(), "1 of 6");
    EXPECT_FALSE(wizard.previousEnabled());
    EXPECT_EQ(wizard.nextTitle(), "Next");
    EXPECT_EQ(wizard.page("welcome")->stringValue("welcome"), VXWelcomeDialog::welcomeText());

    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.current(), "location");
    EXPECT_EQ(wizard.counter(), "2 of 6");
    EXPECT_TRUE(wizard.previousEnabled());
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.counter(), "3 of 6");
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.current(), "mode");
    EXPECT_EQ(wizard.counter(), "4 of 6");
    // Nothing of the previous edition was found: a new install is proposed.
    EXPECT_EQ(wizard.frame->selectedMode(), "fresh");

    // Selecting one mode must clear the other, as the selected mode decides which page Next opens
    // and which text the summary shows.
    wizard.click("mode", "upgrade");
    EXPECT_EQ(wizard.frame->selectedMode(), "upgrade");
    EXPECT_FALSE(wizard.page("mode")->buttonSelected("fresh"));
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.current(), "upgrade");
    EXPECT_EQ(wizard.counter(), "5 of 6");
    EXPECT_EQ(wizard.nextTitle(), "Next");
    EXPECT_EQ(status("upgrade"), "Click the ... button to browse to and select a Tessendorfia.dat file.");
    EXPECT_FALSE(wizard.nextEnabled());

    // Any file of a folder holding a readable index file makes that folder the location.
    std::string const old = app.tempFolder() + "/Old Store";
    writeFileBytes(old + "/Tessendorfia.dat", homeFileZYL3(HomeFileZYL3{}));
    // The picked file is not written by this test; the index file beside it is what counts, and
    // the page takes the folder part of the picked path as the location.
    app.pickerAnswer = {old + "/Rider Rita.dat"};
    wizard.click("upgrade", "browse");
    EXPECT_EQ(wizard.page("upgrade")->stringValue("location"), old);
    EXPECT_EQ(status("upgrade"), "Found data from a previous version of ZYL+. Click Next to continue.");
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.current(), "summary"); // not "sync", which follows in the page order
    EXPECT_EQ(wizard.counter(), "6 of 6");
    EXPECT_EQ(wizard.nextTitle(), "Finished");
    EXPECT_TRUE(wizard.nextEnabled());
    EXPECT_EQ(wizard.page("summary")->stringValue("summary"), VXSummaryAndConfirmDialog::summaryText("upgrade"));

    // Previous follows the path that was taken, not the page order, so it skips the page of the
    // mode that was not chosen.
    wizard.previous();
    EXPECT_EQ(wizard.current(), "upgrade");
    wizard.previous();
    EXPECT_EQ(wizard.current(), "mode"); // not "fresh"
    // Changing the mode after having reached the summary must redirect Next and also replace the
    // summary text, so nothing of the upgrade path may stick.
    wizard.click("mode", "fresh");
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.current(), "fresh");
    EXPECT_FALSE(wizard.nextEnabled());
    fillAthlete();
    EXPECT_TRUE(wizard.nextEnabled());
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.page("summary")->stringValue("summary"), VXSummaryAndConfirmDialog::summaryText("fresh"));
    wizard.previous();
    EXPECT_EQ(wizard.current(), "fresh");
}

// The units chosen on the settings page are handed to the athlete page on the way forward. The
// appearance behaves differently: it repaints at once, but the stored setting stays as it was when
// the wizard is cancelled.
TEST_F(Wizard, TheUnitsReachTheAthletePageOnlyThroughNext)
{
    ASSERT_TRUE(wizard.next());
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.page("settings")->stringValue("appearance"), "dark");
    EXPECT_EQ(wizard.page("settings")->stringValue("units"), "metric");
    // The count is taken just before the click, so repaints made while the wizard was being set up
    // do not matter.
    int const repaints = app.updateColorsCount();
    wizard.segment("settings", "appearance", "light");
    EXPECT_EQ(app.updateColorsCount(), repaints + 1); // applied at once, stored only at the end
    wizard.segment("settings", "units", "english");
    wizard.toModePage("fresh");
    auto* fresh = dynamic_cast<VXFreshInstallDialog*>(wizard.page("fresh"));
    EXPECT_EQ(fresh->currentUnitsSystem(), UnitsEnglish);
    EXPECT_EQ(fresh->stringValue("weightunits"), "lb");
    EXPECT_EQ(fresh->stringValue("tpaceunits"), "min/mi");

    // Back on the settings page, a change left by Previous is not handed over.
    wizard.previous();
    // Two steps back from the athlete page: the first lands on the mode page, this one on the
    // settings page.
    wizard.previous();
    ASSERT_EQ(wizard.current(), "settings");
    wizard.segment("settings", "units", "metric");
    // Leaving the settings page backwards must not push the new choice, so the athlete page still
    // holds English units although the settings page was switched to metric.
    wizard.previous();
    EXPECT_EQ(fresh->currentUnitsSystem(), UnitsEnglish);
    wizard.cancel();
    EXPECT_EQ(app.settings.colorScheme(), ColorSchemeDark); // the appearance is not stored
}

// The page judges the picked folder with "/Data" appended, so the folders made here are parents,
// and their Data child decides the outcome.
TEST_F(Wizard, TheLocationPageChecksEachFolder)
{
    std::string const base = app.tempFolder() + "/Places";
    fs::create_directories(base + "/store/Data");
    writeFileBytes(base + "/store/Data/ZYL4.zyl4home", "x");
    // A second file beside the home file shows which message wins: the data store is reported, not
    // the general text about a folder containing files.
    writeFileBytes(base + "/store/Data/other.txt", "x");
    // A bare subfolder is enough to make the Data folder count as filled.
    fs::create_directories(base + "/full/Data/sub");
    fs::create_directories(base + "/hidden/Data");
    // A folder holding nothing but this hidden file still counts as empty and is accepted.
    writeFileBytes(base + "/hidden/Data/.DS_Store", "x");
    fs::create_directories(base + "/empty/Data");
    // Has no Data child at all, which is valid too: the parent must exist, its Data folder need
    // not.
    fs::create_directories(base + "/fresh");
    writeFileBytes(base + "/afile", "x");

    ASSERT_TRUE(wizard.next());
    VXDialogPageBase* page = wizard.page("location");
    EXPECT_EQ(page->stringValue("location"), app.defaultDataStorePath());
    EXPECT_EQ(status("location"), "The above location is valid.");
    auto* useDefault = dynamic_cast<VXButtonWidget*>(page->childWithTag("default"));
    // The button that restores the default is disabled while the default is already shown, and
    // enabled once another location is shown, even an invalid one.
    EXPECT_FALSE(useDefault->enabled());

    struct Case {
        std::string picked, status;
    } const cases[] = {
        {base + "/nowhere", "That directory is not found."},
        {base + "/afile", "Not a directory."},
        {base + "/store", "Another ZYL4 data store is found at that location."},
        {base + "/full", "That directory already contains some files. Please choose a different directory."},
        {base + "/hidden", "The above location is valid."},
        {base + "/empty", "The above location is valid."},
        {base + "/fresh", "The above location is valid."},
    };
    // The cases run on the same page in table order, and the checks after the loop depend on that:
    // the last pick is "/fresh", so that stays the current location, and the picker for it was
    // opened from "/empty".
    for (Case const& c : cases) {
        app.pickerAnswer = {c.picked};
        wizard.click("location", "browse");
        // The picked folder gets the default folder's own name below it.
        EXPECT_EQ(page->stringValue("location"), c.picked + "/Data");
        EXPECT_EQ(status("location"), c.status) << c.picked;
        // Exactly one status text stands for a usable location; the valid flag and the Next button
        // have to agree with it.
        EXPECT_EQ(page->valid("status"), c.status == "The above location is valid.") << c.picked;
        EXPECT_EQ(wizard.nextEnabled(), page->valid("status")) << c.picked;
        EXPECT_TRUE(useDefault->enabled());
    }
    // The picker starts in the parent of the current location; a cancelled one changes nothing.
    EXPECT_EQ(app.pickerStarts.back(), base + "/empty");
    app.pickerAnswer = {};
    wizard.click("location", "browse");
    EXPECT_EQ(page->stringValue("location"), base + "/fresh/Data");
    // An answer with two paths is ignored like a cancelled one, so the location from the last case
    // remains.
    app.pickerAnswer = {base + "/a", base + "/b"};
    wizard.click("location", "browse");
    EXPECT_EQ(page->stringValue("location"), base + "/fresh/Data");

    wizard.click("location", "default");
    EXPECT_EQ(page->stringValue("location"), app.defaultDataStorePath());
    EXPECT_FALSE(useDefault->enabled());
}

// Entries are judged one at a time through the valid state of their labels. The order matters: the
// metric checks run before the sport is changed, and the English ones need a sport that shows the
// pace row, here the triathlete.
TEST_F(Wizard, TheAthletePageMarksEachEntry)
{
    wizard.toModePage("fresh");
    // Just shown: the empty entries are marked, the threshold pace row of a cyclist is hidden.
    for (char const* label : {"firstlabel", "lastlabel", "weightlabel", "mhrlabel", "thrlabel", "ftplabel"})
        EXPECT_FALSE(labelValid(label)) << label;
    EXPECT_TRUE(labelValid("genderlabel"));
    EXPECT_TRUE(labelValid("doblabel"));
    // The date of birth starts with a valid preset, so its label is not marked while the empty
    // entries are.
    EXPECT_EQ(wizard.page("fresh")->dateValue("dob").serial(), VXDate(1945, 6, 17).serial());
    EXPECT_FALSE(wizard.page("fresh")->widgetVisible("tpace"));
    EXPECT_FALSE(wizard.nextEnabled());

    fillAthlete();
    EXPECT_TRUE(wizard.nextEnabled());
    // Blanks alone count as an empty name.
    wizard.type("fresh", "first", "   ");
    EXPECT_FALSE(labelValid("firstlabel"));
    wizard.type("fresh", "first", "Ann");

    struct Case {
        char const* field;
        char const* text;
        char const* label;
        bool valid;
    } const metric[] = {
        {"weight", "10", "weightlabel", true},   {"weight", "250", "weightlabel", true},
        {"weight", "9", "weightlabel", false},   {"weight", "251", "weightlabel", false},
        {"weight", "abc", "weightlabel", false}, {"weight", "", "weightlabel", false},
        {"ftp", "600", "ftplabel", true},        {"ftp", "601", "ftplabel", false},
        {"mhr", "254", "mhrlabel", true},        {"mhr", "255", "mhrlabel", false},
        {"mhr", "170", "mhrlabel", false},       {"mhr", "170", "thrlabel", false},
        {"mhr", "", "mhrlabel", false},          {"mhr", "", "thrlabel", true},
    };
    // Limits are inclusive: weight 10 and 250 pass, 9 and 251 do not. The two heart rates are
    // checked as a pair, so a maximum of 170 against the filled-in threshold marks both labels,
    // whereas an empty maximum marks its own label alone.
    for (Case const& c : metric) {
        wizard.type("fresh", c.field, c.text);
        EXPECT_EQ(labelValid(c.label), c.valid) << c.field << "=" << c.text << " " << c.label;
        // Restores a complete, valid form, so that each row differs from it in a single field and
        // a marked label can be traced to that row.
        fillAthlete();
    }
    // The pair is not symmetric: an empty threshold marks the maximum as well, unlike the empty
    // maximum in the table above.
    wizard.type("fresh", "thr", "");
    EXPECT_FALSE(labelValid("thrlabel"));
    EXPECT_FALSE(labelValid("mhrlabel"));
    fillAthlete();

    // The sport picks the threshold rows at once.
    wizard.choose("fresh", "type", "runner");
    EXPECT_FALSE(wizard.page("fresh")->widgetVisible("ftp"));
    EXPECT_TRUE(wizard.page("fresh")->widgetVisible("tpace"));
    EXPECT_TRUE(labelValid("ftplabel"));
    Case const paces[] = {
        {"tpace", "1:00", "tpacelabel", true}, {"tpace", "0:59", "tpacelabel", false},
        {"tpace", "7:60", "tpacelabel", false}, {"tpace", "300", "tpacelabel", false},
        {"tpace", "299", "tpacelabel", true},
    };
    // No refill is needed here, since each row overwrites the same field. The lower limit is 1:00,
    // seconds of 60 are refused, and a number without a colon passes at 299 but not at 300.
    for (Case const& c : paces) {
        wizard.type("fresh", c.field, c.text);
        EXPECT_EQ(labelValid(c.label), c.valid) << c.text;
    }
    wizard.choose("fresh", "type", "swimmer");
    EXPECT_FALSE(wizard.page("fresh")->widgetVisible("ftp"));
    EXPECT_FALSE(wizard.page("fresh")->widgetVisible("tpace"));
    wizard.choose("fresh", "type", "triathlete");
    EXPECT_TRUE(wizard.page("fresh")->widgetVisible("ftp"));
    EXPECT_TRUE(wizard.page("fresh")->widgetVisible("tpace"));

    // English units: pounds and minutes per mile.
    auto* fresh = dynamic_cast<VXFreshInstallDialog*>(wizard.page("fresh"));
    fresh->setUnitsSystem(UnitsEnglish);
    Case const english[] = {
        {"weight", "22", "weightlabel", false}, {"weight", "23", "weightlabel", true},
        {"weight", "551", "weightlabel", true}, {"weight", "552", "weightlabel", false},
        {"tpace", "1:37", "tpacelabel", true},  {"tpace", "1:36", "tpacelabel", false},
    };
    // The limits stay metric underneath: 22 lb is 9.98 kg and too light, 23 lb is 10.43 kg; 551 lb
    // is 249.9 kg, 552 lb is 250.4 kg and too heavy. A pace of 1:37 per mile is about 60.3 s per
    // km and passes, 1:36 is about 59.7 s and falls below 1:00.
    for (Case const& c : english) {
        wizard.type("fresh", c.field, c.text);
        EXPECT_EQ(labelValid(c.label), c.valid) << c.field << "=" << c.text;
    }

    // Birth dates: before today and at most 36500 days back.
    VXDate const today = VXDate::currentDate();
    struct Birth {
        VXDate date;
        bool valid;
    } const births[] = {{today, false}, {today - 1, true}, {today - 36500, true}, {today - 36501, false}};
    for (Birth const& b : births) {
        wizard.page("fresh")->setDateValue("dob", b.date);
        // The date is set from code and not through the wizard's typing helper, so the page is
        // validated explicitly before its label is read.
        fresh->validatePage();
        EXPECT_EQ(labelValid("doblabel"), b.valid);
    }
}

// Cancels on the summary page, the last moment before finishing, when all entries are complete.
// Even then no home document is open, the default folder has not been created and no window has
// appeared.
TEST_F(Wizard, CancelAppliesNothing)
{
    wizard.toModePage("fresh");
    fillAthlete();
    ASSERT_TRUE(wizard.next());
    wizard.cancel();
    EXPECT_TRUE(wizard.ended());
    EXPECT_EQ(app.homeDocument(), nullptr);
    EXPECT_EQ(app.settings.dataDirectory(), app.defaultDataStorePath());
    EXPECT_FALSE(fs::exists(app.defaultDataStorePath()));
    EXPECT_EQ(app.windows, 0);
}

} // namespace
