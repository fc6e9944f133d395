/*
 * Drives the shell's choice widgets from both sides and checks what their owner hears. Each test
 * puts a core widget on a recording parent and fetches the Qt control behind it. It then acts as
 * the program, through core or peer calls, or as the user, through clicks and keys. Reports come
 * back as actions that join a message and its extra text with a blank, so "changed " carries empty
 * text. The parent's event list is shared by all steps of a test, so it is cleared wherever the
 * next comparison must see one step alone.
 */
#include "BVComboBox.h"
#include "BVDatePicker.h"
#include "BVNativePopupMenu.h"
#include "BVPopUpButton.h"
#include "BVPopupMenu.h"
#include "BVTokenField.h"
#include "ShellPeerSupport.h"

#include "app/VXApp.h"
#include "runtime/VXDateTime.h"
#include "ui/VXComboWidget.h"
#include "ui/VXDateTimeWidget.h"
#include "ui/VXPopupMenu.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXTokenFieldWidget.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using ChoicePeer = PeerHost;

// Clicks the row of an open item list.
void pickRow(QAbstractItemView* list, int row)
{
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the list itself.
    QRect const place = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
}

// Answers the token field's requests for completions.
class CompletingParent : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        // Recorded before it is answered, so the request stands in the event list ahead of
        // anything the answer causes.
        RecordingWidget::action(sender, message, extra);
        if (message == "autocomplete" && field)
            field->setAutocompleteTokens(VXTagSet{"Running", "Rowing", "Race"});
        return true;
    }
    // Not owned. The token widget needs this parent to be constructed, so the pointer can only be
    // set afterwards; while it is null, requests are recorded but get no completions.
    VXTokenFieldWidget* field = nullptr;
};

} // namespace

TEST_F(ChoicePeer, PullDownReportsUserAndProgramChoicesByTag)
{
    VXPullDownWidget pull(&parent);
    pull.setTag("sport");
    pull.setExteriorRect(VXRect(10, 10, 150, 60));
    pull.addChoice("a", "Alpha");
    pull.addSeparator();
    pull.addChoice("b", "Beta");
    auto* peer = pull.nativeWidget();
    auto* control = controlOf<BVPopUpButton>(pull);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(peer->count(), 3u) << "the separator counts";
    EXPECT_EQ(control->height(), int(theVXApp()->standardWidgetHeight()));

    parent.events.clear();
    EXPECT_TRUE(peer->setSelection(std::string("b")));
    EXPECT_TRUE(peer->setSelection(std::string("b")));
    EXPECT_EQ(actionsFrom("sport"), (std::vector<std::string>{"changed b", "changed b"}))
        << "also the choice already selected is reported";
    EXPECT_FALSE(peer->setSelection(std::string("zzz")));
    // The separator takes index 1, so Beta is at 2, and 3 is one past the end and refused.
    EXPECT_TRUE(peer->setSelection(2u));
    EXPECT_EQ(peer->selection(), "b");
    EXPECT_FALSE(peer->setSelection(3u));

    parent.events.clear();
    control->showPopup();
    pickRow(control->view(), 0);
    EXPECT_EQ(actionsFrom("sport"), std::vector<std::string>{"changed a"});

    peer->removeAll();
    parent.events.clear();
    // Index 0 is accepted here although no entry is left, while index 3 of three entries was
    // refused above. The report then has an empty tag, which leaves "changed " with its trailing
    // blank.
    EXPECT_TRUE(peer->setSelection(0u)) << "an empty list reports an empty choice";
    EXPECT_EQ(actionsFrom("sport"), std::vector<std::string>{"changed "});
}

TEST_F(ChoicePeer, ComboReportsTypingTheEndOfEditingAndNewPicks)
{
    VXComboWidget combo(&parent);
    combo.setTag("c");
    combo.setExteriorRect(VXRect(10, 10, 150, 50));
    combo.addChoice("one");
    combo.addChoice("two");
    auto* control = controlOf<BVComboBox>(combo);
    ASSERT_NE(control, nullptr);
    // The control starts 2 above the frame (8 against 10) and is 3 taller than a standard widget.
    // The peer has to take that offset out again when asked for its frame, or storing the answer
    // back would move the box up each time.
    EXPECT_EQ(combo.nativeWidget()->exteriorRect().y(), 10) << "the box reaches above the line, the frame does not";
    EXPECT_EQ(control->y(), 8);
    EXPECT_EQ(control->height(), int(theVXApp()->standardWidgetHeight()) + 3);
    EXPECT_EQ(combo.nativeWidget()->choice(1), "two");
    // With two choices, index 2 is one past the end and gives an empty string.
    EXPECT_EQ(combo.nativeWidget()->choice(2), "");

    control->lineEdit()->setFocus();
    QTest::keyClicks(control->lineEdit(), "xyz");
    QTest::keyClick(control->lineEdit(), Qt::Key_Return);
    // Each key reports the whole text so far, and Return adds a single completed with the final
    // text.
    std::vector<std::string> const typed{"changed x", "changed xy", "changed xyz", "completed xyz"};
    EXPECT_EQ(actionsFrom("c"), typed);

    parent.events.clear();
    // Text set by the program counts as a finished edit: one completed, and no changed before it.
    combo.setText("two");
    EXPECT_EQ(actionsFrom("c"), std::vector<std::string>{"completed two"});

    // Picking the value shown reports nothing; picking another one reports it once.
    parent.events.clear();
    control->showPopup();
    pickRow(control->view(), 1);
    // Serves queued events first, so that a report posted to the event loop would also be caught
    // by the check for silence.
    QApplication::processEvents();
    EXPECT_TRUE(actionsFrom("c").empty());
    control->showPopup();
    pickRow(control->view(), 0);
    QApplication::processEvents();
    EXPECT_EQ(actionsFrom("c"), std::vector<std::string>{"completed one"});
}

