#include "BVApp.h"
#include "BVStandardError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

std::string logText()
{
    QFile file(QString::fromStdString(theApp()->logsPath() + "/zyl4.log"));
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

// Fills the pipe through its writing end without waiting; the end is left waiting again.
bool fill(int writer)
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

} // namespace

// Qt's messages through the shell's handler, in a child whose standard error is a pipe nobody
// reads (full), one whose reader has gone, or a file: the child says them all and ends of
// itself, without waiting and without dying of the pipe; each is in the log, and a file takes
// each whole.
TEST(StandardError, QtMessagesGoToTheLogAndNeverWaitOnTheStandardError)
{
    enum class Kind { FullPipe, ReaderGone, File };
    struct Case {
        char const* what;
        Kind kind;
    };
    Case const cases[] = {
        {"a full pipe nobody reads", Kind::FullPipe},
        {"a pipe whose reader has gone", Kind::ReaderGone},
        {"a file", Kind::File},
    };
    constexpr int messages = 50;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        std::string const file = folder.filePath("stderr.txt").toStdString();
        int channel[2] = {-1, -1};
        int output = -1;
        if (c.kind == Kind::File) {
            output = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        } else {
            ASSERT_EQ(::pipe2(channel, O_CLOEXEC), 0);
            output = channel[1];
            if (c.kind == Kind::FullPipe) {
                ASSERT_TRUE(fill(channel[1]));
            } else {
                ::close(channel[0]);
                channel[0] = -1;
            }
        }
        ASSERT_GE(output, 0);
        std::string const mark = "standard error test " + std::string(c.what);

        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As the program does; a write to a gone reader's pipe would end it by SIGPIPE.
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            if (::dup2(output, STDERR_FILENO) < 0 || ::sigaction(SIGPIPE, &byDefault, nullptr) != 0)
                ::_exit(127);
            BVStandardError::takeQtMessages();
            for (int i = 0; i < messages; ++i)
                qWarning("%s %d", mark.c_str(), i);
            ::_exit(0);
        }
        ::close(output);

        // The bound only ends a wait that would otherwise never end.
        int status = 0;
        bool ended = false;
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended && std::chrono::steady_clock::now() < until) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        if (channel[0] >= 0)
            ::close(channel[0]);
        ASSERT_TRUE(ended) << "the child waited on its standard error";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "exited otherwise");
        std::string const log = logText();
        for (int i = 0; i < messages; ++i)
            EXPECT_NE(log.find("Qt warning: " + mark + " " + std::to_string(i) + "\n"), std::string::npos) << i;
        if (c.kind == Kind::File) {
            QFile written(QString::fromStdString(file));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            std::string const text = written.readAll().toStdString();
            for (int i = 0; i < messages; ++i)
                EXPECT_NE(text.find(mark + " " + std::to_string(i) + "\n"), std::string::npos) << i;
        }
    }
}
