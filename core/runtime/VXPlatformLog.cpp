#include "runtime/VXPlatform.h"

#include "runtime/VXDateTime.h"
#include "runtime/VXPrintf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdarg>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFirstLogBufferSize = 10;
constexpr int kLogBufferGrowth = 10240;
constexpr int kMessageBufferSize = 512;

// Appends the text with one write to the end of the file and closes it again, so that each
// call's lines arrive together and are on disk when the call returns. A file that cannot be
// opened loses the text without a report.
void appendToFile(std::string const& path, std::string const& text)
{
    int const fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char const* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t const written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    ::close(fd);
}

// Drops an incomplete UTF-8 sequence that a cut left at the end of the text.
void trimPartialCharacter(std::string& text)
{
    size_t i = text.size();
    size_t continuation = 0;
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80 && continuation < 3) {
        --i;
        ++continuation;
    }
    if (i == 0)
        return;
    unsigned char const lead = static_cast<unsigned char>(text[i - 1]);
    size_t expected = 0;
    if (lead >= 0xF0 && lead <= 0xF4)
        expected = 3;
    else if (lead >= 0xE0 && lead <= 0xEF)
        expected = 2;
    else if (lead >= 0xC2 && lead <= 0xDF)
        expected = 1;
    else
        return;
    if (continuation < expected)
        text.resize(i - 1);
}

// The text as one line of the log: a line feed shows as "\n", the other control characters and
// DEL as "\xNN", so that no text, a file name say, can start a line that reads as an entry of its
// own. Line feeds and carriage returns that end the text are its line end and dropped. Bytes
// from 0x80 on pass as they are: UTF-8 stays readable.
std::string oneLine(char const* text, size_t length)
{
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    static char const hex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            line += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            line += "\\x";
            line += hex[c >> 4];
            line += hex[c & 0xF];
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}

} // namespace

void VXPlatform::log(char const* format, ...)
{
    // Most messages need one retry: the first attempt has only ten bytes.
    int size = kFirstLogBufferSize;
    int length = 0;
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
    if (!buffer)
        return;
    va_list args;
    va_start(args, format);
    for (;;) {
        va_list pass;
        va_copy(pass, args);
        length = safe_vsnprintf(buffer, size, format, pass);
        va_end(pass);
        if (length < 0 || int64_t(length) + 1 < size)
            break;
        // Grow in steps of 10240 bytes, straight to the first step that holds the whole text.
        int64_t steps = (int64_t(length) + 1 - size) / kLogBufferGrowth + 1;
        int64_t const grown = size + steps * kLogBufferGrowth;
        std::free(buffer);
        buffer = nullptr;
        if (grown > INT32_MAX)
            break;
        size = static_cast<int>(grown);
        buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
        if (!buffer)
            break;
    }
    va_end(args);
    if (!buffer)
        return;

    std::string const path = appendToPath(logsPath(), "zyl4.log");
    VXDateTime const now = VXDateTime::currentDateTime();
    std::string stamp = now.date().displayDateShort();
    stamp += ' ';
    stamp += now.time().displayTimeLong();

    // One stamped line per call; a text that is empty once its line end goes writes none.
    std::string const text = oneLine(buffer, length < 0 ? 0 : size_t(std::min(length, size - 1)));
    std::free(buffer);
    std::string line;
    if (!text.empty()) {
        line.reserve(text.size() + stamp.size() + 4);
        line += '[';
        line += stamp;
        line += "] ";
        line += text;
        line += '\n';
    }
    appendToFile(path, line);
}

void VXPlatform::logMessage(char const* format, ...)
{
    char buffer[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    int const length = safe_vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string text(buffer, length < 0 ? 0 : std::min<size_t>(size_t(length), sizeof buffer - 1));
    if (length >= kMessageBufferSize)
        trimPartialCharacter(text);

    std::string const path = appendToPath(removeLastPathComponent(settingsPath()), "zyl4log.txt");
    std::string line = "[";
    line += VXDateTime::currentDateTime().displayDateTime();
    line += "] ";
    line += oneLine(text.data(), text.size());
    line += '\n';
    appendToFile(path, line);
}
