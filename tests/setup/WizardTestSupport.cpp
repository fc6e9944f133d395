/*
 * Runs the first-start wizard and the store pages against real files and fake window peers.
 * WizardTestApp makes or opens home documents, keeps them until its destructor, and opens workouts
 * beneath their athletes. StorePageFixture sets up a store with a main window, while WizardDriver
 * turns test steps into clicks and typing on the fake peers, pumping posted work after button
 * clicks on the frame and its pages. Teardown order matters throughout: workers are joined first,
 * then posted work and deferred deletions are drained, and only then do the documents go.
 */
#include "WizardTestSupport.h"

#include "FakeInputPeers.h"
#include "FakePeers.h"

#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXDialogPageBase.h"
#include "runtime/VXLock.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileReader.h"
#include "dialogs/VXDialogFrameBase.h"
#include "mainwindow/VXRootWidget.h"
#include "setup/VXFirstTimeDialog.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXSegmentedWidget.h"
#include "ui/VXStaticWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "runtime/VXStringHelpers.h"

#include <gtest/gtest.h>

namespace {

// Null under any other host: newAthlete then makes nothing, and saveDocumentAs saves normally.
WizardTestApp* wizardApp()
{
    return dynamic_cast<WizardTestApp*>(theVXApp());
}

} // namespace

// --- Documents ---

VXAthleteDocument* WizardHome::newAthlete()
{
    WizardTestApp* app = wizardApp();
    if (!app)
        return nullptr;
    auto* athlete = new UpgradeAthlete;
    // This athlete does not come through unsafeOpenDocument, so it is counted by hand to match the
    // decrement in UpgradeAthlete::released.
    ++app->openAthletes;
    app->openChildDocument(this, athlete);
    return athlete;
}

bool WizardHome::saveDocumentAs(std::string const& path, std::string& error)
{
    if (WizardTestApp* app = wizardApp(); app && app->failHomeSaves) {
        error = "The disk is full.";
        return false;
    }
    return UpgradeHome::saveDocumentAs(path, error);
}

// --- Host ---

WizardTestApp::WizardTestApp()
{
    settings.setDataDirectory(defaultDataStorePath());
    setSettingsDocument(&settings);
}

WizardTestApp::~WizardTestApp()
{
    // Joined here although the base destructor joins too: by then the settings and the list of
    // homes, members of this class, would already be destroyed.
    joinWorkers();
    VXDeferredDeletion::flush();
    FakePeers::pump();
    // Work delivered by the pump may queue further deletions, so a second flush is needed.
    VXDeferredDeletion::flush();
    setHomeDocument(nullptr);
    // The app holds a pointer to a member that dies before the base class does, so it is cleared
    // first.
    setSettingsDocument(nullptr);
    for (WizardHome* home : _homes) {
        // The app must drop each home from its open documents before the home is deleted.
        forgetDocument(home);
        delete home;
    }
}

VXHomeDocument* WizardTestApp::newHomeDocument(std::string const& path, std::string& error)
{
    VXLock lock("newHomeDocument", documentMutex());
    auto* home = new WizardHome(path);
    // Saving comes before registering, so a failed save leaves no trace in the app or in _homes,
    // and the caller gets the save's error.
    if (!home->saveDocument(error)) {
        delete home;
        return nullptr;
    }
    home->incrementReference();
    openDocument(home);
    _homes.push_back(home);
    return home;
}

VXHomeDocument* WizardTestApp::openHomeDocument(std::string const& path, std::string& error)
{
    VXFileAttributes attributes;
    // A folder at this path is refused with the same message as a missing file.
    if (!fileAttributes(path, attributes) || attributes.fileType() != VXFileAttributes::RegularFile) {
        error = "The file could not be found.";
        return nullptr;
    }
    // The extension chooses the format, and lowercasing lets "Tessendorfia.DAT" load as "dat".
    auto* home = loadFileDocument<WizardHome>(path, lowercase(pathExtension(path)), error);
    if (!home)
        return nullptr;
    home->incrementReference();
    openDocument(home);
    _homes.push_back(home);
    return home;
}

