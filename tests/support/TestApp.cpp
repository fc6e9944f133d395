/*
 * Plays the platform for tests: files and paths work on the real file system, while messages,
 * alerts, dialogs, timers and browser calls are recorded for the test to read back. No event loop
 * runs; work for the main thread waits in a queue until the test pumps it, and a timer acts only
 * when the test fires it. The records and the queue share _mutex, which is released before a
 * target, hook or queued function is called, since these may call back into the host. Worker
 * threads are kept until joinWorkers, with which destruction begins.
 */
#include "TestApp.h"

#include "runtime/VXLock.h"
#include "runtime/VXThread.h"

#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"
#include "runtime/VXTime.h"
#include "runtime/VXTranslate.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <langinfo.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Holds a worker's full name, which the system's own thread name may have to cut short; empty in
// threads that dispatchWorkerFunction did not start.
thread_local std::string tlsThreadName;

// --- UTF-8 ---

struct CodePoint {
    char32_t value;
    // The bytes from begin up to, but not including, end; the end of one code point is the begin
    // of the next.
    size_t begin;
    size_t end;
};

std::vector<CodePoint> decodeUTF8(std::string const& text)
{
    std::vector<CodePoint> result;
    // A code point takes at least one byte, so the byte count is enough room for all of them.
    result.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t const begin = pos;
        // The decoder moves pos past what it read; the loop ends only because pos advances each
        // time.
        char32_t const value = utf8DecodeNext(text, pos);
        result.push_back({value, begin, pos});
    }
    return result;
}

// Folding turns one code point into exactly one, so an index into the result is also a code point
// index into the text; findNoCase relies on this.
std::vector<char32_t> foldedCodePoints(std::string const& text)
{
    std::vector<char32_t> result;
    for (CodePoint const& cp : decodeUTF8(text))
        result.push_back(utf8FoldCase(cp.value));
    return result;
}

// Characters that belong to the character before them.
bool extendsCharacter(char32_t c)
{
    // The ranges hold Unicode's combining marks, variation selectors and emoji skin tones; the
    // last value is the zero-width joiner.
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x200D;
}

// Byte offsets at which user-perceived characters start, plus the text's end.
std::vector<size_t> characterStarts(std::string const& text)
{
    // For "e", a combining acute accent (two bytes) and "x", the starts are 0 and 3, and the end
    // is 4: two characters in four bytes.
    std::vector<size_t> starts;
    std::vector<CodePoint> const cps = decodeUTF8(text);
    // Set after a zero-width joiner, which ties the following code point to the same character, as
    // in a family emoji.
    bool joinNext = false;
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t const c = cps[i].value;
        bool const crlf = c == '\n' && i > 0 && cps[i - 1].value == '\r';
        // The first code point opens a character even when it is a combining mark, since there is
        // nothing before it to extend.
        if (starts.empty() || !(joinNext || extendsCharacter(c) || crlf))
            starts.push_back(cps[i].begin);
        joinNext = c == 0x200D;
    }
    // The closing entry makes the character count size() - 1 and gives the last character an end;
    // an empty text yields just {0}.
    starts.push_back(text.size());
    return starts;
}

// --- Paths ---

std::string stripTrailingSlashes(std::string const& path)
{
    // The limit of 1 keeps the root: "/a//" becomes "/a", and "//" becomes "/".
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    return path.substr(0, end);
}

// Byte offset of the last component's extension dot, or npos. A leading dot is part of the name.
size_t extensionDot(std::string const& path)
{
    // In "/a.b/file" the last dot lies before the name and does not count; in "/a/.hidden" it is
    // the name's first byte and does not count either.
    size_t const slash = path.find_last_of('/');
    size_t const nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t const dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        return std::string::npos;
    return dot;
}

std::string errorText(std::error_code const& ec)
{
    return ec.message();
}

// Local date-time of a moment; null outside the calendar's range.
VXDateTime localDateTime(std::time_t seconds, long nanoseconds)
{
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return nullDateTime;
    VXDateTime result;
    // The C library counts years from 1900 and months from 0, so 124 and 0 mean January 2024. A
    // leap second, 60, is stored as 59, and the nanoseconds are cut to milliseconds: 123456789
    // gives 123.
    if (!result.setDateTime(static_cast<unsigned int>(local.tm_year + 1900), static_cast<unsigned int>(local.tm_mon + 1),
                            static_cast<unsigned int>(local.tm_mday), static_cast<unsigned int>(local.tm_hour),
                            static_cast<unsigned int>(local.tm_min), static_cast<unsigned int>(std::min(local.tm_sec, 59)),
                            static_cast<unsigned int>(nanoseconds / 1000000)))
        return nullDateTime;
    return result;
}

// The date's own calendar day, formatted with strftime under the process locale. The fields
// are normalised as UTC, so no time-zone shift applies.
std::string formatDate(VXDate const& date, VXTime const& time, char const* format)
{
    std::tm fields{};
    fields.tm_year = static_cast<int>(date.year()) - 1900;
    fields.tm_mon = static_cast<int>(date.month()) - 1;
    fields.tm_mday = static_cast<int>(date.day());
    fields.tm_hour = static_cast<int>(time.hour());
    fields.tm_min = static_cast<int>(time.minute());
    fields.tm_sec = static_cast<int>(time.second());
    // Called for what it fills in: the weekday that %a and %A print is worked out from year, month
    // and day. The returned moment is not needed.
    timegm(&fields);
    char text[256];
    // strftime answers 0 when the text does not fit, which gives an empty string.
    size_t const length = std::strftime(text, sizeof text, format, &fields);
    return std::string(text, length);
}

