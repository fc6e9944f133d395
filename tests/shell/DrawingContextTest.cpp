/*
 * Paints small scenes into off-screen images through BVDrawingContext and checks the pixels that
 * come back. Geometry tests draw with render(), describe the wanted picture as a function of pixel
 * coordinates through expected(), and count the differences with mismatches(). Text has no exact
 * picture to compare with, so those tests use inkBounds() to find where the ink landed, or compare
 * measured sizes. Other tests probe single pixels whose place follows from the coordinates drawn.
 */
#include "BVApp.h"
#include "BVDrawingContext.h"
#include "BVFont.h"
#include "ShellTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int W = 64;
constexpr int H = 48;

// Both rectangles given to the context cover the whole image, so a drawing coordinate is a pixel
// coordinate until a scene sets its own origin.
QImage render(std::function<void(BVDrawingContext&)> draw, int w = W, int h = H)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        // The inner block destroys the context before painter.end(), so it never holds a painter
        // that has already finished.
        BVDrawingContext context(&painter, VXRect(0, 0, float(w), float(h)), VXRect(0, 0, float(w), float(h)));
        draw(context);
    }
    painter.end();
    // Same format as expected() builds, so both pictures are read alike.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// An expected picture: white, with the given pixels set.
QImage expected(std::function<QRgb(int, int)> pixel, int w = W, int h = H)
{
    // A new QImage starts with undefined contents, so the loop has to set each pixel.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pixel(x, y));
    return image;
}

// Pixels that differ by more than the tolerance, ignoring a one-pixel seam of anti-aliasing
// along edges.
int mismatches(QImage const& actual, QImage const& wanted, int tolerance = 40)
{
    int bad = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            if (pixelDistance(actual.pixel(x, y), wanted.pixel(x, y)) <= tolerance)
                continue;
            // Pixels on an edge of the expected picture may be blends.
            bool seam = false;
            // Only the wanted picture decides what a seam is: a pixel with a differently coloured
            // neighbour there, diagonals included, is forgiven whatever was drawn. For a wanted
            // rectangle starting at column 10, columns 9 and 10 are forgiven along that side,
            // while 8 and 11 must match.
            for (int dy = -1; dy <= 1 && !seam; ++dy)
                for (int dx = -1; dx <= 1 && !seam; ++dx) {
                    int const nx = x + dx, ny = y + dy;
                    // Neighbours outside the image are skipped, so the picture's own border does
                    // not count as an edge.
                    if (nx >= 0 && ny >= 0 && nx < actual.width() && ny < actual.height() &&
                        wanted.pixel(nx, ny) != wanted.pixel(x, y))
                        seam = true;
                }
            if (!seam)
                ++bad;
        }
    return bad;
}

QRgb const white = qRgb(255, 255, 255);
QRgb const red = qRgb(255, 0, 0);
QRgb const blue = qRgb(0, 0, 255);

// The same red and blue in the form the context takes; they must stay equal to the QRgb values
// above for the comparisons to hold.
VXColor const vxRed = VXColor::colorWithFloats(1, 0, 0, 1);
VXColor const vxBlue = VXColor::colorWithFloats(0, 0, 1, 1);

