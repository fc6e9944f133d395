/*
 * Runs four reader threads against one workout while the main thread adds, deletes and replaces
 * its ranges and frames. Readers own the copies they get and check that each one is consistent in
 * itself, since its source may vanish at any moment. The main thread makes 400 steps, then sets
 * the stop flag and joins the readers before the workout is destroyed.
 */
#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Times start at 1, so the sum over any non-empty frame is positive, which the readers rely on.
VXDataFrame* samples(std::string const& channel, unsigned int rows)
{
    auto* frame = new VXDataFrame();
    VXVector* time = frame->createVector(kTIME, rows, 0);
    VXVector* values = frame->createVector(channel, rows, 0);
    for (unsigned int i = 0; i < rows; ++i) {
        time->add(i + 1);
        values->add(i % 400);
    }
    return frame;
}

// Chart threads read the ranges and frames of a workout while its own thread adds, changes and
// deletes them. Readers go through the copy operations; under ASan (and TSan, built by hand) no
// reader may touch a freed range or frame.
TEST(WorkoutConcurrency, ChartThreadsReadWhileTheMainThreadEdits)
{
    DocumentTestApp app;
    TestWorkoutDocument workout("/data/a/2020/ride.zyl4");
    workout.addFrame(samples(kPOWER, 600));
    workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, 0, 600, true));

    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&workout, &stop, &reads, r] {
            long local = 0;
            // The minimum of 200 rounds holds even if the edits finish before a thread gets going;
            // four readers thus make at least 800 reads.
            while (!stop.load(std::memory_order_relaxed) || local < 200) {
                // Every third round asks for the whole workout, the others for range13 to range52.
                // The offset r makes the threads ask for different laps in the same round.
                std::string const key = (local % 3 == 0) ? rALL : "range" + std::to_string(13 + (local + r) % 40);
                std::unique_ptr<VXRangeItemBase> range(workout.copyRangeByTag(key));
                // Null is a normal answer here, as the range may be deleted or not yet added.
                if (range) {
                    EXPECT_EQ(range->tag(), key);
                }
                std::unique_ptr<VXRangeItemBase> selection(workout.copyRangeByTag(rTRANSIENT));
                if (selection) {
                    EXPECT_GE(selection->length(), 0);
                }
                std::unique_ptr<VXDataFrame> frame(workout.copyFrameWithVector(local % 2 ? kPOWER : kCADENCE));
                if (frame) {
                    VXVector const* time = frame->vectorByName(kTIME);
                    // A failed assertion returns from this lambda only, so the thread ends without
                    // adding its rounds to the total.
                    ASSERT_NE(time, nullptr);
                    double sum = 0;
                    for (unsigned int i = 0; i < time->length(); ++i)
                        sum += time->value(i);
                    EXPECT_GT(sum, 0);
                }
                // The results are dropped; the calls are here to walk the shared lists during the
                // edits.
                workout.rangeTags();
                workout.countRangesWithTag(rDEVICE);
                workout.rangeVisible("range20");
                std::vector<std::string> names;
                workout.vectorNames(names);
                ++local;
            }
            reads += local;
        });
    }

    for (int step = 0; step < 400; ++step) {
        auto* lap = new VXWorkoutRangeItem("Lap", workout.uniqueRangeTag(), step, 10, true);
        lap->addTag(rDEVICE);
        lap->setMinMxAvg(kPOWER, 0, 400, 200);
        // The workout takes ownership only of a range it accepts.
        if (!workout.addWorkoutRange(lap))
            delete lap;
        // Integer division makes steps 0, 3 and 6 aim at range13, range14 and range16, so some
        // laps go and others stay.
        if (step % 3 == 0)
            workout.deleteRangeByTag("range" + std::to_string(13 + step / 2));
        workout.setSportType(step % 2 ? "Run" : "Road Bike");
        workout.setTransientRange(step, step % 7);
        // Cadence comes at steps 0, 5, 10 and goes at 2, 7, 12, so it is absent whenever it is
        // added again.
        if (step % 5 == 0) {
            workout.addFrame(samples(kCADENCE, 300));
        } else if (step % 5 == 2) {
            workout.deleteVector(kCADENCE);
        }
        // Happens at steps 99, 199, 299 and 399. Until the refill is done, readers may find no
        // range or frame at all.
        if (step % 100 == 99) {
            workout.clearDocument();
            workout.addFrame(samples(kPOWER, 600));
            workout.addWorkoutRange(new VXWorkoutRangeItem("Entire Workout", rALL, 0, 600, true));
        }
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_GE(reads.load(), 800);
}

} // namespace
