#pragma once

#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileStamp.h"
#include "runtime/VXObject.h"
#include "runtime/VXStringHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VXAthleteDocument;
class VXEncoder;
class VXStructValue;

// The home document's summary of one athlete of the data store, so that lists of athletes can
// be shown without opening the athlete files. Items are guarded by the home document's
// athlete-cache mutex; an item takes no lock of its own.
class VXAthleteCacheItem : public VXObject {
public:
    VXAthleteCacheItem();
    ~VXAthleteCacheItem() override;

    // Every field back to its default.
    void clear();

    // References into the item: valid while the caller holds the athlete cache lock.
    std::string const& relativePath() const { return _relativePath; }
    void setRelativePath(std::string const& path) { _relativePath = path; }
    VXDateTime const& lastModified() const { return _file.time; }
    // The athlete file as the item was filled from it; its size and finer time are known only
    // while the home document is open.
    VXFileStamp const& fileStamp() const { return _file; }
    void setFileStamp(VXFileStamp const& stamp) { _file = stamp; }
    std::string const& lastName() const { return _lastName; }
    std::string const& firstName() const { return _firstName; }
    void setLastName(std::string const& name) { _lastName = name; }
    void setFirstName(std::string const& name) { _firstName = name; }

    VXTagSet::const_iterator beginTag() const { return _tags.begin(); }
    VXTagSet::const_iterator endTag() const { return _tags.end(); }
    void addTag(std::string const& tag) { _tags.insert(tag); }
    // True for the empty text; otherwise whether the item has the tag, ignoring letter case.
    bool hasTag(std::string const& tag) const;

    // The folders the athlete had before start-up moved hers to her new name, oldest first: files
    // still waiting in the import folder under one of them are hers. A name held here belongs to
    // no other item; the most recent are kept.
    std::vector<std::string> const& previousNames() const { return _previousNames; }
    void addPreviousName(std::string const& name);
    void forgetPreviousName(std::string const& name);
    static constexpr std::size_t maxPreviousNames = 8;

    std::string compliance() const { return _compliance; }
    bool documentViewed() const { return _documentViewed; }
    void setDocumentViewed(bool viewed) { _documentViewed = viewed; }
    int qlLinkedAthleteId() const { return _qlLinkedAthleteId; }
    VXDateTime lastSynced() const { return _lastSynced; }
    std::string qlAccountUserName() const { return _qlAccountUserName; }
    int countUnreadFiles() const { return _unreadFiles; }

    double ctl() const { return _ctl; }
    double atl() const { return _atl; }
    double tsb() const { return _tsb; }
    double ramp() const { return _ramp; }
    double mftp() const { return _mftp; }
    double frc() const { return _frc; }
    double pmax() const { return _pmax; }
    double sftp() const { return _sftp; }
    double phenotype() const { return _phenotype; }
    double meanMax5() const { return _meanMax5; }
    double meanMax60() const { return _meanMax60; }
    double meanMax300() const { return _meanMax300; }
    double meanMax1200() const { return _meanMax1200; }
    double meanMax3600() const { return _meanMax3600; }
    double meanMax3600NP() const { return _meanMax3600NP; }

    // The athlete file in the data directory the settings document names.
    std::string absolutePath() const;
    // The athlete's folder, relative to the data directory.
    std::string uniqueName() const;
    // First name, a blank and last name; the blank only when both are present.
    std::string formattedName() const;

    // Refreshes the item from an open athlete document and the athlete file's time. The
    // athlete's workout-cache lock is taken around the walk of its workouts unless the caller
    // already holds it (the lock is not re-entrant). Callers hold the athlete-cache lock first;
    // an item of the home's list is refilled through VXHomeDocument::refillItem, as the home
    // file's write reads the items under the list's own lock.
    void updateFromDocument(VXAthleteDocument* athlete, VXDateTime const& lastModified,
                            bool workoutCacheLocked = false);

    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

private:
    std::string _relativePath;
    VXFileStamp _file;
    std::string _lastName;
    std::string _firstName;
    VXTagSet _tags;
    std::vector<std::string> _previousNames;
    VXDate _dateOfBirth;
    double _weight;
    double _sftp;
    std::string _compliance;
    bool _documentViewed = false;
    int32_t _qlLinkedAthleteId = 0;
    std::string _qlLinkedAthleteLastName;
    std::string _qlLinkedAthleteFirstName;
    VXDateTime _lastSynced;
    std::string _qlAccountUserName;
    VXDate _lastWorkoutDate;
    int32_t _unreadFiles = 0;
    double _ctl, _atl, _tsb, _ramp;
    double _mftp, _frc, _pmax;
    double _phenotype;
    double _meanMax5, _meanMax60, _meanMax300, _meanMax1200, _meanMax3600;
    double _meanMax3600NP;
};
