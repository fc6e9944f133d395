#include "BVKeptAlerts.h"

#include "BVApp.h"

#include "vocabulary/VXFileHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>

namespace {

constexpr char header[] = "ZYL4 untold 1";
// The files are ours, but a damaged one must not take the start's memory: this much is read.
constexpr std::size_t readLimit = std::size_t(16) << 20;
// The most files of ended runs one start looks at.
constexpr std::size_t mostFiles = 1000;

std::string escaped(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    for (char const c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out;
}

bool unescaped(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        default: return false;
        }
    }
    return true;
}

// What the file was when the box was kept (device, inode, size and time; "0" for no file). An
// edition before this one dropped a box once its files had changed: what they are now tells
// nothing of whose write changed them, so this one reads the stamp only as part of the line.
std::string stampOf(std::string const& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return "0";
    return "1 " + std::to_string(status.st_dev) + " " + std::to_string(status.st_ino) + " " +
           std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + " " +
           std::to_string(status.st_mtim.tv_nsec);
}

// The stamp at the start of an F line's rest, and the path after it.
bool splitFileLine(std::string_view rest, std::string& stamp, std::string& path)
{
    std::size_t fields = 0;
    if (rest.substr(0, 2) == "0 ")
        fields = 1;
    else if (rest.substr(0, 2) == "1 ")
        fields = 6;
    else
        return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < fields; ++i) {
        std::size_t const space = rest.find(' ', at);
        if (space == std::string_view::npos)
            return false;
        if (i > 0) {
            // Digits only: what any stamp of ours is.
            std::string_view const number = rest.substr(at, space - at);
            if (number.empty() || number.size() > 20 ||
                !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
        }
        at = space + 1;
    }
    stamp.assign(rest.substr(0, at - 1));
    return unescaped(rest.substr(at), path) && !path.empty();
}

struct Read {
    std::vector<std::string> texts;
    std::size_t damaged = 0;
};

// The boxes of a run's file: each whole one, whatever became of its files since. What is not
// whole (a line of another form, a box without its text, the file's cut end) is counted as damage
// and left out; the boxes after it are read.
Read parse(std::string const& bytes, bool cut)
{
    Read read;
    std::size_t at = 0;
    bool partial = false;
    auto const nextLine = [&](std::string_view& line) {
        if (at >= bytes.size())
            return false;
        std::size_t const end = bytes.find('\n', at);
        if (end == std::string::npos) {
            partial = true;
            at = bytes.size();
            return false;
        }
        line = std::string_view(bytes).substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != header) {
        read.damaged = bytes.empty() ? 0 : 1;
        return read;
    }
    bool inBox = false;
    while (nextLine(line)) {
        if (line == "B") {
            if (inBox)
                ++read.damaged;
            inBox = true;
            continue;
        }
        bool const whole = inBox && line.size() >= 2 && line[1] == ' ';
        std::string_view const rest = whole ? line.substr(2) : std::string_view();
        if (whole && line[0] == 'F') {
            std::string stamp;
            std::string path;
            if (splitFileLine(rest, stamp, path))
                continue;
        } else if (whole && line[0] == 'T') {
            std::string text;
            if (unescaped(rest, text) && !text.empty()) {
                inBox = false;
                read.texts.push_back(std::move(text));
                continue;
            }
        }
        ++read.damaged;
        inBox = false;
    }
    if (inBox || partial || cut)
        ++read.damaged;
    return read;
}