VXDocumentBase* WizardTestApp::unsafeOpenDocument(std::string const& path, std::string& error)
{
    std::string const extension = lowercase(pathExtension(path));
    // Each "dat" file counts as an athlete here, whatever it holds. The base class makes its own
    // check for an open document, so the one below serves the remaining extensions, which are
    // treated as workouts.
    if (extension == "dat" || extension == VXAthleteDocument::defaultExtension() ||
        extension == VXChartDocument::defaultExtension())
        return UpgradeTestApp::unsafeOpenDocument(path, error);
    if (VXDocumentBase* open = unsafeFindOpenDocument(path))
        return reopenDocument(open);
    // Workouts open under the athlete whose folder holds them, as the import thread needs.
    VXAthleteDocument* parent = openAthleteParent(path);
    if (!parent) {
        error = "The file is not in an athlete's folder.";
        return nullptr;
    }
    auto* workout = loadFileDocument<FileWorkout>(path, extension, error);
    // Finding the parent opened the athlete, so a failed load must close it again or it would stay
    // open with no workout to account for it.
    if (!workout) {
        parent->unsafeCloseDocument();
        return nullptr;
    }
    openChildDocument(parent, workout, false);
    return workout;
}

VXDocumentBase* WizardTestApp::unsafeFindOpenDocument(std::string const& path) const
{
    if (VXDocumentBase* athlete = UpgradeTestApp::unsafeFindOpenDocument(path))
        return athlete;
    VXHomeDocument* home = homeDocument();
    if (!home)
        return nullptr;
    // The base lookup covers the home's direct children; workouts sit one level deeper, so each
    // open athlete is asked in turn.
    for (VXDocumentBase* athlete : home->children())
        if (VXDocumentBase* workout = athlete->findChildDocument(path))
            return workout;
    return nullptr;
}

void WizardTestApp::directoryPicker(std::string const&, std::string const&, std::string const& folder,
                                    std::vector<std::string>& result)
{
    pickerStarts.push_back(folder);
    // The answer is not used up: later pickers return the same paths until the test changes it,
    // and an empty one gives an empty result.
    result = pickerAnswer;
}

void WizardTestApp::filePicker(std::string const&, std::string const&, std::string const& folder,
                               std::vector<std::string>& result)
{
    pickerStarts.push_back(folder);
    result = pickerAnswer;
}

// --- Store pages ---

void StorePageFixture::SetUp()
{
    std::string error;
    // The folder must exist before newHomeDocument, which saves its file into it at once.
    app.createDirectory(store, error);
    home = app.newHomeDocument(store + "/ZYL4.zyl4home", error);
    // A failure returns from SetUp with _windowPeer still null, which is why TearDown tests it.
    ASSERT_NE(home, nullptr) << error;
    // Moves the settings from the default folder to this store before the home is set and the
    // window created, so their start-up work sees the right one.
    app.settings.setDataDirectory(store);
    app.setHomeDocument(home);
    _windowPeer = new FakeWindowPeer;
    _window = app.window = new VXRootWidget(_windowPeer);
    _windowPeer->create(_window, nullptr);
    // A window over an empty store is ready at once; the import its start-up work began ends
    // here, before a test starts its own.
    app.joinWorkers();
}

void StorePageFixture::TearDown()
{
    app.joinWorkers();
    if (_windowPeer) {
        _windowPeer->closeWindow(_window);
        delete _windowPeer;
    }
    // Cleared before the pump, so late work asking for activeRoot() gets null rather than the
    // closed window.
    app.window = nullptr;
    // The script is static and would otherwise reach the next test's dialog.
    FakeDialogPeer::nextScript = nullptr;
    FakePeers::pump();
    VXDeferredDeletion::flush();
}

std::string StorePageFixture::addAthlete(std::string const& last, std::string const& first)
{
    VXAthleteDocument* athlete = home->newAthlete(last, first);
    if (!athlete)
        return "";
    // The name is taken before the close, after which the athlete pointer must not be used.
    std::string const unique = athlete->uniqueName();
    athlete->safeCloseDocument();
    home->updateDocument();
    return unique;
}

VXDialogPageBase* StorePageFixture::modalPage(FakeDialogPeer& peer)
{
    auto* frame = dynamic_cast<VXDialogFrameBase*>(peer.widget());
    // Gives null for a frame with several pages, such as a wizard, as well as for a widget that is
    // no dialog frame.
    return frame && frame->pages().size() == 1 ? frame->pages()[0] : nullptr;
}

