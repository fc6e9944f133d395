#pragma once

#include <mutex>
#include <string>
#include <vector>

// What one run of the import did, for the person who started it: how many files were stored,
// and each file that was not with the reason in words. The import thread fills it; the window
// shows its text when the run ends.
class VXImportOutcome {
public:
    // The most failed files named; the rest are counted.
    static constexpr std::size_t maxNamed = 6;

    void clear();
    // A file stored (or several).
    void imported(unsigned int count);
    // A file that was not stored: its name and why. A file named twice keeps its first reason.
    void failed(std::string const& name, std::string const& reason);

    // A file refused before it reached the import folder (any thread): the next run that ends
    // tells it with its own outcome.
    static void refusedBeforeImport(std::string const& name, std::string const& reason);
    // Takes the files refused so far into this outcome.
    void takeRefused();

    unsigned int importedCount() const;
    std::size_t failedCount() const;
    // "Imported 2 of 3 files." and a line "name: reason" for each failed file; empty when no
    // file failed.
    std::string text() const;

private:
    mutable std::mutex _mutex;
    unsigned int _imported = 0;
    std::vector<std::pair<std::string, std::string>> _failures;
};
