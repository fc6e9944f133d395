#include "workout/VXSaveTelling.h"

#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXDocumentHost.h"

#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

using Whose = VXDocumentBase::Whose;

// What this run has told, whichever thread, window or document told it: each cause told, with the
// files that still fail so; the person's edits told while their document stays open, each file
// with its cause; and what workers left for the main thread to tell.
struct Record {
    std::mutex mutex;
    std::map<std::string, std::set<std::string>> causes;
    std::map<std::string, std::string> persons;
    std::vector<std::pair<VXSaveTelling::Failed, bool>> left;
    VXSaveFailures leftWorkouts;
};

Record& record()
{
    // Never destroyed: a document may close and save during the end of the process.
    static Record* const told = new Record;
    return *told;
}

bool causeTold(Record& told, std::string const& cause)
{
    auto const it = told.causes.find(cause);
    return it != told.causes.end() && !it->second.empty();
}

// A box, the files it tells of, and whether it tells of anything the program cannot make again.
struct Box {
    std::string text;
    std::vector<std::string> files;
    VXPlatform::AlertKept kept = VXPlatform::AlertKept::PastTheRun;
};

std::string decideText(Record& told, VXSaveTelling::Failed const& failed, bool closed);

// The box for one failed save, or nothing when the record says it was told; notes it as told.
Box decide(Record& told, VXSaveTelling::Failed const& failed, bool closed)
{
    // Only the program's own changes are made again; the window settings the person chose are
    // lost for good, and their box outlives the run as the person's edits do.
    return {decideText(told, failed, closed), {failed.file},
            failed.whose == Whose::Program ? VXPlatform::AlertKept::ThisRunOnly : VXPlatform::AlertKept::PastTheRun};
}

std::string decideText(Record& told, VXSaveTelling::Failed const& failed, bool closed)
{
    std::string const cause = VXSaveFailures::causeOf(failed.file, failed.error);
    std::set<std::string>& files = told.causes[cause];
    bool const causeKnown = !files.empty();
    files.insert(failed.file);
    VXSaveFailures::Failure const failure{failed.file, failed.error};
    if (failed.whose == Whose::Person) {
        if (closed) {
            told.persons.erase(failed.file);
            return VXSaveTelling::lostText(failed);
        }
        // The home document takes the window's state at every click: one failure is told once.
        auto const [person, added] = told.persons.try_emplace(failed.file, cause);
        if (!added && person->second == cause)
            return std::string();
        person->second = cause;
        return stringFormat(translate("Unable to save %s. %s"), failed.title.c_str(), failed.error.c_str());
    }
    if (causeKnown)
        return std::string();
    if (failed.workout) {
        VXSaveFailures one;
        one.add(failure, cause);
        return one.text();
    }
    std::string const named = VXSaveFailures::named(failure);
    if (failed.whose == Whose::WindowSettings)
        return stringFormat(translate("The window settings you chose (hidden legend items, pane widths, the zones "
                                      "chosen, filters, the export folder) could not be saved and are not kept once "
                                      "ZYL4 ends. %s"),
                            named.c_str());
    return stringFormat(translate("What ZYL4 brought up to date itself could not be saved; nothing of yours goes "
                                  "with it, and ZYL4 makes it again once the file can be written. %s"),
                        named.c_str());
}

// The box for the workouts of causes not told yet; notes them all as told.
Box decide(Record& told, VXSaveFailures const& workouts)
{
    VXSaveFailures fresh;
    Box box;
    for (std::size_t i = 0; i < workouts.count(); ++i) {
        std::string const& cause = workouts.causes()[i];
        if (!causeTold(told, cause)) {
            fresh.add(workouts.failures()[i], cause);
            box.files.push_back(workouts.failures()[i].file);
        }
    }
    for (std::size_t i = 0; i < workouts.count(); ++i)
        told.causes[workouts.causes()[i]].insert(workouts.failures()[i].file);
    box.text = fresh.text();
    // Figures the program brought: it brings them again.
    box.kept = VXPlatform::AlertKept::ThisRunOnly;
    return box;
}

