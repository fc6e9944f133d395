// A chart tree drawn through the shell's drawing context into an image: the plot's line lands in
// the plot area, the axes draw their labels beside it, and the cursor line crosses it.
#include "BVDrawingContext.h"

#include "chartviews/VXCursorContent.h"
#include "chartviews/VXGraphWidget.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXLinePlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "app/VXApp.h"
#include "vocabulary/VXGlobals.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The layout, the image and the drawing context all use this size, so one unit of the chart is one
// pixel of the image.
constexpr int kChartWidth = 600;
constexpr int kChartHeight = 400;

VXVector numbers(std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageDouble, 1);
    v.setValues(0, n, values.data());
    return v;
}

// Only strong red counts. A line edge blended half with white, about (255, 128, 128), fails on
// green and blue.
bool isRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

} // namespace

TEST(ChartDrawing, ChartTreeDrawsThroughTheShellContext)
{
    VXApp* app = theVXApp();
    ASSERT_NE(app, nullptr);
    // Set before the tree is built, so the colours do not depend on a scheme left by an earlier
    // test.
    app->applyColorScheme(ColorSchemeLight);
    VXGraphContent chart(nullptr);
    auto* facet = new VXFacetContent(&chart);
    facet->setTag("facet0");
    VXYAxisGraphContent* y = chart.createYAxis(facet, *app->unitsWithTag(uWATTS));
    VXXAxisGraphContent* x = chart.createXAxis(facet, *app->unitsWithTag(uHHMMSS), rALL);
    std::vector<double> t, p;
    for (int i = 0; i <= 600; ++i) {
        t.push_back(i);
        // A sawtooth from 200 to 299 watts, repeated every 100 seconds over 601 points.
        p.push_back(200 + (i % 100));
    }
    auto* plot = new VXLinePlotContent(facet, "power", rALL, colorRed, "solid", "thick", "none", "small", numbers(t),
                                       numbers(p), nullPoint);
    y->addPlot(plot);
    x->addPlot(plot);
    // Fixed scales put the line well inside the plot: on 150 to 350, 200 lies a quarter of the way
    // up and 299 about three quarters.
    x->setMinScale(0);
    x->setMaxScale(600);
    y->setMinScale(150);
    y->setMaxScale(350);
    VXGraphWidget::fitChart(&chart, VXRect(0, 0, kChartWidth, kChartHeight), 0);
    // The plot area is known only after fitChart has laid the chart out.
    VXRect const area = facet->plotRect();
    ASSERT_GT(area.width(), 100);

    // The cursor is no child of the chart, so it is placed by hand halfway across the plot and
    // drawn last, over the line.
    VXCursorContent cursor(nullptr);
    cursor.setRect(VXRect(area.x() + area.width() / 2, area.y(), 1, area.height()));

    QImage image(kChartWidth, kChartHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is converted and read.
        QPainter painter(&image);
        BVDrawingContext context(&painter, VXRect(0, 0, kChartWidth, kChartHeight),
                                 VXRect(0, 0, kChartWidth, kChartHeight));
        chart.draw(&context);
        cursor.draw(&context);
    }
    image = image.convertToFormat(QImage::Format_ARGB32);

    int redInPlot = 0, redOutside = 0, inkLeftOfPlot = 0;
    for (int py = 0; py < kChartHeight; ++py)
        for (int px = 0; px < kChartWidth; ++px) {
            QRgb const c = image.pixel(px, py);
            bool const inside = area.hasPoint(VXPoint(float(px), float(py)));
            if (isRed(c))
                (inside ? redInPlot : redOutside) += 1;
            // Limited to the rows between the plot's top and bottom, so labels of the x axis below
            // are not taken for those of the y axis.
            if (!inside && px < area.x() && py > area.y() && py < area.y() + area.height() && qAlpha(c) > 128 &&
                qGray(c) < 200)
                ++inkLeftOfPlot;
        }
    EXPECT_GT(redInPlot, 200);
    // Less than a twentieth may stray: with 1000 red pixels inside, at most 49 outside.
    EXPECT_LT(redOutside, redInPlot / 20);
    EXPECT_GT(inkLeftOfPlot, 20); // the y axis's ticks and labels
}
