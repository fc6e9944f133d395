#pragma once

#include "setup/VXImportFilesThread.h"

#include <set>
#include <string>

// The platform's import thread: each batch and each file runs as one unit of work, after which
// the Qt objects that the unit left for deferred deletion on this worker thread are deleted
// (a worker has no event loop that would ever do it). What the import cannot take from the
// folder by its type or name (a pipe, a device, a name that is not valid UTF-8) moves to "fail"
// before anything opens it, and is told with the outcome.
class BVImportFilesThread : public VXImportFilesThread {
public:
    bool importWorkoutFile(VXAthleteDocument* athlete, std::string const& path) override;
    bool importBatch() override;

private:
    // Moves what the folder holds that no listing can carry or no open may take into "fail".
    void failWhatCannotBeTaken();

    // Names moved (or tried) in this run: none is taken twice.
    std::set<std::string> _refused;
};
