/*
 * Shows the core's styled text in a BVTextView and reads it back. Escape codes in the markup
 * switch the current style or tag; addText turns the runs between them into characters that carry
 * their style, read-only and tag properties, and taggedText groups the text by those tags. The raw
 * markup is kept so that a colour change can draw the text again through setText; once the user
 * has typed, an editable view has its runs recoloured in place instead. Document edits made here
 * stand between beginProgrammatic and endProgrammatic, which keeps them apart from the user's own.
 */
#include "BVNativeTextEditWidget.h"

#include "BVImage.h"
#include "BVTextView.h"

#include "runtime/VXClass.h"
#include "widgets/VXFont.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace {

VXObject* makePeer()
{
    return new BVNativeTextEditWidget();
}

VXClass const registration("BVNativeTextEditWidget", &makePeer);

// Starts a code in the markup: followed by a letter it sets the style, followed by a name in angle
// brackets it sets the tag.
constexpr char escape = '\x1b';

// Windows-1252 for the bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The run's characters: UTF-8, else Windows-1252, else ASCII; false when none fits.
bool decodeRun(std::string const& bytes, QString& out)
{
    // Stateless, so a sequence cut off at the end of the run counts as an error instead of being
    // held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = utf8(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError())
        return true;
    // The failed attempt has left replacement characters behind.
    out.clear();
    for (unsigned char const c : bytes) {
        // Only these 32 bytes need the table: 0x85 reads entry 5, and 0x81 finds a 0 and refuses
        // the whole run. Other bytes are their own code point, so 0xE9 becomes U+00E9.
        if (c >= 0x80 && c < 0xA0) {
            if (cp1252High[c - 0x80] == 0)
                return false;
            out.append(QChar(cp1252High[c - 0x80]));
        } else {
            out.append(QChar(char16_t(c)));
        }
    }
    return true;
}

// Keeps empty pieces, so that later cells stay in their column: "a", tab, tab, "b" gives "a", ""
// and "b". An empty text gives one empty piece.
std::vector<std::string> piecesOf(std::string const& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t const end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// A cell as it shows: style codes and tags are not text.
std::string visibleText(std::string const& cell)
{
    std::string shown;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != escape) {
            shown += cell[i];
            continue;
        }
        if (i + 1 < cell.size() && cell[i + 1] == '<') {
            size_t const close = cell.find('>', i + 2);
            // Lands on the closing bracket, which the loop then steps past. Without one, the rest
            // of the cell is hidden.
            i = close == std::string::npos ? cell.size() : close;
        } else {
            ++i;
        }
    }
    return shown;
}

} // namespace

BVNativeTextEditWidget::~BVNativeTextEditWidget()
{
    // The view may still be alive after this peer, so its pointer back is cleared.
    if (BVTextView* made = view())
        made->setNativeWidget(nullptr);
}

BVTextView* BVNativeTextEditWidget::view() const
{
    return static_cast<BVTextView*>(control());
}

bool BVNativeTextEditWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!attach(owner, parent, new BVTextView(this)))
        return false;
    view()->setFrameShape(QFrame::NoFrame);
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(true);
    if (VXApp* app = theVXApp())
        setFont(app->font(100, false, false, false));
    // An invalid colour equals no real one. With the member still at its black default,
    // setTextColor would take black for unchanged and return before applyViewColors; the
    // background below is handled the same way.
    _textColor = QColor();
    setTextColor(colorBlack);
    _backgroundColor = QColor();
    setBackgroundColor(colorWhite);
    return true;
}

void BVNativeTextEditWidget::userChangedText()
{
    // Set before the owner is told, so that a colour change made in answer already keeps what was
    // typed.
    _userEdited = true;
    editChanged();
}

void BVNativeTextEditWidget::setExteriorRect(VXRect rect)
{
    // A floor only: a multi-line box may be taller than the standard height.
    if (VXApp* app = theVXApp())
        rect.setHeight(std::max(rect.height(), app->standardWidgetHeight()));
    BVControlPeer<VXNativeTextEditWidget>::setExteriorRect(rect);
}