// --- Driver ---

VXDialogPageBase* WizardDriver::page(std::string const& tag) const
{
    return frame ? frame->findPageByTag(tag) : nullptr;
}

std::string WizardDriver::current() const
{
    // An empty string stands for no frame or no current page, so comparing it with a tag simply
    // fails.
    return frame && frame->currentPage() ? frame->currentPage()->tag() : std::string();
}

std::string WizardDriver::counter() const
{
    return frame && frame->counter() ? frame->counter()->text() : std::string();
}

std::string WizardDriver::nextTitle() const
{
    return frame && frame->nextButton() ? frame->nextButton()->text() : std::string();
}

bool WizardDriver::nextEnabled() const
{
    return frame && frame->nextButton() && frame->nextButton()->enabled();
}

bool WizardDriver::previousEnabled() const
{
    // The engine hides Previous where there is none.
    return frame && frame->previousButton() && frame->previousButton()->enabled() && frame->previousButton()->visible();
}

bool WizardDriver::next()
{
    // True means the button was clicked, not that the page changed; a page may refuse to be left,
    // so check current() afterwards.
    if (!nextEnabled())
        return false;
    fakePeerAs<FakeButtonPeer>(frame->nextButton())->userClicks();
    FakePeers::pump();
    return true;
}

void WizardDriver::previous()
{
    if (previousEnabled())
        fakePeerAs<FakeButtonPeer>(frame->previousButton())->userClicks();
    // Pumps even when Previous could not be clicked, so posted work is delivered either way.
    FakePeers::pump();
}

void WizardDriver::cancel()
{
    fakePeerAs<FakeButtonPeer>(frame->cancelButton())->userClicks();
    FakePeers::pump();
}

void WizardDriver::click(std::string const& pageTag, std::string const& button)
{
    // The page and the button must exist, as neither lookup is checked; the same holds for type,
    // complete and choose.
    fakePeerAs<FakeButtonPeer>(page(pageTag)->childWithTag(button))->userClicks();
    FakePeers::pump();
}

void WizardDriver::type(std::string const& pageTag, std::string const& field, std::string const& text)
{
    // Editing stays open and nothing is pumped; use complete() when the page should react to a
    // finished entry.
    fakePeerAs<FakeTextFieldPeer>(page(pageTag)->childWithTag(field))->userTypes(text);
}

void WizardDriver::complete(std::string const& pageTag, std::string const& field, std::string const& text)
{
    auto* peer = fakePeerAs<FakeTextFieldPeer>(page(pageTag)->childWithTag(field));
    peer->userTypes(text);
    peer->userEndsEditing();
}

void WizardDriver::choose(std::string const& pageTag, std::string const& pullDown, std::string const& tag)
{
    fakePeerAs<FakePullDownPeer>(page(pageTag)->childWithTag(pullDown))->setSelection(tag);
}

void WizardDriver::segment(std::string const& pageTag, std::string const& segmented, std::string const& tag)
{
    auto* widget = dynamic_cast<VXSegmentedWidget*>(page(pageTag)->childWithTag(segmented));
    ASSERT_NE(widget, nullptr);
    // The segment's own button is clicked, found by its tag inside the control. Posted work is not
    // delivered here.
    fakePeerAs<FakeButtonPeer>(widget->descendantWithTag(tag))->userClicks();
}

void WizardDriver::toModePage(std::string const& mode)
{
    // Clicks nothing if the mode page is already showing, and stops when Next is disabled, so a
    // page that blocks the way fails the assertion below instead of looping.
    while (current() != "mode" && next()) {
    }
    ASSERT_EQ(current(), "mode");
    // The choice's tag is also the tag of the page it leads to: "fresh" clicks the button "fresh",
    // and Next must then show the page "fresh".
    click("mode", mode);
    ASSERT_TRUE(next());
    ASSERT_EQ(current(), mode);
}

bool WizardDriver::ended() const
{
    // False without a frame too, so a caller that goes on to cancel() must test the frame itself,
    // as WizardFixture::finish does.
    return frame && frame->ended();
}
