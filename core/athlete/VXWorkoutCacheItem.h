#pragma once

#include "runtime/VXDateTime.h"
#include "runtime/VXFileStamp.h"
#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"

#include <array>
#include <cstdint>
#include <string>

class VXEncoder;
class VXFileAttributes;
class VXStructValue;

// What an athlete keeps of one workout file so that lists, ranges and athlete expressions never
// open the workout: its path, times, texts, planned and override values, a copy of the athlete's
// thresholds at its date, and the metrics of its whole-workout range. Copyable by value.
class VXWorkoutCacheItem : public VXObject {
public:
    // Archive ids of the item (inside the athlete file's cache struct).
    static constexpr unsigned int archiveId = 3302;
    // Archive id of the whole-workout range, laid out as a workout range is.
    static constexpr unsigned int rangeArchiveId = 4202;

    // Metrics of the whole-workout range, in the order of rangeMetricNames().
    static constexpr unsigned int rangeMetricCount = 19;
    // Athlete values copied at the workout's date, in the order of athleteValueNames().
    static constexpr unsigned int athleteValueCount = 6;

    VXWorkoutCacheItem();
    VXWorkoutCacheItem(VXWorkoutCacheItem const& other);
    VXWorkoutCacheItem& operator=(VXWorkoutCacheItem const& other);
    ~VXWorkoutCacheItem() override;

    // --- File ---
    std::string const& relativePath() const { return _relativePath; }
    void setRelativePath(std::string const& path) { _relativePath = path; }
    VXDateTime const& lastModified() const { return _file.time; }
    void setLastModified(VXDateTime const& time) { _file = VXFileStamp(time); }
    // The file as the entry was taken from it: its time, size and finer time, all stored with the
    // entry (an entry of an older cache knows only the time).
    VXFileStamp const& fileStamp() const { return _file; }
    void setFileState(VXFileAttributes const& file);
    bool sameFileState(VXFileAttributes const& file) const;
    // The calculation version under which the entry was made; an entry of another version is
    // made again from its workout.
    unsigned int calculationVersion() const { return _calculationVersion; }
    void setCalculationVersion(unsigned int version) { _calculationVersion = version; }

    // --- Workout ---
    VXDateTime const& dateTime() const { return _dateTime; }
    void setDateTime(VXDateTime const& dateTime) { _dateTime = dateTime; }
    std::string const& sportType() const { return _sportType; }
    void setSportType(std::string const& sport) { _sportType = sport; }
    std::string const& workoutTitle() const { return _title; }
    void setWorkoutTitle(std::string const& title) { _title = title; }
    std::string const& description() const { return _description; }
    void setDescription(std::string const& text) { _description = text; }
    std::string const& notes() const { return _notes; }
    void setNotes(std::string const& text) { _notes = text; }
    std::string const& workoutCode() const { return _workoutCode; }
    void setWorkoutCode(std::string const& code) { _workoutCode = code; }
    std::string const& compliance() const { return _compliance; }
    void setCompliance(std::string const& state) { _compliance = state; }
    VXTagSet const& tags() const { return _tags; }
    void setTags(VXTagSet const& tags) { _tags = tags; }
    bool documentViewed() const { return _documentViewed; }
    void setDocumentViewed(bool viewed) { _documentViewed = viewed; }
    int qlWorkoutId() const { return _qlWorkoutId; }
    void setQlWorkoutId(int id) { _qlWorkoutId = id; }

    // --- Planned and override values (not available when unset) ---
    double plannedDuration() const { return _planned[0]; }
    double plannedDistance() const { return _planned[1]; }
    double plannedTss() const { return _planned[2]; }
    double plannedWork() const { return _planned[3]; }
    void setPlanned(double duration, double distance, double tss, double work);
    double overrideDuration() const { return _override[0]; }
    double overrideDistance() const { return _override[1]; }
    double overrideTss() const { return _override[2]; }
    double overrideWork() const { return _override[3]; }
    void setOverride(double duration, double distance, double tss, double work);

    // --- Whole-workout range ---
    bool hasAllRange() const { return _hasAllRange; }
    // Drops the cached range and its metrics.
    void clearAllRange();
    // Stores the range's length and one metric by its variable name (see rangeMetricNames).
    void setAllRangeLength(double seconds);
    bool setAllRangeMetric(std::string const& name, double value);
    double allRangeMetric(std::string const& name) const;
    // Length of the cached whole-workout range; not available when there is none.
    double totalDuration() const;

    // --- Athlete values at the workout's date ("weight", "sftp", "mhr", "thr", "tpace", "tswimpace") ---
    double athleteValue(std::string const& name) const;
    bool setAthleteValue(std::string const& name, double value);

    // --- Derived ---
    // The cached number of a variable in its base unit; not available for other names.
    double valueForVariable(std::string const& name) const;
    std::string valueForStringVariable(std::string const& name) const;
    // Planned only: no TSS, duration, distance or override values, dated today or later.
    bool isPlanned() const;
    // Has actual data: a whole-workout range of some length, or any override value.
    bool isCompleted() const;

    static std::array<std::string const*, rangeMetricCount> const& rangeMetricNames();
    static std::array<std::string const*, athleteValueCount> const& athleteValueNames();

    // --- Archive ---
    void encode(VXEncoder* encoder) const override;
    // Reads into a cleared item; false when the item has no relative path (unusable).
    bool decode(VXStructValue const& value) override;

    void clear();

private:
    void encodeRange(VXEncoder* encoder) const;
    void decodeRange(VXStructValue const& value);

    std::string _relativePath;
    VXFileStamp _file;
    VXDateTime _dateTime;
    std::string _sportType;
    std::string _title;
    std::string _description;
    std::string _notes;
    std::string _workoutCode;
    std::string _compliance;
    VXTagSet _tags;
    bool _documentViewed = false;
    int _qlWorkoutId = 0;
    unsigned int _calculationVersion = 0;
    std::array<double, 4> _planned;
    std::array<double, 4> _override;
    bool _hasAllRange = false;
    double _allRangeLength;
    std::array<double, rangeMetricCount> _rangeMetrics;
    std::array<double, athleteValueCount> _athleteValues;
};

// Ascending by start date-time, the order of an athlete's cache.
bool workoutCacheItemDatePredicate(VXWorkoutCacheItem const* a, VXWorkoutCacheItem const* b);
