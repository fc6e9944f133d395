#include "BVTokenField.h"

#include "BVNativeTokenFieldWidget.h"

#include "runtime/VXStringHelpers.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QPointer>
#include <QStringListModel>

namespace {

QChar const quote = QLatin1Char('"');

// Where the part being typed starts: after the last comma that stands outside quotes.
qsizetype typingStart(QString const& text)
{
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == quote)
            quoted = !quoted;
        else if (text.at(i) == QLatin1Char(',') && !quoted)
            start = i + 1;
    }
    return start;
}

// A part as its token: blanks around it dropped; a quoted part loses its quotes, and a doubled
// quote inside stands for one.
QString tokenOf(QString const& part)
{
    QString token = part.trimmed();
    if (token.size() >= 2 && token.startsWith(quote) && token.endsWith(quote))
        token = token.mid(1, token.size() - 2).replace(QStringLiteral("\"\""), QString(quote));
    return token;
}

// The comma-separated parts of the line; a comma inside quotes belongs to its token.
QStringList partsOf(QString const& text, bool withLast)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (QChar const c : text) {
        if (c == quote)
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    if (withLast)
        parts.append(part);
    QStringList tokens;
    for (QString const& each : parts) {
        QString const token = tokenOf(each);
        if (!token.isEmpty())
            tokens.append(token);
    }
    return tokens;
}

// A token as the line shows it: quoted when it holds a comma or a quote or has blanks at an end,
// so that reading the line back gives the token itself.
QString shownToken(QString const& token)
{
    if (!token.contains(QLatin1Char(',')) && !token.contains(quote) && token == token.trimmed())
        return token;
    QString inner = token;
    inner.replace(QString(quote), QStringLiteral("\"\""));
    return quote + inner + quote;
}

QString joined(QStringList const& tokens)
{
    QStringList shown;
    for (QString const& token : tokens)
        shown.append(shownToken(token));
    return shown.join(QStringLiteral(", "));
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
    setText(joined(tokens));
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
            QString const typing = text().mid(typingStart(text()));
            setText(joined(kept) + QStringLiteral(",") + typing);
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
    QString const typing = tokenOf(text().mid(typingStart(text())));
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
    qsizetype const cut = typingStart(head);
    head = cut > 0 ? head.left(cut) + QLatin1Char(' ') : QString();
    setText(head + shownToken(completion) + QLatin1Char(','));
    userEdited();
}
