// The route of a ten-hour ride at one sample per second (36,000 positions, a few missing or
// glitched) projected into the map's viewport, and the same route drawn.

#include "drawing/VXMapProjection.h"
#include "drawing/VXMapTrackContent.h"

#include "RecordingDrawingContext.h"
#include "TestApp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr unsigned int samples = 36000;
constexpr double NA = 1.7976931348623157e308;

VXVector numbers(std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageDouble, 1);
    v.setValues(0, n, values.data());
    return v;
}

// A wandering loop of about 300 km around 45 N, 10 E.
struct Route {
    VXVector latitudes;
    VXVector longitudes;
    Route()
    {
        std::vector<double> lat(samples), lon(samples);
        for (unsigned int i = 0; i < samples; ++i) {
            double const a = i * 2 * 3.141592653589793 / samples;
            lat[i] = 45.0 + 0.8 * std::sin(a) + 0.01 * std::sin(i * 0.05);
            lon[i] = 10.0 + 1.1 * std::cos(a) + 0.01 * std::cos(i * 0.07);
            if (i % 1009 == 0)
                lat[i] = NA;
            if (i % 4001 == 0)
                lat[i] = 91.0;
        }
        latitudes = numbers(lat);
        longitudes = numbers(lon);
    }
};

Route& route()
{
    static Route r;
    return r;
}

// The viewport the map panel gives this route in a 1000 x 700 interior.
void fit(VXMapTrackContent& track)
{
    track.setRect(VXRect(0, 0, 1000, 700));
    unsigned int const zoom = 7;
    double const scale = 1.0;
    track.setViewport(zoom, -lon2x(8.8, zoom), -lat2y(45.9, zoom), scale);
}

void BM_MapTrackLayout(benchmark::State& state)
{
    TestApp app;
    Route& r = route();
    VXMapTrackContent track(nullptr, r.latitudes, r.longitudes);
    fit(track);
    for (auto _ : state) {
        track.layoutContent();
        benchmark::DoNotOptimize(track.points().data());
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_MapTrackLayout)->Unit(benchmark::kMicrosecond);

void BM_MapTrackDraw(benchmark::State& state)
{
    TestApp app;
    Route& r = route();
    VXMapTrackContent track(nullptr, r.latitudes, r.longitudes);
    fit(track);
    track.layoutContent();
    for (auto _ : state) {
        RecordingDrawingContext dc(VXRect(0, 0, 1000, 700), VXRect(0, 0, 1000, 700));
        track.draw(&dc);
        benchmark::DoNotOptimize(dc.ops().size());
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_MapTrackDraw)->Unit(benchmark::kMicrosecond);

} // namespace
