/*
 * Collects failed saves and folds them into one message grouped by cause. Each failure enters with
 * a cause key, normally its error text stripped of names, and text() counts the failures whose
 * keys match. Failures and causes are parallel vectors, so an entry must be added to or removed
 * from both at the same index, and the set of files must follow.
 */
#include "workout/VXSaveFailures.h"

#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <system_error>
#include <vector>

std::string VXSaveFailures::named(Failure const& failure)
{
    if (failure.file.empty() || failure.error.find(failure.file) != std::string::npos)
        return failure.error;
    return "\"" + failure.file + "\": " + failure.error;
}

// With file /a/x and the error: Cannot write "/a/x" in "/a": disk full, the key becomes: Cannot
// write "" in "": disk full. A file named outside quotes leaves a NUL in its place, so such texts
// still match across files.
std::string VXSaveFailures::causeOf(std::string const& file, std::string const& error)
{
    std::string cause = error;
    if (!file.empty())
        for (std::size_t at = cause.find(file); at != std::string::npos; at = cause.find(file, at + 1))
            cause.replace(at, file.size(), std::string(1, '\0'));
    // The names a text quotes (the file, its folder) are left out: a folder that takes no new
    // file is one cause in every folder.
    std::string unnamed;
    unnamed.reserve(cause.size());
    bool quoted = false;
    for (char const c : cause) {
        if (c == '"') {
            quoted = !quoted;
            unnamed += c;
        } else if (!quoted) {
            unnamed += c;
        }
    }
    // An odd number of quotes would have dropped everything after the last one, so the text with
    // just the file replaced serves as the key.
    return quoted ? cause : unnamed;
}

bool VXSaveFailures::add(Failure const& failure, std::string const& cause)
{
    // A failure without a file skips the duplicate check, so several of them can be listed.
    if (!failure.file.empty() && !_files.insert(failure.file).second)
        return false;
    _failures.push_back(failure);
    _causes.push_back(cause);
    return true;
}

bool VXSaveFailures::add(std::string const& file, std::string const& error)
{
    return add(Failure{file, error}, causeOf(file, error));
}

bool VXSaveFailures::addNotTried(std::string const& file, Failure const& refusal, int systemCause)
{
    // Each file's text names that file alone; the system's reason says why none was tried.
    std::string const why = systemCause != 0 ? std::system_category().message(systemCause) : std::string();
    std::string const error = why.empty() ? std::string(translate("Not tried after the store refused a write."))
                                          : stringFormat(translate("Not tried after the store refused a write: %s."),
                                                         why.c_str());
    // The key comes from the refusal, not from this file's own text: one refused write and nine
    // files left untried count as ten failures of one cause.
    return add(Failure{file, error}, causeOf(refusal.file, refusal.error));
}

void VXSaveFailures::forget(std::string const& file)
{
    if (_files.erase(file) == 0)
        return;
    // Going backwards keeps the indices still to be visited valid after an erase.
    for (std::size_t i = _failures.size(); i-- > 0;)
        if (_failures[i].file == file) {
            _failures.erase(_failures.begin() + std::ptrdiff_t(i));
            _causes.erase(_causes.begin() + std::ptrdiff_t(i));
        }
}

// Hands on the stored causes, since a key worked out again from an untried file's text would no
// longer match its refusal.
void VXSaveFailures::add(VXSaveFailures const& other)
{
    for (std::size_t i = 0; i < other._failures.size(); ++i)
        add(other._failures[i], other._causes[i]);
}

std::string VXSaveFailures::text() const
{
    if (_failures.empty())
        return std::string();
    // The reasons in the order they first failed, each with its count and its first failure.
    struct Reason {
        std::string key;
        // Points into _failures, which stays unchanged while the text is built.
        Failure const* first;
        unsigned int count;
    };
    std::vector<Reason> reasons;
    for (std::size_t i = 0; i < _failures.size(); ++i) {
        Failure const& failure = _failures[i];
        std::string const& key = _causes[i];
        // A linear search keeps the reasons in order of first failure; its cost grows with the
        // number of different causes.
        auto const same = std::find_if(reasons.begin(), reasons.end(),
                                       [&key](Reason const& reason) { return reason.key == key; });
        if (same != reasons.end())
            ++same->count;
        else
            reasons.push_back(Reason{key, &failure, 1});
    }
    auto const total = static_cast<unsigned int>(_failures.size());
    std::string told;
    if (reasons.size() == 1) {
        told = named(*reasons.front().first);
    } else {
        for (std::size_t i = 0; i < reasons.size(); ++i) {
            std::string failure = named(*reasons[i].first);
            // The parts are joined into one sentence.
            if (i + 1 < reasons.size() && !failure.empty() && failure.back() == '.')
                failure.pop_back();
            std::string const part =
                reasons[i].count == 1
                    ? stringFormat(translate("1 of them: %s"), failure.c_str())
                    : stringFormat(translate("%u of them, the first: %s"), reasons[i].count, failure.c_str());
            told += (i == 0 ? "" : "; ") + part;
        }
    }
    // Causes A, B, A give a total of 3 and two parts: "2 of them, the first: ..." for A, then "1
    // of them: ..." for B, joined by a semicolon.
    return total == 1 ? stringFormat(translate("1 workout could not be saved: %s"), told.c_str())
                      : stringFormat(translate("%u workouts could not be saved: %s"), total, told.c_str());
}
