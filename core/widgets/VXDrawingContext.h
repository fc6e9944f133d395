#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXObject.h"
#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"
#include "runtime/VXSize.h"

#include <cstdint>
#include <string>
#include <vector>

class VXFont;
class VXImage;

// Horizontal text alignment.
enum HorzAlign : std::int32_t { HorzAlignLeft = 0, HorzAlignRight = 1, HorzAlignCenter = 2 };

// Vertical text alignment.
enum VertAlign : std::int32_t { VertAlignTop = 0, VertAlignMiddle = 1, VertAlignBottom = 2 };

// Line-break mode of drawn text; a context treats any other value as LineBreakClip.
enum LineBreak : std::int32_t {
    LineBreakWordWrap = 0,
    LineBreakClip = 1,
    LineBreakTruncateTail = 2,
    LineBreakTruncateMiddle = 3
};

// The canvas through which the core draws and measures text. The host implements it and
// registers it as "BVDrawingContext"; a context made with the default constructor only
// measures. Coordinates are the view's (y grows downwards); the implementation adds origin()
// to every coordinate it draws.
//
// Implementations that override one form of an overloaded operation (textBounds, drawText)
// should add `using VXDrawingContext::textBounds;` so the other form stays visible.
class VXDrawingContext : public VXObject {
public:
    // 2 dashed (12 on, 4 off), 3 dotted (2 on, 2 off), anything else solid.
    enum LineStyle : std::int32_t { LineStyleSolid = 0, LineStyleDashed = 2, LineStyleDotted = 3 };

    VXDrawingContext();
    VXDrawingContext(VXRect const& contentRect, VXRect const& dirtyRect);
    ~VXDrawingContext() override;

    VXDrawingContext(VXDrawingContext const&) = delete;
    VXDrawingContext& operator=(VXDrawingContext const&) = delete;

    // Lays the text out with the current font, alignment and line-break mode in a box of the
    // given size; answers (0, 0, used width, used height).
    virtual VXRect textBounds(VXSize const& available, char const* text) = 0;
    virtual VXRect textBounds(VXSize const& available, std::string const& text);

    virtual void drawLine(VXPoint from, VXPoint to) = 0;
    // One polyline; a point equal to maxPoint is a gap. Afterwards the pen is the last point
    // plus origin().
    virtual void drawLines(std::vector<VXPoint> const& points) = 0;
    // Fill colour, or the fill gradient when one is set.
    virtual void drawSolidRect(VXRect rect) = 0;
    virtual void drawOutlineRect(VXRect rect) = 0;
    // Fills and strokes; radii top-left, top-right, bottom-right, bottom-left (0 is square).
    virtual void drawRoundedRect(VXRect rect, float topLeft, float topRight, float bottomRight, float bottomLeft) = 0;
    virtual void drawSolidCircle(VXPoint centre, float radius) = 0;
    virtual void drawSolidSquare(VXPoint centre, float halfSide) = 0;
    // Apex half a size above the centre, base half a size below, one size wide on each side.
    virtual void drawSolidTriangle(VXPoint centre, float halfSize) = 0;
    // Border inside the rectangle; widths are left, top, right, bottom (four floats).
    virtual void drawInnerRect(VXRect rect, float const* widths) = 0;
    virtual void drawImage(VXImage const* image, VXRect rect) = 0;
    // Angle 0 is ordinary text; 90 and 270 turn it a quarter turn.
    virtual void drawText(VXRect rect, char const* text, float angle) = 0;
    virtual void drawText(VXRect rect, std::string const& text, float angle);
    // printf-style (no length limit), drawn as drawText with angle 0.
    virtual void drawFormattedText(VXRect rect, char const* format, ...) __attribute__((format(printf, 3, 4)));

    // Also turns a fill gradient off.
    virtual void setFillColor(VXColor const& color) = 0;
    // An angle outside [0, 360) turns the gradient off.
    virtual void setFillGradient(VXColor const& start, VXColor const& end, float angle) = 0;
    virtual void setLineColor(VXColor const& color) = 0;
    virtual void setTextColor(VXColor const& color) = 0;
    virtual void setLineWidth(float width) = 0;
    virtual void setLineStyle(LineStyle style) = 0;
    virtual void setHorzAlign(HorzAlign align) = 0;
    virtual void setVertAlign(VertAlign align) = 0;
    // Null clears the font.
    virtual void setFont(VXFont const* font) = 0;
    virtual void setLineBreak(LineBreak mode) = 0;
    virtual VXFont const* font() const = 0;

    // Fill colorClear, line colorBlack, line width 1.
    void setDrawingDefaults();
    void moveTo(VXPoint const& point);
    void drawLineTo(VXPoint const& point);
    // Returns the previous origin so nested drawing can restore it.
    VXPoint setContextOrigin(VXPoint const& origin);

    VXRect contentRect() const { return _contentRect; }
    VXRect dirtyRect() const { return _dirtyRect; }
    VXPoint origin() const { return _origin; }
    VXPoint pen() const { return _pen; }
    VXPoint translation() const { return _translation; }
    VXPoint scale() const { return _scale; }
    void setTranslation(VXPoint const& translation) { _translation = translation; }
    void setScale(VXPoint const& scale) { _scale = scale; }

protected:
    void setPen(VXPoint const& pen) { _pen = pen; }

private:
    VXPoint _pen;
    VXRect _contentRect;
    VXRect _dirtyRect;
    VXPoint _translation{0.0f, 0.0f};
    VXPoint _scale{1.0f, 1.0f};
    VXPoint _origin;
};
