#include "BrevloApplication.h"
#include "BVDocumentController.h"
#include "BVStoreLock.h"
#include "FileWrites.h"
#include "ForeignListener.h"
#include "ShellTestApp.h"
#include "TestData.h"
#include "UnwritableFile.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXTargetClones.h"
#include "runtime/VXThread.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXWorkoutDocument.h"

#include <QApplication>
#include <QMessageBox>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// The program itself, started as a person starts it: user folders of its own (so its instance
// socket and data store are its own too) and no display. The program is the shipped one, or the
// same built with the settings only tests give (ZYL4_TEST_PROGRAM).
class ProgramRuns {
public:
    explicit ProgramRuns(std::string root, std::string program = ZYL4_PROGRAM)
        : _root(std::move(root)), _program(std::move(program))
    {
        std::filesystem::create_directories(_root + "/home");
        std::filesystem::create_directories(_root + "/tmp");
        std::filesystem::create_directories(_root + "/runtime");
        ::chmod((_root + "/runtime").c_str(), 0700);
    }
    ~ProgramRuns()
    {
        // A run a failed test left behind goes with it.
        for (pid_t const pid : _running) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (std::thread& copier : _copiers)
            copier.join();
        for (auto const& [pid, reader] : _undrained)
            ::close(reader);
    }

    // What a start given Output::Undrained writes goes into a pipe that nobody reads; this fills
    // that pipe up, through a way in of its own that does not wait, so the next write of the
    // program blocks. False when it could not be filled.
    bool fillOutput(pid_t pid)
    {
        auto const it = _undrained.find(pid);
        if (it == _undrained.end())
            return false;
        std::string const way = "/proc/self/fd/" + std::to_string(it->second);
        int const writer = ::open(way.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0)
            return false;
        std::string const block(4096, 'x');
        bool full = false;
        // A pipe holds at most a megabyte unless its owner raised the limit.
        for (int i = 0; i < 4096 && !full; ++i) {
            ssize_t const written = ::write(writer, block.data(), block.size());
            full = written < 0 && errno == EAGAIN;
            if (written < 0 && !full)
                break;
        }
        ::close(writer);
        return full;
    }

    std::string settingsPath() const { return _root + "/home/.config/ZYL4/ZYL4.zyl4settings"; }
    std::string log() const { return read(_root + "/home/.local/state/ZYL4/zyl4.log"); }
    // Whether a start made here still runs.
    bool anyRunning()
    {
        for (pid_t const pid : std::vector<pid_t>(_running))
            ended(pid, std::chrono::milliseconds(0));
        return !_running.empty();
    }
    // What the start numbered so wrote on its standard output and error.
    std::string output(int start) const { return read(_root + "/out-" + std::to_string(start) + ".txt"); }

    // The process, or -1 when it could not be started; with a limit, no file it writes may
    // grow past that many bytes (ulimit -f), and the signal of such a write is as the system
    // leaves it. The settings are added to its environment.
    // Undrained: into a pipe that nobody reads (fillOutput fills it); Full: the same pipe, full
    // before the program starts.
    enum class Output { File, Undrained, Full };
    pid_t start(std::vector<std::string> const& arguments = {}, rlim_t fileSizeLimit = RLIM_INFINITY,
                std::map<std::string, std::string> const& settings = {}, Output output = Output::File)
    {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            std::string const text = *entry;
            std::string::size_type const equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        variables["HOME"] = _root + "/home";
        variables["XDG_CONFIG_HOME"] = _root + "/home/.config";
        variables["XDG_STATE_HOME"] = _root + "/home/.local/state";
        variables["XDG_DATA_HOME"] = _root + "/home/.local/share";
        variables["XDG_CACHE_HOME"] = _root + "/home/.cache";
        variables["XDG_RUNTIME_DIR"] = _root + "/runtime";
        variables["TMPDIR"] = _root + "/tmp";
        variables["QT_QPA_PLATFORM"] = "offscreen";
        variables.erase("DBUS_SESSION_BUS_ADDRESS");
        // What Qt leaves for good at exit is not this test's subject.
        variables["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
        // A quit its bound cuts ends the process without joining its workers, on purpose; races
        // are still reported.
        if (auto const tsan = variables.find("TSAN_OPTIONS"); tsan != variables.end())
            tsan->second += ":report_thread_leaks=0";
        for (auto const& [name, value] : settings)
            variables[name] = value;
        std::vector<std::string> texts;
        for (auto const& [name, value] : variables)
            texts.push_back(name + "=" + value);
        std::vector<char*> environment;
        for (std::string& text : texts)
            environment.push_back(text.data());
        environment.push_back(nullptr);
        std::string program = _program;
        std::vector<std::string> words = arguments;
        std::vector<char*> argv{program.data()};
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::string const out = _root + "/out-" + std::to_string(_starts++) + ".txt";
        bool const undrained = output == Output::Undrained || output == Output::Full;
        if (fileSizeLimit != RLIM_INFINITY || undrained) {
            // What it writes goes through a pipe, which the limit does not cut: a sanitizer's
            // report comes whole.
            int channel[2];
            if (::pipe2(channel, O_CLOEXEC) != 0)
                return -1;
            if (output == Output::Full && !fill(channel[1])) {
                ::close(channel[0]);
                ::close(channel[1]);
                return -1;
            }
            // Only calls that are safe in the child of a process with threads, before the exec.
            pid_t const child = ::fork();
            if (child < 0) {
                ::close(channel[0]);
                ::close(channel[1]);
                return -1;
            }
            if (child == 0) {
                int const input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                struct rlimit limit {};
                limit.rlim_cur = fileSizeLimit;
                limit.rlim_max = fileSizeLimit;
                struct sigaction byDefault {};
                byDefault.sa_handler = SIG_DFL;
                if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(channel[1], 1) < 0 || ::dup2(channel[1], 2) < 0 ||
                    ::sigaction(SIGXFSZ, &byDefault, nullptr) != 0 ||
                    (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0))
                    ::_exit(127);
                ::execve(program.c_str(), argv.data(), environment.data());
                ::_exit(127);
            }
            ::close(channel[1]);
            if (undrained) {
                remember(child);
                _undrained[child] = channel[0];
                return child;
            }
            // Ends once the process and all that share its output have ended.
            _copiers.emplace_back([from = channel[0], out] {
                std::ofstream file(out, std::ios::binary | std::ios::trunc);
                char buffer[4096];
                for (;;) {
                    ssize_t const got = ::read(from, buffer, sizeof buffer);
                    if (got < 0 && errno == EINTR)
                        continue;
                    if (got <= 0)
                        break;
                    file.write(buffer, got);
                    file.flush();
                }
                ::close(from);
            });
            remember(child);
            return child;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        int const spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        remember(pid);
        return pid;
    }

    // Waits until the log holds the text that many times; false when the process ended first or
    // the wait, far beyond a start's, ran out.
    bool waitForLog(pid_t pid, std::string const& text, int times = 1)
    {
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            if (count(log(), text) >= times)
                return true;
            if (ended(pid, std::chrono::milliseconds(50)))
                return false;
        }
        return false;
    }

