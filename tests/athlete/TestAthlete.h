#pragma once

#include "TestDocument.h"
#include "athlete/VXAthleteDocument.h"

#include <atomic>
#include <string>

// An athlete document of the test host: the platform operations over plain fields, saving
// through writeDocument into its file. Workout files are small text files of the tests
// ("start=", "sport=", "tss=", "duration=" lines); a file without "start=" cannot be read.
class TestAthlete : public VXAthleteDocument {
public:
    explicit TestAthlete(std::string const& path = std::string()) : _path(path) {}

    // Reads the athlete file at the path into this document.
    bool open(std::string const& path, std::string& error);

    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const& path, std::string& error) override;
    bool saveDocument(std::string& error) override;
    void unsafeCloseDocument() override { unsafeReleaseDocument([this] { delete this; }); }
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override { _modified = modified; }
    std::string absolutePath() const override { return _path; }

    bool updateWorkoutCacheItem(VXWorkoutCacheItem& item, VXFileAttributes const& file) override;

    std::atomic<int> workoutReads{0};
    // Set when a workout file was read while the cache lock was held.
    std::atomic<bool> readUnderCacheLock{false};

private:
    std::string _path;
    bool _modified = false;
};

// Writes a workout file of the tests below the folder.
void writeTestWorkout(std::string const& folder, std::string const& relativePath, std::string const& start,
                      std::string const& sport, double tss, double duration);