// MD5 (RFC 1321) of a byte string: the 16 raw digest bytes.
std::string md5Digest(std::string const& message)
{
    static constexpr uint32_t shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    // The table is computed from its definition, the integer part of |sin(i + 1)| times 2^32; for
    // i = 0 this gives 0xd76aa478.
    uint32_t constants[64];
    for (int i = 0; i < 64; ++i)
        constants[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));

    std::string data = message;
    uint64_t const bitLength = static_cast<uint64_t>(message.size()) * 8;
    // The padding is one byte 0x80, then zeros up to 8 bytes short of a full block, then the
    // length in bits, low byte first. A message of 3 bytes gets 52 zeros and fills one block of
    // 64; one of 56 bytes no longer leaves room for the length and takes two blocks.
    data += static_cast<char>(0x80);
    while (data.size() % 64 != 56)
        data += '\0';
    for (int i = 0; i < 8; ++i)
        data += static_cast<char>((bitLength >> (8 * i)) & 0xFF);

    // The state carries over from block to block, so the blocks must be taken in order.
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t block = 0; block < data.size(); block += 64) {
        uint32_t words[16];
        // Words are read low byte first, whatever the machine's own order. The step through
        // unsigned char keeps a byte of 0x80 or more from filling the upper bits with ones.
        for (int i = 0; i < 16; ++i) {
            words[i] = 0;
            for (int k = 0; k < 4; ++k)
                words[i] |= static_cast<uint32_t>(static_cast<unsigned char>(data[block + 4 * i + k])) << (8 * k);
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            // Each group of 16 steps has its own mixing function and its own order of words: step
            // 16 takes word 1, step 17 word 6, step 32 word 5 and step 48 word 0.
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // Computed before the four values move along, since it needs the old a and f. The
            // shifts lie between 4 and 23, so neither half of the rotation shifts by 0 or 32.
            uint32_t const rotated = a + f + constants[i] + words[g];
            a = d;
            d = c;
            c = b;
            b += (rotated << shifts[i]) | (rotated >> (32 - shifts[i]));
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
    std::string digest;
    // The digest is written low byte first as well, and as raw bytes, so it may contain zero
    // bytes.
    for (uint32_t word : state) {
        for (int k = 0; k < 4; ++k)
            digest += static_cast<char>((word >> (8 * k)) & 0xFF);
    }
    return digest;
}

// A link is described as itself, never as what it leads to, as the program's file layer does:
// a link to a file is no regular file, and a link that leads nowhere still exists.
bool statPath(std::string const& path, struct stat& info)
{
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

VXFileAttributes::FileType fileTypeOf(struct stat const& info)
{
    if (S_ISREG(info.st_mode))
        return VXFileAttributes::RegularFile;
    if (S_ISDIR(info.st_mode))
        return VXFileAttributes::Directory;
    // Links end up here along with sockets and devices, because the callers fill info with lstat.
    return VXFileAttributes::OtherFile;
}

} // namespace

// ----------------------------------------------------------------------------------------------
// Construction

TestApp::TestApp() : _mainThread(std::this_thread::get_id())
{
    // mkdtemp replaces the X's in this string with a unique name and creates the folder, so hosts
    // in tests that run side by side do not share files.
    std::string pattern = (fs::temp_directory_path() / "zyl4-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create the test folder");
    _tempFolder = pattern;
    _logsPath = _tempFolder + "/Logs/ZYL4";
    _desktopPath = _tempFolder + "/Desktop";
    _settingsPath = _tempFolder + "/Application Support/ZYL4/ZYL4.zyl4settings";
    _dataStorePath = _tempFolder + "/Data";
    _chartsPath = _tempFolder + "/Default Charts";
    std::error_code ec;
    // Only the desktop folder is made at once; logsPath() makes the log folder when asked, and the
    // other paths are merely names so far.
    fs::create_directories(_desktopPath, ec);
}

TestApp::~TestApp()
{
    // Background work may still call into this host, so it ends while the host is whole.
    joinWorkers();
    // Work still queued is dropped, not run. It is destroyed outside the lock, because the objects
    // it owns may call the host as they go, and the mutex cannot be locked twice by one thread.
    std::deque<std::function<void()>> pending;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        pending.swap(_mainQueue);
    }
    pending.clear();
    std::error_code ec;
    // The form with an error code does not throw for a file system error, which a destructor must
    // not let out.
    fs::remove_all(_tempFolder, ec);
}

// ----------------------------------------------------------------------------------------------
// Test controls

void TestApp::setLogsPath(std::string const& path)
{
    _logsPath = path;
}

void TestApp::setDesktopPath(std::string const& path)
{
    _desktopPath = path;
}

void TestApp::setSettingsPath(std::string const& path)
{
    _settingsPath = path;
}

void TestApp::setResourceFolder(std::string const& path)
{
    _resourceFolder = path;
}

void TestApp::setInternetReachable(bool reachable)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _internetReachable = reachable;
}

// May be called from any thread; the work waits until the test pumps the queue.
void TestApp::queueMain(std::function<void()> work)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _mainQueue.push_back(std::move(work));
}

// Also runs what the work itself queues meanwhile, so work that queues itself again each time
// would keep this from returning. Gives the number of functions run.
size_t TestApp::pumpMainQueue()
{
    size_t ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(_mutex);
            if (_mainQueue.empty())
                break;
            // Taken out under the lock but run after it, so that the work can queue more or read
            // the records.
            work = std::move(_mainQueue.front());
            _mainQueue.pop_front();
        }
        work();
        ++ran;
    }
    return ran;
}