    // Waits at most that long for the process to end; true when it ended by itself, its status in
    // *status.
    bool ended(pid_t pid, std::chrono::milliseconds bound, int* status = nullptr)
    {
        auto const until = std::chrono::steady_clock::now() + bound;
        for (;;) {
            int result = 0;
            if (::waitpid(pid, &result, WNOHANG) == pid) {
                std::erase(_running, pid);
                _ended[pid] = result;
            }
            if (auto const it = _ended.find(pid); it != _ended.end()) {
                if (status)
                    *status = it->second;
                return true;
            }
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // What became of the process numbered so, the start that made it, what it wrote and the log's
    // last lines: what a failed wait for a start needs to be understood.
    std::string report(pid_t pid, int start)
    {
        std::string text = "start " + std::to_string(start) + " (process " + std::to_string(pid) + ") ";
        int status = 0;
        if (!ended(pid, std::chrono::milliseconds(0), &status))
            text += "still runs";
        else if (WIFEXITED(status))
            text += "exited with status " + std::to_string(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            text += "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + sigabbrev(WTERMSIG(status)) + ")";
        else
            text += "ended with wait status " + std::to_string(status);
        std::string const out = output(start);
        text += out.empty() ? std::string("; it wrote nothing") : "; it wrote:\n" + out;
        return text + "\nthe log's last lines:\n" + logTail(30);
    }

    // The log's last lines, at most that many.
    std::string logTail(int lines) const
    {
        std::string const text = log();
        if (text.empty())
            return "(no log)\n";
        std::string::size_type from = text.size();
        // A last line without its line break counts as one.
        if (text.back() == '\n')
            --from;
        for (int i = 0; i < lines && from > 0; ++i) {
            std::string::size_type const before = text.rfind('\n', from - 1);
            if (before == std::string::npos) {
                from = 0;
                break;
            }
            from = before;
        }
        return text.substr(from == 0 ? 0 : from + 1);
    }

    static int count(std::string const& text, std::string const& part)
    {
        int found = 0;
        for (std::string::size_type at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }

private:
    // Fills the pipe through its writing end, which is left waiting as a launcher's is.
    static bool fill(int writer)
    {
        int const flags = ::fcntl(writer, F_GETFL);
        if (flags < 0 || ::fcntl(writer, F_SETFL, flags | O_NONBLOCK) != 0)
            return false;
        std::string const block(4096, 'x');
        bool full = false;
        for (int i = 0; i < 4096 && !full; ++i) {
            ssize_t const written = ::write(writer, block.data(), block.size());
            full = written < 0 && errno == EAGAIN;
            if (written < 0 && !full)
                break;
        }
        return ::fcntl(writer, F_SETFL, flags) == 0 && full;
    }

    // A new process: what an ended one of the same number left (the system reuses numbers) is
    // not its own.
    void remember(pid_t pid)
    {
        _ended.erase(pid);
        _running.push_back(pid);
    }

    static std::string sigabbrev(int signal)
    {
        char const* name = ::sigabbrev_np(signal);
        return name ? std::string("SIG") + name : std::string("unknown");
    }

    static std::string read(std::string const& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string _root;
    std::string _program;
    std::vector<pid_t> _running;
    std::map<pid_t, int> _undrained;
    std::map<pid_t, int> _ended;
    std::vector<std::thread> _copiers;
    int _starts = 0;
};

// A quit held by an alert or a thread that never stops never ends; one that goes on ends within
// seconds, more on a loaded machine whose processes wait for a core: the bound only ends the wait.
constexpr std::chrono::seconds quitBound{60};

// ThreadSanitizer takes every signal itself and runs the program's handler only as the thread
// that took it enters or leaves a call it counts as blocking; a thread waiting on a lock does
// neither, so a signal to a main thread that waits on a lock held for good is never handled.
#ifdef VX_THREAD_SANITIZER
constexpr bool signalsWaitOnLocks = true;
#else
constexpr bool signalsWaitOnLocks = false;
#endif

// The settings of those user folders and a data store named by them, made through this process's
// application object as start-up makes them; the store's home path. Asked for, the athlete has a
// workout, whose path it gives.
std::string makeStore(ProgramRuns const& runs, std::string const& store, std::string* workout = nullptr)
{
    BVApp* app = theApp();
    std::string error;
    VXSettingsDocument* settings = app->newSettingsDocument(runs.settingsPath(), error);
    EXPECT_NE(settings, nullptr) << error;
    if (!settings)
        return std::string();
    app->setSettingsDocument(settings);
    settings->setDataDirectory(store);
    std::filesystem::create_directories(store);
    std::string const homePath = settings->homeDocumentPath();
    settings->setDocumentModified(true);
    EXPECT_TRUE(settings->saveDocument(error)) << error;
    VXHomeDocument* home = app->newHomeDocument(homePath, error);
    EXPECT_NE(home, nullptr) << error;
    if (home) {
        // An athlete not yet seen: the window that lists it marks it seen, so the home document
        // has changes to save when the program quits.
        VXAthleteDocument* athlete = home->newAthlete("Smith", "John");
        if (workout) {
            VXWorkoutDocument* added = athlete->addWorkout(VXDateTime(2013, 5, 1, 8, 0, 0, 0));
            EXPECT_NE(added, nullptr);
            if (added) {
                *workout = added->absolutePath();
                added->safeCloseDocument();
            }
            athlete->setDocumentModified(true);
            EXPECT_TRUE(athlete->saveDocument(error)) << error;
        }
        athlete->safeCloseDocument();
        home->safeCloseDocument();
    }
    app->setSettingsDocument(nullptr);
    settings->safeCloseDocument();
    for (int i = 0; i < 4000 && !app->documentController().documents().empty(); ++i)
        QTest::qWait(5);
    app->documentController().discardAll();
    // The program takes the store over.
    BVStoreLock::release();
    return homePath;
}

// After the quit, a new start is the program again, not a hand-over to one that is ending; it
// is then ended as a person's log-out ends it.
void expectANewStartRuns(ProgramRuns& runs, int startNumber, std::string const& startedText, int timesBefore)
{
    // Beside a program that still runs, a start is handed to it: that is no new start.
    ASSERT_FALSE(runs.anyRunning()) << "an earlier start still runs\n" << runs.logTail(30);
    pid_t const again = runs.start();
    ASSERT_GT(again, 0);
    bool const started = runs.waitForLog(again, startedText, timesBefore + 1);
    EXPECT_EQ(runs.output(startNumber).find("running already"), std::string::npos)
        << "a new start was handed to the program that quit";
    ASSERT_TRUE(started) << "the new start did not run: " << runs.report(again, startNumber);
    ::kill(again, SIGTERM);
    int status = 0;
    EXPECT_TRUE(runs.ended(again, quitBound, &status))
        << "the new start did not end on the signal: " << runs.report(again, startNumber);
}

// An import that only stops a while after it was asked to.
class SlowImport : public VXThread {
public:
    SlowImport() : VXThread("importfiles") {}
    ~SlowImport() override { wait(); }
    unsigned int thread() override
    {
        while (!isQuit())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        done = true;
        return 0;
    }
    std::atomic<bool> done{false};
};

} // namespace

// A log-out while the home document cannot be saved: the failure is logged, no alert holds the
// quit, and the instance's name is free for the next start.
TEST(ShutDown, TheProgramEndsOnTheSignalWhenItsStoreCannotBeSaved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProgramRuns runs(folder.filePath("user").toStdString());
    std::string const home = makeStore(runs, folder.filePath("Store").toStdString());
    ASSERT_FALSE(home.empty());
    {
        UnwritableFile const unwritable(home);
        if (!unwritable.holds())
            GTEST_SKIP() << "the home file cannot be made unwritable here (" << unwritable.how()
                         << "): the save cannot be made to fail";

        pid_t const pid = runs.start();
        ASSERT_GT(pid, 0);
        // The window's first document already saves the home document; its failure shows an
        // alert, which the quit ends too.
        ASSERT_TRUE(runs.waitForLog(pid, "Saving " + home + " failed"))
            << "the home document was not saved: " << runs.report(pid, 0);
        int const failuresBefore = ProgramRuns::count(runs.log(), "Saving " + home + " failed");

        ::kill(pid, SIGTERM);
        int status = 0;
        bool const gone = runs.ended(pid, quitBound, &status);
        std::string const log = runs.log();
        EXPECT_TRUE(gone) << "the program was still there " << quitBound.count() << " s after the signal\n" << log;
        std::string::size_type const begun = log.find("Shutting down.");
        ASSERT_NE(begun, std::string::npos) << "the signal began no quit\n" << log;
        std::string const quit = log.substr(begun);
        EXPECT_GT(ProgramRuns::count(log, "Saving " + home + " failed"), failuresBefore)
            << "the quit did not try to save the home document\n" << log;
        EXPECT_EQ(quit.find("Message: "), std::string::npos) << "the quit showed an alert\n" << quit;
        if (gone) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(pid, 0);
            EXPECT_NE(quit.find("App is shut down."), std::string::npos) << quit;
        }
    }
    expectANewStartRuns(runs, 1, "features are enabled", 1);
}

// Under a file size limit (ulimit -f) that the log passes at start, a write past the limit fails
// as a full file does and the program goes on, rather than ending at once of SIGXFSZ; it then
// ends on the signal of a log-out as ever.
TEST(ShutDown, TheProgramOutlivesAFileSizeLimit)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProgramRuns runs(folder.filePath("user").toStdString());
    ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());
    // The log passes it within its first lines.
    constexpr rlim_t limit = 256;
    std::string const logPath = folder.filePath("user").toStdString() + "/home/.local/state/ZYL4/zyl4.log";

