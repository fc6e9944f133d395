/*
 * Reads and writes a short list of folder names, one per line, oldest first. Both directions
 * filter through isFolderName and keep only the newest mostNames entries, so a damaged or
 * oversized file yields a bounded list of usable names.
 */
#include "home/VXFormerNames.h"

#include "vocabulary/VXFileHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Each name is one folder name (at most 255 bytes) and a line end.
constexpr std::size_t mostBytes = VXFormerNames::mostNames * 256;

std::string pathIn(std::string const& folder)
{
    return folder + "/" + VXFormerNames::fileName;
}

} // namespace

bool VXFormerNames::isFolderName(std::string const& name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (char const c : name) {
        // Without the cast, UTF-8 bytes from 0x80 up are negative where char is signed and would
        // be refused as control characters.
        auto const byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

std::vector<std::string> VXFormerNames::read(std::string const& folder)
{
    std::vector<std::string> names;
    // Not followed through a link, and a pipe put there is never waited on.
    int const fd = ::open(pathIn(folder).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return names;
    struct stat info {};
    std::string text;
    // Checks the opened descriptor, not the path, so the file tested is the one read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[512];
        // The last read can overshoot the limit by up to 511 bytes; the resize below trims that.
        while (text.size() < mostBytes) {
            ssize_t const got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (text.size() > mostBytes)
        text.resize(mostBytes);
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        // A last line without its line end was cut: it is no name.
        if (end == std::string::npos)
            break;
        std::string name = text.substr(from, end - from);
        from = end + 1;
        if (isFolderName(name)) {
            // A repeated name moves to its latest place: A, B, A becomes B, A.
            std::erase(names, name);
            names.push_back(std::move(name));
        }
    }
    if (names.size() > mostNames)
        names.erase(names.begin(), names.end() - static_cast<std::ptrdiff_t>(mostNames));
    return names;
}

bool VXFormerNames::write(std::string const& folder, std::vector<std::string> const& names, std::string& error)
{
    std::string text;
    std::size_t const first = names.size() > mostNames ? names.size() - mostNames : 0;
    for (std::size_t i = first; i < names.size(); ++i) {
        // A name containing a line end would be read back as two, so unfit names are not written.
        if (!isFolderName(names[i]))
            continue;
        text += names[i];
        text += '\n';
    }
    return stringToFile(pathIn(folder), text, error);
}