bool TestApp::pumpMainQueueUntil(std::function<bool()> const& done)
{
    // A steady clock keeps a change of the system time from shortening or stretching the minute.
    // The queue is pumped and done() asked at least once before time can run out.
    auto const until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        pumpMainQueue();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        // The short sleep lets other threads get on and queue the work that is awaited.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

size_t TestApp::queuedMainWork() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _mainQueue.size();
}

void TestApp::setGuiTarget(VXActionTarget* target)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _guiTarget = target;
}

// The getters of records return copies made under the lock, so a test can go through them while
// other threads add more.
std::vector<TestApp::GuiAction> TestApp::guiActions() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _guiActions;
}

std::vector<TestApp::Update> TestApp::updates() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _updates;
}

void TestApp::setUpdateHook(std::function<void(unsigned int, VXObject*)> hook)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _updateHook = std::move(hook);
}

int TestApp::droppedDocumentUpdates() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _droppedDocumentUpdates;
}

int TestApp::reloadCount() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _reloadCount;
}

bool TestApp::hasTimer(std::string const& name) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _timers.count(name) != 0;
}

// An unknown timer also gives 0; hasTimer() tells it from one scheduled with 0 seconds.
float TestApp::timerSeconds(std::string const& name) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    auto it = _timers.find(name);
    return it == _timers.end() ? 0.0f : it->second.seconds;
}

bool TestApp::timerRepeats(std::string const& name) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    auto it = _timers.find(name);
    return it != _timers.end() && it->second.repeat;
}

VXActionTarget* TestApp::timerTarget(std::string const& name) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    auto it = _timers.find(name);
    return it == _timers.end() ? nullptr : it->second.target;
}

// Answers are used up in the order given, one for each box; once they run out, a box answers 0.
void TestApp::scriptMessageBoxAnswer(int answer)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _messageBoxAnswers.push_back(answer);
}

std::vector<TestApp::MessageBoxCall> TestApp::messageBoxes() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _messageBoxes;
}

std::vector<std::string> TestApp::alerts() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _alerts;
}

std::vector<std::string> TestApp::alertsForThisRunOnly() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _alertsForThisRunOnly;
}

std::vector<std::string> TestApp::launchedAddresses() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _launched;
}

std::string TestApp::clipboard() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _clipboard;
}

int TestApp::sleepBlockCount() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _sleepBlocks;
}

std::string TestApp::sleepAssertion() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _sleepAssertion;
}

// ----------------------------------------------------------------------------------------------
// Start-up, messages to the user interface

std::string TestApp::defaultDataStorePath()
{
    return _dataStorePath;
}

void TestApp::deliverGuiAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    // The action is recorded even when no target is set. The pointer is copied under the lock and
    // called after it, so a target may dispatch further actions.
    VXActionTarget* target = nullptr;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _guiActions.push_back({sender, message, extra});
        target = _guiTarget;
    }
    if (target)
        target->action(sender, message, extra);
}

void TestApp::dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    if (isMainThread()) {
        deliverGuiAction(sender, message, extra);
        return;
    }
    // The strings are captured as copies, because the caller's references may be gone by the time
    // the queue is pumped.
    queueMain([this, sender, message, extra] { deliverGuiAction(sender, message, extra); });
}

void TestApp::enableSleep(bool allow, std::string const& reason)
{
    std::string const name = reason.empty() ? applicationName() : reason;
    std::lock_guard<std::mutex> guard(_mutex);
    if (!allow) {
        // Blocks are counted and the name is that of the first: after two blocks and one release
        // it still stands, and the second release clears it. A release without a block is ignored,
        // so the count stays at 0 or above.
        if (++_sleepBlocks == 1)
            _sleepAssertion = name;
    } else if (_sleepBlocks > 0) {
        if (--_sleepBlocks == 0)
            _sleepAssertion.clear();
    }
}

void TestApp::reloadHomeDocument()
{
    // The null target cancels the timer whoever scheduled it.
    cancelTimer("synctimer", nullptr);
    // The loop goes over the addresses of the members, so that it can set the members themselves
    // to null; a second reload then deletes nothing twice.
    for (VXThread** thread : {&_importFilesThread, &_upgradeThread, &_quenlorThread}) {
        delete *thread;
        *thread = nullptr;
    }
    // Only the pointer is dropped; the document is not deleted here.
    _homeDocument = nullptr;
    std::lock_guard<std::mutex> guard(_mutex);
    ++_reloadCount;
}

void TestApp::newWindow() {}

void TestApp::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    // Calls from other threads are neither recorded nor passed to the hook; such threads go
    // through postUpdateWidgets.
    if (!isMainThread())
        return;
    std::function<void(unsigned int, VXObject*)> hook;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // The type's name is kept instead of the pointer, since extra may be deleted soon after
        // the update.
        _updates.push_back({hints, extra ? extra->typeName() : std::string()});
        hook = _updateHook;
    }
    if (hook)
        hook(hints, extra);
}

void TestApp::postUpdateWidgets(unsigned int hints, VXObject* extra)
{
    // Takes ownership of extra, which is deleted after the update or when the queue is dropped. A
    // shared pointer is needed because std::function must be able to copy what it holds.
    std::shared_ptr<VXObject> owned(extra);
    queueMain([this, hints, owned] { onUpdateWidgets(hints, owned.get()); });
}