    pid_t const pid = runs.start({}, limit);
    ASSERT_GT(pid, 0);
    // The log fills up to the limit: the next line is a write past it.
    auto logSize = [&logPath] {
        std::error_code ec;
        uintmax_t const size = std::filesystem::file_size(logPath, ec);
        return ec ? uintmax_t(0) : size;
    };
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool ended = false;
    while (!ended && logSize() < limit && std::chrono::steady_clock::now() < until)
        ended = runs.ended(pid, std::chrono::milliseconds(50), &status);
    ASSERT_FALSE(ended) << "the program ended at start: " << runs.report(pid, 0);
    ASSERT_EQ(logSize(), limit) << runs.log();

    // Its quit writes more lines, each past the limit.
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(runs.ended(pid, quitBound, &status)) << "the program was still there after the signal: "
                                                     << runs.report(pid, 0);
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the program ended of SIGXFSZ";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(pid, 0);
    EXPECT_EQ(logSize(), limit);
}

// A log-out while a new user's first-run wizard shows: the program ends as the wizard's Cancel
// ends it, and the next start is the program again.
TEST(ShutDown, TheProgramEndsOnTheSignalDuringTheFirstRunWizard)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProgramRuns runs(folder.filePath("user").toStdString());

    pid_t const pid = runs.start();
    ASSERT_GT(pid, 0);
    // Logged once the wizard shows.
    ASSERT_TRUE(runs.waitForLog(pid, "no announcements are watched")) << runs.report(pid, 0);
    ASSERT_NE(runs.log().find("No data store yet"), std::string::npos) << runs.log();

    ::kill(pid, SIGTERM);
    int status = 0;
    bool const gone = runs.ended(pid, quitBound, &status);
    EXPECT_TRUE(gone) << "the program was still there " << quitBound.count()
                      << " s after the signal: " << runs.report(pid, 0);
    if (gone) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(pid, 0);
    }
    EXPECT_NE(runs.log().find("App is shut down."), std::string::npos) << runs.log();

    expectANewStartRuns(runs, 1, "No data store yet", 1);
}

// A log-out while a modal dialog shows over the window: the dialog ends as its close box ends it,
// and so does the program. The dialogs are those a later start hands over: the question a link
// asks and the page that takes a device file.
TEST(ShutDown, TheProgramEndsOnTheSignalDuringAModalDialog)
{
    std::string const device = testdata::path("fit/Activity.fit");
    struct Case {
        char const* dialog;
        std::string handedOver;
        // Logged once the dialog shows; empty when nothing is, and a while is given instead.
        char const* shownText;
    };
    std::vector<Case> const cases = {
        {"the question of a link", "zyl4://example.com/charts/Short.zyl4chart", "Message: Import the chart"},
        {"the page of a device file", device, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.dialog);
        if (c.handedOver.empty()) {
            std::cout << "shared data not present: the case of " << c.dialog << " is skipped\n";
            continue;
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ProgramRuns runs(folder.filePath("user").toStdString());
        ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());

        pid_t const pid = runs.start();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(runs.waitForLog(pid, "features are enabled")) << runs.report(pid, 0);
        pid_t const later = runs.start({c.handedOver});
        ASSERT_GT(later, 0);
        ASSERT_TRUE(runs.ended(later, std::chrono::seconds(30))) << "the later start did not end: "
                                                                 << runs.report(later, 1);
        ASSERT_NE(runs.output(1).find("running already"), std::string::npos) << runs.report(later, 1);
        if (*c.shownText)
            ASSERT_TRUE(runs.waitForLog(pid, c.shownText)) << runs.report(pid, 0);
        else
            QTest::qWait(2000);

        ::kill(pid, SIGTERM);
        int status = 0;
        bool const gone = runs.ended(pid, quitBound, &status);
        EXPECT_TRUE(gone) << "the program was still there " << quitBound.count()
                          << " s after the signal: " << runs.report(pid, 0);
        if (gone) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(pid, 0);
        }
        EXPECT_NE(runs.log().find("App is shut down."), std::string::npos) << runs.log();

        expectANewStartRuns(runs, 2, "features are enabled", 1);
    }
}

// A main thread that serves nothing any more (as one waiting on a lock it holds) never reads the
// signal: the program still ends on it, after the bound the quit has, or at once on a second one.
// Either way it ends as a signal's end, not as a quit that went through. The watch that ends it
// waits on nothing, also when its standard error is a full pipe that nobody drains. The bound
// never cuts a save under way: before the saves' own bound, only a second signal ends a main
// thread stuck in one.
// Another local user listens at the program's socket for later starts, where the program's own
// run left it, or at the name it had in the shared temporary folder: a start given a link and a
// file sends that listener nothing, is not ended by it, and runs as the program.
TEST(ShutDown, AStartIsNeverHandedToAnotherUsersSocket)
{
    std::string const ride = "/nonexistent/ride.fit";
    for (bool const atTheOldName : {false, true}) {
        SCOPED_TRACE(atTheOldName ? "at the name in the temporary folder" : "at the program's own name");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        std::string const user = folder.filePath("user").toStdString();
        ProgramRuns runs(user);
        ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());

        // The program's own run shows where it listens.
        pid_t const first = runs.start();
        ASSERT_GT(first, 0);
        ASSERT_TRUE(runs.waitForLog(first, "features are enabled")) << runs.report(first, 0);
        std::string socketName;
        for (auto const& entry : std::filesystem::directory_iterator(user + "/runtime"))
            if (entry.is_socket() && entry.path().filename().string().starts_with("ZYL4-links-"))
                socketName = entry.path().filename().string();
        ASSERT_FALSE(socketName.empty()) << "the program listens outside its runtime folder";
        ::kill(first, SIGTERM);
        ASSERT_TRUE(runs.ended(first, quitBound)) << runs.report(first, 0);

        std::string const taken = user + (atTheOldName ? "/tmp/" : "/runtime/") + socketName;
        std::filesystem::remove(taken);
        ForeignListener listener(taken, true, true);
        ASSERT_TRUE(listener.listening());
        pid_t const later = runs.start({"zyl4://example.com/charts/Mine.zyl4chart", ride});
        ASSERT_GT(later, 0);
        // It starts up as the program itself.
        bool const started = runs.waitForLog(later, "Starting up ZYL4", 2) && !runs.ended(later, std::chrono::seconds(2));
        listener.stop();
        EXPECT_EQ(listener.bytes(), 0) << "the other user was sent the start's link and file";
        EXPECT_EQ(runs.output(1).find("running already"), std::string::npos) << runs.report(later, 1);
        ASSERT_TRUE(started) << "the start did not open its own window: " << runs.report(later, 1);
        ::kill(later, SIGTERM);
        EXPECT_TRUE(runs.ended(later, quitBound)) << runs.report(later, 1);
    }
}

