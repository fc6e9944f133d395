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

    // Those of them that nothing in this run has told of yet, noted as told now. Any thread.
    VXSaveFailures takeUntold() const;
    // Those of them not told yet, noting nothing. Any thread.
    VXSaveFailures untold() const;
    // On the main thread, tells the person in one alert of those not told yet, with any that a
    // worker left (leaveForTelling); elsewhere they are left for the main thread's next telling.
    // Within a document's close the alert waits for the event loop. Only an alert counts as told:
    // a status line may be seen by nobody.
    void tellUntold() const;
    // A worker's failures, for the main thread to tell with its next telling or tellLeft.
    void leaveForTelling() const;
    // On the main thread, outside a close, tells what workers and closes left. Any thread may call
    // it; elsewhere it keeps them.
    static void tellLeft();
    // The file was saved: a later failure of it is told again. Any thread.
    static void saved(std::string const& file);

    // A document that holds only the program's own changes (marks, figures brought up to date,
    // window state) could not save them: nothing of the person's goes, and the program makes them
    // again. Told on the main thread, once in the run for each cause, whichever document meets
    // it while one file still fails so (within a close, once the event loop runs again);
    // elsewhere only logged.
    static void tellProgramChangesUnsaved(std::string const& file, std::string const& error);
    // What a failure says apart from the file it names: the same for every file it befalls.
    static std::string causeOf(std::string const& file, std::string const& error);

private:
    bool add(Failure const& failure, std::string const& cause);
    // The failures not yet told of this run; taking them counts them as told.
    VXSaveFailures untoldOf(bool take) const;
    static void tellProgramChangesNow(std::string const& file, std::string const& error);
    // The file is listed no more.
    void forget(std::string const& file);

    std::vector<Failure> _failures;
    // Each failure's cause: failures of one cause are counted as one.
    std::vector<std::string> _causes;
    // The files listed, so that a refresh of thousands of workouts lists each at once.
    std::unordered_set<std::string> _files;
};