// At most readLimit bytes of the file; cut when there was more. False when it cannot be read.
bool readBounded(std::string const& path, std::string& bytes, bool& cut)
{
    bytes.clear();
    cut = false;
    int const descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    std::size_t const wanted = std::min<std::size_t>(std::size_t(std::max<off_t>(status.st_size, 0)), readLimit);
    bytes.resize(wanted);
    std::size_t got = 0;
    while (got < wanted) {
        ssize_t const count = ::read(descriptor, bytes.data() + got, wanted - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += std::size_t(count);
    }
    bytes.resize(got);
    cut = std::size_t(status.st_size) > got;
    ::close(descriptor);
    return true;
}

std::string runName()
{
    std::random_device device;
    std::uint64_t const random = (std::uint64_t(device()) << 32) ^ device();
    char text[40];
    std::snprintf(text, sizeof text, "%ld-%016llx", long(::getpid()), static_cast<unsigned long long>(random));
    return text;
}

bool endsWith(std::string const& text, char const* end)
{
    std::size_t const length = std::strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

} // namespace

BVKeptAlerts::Ended::~Ended()
{
    for (File const& file : _files)
        if (file.descriptor >= 0)
            ::close(file.descriptor);
}

void BVKeptAlerts::Ended::shown()
{
    // The file before its lock: a start that takes the lock meanwhile finds nothing to read.
    for (File& file : _files) {
        ::unlink(file.kept.c_str());
        if (!file.lock.empty())
            ::unlink(file.lock.c_str());
        if (file.descriptor >= 0)
            ::close(file.descriptor);
        file.descriptor = -1;
    }
    _files.clear();
}

BVKeptAlerts::BVKeptAlerts(std::string folder) : _folder(std::move(folder)), _run(runName()) {}

BVKeptAlerts::~BVKeptAlerts()
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (_lock < 0)
        return;
    // Nothing left to keep: the lock goes too; else the next start reads the file.
    if (_entries.empty())
        ::unlink((_folder + "/" + prefix + _run + lockSuffix).c_str());
    ::close(_lock);
}

std::string BVKeptAlerts::path() const
{
    return _folder + "/" + prefix + _run + keptSuffix;
}

std::string BVKeptAlerts::fileText(std::vector<Box> const& boxes)
{
    std::string text = std::string(header) + "\n";
    for (Box const& box : boxes) {
        text += "B\n";
        for (std::string const& file : box.files)
            text += "F " + stampOf(file) + " " + escaped(file) + "\n";
        text += "T " + escaped(box.text) + "\n";
    }
    return text;
}

bool BVKeptAlerts::writeLocked()
{
    std::string const kept = path();
    std::string error;
    if (_entries.empty()) {
        if (::unlink(kept.c_str()) != 0 && errno != ENOENT) {
            theApp()->log("ERROR: The kept boxes that have shown could not be removed: %s", std::strerror(errno));
            return false;
        }
        return true;
    }
    if (_lock < 0) {
        // Held from before the first write to the end of the run: a start that can take it knows
        // the run has ended.
        std::string const lock = _folder + "/" + prefix + _run + lockSuffix;
        _lock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (_lock < 0 || ::flock(_lock, LOCK_EX | LOCK_NB) != 0) {
            theApp()->log("ERROR: The boxes not shown yet cannot be kept for the next start: %s", std::strerror(errno));
            if (_lock >= 0)
                ::close(_lock);
            _lock = -1;
            return false;
        }
    }
    std::string text = std::string(header) + "\n";
    for (Entry const& entry : _entries) {
        text += "B\n";
        for (std::size_t i = 0; i + 1 < entry.stamped.size(); i += 2)
            text += "F " + entry.stamped[i + 1] + " " + escaped(entry.stamped[i]) + "\n";
        text += "T " + escaped(entry.text) + "\n";
    }
    if (!stringToFile(kept, text, error)) {
        theApp()->log("ERROR: The boxes not shown yet are not kept for the next start: %s", error.c_str());
        return false;
    }
    return true;
}

std::uint64_t BVKeptAlerts::keep(std::string const& text, std::vector<std::string> const& files)
{
    Entry entry;
    entry.text = text;
    for (std::string const& file : files) {
        entry.stamped.push_back(file);
        entry.stamped.push_back(stampOf(file));
    }
    entry.unsaved = files;
    std::lock_guard<std::mutex> guard(_mutex);
    entry.number = _next++;
    std::uint64_t const number = entry.number;
    // The box tells what a loss kept until told of its file said.
    std::erase_if(_entries, [&](Entry const& kept) {
        return kept.untilTold && std::find(files.begin(), files.end(), kept.stamped.front()) != files.end();
    });
    _entries.push_back(std::move(entry));
    // Kept in memory whatever the write did: the next write that works takes it along.
    writeLocked();
    return number;
}

