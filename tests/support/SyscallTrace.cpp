/*
 * Runs work in a forked child and stops it with ptrace at the entry and exit of its system calls.
 * At an entry the call is classed and its paths are read from the child's memory or from /proc; at
 * the matching exit the system's answer is added and the record is appended. A picked call either
 * ends the child at once or is replaced by an invalid one whose answer is rewritten at the exit.
 * The work's report comes back through a pipe, which the parent reads only after tracing has
 * ended.
 */
#include "SyscallTrace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>

namespace {

// The exit status by which the child says that it could not be traced; after the work returns it
// exits only with 0 or 1.
constexpr int kTraceRefused = 111;
// The parent empties the pipe only once the child has ended, so the report must fit the pipe's
// buffer, or the child would block in write while the parent waits for it.
constexpr std::size_t kMaxReport = 4096;

// A string of the child's memory, read a page at a time so that no read crosses into a page
// the child has not mapped.
std::string childString(pid_t child, unsigned long long address)
{
    std::string text;
    char chunk[256];
    while (text.size() < PATH_MAX) {
        unsigned long long const at = address + text.size();
        // At an address 4000 bytes into a page only 96 bytes are asked for, not 256; the next read
        // then starts on the page boundary.
        std::size_t const toPageEnd = 4096 - static_cast<std::size_t>(at % 4096);
        std::size_t const want = std::min(sizeof chunk, toPageEnd);
        iovec local{chunk, want};
        iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(at)), want};
        ssize_t const got = ::process_vm_readv(child, &local, 1, &remote, 1, 0);
        // An address that cannot be read ends the string with what was gathered so far; when that
        // is nothing, callOf drops the call for its empty path.
        if (got <= 0)
            break;
        // A length below what was read means that the terminator lies in this chunk; an equal one
        // means that the string goes on.
        std::size_t const length = ::strnlen(chunk, static_cast<std::size_t>(got));
        text.append(chunk, length);
        if (length < static_cast<std::size_t>(got))
            break;
    }
    return text;
}

// What the child's descriptor names: a path, or "pipe:[…]" and the like.
std::string childDescriptor(pid_t child, unsigned long long fd)
{
    std::string const link = "/proc/" + std::to_string(child) + "/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    ssize_t const length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// Opening an existing file for writing counts as a creation too; a plain read-only open has none
// of these bits.
bool creates(unsigned long long flags)
{
    return (flags & (O_CREAT | O_WRONLY | O_RDWR)) != 0;
}

// The call the child enters, when it is one recorded; false for any other.
bool callOf(pid_t child, __ptrace_syscall_info const& info, SyscallTrace::Call& call)
{
    auto const& args = info.entry.args;
    long const nr = static_cast<long>(info.entry.nr);
    using Kind = SyscallTrace::Kind;
    // The tracer reuses one record for the whole run; without the reset, a rename's target would
    // remain in the calls after it.
    call = {};
    if (nr == SYS_openat && creates(args[2])) {
        call.kind = Kind::Create;
        call.path = childString(child, args[1]);
#ifdef SYS_open
    } else if (nr == SYS_open && creates(args[1])) {
        // Some architectures have only the newer calls that take a folder descriptor, so the older
        // numbers are compiled in where they exist.
        call.kind = Kind::Create;
        call.path = childString(child, args[0]);
#endif
#ifdef SYS_creat
    } else if (nr == SYS_creat) {
        call.kind = Kind::Create;
        call.path = childString(child, args[0]);
#endif
    } else if (nr == SYS_write || nr == SYS_pwrite64 || nr == SYS_writev || nr == SYS_pwritev) {
        call.kind = Kind::Write;
        // A write names no path, only a descriptor; for a pipe the link reads "pipe:[…]", which
        // the test for a leading slash at the end turns away.
        call.path = childDescriptor(child, args[0]);
    } else if (nr == SYS_fsync || nr == SYS_fdatasync) {
        call.kind = Kind::Sync;
        call.path = childDescriptor(child, args[0]);
#ifdef SYS_rename
    } else if (nr == SYS_rename) {
        call.kind = Kind::Rename;
        call.path = childString(child, args[0]);
        call.target = childString(child, args[1]);
#endif
#ifdef SYS_renameat
    } else if (nr == SYS_renameat) {
        call.kind = Kind::Rename;
        call.path = childString(child, args[1]);
        call.target = childString(child, args[3]);
#endif
    } else if (nr == SYS_renameat2) {
        call.kind = Kind::Rename;
        call.path = childString(child, args[1]);
        call.target = childString(child, args[3]);
#ifdef SYS_unlink
    } else if (nr == SYS_unlink) {
        call.kind = Kind::Remove;
        call.path = childString(child, args[0]);
#endif
    } else if (nr == SYS_unlinkat) {
        call.kind = Kind::Remove;
        call.path = childString(child, args[1]);
    } else {
        return false;
    }
    // Descriptors of pipes and terminals are no files of the work's.
    return !call.path.empty() && call.path[0] == '/';
}

// Makes the call the child is entering do nothing; false where this cannot be done.
bool skipCall(pid_t child)
{
#if defined(__x86_64__)
    user_regs_struct regs {};
    if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0)
        return false;
    // No system call has the number -1, so the kernel does nothing and reports an unknown call;
    // failCall replaces that answer at the exit.
    regs.orig_rax = static_cast<unsigned long long>(-1);
    return ::ptrace(PTRACE_SETREGS, child, nullptr, &regs) == 0;
#else
    (void)child;
    return false;
#endif
}

