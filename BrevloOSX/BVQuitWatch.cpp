/*
 * Ends the process when a quit drags on. A detached thread sleeps on a semaphore until the signal
 * handler posts it, then wakes every tenth of a second and adds the time passed to one of two
 * sums, depending on whether a save is running. Whichever sum reaches its bound first, or another
 * signal, ends the program. The start call prepares the semaphore, texts and time offset that the
 * thread later only reads or waits on.
 */
#include "BVQuitWatch.h"

#include "BVStandardError.h"

#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

// What the handler leaves for the watch: how many quit signals came, the last one's number, and
// the wake-up (sem_post may be called in a handler).
std::atomic<int> signalNumber{0};
// A count rather than a flag, so that nested saves and saves on several threads are all seen until
// the last one ends.
std::atomic<int> savesUnderWay{0};
// A signal handler stores to such an atomic; one built on a lock could deadlock with the thread it
// interrupted.
static_assert(std::atomic<int>::is_always_lock_free);
sem_t wake;
std::atomic<bool> started{false};

// Everything the watch writes is made ready here before any signal: the log's path, the bound's
// texts and the offset of local time (localtime_r takes the time zone's lock).
char logPath[4096];
int boundSeconds = BVQuitWatch::defaultBoundSeconds;
int saveBoundSeconds = BVQuitWatch::defaultSaveBoundSeconds;
long localOffsetSeconds = 0;
char firstText[160];
char boundText[200];
char savingText[200];
char saveBoundText[200];

constexpr long stepNanoseconds = 100'000'000;

// Text into a fixed buffer without stdio or allocation; what does not fit is left out.
class Line {
public:
    Line(char* buffer, unsigned long capacity) : _buffer(buffer), _capacity(capacity) {}
    Line& text(char const* text)
    {
        // One byte is kept for the terminator, so a buffer of 8 takes 7 characters. The capacity
        // must be at least 1.
        while (*text && _length + 1 < _capacity)
            _buffer[_length++] = *text++;
        _buffer[_length] = '\0';
        return *this;
    }
    // Digits are gathered from the last to the first and then put out in reverse. Zeros fill up to
    // the width, which does not count the sign: 7 at width 3 gives 007, -5 at width 2 gives -05.
    Line& number(long value, int width = 1)
    {
        char digits[24];
        int count = 0;
        bool const negative = value < 0;
        // Negated as unsigned, because the lowest long has no positive counterpart.
        unsigned long rest = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest && count < int(sizeof digits));
        while (count < width && count < int(sizeof digits))
            digits[count++] = '0';
        if (negative)
            text("-");
        char one[2] = {0, 0};
        while (count > 0) {
            one[0] = digits[--count];
            text(one);
        }
        return *this;
    }
    unsigned long length() const { return _length; }

private:
    char* _buffer;
    unsigned long _capacity;
    unsigned long _length = 0;
};

// The civil date of a count of days since 1970-01-01.
void civilDate(long days, long& year, long& month, long& day)
{
    // Counts from 1 March of year 0 instead, which puts the leap day at the end of each counted
    // year. Day 0 becomes 719468: era 4, day 135080 of the era, year 369 of the era and day 306 of
    // that year, which comes out as 1 January 1970.
    days += 719468;
    // An era is 400 years or 146097 days; the adjustment makes the division round down for
    // negative counts as well.
    long const era = (days >= 0 ? days : days - 146096) / 146097;
    long const dayOfEra = days - era * 146097;
    long const yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long const shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    // Months are counted from March as 0, so 10 and 11 are January and February, which belong to
    // the next calendar year.
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The monotonic clock is used so that setting the system time can neither stretch nor cut a bound.
long monotonicNanoseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1'000'000'000L + now.tv_nsec;
}

} // namespace

bool BVQuitWatch::start(std::string const& logFile, int bound, int saveBound)
{
    // A second call returns here, before it can overwrite texts and bounds that the thread may be
    // reading.
    if (started.exchange(true))
        return false;
    // A path that does not fit with its terminator leaves the buffer empty, and tell then writes
    // to stderr alone.
    if (logFile.size() < sizeof logPath)
        std::memcpy(logPath, logFile.c_str(), logFile.size() + 1);
    boundSeconds = bound;
    saveBoundSeconds = saveBound;
    time_t const now = ::time(nullptr);
    tm local {};
    if (::localtime_r(&now, &local))
        localOffsetSeconds = local.tm_gmtoff;
    Line(firstText, sizeof firstText).text("A quit signal came: the program ends within ").number(bound).text(" s.");
    Line(boundText, sizeof boundText)
        .text("The quit did not end within ")
        .number(bound)
        .text(" s of the signal: the program ends now, without the rest of it.");
    Line(savingText, sizeof savingText)
        .text("The quit's bound has passed while a save is under way: the program ends once no save is, or after ")
        .number(saveBound)
        .text(" s of saves.");
    Line(saveBoundText, sizeof saveBoundText)
        .text("The quit's saves did not end within ")
        .number(saveBound)
        .text(" s: the program ends now, without the rest of it.");
    if (::sem_init(&wake, 0, 0) != 0)
        return false;
    // No signal is taken on the watch's thread: the handler runs elsewhere, and a write to a pipe
    // whose reader has gone fails there instead of ending the program.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    // A new thread inherits the mask of its creator, so everything is blocked around the creation
    // and the caller's mask is put back afterwards.
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread(&BVQuitWatch::watch).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return true;
}