void TestApp::postUpdateWidgets(VXDocumentBase* document, unsigned int hints, VXObject* extra)
{
    std::shared_ptr<VXObject> owned(extra);
    queueMain([this, document, hints, owned] {
        (void)hints;
        // The document may have closed while the work was queued, so its pointer goes only to the
        // validity test, under the document mutex. That mutex is taken first and _mutex inside it;
        // the reverse order elsewhere could deadlock.
        VXLock lock("updateWidgetsReceived", documentMutex());
        // The test host opens no documents, so none is ever still open here.
        if (!unsafeIsValidDocument(document)) {
            std::lock_guard<std::mutex> guard(_mutex);
            ++_droppedDocumentUpdates;
        }
    });
}

void TestApp::postReloadHomeDocument()
{
    // Queued, so the reload runs where the queue is pumped; the caller may be one of the threads
    // that the reload deletes.
    queueMain([this] { reloadHomeDocument(); });
}

// ----------------------------------------------------------------------------------------------
// Paths and files

std::string TestApp::logText() const
{
    // The file is read afresh on each call; a log that does not exist yet gives an empty text.
    std::ifstream in(fs::path(logsPath()) / "zyl4.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TestApp::logLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(logText());
    // Empty lines are kept, and a last line without a line break counts as well.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string TestApp::logsPath() const
{
    std::error_code ec;
    // Made on every call, so the folder is there again even if a test has removed it.
    fs::create_directories(_logsPath, ec);
    return _logsPath;
}

std::string TestApp::desktopPath() const
{
    return _desktopPath;
}

std::string TestApp::settingsPath() const
{
    return _settingsPath;
}

std::string TestApp::defaultChartsPath() const
{
    return _chartsPath;
}

std::string TestApp::resourcePath(std::string const& name) const
{
    if (_resourceFolder.empty() || name.empty())
        return "";
    std::string const path = appendToPath(_resourceFolder, name);
    std::error_code ec;
    // A folder or a missing file gives an empty path, so the caller learns of an absent resource
    // without an error.
    return fs::is_regular_file(path, ec) ? path : "";
}

bool TestApp::compareExistingPaths(std::string const& a, std::string const& b) const
{
    std::error_code ec;
    // Compares the files themselves, not their spelling, so a link equals what it leads to. A path
    // that does not exist raises an error and counts as different.
    bool const same = fs::equivalent(a, b, ec);
    return !ec && same;
}

std::string TestApp::appendToPath(std::string const& path, std::string const& component) const
{
    if (path.empty())
        return component;
    if (component.empty())
        return path;
    // Slashes at the joint are reduced to one: "a/" and "/b" give "a/b", and the root with "b"
    // gives "/b".
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    size_t begin = 0;
    while (begin < component.size() && component[begin] == '/')
        ++begin;
    return path.substr(0, end) + "/" + component.substr(begin);
}

std::string TestApp::removeLastPathComponent(std::string const& path) const
{
    // "/a/b/" gives "/a" and "/a" gives "/"; the root and a bare name have no parent and give an
    // empty string, which ends the walk in isFileInSubdirectory.
    std::string const trimmed = stripTrailingSlashes(path);
    if (trimmed.empty() || trimmed == "/")
        return "";
    size_t const slash = trimmed.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    if (slash == 0)
        return "/";
    return stripTrailingSlashes(trimmed.substr(0, slash));
}

std::string TestApp::lastPathComponent(std::string const& path) const
{
    // "/a/b/" gives "b", while the root is its own last component.
    std::string const trimmed = stripTrailingSlashes(path);
    if (trimmed == "/")
        return "/";
    size_t const slash = trimmed.find_last_of('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::vector<std::string> TestApp::pathComponents(std::string const& path) const
{
    // "/a//b/" splits into "/", "a" and "b": the root is a component of its own, and empty pieces
    // are left out.
    std::vector<std::string> result;
    if (!path.empty() && path[0] == '/')
        result.push_back("/");
    size_t i = 0;
    while (i < path.size()) {
        size_t const slash = path.find('/', i);
        size_t const end = slash == std::string::npos ? path.size() : slash;
        if (end > i)
            result.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    return result;
}

std::string TestApp::removePathExtension(std::string const& path) const
{
    // Only the last extension goes: "/a/b.tar.gz/" becomes "/a/b.tar", also losing its trailing
    // slash.
    std::string const trimmed = stripTrailingSlashes(path);
    size_t const dot = extensionDot(trimmed);
    return dot == std::string::npos ? trimmed : trimmed.substr(0, dot);
}

std::string TestApp::pathExtension(std::string const& path) const
{
    std::string const trimmed = stripTrailingSlashes(path);
    // The extension comes without its dot and in its own case; callers that compare it must ignore
    // case themselves.
    size_t const dot = extensionDot(trimmed);
    return dot == std::string::npos ? "" : trimmed.substr(dot + 1);
}

std::string TestApp::removeDirectoryFromPath(std::string const& path, std::string const& folder) const
{
    if (folder.empty())
        return path;
    if (utf8CompareNoCase(path, folder) == 0)
        return "";
    // The closing slash keeps "/data" from matching "/database/x".
    std::string prefix = folder;
    if (prefix.back() != '/')
        prefix += '/';
    // The prefix is measured in characters, because texts that match without regard to case can
    // differ in bytes. For "/Data/A/x" and "/data" it has 6 characters, and "A/x" remains.
    int const length = utf8Strlen(prefix);
    if (utf8CompareNoCase(utf8Substr(path, 0, length), prefix) == 0)
        return utf8Substr(path, length, -1);
    return path;
}

bool TestApp::createDirectory(std::string const& path, std::string&) const
{
    if (path.empty())
        return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The answer is whether the folder is there in the end, so one that existed before counts as
    // success.
    return fs::is_directory(path, ec);
}

void TestApp::setAttachedVolumes(std::vector<std::string> const& volumes)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _attachedVolumes = volumes;
}

void TestApp::attachedVolumes(std::vector<std::string>& volumes) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    // Adds to the caller's list and leaves what is already in it.
    volumes.insert(volumes.end(), _attachedVolumes.begin(), _attachedVolumes.end());
}

bool TestApp::isFileInSubdirectory(std::string const& file, std::string const& folder) const
{
    // Climbs from the file's own folder to the root, so a folder is not inside itself. Comparing
    // by identity also finds the folder through a link.
    std::string ancestor = removeLastPathComponent(file);
    while (!ancestor.empty()) {
        if (compareExistingPaths(ancestor, folder))
            return true;
        std::string const parent = removeLastPathComponent(ancestor);
        if (parent == ancestor)
            break;
        ancestor = parent;
    }
    return false;
}

bool TestApp::fileAttributes(std::string const& path, VXFileAttributes& attributes) const
{
    struct stat info {};
    if (!statPath(path, info))
        return false;
    attributes.setPath(path);
    attributes.setSize(static_cast<uint64_t>(info.st_size));
    attributes.setLastModified(localDateTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec));
    attributes.setSubMillisecondNanoseconds(static_cast<uint32_t>(info.st_mtim.tv_nsec));
    attributes.setFileType(fileTypeOf(info));
    return true;
}

bool TestApp::touchFile(std::string const& path, VXFileAttributes& attributes) const
{
    // Null times mean the present moment; a missing file is not created. The attributes are read
    // back afterwards, so they carry the time as the file system stored it.
    if (path.empty() || utimensat(AT_FDCWD, path.c_str(), nullptr, 0) != 0)
        return false;
    return fileAttributes(path, attributes);
}

std::string TestApp::demangle(char const* typeName) const
{
    if (!typeName)
        return "";
    int status = 0;
    char* readable = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    // A name that cannot be demangled is returned as it came. The readable form was allocated by
    // the library with malloc, hence the free, which accepts null too.
    std::string result = status == 0 && readable ? readable : typeName;
    std::free(readable);
    return result;
}

bool TestApp::contentsOfDirectory(std::string const& folder, std::string const& extension, unsigned int depth,
                                  unsigned int kinds, VXFileList& list) const
{
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return false;
    // The extension may be given with or without its dot; an empty one lets every name through.
    std::string wanted = extension;
    if (!wanted.empty() && wanted[0] == '.')
        wanted.erase(0, 1);

    // Folders to list: relative path and level (0 for the folder itself). Links to folders are
    // not followed, so the walk cannot loop.
    std::vector<std::pair<std::string, unsigned int>> pending{{"", 0}};
    while (!pending.empty()) {
        // Copied out before pop_back, which destroys the entry.
        auto const [relative, level] = pending.back();
        pending.pop_back();
        std::string const absolute = relative.empty() ? folder : appendToPath(folder, relative);
        std::vector<std::string> names;
        // A folder that cannot be read ends its listing without failing the whole walk.
        for (fs::directory_iterator it(absolute, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        // The system lists names in no fixed order; sorting makes the result the same on every
        // run.
        std::sort(names.begin(), names.end());
        // Gathered apart and pushed in reverse, because the list is taken from its end: with
        // subfolders a and b, b goes in first and a comes out first.
        std::vector<std::pair<std::string, unsigned int>> subfolders;
        for (std::string const& name : names) {
            std::string const entryPath = appendToPath(absolute, name);
            struct stat info {};
            if (::lstat(entryPath.c_str(), &info) != 0)
                continue;
            VXFileAttributes::FileType const type = fileTypeOf(info);
            std::string const entryRelative = relative.empty() ? name : appendToPath(relative, name);
            // Bit 1 of kinds asks for files and bit 2 for folders; links and other kinds are never
            // listed.
            bool const kindWanted = (type == VXFileAttributes::RegularFile && (kinds & 1)) ||
                                    (type == VXFileAttributes::Directory && (kinds & 2));
            bool const extensionWanted = wanted.empty() || utf8CompareNoCase(pathExtension(name), wanted) == 0;
            if (kindWanted && extensionWanted) {
                list.emplace_back(entryRelative, static_cast<uint64_t>(info.st_size),
                                  localDateTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec), type);
                list.back().setSubMillisecondNanoseconds(static_cast<uint32_t>(info.st_mtim.tv_nsec));
            }
            // Subfolders are entered even when they are not listed themselves, so a search for
            // files by extension still reaches below them. Depth 0 lists the folder alone, depth 1
            // its subfolders' entries too, and 0xFFFFFFFF sets no limit.
            if (type == VXFileAttributes::Directory && (depth == 0xFFFFFFFFu || level < depth))
                subfolders.emplace_back(entryRelative, level + 1);
        }
        // Depth first, in name order.
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
    return true;
}

bool TestApp::copyFile(std::string const& from, std::string const& to, std::string& error) const
{
    std::error_code ec;
    // Folders are copied with all they hold. Without an option to overwrite, a file already at the
    // destination is an error.
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) {
        error = errorText(ec);
        return false;
    }
    return true;
}

bool TestApp::moveFile(std::string const& from, std::string const& to, std::string& error) const
{
    // The test below looks at a link itself, so a link that leads nowhere blocks the move too; a
    // plain rename would replace it without a word.
    std::error_code ec;
    // Never replace what is already at the destination.
    if (fs::exists(fs::symlink_status(to, ec))) {
        error = errorText(std::make_error_code(std::errc::file_exists));
        return false;
    }
    fs::rename(from, to, ec);
    // A rename cannot cross file systems, so the entry is copied, with links kept as links, and
    // the source is removed only once the copy has succeeded.
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (!ec)
            fs::remove_all(from, ec);
    }
    if (ec) {
        error = errorText(ec);
        return false;
    }
    return true;
}

bool TestApp::deleteFile(std::string const& path, std::string& error) const
{
    std::error_code ec;
    // remove_all takes a missing path for success, so its absence is found out first. A link that
    // leads nowhere exists and can be deleted.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        error = errorText(std::make_error_code(std::errc::no_such_file_or_directory));
        return false;
    }
    fs::remove_all(path, ec);
    if (ec) {
        error = errorText(ec);
        return false;
    }
    return true;
}

bool TestApp::setFileReadOnly(std::string const& path, bool readOnly) const
{
    std::error_code ec;
    if (!fs::exists(fs::status(path, ec)))
        return false;
    // Only the owner's write permission changes; the bits of group and others stay as they are.
    fs::permissions(path, fs::perms::owner_write, readOnly ? fs::perm_options::remove : fs::perm_options::add, ec);
    return !ec;
}

// ----------------------------------------------------------------------------------------------
// Documents: the test host opens none.

namespace {
char const* const kNoDocuments = "The test host does not open documents.";
}

VXSettingsDocument* TestApp::newSettingsDocument(std::string const&, std::string& error)
{
    error = kNoDocuments;
    return nullptr;
}

VXHomeDocument* TestApp::newHomeDocument(std::string const&, std::string& error)
{
    error = kNoDocuments;
    return nullptr;
}

void TestApp::filePicker(std::string const&, std::string const&, std::string const&, std::vector<std::string>& result)
{
    // An empty result is the answer of a user who picked nothing.
    result.clear();
}

void TestApp::directoryPicker(std::string const&, std::string const&, std::string const&,
                              std::vector<std::string>& result)
{
    result.clear();
}

VXDocumentBase* TestApp::unsafeOpenDocument(std::string const& path, std::string& error)
{
    // A host installed by a test takes over opening; without one, every open fails with the fixed
    // text.
    if (_documentHost)
        return _documentHost->open(path, error);
    error = kNoDocuments;
    return nullptr;
}

bool TestApp::unsafeIsValidDocument(VXDocumentBase const*) const
{
    // On this answer a posted document update is counted as dropped.
    return false;
}

VXDocumentBase* TestApp::unsafeFindOpenDocument(std::string const& path) const
{
    if (_documentHost)
        return _documentHost->findOpen(path);
    return nullptr;
}

VXSettingsDocument* TestApp::openSettingsDocument(std::string const&, std::string& error)
{
    error = kNoDocuments;
    return nullptr;
}

VXHomeDocument* TestApp::openHomeDocument(std::string const&, std::string& error)
{
    error = kNoDocuments;
    return nullptr;
}

VXChartDocument* TestApp::openChartDocument(std::string const&, std::string& error)
{
    error = kNoDocuments;
    return nullptr;
}

VXAthleteDocument* TestApp::openAthleteDocument(std::string const&, VXHomeDocument*, std::string& error)
{
    error = kNoDocuments;
    return nullptr;
}

VXExprCacheDocument* TestApp::openExprCacheDocument(std::string const&, VXAthleteDocument*, std::string& error)
{
    error = kNoDocuments;
    return nullptr;
}

VXWorkoutDocument* TestApp::openWorkoutDocument(std::string const&, VXAthleteDocument*, std::string& error)
{
    error = kNoDocuments;
    return nullptr;
}

// ----------------------------------------------------------------------------------------------
// Localized dates and texts

std::string TestApp::localizedDisplayDate(VXDate const& date) const
{
    // Read once, so that all three comparisons use the same day even when midnight passes
    // meanwhile.
    VXDate const today = now().date();
    if (date == today)
        return translate("Today");
    if (date == today - 1)
        return translate("Yesterday");
    if (date == today + 1)
        return translate("Tomorrow");
    return localizedShortDate(date);
}

std::string TestApp::localizedLongDate(VXDate const& date) const
{
    VXDate const today = now().date();
    if (date == today)
        return translate("Today");
    if (date == today - 1)
        return translate("Yesterday");
    if (date == today + 1)
        return translate("Tomorrow");
    // The day is added as a plain number, because %d would pad it with a zero: in the C locale the
    // result is "Fri, Mar 1, 2024".
    return formatDate(date, nullTime, "%a, %b ") + std::to_string(date.day()) + formatDate(date, nullTime, ", %Y");
}

std::string TestApp::localizedShortDate(VXDate const& date) const
{
    // The order and separators follow the process locale; the C locale gives 03/01/24 for 1 March
    // 2024.
    return formatDate(date, nullTime, "%x");
}

std::string TestApp::localizedTimeOfDay(VXTime const& time) const
{
    // Twelve-hour clock where the locale has AM and PM.
    char const* am = nl_langinfo(AM_STR);
    if (am && *am) {
        std::string text = formatDate(nullDate, time, "%I:%M %p");
        if (text.size() > 1 && text[0] == '0')
            text.erase(0, 1);
        return text;
    }
    return formatDate(nullDate, time, "%H:%M");
}

std::string TestApp::localizedDayOfWeek(VXDate const& date, bool shortForm) const
{
    return formatDate(date, nullTime, shortForm ? "%a" : "%A");
}

std::string TestApp::localizedMonth(VXDate const& date, bool shortForm) const
{
    return formatDate(date, nullTime, shortForm ? "%b" : "%B");
}

int TestApp::utf8CompareNoCase(std::string const& a, std::string const& b) const
{
    // Unit lookups by name call this for every registered unit, millions of times in the
    // concurrency tests: the texts are folded as they are compared, nothing is allocated, and an
    // ASCII byte (always a code point of its own) folds without decoding.
    auto next = [](std::string const& text, size_t& pos) -> char32_t {
        auto const c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            ++pos;
            return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
        }
        return utf8FoldCase(utf8DecodeNext(text, pos));
    };
    // Two positions are needed, because equal characters may take different numbers of bytes.
    // "Abc" against "abd" gives -1 at the third character; "km" against "KMH" gives -1 because the
    // first text ends. The order is that of code points, not of a language.
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t const ca = next(a, i);
        char32_t const cb = next(b, j);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Every byte left makes at least one more code point.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

int TestApp::findNoCase(std::string const& text, std::string const& pattern)
{
    std::vector<char32_t> const haystack = foldedCodePoints(text);
    std::vector<char32_t> const needle = foldedCodePoints(pattern);
    auto const it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    // The position counts code points, not bytes: "IT" in "Ünit" is found at 2, though it starts
    // at byte 3. An empty pattern is found at 0, even in an empty text.
    return it == haystack.end() && !needle.empty() ? -1 : static_cast<int>(it - haystack.begin());
}

VXDateTime TestApp::stringToLocalizedDateTime(std::string const& text) const
{
    // The test host's date detector knows ISO dates, with an optional time of day.
    static std::regex const pattern(R"((\d{4})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2}))?)?)");
    std::smatch match;
    // The date may stand anywhere in the text; the first match counts.
    if (!std::regex_search(text, match, pattern))
        return nullDateTime;
    // A part left out counts as 0, so "2024-03-01" means midnight.
    auto number = [&match](size_t i) { return match[i].matched ? static_cast<unsigned int>(std::stoul(match[i])) : 0u; };
    VXDateTime result;
    if (!result.setDateTime(number(1), number(2), number(3), number(4), number(5), number(6), 0))
        return nullDateTime;
    return result;
}

VXRect TestApp::textBoundsX(std::string, VXFont const*, VXSize const&) const
{
    return VXRect();
}

std::string TestApp::asciiToUTF8(char const* text) const
{
    if (!text)
        return "";
    std::string result(text);
    // One byte outside ASCII empties the whole result, so the caller never gets a shortened text.
    for (char c : result) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return "";
    }
    return result;
}

