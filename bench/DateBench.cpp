/*
 * Measures the date code in both directions, serial to calendar fields and back, then comparing
 * and sorting date-times and sorting a file list. Input that a benchmark needs is built before its
 * timed loop and derived from the loop index alone, so runs see the same data. Results pass
 * through DoNotOptimize, which keeps the compiler from dropping the work.
 */
#include "runtime/VXDateTime.h"
#include "runtime/VXFileList.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

VXTime timeOfDay(unsigned int milliseconds)
{
    VXTime time;
    // Wraps at the 86,400,000 ms of a day, so any count gives a time within one day: 104,729,000
    // becomes 18,329,000, which is 05:05:29.
    time.setTime(milliseconds % 86400000u);
    return time;
}

// Calendar fields of every day serial of the calendar, in bulk.
void BM_DateSerialToCalendar(benchmark::State& state)
{
    for (auto _ : state) {
        unsigned int sum = 0;
        for (unsigned int serial = 0; serial <= VXDate::lastSerial; ++serial) {
            unsigned int y, m, d, wd;
            VXDate::computeDate(serial, y, m, d, wd);
            sum += y + m + d + wd;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Both ends of the serial range are visited, zero included, hence the one added.
    state.SetItemsProcessed(int64_t(state.iterations()) * (VXDate::lastSerial + 1));
}
BENCHMARK(BM_DateSerialToCalendar);

void BM_DateCalendarToSerial(benchmark::State& state)
{
    struct Ymd {
        unsigned int y, m, d;
    };
    // The fields are worked out before timing starts, so the loop measures computeSerial and not
    // the conversion that feeds it.
    std::vector<Ymd> days;
    days.reserve(VXDate::lastSerial + 1);
    for (unsigned int serial = 0; serial <= VXDate::lastSerial; ++serial) {
        VXDate const date(serial);
        days.push_back({date.year(), date.month(), date.day()});
    }
    for (auto _ : state) {
        unsigned int sum = 0;
        for (Ymd const& day : days) {
            unsigned int serial = 0;
            VXDate::computeSerial(day.y, day.m, day.d, serial);
            sum += serial;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(days.size()));
}
BENCHMARK(BM_DateCalendarToSerial);

// Ordering comparisons of date-times, as sorting workouts by start does.
void BM_DateTimeCompare(benchmark::State& state)
{
    std::vector<VXDateTime> values;
    // 7919 shares no factor with 9000, so the 4096 dates all differ and jump about: serial 30000
    // is followed by 37919 and 36838. Neighbours are therefore told apart by date, not by hour.
    for (unsigned int i = 0; i < 4096; ++i)
        values.emplace_back(VXDate(30000 + (i * 7919) % 9000), VXTime(((i * 104729u) % 86400u) / 3600, 0, 0, 0));
    for (auto _ : state) {
        unsigned int earlier = 0;
        for (size_t i = 1; i < values.size(); ++i)
            earlier += values[i - 1] < values[i];
        benchmark::DoNotOptimize(earlier);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size() - 1));
}
BENCHMARK(BM_DateTimeCompare);

// Sorting a season of workouts by their start.
void BM_DateTimeSortWorkouts(benchmark::State& state)
{
    std::vector<VXDateTime> starts;
    for (unsigned int i = 0; i < 5000; ++i)
        starts.emplace_back(VXDate(36000 + (i * 7919) % 6000), timeOfDay(i * 104729u));
    for (auto _ : state) {
        // A fresh copy for each iteration, since sorting an already sorted vector would measure
        // something else; the copy is part of the time.
        std::vector<VXDateTime> sorted = starts;
        std::sort(sorted.begin(), sorted.end(), [](VXDateTime const& a, VXDateTime const& b) { return a < b; });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(starts.size()));
}
BENCHMARK(BM_DateTimeSortWorkouts);

// The import folder's files, newest first by the date-time in their names.
void BM_FileListSortByWorkoutDate(benchmark::State& state)
{
    VXFileList files;
    for (unsigned int i = 0; i < 5000; ++i) {
        // Whole seconds, because the name carries nothing finer than seconds.
        VXDateTime const when(VXDate(36000 + (i * 7919) % 6000), timeOfDay(((i * 104729u) % 86400u) * 1000));
        char name[160];
        std::snprintf(name, sizeof name, "/Users/someone/Library/ZYL4/Data Store/Import/Athlete %u_%04u_%02u_%02u_%02u_%02u_%02u%s.fit",
                      i % 3, when.year(), when.month(), when.day(), when.hour(), when.minute(), when.second(),
                      i % 5 == 0 ? "#1" : "");
        files.emplace_back(name, 1000, when, VXFileAttributes::RegularFile);
    }
    for (auto _ : state) {
        VXFileList sorted = files;
        sorted.sortDescendingByWorkoutDate();
        benchmark::DoNotOptimize(&sorted);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
}
BENCHMARK(BM_FileListSortByWorkoutDate);

} // namespace
