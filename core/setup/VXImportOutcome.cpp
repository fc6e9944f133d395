#include "setup/VXImportOutcome.h"

#include "runtime/VXTranslate.h"

#include <algorithm>

namespace {

std::mutex refusedMutex;
std::vector<std::pair<std::string, std::string>> refusedFiles;

} // namespace

void VXImportOutcome::refusedBeforeImport(std::string const& name, std::string const& reason)
{
    std::lock_guard<std::mutex> lock(refusedMutex);
    refusedFiles.emplace_back(name, reason);
}

void VXImportOutcome::takeRefused()
{
    std::vector<std::pair<std::string, std::string>> taken;
    {
        std::lock_guard<std::mutex> lock(refusedMutex);
        taken.swap(refusedFiles);
    }
    for (auto const& [name, reason] : taken)
        failed(name, reason);
}

void VXImportOutcome::clear()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _imported = 0;
    _failures.clear();
}

void VXImportOutcome::imported(unsigned int count)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _imported += count;
}

void VXImportOutcome::failed(std::string const& name, std::string const& reason)
{
    std::lock_guard<std::mutex> lock(_mutex);
    bool const known = std::any_of(_failures.begin(), _failures.end(),
                                   [&name](auto const& failure) { return failure.first == name; });
    if (!known)
        _failures.emplace_back(name, reason.empty() ? std::string(translate("Unspecified error.")) : reason);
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

std::string VXImportOutcome::text() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_failures.empty())
        return std::string();
    auto const total = static_cast<unsigned int>(_imported + _failures.size());
    std::string text = stringFormat(translate("Imported %u of %u files."), _imported, total);
    std::size_t const named = std::min(_failures.size(), maxNamed);
    for (std::size_t i = 0; i < named; ++i)
        text += "\n" + _failures[i].first + ": " + _failures[i].second;
    if (_failures.size() > named)
        text += "\n" + stringFormat(translate("%u more files were not imported."),
                                    static_cast<unsigned int>(_failures.size() - named));
    return text;
}