int TestApp::utf8Strlen(std::string const& text) const
{
    // Counts characters as a reader sees them: a letter with a combining accent is one. The
    // closing entry of the starts is taken off.
    return static_cast<int>(characterStarts(text).size() - 1);
}

std::string TestApp::utf8Substr(std::string const& text, int start, int length) const
{
    std::vector<size_t> const starts = characterStarts(text);
    size_t const count = starts.size() - 1;
    // A start below 0 counts as 0; one at or beyond the end gives an empty text.
    size_t const first = start < 0 ? 0 : static_cast<size_t>(start);
    if (first >= count)
        return "";
    // A negative length means up to the end, and a longer one stops there: from "abcdef", start 2
    // and length 3 give "cde", and length 30 gives "cdef".
    size_t const last = length < 0 ? count : std::min(count, first + static_cast<size_t>(length));
    return text.substr(starts[first], starts[last] - starts[first]);
}

// ----------------------------------------------------------------------------------------------
// Threads and timers

void TestApp::dispatchWorkerFunction(unsigned int (*worker)(VXThread*), VXThread* thread)
{
    if (!worker)
        return;
    // The tag is read here and copied, so the new thread does not need the VXThread object for its
    // name.
    std::string const name = thread ? thread->tag() : std::string();
    // Held while the thread starts and is listed, so joinWorkers cannot see the list without a
    // worker that is already running.
    std::lock_guard<std::mutex> guard(_mutex);
    _workers.emplace_back([worker, thread, name] {
        tlsThreadName = name;
        // Linux allows 15 bytes and a terminator for a thread's name and refuses a longer one; the
        // full name stays in tlsThreadName.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        worker(thread);
    });
}

