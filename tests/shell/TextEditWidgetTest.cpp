/*
 * Drives a multi-line text editor through its native peer and checks both the Qt view and the
 * markup the peer reads and reports. Text goes in as runs marked by the escape character, and the
 * peer turns them into styled, tagged or read-only stretches of one document. The fixture builds
 * the widget on the host's parent and keeps plain pointers to the peer and its view. Tests then
 * press keys or move the caret in the view and read the result from the peer's text, its tagged
 * runs or the actions the parent recorded.
 */
#include "BVNativeTextEditWidget.h"
#include "BVTextView.h"
#include "ShellPeerSupport.h"

#include "ui/VXTextEditWidget.h"

#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

std::string const esc = "\x1b";

struct TextEditPeer : PeerHost {
    void SetUp() override
    {
        PeerHost::SetUp();
        edit = std::make_unique<VXTextEditWidget>(&parent);
        // actionsFrom finds this widget's reports by the tag, so the tests ask for "note".
        edit->setTag("note");
        edit->setExteriorRect(VXRect(0, 0, 300, 200));
        peer = static_cast<BVNativeTextEditWidget*>(edit->nativeWidget());
        view = peer->view();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override { edit.reset(); }
    void caretAt(int position)
    {
        // textCursor() hands out a copy, so the move takes effect only through setTextCursor. The
        // view may still put the caret elsewhere: asked for 0 in a read-only word of five letters,
        // it ends at 5.
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        view->setTextCursor(cursor);
    }

    std::unique_ptr<VXTextEditWidget> edit;
    BVNativeTextEditWidget* peer = nullptr;
    BVTextView* view = nullptr;
};

} // namespace

TEST_F(TextEditPeer, MarkupBecomesStyledTaggedRuns)
{
    // The trailing escape has no code after it and adds no text. The plain text keeps both spaces
    // between "Kim" and "rest", while the tagged pairs lose the spaces at their ends, and the two
    // untagged runs " rest " and "odd" come back as one pair.
    peer->setText(esc + "<name>" + "Kim " + esc + "<>" + " rest " + esc + "Zodd" + esc);
    EXPECT_EQ(peer->text(), "Kim  rest odd");
    auto const pairs = peer->taggedText();
    std::list<std::pair<std::string, std::string>> const expected{{"name", "Kim"}, {"", "rest odd"}};
    EXPECT_EQ(pairs, expected);
    // A run under an unknown code has no attributes, not even the tag.
    peer->setText(esc + "<t>" + esc + "Qplain");
    EXPECT_EQ(view->tagAt(0), "");
    EXPECT_FALSE(view->isReadOnlyAt(0));
    // A tag without its closing bracket drops the rest of that text.
    peer->setText(esc + "Nkept" + esc + "<broken rest");
    EXPECT_EQ(peer->text(), "kept");
}

TEST_F(TextEditPeer, ReadOnlyRunsCanNeitherBeEditedNorHoldTheCaret)
{
    // Positions 0 to 4 are the read-only "fixed" and position 5 is the space that starts the free
    // text, so 5 is the first place where the caret may rest.
    peer->setText(esc + "Rfixed" + esc + "N free");
    EXPECT_TRUE(view->isReadOnlyAt(0));
    EXPECT_FALSE(view->isReadOnlyAt(5));
    view->setFocus();
    caretAt(0);
    EXPECT_EQ(view->textCursor().position(), 5) << "the caret leaves the read-only word";
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(0);
    QTest::keyClick(view, Qt::Key_End);
    caretAt(5);
    QTest::keyClicks(view, "!");
    EXPECT_EQ(peer->text(), "fixed! free") << "typing right after the read-only word is allowed";
    // The caret is again at the border. Typing there adds after the word, but Backspace would take
    // the "d" at position 4, so the same place allows one key and refuses the other.
    caretAt(5);
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(peer->text(), "fixed! free") << "backspace into the read-only word is refused";
    QTextCursor all = view->textCursor();
    all.select(QTextCursor::Document);
    view->setTextCursor(all);
    EXPECT_EQ(view->textCursor().selectionStart(), 5) << "a selection keeps only what is not read-only";
}

