/*
 * Keeps protected runs of a text editor from being changed or selected by the user, and reports
 * edits to the peer. Protection lives in the character formats, so the position queries read the
 * document afresh instead of keeping a list of runs. Keys, input methods and pastes are checked
 * against these formats before the text changes, while caret and selection moves are corrected
 * afterwards in selectionMoved. Changes made between beginProgrammatic and endProgrammatic skip
 * both the correction and the change report.
 */
#include "BVTextView.h"

#include "BVNativeTextEditWidget.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>

#include <algorithm>

BVTextView::BVTextView(BVNativeTextEditWidget* peer, QWidget* parent) : QTextEdit(parent), _native(peer)
{
    setAcceptRichText(false);
    setAcceptDrops(false);
    // Undoing could bring back or remove protected text.
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (programmatic())
            return;
        // The peer can be cleared through setNativeWidget, so it is tested at the time of the
        // report.
        if (BVNativeTextEditWidget* owner = _native)
            owner->userChangedText();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, &BVTextView::selectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, &BVTextView::selectionMoved);
}

QVariant BVTextView::loadResource(int, QUrl const&)
{
    // Nothing a page refers to is loaded.
    return QVariant();
}

int BVTextView::length() const
{
    // characterCount() includes the closing paragraph separator, so an empty document counts 1 and
    // gives 0 here.
    return std::max(0, document()->characterCount() - 1);
}

// A position outside the text gives an empty format, so the end of the text reads as not protected
// and without a tag.
QTextCharFormat BVTextView::formatAt(int position) const
{
    if (position < 0 || position >= length())
        return QTextCharFormat();
    QTextBlock const block = document()->findBlock(position);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        QTextFragment const fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    // The paragraph separator carries the block's own character format.
    return block.charFormat();
}

bool BVTextView::isReadOnlyAt(int position) const
{
    return formatAt(position).boolProperty(readOnlyProperty);
}

QString BVTextView::tagAt(int position) const
{
    return formatAt(position).stringProperty(tagProperty);
}

// Expects a read-only position and widens it both ways while protection and tag stay the same. The
// end is exclusive: for a run on characters 3 to 6, position 4 gives {3, 7}. Adjacent runs with
// different tags stay separate spans.
std::pair<int, int> BVTextView::readOnlySpan(int position) const
{
    QString const tag = tagAt(position);
    int start = position;
    while (start > 0 && isReadOnlyAt(start - 1) && tagAt(start - 1) == tag)
        --start;
    int end = position;
    int const last = length();
    while (end < last && isReadOnlyAt(end) && tagAt(end) == tag)
        ++end;
    return {start, end};
}

bool BVTextView::shouldChangeRanges(std::vector<std::pair<int, int>> const& ranges) const
{
    int const last = length();
    for (auto const& [start, count] : ranges) {
        if (count > 0) {
            // A removal is clamped to the text and refused as soon as one character in it is
            // protected.
            for (int p = std::max(0, start); p < std::min(last, start + count); ++p) {
                if (isReadOnlyAt(p))
                    return false;
            }
            continue;
        }
        // An insertion is judged by the character that follows it. At the end of the text there is
        // none, so text can be added even after a protected last run.
        if (start >= last)
            continue;
        // Between two read-only fields: this insertion point passes, the others are still checked.
        if (start > 0 && isReadOnlyAt(start - 1) && isReadOnlyAt(start) && tagAt(start - 1) != tagAt(start))
            continue;
        // With characters 3 to 6 protected and plain text around them, inserting at 3 is refused
        // and at 7 it passes.
        if (isReadOnlyAt(start))
            return false;
    }
    return true;
}