void TestApp::joinWorkers()
{
    finishBackgroundThreads();
    // A worker may start another before it ends.
    for (;;) {
        // The threads are taken out under the lock but joined without it, because a worker that
        // needs _mutex to finish would otherwise wait forever. It must not run on a worker, which
        // would then join itself.
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> guard(_mutex);
            workers.swap(_workers);
        }
        if (workers.empty())
            break;
        for (std::thread& worker : workers)
            worker.join();
    }
}

std::string TestApp::threadName() const
{
    if (!tlsThreadName.empty())
        return tlsThreadName;
    if (isMainThread())
        return "main";
    // Reached by threads that this host did not start; they go by the name the system has for
    // them.
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

bool TestApp::isMainThread() const
{
    // The main thread is the one that constructed this host.
    return std::this_thread::get_id() == _mainThread;
}

void TestApp::scheduleTimer(std::string const& name, VXActionTarget* target, float seconds, bool repeat)
{
    std::lock_guard<std::mutex> guard(_mutex);
    // A timer of the same name is replaced, whoever its target was. The seconds are only recorded;
    // no clock runs.
    _timers[name] = Timer{target, seconds, repeat};
}

void TestApp::cancelTimer(std::string const& name, VXActionTarget const* target)
{
    std::lock_guard<std::mutex> guard(_mutex);
    auto it = _timers.find(name);
    // A timer that belongs to another target is left alone, unless the caller passes null.
    if (it != _timers.end() && (!target || it->second.target == target))
        _timers.erase(it);
}

void TestApp::fireTimer(std::string const& name, VXActionTarget const* target)
{
    VXActionTarget* recorded = nullptr;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        auto it = _timers.find(name);
        if (it == _timers.end() || (target && it->second.target != target))
            return;
        recorded = it->second.target;
        // Removed before the action and even when it repeats, so a timer that the action schedules
        // under the same name survives. timerExpired, in contrast, keeps a repeating timer.
        _timers.erase(it);
    }
    if (recorded)
        recorded->action(recorded->tag(), name, "");
}

