#pragma once

#include "data/VXDataFrameList.h"
#include "runtime/VXDateTime.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXWorkoutNote.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class VXDataFrame;
class VXEncoder;
class VXReader;
class VXStructValue;
class VXWriter;

// One workout: start, title, sport, tags, planned and override values, the recording device, the
// sample frames, the ranges with their metrics, the notes, the athlete values at the workout's
// date, the online service's view of it as of the last sync and the imported device file.
//
// Threads. The document's own thread (the main thread for open documents, the import or sync
// thread for the workouts they load) is the only one that changes it. Chart threads read ranges
// and frames while that happens: the range list and the frame list are guarded by a lock, taken
// by every operation that adds, removes or frees a range or a frame and by the copy operations
// (copyRangeByTag, copyFrameWithVector), which are the ones for other threads. The iterators and
// the pointers that findRangeByTag and findVector return are for the document's own thread.
class VXWorkoutDocument : public VXDocumentBase {
public:
    using NoteList = std::list<VXWorkoutNote>;
    using RangeList = std::vector<VXWorkoutRangeItem*>;

    // Version of the workout calculations whose results a current workout holds.
    static constexpr int currentCalculationVersion = 14;

    VXWorkoutDocument();
    ~VXWorkoutDocument() override;

    static std::string defaultExtension();
    // Whether a name begins with one of the channel keys that a workout stores.
    static bool isChannel(std::string const& name);

    // --- Document base ---
    std::string documentLevel() const override;
    std::string documentTitle() const override;
    void clearDocument() override;
    std::string keyForView() const override;
    VXRangeItemBase* findRangeByTag(std::string const& tag) override;
    VXRangeItemBase const* findRangeByTag(std::string const& tag) const override;
    VXRangeItemBase* transientRange() override { return &_transientRange; }
    VXRangeItemBase const* transientRange() const override { return &_transientRange; }
    void setTransientRange(double from, double length) override;
    VXDataFrame* query(VXThread* thread, VXRangeItemBase const* range, VXTagSet const& tags,
                       std::string const& expression) override;
    VXRangeItemBase* copyRangeByTag(std::string const& tag) const override;

    // --- Native file ---
    // Clears the document and reads the file of that extension into it. On false the error
    // holds the reason, the document is left cleared and it refuses to be written, so that a
    // save cannot replace the file it failed to read.
    bool loadDocument(VXReader* reader, std::string const& extension, std::string& error) override;
    // The whole native file; false when the writer failed (nothing more is written then) or when
    // the document's load failed.
    bool writeDocument(VXWriter* writer) override;
    // Reads a native file into a cleared document. False when the magic is missing (the error
    // untouched) or when the file is cut short or damaged (with an error).
    bool loadDocumentZYL4(VXReader* reader, std::string& error);
    // Imports a FIT activity file into this cleared document, keeping the file as its original.
    bool loadDocumentFIT(VXReader* reader, std::string& error);
    // Keeps a TCX file as the workout's original file only; its samples are not read.
    bool loadDocumentTCX(VXReader* reader, std::string& error);
    // The extension of the workout file format the bytes hold; empty when none is recognised.
    static std::string extensionFromContents(unsigned char const* bytes, uint32_t count);
    // Repairs the sample channels of a file that did not come from a current native file: distance
    // and speed from each other, a distance that never goes back, values outside their channel's
    // range dropped, empty channels and frames removed. True when anything changed.
    bool fixSensorData();
    bool decodeSummary(VXStructValue const& value);
    bool decodeWorkoutRanges(VXStructValue const& value);
    // Writes the native file to the path as a whole: into a temporary file beside it, synced,
    // then renamed over it, so a failure leaves the old file as it was.
    bool writeDocumentToFile(std::string const& path, std::string& error);
    // Set when the last load failed; such a document is never written.
    bool loadFailed() const { return _loadFailed; }
    std::string savedByBuild() const { return _savedByBuild; }

    // --- Other workout file formats, each read into a cleared document ---
    // A power-meter logger file; the file is kept as the original first.
    bool loadDocumentLOG(VXReader* reader, std::string& error);
    // An SRM power-meter file (heads "OK19", "SRM2" to "SRM7"); the file is kept first.
    bool loadDocumentSRM(VXReader* reader, std::string& error);
    // A ZRM workout XML file as writeDocumentAsZRM writes it; the file is kept first.
    bool loadDocumentZRM(VXReader* reader, std::string& error);
    // The online service's workout object with its detail data under "detaildata".
    bool loadDocumentJSON(VXReader* reader, std::string& error);
    // The workout as ZRM text; false when the export or the writer failed.
    virtual bool writeDocumentAsZRM(VXWriter* writer);