TEST_F(TextEditPeer, EveryRangeOfAChangeIsChecked)
{
    // Two read-only fields with different tags, then free text.
    peer->setText(esc + "R" + esc + "<a>" + "aa" + esc + "<b>" + "bb" + esc + "<>" + esc + "N tail");
    ASSERT_TRUE(view->isReadOnlyAt(1));
    ASSERT_TRUE(view->isReadOnlyAt(2));
    // A range is a position and a length. The text is "aabb tail": "aa" at 0 and 1, "bb" at 2 and
    // 3, free text from 4. An empty range at 2 touches both fields but lies inside neither, while
    // one at 3 would split "bb". A single refused range refuses the whole change, and an empty
    // range at 100, past the nine characters, is let through.
    EXPECT_TRUE(view->shouldChangeRanges({{2, 0}})) << "typing between two read-only fields";
    EXPECT_FALSE(view->shouldChangeRanges({{2, 0}, {0, 1}})) << "the other range still covers read-only text";
    EXPECT_FALSE(view->shouldChangeRanges({{2, 0}, {3, 0}}));
    EXPECT_TRUE(view->shouldChangeRanges({{2, 0}, {5, 2}}));
    EXPECT_TRUE(view->shouldChangeRanges({{100, 0}}));
}

TEST_F(TextEditPeer, UserTextSurvivesAColourChange)
{
    peer->setText(esc + "Nhello");
    view->setFocus();
    caretAt(5);
    QTest::keyClicks(view, " world");
    EXPECT_EQ(peer->text(), "hello world");
    EXPECT_TRUE(peer->userEdited());
    // The typed text exists only in the view and not in the markup last set, so drawing again from
    // that markup would bring back "hello" and lose " world".
    edit->setBackgroundColorX(VXColor::colorWithFloats(0, 0, 1, 1));
    EXPECT_EQ(peer->text(), "hello world") << "what the user typed is kept";
    QTextCursor first(view->document());
    // A cursor's charFormat() describes the character before it, so position 1 reads the first
    // letter.
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().background().color(), QColor(Qt::blue)) << "and the runs take the new colour";

    // Text the core put there is drawn again from its markup.
    peer->setText(esc + "Aalt");
    peer->setAlternateBackgroundColor(VXColor::colorWithFloats(1, 0, 0, 1));
    first = QTextCursor(view->document());
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().background().color(), QColor(Qt::red));
    EXPECT_EQ(peer->text(), "alt");
}

