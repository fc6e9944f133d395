/*
 * Backs an athlete document with one ordinary file and reads the small key=value workout files
 * that writeTestWorkout produces, so both functions must agree on the keys. open and
 * saveDocumentAs set _path, which saveDocument writes to; the path stays changed even when the
 * load or save fails. A cache refresh calls updateWorkoutCacheItem for the files it reads, and the
 * counter and flag set there let tests see how many reads happened and under which lock.
 */
#include "TestAthlete.h"

#include "runtime/VXMutex.h"

#include "app/VXApp.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

bool TestAthlete::open(std::string const& path, std::string& error)
{
    VXFileReader reader(path);
    _path = path;
    return loadDocument(&reader, defaultExtension(), error);
}

bool TestAthlete::saveDocumentAs(std::string const& path, std::string& error)
{
    _path = path;
    return saveDocument(error);
}

bool TestAthlete::saveDocument(std::string& error)
{
    // The whole document is built in memory first, so a failed write leaves the file on disk
    // untouched and the modified mark set.
    VXMemoryWriter writer(_path);
    if (!writeDocument(&writer)) {
        error = "write failed";
        return false;
    }
    std::string const bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    if (!stringToFile(_path, bytes, error))
        return false;
    _modified = false;
    return true;
}

bool TestAthlete::updateWorkoutCacheItem(VXWorkoutCacheItem& item, VXFileAttributes const& file)
{
    ++workoutReads;
    // The host's mutex throws when the thread that holds it locks it again.
    if (VXMutex* mutex = workoutCacheMutex()) {
        // Only a caller that kept the lock on this same thread raises the flag; a lock held by
        // another thread just makes this wait.
        try {
            mutex->lock();
            mutex->unlock();
        } catch (std::logic_error const&) {
            readUnderCacheLock = true;
        }
    }
    std::ifstream in(theVXApp()->appendToPath(absoluteDirectory(), file.path()));
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        auto const eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string const key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "start") {
            VXDateTime start;
            started = start.setDateTimeFromISOString(value);
            item.setDateTime(start);
        } else if (key == "sport") {
            item.setSportType(value);
        } else if (key == "tss") {
            // std::stod throws on text without a number, so the value must be numeric.
            item.setAllRangeMetric(vTSS, std::stod(value));
        } else if (key == "duration") {
            item.setAllRangeLength(std::stod(value));
            item.setAllRangeMetric(vRECORDINGDURATION, std::stod(value));
        }
    }
    item.setCalculationVersion(currentCalculationVersion);
    // False without a readable start line, even if other fields were already set.
    return started;
}

void writeTestWorkout(std::string const& folder, std::string const& relativePath, std::string const& start,
                      std::string const& sport, double tss, double duration)
{
    std::filesystem::path const path = std::filesystem::path(folder) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << "start=" << start << "\nsport=" << sport << "\ntss=" << tss << "\nduration=" << duration << "\n";
}