std::pair<int, int> BVTextView::allowedSelection(int anchor, int position, int previousAnchor,
                                                 int previousPosition) const
{
    int const last = length();
    if (last == 0)
        return {anchor, position};
    // A bare caret may stand beside a protected run but not inside it.
    if (anchor == position) {
        int const p = position;
        if (p >= last || !isReadOnlyAt(p))
            return {p, p};
        auto const [spanStart, spanEnd] = readOnlySpan(p);
        // The front edge of a run is a valid caret place, except at the start of the text, where
        // the caret goes behind the run.
        if (p == spanStart && p > 0)
            return {p, p};
        // The caret jumps across the run in the direction it was moving. With a run on 3 to 6,
        // stepping left from 7 to 6 lands on 3, and stepping right from 3 to 4 lands on 7. Coming
        // from a range counts as moving forward.
        bool const backwards = previousAnchor == previousPosition && previousPosition >= p;
        int const moved = !backwards ? spanEnd : (spanStart == 0 ? spanEnd : spanStart);
        return {moved, moved};
    }
    // A range keeps only its first part that is not read-only (one selection in Qt).
    int const from = std::min(anchor, position);
    int const to = std::max(anchor, position);
    int p = from;
    while (p < to && p < last && isReadOnlyAt(p))
        ++p;
    // Nothing selectable lies in the range, so the selection collapses to a caret at the end of
    // the text.
    if (p >= to || p >= last)
        return {last, last};
    // The range stops at the next protected character. With 3 to 6 protected in a longer text, 1
    // to 9 becomes 1 to 3, and 4 to 9 becomes 7 to 9.
    int q = p;
    while (q < to && (q >= last || !isReadOnlyAt(q)))
        ++q;
    // Anchor and caret keep their order, so a selection dragged backwards stays backwards.
    return anchor <= position ? std::pair<int, int>{p, q} : std::pair<int, int>{q, p};
}

void BVTextView::selectionMoved()
{
    if (_adjusting || programmatic())
        return;
    QTextCursor cursor = textCursor();
    auto const [anchor, position] =
        allowedSelection(cursor.anchor(), cursor.position(), _previousAnchor, _previousPosition);
    if (anchor != cursor.anchor() || position != cursor.position()) {
        // setTextCursor raises the signals that lead back here; the counter stops that nested call
        // from correcting again.
        ++_adjusting;
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        --_adjusting;
    }
    // The corrected values are stored, not the proposed ones, because the next move takes its
    // direction from where the caret really ended up.
    _previousAnchor = anchor;
    _previousPosition = position;
}

// A selection is checked as a whole, since typing or pasting replaces it. Without one, the check
// covers the character before the caret, the one after it, or the bare insertion point when both
// arguments are 0.
bool BVTextView::selectionMayChange(int before, int after) const
{
    QTextCursor const cursor = textCursor();
    if (cursor.hasSelection())
        return shouldChangeRanges({{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()}});
    int const p = cursor.position();
    if (before > 0)
        return p > 0 && shouldChangeRanges({{p - 1, 1}});
    if (after > 0)
        return p < length() && shouldChangeRanges({{p, 1}});
    return shouldChangeRanges({{p, 0}});
}

bool BVTextView::removalOf(QKeyEvent* event, int& start, int& count) const
{
    // The text control's own deleting keys, each with the stretch it takes when nothing is
    // selected; with a selection every one of them removes the selection.
    bool const backspace = (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) ||
                           event == QKeySequence::Backspace;
    bool const forward = event == QKeySequence::Delete;
    bool const wordBack = event == QKeySequence::DeleteStartOfWord;
    bool const wordForward = event == QKeySequence::DeleteEndOfWord;
    bool const lineRest = event == QKeySequence::DeleteEndOfLine;
    bool const line = event == QKeySequence::DeleteCompleteLine;
    if (!backspace && !forward && !wordBack && !wordForward && !lineRest && !line)
        return false;
    // textCursor() returns a copy, so moving it measures the stretch without moving the visible
    // caret.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        if (backspace)
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        else if (forward)
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        else if (wordBack)
            cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
        else if (wordForward)
            cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        else {
            // The rest of the paragraph with its separator, or all of it: at least what the
            // line keys remove, wherever the line wraps.
            QTextBlock const block = cursor.block();
            int const from = line ? block.position() : cursor.position();
            // A block's length includes its separator; the limit leaves out the document's closing
            // one. For a first paragraph "abc" followed by another, a caret at 1 gives start 1 and
            // count 3.
            int const to = std::min(length(), block.position() + block.length());
            cursor.setPosition(from);
            cursor.setPosition(std::max(from, to), QTextCursor::KeepAnchor);
        }
    }
    start = cursor.selectionStart();
    count = cursor.selectionEnd() - cursor.selectionStart();
    return true;
}

