#pragma once

#include "runtime/VXClass.h"
#include "widgets/VXDrawingContext.h"

#include <string>
#include <vector>

// The test host's "BVDrawingContext": it draws nothing and lists every drawing operation with
// the state in force, and measures text from the current font's metrics:
// - every UTF-8 character is averageWidth wide, every line lineHeight high;
// - a line break ('\n') always starts a new line;
// - with LineBreakWordWrap, words (split at spaces) wrap greedily to the available width; a
//   word wider than that stays on a line of its own; a space at a wrap point takes no width;
// - other modes keep each paragraph on one line;
// - the used width is the widest line, at most the available width; the used height is the
//   number of lines times lineHeight; empty text, or no font, measures (0, 0, 0, 0).
// Coordinates are recorded as drawn: with origin() added (gaps in drawLines stay maxPoint).
class RecordingDrawingContext : public VXDrawingContext {
public:
    enum Kind {
        Line,
        Lines,
        SolidRect,
        OutlineRect,
        RoundedRect,
        SolidCircle,
        SolidSquare,
        SolidTriangle,
        InnerRect,
        Image,
        Text
    };

    struct Op {
        Kind kind;
        VXRect rect;                 // rectangles, text, image; circles etc.: centre as origin
        std::vector<VXPoint> points; // Line: two points; Lines: the points
        float value = 0;             // radius, half side, half size or text angle
        float widths[4] = {0, 0, 0, 0}; // InnerRect widths or RoundedRect radii
        std::string text;
        VXImage const* image = nullptr;
        // State in force.
        VXColor fillColor, lineColor, textColor;
        bool gradient = false;
        float lineWidth = 1;
        LineStyle lineStyle = LineStyleSolid;
        HorzAlign horzAlign = HorzAlignLeft;
        VertAlign vertAlign = VertAlignTop;
        LineBreak lineBreak = LineBreakClip;
        VXFont const* font = nullptr;

        // The segments of a Lines operation, split at gaps.
        std::vector<std::vector<VXPoint>> segments() const;
    };

    RecordingDrawingContext();
    RecordingDrawingContext(VXRect const& contentRect, VXRect const& dirtyRect);
    ~RecordingDrawingContext() override;

    std::vector<Op> const& ops() const { return _ops; }
    std::vector<Op> opsOfKind(Kind kind) const;
    // The texts of the Text operations in order.
    std::vector<std::string> texts() const;
    // The first Text operation with this text, or null.
    Op const* findText(std::string const& text) const;
    void clear() { _ops.clear(); }
    bool gradientOn() const { return _gradient; }
    VXColor fillColor() const { return _fill; }
    LineBreak lineBreak() const { return _lineBreak; }
    HorzAlign horzAlign() const { return _horzAlign; }
    VertAlign vertAlign() const { return _vertAlign; }

    // How many contexts of this class exist now (measuring contexts included).
    static int liveCount();

    // The measuring rule above, usable without a context.
    static VXRect measure(VXSize const& available, std::string const& text, VXFont const* font, LineBreak mode);
    // Characters of UTF-8 text (lead bytes).
    static size_t characterCount(std::string const& text);

    using VXDrawingContext::drawText;
    using VXDrawingContext::textBounds;

    VXRect textBounds(VXSize const& available, char const* text) override;
    void drawLine(VXPoint from, VXPoint to) override;
    void drawLines(std::vector<VXPoint> const& points) override;
    void drawSolidRect(VXRect rect) override;
    void drawOutlineRect(VXRect rect) override;
    void drawRoundedRect(VXRect rect, float topLeft, float topRight, float bottomRight, float bottomLeft) override;
    void drawSolidCircle(VXPoint centre, float radius) override;
    void drawSolidSquare(VXPoint centre, float halfSide) override;
    void drawSolidTriangle(VXPoint centre, float halfSize) override;
    void drawInnerRect(VXRect rect, float const* widths) override;
    void drawImage(VXImage const* image, VXRect rect) override;
    void drawText(VXRect rect, char const* text, float angle) override;
    void setFillColor(VXColor const& color) override;
    void setFillGradient(VXColor const& start, VXColor const& end, float angle) override;
    void setLineColor(VXColor const& color) override;
    void setTextColor(VXColor const& color) override;
    void setLineWidth(float width) override;
    void setLineStyle(LineStyle style) override;
    void setHorzAlign(HorzAlign align) override;
    void setVertAlign(VertAlign align) override;
    void setFont(VXFont const* font) override;
    void setLineBreak(LineBreak mode) override;
    VXFont const* font() const override { return _font; }

    static VXObject* createObject() { return new RecordingDrawingContext; }
    static VXClass classRecordingDrawingContext;

private:
    Op start(Kind kind) const;
    VXRect shifted(VXRect rect) const;
    VXPoint shifted(VXPoint point) const;

    std::vector<Op> _ops;
    VXColor _fill, _line, _text;
    bool _gradient = false;
    float _lineWidth = 1;
    LineStyle _lineStyle = LineStyleSolid;
    HorzAlign _horzAlign = HorzAlignLeft;
    VertAlign _vertAlign = VertAlignTop;
    LineBreak _lineBreak = LineBreakClip;
    VXFont const* _font = nullptr;
};
