/*
 * Runs the core's alert pages in real dialog windows and checks how they show, where they sit and
 * what ends them. For a modal dialog, the test registers a callback with whenModalShows before the
 * call that shows it, since that call returns only when the dialog has ended; the callback clicks,
 * presses keys or closes the window from inside. The modeless dialog returns at once, so its test
 * drives the window directly and then turns the event loop until window and frame are gone. A
 * shared fixture supplies the exposed host window and the parent widget.
 */
#include "BVButton.h"
#include "BVDialogWindow.h"
#include "BVModalDialog.h"
#include "BVNativeDialogWidget.h"
#include "BVView.h"
#include "ShellPeerSupport.h"
#include "ShellTestSupport.h"

#include "dialogs/VXAlertPage.h"
#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXModalDialog.h"
#include "dialogs/VXModelessDialog.h"

#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Copies the result out as the dialog ends, because the frame may be deleted before a test could
// ask it.
class RecordingModelessDialog : public VXModelessDialog {
public:
    RecordingModelessDialog(std::string const& title, VXCustomWidget* parent, std::string& result)
        : VXModelessDialog(title, parent), _result(result)
    {
    }
    void endDialog(std::string const& result) override
    {
        // Only the first end counts. The check has to come before the base call, which would
        // otherwise have ended the dialog already.
        if (!ended())
            _result = result;
        VXModelessDialog::endDialog(result);
    }

private:
    // Refers to the caller's string, which has to outlive the dialog.
    std::string& _result;
};

// Finds the first visible button with exactly this text. A null window gives null, so callers may
// pass on whatever the callback received.
BVButton* buttonTitled(QWidget* window, QString const& title)
{
    if (!window)
        return nullptr;
    for (BVButton* button : window->findChildren<BVButton*>()) {
        if (button->text() == title && button->isVisible())
            return button;
    }
    return nullptr;
}

// The host is declared before the parent widget that is built on it, so it is also destroyed after
// it.
struct DialogHost : ::testing::Test {
    void SetUp() override
    {
        host.window()->show();
        // Waits until the window is really on screen, as the dialogs are placed and blocked
        // relative to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    }
    // Deletes the frames that are still waiting for it while the host and the parent widget exist;
    // both go only after TearDown.
    void TearDown() override { VXDeferredDeletion::flush(); }

    HostWidget host;
    RecordingWidget parent{"BVNativeCustomWidget", &host};
};

} // namespace

TEST_F(DialogHost, AlertRunsModallyAndAnswersTheButtonClicked)
{
    // The last argument of the alert pairs an answer with a button title, so in
    // close|OK|cancel|Cancel a click on OK answers close.
    struct Case {
        QString click;
        std::string expected;
    } const cases[] = {{"OK", "close"}, {"Cancel", "cancel"}};
    for (Case const& test : cases) {
        bool wasModal = false;
        bool hostBlocked = false;
        whenModalShows([&](QWidget* modal) {
            wasModal = qobject_cast<BVModalDialog*>(modal) != nullptr;
            // The window behind takes no input while the dialog runs.
            hostBlocked = modal && QApplication::activeModalWidget() == modal && modal->isModal();
            if (BVButton* button = buttonTitled(modal, test.click))
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        });
        std::string const result =
            VXAlertPage::run(&parent, "Alert", "Something happened.", "close|OK|cancel|Cancel");
        EXPECT_TRUE(wasModal) << test.click.toStdString();
        EXPECT_TRUE(hostBlocked);
        EXPECT_EQ(result, test.expected);
        // A window left modal here would block the next case and the tests after it.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the loop ended and the window went";
    }
}