// Where the session gives no runtime folder (ssh, a container) and another user made the start's
// name in the shared temporary folder first, open to all or as a link to a folder of theirs: the
// program listens in a folder of the person's own instead, so a later start hands its file over
// and ends, and nothing is put into the other user's folder.
TEST(ShutDown, ALaterStartHandsOverWhereAnotherUserTookTheSharedName)
{
    for (bool const asLink : {false, true}) {
        SCOPED_TRACE(asLink ? "the name a link to another user's folder" : "the name another user's folder");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        std::string const user = folder.filePath("user").toStdString();
        ProgramRuns runs(user);
        ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());
        std::string const taken = user + "/tmp/ZYL4-" + std::to_string(::getuid());
        std::string const theirs = asLink ? folder.filePath("theirs").toStdString() : taken;
        std::filesystem::create_directories(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), otherUser, otherUser), 0);
        ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
        if (asLink)
            std::filesystem::create_directory_symlink(theirs, taken);
        std::string const notes = folder.filePath("notes.txt").toStdString();
        std::ofstream(notes) << "not a workout";
        std::map<std::string, std::string> const noRuntimeFolder{{"XDG_RUNTIME_DIR", ""}};

        pid_t const first = runs.start({}, RLIM_INFINITY, noRuntimeFolder);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(runs.waitForLog(first, "features are enabled")) << runs.report(first, 0);
        pid_t const later = runs.start({notes}, RLIM_INFINITY, noRuntimeFolder);
        ASSERT_GT(later, 0);
        int status = 0;
        ASSERT_TRUE(runs.ended(later, std::chrono::seconds(30), &status))
            << "the later start did not end: " << runs.report(later, 1);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(later, 1);
        EXPECT_NE(runs.output(1).find("running already"), std::string::npos) << runs.report(later, 1);
        EXPECT_TRUE(runs.waitForLog(first, notes + ": Unable to recognize the contents of that file."))
            << "the running program was not handed the file: " << runs.report(first, 0);

        EXPECT_TRUE(std::filesystem::is_empty(theirs)) << "the program put its socket in another user's folder";
        std::string const own = user + "/home/.local/state/ZYL4/instance";
        struct stat ownStatus {};
        ASSERT_EQ(::lstat(own.c_str(), &ownStatus), 0) << "no folder of the person's own: " << runs.logTail(20);
        EXPECT_TRUE(S_ISDIR(ownStatus.st_mode) && (ownStatus.st_mode & 07777) == 0700) << "the folder is open to others";
        bool listens = false;
        for (auto const& entry : std::filesystem::directory_iterator(own))
            listens = listens || (entry.is_socket() && entry.path().filename().string().starts_with("ZYL4-links-"));
        EXPECT_TRUE(listens) << "the program does not listen in the person's own folder";

        ::kill(first, SIGTERM);
        EXPECT_TRUE(runs.ended(first, quitBound)) << runs.report(first, 0);
    }
}

TEST(ShutDown, ASignalEndsTheProgramWhoseMainThreadIsStuck)
{
    struct Case {
        char const* what;
        char const* boundSeconds;
        // "1", or "save" for a main thread stuck in a save.
        char const* stall;
        int signal;
        int sent;
        // Logged before the second signal goes.
        char const* secondAfter;
        ProgramRuns::Output output;
        char const* endText;
        // Whether the next start is tried too (the sweep of a cut save's temporary).
        bool startAgain;
    };
    // The second signal's case has a bound far beyond the wait here: only that signal can end it.
    std::vector<Case> const cases = {
        {"one signal", "2", "1", SIGTERM, 1, "", ProgramRuns::Output::File,
         "The quit did not end within 2 s of the signal: the program ends now", true},
        {"two signals", "3600", "1", SIGTERM, 2, "A quit signal came", ProgramRuns::Output::File,
         "A second quit signal came: the program ends now", true},
        {"a closed terminal's signal", "2", "1", SIGHUP, 1, "", ProgramRuns::Output::File,
         "The quit did not end within 2 s of the signal: the program ends now", false},
        {"one signal, the standard error a full pipe", "2", "1", SIGTERM, 1, "", ProgramRuns::Output::Undrained,
         "The quit did not end within 2 s of the signal: the program ends now", false},
        {"a save under way past the bound", "1", "save", SIGTERM, 2, "while a save is under way",
         ProgramRuns::Output::File, "A second quit signal came: the program ends now", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ProgramRuns runs(folder.filePath("user").toStdString(), ZYL4_TEST_PROGRAM);
        ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());

        pid_t const pid = runs.start({}, RLIM_INFINITY,
                                     {{"ZYL4_QUIT_BOUND_SECONDS", c.boundSeconds}, {"ZYL4_TEST_STALL_MAIN_THREAD", c.stall}},
                                     c.output);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(runs.waitForLog(pid, "The main thread stalls")) << runs.report(pid, 0);
        if (c.output == ProgramRuns::Output::Undrained)
            ASSERT_TRUE(runs.fillOutput(pid)) << "the pipe of the standard error could not be filled";
        ::kill(pid, c.signal);
        if (c.sent > 1) {
            // Signals of one kind that wait together are one: the second goes once the first came.
            ASSERT_TRUE(runs.waitForLog(pid, c.secondAfter)) << runs.report(pid, 0);
            ASSERT_FALSE(runs.ended(pid, std::chrono::milliseconds(0))) << "the bound cut a save under way";
            ::kill(pid, c.signal);
        }
        int status = 0;
        ASSERT_TRUE(runs.ended(pid, quitBound, &status))
            << "the program was still there " << quitBound.count() << " s after the signal: " << runs.report(pid, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal) << runs.report(pid, 0);
        std::string const log = runs.log();
        EXPECT_NE(log.find("A quit signal came: the program ends within"), std::string::npos) << runs.report(pid, 0);
        EXPECT_NE(log.find(c.endText), std::string::npos) << runs.report(pid, 0);
        EXPECT_EQ(log.find("App is shut down."), std::string::npos) << "the stuck main thread quit";
        if (!c.startAgain)
            continue;

        // What a save the end cut short left (its temporary beside the target) goes at the next
        // start, which takes the store and ends on a signal as ever.
        std::string const left =
            folder.filePath("Store").toStdString() + "/.zyl4-" + std::to_string(pid) + "-1.tmp";
        std::ofstream(left) << "half";
        ASSERT_TRUE(std::filesystem::exists(left));
        expectANewStartRuns(runs, 1, "features are enabled", ProgramRuns::count(log, "features are enabled"));
        EXPECT_FALSE(std::filesystem::exists(left)) << "the next start left the cut save's temporary";
    }
}

