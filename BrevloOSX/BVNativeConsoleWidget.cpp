/*
 * Joins a console widget of the core to a BVConsoleView. Output comes in through addString, which
 * appends it and lines up tab-separated columns by measuring the cells in the view's font; a line
 * the user enters goes the other way, through onCommand to the owning widget. The view is given
 * the system's fixed font, at creation and again with each text colour.
 */
#include "BVNativeConsoleWidget.h"

#include "BVConsoleView.h"
#include "BVImage.h"

#include "mainwindow/VXConsolePanel.h"
#include "runtime/VXClass.h"

#include <QFontDatabase>
#include <QPixmap>
#include <QStringDecoder>
#include <QTextBlock>

#include <cmath>

namespace {

VXObject* makePeer()
{
    return new BVNativeConsoleWidget();
}

VXClass const registration("BVNativeConsoleWidget", &makePeer);

} // namespace

BVNativeConsoleWidget::~BVNativeConsoleWidget()
{
    if (BVConsoleView* made = console())
        made->setNativeWidget(nullptr);
}

BVConsoleView* BVNativeConsoleWidget::console() const
{
    return static_cast<BVConsoleView*>(control());
}

bool BVNativeConsoleWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!attach(owner, parent, new BVConsoleView(this)))
        return false;
    console()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return true;
}

VXImage* BVNativeConsoleWidget::imageFromWidget(VXRect rect)
{
    return pictureOf(console(), rect);
}

// Ignored, so the console goes on taking input; enabled reports true to match.
void BVNativeConsoleWidget::setEnabled(bool) {}

bool BVNativeConsoleWidget::enabled() const
{
    return true;
}

void BVNativeConsoleWidget::setTextColor(VXColor const& color)
{
    BVConsoleView* made = console();
    if (!made)
        return;
    setColorRole(made, QPalette::Text, color);
    made->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void BVNativeConsoleWidget::setBackgroundColor(VXColor const& color)
{
    setColorRole(console(), QPalette::Base, color);
}

void BVNativeConsoleWidget::addString(std::string const& text)
{
    BVConsoleView* made = console();
    if (!made || text.empty())
        return;
    QStringDecoder decode(QStringDecoder::Utf8);
    QString const output = decode(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    // One decoding error drops the whole string, not just the bad bytes.
    if (decode.hasError())
        return;
    // Tab stops put tab-separated columns two space widths apart.
    QFontMetricsF const metrics(made->font());
    // One width per column, that of its widest cell over the lines of this call. Lines without a
    // tab are left out, so a long plain line does not push the columns apart.
    std::vector<double> widths;
    for (QString const& line : output.split(QLatin1Char('\n'))) {
        QStringList const cells = line.split(QLatin1Char('\t'));
        if (cells.size() < 2)
            continue;
        if (widths.size() < size_t(cells.size()))
            widths.resize(size_t(cells.size()), 0.0);
        for (qsizetype i = 0; i < cells.size(); ++i)
            widths[size_t(i)] = std::max(widths[size_t(i)], std::ceil(metrics.horizontalAdvance(cells[i])));
    }
    QTextCursor cursor(made->document());
    cursor.movePosition(QTextCursor::End);
    // Taken before the insert: the block where the output starts, which may be a line that already
    // has text. The tab stops are applied from there to the end, and earlier output keeps its own.
    int const firstBlock = cursor.blockNumber();
    cursor.insertText(output);
    if (widths.size() < 2)
        return;
    double const gap = std::ceil(metrics.horizontalAdvance(QStringLiteral("  ")));
    QList<QTextOption::Tab> stops;
    // Each stop lies one gap past the column before it. Widths of 40, 25 and 60 with a gap of 14
    // give stops at 54 and 93; the first column starts at 0 and needs none.
    double start = 0;
    for (size_t j = 1; j < widths.size(); ++j) {
        start += widths[j - 1] + gap;
        stops.append(QTextOption::Tab(start, QTextOption::LeftTab));
    }
    QTextBlockFormat format;
    format.setTabPositions(stops);
    QTextCursor blocks(made->document()->findBlockByNumber(firstBlock));
    blocks.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // Merging sets the tab stops and leaves the other block properties as they are.
    blocks.mergeBlockFormat(format);
}

void BVNativeConsoleWidget::clear()
{
    if (BVConsoleView* made = console())
        made->clearAll();
}

void BVNativeConsoleWidget::ready()
{
    if (BVConsoleView* made = console())
        made->ready();
}

void BVNativeConsoleWidget::onCommand(std::string const& line)
{
    // The expression console answers the line itself; nothing routes an action to it.
    if (auto* console = dynamic_cast<VXConsolePanel*>(widget())) {
        console->onCommand(line);
        return;
    }
    if (VXWidgetBase* owner = widget()) {
        // A local copy, which stays valid even if the action does away with the owner.
        std::string const sender = owner->tag();
        owner->action(sender, "command", line);
    }
}
