// The workout step's own work between requests: reading a service workout list (ids, starts and
// window), ordering both sides for the merges, and the duplicate scan of a new service workout
// over an athlete's whole workout cache.

#include "athlete/VXWorkoutCacheItem.h"
#include "runtime/VXJSON.h"
#include "setup/VXQuenlorThreadWorkouts.h"

#include <benchmark/benchmark.h>

#include <list>
#include <set>
#include <string>

namespace {

// A list reply of count workouts, one a day from 2020-01-01, in the service's own order.
json::Value const& serviceList(int count)
{
    static std::string text;
    static json::Value list;
    static int made = 0;
    if (made != count) {
        text = "[";
        VXDate day(2020, 1, 1);
        for (int i = 0; i < count; ++i, day += 1) {
            VXDateTime const start(day, VXTime(7, 30, 0, 0));
            text += (i ? "," : "") + std::string(R"({"workoutId":)") + std::to_string(100000 - i) +
                    R"(,"startTime":")" + start.displayISO() + R"(","title":"Ride","totalTime":1.5})";
        }
        text += "]";
        list = json::Deserialize(text);
        made = count;
    }
    return list;
}

void BM_ReadServiceWorkoutList(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    json::Value const& list = serviceList(count);
    for (auto _ : state) {
        std::set<int> seen;
        std::list<VXQuenlorServiceWorkout> kept;
        readServiceWorkoutList(list, VXDate(2020, 1, 1), VXDate(2040, 1, 1), seen, kept);
        kept.sort([](VXQuenlorServiceWorkout const& a, VXQuenlorServiceWorkout const& b) { return a.id < b.id; });
        kept.sort([](VXQuenlorServiceWorkout const& a, VXQuenlorServiceWorkout const& b) { return a.start < b.start; });
        benchmark::DoNotOptimize(kept.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadServiceWorkoutList)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// One new service workout tested against a cache of that many workouts, none a duplicate.
void BM_DuplicateScan(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    std::vector<VXWorkoutCacheItem> cache(count);
    VXDate day(2010, 1, 1);
    for (int i = 0; i < count; ++i, day += 1) {
        cache[i].setDateTime(VXDateTime(day, VXTime(6, 0, 0, 0)));
        cache[i].setQlWorkoutId(i + 1);
        cache[i].setAllRangeLength(3600);
    }
    VXQuenlorServiceWorkout remote;
    remote.id = 999999;
    remote.start = VXDateTime(VXDate(2012, 6, 1), VXTime(18, 0, 0, 0));
    for (auto _ : state) {
        bool duplicate = false;
        for (VXWorkoutCacheItem const& item : cache)
            duplicate = duplicate || isDuplicateOfServiceWorkout(item, remote);
        benchmark::DoNotOptimize(duplicate);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DuplicateScan)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