// A launcher or a service that hands the program a pipe for its standard error and never reads
// it: the pipe is full before the program starts. The program still comes up, a later start
// still hands over to it and ends, and a log-out still ends it through the whole quit. (Qt says a
// few things at start-up under the test's window system, and the hand-over says its line.)
TEST(ShutDown, AStandardErrorThatNobodyReadsHoldsNothingUp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProgramRuns runs(folder.filePath("user").toStdString());
    ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());

    pid_t const pid = runs.start({}, RLIM_INFINITY, {}, ProgramRuns::Output::Full);
    ASSERT_GT(pid, 0) << "the pipe of the standard error could not be filled";
    ASSERT_TRUE(runs.waitForLog(pid, "features are enabled")) << runs.report(pid, 0);

    pid_t const later = runs.start({"zyl4://example.com/charts/Short.zyl4chart"}, RLIM_INFINITY, {},
                                   ProgramRuns::Output::Full);
    ASSERT_GT(later, 0);
    int status = 0;
    ASSERT_TRUE(runs.ended(later, std::chrono::seconds(30), &status))
        << "the later start did not end: " << runs.report(later, 1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(later, 1);
    ASSERT_TRUE(runs.waitForLog(pid, "Message: Import the chart")) << runs.report(pid, 0);

    ::kill(pid, SIGTERM);
    ASSERT_TRUE(runs.ended(pid, quitBound, &status))
        << "the program was still there " << quitBound.count() << " s after the signal: " << runs.report(pid, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(pid, 0);
    std::string const log = runs.log();
    EXPECT_NE(log.find("A quit signal came: the program ends within 15 s."), std::string::npos) << log;
    EXPECT_NE(log.find("Shutting down."), std::string::npos) << log;
    EXPECT_NE(log.find("App is shut down."), std::string::npos) << log;
}

// One signal ends the program whatever holds its quit: a worker that holds the document lock for
// good (the quit's wait for that lock is no save, so the bound goes on), the same worker in a write
// that never returns, or the main thread in such a write (saves have a bound of their own).
TEST(ShutDown, OneSignalEndsTheProgramWhateverHoldsItsQuit)
{
    struct Case {
        char const* what;
        std::map<std::string, std::string> settings;
        char const* readyText;
        char const* endText;
        bool store;
        // Whether the main thread may wait on the held lock when the signal comes: the store's
        // window takes it as it shows its first document.
        bool mainWaitsOnTheLock;
    };
    std::vector<Case> const cases = {
        {"a worker holds the document lock",
         {{"ZYL4_QUIT_BOUND_SECONDS", "2"}, {"ZYL4_SAVE_BOUND_SECONDS", "3600"}, {"ZYL4_TEST_HOLD_DOCUMENT_LOCK", "1"}},
         "A worker holds the document lock for good",
         "The quit did not end within 2 s of the signal: the program ends now", true, true},
        // No store yet (the first-run wizard): no window closes under the lock, so the quit's first
        // wait for it is its save pass's.
        {"a worker holds the document lock while the first-run wizard shows",
         {{"ZYL4_QUIT_BOUND_SECONDS", "2"}, {"ZYL4_SAVE_BOUND_SECONDS", "3600"}, {"ZYL4_TEST_HOLD_DOCUMENT_LOCK", "1"}},
         "A worker holds the document lock for good",
         "The quit did not end within 2 s of the signal: the program ends now", false, false},
        {"a worker holds the document lock in a write that never returns",
         {{"ZYL4_QUIT_BOUND_SECONDS", "1"}, {"ZYL4_SAVE_BOUND_SECONDS", "2"}, {"ZYL4_TEST_HOLD_DOCUMENT_LOCK", "save"}},
         "A worker holds the document lock for good, in a save", "The quit's saves did not end within 2 s", true, true},
        {"the main thread in a write that never returns",
         {{"ZYL4_QUIT_BOUND_SECONDS", "1"}, {"ZYL4_SAVE_BOUND_SECONDS", "2"}, {"ZYL4_TEST_STALL_MAIN_THREAD", "save"}},
         "The main thread stalls, as the test asked, in a save", "The quit's saves did not end within 2 s", true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mainWaitsOnTheLock && signalsWaitOnLocks) {
            std::cout << "under ThreadSanitizer, whose signals wait while the main thread waits on a lock: the case of "
                      << c.what << " is skipped\n";
            continue;
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ProgramRuns runs(folder.filePath("user").toStdString(), ZYL4_TEST_PROGRAM);
        if (c.store)
            ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());
        pid_t const pid = runs.start({}, RLIM_INFINITY, c.settings);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(runs.waitForLog(pid, c.readyText)) << runs.report(pid, 0);
        ::kill(pid, SIGTERM);
        int status = 0;
        ASSERT_TRUE(runs.ended(pid, quitBound, &status))
            << "one signal did not end the program within " << quitBound.count() << " s: " << runs.report(pid, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << runs.report(pid, 0);
        std::string const log = runs.log();
        EXPECT_NE(log.find(c.endText), std::string::npos) << runs.report(pid, 0);
        EXPECT_EQ(log.find("A second quit signal came"), std::string::npos) << runs.report(pid, 0);
    }
}

// A quit that its bound cuts after the quit's own save of the person's edits failed (a worker
// that never stops holds it): the loss is kept as the save fails, and the next start shows it in
// one box; once a person has answered it, the start after that shows nothing.
TEST(ShutDown, AQuitCutByItsBoundAfterAFailedSaveIsToldAtTheNextStartOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProgramRuns runs(folder.filePath("user").toStdString(), ZYL4_TEST_PROGRAM);
    ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());
    // The edited document lies in a folder of the store that takes no new file: its save fails.
    std::string const charts = folder.filePath("Store/Charts").toStdString();
    std::filesystem::create_directories(charts);
    std::string const chart = charts + "/Edited.zyl4chart";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(std::string(ZYL4_DEFAULT_LIBRARY_DIR) + "/Athlete/Calendar.zyl4chart"),
                            QString::fromStdString(chart)));
    UnwritableFile const locked(charts);
    if (!locked.holds())
        GTEST_SKIP() << "the folder could not be made to take no new file (" << locked.how() << ")";

    pid_t const cut = runs.start({}, RLIM_INFINITY,
                                 {{"ZYL4_QUIT_BOUND_SECONDS", "2"},
                                  {"ZYL4_TEST_EDIT", chart},
                                  {"ZYL4_TEST_STUCK_WORKER", "1"}});
    ASSERT_GT(cut, 0);
    ASSERT_TRUE(runs.waitForLog(cut, "The test's edit waits")) << runs.report(cut, 0);
    ASSERT_TRUE(runs.waitForLog(cut, "A worker that never stops runs")) << runs.report(cut, 0);
    ::kill(cut, SIGTERM);
    int status = 0;
    ASSERT_TRUE(runs.ended(cut, quitBound, &status)) << runs.report(cut, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << runs.report(cut, 0);
    std::string log = runs.log();
    ASSERT_NE(log.find("Saving " + chart + " failed"), std::string::npos) << runs.report(cut, 0);
    ASSERT_NE(log.find("The quit did not end within 2 s"), std::string::npos) << runs.report(cut, 0);
    ASSERT_EQ(log.find("App is shut down."), std::string::npos) << "the quit was not cut";

    // The boxes of the next starts are answered as a person would; each start ends on a signal.
    std::string const told = "Message: When ZYL4 last ended: The changes to this document could not be saved and "
                             "are lost:\\n" + chart;
    std::map<std::string, std::string> const person = {{"ZYL4_TEST_ANSWER_BOXES", "1"}};
    pid_t const next = runs.start({}, RLIM_INFINITY, person);
    ASSERT_GT(next, 0);
    ASSERT_TRUE(runs.waitForLog(next, told)) << "the next start did not tell the loss: " << runs.report(next, 1);
    ::kill(next, SIGTERM);
    ASSERT_TRUE(runs.ended(next, quitBound, &status)) << runs.report(next, 1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(next, 1);

    // The start after that: its ready line, then the quit; the loss is not told again.
    int const readyBefore = ProgramRuns::count(runs.log(), "features are enabled");
    pid_t const third = runs.start({}, RLIM_INFINITY, person);
    ASSERT_GT(third, 0);
    ASSERT_TRUE(runs.waitForLog(third, "features are enabled", readyBefore + 1)) << runs.report(third, 2);
    ::kill(third, SIGTERM);
    ASSERT_TRUE(runs.ended(third, quitBound, &status)) << runs.report(third, 2);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(third, 2);
    log = runs.log();
    EXPECT_EQ(ProgramRuns::count(log, told), 1) << runs.logTail(40);
    EXPECT_NE(log.find("App is shut down."), std::string::npos);
}

// A cut quit that could save neither the home file, which holds only what the program brought up
// to date itself, nor the person's edit: the next start tells the lost edit once, and nothing of
// the home file, which the program makes again (the next start meets the same failure itself).
TEST(ShutDown, ACutQuitLeavesTheNextStartOnlyThePersonsLoss)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProgramRuns runs(folder.filePath("user").toStdString(), ZYL4_TEST_PROGRAM);
    std::string const home = makeStore(runs, folder.filePath("Store").toStdString());
    ASSERT_FALSE(home.empty());
    std::string const charts = folder.filePath("Store/Charts").toStdString();
    std::filesystem::create_directories(charts);
    std::string const chart = charts + "/Edited.zyl4chart";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(std::string(ZYL4_DEFAULT_LIBRARY_DIR) + "/Athlete/Calendar.zyl4chart"),
                            QString::fromStdString(chart)));
    UnwritableFile const lockedHome(home);
    UnwritableFile const lockedCharts(charts);
    if (!lockedHome.holds() || !lockedCharts.holds())
        GTEST_SKIP() << "the files could not be made unwritable (" << lockedHome.how() << ")";

    pid_t const cut = runs.start({}, RLIM_INFINITY,
                                 {{"ZYL4_QUIT_BOUND_SECONDS", "2"},
                                  {"ZYL4_TEST_EDIT", chart},
                                  {"ZYL4_TEST_STUCK_WORKER", "1"}});
    ASSERT_GT(cut, 0);
    ASSERT_TRUE(runs.waitForLog(cut, "Saving " + home + " failed")) << runs.report(cut, 0);
    ASSERT_TRUE(runs.waitForLog(cut, "The test's edit waits")) << runs.report(cut, 0);
    ASSERT_TRUE(runs.waitForLog(cut, "A worker that never stops runs")) << runs.report(cut, 0);
    ::kill(cut, SIGTERM);
    int status = 0;
    ASSERT_TRUE(runs.ended(cut, quitBound, &status)) << runs.report(cut, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << runs.report(cut, 0);
    std::string log = runs.log();
    ASSERT_NE(log.find("Saving " + chart + " failed"), std::string::npos) << runs.report(cut, 0);
    ASSERT_NE(log.find("The quit did not end within 2 s"), std::string::npos) << runs.report(cut, 0);
    std::string const programs = "What ZYL4 brought up to date itself could not be saved";
    ASSERT_NE(log.find(programs), std::string::npos) << "the run told nothing of the home file\n"
                                                      << runs.report(cut, 0);

    std::string const fromLastRun = "Told at this start, from the end of the last run: ";
    std::string const lost = fromLastRun + "The changes to this document could not be saved and are lost:\\n" + chart;
    pid_t const next = runs.start({}, RLIM_INFINITY, {{"ZYL4_TEST_ANSWER_BOXES", "1"}});
    ASSERT_GT(next, 0);
    ASSERT_TRUE(runs.waitForLog(next, lost)) << "the next start did not tell the loss: " << runs.report(next, 1);
    ::kill(next, SIGTERM);
    ASSERT_TRUE(runs.ended(next, quitBound, &status)) << runs.report(next, 1);
    log = runs.log();
    EXPECT_EQ(ProgramRuns::count(log, lost), 1) << runs.logTail(40);
    EXPECT_EQ(ProgramRuns::count(log, fromLastRun + programs), 0) << runs.logTail(40);
}