void BVKeptAlerts::keepUntilTold(std::string const& file, std::string const& text)
{
    if (file.empty())
        return;
    Entry entry;
    entry.text = text;
    entry.stamped = {file, stampOf(file)};
    entry.unsaved = {file};
    entry.untilTold = true;
    std::lock_guard<std::mutex> guard(_mutex);
    entry.number = _next++;
    std::erase_if(_entries, [&](Entry const& kept) { return kept.untilTold && kept.stamped.front() == file; });
    _entries.push_back(std::move(entry));
    writeLocked();
}

void BVKeptAlerts::forget(std::uint64_t number)
{
    if (number == 0)
        return;
    std::lock_guard<std::mutex> guard(_mutex);
    if (std::erase_if(_entries, [&](Entry const& kept) { return kept.number == number; }) > 0)
        writeLocked();
}

void BVKeptAlerts::editsSaved(std::string const& file)
{
    std::lock_guard<std::mutex> guard(_mutex);
    // A box about no file tells of no edit a save could carry.
    auto const saved = [&](Entry& kept) {
        return std::erase(kept.unsaved, file) > 0 && kept.unsaved.empty();
    };
    if (std::erase_if(_entries, saved) > 0)
        writeLocked();
}

void BVKeptAlerts::convertLegacy()
{
    // The edition before kept one file of texts, each ending with a NUL, for whichever run came
    // next: it becomes the file of a run that has ended.
    std::string const legacy = _folder + "/" + legacyName;
    std::string bytes;
    bool cut = false;
    if (!readBounded(legacy, bytes, cut))
        return;
    std::vector<Box> boxes;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t const end = bytes.find('\0', at);
        if (end == std::string::npos)
            break;
        if (end > at)
            boxes.push_back({bytes.substr(at, end - at), {}});
        at = end + 1;
    }
    std::string error;
    if (!boxes.empty() &&
        !stringToFile(_folder + "/" + prefix + "legacy-" + runName() + keptSuffix, fileText(boxes), error)) {
        theApp()->log("ERROR: The boxes the edition before kept could not be taken: %s", error.c_str());
        return;
    }
    ::unlink(legacy.c_str());
}

std::shared_ptr<BVKeptAlerts::Ended> BVKeptAlerts::takeEnded()
{
    convertLegacy();
    std::vector<std::string> runs;
    if (DIR* folder = ::opendir(_folder.c_str())) {
        std::size_t const prefixLength = std::strlen(prefix);
        while (dirent const* entry = ::readdir(folder)) {
            std::string const name = entry->d_name;
            if (name.compare(0, prefixLength, prefix) != 0)
                continue;
            for (char const* suffix : {keptSuffix, lockSuffix})
                if (endsWith(name, suffix))
                    runs.push_back(name.substr(prefixLength, name.size() - prefixLength - std::strlen(suffix)));
        }
        ::closedir(folder);
    }
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    std::shared_ptr<Ended> ended(new Ended);
    std::size_t looked = 0;
    for (std::string const& run : runs) {
        if (run == _run || run.empty() || ++looked > mostFiles)
            continue;
        Ended::File file;
        file.kept = _folder + "/" + prefix + run + keptSuffix;
        file.lock = _folder + "/" + prefix + run + lockSuffix;
        file.descriptor = ::open(file.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file.descriptor < 0)
            continue;
        // Held: that run still lives (it quits, while this start began).
        if (::flock(file.descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(file.descriptor);
            continue;
        }
        std::string bytes;
        bool cut = false;
        Read read;
        if (readBounded(file.kept, bytes, cut))
            read = parse(bytes, cut);
        ended->_damaged += read.damaged;
        if (read.texts.empty()) {
            // Nothing to tell (its boxes were answered, or saved after all while it ran): it goes now.
            ::unlink(file.kept.c_str());
            ::unlink(file.lock.c_str());
            ::close(file.descriptor);
            continue;
        }
        ended->_texts.insert(ended->_texts.end(), std::make_move_iterator(read.texts.begin()),
                             std::make_move_iterator(read.texts.end()));
        ended->_files.push_back(std::move(file));
    }
    if (ended->_texts.empty() && ended->_damaged == 0)
        return nullptr;
    return ended;
}