// On the main thread: what workers left and the failure given, decided and told.
void tellOnMainThread(VXDocumentHost* app, VXSaveTelling::Failed const* failed, bool closed,
                      VXSaveFailures const* workouts)
{
    std::vector<Box> boxes;
    {
        Record& told = record();
        std::lock_guard<std::mutex> guard(told.mutex);
        std::vector<std::pair<VXSaveTelling::Failed, bool>> const left = std::exchange(told.left, {});
        VXSaveFailures leftWorkouts = std::exchange(told.leftWorkouts, VXSaveFailures());
        for (auto const& [one, wasClosed] : left)
            boxes.push_back(decide(told, one, wasClosed));
        if (failed)
            boxes.push_back(decide(told, *failed, closed));
        if (workouts)
            leftWorkouts.add(*workouts);
        boxes.push_back(decide(told, leftWorkouts));
    }
    for (Box const& box : boxes) {
        if (box.text.empty())
            continue;
        app->alertAbout(box.text, box.files, box.kept);
    }
}

} // namespace

VXSaveTelling::Failed VXSaveTelling::of(VXDocumentBase const& document, std::string const& error)
{
    Failed failed;
    failed.file = document.absolutePath();
    failed.title = document.documentTitle();
    failed.error = error;
    failed.cache = document.holdsOnlyWhatTheProgramMakes();
    failed.whose = document.whoseChanges();
    // Not modified any more (another thread saved it meanwhile): whatever failed was the program's.
    if (failed.whose == Whose::Nobody)
        failed.whose = Whose::Program;
    failed.workout = document.documentLevel() == xWORKOUTLEVEL;
    return failed;
}

std::string VXSaveTelling::lostText(Failed const& failed)
{
    return stringFormat(translate("The changes to this document could not be saved and are lost:\n%s\n%s"),
                        failed.file.c_str(), failed.error.c_str());
}

void VXSaveTelling::tell(Failed const& failed, bool closed)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return;
    if (failed.cache) {
        app->log("[CACHE] %s is not written (%s); the next start that can write it makes it again.",
                 failed.file.c_str(), failed.error.c_str());
        return;
    }
    char const* const whose = failed.whose == Whose::Person           ? "the person's edits"
                              : failed.whose == Whose::WindowSettings ? "window settings"
                                                                      : "the program's own changes";
    app->log("[DOCUMENT] %s of %s could not be saved%s: %s", whose, failed.file.c_str(),
             closed ? " and went as it closed" : "", failed.error.c_str());
    if (!app->isMainThread()) {
        Record& told = record();
        std::lock_guard<std::mutex> guard(told.mutex);
        told.left.emplace_back(failed, closed);
        return;
    }
    tellOnMainThread(app, &failed, closed, nullptr);
}

void VXSaveTelling::tell(VXSaveFailures const& workouts)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || workouts.empty())
        return;
    if (!app->isMainThread()) {
        Record& told = record();
        std::lock_guard<std::mutex> guard(told.mutex);
        told.leftWorkouts.add(workouts);
        return;
    }
    tellOnMainThread(app, nullptr, false, &workouts);
}

VXSaveFailures VXSaveTelling::untold(VXSaveFailures const& failures)
{
    VXSaveFailures fresh;
    Record& told = record();
    std::lock_guard<std::mutex> guard(told.mutex);
    for (std::size_t i = 0; i < failures.count(); ++i)
        if (!causeTold(told, failures.causes()[i]))
            fresh.add(failures.failures()[i], failures.causes()[i]);
    return fresh;
}

void VXSaveTelling::tellLeft()
{
    VXDocumentHost* app = theDocumentHost();
    if (app && app->isMainThread())
        tellOnMainThread(app, nullptr, false, nullptr);
}

void VXSaveTelling::storeOpened()
{
    Record& told = record();
    std::lock_guard<std::mutex> guard(told.mutex);
    told.causes.clear();
    told.persons.clear();
}

void VXSaveTelling::saved(std::string const& file)
{
    Record& told = record();
    std::lock_guard<std::mutex> guard(told.mutex);
    told.leftWorkouts.forget(file);
    told.persons.erase(file);
    for (auto cause = told.causes.begin(); cause != told.causes.end();) {
        cause->second.erase(file);
        cause = cause->second.empty() ? told.causes.erase(cause) : std::next(cause);
    }
}
