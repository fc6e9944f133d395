/*
 * Runs a command console inside one text document: what lies before _lineBegin is output, prompts
 * and old input, and what follows is the input line. ready() prints the prompt, sets _lineBegin
 * behind it and opens the line; insertNewline() closes the line and hands its text to the peer,
 * which calls ready() again when it has answered. Typing and pasting with the caret in the output
 * is moved to the end of the input line. Pasted blocks wait in _paste and are entered one line per
 * prompt.
 */
#include "BVConsoleView.h"

#include "BVNativeConsoleWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>

BVConsoleView::BVConsoleView(BVNativeConsoleWidget* peer, QWidget* parent) : QPlainTextEdit(parent), _native(peer)
{
    setAcceptDrops(false);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
}

int BVConsoleView::textLength() const
{
    // Qt counts a closing paragraph separator even in an empty document, so a count of 1 means
    // length 0.
    return std::max(0, document()->characterCount() - 1);
}

QString BVConsoleView::inputLine() const
{
    // Read from the document, not a copy of all of it: the output can be long.
    QTextCursor cursor(document());
    // Qt refuses a position past the end and would leave the cursor at 0, which would select the
    // whole output; the min prevents that.
    cursor.setPosition(std::min(_lineBegin, textLength()));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void BVConsoleView::beep()
{
    ++_beeps;
    QApplication::beep();
}

void BVConsoleView::appendOutput(QString const& text)
{
    // A cursor of its own keeps the output from replacing what the user has selected.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void BVConsoleView::clearAll()
{
    setPlainText(QString());
    // The old value would point past the end of the emptied text until the next ready().
    _lineBegin = 0;
}

void BVConsoleView::ready()
{
    int const length = textLength();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The prompt starts on a line of its own: output ending in "ok" gets a line break first,
    // output ending in "ok\n" does not.
    if (length > 0 && document()->characterAt(length - 1) != QChar::ParagraphSeparator)
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(_prompt);
    _lineBegin = textLength();
    setTextCursor(cursor);
    // The last history entry stands for the line being typed. It is empty here and is filled when
    // the line is entered, or with the unfinished text when Up is pressed.
    _history.append(QString());
    _historyIndex = int(_history.size()) - 1;
    _editable = true;
    // A pasted line waiting is entered by the loop that fed the previous one.
    if (!_paste.isEmpty() && !_feeding)
        feedPaste();
}

void BVConsoleView::feedPaste()
{
    // Line after line in a loop: each entered line runs the command, whose ready opens the next
    // prompt; the depth of the stack does not grow with the number of lines.
    QPointer<BVConsoleView> self(this);
    _feeding = true;
    // With "b" and "c" waiting, "b" is inserted and entered, its ready() opens a prompt, and "c"
    // is inserted and left. If a command answers later, _editable is still false and the loop
    // ends; the later ready() starts it again.
    while (self && _editable && !_paste.isEmpty()) {
        QString const line = _paste.takeFirst();
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(line);
        setTextCursor(cursor);
        // The last line stays for the user to finish.
        if (_paste.isEmpty())
            break;
        insertNewline();
    }
    if (self)
        _feeding = false;
}

void BVConsoleView::insertNewline()
{
    if (!_editable)
        return;
    // Read before the line break goes in, which would otherwise become part of the command.
    QString const line = inputLine();
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
    setTextCursor(cursor);
    // This must come before onCommand: a ready() called inside it opens the next line, and
    // clearing the flag afterwards would lock that line.
    _editable = false;
    if (!line.trimmed().isEmpty() && !_history.isEmpty())
        _history.last() = line;
    // The owner prints its answer and calls ready, maybe deleting the console on the way.
    if (BVNativeConsoleWidget* peer = _native)
        peer->onCommand(line.toStdString());
}

// Cuts a selection down to its part in the input line. With _lineBegin at 10, a selection from 4
// to 15 becomes 10 to 15, and one from 4 to 8 gives false with the cursor untouched. One from 4 to
// 10 gives true but is left empty, so callers that delete also test hasSelection(). The anchor
// ends up at the start, whichever way the user dragged.
bool BVConsoleView::clampSelection(QTextCursor& cursor) const
{
    int start = cursor.selectionStart();
    int const end = cursor.selectionEnd();
    if (end < _lineBegin)
        return false;
    start = std::max(start, _lineBegin);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return true;
}

void BVConsoleView::replaceInput(QString const& text)
{
    QTextCursor cursor(document());
    cursor.setPosition(_lineBegin);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    setTextCursor(cursor);
    viewport()->update();
}

void BVConsoleView::pasteText(QString const& text)
{
    if (text.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    if (!clampSelection(cursor)) {
        cursor.movePosition(QTextCursor::End);
    }
    setTextCursor(cursor);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() == 1) {
        cursor.insertText(lines.first());
        setTextCursor(cursor);
        return;
    }
    // For "a\nb\nc" the "a" joins the present input line, which is entered below, while "b" and
    // "c" wait in the queue.
    cursor.insertText(lines.takeFirst());
    setTextCursor(cursor);
    _paste = lines;
    QPointer<BVConsoleView> self(this);
    // While this is set, a ready() inside insertNewline() does not call feedPaste() itself; the
    // call below does so once the stack has unwound.
    _feeding = true;
    insertNewline();
    if (!self)
        return;
    _feeding = false;
    feedPaste();
}

bool BVConsoleView::canInsertFromMimeData(QMimeData const* source) const
{
    return source && source->hasText();
}

void BVConsoleView::insertFromMimeData(QMimeData const* source)
{
    if (source && source->hasText())
        pasteText(source->text());
}

void BVConsoleView::keyPressEvent(QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    bool const control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Qt's own paste handling ends in insertFromMimeData(), and so in pasteText().
    if (event == QKeySequence::Paste) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event == QKeySequence::Cut || event == QKeySequence::Delete) {
        if (clampSelection(cursor) && cursor.hasSelection()) {
            // cut() works on the view's selection, so the clamped one has to be set first.
            setTextCursor(cursor);
            if (event == QKeySequence::Cut)
                cut();
            else
                cursor.removeSelectedText();
        }
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insertNewline();
        return;
    case Qt::Key_Up:
        if (_historyIndex == 0 || _history.size() < 2) {
            beep();
            return;
        }
        // Saves the unfinished line so that Down can bring it back. With "a", "b" and the open
        // line at index 2, Up stores the draft at 2 and shows "b"; Down returns to 2 and shows the
        // draft.
        if (_historyIndex == int(_history.size()) - 1)
            _history.last() = inputLine();
        --_historyIndex;
        replaceInput(_history[_historyIndex]);
        return;
    case Qt::Key_Down:
        if (_historyIndex < int(_history.size()) - 1 && _history.size() > 1) {
            ++_historyIndex;
            replaceInput(_history[_historyIndex]);
        } else {
            beep();
        }
        return;
    case Qt::Key_Home:
        // Goes to the start of the input, behind the prompt, where Qt would go to the start of the
        // line.
        cursor.setPosition(_lineBegin, (event->modifiers() & Qt::ShiftModifier) ? QTextCursor::KeepAnchor
                                                                               : QTextCursor::MoveAnchor);
        setTextCursor(cursor);
        return;
    case Qt::Key_Backspace:
        // A bare caret at _lineBegin must not get through, since Backspace would eat the end of
        // the prompt. A selection starting there may, as only the selected text goes. One that
        // begins in the output loses just its input part.
        if (cursor.selectionStart() > _lineBegin ||
            (cursor.hasSelection() && cursor.selectionStart() == _lineBegin)) {
            QPlainTextEdit::keyPressEvent(event);
        } else if (cursor.hasSelection() && clampSelection(cursor) && cursor.hasSelection()) {
            cursor.removeSelectedText();
        } else {
            beep();
        }
        return;
    case Qt::Key_Delete:
        if (clampSelection(cursor)) {
            setTextCursor(cursor);
            QPlainTextEdit::keyPressEvent(event);
        }
        return;
    case Qt::Key_U:
        if (control) {
            // Deletes the input line up to the caret.
            int const caret = cursor.position();
            if (caret > _lineBegin) {
                cursor.setPosition(_lineBegin);
                cursor.setPosition(caret, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
            return;
        }
        break;
    case Qt::Key_K:
        if (control) {
            if (clampSelection(cursor)) {
                // clampSelection() left the anchor at the start of the selection, so the deletion
                // runs from there, or from a bare caret, to the end of the input.
                cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
            return;
        }
        break;
    default:
        break;
    }
    QString const typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !control) {
        // Typing in the output goes to the end of the input line.
        if (cursor.selectionStart() < _lineBegin) {
            cursor.movePosition(QTextCursor::End);
            setTextCursor(cursor);
        }
        if (!_editable && cursor.position() < _lineBegin)
            return;
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Moving the caret and selecting are free; anything else that would edit the output is not.
    if (typed.isEmpty() || control)
        QPlainTextEdit::keyPressEvent(event);
}