    // --- Update cycle ---
    bool needsUpdateDocument() override;
    // Stale for reasons outside the workout: calculations of another version, or athlete values
    // at its date that moved from its stored copies. The needs-update flag alone does not count.
    bool outOfStepWithAthlete();
    // Recomputes what is stale under the update mutex; marks the document modified and posts an
    // update when anything changed.
    void updateDocument() override;
    // The cheap update of the import and sync threads: athlete values, the whole-workout range
    // and the derived channels; the workout stays marked for a full update.
    void fastUpdateDocument();
    // Takes over the device, ranges and frames of another workout as copies; false only for a
    // null source. A copied frame whose channel clashes with another is dropped and logged.
    bool updateSensorDataFrom(VXWorkoutDocument const* source);

    // --- Workout calculations, through the table they register (VXWorkoutCalculationHooks) ---
    bool updateWorkoutRangeList();
    bool updateDerivedChannels();
    void updatePeakRanges(std::string const& channel);
    // Each range of the list that is still the workout's, in list order.
    void updateRangeMetrics(RangeList const& ranges);
    // Computed on a copy, which replaces the range's contents under the content lock, so chart
    // threads never copy a range half-way through.
    void updateRangeMetrics(VXWorkoutRangeItem* range);
    void calculateRollingAveragePowerVector();
    void calculateRollingAveragePaceVector();

    // --- Commands ---
    void onBurgermenuClicked(std::string const& command);

    // The parent document when it is an athlete document, else null.
    VXAthleteDocument* athleteDocument() const;
    // The athlete marks the workout to be brought in step again at its next refresh.
    void programChangesLeftUnsaved(std::string const& error) override;
    // The same, leaving the telling to the platform side's box of lost changes.
    void personsChangesLost(std::string const& error) override;

    // --- Titles ---
    std::string workoutTitle() const;
    std::string workoutTitleNoDefault() const { return _title; }
    void setWorkoutTitle(std::string const& title) { _title = title; }
    std::string formattedName() const;

    // --- Summary ---
    VXDateTime const& dateTime() const { return _dateTime; }
    // A start at exactly midnight is kept as 00:00:01.
    void setDateTimeX(VXDateTime const& dateTime);
    std::string description() const { return _description; }
    void setDescription(std::string const& text) { _description = text; }
    std::string sportType() const { return _sportType; }
    std::string workoutCode() const { return _workoutCode; }
    void setWorkoutCode(std::string const& code) { _workoutCode = code; }
    std::string deviceMake() const { return _deviceMake; }
    void setDeviceMake(std::string const& make) { _deviceMake = make; }
    std::string deviceModel() const { return _deviceModel; }
    void setDeviceModel(std::string const& model) { _deviceModel = model; }
    std::string createdByBuild() const { return _createdByBuild; }
    int calculationVersion() const { return _calculationVersion; }
    bool needsUpdate() const { return _needsUpdate; }
    void setNeedsUpdate(bool needsUpdate) { _needsUpdate = needsUpdate; }
    double crankLength() const { return 172.5; }

    // --- Planned values (never mark the workout stale) ---
    double plannedTss() const { return _plannedTss; }
    void setPlannedTss(double v) { _plannedTss = v; }
    double plannedDuration() const { return _plannedDuration; }
    void setPlannedDuration(double v) { _plannedDuration = v; }
    double plannedDistance() const { return _plannedDistance; }
    void setPlannedDistance(double v) { _plannedDistance = v; }
    double plannedWork() const { return _plannedWork; }
    void setPlannedWork(double v) { _plannedWork = v; }

    // --- Override values (a changed value marks the workout stale) ---
    double overrideTss() const { return _overrideTss; }
    void setOverrideTss(double v);
    double overrideDuration() const { return _overrideDuration; }
    void setOverrideDuration(double v);
    double overrideDistance() const { return _overrideDistance; }
    void setOverrideDistance(double v);
    double overrideWork() const { return _overrideWork; }
    void setOverrideWork(double v);