TEST_F(TextEditPeer, KeysReportChangesAndTheEndOfEditing)
{
    view->setFocus();
    QTest::keyClicks(view, "ab");
    // One report per key, with nothing after the action's name: the editor does not send its text
    // along as the single-line field does.
    EXPECT_EQ(actionsFrom("note"), (std::vector<std::string>{"changed ", "changed "}));
    parent.events.clear();
    // Without wantReturn, the Return key ends the edit and leaves the text alone. Alt+Tab inserts
    // a tab even in this mode.
    edit->setWantReturn(false);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(peer->text(), "ab") << "nothing inserted";
    EXPECT_EQ(actionsFrom("note"), std::vector<std::string>{"completed "});
    QTest::keyClick(view, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(peer->text(), "ab\t");
    edit->setWantReturn(true);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(peer->text(), "ab\t\n");
}

TEST_F(TextEditPeer, SelectionByBytesAndTabStopsByColumns)
{
    peer->setText(esc + "Nab\tc\td\nlonger cell\te");
    // The selection counts bytes of the UTF-8 text, and here there are 20, one per character. An
    // end of 21 is beyond the text and leaves the selection from 0 to 20 as it was.
    edit->setSelection(0, unsigned(peer->text().size()));
    EXPECT_EQ(view->textCursor().selectedText().size(), qsizetype(QString::fromStdString(peer->text()).size()));
    edit->setSelection(0, unsigned(peer->text().size()) + 1);
    EXPECT_EQ(view->textCursor().selectionEnd(), int(peer->text().size())) << "past the end changes nothing";
    // The longest line in cells has three, so there are two stops. The first must clear the widest
    // first cell, "longer cell" on the second line, although the stops are read from the first
    // block.
    QList<QTextOption::Tab> const stops = view->document()->begin().blockFormat().tabPositions();
    ASSERT_EQ(stops.size(), 2);
    QFontMetricsF const metrics(view->font());
    EXPECT_GE(stops[0].position, metrics.horizontalAdvance("longer cell"));
}

TEST_F(TextEditPeer, DisabledTextIsAllInTheReadOnlyColour)
{
    peer->setReadonlyTextColor(VXColor::colorWithFloats(0, 1, 0, 1));
    peer->setText(esc + "Nplain " + esc + "Rfixed");
    // Disabling recolours the ordinary run as well, so the first letter, which is not read-only,
    // turns green. The view also stops taking part in selection.
    edit->setEnabled(false);
    QTextCursor first(view->document());
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().foreground().color(), QColor(Qt::green));
    EXPECT_EQ(view->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_FALSE(peer->enabled());
}

namespace {

// Presses the first key this platform binds to a standard editing action.
bool pressStandardKey(QWidget* widget, QKeySequence::StandardKey action)
{
    // The list is empty when the platform has no key for the action. The false result lets the
    // caller leave that case out instead of failing it.
    QList<QKeySequence> const bindings = QKeySequence::keyBindings(action);
    if (bindings.isEmpty())
        return false;
    QKeyCombination const combination = bindings.first()[0];
    QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
    return true;
}

} // namespace

TEST_F(TextEditPeer, WordAndLineKeysLeaveAReadOnlyHeadingWhole)
{
    // Two notes as the notes box shows them: a read-only heading above each body; and the same
    // after the user joined the lines around the second heading.
    std::string const first = esc + "R" + esc + "<n1>" + "First note" + esc + "<>" + esc + "N\nbody one";
    std::string const second = esc + "R" + esc + "<n2>" + "Second note" + esc + "<>" + esc + "N";
    std::string const notes = first + "\n\n" + second + "\nbody two";
    std::string const joined = first + second + " body two";

    // The text of the heading run with the tag, or "(gone)".
    auto heading = [this](std::string const& tag) {
        // A heading that lost some letters comes back shortened, and one deleted whole has no run
        // left, so both kinds of damage differ from the expected text.
        for (auto const& [runTag, text] : peer->taggedText())
            if (runTag == tag)
                return text;
        return std::string("(gone)");
    };
    // Sets the markup as a side effect, so the view holds the text of the last call. Offsets are
    // in the plain text: in notes "Second note" starts at 21 and ends at 32, and "body two" starts
    // at 33 after the line break.
    auto position = [this](std::string const& markup, char const* text) {
        peer->setText(markup);
        return int(view->toPlainText().indexOf(QString::fromUtf8(text)));
    };
    int const headingStart = position(notes, "Second note");
    int const headingEnd = headingStart + int(std::string("Second note").size());
    int const bodyStart = position(notes, "body two");
    int const wordBeforeHeading = position(joined, "oneSecond");
    int const wordAfterHeading = position(joined, "body two");
    ASSERT_TRUE(view->isReadOnlyAt(position(notes, "Second note")));

    struct Case {
        std::string const* markup;
        QKeySequence::StandardKey action;
        int caret;
        char const* what;
    };
    // Each caret stands where a plain word or line deletion would reach into a heading. In joined,
    // for example, the word "oneSecond" starts at 16 and its last six letters belong to the
    // heading at 19.
    Case const cases[] = {
        {&notes, QKeySequence::DeleteEndOfLine, headingStart, "the rest of the line from the heading's start"},
        {&notes, QKeySequence::DeleteCompleteLine, headingStart, "the heading's whole line"},
        {&notes, QKeySequence::DeleteEndOfWord, headingStart, "the heading's first word"},
        {&notes, QKeySequence::DeleteStartOfWord, headingEnd, "the heading's last word, from the end of its line"},
        {&notes, QKeySequence::DeleteStartOfWord, bodyStart, "from the body's start, back over the line break"},
        {&joined, QKeySequence::DeleteEndOfWord, wordBeforeHeading, "a word that runs on into the heading"},
        {&joined, QKeySequence::DeleteStartOfWord, wordAfterHeading, "back from the word after the heading"},
    };
    view->setFocus();
    int pressed = 0;
    for (Case const& c : cases) {
        // Set afresh for each case, because the key before may have deleted free text and shifted
        // the offsets.
        peer->setText(*c.markup);
        caretAt(c.caret);
        ASSERT_EQ(view->textCursor().position(), c.caret) << c.what;
        if (!pressStandardKey(view, c.action))
            continue;
        ++pressed;
        EXPECT_EQ(heading("n1"), "First note") << c.what;
        EXPECT_EQ(heading("n2"), "Second note") << c.what;
        EXPECT_TRUE(view->toPlainText().contains("body two")) << c.what;
    }
    // Unbound actions are skipped, so without this count the test could pass with no key pressed.
    EXPECT_GT(pressed, 0) << "the platform binds none of the word and line keys";

    // The same keys still edit free text.
    peer->setText(notes);
    caretAt(bodyStart);
    if (pressStandardKey(view, QKeySequence::DeleteEndOfWord)) {
        EXPECT_FALSE(view->toPlainText().contains("body two"));
        EXPECT_EQ(heading("n2"), "Second note");
    }
}