void BVQuitWatch::signalled(int signal)
{
    // Stored before the post, so the woken thread finds the number it needs for the exit status.
    signalNumber.store(signal);
    if (started.load())
        ::sem_post(&wake);
}

BVQuitWatch::SaveUnderWay::SaveUnderWay()
{
    savesUnderWay.fetch_add(1);
}

BVQuitWatch::SaveUnderWay::~SaveUnderWay()
{
    savesUnderWay.fetch_sub(1);
}

bool BVQuitWatch::saveUnderWay()
{
    return savesUnderWay.load() > 0;
}

void BVQuitWatch::watch()
{
    // The wait can also return because it was interrupted, so only a real post leads on.
    while (::sem_wait(&wake) != 0) {
    }
    tell(firstText);
    // The bound runs from the signal, and stands still while a save is under way, which has a
    // bound of its own.
    long const bound = long(boundSeconds) * 1'000'000'000L;
    long const saveBound = long(saveBoundSeconds) * 1'000'000'000L;
    // With bounds of 15 and 120 s, 5 s of quitting, 30 s of saving and 10 s more of quitting end
    // the program 45 s after the wake-up.
    long counted = 0;
    long saving = 0;
    long const signalled = monotonicNanoseconds();
    long last = signalled;
    bool toldOfSave = false;
    for (;;) {
        timespec until {};
        ::clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_nsec += stepNanoseconds;
        // The nanoseconds must stay below one second: 950 million plus 100 million becomes 50
        // million and one second more.
        if (until.tv_nsec >= 1'000'000'000L) {
            until.tv_nsec -= 1'000'000'000L;
            ++until.tv_sec;
        }
        // Success means another signal was posted. A timeout or an interruption falls through, and
        // since the time is measured below, an early return does not distort the sums.
        if (::sem_clockwait(&wake, CLOCK_MONOTONIC, &until) == 0) {
            tell("A second quit signal came: the program ends now, without the rest of its quit.");
            break;
        }
        long const now = monotonicNanoseconds();
        // The whole step goes to the state found at its end, so a save that starts or stops within
        // a step shifts the sums by about that step at most.
        if (saveUnderWay()) {
            saving += now - last;
            // Measured from the wake-up, saves included, and told only once.
            if (now - signalled >= bound && !toldOfSave) {
                toldOfSave = true;
                tell(savingText);
            }
        } else {
            counted += now - last;
        }
        last = now;
        if (saving >= saveBound) {
            tell(saveBoundText);
            break;
        }
        if (counted >= bound) {
            tell(boundText);
            break;
        }
    }
    ::_exit(128 + signalNumber.load());
}

void BVQuitWatch::tell(char const* text)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    long const seconds = long(now.tv_sec) + localOffsetSeconds;
    long days = seconds / 86400;
    long within = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need this: -1 s becomes second 86399 of
    // day -1.
    if (within < 0) {
        within += 86400;
        --days;
    }
    long year = 0;
    long month = 0;
    long day = 0;
    civilDate(days, year, month, day);
    char buffer[512];
    Line line(buffer, sizeof buffer);
    line.text("[").number(year, 4).text("-").number(month, 2).text("-").number(day, 2).text(" ");
    line.number(within / 3600, 2).text(":").number(within / 60 % 60, 2).text(":").number(within % 60, 2);
    line.text(".").number(now.tv_nsec / 1'000'000, 3).text("] ").text(text).text("\n");
    if (logPath[0]) {
        // Appending keeps what is already in the log, and the non-blocking flag keeps the open
        // from waiting, as it would on a pipe without a reader.
        int const fd = ::open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd >= 0) {
            BVStandardError::writeAll(fd, buffer, line.length());
            ::close(fd);
        }
    }
    char plain[400];
    Line shown(plain, sizeof plain);
    shown.text("ZYL4: ").text(text).text("\n");
    BVStandardError::write(plain, shown.length());
}
