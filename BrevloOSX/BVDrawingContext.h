#pragma once

#include "widgets/VXDrawingContext.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextOption>

class BVFont;
class QPainter;
class QPainterPath;
class QTextLayout;

// The core's canvas over a QPainter (a widget or a QImage). Made without a painter it only
// measures text. QPainter on a QImage works off the main thread, so chart threads may draw
// into images with it. Coordinates are floats; the painter gets them unrounded.
class BVDrawingContext : public VXDrawingContext {
public:
    using VXDrawingContext::drawText;
    using VXDrawingContext::textBounds;

    BVDrawingContext();
    // Draws through the painter (not owned) into the content rectangle; the dirty rectangle
    // is what needs drawing. The painter's state is saved here and restored at the end.
    BVDrawingContext(QPainter* painter, VXRect const& contentRect, VXRect const& dirtyRect);
    ~BVDrawingContext() override;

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
    VXFont const* font() const override;

    QPainter* painter() const { return _painter; }

    // The part of the segment inside the rectangle; false when nothing of it is inside or a
    // coordinate is not finite.
    static bool clipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top, double right,
                            double bottom);

private:
    void setTextDefaults();
    QFont currentFont() const;
    // Lays out the text for a box of the given size; returns the used size.
    QSizeF layoutText(QTextLayout& layout, QString& text, double width, double height) const;
    void strokePath(QPainterPath const& path);
    void fillPath(QPainterPath const& path);

    QPainter* _painter = nullptr;
    BVFont const* _font = nullptr;
    QFont _qfont;
    float _lineWidth = 1.0f;
    LineStyle _lineStyle = LineStyle(1);
    QColor _fillColor = Qt::black;
    // Solid fills use this; drawing a line makes it the line colour, as the core expects.
    QColor _currentFill = Qt::black;
    QColor _gradientEnd = Qt::black;
    float _gradientAngle = -1.0f;
    QColor _lineColor = Qt::black;
    QColor _textColor = Qt::white;
    VertAlign _vertAlign = VertAlignTop;
    Qt::Alignment _textAlignment = Qt::AlignLeft;
    LineBreak _lineBreak = LineBreakTruncateTail;
};