void TestApp::timerExpired(std::string const& name)
{
    VXActionTarget* target = nullptr;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        auto it = _timers.find(name);
        if (it == _timers.end())
            return;
        // Copied while the entry still exists; erasing it below would make the iterator invalid.
        target = it->second.target;
        if (!it->second.repeat)
            _timers.erase(it);
    }
    if (target)
        target->action(target->tag(), name, "");
}

// ----------------------------------------------------------------------------------------------
// Dialogs and environment

int TestApp::messageBox(std::string const& message, std::string const& informative, std::string const& buttons) const
{
    MessageBoxCall call{message, informative, {}};
    if (buttons.empty()) {
        call.buttons.push_back("Close");
    } else {
        size_t i = 0;
        // At most three buttons are kept: "Yes|No" gives two, and in "a|b|c|d" the last is
        // ignored.
        while (call.buttons.size() < 3) {
            size_t const bar = buttons.find('|', i);
            call.buttons.push_back(buttons.substr(i, bar == std::string::npos ? std::string::npos : bar - i));
            if (bar == std::string::npos)
                break;
            i = bar + 1;
        }
    }
    std::lock_guard<std::mutex> guard(_mutex);
    int answer = 0;
    if (!_messageBoxAnswers.empty()) {
        answer = _messageBoxAnswers.front();
        _messageBoxAnswers.pop_front();
    }
    // A scripted answer that names no button of this box becomes 0, the first button; it is used
    // up all the same.
    if (answer < 0 || answer >= static_cast<int>(call.buttons.size()))
        answer = 0;
    // Moved into the record last, since the range test above still needs its buttons.
    _messageBoxes.push_back(std::move(call));
    return answer;
}

