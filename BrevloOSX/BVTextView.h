#pragma once

#include <QTextEdit>

#include <utility>
#include <vector>

class BVNativeTextEditWidget;

// The control of the text-edit peer. Runs written in the read-only style can be neither edited
// nor selected; Return either inserts a line break or ends the edit; Option-Tab inserts a tab
// while Tab moves the focus.
class BVTextView : public QTextEdit {
    Q_OBJECT
public:
    // Character properties of the runs.
    static constexpr int readOnlyProperty = QTextFormat::UserProperty + 1;
    static constexpr int tagProperty = QTextFormat::UserProperty + 2;
    static constexpr int styleProperty = QTextFormat::UserProperty + 3;

    explicit BVTextView(BVNativeTextEditWidget* peer, QWidget* parent = nullptr);

    BVNativeTextEditWidget* nativeWidget() const { return _native; }
    void setNativeWidget(BVNativeTextEditWidget* peer) { _native = peer; }
    bool wantReturn() const { return _wantReturn; }
    void setWantReturn(bool want) { _wantReturn = want; }

    // Characters of the text, without the document's closing separator.
    int length() const;
    bool isReadOnlyAt(int position) const;
    QString tagAt(int position) const;
    // Whether a change of these ranges (start, length) may happen; every range is checked.
    bool shouldChangeRanges(std::vector<std::pair<int, int>> const& ranges) const;
    // The selection that is kept when the user proposes caret or range, coming from previous.
    std::pair<int, int> allowedSelection(int anchor, int position, int previousAnchor, int previousPosition) const;

    // Programmatic changes are not the user's: no report, no protection.
    void beginProgrammatic() { ++_programmatic; }
    void endProgrammatic() { --_programmatic; }
    bool programmatic() const { return _programmatic > 0; }

    QVariant loadResource(int type, QUrl const& name) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(QMimeData const* source) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTextCharFormat formatAt(int position) const;
    // The read-only span (start, end) around a read-only position: same tag throughout.
    std::pair<int, int> readOnlySpan(int position) const;
    // The change a key or an insertion would make of the current selection.
    bool selectionMayChange(int before, int after) const;
    // The stretch (start, length) that a deleting key removes, as the text control removes it;
    // false for a key that deletes nothing.
    bool removalOf(QKeyEvent* event, int& start, int& count) const;
    void selectionMoved();
    void typeAsPlainText();

    BVNativeTextEditWidget* _native = nullptr;
    bool _wantReturn = true;
    int _programmatic = 0;
    int _adjusting = 0;
    int _previousAnchor = 0;
    int _previousPosition = 0;
};
