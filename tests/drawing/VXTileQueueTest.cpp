#include "DrawingTestApp.h"

#include "drawing/VXTileQueue.h"
#include "drawing/VXTileThread.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tile downloads are held at the worker dispatch until the test ends them, one at a time and
// without fetching anything, so the order the queue starts them in can be read.
class HeldTileDownloadsApp : public DrawingTestApp {
public:
    void dispatchWorkerFunction(unsigned int (*worker)(VXThread*), VXThread* thread) override
    {
        std::lock_guard<std::mutex> guard(_heldMutex);
        _held.emplace_back(worker, thread);
        auto* tile = dynamic_cast<VXTileThread*>(thread);
        _started.push_back(tile ? tile->path() : std::string("?"));
    }

    // Ends the download that started first of those held; false when none is.
    bool endOldest()
    {
        std::pair<unsigned int (*)(VXThread*), VXThread*> next;
        {
            std::lock_guard<std::mutex> guard(_heldMutex);
            if (_held.empty())
                return false;
            next = _held.front();
            _held.pop_front();
        }
        // Quit before its work begins: the work returns at once and tells the queue it is done.
        next.second->quitNoWait();
        next.first(next.second);
        return true;
    }

    std::string started() const
    {
        std::lock_guard<std::mutex> guard(_heldMutex);
        std::string text;
        for (std::string const& path : _started)
            text += (text.empty() ? "" : " ") + path;
        return text;
    }

private:
    mutable std::mutex _heldMutex;
    std::deque<std::pair<unsigned int (*)(VXThread*), VXThread*>> _held;
    std::vector<std::string> _started;
};

struct TileQueueCase {
    char const* steps;   // "+x" asks for tile x; "-" ends the oldest running download; "stop", "finish", "reopen"
    char const* started; // the tiles in the order their downloads started
    size_t waiting;      // downloads waiting at the end
};

class VXTileQueueOrder : public ::testing::TestWithParam<TileQueueCase> {};

} // namespace

TEST_P(VXTileQueueOrder, StartsEachTileOnceInTheOrderAsked)
{
    TileQueueCase const& c = GetParam();
    HeldTileDownloadsApp app;
    VXTileQueue* queue = app.tileQueue();
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(VXTileQueue::applicationQueue(), queue);

    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;) {
        if (step[0] == '+')
            new VXTileThread(1, 0, 0, step.substr(1)); // the queue owns it
        else if (step == "-")
            ASSERT_TRUE(app.endOldest()) << c.steps;
        else if (step == "stop")
            queue->stop();
        else if (step == "finish")
            queue->finish();
        else if (step == "reopen")
            queue->reopen();
        else
            FAIL() << step;
        EXPECT_LE(queue->running(), VXTileQueue::maxRunning);
    }
    EXPECT_EQ(app.started(), c.started) << c.steps;
    EXPECT_EQ(queue->waiting(), c.waiting) << c.steps;

    // The held downloads end before the application finishes the queue, which waits for them.
    queue->stop();
    while (app.endOldest()) {
    }
    app.joinWorkers();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VXTileQueueOrder,
    ::testing::Values(
        TileQueueCase{"+a +b +c +d +e +f", "a b c d", 2},
        // A tile that waits or runs is not asked for again.
        TileQueueCase{"+a +b +c +d +e +f +e +f +e +a +d", "a b c d", 2},
        TileQueueCase{"+a +b +a +c +b", "a b c", 0},
        // Waiting tiles start in the order asked as running ones end.
        TileQueueCase{"+a +b +c +d +e +f +g +h - - - +i +e", "a b c d e f g", 2},
        TileQueueCase{"+a +b +c +d +e +f +g +h +i - - - - -", "a b c d e f g h i", 0},
        // A tile that went from waiting to running is still refused; once it ended it is asked anew.
        TileQueueCase{"+a +b +c +d +e - +e", "a b c d e", 0},
        TileQueueCase{"+a +b +c +d +e +e - - - - - +e +a", "a b c d e e a", 0},
        TileQueueCase{"+a - +a - +a", "a a a", 0},
        // Stopping drops the waiting tiles, which may be asked for again; running ones still count.
        TileQueueCase{"+a +b +c +d +e +f stop +e +f +a", "a b c d", 2},
        TileQueueCase{"+a +b +c +d +e +f stop - - +f +e", "a b c d f e", 0},
        // A finished queue takes nothing until it is reopened.
        TileQueueCase{"+a - finish +b reopen +b +a", "a b a", 0}));