int TestApp::localTimeBias() const
{
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library gives seconds east of UTC, daylight saving included; one hour east comes out
    // as 3600000 milliseconds.
    return static_cast<int>(local.tm_gmtoff * 1000);
}

int TestApp::random() const
{
    std::random_device device;
    return static_cast<int>(device());
}

VXDateTime TestApp::now() const
{
    std::timespec moment{};
    clock_gettime(CLOCK_REALTIME, &moment);
    return localDateTime(moment.tv_sec, moment.tv_nsec);
}

std::string TestApp::applicationName() const
{
    return "ZYL4 Build " + applicationVersion();
}

std::string TestApp::applicationVersion() const
{
    return _applicationVersion;
}

std::string TestApp::md5sum(std::string const& text) const
{
    // The result is the 16 raw bytes, not hexadecimal digits.
    return md5Digest(text);
}

void TestApp::launchBrowser(std::string const& address) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    _launched.push_back(address);
}

void TestApp::launchSendrel() const {}

void TestApp::checkForUpdates() const {}

void TestApp::alert(std::string const& text) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    _alerts.push_back(text);
}

void TestApp::alertAbout(std::string const& text, std::vector<std::string> const& files, AlertKept kept) const
{
    (void)files;
    // Such an alert goes into both lists. The lock ends with this block, because alert() takes the
    // same mutex.
    if (kept == AlertKept::ThisRunOnly) {
        std::lock_guard<std::mutex> guard(_mutex);
        _alertsForThisRunOnly.push_back(text);
    }
    alert(text);
}

void TestApp::updateColors() const
{
    ++_updateColorsCount;
}

VXRootWidget* TestApp::activeRoot() const
{
    return nullptr;
}

VXDialogFrameBase* TestApp::findDialog(std::string const&) const
{
    return nullptr;
}

VXPoint TestApp::mousePosition(VXWidgetBase*) const
{
    return VXPoint();
}

bool TestApp::isInternetReachable()
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _internetReachable;
}

std::string TestApp::uniqueIdentifier() const
{
    std::random_device device;
    unsigned char bytes[16];
    // Each draw from the device supplies four bytes, so four rounds fill the sixteen.
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        unsigned int const value = device();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
    }
    // Only the upper bits are fixed and the rest stays random: 0xAB becomes 0x4B here, and 0xFF
    // becomes 0xBF in the next line.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // variant 1
    static char const digits[] = "0123456789ABCDEF";
    std::string result;
    // High half first, giving 32 upper-case digits without hyphens.
    for (unsigned char b : bytes) {
        result += digits[b >> 4];
        result += digits[b & 0x0F];
    }
    return result;
}

void TestApp::sleep(float seconds)
{
    // Written as a negation so that a value that is not a number is turned away too; infinity
    // could not be converted to a count of microseconds.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        return;
    std::this_thread::sleep_for(std::chrono::microseconds(std::llround(static_cast<double>(seconds) * 1e6)));
}

float TestApp::standardWidgetHeight() const
{
    // A fixed height makes layouts come out the same on every machine.
    return 21.0f;
}

void TestApp::copyTextToClipboard(std::string const& text) const
{
    std::lock_guard<std::mutex> guard(_mutex);
    _clipboard = text;
}