// An edit whose save the quit never tried, as its bound cut the quit while it waited (a worker
// holds the document lock for good), is kept as the quit begins: the next start tells it once,
// the start after that not again. An edit the quit did save is not told, whether the bound cut
// the quit afterwards (a worker that never stops) or the quit ended by itself.
TEST(ShutDown, AnEditTheQuitNeverSavedIsToldAtTheNextStartOnceAndASavedOneNever)
{
    struct Case {
        char const* what;
        std::map<std::string, std::string> settings;
        char const* readyText;
        bool cut;
        bool told;
    };
    std::vector<Case> const cases = {
        {"a worker takes the document lock for good as the quit begins",
         {{"ZYL4_QUIT_BOUND_SECONDS", "2"}, {"ZYL4_SAVE_BOUND_SECONDS", "3600"}, {"ZYL4_TEST_HOLD_DOCUMENT_LOCK", "quit"}},
         "The test's edit waits", true, true},
        {"the edit saved, then a worker that never stops",
         {{"ZYL4_QUIT_BOUND_SECONDS", "2"}, {"ZYL4_TEST_STUCK_WORKER", "1"}},
         "A worker that never stops runs", true, false},
        {"the edit saved, and the quit ends by itself", {}, "The test's edit waits", false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ProgramRuns runs(folder.filePath("user").toStdString(), ZYL4_TEST_PROGRAM);
        ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());
        std::string const charts = folder.filePath("Store/Charts").toStdString();
        std::filesystem::create_directories(charts);
        std::string const chart = charts + "/Edited.zyl4chart";
        ASSERT_TRUE(QFile::copy(
            QString::fromStdString(std::string(ZYL4_DEFAULT_LIBRARY_DIR) + "/Athlete/Calendar.zyl4chart"),
            QString::fromStdString(chart)));
        std::map<std::string, std::string> settings = c.settings;
        settings["ZYL4_TEST_EDIT"] = chart;
        FileWrites saves(chart);

        pid_t const quit = runs.start({}, RLIM_INFINITY, settings);
        ASSERT_GT(quit, 0);
        ASSERT_TRUE(runs.waitForLog(quit, "The test's edit waits")) << runs.report(quit, 0);
        ASSERT_TRUE(runs.waitForLog(quit, c.readyText)) << runs.report(quit, 0);
        ::kill(quit, SIGTERM);
        int status = 0;
        ASSERT_TRUE(runs.ended(quit, quitBound, &status)) << runs.report(quit, 0);
        int const expected = c.cut ? 128 + SIGTERM : 0;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected) << runs.report(quit, 0);
        std::string log = runs.log();
        ASSERT_NE(log.find("Shutting down."), std::string::npos) << "the quit did not begin: " << runs.report(quit, 0);
        ASSERT_EQ(log.find("The quit did not end within 2 s") != std::string::npos, c.cut) << runs.report(quit, 0);
        if (c.settings.contains("ZYL4_TEST_HOLD_DOCUMENT_LOCK"))
            ASSERT_NE(log.find("A worker holds the document lock for good"), std::string::npos) << runs.report(quit, 0);
        ASSERT_TRUE(std::filesystem::is_regular_file(chart));
        EXPECT_EQ(saves.written(), std::optional<bool>(!c.told)) << "whether the quit saved the edit\n"
                                                                 << runs.report(quit, 0);

        // The boxes of the next starts are answered as a person would; each start ends on a signal.
        std::string const told = "Message: When ZYL4 last ended: The changes to this document could not be "
                                 "saved and are lost:\\n" + chart;
        std::map<std::string, std::string> const person = {{"ZYL4_TEST_ANSWER_BOXES", "1"}};
        for (int start = 1; start <= 2; ++start) {
            int const readyBefore = ProgramRuns::count(runs.log(), "features are enabled");
            pid_t const next = runs.start({}, RLIM_INFINITY, person);
            ASSERT_GT(next, 0);
            ASSERT_TRUE(runs.waitForLog(next, "features are enabled", readyBefore + 1)) << runs.report(next, start);
            if (c.told && start == 1)
                EXPECT_TRUE(runs.waitForLog(next, told)) << "the next start did not tell the edit: "
                                                        << runs.report(next, start);
            ::kill(next, SIGTERM);
            ASSERT_TRUE(runs.ended(next, quitBound, &status)) << runs.report(next, start);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(next, start);
        }
        log = runs.log();
        EXPECT_EQ(ProgramRuns::count(log, told), c.told ? 1 : 0) << runs.logTail(40);
        EXPECT_EQ(ProgramRuns::count(log, "Told at this start"), c.told ? 1 : 0) << runs.logTail(40);
    }
}

namespace {

// The files of kept boxes in the state folder of those user folders.
std::vector<std::string> keptFilesIn(std::string const& state)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto const& entry : std::filesystem::directory_iterator(state, ec))
        if (entry.path().filename().string().starts_with("zyl4.untold"))
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