void BVTextView::typeAsPlainText()
{
    // Text typed after a read-only run does not inherit its protection or its tag.
    QTextCharFormat format = currentCharFormat();
    // Ordinary text keeps its current format; the reset is needed just where protection or a tag
    // would carry over.
    if (!format.boolProperty(readOnlyProperty) && !format.hasProperty(tagProperty))
        return;
    format.clearProperty(readOnlyProperty);
    format.clearProperty(tagProperty);
    format.setProperty(styleProperty, QStringLiteral("N"));
    format.setForeground(palette().color(QPalette::Text));
    // Callers check that the change is allowed first, because with a selection Qt applies this
    // format to the selected text itself. The counter keeps selectionMoved out meanwhile.
    ++_adjusting;
    setCurrentCharFormat(format);
    --_adjusting;
}

void BVTextView::keyPressEvent(QKeyEvent* event)
{
    // A control that is read-only as a whole needs no run checks, and Return does not end an edit
    // there.
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    int const key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        if (!_wantReturn) {
            if (BVNativeTextEditWidget* owner = _native)
                owner->editCompleted();
            return;
        }
        if (selectionMayChange(0, 0)) {
            typeAsPlainText();
            // The cursor turns "\n" into a new paragraph. The format is passed explicitly so that
            // the break does not take over protection from the text before it.
            textCursor().insertText(QStringLiteral("\n"), currentCharFormat());
        }
        return;
    }
    if (key == Qt::Key_Tab && (event->modifiers() & Qt::AltModifier)) {
        event->accept();
        if (selectionMayChange(0, 0)) {
            typeAsPlainText();
            textCursor().insertText(QStringLiteral("\t"), currentCharFormat());
        }
        return;
    }
    bool allowed = true;
    int start = 0;
    int count = 0;
    // Each kind of change has its own check: cut, paste and printable keys touch the selection or
    // insertion point, deleting keys the stretch they would remove. Other keys, such as arrows,
    // pass, and selectionMoved corrects the caret afterwards.
    if (event == QKeySequence::Cut || event == QKeySequence::Paste)
        allowed = selectionMayChange(0, 0);
    else if (removalOf(event, start, count))
        allowed = shouldChangeRanges({{start, count}});
    else if (!event->text().isEmpty() && event->text().at(0).isPrint())
        allowed = selectionMayChange(0, 0);
    if (!allowed) {
        // Accepting the refused key keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        typeAsPlainText();
    QTextEdit::keyPressEvent(event);
}

void BVTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Text still being composed is not in the document yet, so the check waits for the commit
    // string.
    if (!event->commitString().isEmpty() && !selectionMayChange(0, 0)) {
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void BVTextView::insertFromMimeData(QMimeData const* source)
{
    // A paste can also arrive without a key press, for example from the context menu, so it is
    // checked here as well.
    if (!selectionMayChange(0, 0))
        return;
    if (source && source->hasText()) {
        // The pasted text goes in as plain characters in the unprotected format; content that
        // offers no text is ignored.
        typeAsPlainText();
        textCursor().insertText(source->text(), currentCharFormat());
    }
}

void BVTextView::focusOutEvent(QFocusEvent* event)
{
    // Handling the focus loss may delete this view, so the guard is tested before any member is
    // touched.
    QPointer<BVTextView> self(this);
    QTextEdit::focusOutEvent(event);
    // Leaving an editable view ends the edit, just as Return does when it is not wanted as a line
    // break.
    if (self && !isReadOnly()) {
        if (BVNativeTextEditWidget* owner = _native)
            owner->editCompleted();
    }
}
