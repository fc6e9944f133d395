/*
 * Stands in for a real drawing surface by turning each draw call into an Op appended to a list.
 * The setters only change the current state; start() copies that state into a new Op, and the draw
 * method then adds its geometry, shifted by the origin, and stores it. Tests read the list back
 * through the query methods. Text measuring shares the current font and line break mode but
 * records nothing.
 */
#include "RecordingDrawingContext.h"

#include "widgets/VXFont.h"

#include <algorithm>
#include <atomic>

VXClass RecordingDrawingContext::classRecordingDrawingContext("BVDrawingContext",
                                                              &RecordingDrawingContext::createObject);

namespace {

// Raised by both constructors and lowered by the destructor; atomic so that the count holds when
// contexts come and go on several threads.
std::atomic<int> gLive{0};

} // namespace

// Splits the points at each maxPoint. Leading, trailing or repeated gaps give no empty segment: a,
// b, gap, gap, c yields {a, b} and {c}.
std::vector<std::vector<VXPoint>> RecordingDrawingContext::Op::segments() const
{
    std::vector<std::vector<VXPoint>> result;
    std::vector<VXPoint> current;
    for (VXPoint const& p : points) {
        if (p == maxPoint) {
            if (!current.empty())
                result.push_back(current);
            current.clear();
        } else {
            current.push_back(p);
        }
    }
    // The last segment has no gap after it to close it, so it is added here.
    if (!current.empty())
        result.push_back(current);
    return result;
}

RecordingDrawingContext::RecordingDrawingContext() : _fill(colorClear), _line(colorBlack), _text(colorBlack)
{
    ++gLive;
}

RecordingDrawingContext::RecordingDrawingContext(VXRect const& contentRect, VXRect const& dirtyRect)
    : VXDrawingContext(contentRect, dirtyRect), _fill(colorClear), _line(colorBlack), _text(colorBlack)
{
    ++gLive;
}

RecordingDrawingContext::~RecordingDrawingContext()
{
    --gLive;
}

int RecordingDrawingContext::liveCount()
{
    return gLive.load();
}

std::vector<RecordingDrawingContext::Op> RecordingDrawingContext::opsOfKind(Kind kind) const
{
    std::vector<Op> result;
    for (Op const& op : _ops) {
        if (op.kind == kind)
            result.push_back(op);
    }
    return result;
}

std::vector<std::string> RecordingDrawingContext::texts() const
{
    std::vector<std::string> result;
    for (Op const& op : _ops) {
        if (op.kind == Text)
            result.push_back(op.text);
    }
    return result;
}

// The pointer leads into the list itself, so a later draw call or clear() can leave it dangling;
// opsOfKind() returns copies instead.
RecordingDrawingContext::Op const* RecordingDrawingContext::findText(std::string const& text) const
{
    for (Op const& op : _ops) {
        if (op.kind == Text && op.text == text)
            return &op;
    }
    return nullptr;
}

