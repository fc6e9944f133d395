#include "workout/VXSaveFailures.h"

#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentHost.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

// The files whose failed save this run has told of, whichever thread, window or document told.
struct ToldFiles {
    std::mutex mutex;
    std::set<std::string> files;
};

ToldFiles& told()
{
    // Never destroyed: a document may close and save during the end of the process.
    static ToldFiles* const files = new ToldFiles;
    return *files;
}

// The failure with the file it befell: the writer's texts name their file; others ("could not
// be read completely") do not.
std::string namedFailure(VXSaveFailures::Failure const& failure)
{
    if (failure.file.empty() || failure.error.find(failure.file) != std::string::npos)
        return failure.error;
    return "\"" + failure.file + "\": " + failure.error;
}

// What a failure says apart from the file it names: the same reason for every file it befalls.
std::string reasonOf(VXSaveFailures::Failure const& failure)
{
    std::string reason = failure.error;
    if (failure.file.empty())
        return reason;
    for (std::size_t at = reason.find(failure.file); at != std::string::npos;
         at = reason.find(failure.file, at + 1))
        reason.replace(at, failure.file.size(), std::string(1, '\0'));
    return reason;
}

} // namespace

bool VXSaveFailures::add(std::string const& file, std::string const& error)
{
    if (!file.empty() && !_files.insert(file).second)
        return false;
    _failures.push_back(Failure{file, error});
    return true;
}

void VXSaveFailures::add(VXSaveFailures const& other)
{
    for (Failure const& failure : other._failures)
        add(failure.file, failure.error);
}

std::string VXSaveFailures::text() const
{
    if (_failures.empty())
        return std::string();
    // The reasons in the order they first failed, each with its count and its first failure.
    struct Reason {
        std::string key;
        Failure const* first;
        unsigned int count;
    };
    std::vector<Reason> reasons;
    for (Failure const& failure : _failures) {
        std::string key = reasonOf(failure);
        auto const same = std::find_if(reasons.begin(), reasons.end(),
                                       [&key](Reason const& reason) { return reason.key == key; });
        if (same != reasons.end())
            ++same->count;
        else
            reasons.push_back(Reason{std::move(key), &failure, 1});
    }
    auto const total = static_cast<unsigned int>(_failures.size());
    std::string told;
    if (reasons.size() == 1) {
        told = namedFailure(*reasons.front().first);
    } else {
        for (std::size_t i = 0; i < reasons.size(); ++i) {
            std::string failure = namedFailure(*reasons[i].first);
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
    return total == 1 ? stringFormat(translate("1 workout could not be saved: %s"), told.c_str())
                      : stringFormat(translate("%u workouts could not be saved: %s"), total, told.c_str());
}

VXSaveFailures VXSaveFailures::takeUntold() const
{
    VXSaveFailures untold;
    ToldFiles& record = told();
    std::lock_guard<std::mutex> guard(record.mutex);
    for (Failure const& failure : _failures)
        if (failure.file.empty() || record.files.insert(failure.file).second)
            untold.add(failure.file, failure.error);
    return untold;
}

void VXSaveFailures::tellUntold() const
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isMainThread())
        return;
    VXSaveFailures const untold = takeUntold();
    if (!untold.empty())
        app->alert(untold.text());
}

void VXSaveFailures::saved(std::string const& file)
{
    ToldFiles& record = told();
    std::lock_guard<std::mutex> guard(record.mutex);
    record.files.erase(file);
}
