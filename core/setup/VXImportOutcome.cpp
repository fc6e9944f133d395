/*
 * Gathers the results of an import run under the instance's mutex and turns them into the text
 * shown to the person. Two process-wide tables, each with its own mutex, feed every instance:
 * files refused before a run, held until takeRefused moves them into one outcome, and the map from
 * import copies to the files they were made from. Recording methods look up the person's name for
 * a file first and lock the instance afterwards, so these locks are never nested. Both text
 * methods lock once and share textLocked, differing only in how many files it may name.
 */
#include "setup/VXImportOutcome.h"

#include "runtime/VXTranslate.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

std::mutex refusedMutex;
struct Refused {
    std::string name;
    std::string reason;
    bool alreadyStored = false;
};
// Guarded by refusedMutex. Entries outlive clear(), which resets one instance only, so a refusal
// made between runs is still there for the next takeRefused.
std::vector<Refused> refusedFiles;

// The file names of import copies and of the files they were made from. Copies are named once
// each, so the table only grows; past its bound it starts again, and a copy is then told by its
// own name.
constexpr std::size_t maxCopies = 10000;
std::mutex copiesMutex;
// Guarded by copiesMutex; key and value are both last path components, so lookups work whether
// callers pass a path or a bare name.
std::unordered_map<std::string, std::string> copies;

std::string lastComponent(std::string const& path)
{
    // Without a slash the whole string is the name; a path ending in a slash gives an empty one,
    // which copiedFrom ignores.
    std::size_t const slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name the person knows a file of the import folder by.
std::string handedName(std::string const& name)
{
    std::lock_guard<std::mutex> lock(copiesMutex);
    auto const found = copies.find(lastComponent(name));
    // On a miss the argument comes back as given, with any folder part still on it.
    return found == copies.end() ? name : found->second;
}

} // namespace

void VXImportOutcome::copiedFrom(std::string const& copy, std::string const& source)
{
    std::string const from = lastComponent(source);
    if (from.empty())
        return;
    std::lock_guard<std::mutex> lock(copiesMutex);
    if (copies.size() >= maxCopies)
        copies.clear();
    copies[lastComponent(copy)] = from;
}

void VXImportOutcome::refusedBeforeImport(std::string const& name, std::string const& reason, bool alreadyStored)
{
    std::lock_guard<std::mutex> lock(refusedMutex);
    refusedFiles.push_back({name, reason, alreadyStored});
}

void VXImportOutcome::takeRefused()
{
    // The list is swapped out under the lock and worked through after its release, so refusals
    // arriving meanwhile wait for the next call and no other mutex is taken while refusedMutex is
    // held.
    std::vector<Refused> taken;
    {
        std::lock_guard<std::mutex> lock(refusedMutex);
        taken.swap(refusedFiles);
    }
    for (Refused const& refused : taken) {
        if (refused.alreadyStored)
            alreadyStored(refused.name, refused.reason);
        else
            failed(refused.name, refused.reason);
    }
}

// Has to come before takeRefused in a run: refusals already taken over are ordinary failures and
// notices, and would be wiped here.
void VXImportOutcome::clear()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _imported = 0;
    _alreadyStored = 0;
    _failures.clear();
    _notices.clear();
    _waiting.clear();
}

void VXImportOutcome::imported(unsigned int count)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _imported += count;
}

void VXImportOutcome::failed(std::string const& name, std::string const& reason)
{
    std::string const handed = handedName(name);
    std::lock_guard<std::mutex> lock(_mutex);
    // Compared by the import's own name, not the handed one, since two copies may come from files
    // of the same name in different folders.
    bool const known = std::any_of(_failures.begin(), _failures.end(),
                                   [&name](Line const& failure) { return failure.file == name; });
    if (!known)
        _failures.push_back({handed, reason.empty() ? std::string(translate("Unspecified error.")) : reason, name});
}

