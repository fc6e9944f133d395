/*
 * Exercises the single-line text field from the keyboard down to the reports its parent receives.
 * Each test puts a field on the host's parent, fetches the Qt line edit behind it and types or
 * pastes there, then compares the control's text with the recorded actions. Filtering is checked
 * twice: directly on the formatter with a table of strings, and through keys and the clipboard on
 * a live field. Setting a text from the program is reported like typing, so tests clear the
 * recorded events before they look for later ones.
 */
#include "BVNativeTextFieldWidget.h"
#include "BVTextField.h"
#include "BVTextFieldFormatter.h"
#include "ShellPeerSupport.h"

#include "app/VXApp.h"
#include "ui/VXSecureTextWidget.h"
#include "ui/VXTextFieldWidget.h"

#include <QClipboard>

#include <gtest/gtest.h>

namespace {

using TextFieldPeer = PeerHost;

} // namespace

TEST_F(TextFieldPeer, TypingReportsEachChangeAndReturnEndsTheEdit)
{
    VXTextFieldWidget field(&parent);
    field.setTag("name");
    // The rectangle asks for a height of 40, but a one-line field takes the application's standard
    // height instead.
    field.setExteriorRect(VXRect(10, 10, 150, 40));
    auto* control = controlOf<BVTextField>(field);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->height(), int(theVXApp()->standardWidgetHeight())) << "one line: the standard height";
    control->setFocus();
    QTest::keyClicks(control, "abc");
    QTest::keyClick(control, Qt::Key_Return);
    // Each report carries the whole text so far and not the key just typed. Return adds "completed
    // " with no further change.
    std::vector<std::string> const expected{"changed a", "changed ab", "changed abc", "completed "};
    EXPECT_EQ(actionsFrom("name"), expected);
    EXPECT_EQ(field.nativeWidget()->enabled(), true);

    parent.events.clear();
    field.setText("set");
    EXPECT_EQ(actionsFrom("name"), std::vector<std::string>{"changed set"}) << "a set text is reported too";
    EXPECT_EQ(control->text(), "set");
}

TEST_F(TextFieldPeer, FocusPutsTheCaretAfterTheText)
{
    VXTextFieldWidget field(&parent);
    field.setExteriorRect(VXRect(10, 10, 150, 20));
    field.setText("hello");
    auto* control = controlOf<BVTextField>(field);
    // A Qt line edit selects all its text when Tab brings the focus, and the next key would then
    // replace it. The field undoes this: nothing is selected and the caret is at 5, the length of
    // "hello".
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(control->hasSelectedText());
    EXPECT_EQ(control->cursorPosition(), 5);
}

TEST_F(TextFieldPeer, DisabledFieldsKeepTheirTextSelectableButTakeNoInput)
{
    VXTextFieldWidget field(&parent);
    field.setTag("f");
    field.setExteriorRect(VXRect(10, 10, 150, 20));
    field.setText("fixed");
    field.setEnabled(false);
    auto* control = controlOf<BVTextField>(field);
    EXPECT_FALSE(field.nativeWidget()->enabled());
    // Only the field counts as disabled. The Qt control stays enabled, because a disabled one
    // could not take the focus or a selection, so input has to be refused in another way.
    EXPECT_TRUE(control->isEnabled()) << "still selectable and copyable";
    parent.events.clear();
    control->setFocus();
    QTest::keyClicks(control, "x");
    EXPECT_EQ(control->text(), "fixed");
    EXPECT_TRUE(actionsFrom("f").empty());
    EXPECT_EQ(control->palette().color(QPalette::Text), QColor(Qt::gray));
}

TEST_F(TextFieldPeer, FormatterRefusesWhatTheTypeForbids)
{
    // Integer allows a minus only in front, while Whole takes sums such as "(1+2)*3" but no
    // decimal point. Time stops at three parts, so "1:2:3:4" fails.
    struct Case {
        FormatterEnum type;
        char const* text;
        bool accepted;
    } const cases[] = {
        {FormatterInteger, "-12", true},       {FormatterInteger, "1-2", false},   {FormatterInteger, "--1", false},
        {FormatterWhole, "3-4", true},         {FormatterWhole, "(1+2)*3", true},  {FormatterWhole, "1.5", false},
        {FormatterReal, "-1.5", true},         {FormatterReal, "1.5.2", false},    {FormatterNonnegative, "2.5", true},
        {FormatterTime, "1:02:03", true},      {FormatterTime, "1:2:3:4", false},  {FormatterFilename, "a b.txt", true},
        {FormatterFilename, "a/b", false},     {FormatterFilename, "why?", false}, {FormatterNone, "any/thing?", true},
    };
    for (Case const& test : cases) {
        SCOPED_TRACE(test.text);
        BVTextFieldFormatter formatter;
        formatter.setFormatterType(test.type);
        EXPECT_EQ(formatter.isPartialStringValid(QString::fromUtf8(test.text)), test.accepted);
    }
}

TEST_F(TextFieldPeer, TypedInputFollowsTheFormatterAndTheLengthLimit)
{
    VXTextFieldWidget field(&parent);
    field.setTag("n");
    field.setExteriorRect(VXRect(10, 10, 150, 20));
    field.setFormatterType(FormatterInteger);
    auto* control = controlOf<BVTextField>(field);
    control->setFocus();
    // Each key is judged on the text it would produce: "-" and "-1" pass, "-1a" is refused, "-12"
    // passes and "-12-" is refused. A refused key leaves the text as it was and does not block the
    // next.
    QTest::keyClicks(control, "-1a2-");
    EXPECT_EQ(control->text(), "-12");

    VXTextFieldWidget limited(&parent);
    limited.setExteriorRect(VXRect(10, 40, 150, 20));
    limited.setText("kept");
    auto* other = controlOf<BVTextField>(limited);
    other->setFocus();
    // With everything selected the paste would replace "kept", so the result would be 101
    // characters, one over the limit of 100 that applies without being set. Cutting it to fit
    // would show 100 letters instead of "kept".
    other->selectAll();
    // A paste of 101 characters is refused whole.
    QApplication::clipboard()->setText(QString(101, QLatin1Char('x')));
    other->paste();
    EXPECT_EQ(other->text(), "kept");
    EXPECT_EQ(limited.nativeWidget()->maxLength(), 100u);
}

TEST_F(TextFieldPeer, PasswordFieldHidesItsCharacters)
{
    VXSecureTextWidget secret(&parent);
    secret.setTag("pw");
    secret.setExteriorRect(VXRect(10, 10, 150, 20));
    auto* control = controlOf<BVTextField>(secret);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->echoMode(), QLineEdit::Password);
    control->setFocus();
    QTest::keyClicks(control, "pw1");
    // Hiding affects only what is drawn; the peer still returns the characters as typed.
    EXPECT_EQ(secret.nativeWidget()->text(), "pw1");
    EXPECT_EQ(actionsFrom("pw").size(), 3u) << "each keystroke is reported";
}