// An edit of a workout that cannot be written, and a quit its bound cuts: the next start tells the
// loss. That start brings the workout's file up to date itself and is ended with the box
// unanswered (by a quit signal, which closes the box, or a kill): the start after tells it again,
// and once a person has answered it, it is never told again. A cut write of the kept boxes left
// its temporary in the state folder: a start removes it.
TEST(ShutDown, ALostEditIsToldUntilAnsweredWhateverTheProgramWroteSince)
{
    for (int const signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(::sigabbrev_np(signal));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ProgramRuns runs(folder.filePath("user").toStdString(), ZYL4_TEST_PROGRAM);
        std::string workout;
        ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString(), &workout).empty());
        ASSERT_FALSE(workout.empty());
        std::optional<UnwritableFile> locked(std::in_place, workout);
        if (!locked->holds())
            GTEST_SKIP() << "the workout could not be made unwritable (" << locked->how() << ")";

        pid_t const cut = runs.start({}, RLIM_INFINITY,
                                     {{"ZYL4_QUIT_BOUND_SECONDS", "2"},
                                      {"ZYL4_TEST_EDIT", workout},
                                      {"ZYL4_TEST_STUCK_WORKER", "1"}});
        ASSERT_GT(cut, 0);
        ASSERT_TRUE(runs.waitForLog(cut, "The test's edit waits")) << runs.report(cut, 0);
        ASSERT_TRUE(runs.waitForLog(cut, "A worker that never stops runs")) << runs.report(cut, 0);
        ::kill(cut, SIGTERM);
        int status = 0;
        ASSERT_TRUE(runs.ended(cut, quitBound, &status)) << runs.report(cut, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << runs.report(cut, 0);
        ASSERT_NE(runs.log().find("Saving " + workout + " failed"), std::string::npos) << runs.report(cut, 0);
        locked.reset();
        FileWrites writes(workout);

        std::string const told = "Message: When ZYL4 last ended: The changes to this document could not be saved "
                                 "and are lost:\\n" + workout;
        pid_t const unanswered = runs.start({}, RLIM_INFINITY, {{"ZYL4_TEST_PROGRAM_WRITE", workout}});
        ASSERT_GT(unanswered, 0);
        ASSERT_TRUE(runs.waitForLog(unanswered, told)) << "the next start did not tell the loss: "
                                                       << runs.report(unanswered, 1);
        ASSERT_TRUE(runs.waitForLog(unanswered, "The program wrote " + workout + " itself"))
            << runs.report(unanswered, 1);
        ASSERT_TRUE(std::filesystem::is_regular_file(workout));
        ASSERT_EQ(writes.written(), std::optional<bool>(true)) << "the program did not write the workout";
        ::kill(unanswered, signal);
        ASSERT_TRUE(runs.ended(unanswered, quitBound, &status)) << runs.report(unanswered, 1);
        if (signal == SIGTERM)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(unanswered, 1);
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << runs.report(unanswered, 1);

        // As a write of the kept boxes leaves it when its run is cut (the first run has ended).
        std::string const state = folder.filePath("user/home/.local/state/ZYL4").toStdString();
        std::string const temporary = state + "/.zyl4-" + std::to_string(cut) + "-0.tmp";
        std::ofstream(temporary) << "ZYL4 untold 1\nB\nT ha";
        ASSERT_TRUE(std::filesystem::exists(temporary));

        std::map<std::string, std::string> const person = {{"ZYL4_TEST_ANSWER_BOXES", "1"}};
        pid_t const answered = runs.start({}, RLIM_INFINITY, person);
        ASSERT_GT(answered, 0);
        ASSERT_TRUE(runs.waitForLog(answered, told, 2)) << "the loss was not told again: " << runs.report(answered, 2);
        ::kill(answered, SIGTERM);
        ASSERT_TRUE(runs.ended(answered, quitBound, &status)) << runs.report(answered, 2);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(answered, 2);
        EXPECT_FALSE(std::filesystem::exists(temporary)) << "the cut write's temporary stayed";

        int const readyBefore = ProgramRuns::count(runs.log(), "features are enabled");
        pid_t const last = runs.start({}, RLIM_INFINITY, person);
        ASSERT_GT(last, 0);
        ASSERT_TRUE(runs.waitForLog(last, "features are enabled", readyBefore + 1)) << runs.report(last, 3);
        ::kill(last, SIGTERM);
        ASSERT_TRUE(runs.ended(last, quitBound, &status)) << runs.report(last, 3);
        std::string const log = runs.log();
        EXPECT_EQ(ProgramRuns::count(log, told), 2) << runs.logTail(40);
        EXPECT_EQ(ProgramRuns::count(log, "Told at this start"), 2) << runs.logTail(40);
        EXPECT_TRUE(keptFilesIn(state).empty()) << keptFilesIn(state).front();
    }
}

// A quit signal with the person's edit of a workout or a chart waiting: the quit saves it and
// ends by itself, and leaves no kept box in the state folder.
TEST(ShutDown, AnOrderlyQuitThatSavedTheEditLeavesNothingKept)
{
    // The settings clear their edited mark before they write: the save still carries the edits.
    enum class Edited { Workout, Chart, Settings };
    for (Edited const which : {Edited::Workout, Edited::Chart, Edited::Settings}) {
        SCOPED_TRACE(which == Edited::Workout ? "a workout" : which == Edited::Chart ? "a chart" : "the settings");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ProgramRuns runs(folder.filePath("user").toStdString(), ZYL4_TEST_PROGRAM);
        std::string edited;
        ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString(), &edited).empty());
        if (which == Edited::Settings)
            edited = folder.filePath("user/home/.config/ZYL4/ZYL4.zyl4settings").toStdString();
        if (which == Edited::Chart) {
            std::string const charts = folder.filePath("Store/Charts").toStdString();
            std::filesystem::create_directories(charts);
            edited = charts + "/Edited.zyl4chart";
            ASSERT_TRUE(QFile::copy(
                QString::fromStdString(std::string(ZYL4_DEFAULT_LIBRARY_DIR) + "/Athlete/Calendar.zyl4chart"),
                QString::fromStdString(edited)));
        }
        ASSERT_TRUE(std::filesystem::is_regular_file(edited));
        FileWrites saves(edited);

        std::string const editing = which == Edited::Settings ? "settings" : edited;
        pid_t const quit = runs.start({}, RLIM_INFINITY, {{"ZYL4_TEST_EDIT", editing}});
        ASSERT_GT(quit, 0);
        ASSERT_TRUE(runs.waitForLog(quit, "The test's edit waits")) << runs.report(quit, 0);
        ::kill(quit, SIGTERM);
        int status = 0;
        ASSERT_TRUE(runs.ended(quit, quitBound, &status)) << runs.report(quit, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(quit, 0);
        EXPECT_NE(runs.log().find("App is shut down."), std::string::npos) << runs.report(quit, 0);
        ASSERT_TRUE(std::filesystem::is_regular_file(edited));
        ASSERT_EQ(saves.written(), std::optional<bool>(true)) << "the quit did not save the edit\n"
                                                              << runs.report(quit, 0);
        std::vector<std::string> const kept = keptFilesIn(folder.filePath("user/home/.local/state/ZYL4").toStdString());
        EXPECT_TRUE(kept.empty()) << kept.front() << " stayed\n" << runs.logTail(30);
    }
}

