#include "workout/VXSaveFailures.h"

#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "runtime/VXActionTarget.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXDocumentHost.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The files whose failed save this run has told of, whichever thread, window or document told;
// what workers left for the main thread to tell; and the causes told of documents that hold only
// the program's changes, each with the files that still fail so.
struct ToldFiles {
    std::mutex mutex;
    std::set<std::string> files;
    VXSaveFailures left;
    std::map<std::string, std::set<std::string>> programCauses;
    // Documents of the program's changes met while a close ran: file and failure.
    std::vector<VXSaveFailures::Failure> programLeft;
};

ToldFiles& told()
{
    // Never destroyed: a document may close and save during the end of the process.
    static ToldFiles* const files = new ToldFiles;
    return *files;
}

// Tells what was left once the event loop runs again: a close holds the document mutex, and a box
// there would run a nested loop under it.
class LaterTelling : public VXActionTarget {
public:
    bool action(std::string const&, std::string const&, std::string const&) override
    {
        VXSaveFailures::tellLeft();
        return true;
    }
};

void tellLater(VXDocumentHost* app)
{
    // Never destroyed: the timer may fire as the process ends.
    static LaterTelling* const telling = new LaterTelling;
    app->scheduleTimer("tellsavefailures", telling, 0.0f, false);
}

// The failure with the file it befell: the writer's texts name their file; others ("could not
// be read completely") do not.
std::string namedFailure(VXSaveFailures::Failure const& failure)
{
    if (failure.file.empty() || failure.error.find(failure.file) != std::string::npos)
        return failure.error;
    return "\"" + failure.file + "\": " + failure.error;
}

} // namespace

std::string VXSaveFailures::causeOf(std::string const& file, std::string const& error)
{
    std::string cause = error;
    if (file.empty())
        return cause;
    for (std::size_t at = cause.find(file); at != std::string::npos; at = cause.find(file, at + 1))
        cause.replace(at, file.size(), std::string(1, '\0'));
    return cause;
}

bool VXSaveFailures::add(Failure const& failure, std::string const& cause)
{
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
    return add(Failure{file, error}, causeOf(refusal.file, refusal.error));
}

void VXSaveFailures::forget(std::string const& file)
{
    if (_files.erase(file) == 0)
        return;
    for (std::size_t i = _failures.size(); i-- > 0;)
        if (_failures[i].file == file) {
            _failures.erase(_failures.begin() + std::ptrdiff_t(i));
            _causes.erase(_causes.begin() + std::ptrdiff_t(i));
        }
}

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
        Failure const* first;
        unsigned int count;
    };
    std::vector<Reason> reasons;
    for (std::size_t i = 0; i < _failures.size(); ++i) {
        Failure const& failure = _failures[i];
        std::string const& key = _causes[i];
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

VXSaveFailures VXSaveFailures::untoldOf(bool take) const
{
    VXSaveFailures untold;
    ToldFiles& record = told();
    std::lock_guard<std::mutex> guard(record.mutex);
    for (std::size_t i = 0; i < _failures.size(); ++i) {
        std::string const& file = _failures[i].file;
        bool const news = file.empty() || (take ? record.files.insert(file).second : record.files.count(file) == 0);
        if (news)
            untold.add(_failures[i], _causes[i]);
    }
    return untold;
}

VXSaveFailures VXSaveFailures::takeUntold() const
{
    return untoldOf(true);
}

VXSaveFailures VXSaveFailures::untold() const
{
    return untoldOf(false);
}

void VXSaveFailures::tellUntold() const
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return;
    if (!app->isMainThread() || VXDocumentBase::closingOnThisThread()) {
        leaveForTelling();
        if (app->isMainThread())
            tellLater(app);
        return;
    }
    VXSaveFailures all;
    {
        ToldFiles& record = told();
        std::lock_guard<std::mutex> guard(record.mutex);
        all = std::exchange(record.left, VXSaveFailures());
    }
    all.add(*this);
    VXSaveFailures const untold = all.takeUntold();
    if (!untold.empty())
        app->alert(untold.text());
}

void VXSaveFailures::leaveForTelling() const
{
    ToldFiles& record = told();
    std::lock_guard<std::mutex> guard(record.mutex);
    record.left.add(*this);
}

void VXSaveFailures::tellLeft()
{
    VXDocumentHost* app = theDocumentHost();
    if (app && app->isMainThread() && !VXDocumentBase::closingOnThisThread()) {
        std::vector<Failure> programs;
        {
            ToldFiles& record = told();
            std::lock_guard<std::mutex> guard(record.mutex);
            programs.swap(record.programLeft);
        }
        for (Failure const& failure : programs)
            tellProgramChangesNow(failure.file, failure.error);
    }
    VXSaveFailures().tellUntold();
}

void VXSaveFailures::saved(std::string const& file)
{
    ToldFiles& record = told();
    std::lock_guard<std::mutex> guard(record.mutex);
    record.files.erase(file);
    record.left.forget(file);
    for (auto cause = record.programCauses.begin(); cause != record.programCauses.end();) {
        cause->second.erase(file);
        cause = cause->second.empty() ? record.programCauses.erase(cause) : std::next(cause);
    }
}

void VXSaveFailures::tellProgramChangesUnsaved(std::string const& file, std::string const& error)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return;
    app->log("[DOCUMENT] The changes the program made to %s could not be saved; it makes them again: %s", file.c_str(),
             error.c_str());
    if (!app->isMainThread())
        return;
    if (VXDocumentBase::closingOnThisThread()) {
        {
            ToldFiles& record = told();
            std::lock_guard<std::mutex> guard(record.mutex);
            if (std::none_of(record.programLeft.begin(), record.programLeft.end(),
                             [&file](Failure const& left) { return left.file == file; }))
                record.programLeft.push_back(Failure{file, error});
        }
        tellLater(app);
        return;
    }
    tellProgramChangesNow(file, error);
}

void VXSaveFailures::tellProgramChangesNow(std::string const& file, std::string const& error)
{
    VXDocumentHost* app = theDocumentHost();
    {
        ToldFiles& record = told();
        std::lock_guard<std::mutex> guard(record.mutex);
        std::set<std::string>& failing = record.programCauses[causeOf(file, error)];
        bool const toldAlready = !failing.empty();
        failing.insert(file);
        if (toldAlready)
            return;
    }
    std::string const named = namedFailure(Failure{file, error});
    app->alert(stringFormat(translate("What ZYL4 brought up to date itself could not be saved; nothing of yours goes "
                                      "with it, and ZYL4 makes it again once the file can be written. %s"),
                            named.c_str()));
}
