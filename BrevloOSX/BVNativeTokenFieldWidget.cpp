/*
 * Keeps a set of tokens in step with a Qt text control and tells the owning widget what changed.
 * Tokens set by the program go out to the field, while the user's edits come back through
 * shouldAddToken, textChanged and editCompleted. The owner hears of both as actions that carry its
 * own tag. Completions are a round trip: the owner is asked by an action and answers by filling a
 * second set.
 */
#include "BVNativeTokenFieldWidget.h"

#include "BVTokenField.h"

#include "runtime/VXClass.h"

#include <QPalette>

#include <algorithm>

namespace {

VXObject* makePeer()
{
    return new BVNativeTokenFieldWidget();
}

VXClass const registration("BVNativeTokenFieldWidget", &makePeer);

} // namespace

BVNativeTokenFieldWidget::~BVNativeTokenFieldWidget()
{
    // The field calls back into this object, so its pointer here is cleared before the object
    // goes.
    if (BVTokenField* made = field())
        made->setNativeWidget(nullptr);
}

BVTokenField* BVNativeTokenFieldWidget::field() const
{
    return static_cast<BVTokenField*>(control());
}

bool BVNativeTokenFieldWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!attach(owner, parent, new BVTokenField(this)))
        return false;
    if (VXApp* app = theVXApp())
        setFont(app->font(100, false, false, false));
    return true;
}

void BVNativeTokenFieldWidget::setExteriorRect(VXRect rect)
{
    // A rectangle lower than the standard widget height is raised to it; a higher one stays as
    // given.
    if (VXApp* app = theVXApp())
        rect.setHeight(std::max(rect.height(), app->standardWidgetHeight()));
    BVControlPeer<VXNativeTokenFieldWidget>::setExteriorRect(rect);
}

VXSize BVNativeTokenFieldWidget::contentSize() const
{
    BVTokenField* made = field();
    if (!made)
        return VXSize(0, 0);
    // The height all tokens need when wrapped at the field's width.
    QFontMetrics const metrics(made->font());
    // The wrap width is the field's less 8, and at least 1 so that a very narrow field still gives
    // a valid rectangle: 100 wraps at 92, 5 at 1.
    int const width = std::max(1, made->width() - 8);
    QRect const needed = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, made->text());
    // Empty text still gets the height of one line. Text that wraps to a height of 48 gives 48 + 6
    // = 54.
    return VXSize(float(made->width()), float(std::max(needed.height(), metrics.height()) + 6));
}

void BVNativeTokenFieldWidget::setEnabled(bool enabled)
{
    // Disabling only makes the field read-only, and enabled() reads that same flag back, so no
    // second state has to be kept in step.
    if (BVTokenField* made = field())
        made->setReadOnly(!enabled);
}

bool BVNativeTokenFieldWidget::enabled() const
{
    BVTokenField* made = field();
    return made && !made->isReadOnly();
}

VXTagSet BVNativeTokenFieldWidget::tokens() const
{
    return _tokens;
}

void BVNativeTokenFieldWidget::setTokens(VXTagSet const& tokens)
{
    // An equal set ends here, so the owner gets no "changed" message for it.
    if (tokens.size() == _tokens.size() && std::equal(tokens.begin(), tokens.end(), _tokens.begin()))
        return;
    _tokens = tokens;
    if (BVTokenField* made = field()) {
        QStringList shown;
        for (std::string const& token : _tokens)
            shown.append(QString::fromStdString(token));
        made->showTokens(shown);
    }
    textChanged();
}

void BVNativeTokenFieldWidget::setAutocompleteTokens(VXTagSet const& tokens)
{
    _autocomplete = tokens;
}

void BVNativeTokenFieldWidget::autoComplete(std::string const& substring, VXTagSet& completions)
{
    // Emptied first, so an owner that does not answer leaves no candidates from an earlier
    // request.
    _autocomplete.clear();
    // The owner answers within the call through setAutocompleteTokens.
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, "autocomplete", substring);
    }
    completions.clear();
    // Tokens already held are not offered again: with a held and a and b answered, only b is left.
    for (std::string const& candidate : _autocomplete) {
        if (!_tokens.count(candidate))
            completions.insert(candidate);
    }
}

void BVNativeTokenFieldWidget::tell(char const* message)
{
    if (VXWidgetBase* owner = widget()) {
        std::string const sender = owner->tag();
        owner->action(sender, message, "");
    }
}

bool BVNativeTokenFieldWidget::shouldAddToken(std::string const& token)
{
    if (_tokens.count(token))
        return false;
    // Inserted before the message, so an owner that asks for tokens() in reply finds the new one.
    _tokens.insert(token);
    tokensChanged();
    return true;
}

void BVNativeTokenFieldWidget::tokensChanged()
{
    tell("tokenchanged");
}

void BVNativeTokenFieldWidget::textChanged()
{
    tell("changed");
    BVTokenField* made = field();
    if (!made)
        return;
    QStringList const shown = made->allTokens();
    // Collected first, since erasing from the set inside the loop over it would invalidate the
    // loop's iterator. With a, b and c held and only b shown, a and c are erased and
    // "tokenchanged" goes out twice.
    std::vector<std::string> gone;
    for (std::string const& token : _tokens) {
        if (!shown.contains(QString::fromStdString(token)))
            gone.push_back(token);
    }
    for (std::string const& token : gone) {
        _tokens.erase(token);
        tokensChanged();
    }
}

void BVNativeTokenFieldWidget::editCompleted()
{
    if (BVTokenField* made = field()) {
        // Takes in tokens the field shows but the set lacks, each with its own "tokenchanged",
        // before "completed" is sent.
        for (QString const& token : made->allTokens()) {
            std::string const bytes = token.toStdString();
            if (!_tokens.count(bytes))
                shouldAddToken(bytes);
        }
    }
    tell("completed");
}

void BVNativeTokenFieldWidget::setFont(VXFont const* font)
{
    QFont const* qfont = qfontOf(font);
    BVTokenField* made = field();
    if (qfont && made)
        made->setFont(*qfont);
}

void BVNativeTokenFieldWidget::setTextColor(VXColor const& color)
{
    setColorRole(field(), QPalette::Text, color);
}

void BVNativeTokenFieldWidget::setBackgroundColor(VXColor const& color)
{
    setColorRole(field(), QPalette::Base, color, true);
}
