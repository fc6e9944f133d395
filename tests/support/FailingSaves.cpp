/*
 * Holds one process-wide failure setting behind a mutex: constructing a FailingSaves turns it on,
 * destroying it turns it off, and fails tests a document and path against it.
 */
#include "FailingSaves.h"

#include "runtime/VXMemoryWriter.h"
#include "workout/VXDocumentBase.h"

#include <mutex>
#include <system_error>

namespace {

struct Failing {
    std::mutex mutex;
    bool active = false;
    int cause = 0;
    std::string under;
    std::size_t largerThan = 0;
};

Failing& failing()
{
    static Failing state;
    return state;
}

} // namespace

FailingSaves::FailingSaves(int cause, std::string under, std::size_t largerThan)
{
    Failing& state = failing();
    std::lock_guard<std::mutex> const lock(state.mutex);
    state.active = true;
    state.cause = cause;
    state.under = std::move(under);
    state.largerThan = largerThan;
}

FailingSaves::~FailingSaves()
{
    Failing& state = failing();
    std::lock_guard<std::mutex> const lock(state.mutex);
    state.active = false;
}

bool FailingSaves::fails(VXDocumentBase& document, std::string const& path, std::string& error)
{
    Failing& state = failing();
    int cause = 0;
    std::size_t largerThan = 0;
    {
        std::lock_guard<std::mutex> const lock(state.mutex);
        if (!state.active || path.empty())
            return false;
        // The next character must be '/', so "/a/b" covers "/a/b/c" but not "/a/bc".
        bool const inside = path == state.under ||
                            (path.size() > state.under.size() && path.compare(0, state.under.size(), state.under) == 0 &&
                             path[state.under.size()] == '/');
        if (!inside)
            return false;
        cause = state.cause;
        largerThan = state.largerThan;
    }
    // Runs on copies, so the lock is not held while the document writes itself. The trial write to
    // memory measures the size: exactly largerThan bytes still passes, while a trial that fails
    // counts as a failed save.
    if (largerThan > 0) {
        VXMemoryWriter writer(path);
        if (document.writeDocument(&writer) && writer.size() <= largerThan)
            return false;
    }
    // As the file writer words it.
    error = "The file \"" + path + "\" cannot be written: " + std::system_category().message(cause) + ".";
    document.setWriteFailure(cause);
    return true;
}
