#pragma once

#include <QLineEdit>
#include <QStringList>

class BVNativeTokenFieldWidget;
class QCompleter;
class QStringListModel;

// The control of the token peer: tokens are the comma-separated parts of the line. A part is
// proposed as a token once a comma follows it (or when editing ends); the peer refuses
// duplicates, which then leave the line. The part being typed is completed from the peer.
class BVTokenField : public QLineEdit {
    Q_OBJECT
public:
    explicit BVTokenField(BVNativeTokenFieldWidget* peer, QWidget* parent = nullptr);

    BVNativeTokenFieldWidget* nativeWidget() const { return _native; }
    void setNativeWidget(BVNativeTokenFieldWidget* peer) { _native = peer; }

    // Every token shown (the object value): all non-empty parts.
    QStringList allTokens() const;
    // The parts closed by a comma, without the one being typed.
    QStringList closedTokens() const;
    // Shows the tokens, with no report.
    void showTokens(QStringList const& tokens);
    QCompleter* tokenCompleter() const { return _completer; }

private:
    void userEdited();
    void editingEnded();
    void offerCompletions();
    void completionChosen(QString const& completion);

    BVNativeTokenFieldWidget* _native = nullptr;
    QCompleter* _completer = nullptr;
    QStringListModel* _completions = nullptr;
    int _closedBefore = 0;
};