void BVNativeTextEditWidget::setEnabled(bool enabled)
{
    _enabled = enabled;
    BVTextView* made = view();
    if (!made)
        return;
    made->setReadOnly(!enabled);
    // Comes after setReadOnly, which chooses interaction flags of its own. With none left,
    // disabled text cannot even be selected.
    made->setTextInteractionFlags(enabled ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    // All the text takes one colour until the runs are coloured again.
    QTextCharFormat colour;
    colour.setForeground(enabled ? _textColor : _readonlyTextColor);
    made->beginProgrammatic();
    QTextCursor all(made->document());
    all.select(QTextCursor::Document);
    // Merging only the foreground leaves each run's style, tag and read-only properties in place,
    // so recolour can still find them.
    all.mergeCharFormat(colour);
    made->endProgrammatic();
}

bool BVNativeTextEditWidget::enabled() const
{
    return _enabled;
}

// The height is the laid-out text plus 5, but at least the standard height: with a standard of 20,
// text 12 high gives 20 and text 40 high gives 45.
VXSize BVNativeTextEditWidget::contentSize() const
{
    BVTextView* made = view();
    float const minimum = theVXApp() ? theVXApp()->standardWidgetHeight() : 0.0f;
    if (!made)
        return VXSize(0, minimum);
    QSizeF const used = made->document()->documentLayout()->documentSize();
    return VXSize(float(used.width()), std::max(float(used.height()) + 5, minimum));
}

std::string BVNativeTextEditWidget::text() const
{
    BVTextView* made = view();
    return made ? made->toPlainText().toStdString() : std::string();
}

// Joins neighbouring positions with equal tags into one pair of tag and text, both trimmed, in
// document order. A tag that returns after another one gets a new pair: positions tagged A, A, B,
// A give three pairs.
std::list<std::pair<std::string, std::string>> BVNativeTextEditWidget::taggedText()
{
    std::list<std::pair<std::string, std::string>> pairs;
    BVTextView* made = view();
    if (!made)
        return pairs;
    QString const all = made->toPlainText();
    int const last = made->length();
    int start = 0;
    while (start < last) {
        QString const tag = made->tagAt(start);
        int end = start + 1;
        while (end < last && made->tagAt(end) == tag)
            ++end;
        pairs.emplace_back(tag.trimmed().toStdString(), all.mid(start, end - start).trimmed().toStdString());
        start = end;
    }
    return pairs;
}

// Empties the view and the raw markup together, because addText appends to both.
void BVNativeTextEditWidget::setText(std::string const& styled)
{
    BVTextView* made = view();
    if (!made)
        return;
    made->beginProgrammatic();
    _rawText.clear();
    made->clear();
    made->endProgrammatic();
    addText(styled, nullptr);
}

// Styles N and H look alike, A takes the alternate background, and R takes the read-only colour
// and mark. The letter itself is stored in the run, which lets recolour look its colours up again.
// For another letter the format is left untouched.
bool BVNativeTextEditWidget::formatForStyle(QChar code, QTextCharFormat& format) const
{
    char const style = code.toLatin1();
    if (style != 'N' && style != 'H' && style != 'A' && style != 'R')
        return false;
    format.setForeground(style == 'R' ? _readonlyTextColor : _textColor);
    format.setBackground(style == 'A' ? _alternateBackgroundColor : _backgroundColor);
    format.setProperty(BVTextView::styleProperty, QString(code));
    format.setProperty(BVTextView::readOnlyProperty, style == 'R');
    return true;
}

// Works in three steps: measure the tab columns, insert the runs at the end of the document, then
// give the paragraphs their tab stops. The style and tag in force at the end last beyond the call,
// so the next addText goes on in them.
void BVNativeTextEditWidget::addText(std::string const& styled, VXFont const* font)
{
    BVTextView* made = view();
    VXApp* app = theVXApp();
    if (!made || styled.empty())
        return;
    QFont const* qfont = qfontOf(font);
    if (!qfont && app)
        qfont = qfontOf(app->font(100, false, false, false));
    // Without a usable font nothing is added, not even to the raw markup.
    if (!qfont)
        return;
    _rawText += styled;
    _userEdited = false;

    // Tab stops: columns of tab-separated cells, measured with the measuring font.
    std::vector<double> widths;
    QFontMetricsF const metrics(_measuringFont && qfontOf(_measuringFont) ? *qfontOf(_measuringFont) : *qfont);
    for (std::string const& line : piecesOf(styled, '\n')) {
        std::vector<std::string> const cells = piecesOf(line, '\t');
        // A line without tabs has no columns and must not widen the first one.
        if (cells.size() < 2)
            continue;
        if (widths.size() < cells.size())
            widths.resize(cells.size(), 0.0);
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string const shown = visibleText(cells[i]);
            double width = app && _measuringFont
                               ? double(app->textBoundsX(shown, _measuringFont, VXSize(1.0e6f, 1.0e6f)).width())
                               : metrics.horizontalAdvance(QString::fromStdString(shown));
            // Each column is as wide as its widest cell, rounded up to a whole unit.
            widths[i] = std::max(widths[i], std::ceil(width));
        }
    }
    QList<QTextOption::Tab> stops;
    if (widths.size() >= 2) {
        double const average = _measuringFont ? double(_measuringFont->averageWidth()) : metrics.averageCharWidth();
        double const gap = std::ceil(2 * average);
        // With widths 50, 30 and 40 and an average character of 5, the gap is 10. The second cell
        // then starts at 60 and the third at 60 + 30 + 10 = 100; a right-aligned third cell gets
        // its stop at 140.
        double start = widths[0] + gap;
        for (size_t j = 1; j < widths.size(); ++j) {
            // The first cell has no tab before it, so kind 0 belongs to the second cell.
            TabstopType const kind = tabstopType(unsigned(j - 1));
            QTextOption::TabType type = QTextOption::LeftTab;
            double at = start;
            if (kind != TabstopLeft) {
                at = start + widths[j];
                type = kind == TabstopRight ? QTextOption::RightTab
                                            : (kind == TabstopCenter ? QTextOption::CenterTab : QTextOption::DelimiterTab);
            }
            QTextOption::Tab stop(at, type);
            // A delimiter tab lines its text up on this character.
            if (kind == TabstopDecimal)
                stop.delimiter = QLatin1Char('.');
            stops.append(stop);
            start += widths[j] + gap;
        }
    }

    made->beginProgrammatic();
    QTextCursor cursor(made->document());
    cursor.movePosition(QTextCursor::End);
    // New text goes on in the last existing paragraph, so the stops set below start from that one.
    int const firstBlock = cursor.blockNumber();
    size_t at = 0;
    while (at < styled.size()) {
        size_t const mark = styled.find(escape, at);
        std::string const run = styled.substr(at, mark == std::string::npos ? std::string::npos : mark - at);
        if (!run.empty()) {
            QTextCharFormat format;
            // An unknown style letter leaves the format empty: the run still shows, but without
            // font, colours or tag of its own.
            bool const styledRun = formatForStyle(_style, format);
            if (styledRun) {
                format.setFont(*qfont);
                if (!_tag.isEmpty())
                    format.setProperty(BVTextView::tagProperty, _tag);
            }
            QString characters;
            // A run that cannot be decoded is left out, while the codes after it still apply.
            if (decodeRun(run, characters))
                cursor.insertText(characters, format);
        }
        // Ends after the last run, or at an escape with no code behind it.
        if (mark == std::string::npos || mark + 1 >= styled.size())
            break;
        if (styled[mark + 1] == '<') {
            size_t const close = styled.find('>', mark + 2);
            // An unclosed tag drops the rest of the markup.
            if (close == std::string::npos)
                break;
            QString decoded;
            // With the escape at 0 and the name "set", the closing bracket is at 5: three
            // characters are taken from 2, and reading goes on at 6. An empty or undecodable name
            // ends tagging.
            _tag = decodeRun(styled.substr(mark + 2, close - mark - 2), decoded) ? decoded : QString();
            at = close + 1;
        } else {
            _style = QChar(char16_t(static_cast<unsigned char>(styled[mark + 1])));
            at = mark + 2;
        }
    }
    if (!stops.isEmpty()) {
        QTextBlockFormat paragraph;
        paragraph.setTabPositions(stops);
        QTextCursor blocks(made->document()->findBlockByNumber(firstBlock));
        blocks.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        // Merged, so other paragraph settings stay. Lines without tabs take the stops too.
        blocks.mergeBlockFormat(paragraph);
    }
    made->endProgrammatic();
}