TEST_F(ChoicePeer, PopupMenuReportsThePickAndSkipsDisabledItems)
{
    VXPopupMenu menu;
    menu.setTag("menu");
    menu.addItem("first", "First", 0);
    menu.addSeparator();
    // Flags 3 is 1 + 2: the item is disabled and checked at once, which the checks on
    // selected("off") and items[2] below rely on.
    menu.addItem("off", "Off", 3);
    VXMenuItem more("more", "More", 0);
    more.addItem("deep", "Deep", 0);
    more.addItem("", "", 0);
    more.addItem("deeper", "Deeper", 0);
    menu.addItem(more);
    // First, the separator, Off and More make four; the children of More are not counted.
    EXPECT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu.tagForIndex(1), "") << "a separator has no tag";
    EXPECT_EQ(menu.tagForIndex(9), "");
    EXPECT_TRUE(menu.selected("off")) << "flag 2 is the check mark";
    menu.setSelected("deep", true);
    EXPECT_FALSE(menu.selected("deep")) << "submenus are not searched";

    auto* peer = dynamic_cast<BVNativePopupMenu*>(menu.nativeMenu());
    ASSERT_NE(peer, nullptr);
    QList<QAction*> const items = peer->menu()->actions();
    EXPECT_FALSE(items[2]->isEnabled());
    ASSERT_NE(items[3]->menu(), nullptr);
    EXPECT_TRUE(items[3]->menu()->actions()[1]->isSeparator()) << "an untitled child is a separator";

    parent.events.clear();
    // The pick is checked as soon as showMenu returns, so the click has to happen during that
    // call. The timer is therefore started beforehand and fires from the event loop that runs
    // while the menu is open.
    QTimer::singleShot(50, [peer] {
        QMenu* open = peer->menu();
        QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->actionGeometry(open->actions()[0]).center());
    });
    menu.showMenu(&parent, VXPoint(20, 20), AlignMenuLeft);
    EXPECT_EQ(actionsFrom("menu"), std::vector<std::string>{"clicked first"});

    // A pick inside a submenu reaches the core with the inner tag.
    parent.events.clear();
    // Index 2 is Deeper, as Deep and the untitled separator come first. The sender is still the
    // outer menu's tag.
    items[3]->menu()->actions()[2]->trigger();
    EXPECT_EQ(actionsFrom("menu"), std::vector<std::string>{"clicked deeper"});
}

// The QMenu outlives the core menu until its deferred deletion is served. The QPointers become
// null when their object is destroyed, which lets the test tell the stage between the two from the
// end.
TEST_F(ChoicePeer, AMenuKeptOnAButtonIsHarmlessOnceItsCoreMenuIsGone)
{
    auto* menu = new VXPopupMenu();
    menu->addItem("x", "X", 0);
    QPointer<QMenu> platform = static_cast<QMenu*>(menu->nativeMenu()->handle());
    QToolButton button(host.window());
    button.setMenu(platform);
    QPointer<QAction> item = platform->actions()[0];
    delete menu;
    EXPECT_EQ(button.menu(), nullptr) << "the button lets go of the menu";
    ASSERT_TRUE(item);
    // Chosen late, before the menu itself is gone: nothing runs on freed memory.
    item->trigger();
    // Deferred deletions wait for an event loop, and none runs here, so they are served by hand;
    // otherwise the menu would still exist at the last check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(platform);
}

TEST_F(ChoicePeer, DatePickerReportsChangesAndTheEndOfEditing)
{
    VXDateTimeWidget date(&parent);
    date.setTag("d");
    date.setType(1);
    date.setExteriorRect(VXRect(10, 10, 100, 40));
    auto* control = controlOf<BVDatePicker>(date);
    ASSERT_NE(control, nullptr);
    // The control is 2 wider than the frame of 100 it was given.
    EXPECT_EQ(control->width(), 102);
    EXPECT_EQ(control->height(), int(theVXApp()->standardWidgetHeight()));

    parent.events.clear();
    VXDateTime const day(2024, 5, 17, 0, 0, 0, 0);
    date.setDateTime(day);
    // The report carries no date; the owner has to read it from the widget.
    EXPECT_EQ(actionsFrom("d"), std::vector<std::string>{"changed "});
    date.setDateTime(day);
    EXPECT_EQ(actionsFrom("d").size(), 1u) << "the value shown changes nothing";
    EXPECT_EQ(date.nativeWidget()->dateTime().day(), 17u);

    parent.events.clear();
    control->setFocus();
    // The Up key steps the current section, so the day must be chosen first for 17 to become 18.
    control->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(control, Qt::Key_Up);
    EXPECT_EQ(date.nativeWidget()->dateTime().day(), 18u);
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_EQ(actionsFrom("d"), (std::vector<std::string>{"changed ", "completed "}));
}