// Unites a one-pixel box for each pixel clearly darker or more coloured than white; faint
// anti-aliasing stays out. With no ink the box stays empty, so callers assert that first. right()
// and bottom() are the last inked column and row, not one past them.
QRect inkBounds(QImage const& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelDistance(image.pixel(x, y), white) > 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(DrawingContext, ShapesMatchTheirExpectedPictures)
{
    struct Case {
        char const* name;
        std::function<void(BVDrawingContext&)> draw;
        std::function<QRgb(int, int)> pixel;
    };
    Case const cases[] = {
        {"solid rect", [](BVDrawingContext& c) { c.setFillColor(vxRed); c.drawSolidRect(VXRect(10, 5, 20, 10)); },
         [](int x, int y) { return x >= 10 && x < 30 && y >= 5 && y < 15 ? red : white; }},
        {"rect at origin", [](BVDrawingContext& c) {
             // The origin moves the rectangle at (0,0), so its ink is expected in columns and rows
             // 5 to 14.
             c.setContextOrigin(VXPoint(5, 5));
             c.setFillColor(vxBlue);
             c.drawSolidRect(VXRect(0, 0, 10, 10));
         },
         [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15 ? blue : white; }},
        {"horizontal line", [](BVDrawingContext& c) { c.setLineColor(vxRed); c.drawLine(VXPoint(4, 10), VXPoint(40, 10)); },
         [](int x, int y) { return y == 10 && x >= 4 && x <= 40 ? red : white; }},
        {"line from outside is clipped, not dropped",
         [](BVDrawingContext& c) { c.setLineColor(vxRed); c.drawLine(VXPoint(-1, 20), VXPoint(100, 20)); },
         [](int, int y) { return y == 20 ? red : white; }},
        {"triangle apex up", [](BVDrawingContext& c) { c.setFillColor(vxBlue); c.drawSolidTriangle(VXPoint(30, 20), 10); },
         [](int x, int y) {
             // Pixel centres inside (30,10) (20,30) (40,30).
             double const cx = x + 0.5, cy = y + 0.5;
             // The half width grows from 0 at the apex to 10 at the base. In row 20 the centre is
             // 20.5, so half is 5.25 and columns 25 to 34 are blue.
             double const half = (cy - 10) / 2.0;
             return cy >= 10 && cy <= 30 && cx >= 30 - half && cx <= 30 + half ? blue : white;
         }},
        {"inner rect left and right only", [](BVDrawingContext& c) {
             // The rectangle spans 10 to 30 and the lines lie inside it, so the right side is
             // expected in column 29.
             float const widths[4] = {1, 0, 1, 0};
             c.setLineColor(vxRed);
             c.drawInnerRect(VXRect(10, 10, 20, 20), widths);
         },
         [](int x, int y) { return (x == 10 || x == 29) && y >= 10 && y <= 29 ? red : white; }},
    };
    for (Case const& c : cases) {
        QImage const actual = render(c.draw);
        EXPECT_LE(mismatches(actual, expected(c.pixel)), 4) << c.name;
    }
}

TEST(DrawingContext, NonFiniteLinesAreDroppedAndHugeViewsStillDraw)
{
    QImage const nan = render([](BVDrawingContext& c) {
        c.setLineColor(vxRed);
        c.drawLine(VXPoint(std::nanf(""), 10), VXPoint(30, 10));
    });
    // A wanted picture of one colour has no seams, so no stray ink is forgiven here.
    EXPECT_EQ(mismatches(nan, expected([](int, int) { return white; })), 0);
    // A view taller than 2160 points: its lines still show.
    QImage const tall = render(
        [](BVDrawingContext& c) {
            c.setLineColor(vxRed);
            c.drawLine(VXPoint(0, 3000), VXPoint(20, 3000));
        },
        32, 3010);
    EXPECT_EQ(pixelDistance(tall.pixel(10, 3000), red), 0);
}

TEST(DrawingContext, DashesAreTwelveOnFourOffWhateverTheWidth)
{
    for (float width : {1.0f, 3.0f}) {
        QImage const image = render(
            [width](BVDrawingContext& c) {
                c.setLineColor(vxRed);
                c.setLineWidth(width);
                c.setLineStyle(VXDrawingContext::LineStyleDashed);
                c.drawLine(VXPoint(0, 10), VXPoint(63, 10));
            });
        // Samples inside the stroke: row 10 for width 1, row 11 for width 3.
        int const row = 10 + int(width / 2);
        // Gaps, not ink: round caps widen each dash by the width, but the period stays 16
        // points (scaled by the width it would be 48).
        int gaps = 0;
        // A gap counts once, where red ends. Gaps begin near 12, 28 and 44; the next would begin
        // near 60, where the loop stops, hence three. At width 3 the caps still leave about one
        // point of each gap open.
        bool wasOn = true;
        for (int x = 0; x < 60; ++x) {
            bool const on = pixelDistance(image.pixel(x, row), red) < 100;
            if (!on && wasOn)
                ++gaps;
            wasOn = on;
        }
        EXPECT_EQ(gaps, 3) << width;
    }
}

TEST(DrawingContext, GradientsRunByAngleAndEndAtThreeSixty)
{
    QImage const vertical = render([](BVDrawingContext& c) {
        c.setFillGradient(vxRed, vxBlue, 90);
        c.drawSolidRect(VXRect(0, 0, W, H));
    });
    EXPECT_LT(pixelDistance(vertical.pixel(W / 2, 0), red), 30);
    EXPECT_LT(pixelDistance(vertical.pixel(W / 2, H - 1), blue), 30);
    // At 90 degrees the colour changes only down the picture, so both ends of a row must agree.
    EXPECT_LT(pixelDistance(vertical.pixel(0, H / 2), vertical.pixel(W - 1, H / 2)), 5);

    QImage const solid = render([](BVDrawingContext& c) {
        // At 360 the whole fill is expected in the first colour, with no blend.
        c.setFillGradient(vxRed, vxBlue, 360);
        c.drawSolidRect(VXRect(0, 0, W, H));
    });
    EXPECT_EQ(mismatches(solid, expected([](int, int) { return red; })), 0);
}

TEST(DrawingContext, RoundedRectWithOneRadiusKeepsTheOtherCornersSquare)
{
    QImage const image = render([](BVDrawingContext& c) {
        c.setFillColor(vxBlue);
        // Line and fill share a colour, so an outline cannot alter what the corner pixels show.
        c.setLineColor(vxBlue);
        c.drawRoundedRect(VXRect(10, 10, 30, 20), 8, 0, 0, 0);
    });
    EXPECT_EQ(pixelDistance(image.pixel(10, 10), white), 0) << "top-left is rounded";
    EXPECT_LT(pixelDistance(image.pixel(39, 10), blue), 60) << "top-right stays square";
    EXPECT_LT(pixelDistance(image.pixel(10, 29), blue), 60) << "bottom-left stays square";
}

TEST(DrawingContext, TextIsAlignedRotatedAndMeasuredLikeTheCoreExpects)
{
    VXFont const* font = theApp()->font(100, false, false, false);
    ASSERT_NE(font, nullptr);
    // Callers pass an image as large as the box, so ink positions can be read as positions within
    // the box.
    auto drawWith = [&](HorzAlign h, VertAlign v, float angle, VXRect box, int w, int hgt) {
        return render(
            [&](BVDrawingContext& c) {
                c.setFont(font);
                c.setTextColor(colorBlack);
                c.setHorzAlign(h);
                c.setVertAlign(v);
                c.drawText(box, "Wide", angle);
            },
            w, hgt);
    };
    QRect const left = inkBounds(drawWith(HorzAlignLeft, VertAlignTop, 0, VXRect(0, 0, 200, 60), 200, 60));
    QRect const right = inkBounds(drawWith(HorzAlignRight, VertAlignBottom, 0, VXRect(0, 0, 200, 60), 200, 60));
    ASSERT_FALSE(left.isEmpty());
    ASSERT_FALSE(right.isEmpty());
    // The limits are loose because glyph shapes and side bearings vary with the font; they only
    // tell one side of the box from the other.
    EXPECT_LT(left.left(), 10);
    EXPECT_GT(right.right(), 190);
    EXPECT_LT(left.top(), 15);
    EXPECT_GT(right.bottom(), 45);

    QRect const turned = inkBounds(drawWith(HorzAlignLeft, VertAlignTop, 90, VXRect(0, 0, 30, 120), 30, 120));
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_GT(turned.height(), turned.width()) << "text at 90 degrees runs down the box";

    // Measuring with a context agrees with the application's text bounds.
    BVDrawingContext measuring;
    // Built without a painter: measuring is done with the font and line break alone.
    measuring.setFont(font);
    measuring.setLineBreak(LineBreakWordWrap);
    // Wide enough to keep the text on one line, so its height can be compared with the font's line
    // height below.
    VXRect const bounds = measuring.textBounds(VXSize(1000, 1000), "Wide text");
    VXRect const appBounds = theApp()->textBoundsX("Wide text", font, VXSize(1000, 1000));
    EXPECT_NEAR(bounds.width(), appBounds.width(), 0.5);
    EXPECT_NEAR(bounds.height(), appBounds.height(), 0.5);
    EXPECT_NEAR(bounds.height(), font->lineHeight(), 2.0);
    // Word wrap in a narrow box gives more lines; invalid UTF-8 measures empty.
    EXPECT_GT(measuring.textBounds(VXSize(20, 1000), "Wide text").height(), bounds.height());
    EXPECT_EQ(measuring.textBounds(VXSize(100, 100), "\xff\xfe").width(), 0.0f);
    // A huge box does not overflow the layout.
    VXRect const huge = measuring.textBounds(VXSize(1e30f, 1e30f), "Wide text");
    // Neither box makes the text wrap, so the widths must agree.
    EXPECT_NEAR(huge.width(), bounds.width(), 0.5);
}

TEST(DrawingContext, ClipModeTextStaysInItsBox)
{
    VXFont const* font = theApp()->font(100, false, false, false);
    QImage const image = render(
        [&](BVDrawingContext& c) {
            c.setFont(font);
            c.setTextColor(colorBlack);
            c.setLineBreak(LineBreakClip);
            c.drawText(VXRect(0, 0, 30, 40), "A long line of text that is clipped", 0);
        },
        200, 40);
    QRect const ink = inkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The box's last column is 29; 30 leaves one pixel for anti-aliasing.
    EXPECT_LE(ink.right(), 30);
}

TEST(DrawingContext, PolylinesBreakAtMaxPointAndLeaveThePenAtTheEnd)
{
    VXPoint pen;
    QImage const image = render([&](BVDrawingContext& c) {
        c.setContextOrigin(VXPoint(2, 0));
        c.setLineColor(vxRed);
        // maxPoint is a separator, not a place: the next point starts a new line.
        c.drawLines({VXPoint(0, 10), VXPoint(20, 10), maxPoint, VXPoint(30, 30), VXPoint(50, 30)});
        pen = c.pen();
    });
    EXPECT_LT(pixelDistance(image.pixel(12, 10), red), 60);
    // With the origin's shift of 2 the first line ends at (22,10) and the second starts at
    // (32,30); a joining segment would pass through their midpoint, (27,20).
    EXPECT_EQ(pixelDistance(image.pixel(27, 20), white), 0) << "no segment across the gap";
    EXPECT_LT(pixelDistance(image.pixel(42, 30), red), 60);
    // The pen is reported with the origin added: 50 + 2 = 52.
    EXPECT_EQ(pen, VXPoint(52, 30));
}
