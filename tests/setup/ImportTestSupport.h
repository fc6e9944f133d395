#pragma once

#include "StoreTestApp.h"
#include "TestFiles.h"

#include "setup/VXImportFilesThread.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace importtest {

namespace fs = std::filesystem;

// Runs an import thread to its end, then delivers what it posted to the main thread.
inline void runToEnd(StoreTestApp& app, VXImportFilesThread& thread)
{
    thread.run();
    thread.wait();
    app.pumpMainQueue();
    app.pumpDocumentUpdates();
}

// The names of the regular files directly in a folder, sorted; empty when it does not exist.
inline std::vector<std::string> filesIn(std::string const& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The stored workouts below an athlete's folder, as paths relative to it, sorted.
inline std::vector<std::string> storedWorkouts(std::string const& athleteFolder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(athleteFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".zyl4")
            paths.push_back(fs::relative(it->path(), athleteFolder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace importtest
