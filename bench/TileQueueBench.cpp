// A map that shows thousands of tiles asks for each of them, and a redraw before the downloads
// end asks for all of them again: the tile queue takes every tile once, four downloads run and
// the rest wait, and each tile asked is checked against those waiting and running. The
// downloads are held at the dispatch, so only the queue's own work is measured.
//
// The held downloads need the application to be the program's only one: run it alone
// (scripts/bench TileQueue); after a benchmark that left an application of its own it is skipped.

#include "TestApp.h"

#include "drawing/VXTileQueue.h"
#include "drawing/VXTileThread.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

class HeldDownloadsApp : public TestApp {
public:
    void dispatchWorkerFunction(unsigned int (*worker)(VXThread*), VXThread* thread) override
    {
        std::lock_guard<std::mutex> guard(_heldMutex);
        _held.emplace_back(worker, thread);
    }
    // Ends the held downloads before they fetch anything; the queue deletes them later.
    void endHeld()
    {
        std::vector<std::pair<unsigned int (*)(VXThread*), VXThread*>> held;
        {
            std::lock_guard<std::mutex> guard(_heldMutex);
            held.swap(_held);
        }
        for (auto const& [worker, thread] : held) {
            thread->quitNoWait();
            worker(thread);
        }
    }

private:
    std::mutex _heldMutex;
    std::vector<std::pair<unsigned int (*)(VXThread*), VXThread*>> _held;
};

HeldDownloadsApp* heldDownloadsApp()
{
    static HeldDownloadsApp* const app = theVXPlatform() ? nullptr : new HeldDownloadsApp;
    return app && theVXPlatform() == app ? app : nullptr;
}

void BM_TileQueueAskTwice(benchmark::State& state)
{
    HeldDownloadsApp* app = heldDownloadsApp();
    if (!app || VXTileQueue::applicationQueue() != app->tileQueue()) {
        state.SkipWithError("another application runs: run this benchmark alone");
        return;
    }
    auto const tiles = static_cast<unsigned int>(state.range(0));
    unsigned int const side = 128;
    std::vector<std::string> paths;
    for (unsigned int i = 0; i < tiles; ++i)
        paths.push_back("/home/rider/.config/ZYL4/tiles/15/" + std::to_string(17000 + i % side) + "/" +
                        std::to_string(11000 + i / side) + ".jpg");
    VXTileQueue* queue = app->tileQueue();
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass)
            for (unsigned int i = 0; i < tiles; ++i)
                new VXTileThread(15, 17000 + i % side, 11000 + i / side, paths[i]); // the queue owns it
        state.PauseTiming();
        if (queue->waiting() + queue->running() != tiles)
            state.SkipWithError("a tile was taken twice or lost");
        queue->stop();
        app->endHeld();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * tiles);
}

} // namespace

BENCHMARK(BM_TileQueueAskTwice)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
