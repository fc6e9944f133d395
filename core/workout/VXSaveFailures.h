#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

// The workouts that one batch of saves (a refresh, a sync pass, a window let go) left unsaved,
// each once with the failure it met, in the order they failed; and what this run has told the
// person of such failures. A failed save is told once in a run: whatever shows the athlete again
// (a window, a list, the athlete document opened anew) tells nothing more while the same files
// fail, and the log keeps what it would have said. A file whose save passes is told again when
// it fails later.
class VXSaveFailures {
public:
    struct Failure {
        std::string file; // empty when the save had no file of its own
        std::string error;
    };

    // False when the file is listed already: it keeps its first failure.
    bool add(std::string const& file, std::string const& error);
    void add(VXSaveFailures const& other);
    bool empty() const { return _failures.empty(); }
    std::size_t count() const { return _failures.size(); }
    std::vector<Failure> const& failures() const { return _failures; }

    // The one text that tells of them: how many, and the failure with the file it befell (named
    // unless the failure's text names it). Failures for different reasons are counted by reason,
    // each with its first file.
    std::string text() const;

    // Those of them that nothing in this run has told of yet, noted as told now. Any thread.
    VXSaveFailures takeUntold() const;
    // On the main thread, tells the person in one alert of those not told yet; elsewhere nobody is
    // there to tell, and nothing is noted.
    void tellUntold() const;
    // The file was saved: a later failure of it is told again. Any thread.
    static void saved(std::string const& file);

private:
    std::vector<Failure> _failures;
    // The files listed, so that a refresh of thousands of workouts lists each at once.
    std::unordered_set<std::string> _files;
};