TEST(ChoicePeerTokens, TokensAreUniqueWithoutRegardToCaseAndCompletionsSkipHeldOnes)
{
    HostWidget host;
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    // Built by hand instead of with the fixture, because the parent must be one that answers
    // completion requests. It is declared before the token widget, so the child is destroyed
    // first.
    CompletingParent parent("BVNativeCustomWidget", &host);
    VXTokenFieldWidget tokens(&parent);
    parent.field = &tokens;
    tokens.setTag("t");
    tokens.setExteriorRect(VXRect(10, 10, 200, 20));
    auto* control = controlOf<BVTokenField>(tokens);
    ASSERT_NE(control, nullptr);
    control->setFocus();
    // The comma ends the token; text without one is still being typed.
    QTest::keyClicks(control, "run,");
    EXPECT_EQ(tokens.tokens(), VXTagSet{"run"});
    EXPECT_EQ(parent.count("action t tokenchanged"), 1u);
    QTest::keyClicks(control, " Run,");
    EXPECT_EQ(parent.count("action t tokenchanged"), 1u) << "a token equal apart from case is refused";
    EXPECT_EQ(control->allTokens(), QStringList{"run"});

    // Completions come from the owner, without the tokens already held.
    QTest::keyClicks(control, " r");
    EXPECT_GE(parent.count("action t autocomplete r"), 1u);
    QStringList offered;
    auto* model = control->tokenCompleter()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        offered << model->index(row, 0).data().toString();
    // The owner gave Running, Rowing, Race, and they are offered in alphabetical order. The held
    // token "run" removes none of them, since it is compared with whole tokens and Running merely
    // begins with it.
    EXPECT_EQ(offered, (QStringList{"Race", "Rowing", "Running"}));

    // Removing a token reports the change and drops it.
    parent.events.clear();
    control->setText(QString());
    QTest::keyClicks(control, "x");
    // The x has no comma after it and is no token yet, so the set is empty and the one
    // tokenchanged stands for the loss of "run".
    EXPECT_TRUE(tokens.tokens().empty());
    EXPECT_GE(parent.count("action t changed"), 1u);
    EXPECT_EQ(parent.count("action t tokenchanged"), 1u);

    // Setting the same set again does nothing; another set is shown and reported.
    tokens.setTokens(VXTagSet{"b", "A"});
    EXPECT_EQ(control->allTokens(), (QStringList{"A", "b"}));
    parent.events.clear();
    tokens.setTokens(VXTagSet{"b", "A"});
    EXPECT_TRUE(parent.events.empty());
}

TEST(ChoicePeerTokens, TokensHoldingACommaSurviveBeingShownTypedAndCompleted)
{
    HostWidget host;
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    RecordingWidget parent("BVNativeCustomWidget", &host);
    VXTokenFieldWidget tokens(&parent);
    tokens.setTag("t");
    tokens.setExteriorRect(VXRect(10, 10, 300, 20));
    auto* control = controlOf<BVTokenField>(tokens);
    ASSERT_NE(control, nullptr);

    // Showing a document's tags changes none of them.
    VXTagSet const shown{"Smith, John", "race", "say \"hi\""};
    tokens.setTokens(shown);
    EXPECT_EQ(tokens.tokens(), shown);
    EXPECT_EQ(parent.count("action t tokenchanged"), 0u);
    // Sorted without regard to case: by character code, the capital S would come first.
    EXPECT_EQ(control->allTokens(), (QStringList{"race", "say \"hi\"", "Smith, John"}));

    // A quoted part keeps its comma; the tokens already there stay.
    control->setFocus();
    // Moves the caret to the end without selecting, so the keys add to the shown tokens and
    // replace nothing.
    control->end(false);
    // The first comma closes the token already there, the one between the quotes belongs to the
    // text, and the last one closes "a, b". That makes one new token and one tokenchanged.
    QTest::keyClicks(control, ", \"a, b\",");
    VXTagSet const typed{"Smith, John", "race", "say \"hi\"", "a, b"};
    EXPECT_EQ(tokens.tokens(), typed);
    EXPECT_EQ(parent.count("action t tokenchanged"), 1u);
    // The end of editing takes them all as they are.
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_EQ(tokens.tokens(), typed);
    EXPECT_EQ(parent.count("action t tokenchanged"), 1u);
    EXPECT_GE(parent.count("action t completed"), 1u);
}
