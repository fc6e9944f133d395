#pragma once

#include "FakePeers.h"
#include "StoreTestApp.h"
#include "VXUpgradeZYL3TestSupport.h"

#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXDialogPageBase.h"
#include "setup/VXFirstTimeDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>


// The home document the platform makes for a first start: a file of its own whose new athletes
// are file documents opened under it, and whose library holds the two default athlete charts.
class WizardHome : public UpgradeHome {
public:
    using UpgradeHome::UpgradeHome;
    VXAthleteDocument* newAthlete() override;
    using VXHomeDocument::newAthlete;
    bool saveDocumentAs(std::string const& path, std::string& error) override;
};

// The host of a first start: settings that name the default data folder, home documents made or
// opened (also the previous edition's index file) on the file system, athletes and workouts
// opened as the platform does, pickers and windows answered by the test.
class WizardTestApp : public UpgradeTestApp {
public:
    WizardTestApp();
    ~WizardTestApp() override;

    StoreSettings settings;
    std::vector<std::string> pickerAnswer; // what the next folder or file picker returns
    std::vector<std::string> pickerStarts; // the start folder each picker was given
    std::string foundOldStore;             // what searchForTessendorfiaDat answers
    std::atomic<bool> failHomeSaves{false};
    int windows = 0;

    VXHomeDocument* newHomeDocument(std::string const& path, std::string& error) override;
    VXHomeDocument* openHomeDocument(std::string const& path, std::string& error) override;
    using VXApp::openHomeDocument;
    VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) override;
    VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const override;
    void newWindow() override { ++windows; }
    std::string searchForTessendorfiaDat() override { return foundOldStore; }
    void directoryPicker(std::string const& title, std::string const& message, std::string const& folder,
                         std::vector<std::string>& result) override;
    void filePicker(std::string const& title, std::string const& message, std::string const& folder,
                    std::vector<std::string>& result) override;
    VXThread* importThread() const { return _importFilesThread; }
    VXRootWidget* window = nullptr;
    VXRootWidget* activeRoot() const override { return window; }

private:
    std::vector<WizardHome*> _homes;
};

// An open data store of the first-start host in <temp>/Data, with a main window, for the pages
// that work on a store; modal runs are scripted through FakeDialogPeer.
struct StorePageFixture : ::testing::Test {
    WizardTestApp app;
    std::string store = app.tempFolder() + "/Data";
    VXHomeDocument* home = nullptr;

    void SetUp() override;
    void TearDown() override;
    // A new athlete of the store, saved and closed; its unique name.
    std::string addAthlete(std::string const& last, std::string const& first);
    // The modal dialog's only page while the script runs.
    static VXDialogPageBase* modalPage(FakeDialogPeer& peer);

private:
    FakeWindowPeer* _windowPeer = nullptr;
    VXRootWidget* _window = nullptr;
};

// Drives the wizard's frame as the user would, through its fake peers.
struct WizardDriver {
    VXFirstTimeDialog* frame = nullptr;

    VXDialogPageBase* page(std::string const& tag) const;
    std::string current() const;
    std::string counter() const;
    std::string nextTitle() const;
    bool nextEnabled() const;
    bool previousEnabled() const;
    // Clicks Next (refused, false, while it is disabled) or Previous, then delivers posted work.
    bool next();
    void previous();
    void cancel();
    void click(std::string const& pageTag, std::string const& button);
    void type(std::string const& pageTag, std::string const& field, std::string const& text);
    // Types and ends editing, which reports "completed" at once.
    void complete(std::string const& pageTag, std::string const& field, std::string const& text);
    void choose(std::string const& pageTag, std::string const& pullDown, std::string const& tag);
    void segment(std::string const& pageTag, std::string const& segmented, std::string const& tag);
    // Moves from the welcome page to the mode's own page.
    void toModePage(std::string const& mode);
    bool ended() const;
};

// A wizard shown on the host of a first start, cancelled at the end unless it ended.
struct WizardFixture : ::testing::Test {
    WizardTestApp app;
    WizardDriver wizard;

    void SetUp() override { start(); }
    void TearDown() override { finish(); }

    void start()
    {
        wizard.frame = VXFirstTimeDialog::create();
        ASSERT_NE(wizard.frame, nullptr);
    }
    void finish()
    {
        if (wizard.frame && !wizard.ended())
            wizard.cancel();
        VXDeferredDeletion::flush();
        wizard.frame = nullptr;
    }

    // Fills the first-athlete page with a valid cyclist.
    void fillAthlete(std::string const& first = "Ann", std::string const& last = "Lee")
    {
        wizard.type("fresh", "first", first);
        wizard.type("fresh", "last", last);
        wizard.type("fresh", "weight", "70");
        wizard.type("fresh", "ftp", "250");
        wizard.type("fresh", "mhr", "185");
        wizard.type("fresh", "thr", "170");
    }
    bool labelValid(std::string const& label) { return wizard.page("fresh")->valid(label); }
    std::string status(std::string const& page) { return wizard.page(page)->stringValue("status"); }
};
