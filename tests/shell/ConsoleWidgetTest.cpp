/*
 * Tests the console's cycle of prompt, input line and answer. ready() shows the prompt, Return or
 * a pasted line break sends the input to the owner as a "command" action, and the owner prints its
 * output and calls ready() again. That last call usually happens inside the handling of the
 * command, so the view is re-entered while it is still sending a line. The paste tests depend on
 * this, with owners that answer at once or later.
 */
#include "BVConsoleView.h"
#include "BVNativeConsoleWidget.h"
#include "ShellPeerSupport.h"

#include "widgets/VXCustomWidget.h"

#include <QClipboard>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// Stands for the expression console: answers each entered line and asks for the next prompt.
class ConsoleOwner : public VXCustomWidget {
public:
    explicit ConsoleOwner(VXWidgetBase* parent) : VXCustomWidget("BVNativeConsoleWidget", parent) {}
    bool action(std::string const&, std::string const& message, std::string const& extra) override
    {
        if (message != "command")
            return false;
        lines.push_back(extra);
        if (answer) {
            // Output goes in before ready(), so that it stands above the new prompt.
            nativeWidget()->addString("= " + extra + "\n");
            nativeWidget()->ready();
        }
        return true;
    }
    // The cast is unchecked; it holds because the constructor always asks for the console peer by
    // name.
    VXNativeConsoleWidget* nativeWidget() const override { return static_cast<VXNativeConsoleWidget*>(VXCustomWidget::nativeWidget()); }
    std::vector<std::string> lines;
    // When false, lines are only recorded, and the test calls ready() itself to play a slow owner.
    bool answer = true;
};

struct ConsolePeer : PeerHost {
    void SetUp() override
    {
        PeerHost::SetUp();
        owner = std::make_unique<ConsoleOwner>(&parent);
        owner->setTag("console");
        owner->setExteriorRect(VXRect(0, 0, 380, 280));
        view = controlOf<BVConsoleView>(*owner);
        ASSERT_NE(view, nullptr);
        view->setFocus();
    }
    // Destroys the owner while its parent is still alive; view is not owned here.
    void TearDown() override { owner.reset(); }
    std::unique_ptr<ConsoleOwner> owner;
    BVConsoleView* view = nullptr;
};

} // namespace

TEST_F(ConsolePeer, PromptLineEntryAndHistory)
{
    EXPECT_TRUE(view->toPlainText().isEmpty()) << "nothing until ready";
    owner->nativeWidget()->ready();
    EXPECT_EQ(view->toPlainText(), "# ");
    // The caret stands right behind the two characters of the prompt, where input begins.
    EXPECT_EQ(view->textCursor().position(), 2);
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(view->beeps(), 1) << "nothing to delete before the prompt";
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->beeps(), 2);

    QTest::keyClicks(view, "1+1");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "two");
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(owner->lines, (std::vector<std::string>{"1+1", "", "two"})) << "blank lines go untrimmed";
    QTest::keyClicks(view, "draft");
    // History now holds "1+1", "" and "two". Up gives "two", then the blank entry; Down goes back
    // through "two" to the unsent "draft", which must have been kept.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->inputLine(), "two");
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->inputLine(), "") << "the blank line's entry stays empty";
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->inputLine(), "draft");
}

TEST_F(ConsolePeer, EditsStayInTheInputLine)
{
    owner->nativeWidget()->addString("out\n");
    owner->nativeWidget()->ready();
    QTest::keyClicks(view, "abc");
    // A selection from the output into the input: only its input part goes.
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(1);
    // The text is "out\n# abc" and input begins at 6, so the selection runs from 1 to 7. Only the
    // "a" lies in the input and is deleted.
    cursor.setPosition(view->lineBegin() + 1, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->toPlainText(), "out\n# bc");
    // Typing with the caret in the output goes to the end of the input line.
    cursor.setPosition(0);
    view->setTextCursor(cursor);
    QTest::keyClicks(view, "d");
    EXPECT_EQ(view->toPlainText(), "out\n# bcd");
    QTest::keyClick(view, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(view->inputLine(), "");
}

TEST_F(ConsolePeer, PasteEntersLinesOneAfterAnother)
{
    owner->nativeWidget()->ready();
    view->pasteText("a\nb\nc");
    // A line break enters the line before it: "a" and "b" are sent, while "c" has none and stays
    // editable.
    EXPECT_EQ(owner->lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(view->inputLine(), "c") << "the last line waits for the user";

    owner->lines.clear();
    QTest::keyClick(view, Qt::Key_Return);
    view->pasteText("d\ne\n");
    EXPECT_EQ(owner->lines, (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(view->inputLine(), "");
}

// The owner calls ready() within each command. If every such call sent the next pasted line
// itself, 5000 lines would nest 5000 levels deep on the stack.
TEST_F(ConsolePeer, APasteOfThousandsOfLinesRunsWithoutDeepening)
{
    owner->nativeWidget()->ready();
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QString::number(i) + QLatin1Char('\n');
    view->pasteText(text);
    ASSERT_EQ(owner->lines.size(), 5000u);
    EXPECT_EQ(owner->lines.back(), "4999");
}

TEST_F(ConsolePeer, AnOwnerAnsweringLaterStillGetsTheRestOfThePaste)
{
    owner->answer = false;
    owner->nativeWidget()->ready();
    // Without a new prompt only "x" is sent; the rest must be held, and each ready() below
    // releases one more line.
    view->pasteText("x\ny\nz");
    EXPECT_EQ(owner->lines, std::vector<std::string>{"x"});
    owner->nativeWidget()->ready();
    EXPECT_EQ(owner->lines, (std::vector<std::string>{"x", "y"}));
    owner->nativeWidget()->ready();
    EXPECT_EQ(view->inputLine(), "z");
}

TEST_F(ConsolePeer, ColumnsOfOutputGetTabStops)
{
    owner->nativeWidget()->addString("a\tbb\tc\nlonger\tb\tc\n");
    QList<QTextOption::Tab> const stops = view->document()->begin().blockFormat().tabPositions();
    // Three columns need two stops, as the first starts at the margin. The first stop is the
    // rounded-up width of "longer", the widest cell of its column, plus a gap of two blanks.
    ASSERT_EQ(stops.size(), 2);
    QFontMetricsF const metrics(view->font());
    double const gap = std::ceil(metrics.horizontalAdvance("  "));
    EXPECT_DOUBLE_EQ(stops[0].position, std::ceil(metrics.horizontalAdvance("longer")) + gap);
    EXPECT_TRUE(owner->nativeWidget()->enabled());
}