size_t RecordingDrawingContext::characterCount(std::string const& text)
{
    size_t count = 0;
    for (unsigned char c : text) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9 count
        // as one character. The unsigned type keeps the mask independent of the sign of char.
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// Worked example for word wrap, with characters 10 wide and a limit of 50: in "aa bbb c", "aa"
// takes 20, and adding "bbb" would need 20 + 10 + 30 = 60, so a new line starts at 30. Adding "c"
// gives 30 + 10 + 10 = 50, which still fits. The result is 50 wide and two lines high.
VXRect RecordingDrawingContext::measure(VXSize const& available, std::string const& text, VXFont const* font,
                                        LineBreak mode)
{
    if (!font || text.empty())
        return VXRect(0, 0, 0, 0);
    float const charWidth = font->averageWidth();
    float const limit = available.width();
    float widest = 0;
    int lines = 0;

    size_t start = 0;
    for (;;) {
        size_t const stop = text.find('\n', start);
        // A trailing line break leaves an empty last paragraph that still counts as a line: "a\n"
        // measures two lines.
        std::string const paragraph = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        if (mode != LineBreakWordWrap) {
            widest = std::max(widest, static_cast<float>(characterCount(paragraph)) * charWidth);
            ++lines;
        } else {
            // Greedy wrap at spaces.
            std::vector<std::string> words;
            size_t pos = 0;
            for (;;) {
                size_t const space = paragraph.find(' ', pos);
                // Repeated spaces give empty words, which keeps their width: "a  b" becomes "a",
                // "" and "b", and the separators add up to four characters on one line.
                words.push_back(paragraph.substr(pos, space == std::string::npos ? std::string::npos : space - pos));
                if (space == std::string::npos)
                    break;
                pos = space + 1;
            }
            // Negative means no word has been placed yet. Zero could not serve as the mark,
            // because a leading space makes an empty first word of width 0 whose separator must
            // still count.
            float lineWidth = -1;
            for (std::string const& word : words) {
                float const w = static_cast<float>(characterCount(word)) * charWidth;
                if (lineWidth < 0) {
                    lineWidth = w;
                } else if (lineWidth + charWidth + w <= limit) {
                    lineWidth += charWidth + w;
                } else {
                    // The finished line is counted before the word opens the next one, even when
                    // that word alone exceeds the limit.
                    widest = std::max(widest, lineWidth);
                    ++lines;
                    lineWidth = w;
                }
            }
            // The line still open when the words run out is counted here; splitting gives at least
            // one word, so lineWidth is not negative by now.
            widest = std::max(widest, lineWidth);
            ++lines;
        }
        if (stop == std::string::npos)
            break;
        start = stop + 1;
    }
    // Only the width is held to the available size; the height may exceed it.
    return VXRect(0, 0, std::min(widest, limit), static_cast<float>(lines) * font->lineHeight());
}

VXRect RecordingDrawingContext::textBounds(VXSize const& available, char const* text)
{
    return measure(available, text ? text : "", _font, _lineBreak);
}

// Colours and modes are copied, so later setter calls do not alter operations already recorded.
// The font is kept as a pointer and must still exist when a test looks into it.
RecordingDrawingContext::Op RecordingDrawingContext::start(Kind kind) const
{
    Op op;
    op.kind = kind;
    op.fillColor = _fill;
    op.lineColor = _line;
    op.textColor = _text;
    op.gradient = _gradient;
    op.lineWidth = _lineWidth;
    op.lineStyle = _lineStyle;
    op.horzAlign = _horzAlign;
    op.vertAlign = _vertAlign;
    op.lineBreak = _lineBreak;
    op.font = _font;
    return op;
}

VXRect RecordingDrawingContext::shifted(VXRect rect) const
{
    rect.offset(origin());
    return rect;
}

VXPoint RecordingDrawingContext::shifted(VXPoint point) const
{
    // maxPoint marks a gap and must stay exact: with the origin added it would pass for an
    // ordinary point and segments() would no longer split there.
    return point == maxPoint ? point : point + origin();
}

void RecordingDrawingContext::drawLine(VXPoint from, VXPoint to)
{
    Op op = start(Line);
    op.points = {shifted(from), shifted(to)};
    _ops.push_back(op);
}

void RecordingDrawingContext::drawLines(std::vector<VXPoint> const& points)
{
    Op op = start(Lines);
    for (VXPoint const& p : points)
        op.points.push_back(shifted(p));
    _ops.push_back(op);
    // An empty list leaves the pen where it was, and it has no back() to read.
    if (!points.empty())
        setPen(points.back() + origin());
}

void RecordingDrawingContext::drawSolidRect(VXRect rect)
{
    Op op = start(SolidRect);
    op.rect = shifted(rect);
    _ops.push_back(op);
}

void RecordingDrawingContext::drawOutlineRect(VXRect rect)
{
    Op op = start(OutlineRect);
    op.rect = shifted(rect);
    _ops.push_back(op);
}

void RecordingDrawingContext::drawRoundedRect(VXRect rect, float topLeft, float topRight, float bottomRight,
                                              float bottomLeft)
{
    Op op = start(RoundedRect);
    op.rect = shifted(rect);
    op.widths[0] = topLeft;
    op.widths[1] = topRight;
    op.widths[2] = bottomRight;
    op.widths[3] = bottomLeft;
    _ops.push_back(op);
}

void RecordingDrawingContext::drawSolidCircle(VXPoint centre, float radius)
{
    Op op = start(SolidCircle);
    op.rect = VXRect(shifted(centre), nullSize);
    op.value = radius;
    _ops.push_back(op);
}

void RecordingDrawingContext::drawSolidSquare(VXPoint centre, float halfSide)
{
    Op op = start(SolidSquare);
    op.rect = VXRect(shifted(centre), nullSize);
    op.value = halfSide;
    _ops.push_back(op);
}

void RecordingDrawingContext::drawSolidTriangle(VXPoint centre, float halfSize)
{
    Op op = start(SolidTriangle);
    op.rect = VXRect(shifted(centre), nullSize);
    op.value = halfSize;
    _ops.push_back(op);
}

void RecordingDrawingContext::drawInnerRect(VXRect rect, float const* widths)
{
    Op op = start(InnerRect);
    op.rect = shifted(rect);
    // Null leaves the four widths at 0; otherwise the caller must supply four floats.
    if (widths)
        std::copy(widths, widths + 4, op.widths);
    _ops.push_back(op);
}

void RecordingDrawingContext::drawImage(VXImage const* image, VXRect rect)
{
    Op op = start(Image);
    op.rect = shifted(rect);
    // Just the pointer is kept, so a test can compare identity without the image being copied.
    op.image = image;
    _ops.push_back(op);
}

void RecordingDrawingContext::drawText(VXRect rect, char const* text, float angle)
{
    Op op = start(Text);
    op.rect = shifted(rect);
    // The characters are copied, so the caller's buffer may go away afterwards; null is recorded
    // as empty text.
    op.text = text ? text : "";
    op.value = angle;
    _ops.push_back(op);
}

void RecordingDrawingContext::setFillColor(VXColor const& color)
{
    _fill = color;
    // A plain colour ends a gradient set earlier, otherwise later operations would still be marked
    // as gradient fills.
    _gradient = false;
}

void RecordingDrawingContext::setFillGradient(VXColor const& start, VXColor const&, float angle)
{
    // Angles from 0 up to but not including 360 turn the gradient on, and its start colour becomes
    // the fill. With 360 or -1 the gradient goes off and the earlier fill colour stays.
    _gradient = angle >= 0.0f && angle < 360.0f;
    if (_gradient)
        _fill = start;
}

void RecordingDrawingContext::setLineColor(VXColor const& color)
{
    _line = color;
}

void RecordingDrawingContext::setTextColor(VXColor const& color)
{
    _text = color;
}

void RecordingDrawingContext::setLineWidth(float width)
{
    _lineWidth = width;
}

void RecordingDrawingContext::setLineStyle(LineStyle style)
{
    _lineStyle = style;
}

void RecordingDrawingContext::setHorzAlign(HorzAlign align)
{
    _horzAlign = align;
}

void RecordingDrawingContext::setVertAlign(VertAlign align)
{
    _vertAlign = align;
}

void RecordingDrawingContext::setFont(VXFont const* font)
{
    _font = font;
}

void RecordingDrawingContext::setLineBreak(LineBreak mode)
{
    // A value outside the range from LineBreakWordWrap to LineBreakTruncateMiddle is replaced, so
    // recorded operations and textBounds() see LineBreakClip instead.
    _lineBreak = (mode >= LineBreakWordWrap && mode <= LineBreakTruncateMiddle) ? mode : LineBreakClip;
}
