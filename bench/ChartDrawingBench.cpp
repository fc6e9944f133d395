// Chart drawing at workout size: a ten-hour ride at one sample per second (36,000 samples) as
// plot data (extents over raw values) and as a line plot laid out into 1,000 pixel columns and
// drawn into the recording context.

#include "drawing/VXLinePlotContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "vocabulary/VXUnits.h"

#include "RecordingDrawingContext.h"
#include "TestApp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr unsigned int samples = 36000;

VXVector numbers(std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageDouble, 1);
    v.setValues(0, n, values.data());
    return v;
}

struct Ride {
    VXVector time;
    VXVector power;
    Ride()
    {
        std::vector<double> t(samples), p(samples);
        for (unsigned int i = 0; i < samples; ++i) {
            t[i] = i;
            // Every 997th sample, starting with row 0, is the largest finite double, 37 in all.
            // The others stay between 100 and 400 (220 plus or minus 120, plus 0 to 60), inside
            // the 0 to 500 scale of the line plot below.
            p[i] = i % 997 == 0 ? 1.7976931348623157e308 : 220 + 120 * std::sin(i * 0.013) + (i * 7919 % 61);
        }
        time = numbers(t);
        power = numbers(p);
    }
};

Ride const& ride()
{
    // Built on the first call and kept for the whole run, so both benchmarks plot the same data,
    // and both call this before their timed loop.
    static Ride const r;
    return r;
}

void BM_PlotData(benchmark::State& state)
{
    TestApp app;
    Ride const& r = ride();
    for (auto _ : state) {
        // Constructed anew in each round, so the building of the plot data is timed; a plot kept
        // outside the loop would leave only the maxY() read.
        VXPlotContent plot(nullptr, "power", "all", colorRed, r.time, r.power, nullPoint);
        benchmark::DoNotOptimize(plot.maxY());
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_PlotData)->Unit(benchmark::kMicrosecond);

void BM_LinePlotTenHours(benchmark::State& state)
{
    TestApp app;
    Ride const& r = ride();
    VXUnits const seconds("BENCHSECONDS", 0, "s", 1);
    VXUnits const watts("BENCHWATTS", 0, "W", 1);
    VXContent facet(nullptr);
    auto* xAxis = new VXXAxisGraphContent(&facet, seconds);
    // Axes are set up once, before the timing. With 36,000 samples over a plot 1,000 wide, 36
    // samples share a pixel column.
    xAxis->setMinScale(0);
    xAxis->setMaxScale(samples);
    xAxis->setRect(VXRect(0, 0, 1001, 0));
    xAxis->layoutContent();
    auto* yAxis = new VXYAxisGraphContent(&facet, watts);
    yAxis->setMinScale(0);
    yAxis->setMaxScale(500);
    yAxis->setRect(VXRect(0, 0, 0, 301));
    yAxis->layoutContent();
    auto* plot = new VXLinePlotContent(&facet, "power", "all", colorRed, "solid", "thin", "none", "small",
                                       r.time, r.power, nullPoint);
    xAxis->addPlot(plot);
    yAxis->addPlot(plot);
    plot->setRect(VXRect(0, 0, 1000, 300));

    size_t points = 0;
    size_t segments = 0;
    bool const drawing = state.range(0) != 0;
    for (auto _ : state) {
        plot->layoutContent();
        // Layout only: the count comes from the plot's own points, and the rest of the round,
        // context included, is skipped.
        if (!drawing) {
            points = plot->linePoints().size();
            benchmark::DoNotOptimize(points);
            continue;
        }
        RecordingDrawingContext dc(VXRect(0, 0, 1000, 300), VXRect(0, 0, 1000, 300));
        plot->draw(&dc);
        auto const lines = dc.opsOfKind(RecordingDrawingContext::Lines);
        points = lines.empty() ? 0 : lines[0].points.size();
        segments = 0;
        // A piece of n points has n - 1 segments, so pieces of 5, 1 and 3 points add 4 + 0 + 2 =
        // 6. The size is unsigned, so without the test an empty piece would wrap to a huge count.
        for (auto const& piece : lines.empty() ? std::vector<std::vector<VXPoint>>() : lines[0].segments())
            segments += piece.size() > 1 ? piece.size() - 1 : 0;
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    if (drawing)
        state.counters["segments"] = static_cast<double>(segments);
    state.SetItemsProcessed(state.iterations() * samples);
}
// Argument 0: layout only; 1: layout and drawing into the recording context.
BENCHMARK(BM_LinePlotTenHours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