    // --- Athlete values at the workout's date: the athlete document's when there is one, else
    // the stored copies. A changed stored value marks the workout stale. ---
    std::string athleteLastName() const;
    std::string athleteFirstName() const;
    void setAthleteLastName(std::string const& name) { _storedAthleteLastName = name; }
    void setAthleteFirstName(std::string const& name) { _storedAthleteFirstName = name; }
    double athleteWeight() const;
    double ftp() const;
    double maxHeartRate() const;
    double thresholdHeartRate() const;
    double thresholdRunPace() const;
    double thresholdSwimPace() const;
    void setAthleteWeight(double v);
    void setFtp(double v);
    void setMaxHeartRate(double v);
    void setThresholdHeartRate(double v);
    void setThresholdRunPace(double v);
    void setThresholdSwimPace(double v);

    // --- Tags (case is ignored) ---
    void addTag(std::string const& tag) { _tags.insert(tag); }
    bool hasTag(std::string const& tag) const { return _tags.count(tag) > 0; }
    VXTagSet tags() const { return _tags; }
    void setTags(VXTagSet const& tags) { _tags = tags; }
    VXTagSet::const_iterator beginTag() const { return _tags.begin(); }
    VXTagSet::const_iterator endTag() const { return _tags.end(); }

    // --- Sample frames and channels ---
    bool addFrame(VXDataFrame* frame);
    VXDataFrame* findVector(std::string const& name);
    VXDataFrame const* findVector(std::string const& name) const;
    void deleteVector(std::string const& name);
    // Replaces the named channel of one of the workout's frames (adding it when missing) by the
    // values, under the content lock; false when the frame is not the workout's.
    bool replaceChannel(VXDataFrame* frame, std::string const& name, std::vector<double> const& values);
    void vectorNames(std::vector<std::string>& names) const;
    // A copy of the frame that holds the channel, owned by the caller; null when none does. Safe
    // on any thread while the document's own thread changes the frames.
    VXDataFrame* copyFrameWithVector(std::string const& name) const;
    static uint32_t indexFromTime(VXDataFrame const* frame, double time);
    VXDataFrameList::iterator beginFrame() { return _frames.begin(); }
    VXDataFrameList::iterator endFrame() { return _frames.end(); }
    VXDataFrameList::const_iterator beginFrame() const { return _frames.begin(); }
    VXDataFrameList::const_iterator endFrame() const { return _frames.end(); }
    int frameCount() const { return _frames.size(); }
    // Asks the elevation service for the ground elevation at every sample with a position and
    // stores the answers in the hidden "_elevation" channel of the frame that holds the
    // elevation; the recorded elevation stays. Without an answer the workout is left unchanged.
    // Connect and write failures throw NetworkException. Blocks for the whole exchange.
    void correctElevation();

    // --- Ranges ---
    // Appends a range whose key is new and not empty, giving it the workout's sport; the document
    // then owns it. False leaves the range with the caller.
    bool addWorkoutRange(VXWorkoutRangeItem* range);
    std::string uniqueRangeTag();
    bool rangeVisible(std::string const& tag) const;
    VXTagSet rangeTags() const;
    unsigned int countRangesWithTag(std::string const& tag) const;
    // Takes the first range with that key off the list and frees it.
    bool deleteRangeByTag(std::string const& tag);
    RangeList::iterator beginRange() { return _ranges.begin(); }
    RangeList::iterator endRange() { return _ranges.end(); }
    RangeList::const_iterator beginRange() const { return _ranges.begin(); }
    RangeList::const_iterator endRange() const { return _ranges.end(); }

    // --- Notes ---
    std::string addNote(std::string const& text);
    void addNote(VXWorkoutNote const& note);
    bool deleteNote(std::string const& tag);
    std::string noteWithTag(std::string const& tag) const;
    bool setNoteWithTag(std::string const& tag, std::string const& text);
    void setNotes(NoteList const& notes);
    void removeAllNotes() { _notes.clear(); }
    // Appends the notes of the previous edition's single notes text.
    void parseOldNotes(std::string const& text);
    NoteList::iterator beginNote() { return _notes.begin(); }
    NoteList::iterator endNote() { return _notes.end(); }
    NoteList::const_iterator beginNote() const { return _notes.begin(); }
    NoteList::const_iterator endNote() const { return _notes.end(); }

    // --- Previous edition ---
    // Reads a previous-edition workout file ("zyl") into this new, empty document; true when
    // every field was read. The error text is left as given.
    bool loadDocumentZYL3(VXReader* reader, std::string& error);

    // --- Classification ---
    std::string compliance() const;
    void setSportType(std::string const& sport);
    std::string guessSportType() const;

