#include "BVStandardError.h"

#include "BVApp.h"

#include <QMessageLogContext>
#include <QString>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace {

// The application whose log takes Qt's messages: set once before they come, and cleared when it
// ends, since Qt may still say something while the program's statics go.
std::atomic<BVApp*> logger{nullptr};

char const* typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "message";
}

} // namespace

void BVStandardError::write(char const* text, std::size_t length)
{
    int const saved = errno;
    struct stat status {};
    if (length == 0 || ::fstat(STDERR_FILENO, &status) != 0) {
        errno = saved;
        return;
    }
    if (S_ISREG(status.st_mode)) {
        BVStandardError::writeAll(STDERR_FILENO, text, length);
    } else if (S_ISSOCK(status.st_mode)) {
        [[maybe_unused]] ssize_t const sent = ::send(STDERR_FILENO, text, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    } else {
        // A pipe, a terminal or a device, opened anew without waiting: only this way in waits
        // for nothing.
        int const fd = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            // A pipe whose reader goes meanwhile fails the write instead of ending the program:
            // SIGPIPE is held for this thread, and the one the write raised taken back.
            sigset_t broken;
            sigset_t before;
            sigset_t pending;
            sigemptyset(&broken);
            sigaddset(&broken, SIGPIPE);
            sigemptyset(&pending);
            ::pthread_sigmask(SIG_BLOCK, &broken, &before);
            ::sigpending(&pending);
            bool const already = sigismember(&pending, SIGPIPE) == 1;
            ssize_t const written = ::write(fd, text, length);
            if (written < 0 && errno == EPIPE && !already) {
                timespec const none {};
                while (::sigtimedwait(&broken, nullptr, &none) < 0 && errno == EINTR) {
                }
            }
            ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
            ::close(fd);
        }
    }
    errno = saved;
}

void BVStandardError::writeAll(int fd, char const* data, std::size_t size)
{
    while (size > 0) {
        ssize_t const written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void BVStandardError::write(char const* text)
{
    write(text, std::strlen(text));
}

void BVStandardError::takeQtMessages()
{
    logger.store(theApp());
    qInstallMessageHandler(&BVStandardError::qtMessage);
}

void BVStandardError::applicationEnds(BVApp* app)
{
    logger.compare_exchange_strong(app, nullptr);
}

void BVStandardError::qtMessage(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
    // Whatever the log itself makes Qt say is not logged again.
    thread_local bool inside = false;
    if (inside)
        return;
    inside = true;
    QByteArray const text = message.toUtf8();
    if (BVApp* app = logger.load())
        app->log("Qt %s: %s", typeName(type), text.constData());
    QByteArray line = qFormatLogMessage(type, context, message).toUtf8();
    line += '\n';
    write(line.constData(), std::size_t(line.size()));
    inside = false;
}