// Gives the call the child leaves the answer of a failure.
void failCall(pid_t child, int failure)
{
#if defined(__x86_64__)
    user_regs_struct regs {};
    if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0)
        return;
    // The kernel returns an error as its negated number: for a failure of 28 the register holds
    // -28, from which the C library makes a result of -1 and an errno of 28.
    regs.rax = static_cast<unsigned long long>(-static_cast<long long>(failure));
    ::ptrace(PTRACE_SETREGS, child, nullptr, &regs);
#else
    (void)child;
    (void)failure;
#endif
}

} // namespace

bool SyscallTrace::run(std::function<bool(std::string& report)> const& work,
                       std::function<bool(Call const&)> const& at, Action action, int failure)
{
    // One object can run several pieces of work; each run starts with empty results.
    _calls.clear();
    _succeeded = _killed = false;
    _report.clear();
    _why.clear();
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        _why = "no pipe";
        return false;
    }
    // Only the calling thread lives on in the child, so a lock that another thread holds at this
    // moment stays locked for the work.
    pid_t const child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        _why = "no child process";
        return false;
    }
    if (child == 0) {
        ::close(channel[0]);
        // The child asks to be traced and then stops itself, so the parent can set its options
        // before the work makes its first call.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(kTraceRefused);
        ::raise(SIGSTOP);
        std::string report;
        bool ok = false;
        try {
            ok = work(report);
        } catch (std::exception const& e) {
            report = e.what();
        }
        report.resize(std::min(report.size(), kMaxReport));
        // A write may take only part of the report, so the rest is sent in further rounds.
        for (std::size_t sent = 0; sent < report.size();) {
            ssize_t const n = ::write(channel[1], report.data() + sent, report.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        // No exit handlers: the child's work ends here, as the test process's own would not.
        ::_exit(ok ? 0 : 1);
    }
    ::close(channel[1]);
    bool const traced = trace(child, at, action, failure);
    // With the parent's write end closed above and the child gone, the read meets the end of the
    // pipe instead of waiting.
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        _report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    return traced;
}

// The result tells whether tracing worked, not whether the work did: a child that exits with 1 or
// dies of a signal still gives true.
bool SyscallTrace::trace(pid_t child, std::function<bool(Call const&)> const& at, Action action, int failure)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == kTraceRefused)
            _why = "this system lets no process be traced";
        else
            _why = "the child did not stop to be traced";
        return false;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    // picked stays set after the first choice, so only one call is acted on; failing lasts from
    // the skipped entry to its exit; entered says that pending holds a recorded call awaiting its
    // answer.
    bool picked = false;
    bool failing = false;
    bool entered = false;
    Call pending;
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) != 0) {
            _why = "the child could not be resumed";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        signal = 0;
        if (::waitpid(child, &status, 0) != child) {
            _why = "the child was lost";
            return false;
        }
        if (WIFEXITED(status)) {
            _succeeded = WEXITSTATUS(status) == 0;
            return true;
        }
        if (WIFSIGNALED(status)) {
            // Its work failed, and says so here.
            _why = "the child ended by signal " + std::to_string(WTERMSIG(status));
            return true;
        }
        if (!WIFSTOPPED(status))
            continue;
        // The option PTRACE_O_TRACESYSGOOD adds 0x80 to the stops of system calls: they show 0x85,
        // where a real SIGTRAP shows 5 and is passed on.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal of the child's own goes on to it.
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info {};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) {
            _why = "the system tells nothing of the child's calls";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            entered = callOf(child, info, pending);
            if (!entered)
                continue;
            // Every call is shown to `at`, also after its pick: it may act as another program
            // would meanwhile (remove a file the child is about to reach).
            if (at && at(pending) && !picked) {
                picked = true;
                if (action == Action::Kill) {
                    // The call was never made, so its record keeps the result 0 and is added here,
                    // as no exit will follow.
                    _calls.push_back(pending);
                    ::kill(child, SIGKILL);
                    // Another stop may be reported before the kill takes effect; waiting for the
                    // real end also leaves no zombie.
                    while (::waitpid(child, &status, 0) == child && !WIFSIGNALED(status) && !WIFEXITED(status))
                        ;
                    _killed = true;
                    return true;
                }
                // The answer can be set only at the exit, because the kernel writes its own result
                // there after this stop.
                failing = skipCall(child);
                if (!failing) {
                    _why = "no call can be made to fail here";
                    ::kill(child, SIGKILL);
                    ::waitpid(child, &status, 0);
                    return false;
                }
            }
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && entered) {
            entered = false;
            if (failing) {
                failing = false;
                failCall(child, failure);
                pending.result = -failure;
            } else {
                pending.result = static_cast<long>(info.exit.rval);
            }
            // Records join the list at their exit; a child that dies inside a call leaves that
            // call out, except for the picked one above.
            _calls.push_back(pending);
        }
    }
}

// To find the next match, pass the last index plus one; a start beyond the end gives
// calls().size() as well.
std::size_t SyscallTrace::find(Kind kind, std::string const& path, std::size_t from) const
{
    for (std::size_t i = from; i < _calls.size(); ++i) {
        Call const& call = _calls[i];
        if (call.kind == kind && (kind == Kind::Rename ? call.target : call.path) == path)
            return i;
    }
    return _calls.size();
}
