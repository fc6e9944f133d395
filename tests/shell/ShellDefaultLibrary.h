#pragma once

#include "BVImportFilesThread.h"
#include "ShellStore.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXDateTime.h"
#include "vocabulary/VXGlobals.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The default chart library as the build made it for the program's resources.
inline std::string const& defaultLibraryFolder()
{
    static std::string const folder = ZYL4_DEFAULT_LIBRARY_DIR;
    return folder;
}

// A store whose chart library is installed from the built default library: the application's
// resources point at it while a test runs.
class ShellDefaultLibrary : public ShellDocuments {
protected:
    void SetUp() override
    {
        char const* previous = std::getenv("ZYL4_RESOURCES");
        _previous = previous ? previous : "";
        _hadPrevious = previous != nullptr;
        ::setenv("ZYL4_RESOURCES", std::filesystem::path(defaultLibraryFolder()).parent_path().c_str(), 1);
        ShellDocuments::SetUp();
    }
    void TearDown() override
    {
        ShellDocuments::TearDown();
        if (_hadPrevious)
            ::setenv("ZYL4_RESOURCES", _previous.c_str(), 1);
        else
            ::unsetenv("ZYL4_RESOURCES");
    }

    // Every name the home document lists for a new athlete and for each sport, with its level.
    std::set<std::pair<std::string, std::string>> listedCharts()
    {
        std::set<std::pair<std::string, std::string>> listed;
        for (std::string const& sport : {std::string(), xBIKE, xRUN, xSWIM, xROW, xSKI, xOTHER})
            for (std::string const& level : {xATHLETELEVEL, xWORKOUTLEVEL}) {
                std::vector<std::string> names;
                home->defaultCharts(names, level, sport);
                for (std::string const& name : names)
                    listed.insert({level, name});
            }
        return listed;
    }

    // The device files handed to the athlete's import as a drop or a sync hands them, and
    // imported by the import thread; the athlete's save that follows is waited for.
    void importRides(VXAthleteDocument* athlete, std::vector<std::string> const& paths)
    {
        for (std::string const& path : paths) {
            VXDateTime start;
            ASSERT_TRUE(app->workoutDateTimeFromFile(path, start)) << path;
            std::string copy, error;
            ASSERT_TRUE(BVImportFilesThread::copyFileToImportDirectory(path, athlete->uniqueName(), copy, error))
                << error;
        }
        BVImportFilesThread thread;
        thread.run();
        processUntil([&] { return thread.isFinished(); });
        thread.wait();
        processUntil([&] { return !athlete->documentModified(); });
    }

private:
    std::string _previous;
    bool _hadPrevious = false;
};