void VXImportOutcome::alreadyStored(std::string const& name, std::string const& text)
{
    std::string const handed = handedName(name);
    std::lock_guard<std::mutex> lock(_mutex);
    // Raises the total and adds a notice, whereas noted adds a notice alone because its file is
    // already counted by imported.
    ++_alreadyStored;
    _notices.push_back({handed, text, name});
}

void VXImportOutcome::noted(std::string const& name, std::string const& note)
{
    if (note.empty())
        return;
    std::string const handed = handedName(name);
    std::lock_guard<std::mutex> lock(_mutex);
    _notices.push_back({handed, note, name});
}

void VXImportOutcome::waiting(std::string const& name)
{
    std::string const handed = handedName(name);
    std::lock_guard<std::mutex> lock(_mutex);
    bool const known =
        std::any_of(_waiting.begin(), _waiting.end(), [&name](Line const& line) { return line.file == name; });
    if (!known)
        _waiting.push_back({handed, translate("It is still being written and waits for the next import."), name});
}

std::size_t VXImportOutcome::waitingCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _waiting.size();
}

unsigned int VXImportOutcome::importedCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _imported;
}

std::size_t VXImportOutcome::failedCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _failures.size();
}

std::size_t VXImportOutcome::noticeCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _notices.size();
}

std::string VXImportOutcome::text() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return textLocked(maxNamed);
}

std::string VXImportOutcome::fullText() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return textLocked(std::numeric_limits<std::size_t>::max());
}

// The caller must hold _mutex; it is not recursive, so calling a locking method such as
// failedCount from here would deadlock.
std::string VXImportOutcome::textLocked(std::size_t mostNamed) const
{
    if (_imported == 0 && _alreadyStored == 0 && _failures.empty() && _notices.empty() && _waiting.empty())
        return std::string();
    // Waiting files stay out of the total: 2 imported, 1 already stored, 1 failed and 3 waiting
    // give "Imported 2 of 4 files."
    auto const total = static_cast<unsigned int>(_imported + _alreadyStored + _failures.size());
    std::string text;
    auto const addLine = [&text](std::string const& line) { text += (text.empty() ? "" : "\n") + line; };
    // A run whose every file waits handled none: "Imported 0 of 0 files" would tell nothing.
    if (total > 0)
        addLine(stringFormat(translate("Imported %u of %u files."), _imported, total));
    if (_waiting.size() == 1)
        addLine(translate("1 file is still being written and waits for the next import."));
    else if (_waiting.size() > 1)
        addLine(stringFormat(translate("%u files are still being written and wait for the next import."),
                             static_cast<unsigned int>(_waiting.size())));
    // Failures first: they are what the person has to act on.
    std::size_t named = 0;
    // The three calls share the count in named, so their order decides who gets the places. With a
    // limit of 6, 4 failures, 3 waiting files and 2 notices name all 4 failures and 2 waiting
    // files, leaving 1 waiting file and 2 notices to be counted.
    auto const nameEach = [&](std::vector<Line> const& lines) {
        std::size_t left = 0;
        for (Line const& line : lines) {
            if (named < mostNamed) {
                addLine(line.name + ": " + line.text);
                ++named;
            } else {
                ++left;
            }
        }
        return left;
    };
    std::size_t const failuresLeft = nameEach(_failures);
    std::size_t const waitingLeft = nameEach(_waiting);
    std::size_t const noticesLeft = nameEach(_notices);
    if (failuresLeft > 0)
        text += "\n" + stringFormat(translate("%u more files were not imported."), static_cast<unsigned int>(failuresLeft));
    if (waitingLeft > 0)
        text += "\n" + stringFormat(translate("%u more files wait for the next import."), static_cast<unsigned int>(waitingLeft));
    if (noticesLeft > 0)
        text += "\n" + stringFormat(translate("%u more notes on files."), static_cast<unsigned int>(noticesLeft));
    return text;
}