    // --- Original device file, kept gzip-compressed ---
    void setOriginalFile(std::string const& type, std::string const& bytes);
    // The same, with the compression running on a thread of its own while the caller goes on
    // (an importer decoding the same bytes): every reader of the original file, the native file
    // included, waits for it, so nothing can tell it from setOriginalFile.
    void keepOriginalFileBeside(std::string const& type, std::shared_ptr<std::string const> const& bytes);
    // The stream setOriginalFile keeps for these bytes: themselves when they are a gzip stream
    // already, else their compression; empty when there is nothing to keep.
    static std::string originalFileStream(std::string const& bytes);
    // Keeps another workout's original file (bytes and type) as its own, as that workout keeps
    // it: a workout that takes over a file's data keeps the file as well.
    void setOriginalFileFrom(VXWorkoutDocument const& source);
    std::string originalFileContents() const;
    std::string originalFileType() const
    {
        settleOriginalFile();
        return _originalFileType;
    }
    // What the reading of a device file left out or mended, for the import to tell (empty when
    // the file was read whole); not stored.
    std::string const& importNote() const { return _importNote; }
    void setImportNote(std::string note) { _importNote = std::move(note); }
    // Whether the reading found no date for the start in the file (none at all, or only the
    // device's own clock that neither the file nor its name dates): the workout was dated at the
    // reading, which the import must not keep. Not stored.
    bool startUndated() const { return _startUndated; }
    void setStartUndated(bool undated) { _startUndated = undated; }

    // --- The online service's view as of the last sync ---
    int qlWorkoutId() const { return _qlWorkoutId; }
    void setQlWorkoutId(int v) { _qlWorkoutId = v; }
    int qlAthleteId() const { return _qlAthleteId; }
    void setQlAthleteId(int v) { _qlAthleteId = v; }
    std::string qlDateTime() const { return _qlDateTime; }
    void setQlDateTime(std::string const& v) { _qlDateTime = v; }
    std::string qlWorkoutTitle() const { return _qlWorkoutTitle; }
    void setQlWorkoutTitle(std::string const& v) { _qlWorkoutTitle = v; }
    std::string qlDescription() const { return _qlDescription; }
    void setQlDescription(std::string const& v) { _qlDescription = v; }
    std::string qlCoachComments() const { return _qlCoachComments; }
    void setQlCoachComments(std::string const& v) { _qlCoachComments = v; }
    int qlSportType() const { return _qlSportType; }
    void setQlSportType(int v) { _qlSportType = v; }
    std::string qlWorkoutCode() const { return _qlWorkoutCode; }
    void setQlWorkoutCode(std::string const& v) { _qlWorkoutCode = v; }
    bool qlHasDeviceFile() const { return _qlHasDeviceFile; }
    void setQlHasDeviceFile(bool v) { _qlHasDeviceFile = v; }
    double qlPlannedTss() const { return _qlPlannedTss; }
    void setQlPlannedTss(double v) { _qlPlannedTss = v; }
    double qlPlannedDuration() const { return _qlPlannedDuration; }
    void setQlPlannedDuration(double v) { _qlPlannedDuration = v; }
    double qlPlannedDistance() const { return _qlPlannedDistance; }
    void setQlPlannedDistance(double v) { _qlPlannedDistance = v; }
    double qlPlannedWork() const { return _qlPlannedWork; }
    void setQlPlannedWork(double v) { _qlPlannedWork = v; }
    double qlOverrideTss() const { return _qlOverrideTss; }
    void setQlOverrideTss(double v) { _qlOverrideTss = v; }
    double qlOverrideDuration() const { return _qlOverrideDuration; }
    void setQlOverrideDuration(double v) { _qlOverrideDuration = v; }
    double qlOverrideDistance() const { return _qlOverrideDistance; }
    void setQlOverrideDistance(double v) { _qlOverrideDistance = v; }
    double qlOverrideWork() const { return _qlOverrideWork; }
    void setQlOverrideWork(double v) { _qlOverrideWork = v; }
    double qlOriginalTss() const { return _qlOriginalTss; }
    void setQlOriginalTss(double v) { _qlOriginalTss = v; }
    double qlOriginalDuration() const { return _qlOriginalDuration; }
    void setQlOriginalDuration(double v) { _qlOriginalDuration = v; }
    double qlOriginalDistance() const { return _qlOriginalDistance; }
    void setQlOriginalDistance(double v) { _qlOriginalDistance = v; }
    double qlOriginalWork() const { return _qlOriginalWork; }
    void setQlOriginalWork(double v) { _qlOriginalWork = v; }
    std::string qlLastModifiedDate() const { return _qlLastModifiedDate; }
    void setQlLastModifiedDate(std::string const& v) { _qlLastModifiedDate = v; }
    void setQlLastSync(VXDateTime const& v) { _qlLastSync = v; }

