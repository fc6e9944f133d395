#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class BVNativeConsoleWidget;

// The control of the console peer: a terminal line. Output before the prompt is fixed; only the
// input line after it can be edited; Return enters it; Up and Down walk the history; a pasted
// text of several lines is entered line by line.
class BVConsoleView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BVConsoleView(BVNativeConsoleWidget* peer, QWidget* parent = nullptr);

    BVNativeConsoleWidget* nativeWidget() const { return _native; }
    void setNativeWidget(BVNativeConsoleWidget* peer) { _native = peer; }

    // Ends the output and prints the prompt; feeds the next pasted line, if any.
    void ready();
    // Appends output at the very end.
    void appendOutput(QString const& text);
    void clearAll();

    bool inputOpen() const { return _editable; }
    int lineBegin() const { return _lineBegin; }
    QString inputLine() const;
    // Characters of the whole text.
    int textLength() const;
    QStringList const& history() const { return _history; }
    int historyIndex() const { return _historyIndex; }
    // Pasted lines still waiting.
    QStringList const& pendingPaste() const { return _paste; }
    // Beeps since creation (refused edits and history ends).
    int beeps() const { return _beeps; }

    // Enters a pasted text as the user's paste would.
    void pasteText(QString const& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(QMimeData const* source) override;
    bool canInsertFromMimeData(QMimeData const* source) const override;

private:
    void insertNewline();
    void beep();
    void replaceInput(QString const& text);
    // The selection moved to start no earlier than the input line; false when nothing is left.
    bool clampSelection(QTextCursor& cursor) const;
    // Runs every pasted line waiting, one after another, without recursion.
    void feedPaste();

    BVNativeConsoleWidget* _native = nullptr;
    QString _prompt = QStringLiteral("# ");
    bool _editable = false;
    int _lineBegin = 0;
    QStringList _history;
    int _historyIndex = 0;
    QStringList _paste;
    bool _feeding = false;
    int _beeps = 0;
};