// Also makes this the font that addText measures columns with. Only the pointer is kept, so the
// font must live as long as this peer may measure with it. A null font changes nothing.
void BVNativeTextEditWidget::setFont(VXFont const* font)
{
    QFont const* qfont = qfontOf(font);
    BVTextView* made = view();
    if (!qfont || !made)
        return;
    _measuringFont = font;
    made->setFont(*qfont);
}

void BVNativeTextEditWidget::applyViewColors()
{
    BVTextView* made = view();
    if (!made)
        return;
    QPalette colours = made->palette();
    colours.setColor(QPalette::Text, _textColor);
    colours.setColor(QPalette::Base, _backgroundColor);
    // The selection shows inverted.
    colours.setColor(QPalette::Highlight, _textColor);
    colours.setColor(QPalette::HighlightedText, _backgroundColor);
    made->setPalette(colours);
    // A fully transparent background is not painted, so what lies behind the view shows through.
    made->viewport()->setAutoFillBackground(_backgroundColor.alpha() != 0);
}

void BVNativeTextEditWidget::recolour()
{
    BVTextView* made = view();
    if (!made || _rawText.empty())
        return;
    if (!_userEdited || made->isReadOnly()) {
        // The text is what the core put there: drawn again from it.
        std::string const raw = _rawText;
        // Has to be the copy: setText clears _rawText before it reads its argument.
        setText(raw);
        return;
    }
    // The user has typed since: the runs are recoloured where they stand, so nothing typed is lost.
    made->beginProgrammatic();
    for (QTextBlock block = made->document()->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment const fragment = it.fragment();
            QString const style = fragment.charFormat().stringProperty(BVTextView::styleProperty);
            QTextCharFormat format;
            // Characters without a known style letter keep the colours they have.
            if (style.isEmpty() || !formatForStyle(style.at(0), format))
                continue;
            QTextCharFormat colours;
            // Only the two colours are carried over, so the run's font, tag and other properties
            // stay as they are.
            colours.setForeground(format.foreground());
            colours.setBackground(format.background());
            QTextCursor run(made->document());
            run.setPosition(fragment.position());
            run.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            run.mergeCharFormat(colours);
        }
    }
    made->endProgrammatic();
}

