#include "BVTokenField.h"

#include "BVNativeTokenFieldWidget.h"

#include "vocabulary/VXStringHelpers.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QPointer>
#include <QStringListModel>

namespace {

QStringList partsOf(QString const& text, bool withLast)
{
    QStringList parts = text.split(QLatin1Char(','));
    if (!withLast && !parts.isEmpty())
        parts.removeLast();
    QStringList tokens;
    for (QString const& part : parts) {
        QString const token = part.trimmed();
        if (!token.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

} // namespace

BVTokenField::BVTokenField(BVNativeTokenFieldWidget* peer, QWidget* parent)
    : QLineEdit(parent), _native(peer), _completions(new QStringListModel(this))
{
    setAcceptDrops(false);
    _completer = new QCompleter(_completions, this);
    _completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    _completer->setCaseSensitivity(Qt::CaseInsensitive);
    _completer->setWidget(this);
    connect(_completer, qOverload<QString const&>(&QCompleter::activated), this, &BVTokenField::completionChosen);
    connect(this, &QLineEdit::textEdited, this, &BVTokenField::userEdited);
    connect(this, &QLineEdit::editingFinished, this, &BVTokenField::editingEnded);
}

QStringList BVTokenField::allTokens() const
{
    return partsOf(text(), true);
}

QStringList BVTokenField::closedTokens() const
{
    return partsOf(text(), false);
}

void BVTokenField::showTokens(QStringList const& tokens)
{
    setText(tokens.join(QStringLiteral(", ")));
    _closedBefore = int(closedTokens().size());
}

void BVTokenField::userEdited()
{
    QPointer<BVTokenField> self(this);
    QStringList const closed = closedTokens();
    if (_native && closed.size() > _closedBefore) {
        // A part just closed by a comma: proposed as a token; a refused one leaves the line.
        QStringList kept;
        bool dropped = false;
        VXTagSet seen;
        for (QString const& token : closed) {
            std::string const bytes = token.toStdString();
            // A part equal to an earlier one apart from case is refused.
            bool const first = seen.insert(bytes).second;
            if (first && !_native->holds(bytes))
                _native->shouldAddToken(bytes);
            if (!self || !_native)
                return;
            if (first)
                kept.append(token);
            else
                dropped = true;
        }
        if (dropped) {
            QString const typing = text().section(QLatin1Char(','), -1);
            setText(kept.join(QStringLiteral(", ")) + QStringLiteral(",") + typing);
        }
    }
    if (!self)
        return;
    _closedBefore = int(closedTokens().size());
    if (BVNativeTokenFieldWidget* peer = _native)
        peer->textChanged();
    if (self)
        offerCompletions();
}

void BVTokenField::editingEnded()
{
    _closedBefore = int(closedTokens().size());
    if (BVNativeTokenFieldWidget* peer = _native)
        peer->editCompleted();
}

void BVTokenField::offerCompletions()
{
    if (!_native)
        return;
    QString const typing = text().section(QLatin1Char(','), -1).trimmed();
    if (typing.isEmpty()) {
        _completer->popup()->hide();
        return;
    }
    VXTagSet offered;
    _native->autoComplete(typing.toStdString(), offered);
    QStringList candidates;
    for (std::string const& candidate : offered)
        candidates.append(QString::fromStdString(candidate));
    _completions->setStringList(candidates);
    if (candidates.isEmpty())
        _completer->popup()->hide();
    else
        _completer->complete();
}

void BVTokenField::completionChosen(QString const& completion)
{
    // The chosen value takes the place of the part being typed and is closed as a token.
    QString head = text();
    int const cut = int(head.lastIndexOf(QLatin1Char(',')));
    head = cut >= 0 ? head.left(cut + 1) + QLatin1Char(' ') : QString();
    setText(head + completion + QLatin1Char(','));
    userEdited();
}
