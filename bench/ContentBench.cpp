// Widget hot paths: font cache hits (layout code asks for fonts freely, also from chart
// threads), drawing and hit-testing a content tree of a thousand nodes, and laying out a
// 50 x 8 text table (every cell measured through a fresh drawing context).

#include "TestApp.h"

#include "widgets/VXContent.h"
#include "widgets/VXDrawingContext.h"
#include "widgets/VXTableContent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Draws nothing, so the tree walk itself is measured.
class NullContext : public VXDrawingContext {
public:
    // The dirty rect is handed on to the base class, which lets a benchmark choose between a full
    // and a partial redraw.
    NullContext(VXRect const& content, VXRect const& dirty) : VXDrawingContext(content, dirty) {}
    using VXDrawingContext::drawText;
    using VXDrawingContext::textBounds;
    // Measuring costs nothing here, as each text gets the same null rect. Overriding one overload
    // hides the others of that name, so the using declarations above bring them back.
    VXRect textBounds(VXSize const&, char const*) override { return nullRect; }
    void drawLine(VXPoint, VXPoint) override { ++ops; }
    void drawLines(std::vector<VXPoint> const&) override { ++ops; }
    void drawSolidRect(VXRect) override { ++ops; }
    void drawOutlineRect(VXRect) override { ++ops; }
    void drawRoundedRect(VXRect, float, float, float, float) override { ++ops; }
    void drawSolidCircle(VXPoint, float) override { ++ops; }
    void drawSolidSquare(VXPoint, float) override { ++ops; }
    void drawSolidTriangle(VXPoint, float) override { ++ops; }
    void drawInnerRect(VXRect, float const*) override { ++ops; }
    void drawImage(VXImage const*, VXRect) override { ++ops; }
    void drawText(VXRect, char const*, float) override { ++ops; }
    // State setters are left uncounted, so ops holds drawing calls alone.
    void setFillColor(VXColor const&) override {}
    void setFillGradient(VXColor const&, VXColor const&, float) override {}
    void setLineColor(VXColor const&) override {}
    void setTextColor(VXColor const&) override {}
    void setLineWidth(float) override {}
    void setLineStyle(LineStyle) override {}
    void setHorzAlign(HorzAlign) override {}
    void setVertAlign(VertAlign) override {}
    void setFont(VXFont const*) override {}
    void setLineBreak(LineBreak) override {}
    VXFont const* font() const override { return nullptr; }
    long ops = 0;
};

// 10 columns of 100 rows of 20 x 10 nodes with text.
std::unique_ptr<VXContent> makeTree()
{
    // Gives 1 root + 10 columns + 1,000 cells = 1,011 nodes, the item count that BM_ContentDrawAll
    // reports. Change both together. Cell rects start at x = 0 whatever the column; only the
    // column rects move right, by 100 each.
    auto top = std::make_unique<VXContent>(nullptr);
    top->setRect(VXRect(0, 0, 1000, 1000));
    for (int c = 0; c < 10; ++c) {
        auto* column = new VXContent(top.get());
        column->setRect(VXRect(static_cast<float>(c) * 100, 0, 100, 1000));
        for (int r = 0; r < 100; ++r) {
            auto* cell = new VXContent(column);
            cell->setRect(VXRect(0, static_cast<float>(r) * 10, 100, 10));
            cell->setBackgroundColor(colorWhite, false);
            cell->setText("cell", 0);
        }
    }
    return top;
}

void BM_FontCacheHit(benchmark::State& state)
{
    // One app for all threads: a static local is initialized once even when four threads arrive
    // together. It is never deleted, so no thread can outlive it. The arguments to font() stay the
    // same, so lookups after the first ask for a font already requested.
    static TestApp* app = new TestApp;
    for (auto _ : state)
        benchmark::DoNotOptimize(app->font(100, false, false, false));
}
BENCHMARK(BM_FontCacheHit)->Threads(1)->Threads(4);

void BM_ContentDrawAll(benchmark::State& state)
{
    TestApp app;
    auto top = makeTree();
    for (auto _ : state) {
        // A fresh context each round starts ops at zero; the dirty rect equals the content rect,
        // so nothing falls outside it.
        NullContext context(VXRect(0, 0, 1000, 1000), VXRect(0, 0, 1000, 1000));
        top->draw(&context);
        benchmark::DoNotOptimize(context.ops);
    }
    state.SetItemsProcessed(state.iterations() * 1011);
}
BENCHMARK(BM_ContentDrawAll);

void BM_ContentDrawDirtyCorner(benchmark::State& state)
{
    TestApp app;
    auto top = makeTree();
    for (auto _ : state) {
        // Only a 50 x 50 corner is dirty, against the full 1000 x 1000 above; the difference
        // between the two timings shows what the dirty rect saves.
        NullContext context(VXRect(0, 0, 1000, 1000), VXRect(0, 0, 50, 50));
        top->draw(&context);
        benchmark::DoNotOptimize(context.ops);
    }
}
BENCHMARK(BM_ContentDrawDirtyCorner);

void BM_ContentHitTest(benchmark::State& state)
{
    TestApp app;
    auto top = makeTree();
    float x = 0;
    for (auto _ : state) {
        // Walks down a diagonal so that successive hits land in different columns and rows: x runs
        // 7, 14, ... 994, then returns to 0, while y = 995 - x runs from 988 to 1, then 995. All
        // points lie inside the root's rect.
        x = x > 990 ? 0 : x + 7;
        benchmark::DoNotOptimize(top->hitTest(VXPoint(x, 995 - x)));
    }
}
BENCHMARK(BM_ContentHitTest);

void BM_TableLayout(benchmark::State& state)
{
    TestApp app;
    VXTableContent table(nullptr);
    // The texts are set once, before the timing, so the loop measures layout alone. 50 rows of 8
    // make the 400 items counted below; the texts run from "value 0" to "value 343".
    for (unsigned int r = 0; r < 50; ++r)
        for (unsigned int c = 0; c < 8; ++c)
            table.setTextByCell(r, c, "value " + std::to_string(r * c));
    for (auto _ : state)
        table.layoutContent();
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_TableLayout);

} // namespace
