// A map that shows thousands of tiles asks for each of them, and a redraw before the downloads
// end asks for all of them again: the tile queue takes every tile once, four downloads run and
// the rest wait, and each tile asked is checked against those waiting and running. The four
// running downloads never end here, so only the queue's own work is measured.

#include "TestApp.h"

#include "drawing/VXTileQueue.h"
#include "drawing/VXTileThread.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_TileQueueAskTwice(benchmark::State& state)
{
    if (!theVXPlatform())
        new TestApp; // kept for the program's life, as the other benchmarks keep theirs
    // The tiles join this queue only, not the application's.
    VXTileQueue* const applicationQueue = VXTileQueue::applicationQueue();
    VXTileQueue::setApplicationQueue(nullptr);
    {
        VXTileQueue queue;
        // Downloads whose work has run (quit before it fetched anything) before the queue starts
        // them: starting them again does nothing, so they hold the running places for good.
        for (unsigned int i = 0; i < VXTileQueue::maxRunning; ++i) {
            auto* held = new VXTileThread(15, 0, i, "/held/" + std::to_string(i));
            held->quitNoWait();
            held->run();
            held->wait();
            queue.add(held);
        }
        auto const tiles = static_cast<unsigned int>(state.range(0));
        unsigned int const side = 128;
        std::vector<std::string> paths;
        for (unsigned int i = 0; i < tiles; ++i)
            paths.push_back("/home/rider/.config/ZYL4/tiles/15/" + std::to_string(17000 + i % side) + "/" +
                            std::to_string(11000 + i / side) + ".jpg");
        for (auto _ : state) {
            for (int pass = 0; pass < 2; ++pass)
                for (unsigned int i = 0; i < tiles; ++i)
                    queue.add(new VXTileThread(15, 17000 + i % side, 11000 + i / side, paths[i]));
            state.PauseTiming();
            if (queue.waiting() != tiles || queue.running() != VXTileQueue::maxRunning)
                state.SkipWithError("a tile was taken twice or lost");
            // Drops the waiting tiles; the held ones stay.
            queue.stop();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 2 * tiles);
    }
    VXTileQueue::setApplicationQueue(applicationQueue);
}

} // namespace

BENCHMARK(BM_TileQueueAskTwice)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
