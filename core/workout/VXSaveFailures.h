#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

// The workouts that one batch of saves (a refresh, a sync pass, a window let go) left unsaved,
// each once with the failure it met and its cause, in the order they failed, and the one text
// that tells of them. What is told, and when, VXSaveTelling decides.
class VXSaveFailures {
public:
    struct Failure {
        std::string file; // empty when the save had no file of its own
        std::string error;
    };

    // False when the file is listed already: it keeps its first failure.
    bool add(std::string const& file, std::string const& error);
    // A file left untried once the store refused a write: its own text, counted with the refusal.
    bool addNotTried(std::string const& file, Failure const& refusal, int systemCause);
    void add(VXSaveFailures const& other);
    bool empty() const { return _failures.empty(); }
    std::size_t count() const { return _failures.size(); }
    std::vector<Failure> const& failures() const { return _failures; }

    // The one text that tells of them: how many, and the failure with the file it befell (named
    // unless the failure's text names it). Failures for different reasons are counted by reason,
    // each with its first file.
    std::string text() const;
    // The failure with the file it befell: the writer's texts name their file; others ("could not
    // be read completely") do not.
    static std::string named(Failure const& failure);

    // What a failure says apart from the files and folders it names: failures of one cause (a
    // read-only store, a full disk, a folder that takes no new file, a size limit) have one, in
    // whichever folder they befall.
    static std::string causeOf(std::string const& file, std::string const& error);
    // The cause of each failure, in the order of failures().
    std::vector<std::string> const& causes() const { return _causes; }
    // The file is listed no more.
    void forget(std::string const& file);

    // Lists the failure under the cause given; false when the file is listed already.
    bool add(Failure const& failure, std::string const& cause);

private:
    std::vector<Failure> _failures;
    // Each failure's cause: failures of one cause are counted as one.
    std::vector<std::string> _causes;
    // The files listed, so that a refresh of thousands of workouts lists each at once.
    std::unordered_set<std::string> _files;
};
