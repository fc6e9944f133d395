#pragma once

#include "vocabulary/VXFileMark.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Which files of the import folder have settled. A program that opens a file anew for each piece
// it writes holds it open only for moments, so between two pieces no lease sees it; a network
// file system's client cannot tell another machine's writer at all. A file that no lease can
// answer for, that lies on a network file system, or that was written less than recentAge ago is
// taken only once its mark (identity, size, times) stayed the same across the settle wait, and
// the import looks again after the read. The wait is once per run: every file is first seen as
// the run lists the folder, and the wait runs for all of them together. A file open for writing
// waits for the next import at once, as does one that changed at every look; the program's own
// copies into the folder are taken at once.
class VXImportSettle {
public:
    enum class State {
        // Taken at once, or settled.
        Ready,
        // Not lain the wait unchanged yet: looked at again later in the run.
        Settling,
        // Open for writing, or changed at every look: waits for the next import.
        Written,
    };
    // Seconds since its last write within which a file must settle. Far above the settle wait and
    // the coarsest file times (2 s on FAT); a time ahead of the clock counts as recent.
    static constexpr double recentAge = 60;
    // Looks at a file that keeps changing in one run before it waits for the next import.
    static constexpr unsigned int maxLooks = 3;

    // A new run with the settle wait in seconds: nothing seen yet.
    void start(double waitSeconds);
    // Looks at each file of the folder not seen yet in this run (names relative to it).
    void see(std::string const& folder, std::vector<std::string> const& names);
    // Looks again at each file that settles and has lain the wait since it was seen: one
    // unchanged is ready, one changed settles anew from now, or after maxLooks waits for the next
    // import. With wait, first waits until every one has lain the wait (less when quit tells).
    void settle(std::string const& folder, bool wait, std::function<bool()> const& quit);
    // Ready for a name never seen.
    State state(std::string const& name) const;
    // Whether the file is still as it was when it was seen or settled; true for a name never seen
    // or a file that could not be looked at then.
    bool unchanged(std::string const& folder, std::string const& name) const;
    // Forgets a file, which is then seen anew when listed again.
    void forget(std::string const& name) { _seen.erase(name); }

    // A file the program itself has just written whole into the import folder (its full path):
    // while it stays as written, the import takes it at once. Any thread.
    static void writtenByProgram(std::string const& path);

private:
    struct Seen {
        VXFileMark mark;
        std::chrono::steady_clock::time_point at;
        State state = State::Ready;
        unsigned int looks = 0;
    };
    std::map<std::string, Seen> _seen;
    std::chrono::steady_clock::duration _wait{};
};
