#pragma once

#include "setup/VXImportFilesThread.h"

#include <string>

// The platform's import thread: each batch and each file runs as one unit of work, after which
// the Qt objects that the unit left for deferred deletion on this worker thread are deleted
// (a worker has no event loop that would ever do it).
class BVImportFilesThread : public VXImportFilesThread {
public:
    bool importWorkoutFile(VXAthleteDocument* athlete, std::string const& path) override;
    bool importBatch() override;
};