// Shows the same alert twice, ended once by Escape and once by closing the window; both must give
// the answer of the cancel button although its title is Stop.
TEST_F(DialogHost, EscapeAndTheCloseBoxClickCancelInAModalDialog)
{
    QString title;
    bool closeBox = false;
    whenModalShows([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        title = modal->windowTitle();
        closeBox = modal->windowFlags() & Qt::WindowCloseButtonHint;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(VXAlertPage::run(&parent, "Careful", "Go on?", "close|Go|cancel|Stop"), "cancel");
    EXPECT_EQ(title, "Careful");
    EXPECT_TRUE(closeBox);

    whenModalShows([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        modal->close();
    });
    EXPECT_EQ(VXAlertPage::run(&parent, "Careful", "Go on?", "close|Go|cancel|Stop"), "cancel");
}

TEST_F(DialogHost, WithoutACancelButtonEscapeAndCloseDoNothing)
{
    // Both flags start at the opposite of what is expected, so a callback that never ran fails the
    // test.
    bool closeBox = true;
    bool stillShown = false;
    whenModalShows([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        closeBox = modal->windowFlags() & Qt::WindowCloseButtonHint;
        QTest::keyClick(modal, Qt::Key_Escape);
        modal->close();
        // Lets a close that was merely posted take effect before the window's visibility is read.
        QApplication::processEvents();
        stillShown = modal->isVisible();
        // The only way out of this dialog, and the loop has to end for run() to return.
        if (BVButton* button = buttonTitled(modal, "Done"))
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    });
    EXPECT_EQ(VXAlertPage::run(&parent, "Note", "Saved.", "close|Done"), "close");
    EXPECT_FALSE(closeBox);
    EXPECT_TRUE(stillShown);
}

TEST_F(DialogHost, ModalDialogIsCentredAtItsOwnSize)
{
    VXModalDialog dialog("Sized", &parent);
    new VXAlertPage(&dialog, "A message.", "close|OK");
    auto* peer = dynamic_cast<BVNativeDialogWidget*>(dialog.nativeWidget());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->parentWindow(), host.window());
    QRect shownAt;
    whenModalShows([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        // Taken while the dialog is up, since the comparison with the host's centre comes after it
        // has closed.
        shownAt = modal->geometry();
        // The frame reads back where its window is.
        VXRect const exterior = dialog.nativeWidget()->exteriorRect();
        EXPECT_EQ(QRect(int(exterior.x()), int(exterior.y()), int(exterior.width()), int(exterior.height())), shownAt);
        static_cast<BVDialogWindow*>(modal)->endDialog();
    });
    dialog.showDialog();
    // A default QRect is invalid, so this also fails if the callback never ran.
    ASSERT_TRUE(shownAt.isValid());
    QPoint const centre = host.window()->geometry().center();
    // Centred within a few pixels (rounding of odd sizes, frame margins of the platform).
    EXPECT_LE(std::abs(shownAt.center().x() - centre.x()), 4);
    EXPECT_LE(std::abs(shownAt.center().y() - centre.y()), 4);
    EXPECT_LT(peer->window()->windowOpacity(), 1.01);
    EXPECT_EQ(peer->window()->parentWidget(), nullptr) << "a modal window has no parent window";
}

TEST_F(DialogHost, ModelessDialogShowsReturnsAndEndsThroughItsButtons)
{
    // The frame deletes itself on any turn after it ends: its result is kept as it ends.
    std::string result;
    // Allocated and never deleted here, because the frame deletes itself after its end.
    auto* dialog = new RecordingModelessDialog("Tool", &parent, result);
    new VXAlertPage(dialog, "Working on it.", "close|Close|cancel|Cancel");
    auto* peer = dynamic_cast<BVNativeDialogWidget*>(dialog->nativeWidget());
    ASSERT_NE(peer, nullptr);
    dialog->showDialog();
    // A QPointer turns null when the window is destroyed, so it can still be tested after the
    // frame has gone.
    QPointer<BVDialogWindow> window = peer->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->parentWidget(), host.window());
    EXPECT_NEAR(window->windowOpacity(), 0.95, 0.01);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Escape does not end a modeless dialog.
    QTest::keyClick(window, Qt::Key_Escape);
    // Gives a posted end its chance, so that the window still being visible means something.
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());

    BVButton* close = buttonTitled(window, "Close");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    // The end is posted, then the frame goes on a later turn.
    for (int turn = 0; turn < 20 && window && window->isVisible(); ++turn)
        QApplication::processEvents();
    // Either state is right at this point: the window may be hidden and awaiting deletion, or
    // already deleted.
    ASSERT_TRUE(!window || !window->isVisible());
    EXPECT_EQ(result, "close");
    VXDeferredDeletion::flush();
    // Qt's processEvents() does not carry out a deleteLater() posted outside a running event loop,
    // so those events are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "the window goes with the frame";
}
