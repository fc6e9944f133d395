#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Runs a step in a child process that this one traces, and records, in order, the calls by which
// the child changes files or waits for the disk. What a write asked of the system is seen
// without a hook in the code under test; and the child can be ended at the entry of any such
// call, as a kill or a power loss ends a run, or that call made to fail.
class SyscallTrace {
public:
    enum class Kind { Create, Write, Sync, Rename, Remove };
    struct Call {
        Kind kind = Kind::Write;
        // The file or folder: as named for a creation, a rename's source or a removal; as the
        // descriptor names it (links followed) for a write or a sync.
        std::string path;
        // A rename's new name.
        std::string target;
        // The system's answer: 0 or more when it succeeded, minus the cause when it failed.
        long result = 0;
    };
    // What becomes of the child at the first call that `at` picks: ended as it enters the call
    // (recorded last, never made), or the call not made but answered with the failure given.
    enum class Action { Kill, Fail };

    // Runs work in a child process and waits for its end. Calls on paths only are recorded
    // (writes to a pipe are not). The work may put up to 4 KiB into report, handed back when it
    // returns. False when the child cannot be traced here (why() says why); a child that ends by
    // a signal of its own has not succeeded (why() names the signal). `at` sees every call as the
    // child enters it, also once one was picked, so it may act meanwhile as another program would.
    bool run(std::function<bool(std::string& report)> const& work, std::function<bool(Call const&)> const& at = {},
             Action action = Action::Kill, int failure = 0);

    std::vector<Call> const& calls() const { return _calls; }
    // The work returned true.
    bool succeeded() const { return _succeeded; }
    // The child was ended at a call that `at` picked, before its work returned.
    bool killed() const { return _killed; }
    std::string const& report() const { return _report; }
    std::string const& why() const { return _why; }
    // The first call from `from` on of the kind whose path (for a rename: its target) is path;
    // calls().size() when there is none.
    std::size_t find(Kind kind, std::string const& path, std::size_t from = 0) const;

private:
    bool trace(pid_t child, std::function<bool(Call const&)> const& at, Action action, int failure);

    std::vector<Call> _calls;
    bool _succeeded = false;
    bool _killed = false;
    std::string _report;
    std::string _why;
};