    VX_DECLARE_ACTIONMAP()

private:
    // The peak ranges that the workout's sport has: power for cycling, speed for running and
    // rowing, none for the rest.
    void updatePeakRangesForSport();
    // A copy of the range list's pointers, taken under the content lock.
    RangeList rangeSnapshot() const;
    void encodeSummary(VXEncoder* summary);
    // A build number text as a number: leading blanks, an optional sign, then the digits up to
    // the first non-digit; no digits read as 0, and a negative number as a very large one.
    static unsigned int buildNumber(std::string const& text);
    void removeHiddenChannels();
    // Adds the tag "make model" (either may be missing) when there is a device.
    void addDeviceTag();

    // The parent when it is an athlete document, through which the athlete's values are read.
    VXDocumentBase const* athleteParent() const;
    double athleteValue(std::string const& variable, double stored) const;
    void setStale(double& field, double value);
    VXWorkoutRangeItem* findListedRange(std::string const& tag) const;
    VXWorkoutRangeItem const* findRange(std::string const& tag) const;

    VXDateTime _dateTime;
    std::string _title;
    std::string _description;
    NoteList _notes;
    std::string _sportType;
    std::string _workoutCode;
    double _plannedTss, _plannedDuration, _plannedDistance, _plannedWork;
    double _overrideTss, _overrideDuration, _overrideDistance, _overrideWork;
    VXTagSet _tags;
    std::string _deviceMake;
    std::string _deviceModel;
    VXDataFrameList _frames;
    RangeList _ranges;
    std::string _createdByBuild;
    int _calculationVersion = 0;
    bool _needsUpdate = true;
    std::string _storedAthleteLastName;
    std::string _storedAthleteFirstName;
    double _storedAthleteWeight, _storedFtp, _storedMaxHeartRate, _storedThresholdHeartRate;
    double _storedThresholdRunPace, _storedThresholdSwimPace;
    mutable std::string _originalFileType;
    int _qlWorkoutId = 0;
    int _qlAthleteId = 0;
    std::string _qlDateTime;
    std::string _qlWorkoutTitle;
    std::string _qlDescription;
    std::string _qlCoachComments;
    int _qlSportType = 100;
    std::string _qlWorkoutCode;
    bool _qlHasDeviceFile = false;
    double _qlPlannedTss, _qlPlannedDuration, _qlPlannedDistance, _qlPlannedWork;
    double _qlOverrideTss, _qlOverrideDuration, _qlOverrideDistance, _qlOverrideWork;
    double _qlOriginalTss, _qlOriginalDuration, _qlOriginalDistance, _qlOriginalWork;
    std::string _qlLastModifiedDate;
    VXWorkoutRangeItem _transientRange;
    // Kept for the native file and the update cycle.
    std::string _savedByBuild;
    uint32_t _nextRangeNumber = 13;
    int _qlSpare = 0;
    VXDateTime _qlLastSync;
    mutable std::string _originalFile;
    // A compression still running for keepOriginalFileBeside; settled into the two fields above
    // under the mutex by the first reader.
    struct PendingOriginalFile;
    mutable std::shared_ptr<PendingOriginalFile> _pendingOriginalFile;
    mutable std::mutex _originalFileMutex;
    void settleOriginalFile() const;
    bool _loadFailed = false;
    std::string _importNote;
    bool _startUndated = false;

    // Guards the membership of the range and frame lists, the ranges' contents and the transient
    // range against the copy operations of other threads.
    mutable std::mutex _contentMutex;
};

// The start date-time stored in a native file, read without reading the rest: payloads before
// it (the original file among them) are skipped, not copied. False when the reader holds no
// native file or its summary has no start.
bool workoutDateTimeFromZYL4(VXReader& reader, VXDateTime& dateTime);

// Start date-times of the other formats, read from the reader's position; false when the bytes
// are not such a file. Callers use the result only on true.
bool workoutDateTimeFromLOG(VXReader& reader, VXDateTime& dateTime);
bool workoutDateTimeFromSRM(VXReader& reader, VXDateTime& dateTime);
bool workoutDateTimeFromZRM(VXReader& reader, VXDateTime& dateTime);
bool workoutDateTimeFromJSON(VXReader& reader, VXDateTime& dateTime);
// The serial number in a logger file's 32-byte header (bytes 16 to 19, little-endian), -1 when
// fewer than 32 bytes can be read. The reader is left after the header.
int64_t serialFromLOG(VXReader& reader);
