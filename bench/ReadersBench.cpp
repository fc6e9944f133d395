/*
 * Times loading workouts from memory: a recorded SRM file, a ZRM round trip and a service JSON
 * text. Each benchmark first creates the application object, then prepares its bytes or its source
 * workout outside the timed loop. Within the loop a new document reads through a VXMemoryReader,
 * so no disk access for the input is measured and no samples pile up from earlier passes.
 */
#include "TestApp.h"
#include "TestWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXJSON.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Created at the first call and kept for the rest of the process: the object is not deleted, so no
// destructor runs at exit, when other statics may be gone already.
TestApp& readersApp()
{
    static TestApp* const instance = new TestApp;
    return *instance;
}

// The real SRM ride: about 8700 one-second samples.
void BM_SRMImportRealRide(benchmark::State& state)
{
    readersApp();
    std::ifstream in(std::string(ZYL4_DATA_DIR) + "/srm/2009_12_21_05_42_14.srm", std::ios::binary);
    std::string const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing file leaves the stream unreadable and bytes empty; the return is needed because
    // SkipWithError does not leave the function.
    if (bytes.empty()) {
        state.SkipWithError("real SRM file not found");
        return;
    }
    for (auto _ : state) {
        TestWorkoutDocument workout;
        // The reader is given a pointer into bytes, which therefore has to outlive it.
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()),
                              static_cast<unsigned int>(bytes.size()), "ride.srm");
        std::string error;
        benchmark::DoNotOptimize(workout.loadDocumentSRM(&reader, error));
    }
}
BENCHMARK(BM_SRMImportRealRide)->Unit(benchmark::kMillisecond);

// A one-hour ride with six channels exported as ZRM, then read back.
void BM_ZRMExportAndRead(benchmark::State& state)
{
    readersApp();
    unsigned const n = 3600;
    TestWorkoutDocument workout;
    auto* frame = new VXDataFrame();
    std::vector<double> time(n), values(n);
    for (unsigned i = 0; i < n; ++i) {
        time[i] = i + 1;
        values[i] = 100 + i % 200;
    }
    frame->createVector(kTIME, n, n)->setValues(0, n, time.data());
    for (std::string const* name : {&kPOWER, &kHEARTRATE, &kCADENCE, &kSPEED, &kALTITUDE, &kTEMPERATURE})
        frame->createVector(*name, n, n)->setValues(0, n, values.data());
    workout.addFrame(frame);
    for (auto _ : state) {
        // Both halves are timed together. The writer has to stay alive until the load is done, as
        // the reader is built on its data.
        VXMemoryWriter writer("ride.zrm");
        workout.writeDocumentAsZRM(&writer);
        VXMemoryReader reader(writer.data(), writer.size(), "ride.zrm");
        TestWorkoutDocument back;
        std::string error;
        benchmark::DoNotOptimize(back.loadDocumentZRM(&reader, error));
    }
}
BENCHMARK(BM_ZRMExportAndRead)->Unit(benchmark::kMillisecond);

// A one-hour service workout with five channels, as the sync hands it to the JSON reader.
void BM_ServiceJSONWorkoutLoad(benchmark::State& state)
{
    readersApp();
    json::Array channels;
    for (char const* name : {"Power", "HeartRate", "Cadence", "Speed", "Distance"})
        channels.push_back(json::Value(name));
    json::Array samples;
    for (int i = 0; i < 3600; ++i) {
        // The order of the values has to match that of the channel names above. For i = 0 they are
        // 100, 120, an empty value, 9.5 and 0, at offset 1000.
        json::Array values;
        values.push_back(100 + i % 200);
        values.push_back(120 + i % 40);
        values.push_back(i % 7 == 0 ? json::Value() : json::Value(90));
        values.push_back(9.5 + (i % 10) / 10.0);
        values.push_back(10.0 * i);
        json::Object sample;
        sample["millisecondOffset"] = 1000 * (i + 1);
        sample["values"] = values;
        samples.push_back(sample);
    }
    json::Object flat;
    flat["channelSet"] = channels;
    flat["samples"] = samples;
    json::Object detail;
    detail["workoutId"] = 1;
    detail["flatSamples"] = flat;
    json::Object workout;
    workout["workoutId"] = 1;
    workout["startTime"] = "2024-03-02T08:15:00";
    workout["detaildata"] = detail;
    // Serialized once before the loop, so the passes measure reading only.
    std::string const text = json::Serialize(workout);
    for (auto _ : state) {
        TestWorkoutDocument document;
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(text.data()),
                              static_cast<unsigned int>(text.size()), "Doe_Jo_2024_03_02_08_15_00.json");
        std::string error;
        benchmark::DoNotOptimize(document.loadDocumentJSON(&reader, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ServiceJSONWorkoutLoad)->Unit(benchmark::kMillisecond);

} // namespace