// A closed terminal (SIGHUP) and SIGQUIT take the quit that SIGTERM takes: its line in the log,
// the whole sequence, its end with status 0. The tests' own settings in the environment change nothing in
// the shipped program: its main thread does not stall, and its bound stays 15 s.
TEST(ShutDown, EveryQuitSignalTakesTheOrderlyQuit)
{
    for (int const signal : {SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(::sigabbrev_np(signal));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ProgramRuns runs(folder.filePath("user").toStdString());
        ASSERT_FALSE(makeStore(runs, folder.filePath("Store").toStdString()).empty());

        pid_t const pid = runs.start({}, RLIM_INFINITY,
                                     {{"ZYL4_QUIT_BOUND_SECONDS", "1"}, {"ZYL4_TEST_STALL_MAIN_THREAD", "1"}});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(runs.waitForLog(pid, "features are enabled")) << runs.report(pid, 0);
        ::kill(pid, signal);
        int status = 0;
        ASSERT_TRUE(runs.ended(pid, quitBound, &status))
            << "the program was still there " << quitBound.count() << " s after the signal: " << runs.report(pid, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << runs.report(pid, 0);
        std::string const log = runs.log();
        EXPECT_NE(log.find("A quit signal came: the program ends within 15 s."), std::string::npos) << log;
        EXPECT_NE(log.find("Shutting down."), std::string::npos) << log;
        EXPECT_NE(log.find("App is shut down."), std::string::npos) << log;
        EXPECT_EQ(log.find("The main thread stalls"), std::string::npos) << log;
    }
}

// Runs alone (see the CMakeLists): the sequence quits the application. Each document's lost edits
// are told in one box, once the sequence has saved what it could: also those of a document whose
// save the sequence tried itself, and those whose box showed as the quit began (the quit ended
// that box; nobody answered it).
TEST(ShutDown, ClosingTheLastWindowWaitsForModalLoopsAndBackgroundThreadsThenQuits)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    auto* app = dynamic_cast<ShellTestApp*>(theApp());
    ASSERT_NE(application, nullptr);
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(application->quitOnLastWindowClosed());

    SlowImport import;
    app->setImportFilesThread(&import);
    import.run();

    // Documents with the person's changes, which cannot be saved (no data store is open).
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string error;
    auto const openChanged = [&](char const* name, VXDocumentBase*& document) {
        std::string const path = folder.filePath(name).toStdString();
        ASSERT_TRUE(QFile::copy(QString::fromStdString(std::string(ZYL4_DEFAULT_LIBRARY_DIR) + "/Athlete/Calendar.zyl4chart"),
                                QString::fromStdString(path)));
        document = app->safeOpenDocument(path, error);
        ASSERT_NE(document, nullptr) << error;
        document->setDocumentModified(true);
    };
    // One the sequence saves, fails, and closes: it must not wait for anybody to close an alert.
    std::string const chart = folder.filePath("Calendar.zyl4chart").toStdString();
    VXDocumentBase* unsaveable = nullptr;
    ASSERT_NO_FATAL_FAILURE(openChanged("Calendar.zyl4chart", unsaveable));
    // One that went before the quit: its box shows as the quit begins.
    std::string const shown = folder.filePath("Shown.zyl4chart").toStdString();
    VXDocumentBase* closedBefore = nullptr;
    ASSERT_NO_FATAL_FAILURE(openChanged("Shown.zyl4chart", closedBefore));
    // One that goes as the last window closes (as the athlete behind a shown workout does): its
    // box is held for after the close, and the close starts the quit.
    std::string const closing = folder.filePath("Closing.zyl4chart").toStdString();
    VXDocumentBase* closesWithTheWindow = nullptr;
    ASSERT_NO_FATAL_FAILURE(openChanged("Closing.zyl4chart", closesWithTheWindow));
    QFile::remove(QString::fromStdString(app->keptAlertsPath()));
    // The store held, as a program holds its own; the sequence's end lets go of it, not the
    // process's, which may take a while longer.
    std::string const store = folder.filePath("Store").toStdString();
    std::filesystem::create_directories(store);
    ASSERT_TRUE(BVStoreLock::acquire(store, error)) << error;

    // A modal loop still on the stack: its dialog has gone, but its exec has not yet returned to
    // the code that showed it, as on a loaded machine. No window may close under that code, so the
    // sequence begins only once the loop has returned.
    bool beganDuringModalLoop = false;
    int looksAtModalLoop = 0;
    QTimer modalLoop;
    QObject::connect(&modalLoop, &QTimer::timeout, [&] {
        beganDuringModalLoop = beganDuringModalLoop || application->isTerminating();
        // Well past the sequence's own look again for a modal loop.
        if (++looksAtModalLoop < 10)
            return;
        modalLoop.stop();
        app->endModal();
    });

    // The boxes shown: whether the sequence had let go of the store by then, and whether the box
    // was kept meanwhile for the next start. The first box starts the quit, which ends it; every
    // later one is answered.
    struct Box {
        std::string text;
        bool atTheEnd = false;
        bool kept = false;
    };
    std::vector<Box> boxes;
    // A box asked to close may still be the active one at the next look, on a loaded machine:
    // each is counted once.
    QPointer<QWidget> seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* const modal = QApplication::activeModalWidget();
        if (!modal || modal == seen.data())
            return;
        seen = modal;
        auto const* box = qobject_cast<QMessageBox const*>(modal);
        boxes.push_back({box ? box->text().toStdString() : std::string("(a window that is no box)"),
                         BVStoreLock::heldFolder().empty(),
                         QFile::exists(QString::fromStdString(app->keptAlertsPath()))});
        if (boxes.size() > 1) {
            modal->close();
            return;
        }
        app->beginModal();
        modalLoop.start(20);
        // Qt announces the last window only from its own exec(); the signal is what the shell
        // hears.
        closesWithTheWindow->safeCloseDocument();
        emit application->lastWindowClosed();
    });
    closer.start(20);

    // The instance's name is given up as the sequence begins: a later start meanwhile is a
    // program of its own, not a hand-over to one that is ending. The name lives in a folder of
    // this test's own: the other shell tests, maybe running now, listen under the same one.
    QTemporaryDir sockets;
    ASSERT_TRUE(sockets.isValid());
    struct TemporaryFolder {
        QByteArray const before = qgetenv("TMPDIR");
        ~TemporaryFolder()
        {
            if (before.isEmpty())
                ::unsetenv("TMPDIR");
            else
                ::setenv("TMPDIR", before.constData(), 1);
        }
    } const restored;
    ::setenv("TMPDIR", sockets.path().toLocal8Bit().constData(), 1);
    ASSERT_TRUE(application->listenForLinks());
    ASSERT_TRUE(BrevloApplication::passToRunningInstance({}));
    bool lookedDuringQuit = false;
    bool handedDuringQuit = false;
    QTimer looker;
    QObject::connect(&looker, &QTimer::timeout, [&] {
        if (lookedDuringQuit || !application->isTerminating())
            return;
        lookedDuringQuit = true;
        handedDuringQuit = BrevloApplication::passToRunningInstance({});
    });
    looker.start(20);

    QEventLoop loop;
    QObject::connect(application, &BrevloApplication::terminated, &loop, [&] { loop.exit(0); });
    // Its close holds its box until the close has ended; then, no modal loop running and no quit
    // begun, the box shows.
    QTimer::singleShot(0, application, [closedBefore] { closedBefore->safeCloseDocument(); });
    // A guard against a hang, far beyond the one-second polling.
    QTimer::singleShot(30000, &loop, [&] { loop.exit(2); });
    int const result = loop.exec();
    EXPECT_NE(result, 2) << "the shut-down sequence never ended";
    EXPECT_TRUE(application->isTerminating()) << "the last window's closing did not start the sequence";
    EXPECT_FALSE(beganDuringModalLoop) << "the sequence began while a modal loop was still on the stack";
    EXPECT_EQ(looksAtModalLoop, 10);
    EXPECT_TRUE(import.done.load()) << "the application quit before the import thread had stopped";
    EXPECT_TRUE(lookedDuringQuit);
    EXPECT_FALSE(handedDuringQuit) << "a later start was handed to the quitting instance";
    EXPECT_EQ(BVStoreLock::heldFolder(), "") << "the store is still held after the sequence";
    {
        // Another program takes it over.
        int const other = ::open((store + "/" + BVStoreLock::fileName()).c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(other, 0);
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
        if (other >= 0)
            ::close(other);
    }
    EXPECT_EQ(app->runningWorkerCount(), 0u);

    // Which document a box tells of as lost; empty for any other box.
    std::string const lostText = "The changes to this document could not be saved and are lost:\n";
    auto const lostOf = [&](Box const& box) {
        for (std::string const& path : {chart, shown, closing})
            if (box.text.rfind(lostText + path + "\n", 0) == 0)
                return path;
        return std::string();
    };
    ASSERT_FALSE(boxes.empty()) << "no box showed";
    EXPECT_EQ(lostOf(boxes.front()), shown) << boxes.front().text;
    EXPECT_FALSE(boxes.front().atTheEnd);
    // Each loss once, in one box, shown once the sequence had let go of the store and kept for the
    // next start while it showed.
    std::vector<std::string> told;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i].text);
        told.push_back(lostOf(boxes[i]));
        EXPECT_TRUE(boxes[i].atTheEnd) << "a box did not wait for the sequence's end";
        EXPECT_TRUE(boxes[i].kept) << "a box was not kept for the next start while it showed";
    }
    std::sort(told.begin(), told.end());
    std::vector<std::string> expected{chart, shown, closing};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(told, expected) << "the boxes at the end were not one for each loss";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(app->keptAlertsPath()))) << "answered boxes are kept";
    QFile log(QString::fromStdString(app->logsPath() + "/zyl4.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QByteArray const logged = log.readAll();
    EXPECT_TRUE(logged.contains(QByteArray("Saving ") + chart.c_str() + " failed")) << "the failure is logged";
    for (std::string const& lost : {chart, shown, closing})
        EXPECT_TRUE(logged.contains(QByteArray("Message: The changes to this document could not be saved and are lost:\\n") +
                                    lost.c_str()))
            << lost;
    // Nothing is left for the application object's end, after Qt's.
    EXPECT_TRUE(app->documentController().documents().empty());
    app->forgetImportFilesThread();
}