void BVNativeTextEditWidget::setTextColor(VXColor const& color)
{
    QColor const colour = toQColor(color);
    if (colour == _textColor)
        return;
    // Stored first, because both calls below read the member.
    _textColor = colour;
    applyViewColors();
    recolour();
}

void BVNativeTextEditWidget::setReadonlyTextColor(VXColor const& color)
{
    // The view's palette does not use this colour, so only the runs need doing again.
    _readonlyTextColor = toQColor(color);
    recolour();
}

void BVNativeTextEditWidget::setBackgroundColor(VXColor const& color)
{
    QColor const colour = toQColor(color);
    if (colour == _backgroundColor)
        return;
    _backgroundColor = colour;
    applyViewColors();
    recolour();
}

void BVNativeTextEditWidget::setAlternateBackgroundColor(VXColor const& color)
{
    _alternateBackgroundColor = toQColor(color);
    recolour();
}

void BVNativeTextEditWidget::setEditable(bool editable)
{
    // Changes the view alone: enabled() goes on answering what setEnabled was last given.
    if (BVTextView* made = view())
        made->setReadOnly(!editable);
}

void BVNativeTextEditWidget::setWordWrap(bool wrap)
{
    _wordWrap = wrap;
    BVTextView* made = view();
    if (!made)
        return;
    made->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Wrapped lines fit the width, so a sideways scroll bar is of use only without wrapping.
    made->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void BVNativeTextEditWidget::setWantReturn(bool want)
{
    if (BVTextView* made = view())
        made->setWantReturn(want);
}

bool BVNativeTextEditWidget::wantReturn() const
{
    BVTextView* made = view();
    return made && made->wantReturn();
}

// Only stores the kind. addText reads it when it builds its stops, so kinds must be set before the
// text; paragraphs already there keep theirs.
void BVNativeTextEditWidget::setTabstopType(unsigned int index, TabstopType type)
{
    // Indexes come from layout texts: a bounded table.
    if (index >= 256)
        return;
    // Skipped entries become left stops: setting index 3 in an empty table makes four entries, the
    // first three left.
    if (_tabstops.size() <= index)
        _tabstops.resize(index + 1, TabstopLeft);
    _tabstops[index] = type;
}

TabstopType BVNativeTextEditWidget::tabstopType(unsigned int index) const
{
    return index < _tabstops.size() ? _tabstops[index] : TabstopLeft;
}

void BVNativeTextEditWidget::clearTabstops()
{
    _tabstops.clear();
}

// Start and length count UTF-8 bytes, while the cursor counts UTF-16 units, so both ends are
// converted by decoding the bytes before them. In "é1", start 2 and length 1 become positions 1 to
// 2, because "é" takes two bytes but one unit.
void BVNativeTextEditWidget::setSelection(unsigned int start, unsigned int length)
{
    BVTextView* made = view();
    if (!made)
        return;
    QByteArray const bytes = made->toPlainText().toUtf8();
    // Added in 64 bits, since a 32-bit sum could wrap round and pass the test. A range beyond the
    // text leaves the selection as it was.
    if (std::uint64_t(start) + length > std::uint64_t(bytes.size()))
        return;
    int const from = int(QString::fromUtf8(bytes.left(qsizetype(start))).size());
    int const to = int(QString::fromUtf8(bytes.left(qsizetype(start + length))).size());
    QTextCursor cursor(made->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    made->beginProgrammatic();
    made->setTextCursor(cursor);
    made->endProgrammatic();
    made->ensureCursorVisible();
}

void BVNativeTextEditWidget::appendHtml(std::string const& html, bool)
{
    BVTextView* made = view();
    if (!made)
        return;
    // The view loads nothing a page refers to, remote or not: there is no web engine.
    made->beginProgrammatic();
    QTextCursor cursor(made->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(QString::fromUtf8(html.data(), qsizetype(html.size())));
    made->endProgrammatic();
}

VXImage* BVNativeTextEditWidget::imageFromWidget(VXRect rect)
{
    BVTextView* made = view();
    // Takes the viewport rather than the whole view, which leaves the scroll bars out of the
    // picture.
    return pictureOf(made ? made->viewport() : nullptr, rect);
}

void BVNativeTextEditWidget::copyImageToClipboard(VXRect rect)
{
    copyPicture(imageFromWidget(rect));
}

void BVNativeTextEditWidget::copyTextToClipboard()
{
    BVTextView* made = view();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Plain characters only: styles and tags are not copied.
    if (made && clipboard)
        clipboard->setText(made->toPlainText());
}
