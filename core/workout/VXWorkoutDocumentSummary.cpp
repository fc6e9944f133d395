/*
 * Moves the summary part of a workout, a record of numbered fields, between its stored form and
 * the members of VXWorkoutDocument. decodeSummary walks the record in whatever order the fields
 * come, fills the members, and only then adjusts the sport name and, for files from older builds,
 * adds the device tag. encodeSummary writes the members back under the same ids, so a change to a
 * field usually has to be made in both. Notes and tags are nested records with entries of their
 * own. buildNumber turns the stored build text into a number for the age test in decodeSummary.
 */
#include "workout/VXWorkoutDocument.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXGlobals.h"

#include <cstdint>

namespace {

// These numbers are the field ids in the stored record. If one is changed to an unused number,
// existing files lose that value on reading, because their old id falls through to the default
// case. A new field needs a number that is not taken here.
enum : unsigned int {
    fieldDateTime = 4002,
    fieldDescription = 4003,
    // Handled by decodeSummary alone; encodeSummary writes the notes as nested records under
    // fieldNotes.
    fieldOldNotes = 4004,
    fieldSportType = 4005,
    fieldWorkoutCode = 4006,
    fieldAthleteLastName = 4007,
    fieldAthleteFirstName = 4008,
    fieldAthleteWeight = 4009,
    fieldFtp = 4010,
    fieldMaxHeartRate = 4011,
    fieldThresholdHeartRate = 4012,
    fieldThresholdRunPace = 4013,
    fieldQlWorkoutId = 4015,
    fieldNextRangeNumber = 4016,
    fieldDeviceMake = 4017,
    fieldDeviceModel = 4018,
    fieldOverrideTss = 4019,
    fieldTitle = 4020,
    fieldCalculationVersion = 4021,
    fieldNeedsUpdate = 4022,
    fieldTags = 4024,
    fieldOverrideDistance = 4025,
    fieldOverrideDuration = 4026,
    fieldPlannedTss = 4027,
    fieldPlannedDuration = 4028,
    fieldPlannedDistance = 4029,
    fieldQlWorkoutTitle = 4030,
    fieldQlDescription = 4031,
    fieldQlSportType = 4033,
    fieldQlWorkoutCode = 4034,
    fieldQlPlannedTss = 4035,
    fieldQlPlannedDuration = 4036,
    fieldQlPlannedDistance = 4037,
    fieldQlOverrideTss = 4038,
    fieldQlOverrideDuration = 4039,
    fieldQlOverrideDistance = 4040,
    fieldQlSpare = 4041,
    fieldQlLastModifiedDate = 4042,
    fieldQlLastSync = 4043,
    fieldQlDateTime = 4044,
    fieldQlCoachComments = 4045,
    fieldQlHasDeviceFile = 4046,
    fieldOverrideWork = 4047,
    fieldPlannedWork = 4048,
    fieldOriginalFile = 4049,
    fieldOriginalFileType = 4050,
    fieldThresholdSwimPace = 4051,
    fieldQlAthleteId = 4052,
    fieldQlOverrideWork = 4053,
    fieldQlPlannedWork = 4054,
    fieldQlOriginalDistance = 4055,
    fieldQlOriginalDuration = 4056,
    fieldQlOriginalTss = 4057,
    fieldQlOriginalWork = 4058,
    fieldNotes = 4700,
    // Belongs inside the fieldNotes record, one entry per note, not in the summary itself.
    fieldNote = 4701,
    fieldCreatedByBuild = 990,
    fieldSavedByBuild = 991,

    // Belongs inside the fieldTags record. The reading loop there goes by the type of the value
    // and does not check this id.
    fieldTag = 109,
};

} // namespace

// Skips leading white space, takes one optional sign and then reads digits up to the first other
// character, so "64.2" gives 64. Text without digits, the empty string included, gives 0, which
// decodeSummary counts as older than build 64.
unsigned int VXWorkoutDocument::buildNumber(std::string const& text)
{
    std::size_t i = 0;
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // The index moves past either sign, but only a minus sets the flag. A second sign is not a
    // digit, so "--5" gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned int>(text[i] - '0');
        // Capping after each digit keeps the 64-bit sum from overflowing however long the text is:
        // from the cap, the next step reaches at most 42949672959 and is cut back again.
        // "4294967296" therefore gives 4294967295.
        if (value > 0xFFFFFFFFu)
            value = 0xFFFFFFFFu;
    }
    auto const number = static_cast<unsigned int>(value);
    // Unsigned subtraction wraps, so "-1" gives 4294967295 and does not pass for a build below 64.
    return negative ? 0u - number : number;
}

// A field missing from the record leaves its member as it was, and an unknown id is skipped, so
// records with fewer or more fields still load. If an id comes twice, the later plain value
// replaces the earlier one, while notes and tags from both are added. The result is true in every
// case.
bool VXWorkoutDocument::decodeSummary(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case fieldDateTime:
            // A value that is not a nested record is replaced by an empty one, so structValue is
            // called only when the type fits.
            _dateTime.decode(decoder.type() == VXEncoder::wireStruct ? decoder.structValue() : VXStructValue(nullptr, 0));
            // A time with serial 0 is not kept but set again from 1000. The test has to follow the
            // decode, since it looks at the time the record left behind.
            if (_dateTime.time().serial() == 0)
                _dateTime.setTime(1000u);
            break;
        case fieldTitle:
            _title = decoder.stringValue();
            break;
        case fieldDescription:
            _description = decoder.stringValue();
            break;
        case fieldNotes:
            // With any other wire type there is no nested record to walk, and the notes stay as
            // they are.
            if (decoder.type() == VXEncoder::wireStruct) {
                VXDecoder notes(decoder.structValue());
                while (notes.decodeNext()) {
                    // An entry with another id or type is passed over, and the loop goes on with
                    // the notes after it.
                    if (notes.id() != fieldNote || notes.type() != VXEncoder::wireStruct)
                        continue;
                    // Each entry needs a fresh note: VXWorkoutNote::decode leaves a field alone
                    // when the record lacks it, so a reused object would carry over text from the
                    // note before.
                    VXWorkoutNote note;
                    if (note.decode(notes.structValue()))
                        _notes.push_back(note);
                }
            }
            break;
        case fieldOldNotes:
            parseOldNotes(decoder.stringValue());
            break;
        case fieldSportType:
            _sportType = decoder.stringValue();
            break;
        case fieldWorkoutCode:
            _workoutCode = decoder.stringValue();
            break;
        case fieldQlWorkoutId:
            _qlWorkoutId = decoder.intValue();
            break;
        case fieldQlAthleteId:
            _qlAthleteId = decoder.intValue();
            break;
        case fieldQlDateTime:
            _qlDateTime = decoder.stringValue();
            break;
        case fieldQlWorkoutTitle:
            _qlWorkoutTitle = decoder.stringValue();
            break;
        case fieldQlDescription:
            _qlDescription = decoder.stringValue();
            break;
        case fieldQlCoachComments:
            _qlCoachComments = decoder.stringValue();
            break;
        case fieldQlSportType:
            _qlSportType = decoder.intValue();
            break;
        case fieldQlHasDeviceFile:
            _qlHasDeviceFile = decoder.boolValue();
            break;
        case fieldQlWorkoutCode:
            _qlWorkoutCode = decoder.stringValue();
            break;
        case fieldQlPlannedTss:
            _qlPlannedTss = decoder.doubleValue();
            break;
        case fieldQlPlannedDuration:
            _qlPlannedDuration = decoder.doubleValue();
            break;
        case fieldQlPlannedDistance:
            _qlPlannedDistance = decoder.doubleValue();
            break;
        case fieldQlPlannedWork:
            _qlPlannedWork = decoder.doubleValue();
            break;
        case fieldQlOverrideTss:
            _qlOverrideTss = decoder.doubleValue();
            break;
        case fieldQlOverrideDuration:
            _qlOverrideDuration = decoder.doubleValue();
            break;
        case fieldQlOverrideDistance:
            _qlOverrideDistance = decoder.doubleValue();
            break;
        case fieldQlOverrideWork:
            _qlOverrideWork = decoder.doubleValue();
            break;
        case fieldQlOriginalTss:
            _qlOriginalTss = decoder.doubleValue();
            break;
        case fieldQlOriginalDuration:
            _qlOriginalDuration = decoder.doubleValue();
            break;
        case fieldQlOriginalDistance:
            _qlOriginalDistance = decoder.doubleValue();
            break;
        case fieldQlOriginalWork:
            _qlOriginalWork = decoder.doubleValue();
            break;
        case fieldQlSpare:
            _qlSpare = decoder.intValue();
            break;
        case fieldQlLastModifiedDate:
            _qlLastModifiedDate = decoder.stringValue();
            break;
        case fieldQlLastSync:
            _qlLastSync.decode(decoder.type() == VXEncoder::wireStruct ? decoder.structValue() : VXStructValue(nullptr, 0));
            break;
        case fieldNextRangeNumber:
            _nextRangeNumber = decoder.unsignedValue();
            break;
        case fieldCalculationVersion:
            // encodeSummary writes this as unsigned; the cast brings it back to the signed member
            // that is compared with currentCalculationVersion.
            _calculationVersion = static_cast<int>(decoder.unsignedValue());
            break;
        case fieldNeedsUpdate:
            _needsUpdate = decoder.boolValue();
            break;
        case fieldDeviceMake:
            _deviceMake = decoder.stringValue();
            break;
        case fieldDeviceModel:
            _deviceModel = decoder.stringValue();
            break;
        case fieldAthleteLastName:
            // The athlete fields go into the _stored copies. outOfStepWithAthlete later sets the
            // numeric ones against the athlete's current values to tell whether the workout is
            // stale.
            _storedAthleteLastName = decoder.stringValue();
            break;
        case fieldAthleteFirstName:
            _storedAthleteFirstName = decoder.stringValue();
            break;
        case fieldAthleteWeight:
            _storedAthleteWeight = decoder.doubleValue();
            break;
        case fieldFtp:
            _storedFtp = decoder.doubleValue();
            break;
        case fieldThresholdHeartRate:
            _storedThresholdHeartRate = decoder.doubleValue();
            break;
        case fieldMaxHeartRate:
            _storedMaxHeartRate = decoder.doubleValue();
            break;
        case fieldThresholdRunPace:
            _storedThresholdRunPace = decoder.doubleValue();
            break;
        case fieldThresholdSwimPace:
            _storedThresholdSwimPace = decoder.doubleValue();
            break;
        case fieldOverrideTss:
            _overrideTss = decoder.doubleValue();
            break;
        case fieldOverrideDuration:
            _overrideDuration = decoder.doubleValue();
            break;
        case fieldOverrideDistance:
            _overrideDistance = decoder.doubleValue();
            break;
        case fieldOverrideWork:
            _overrideWork = decoder.doubleValue();
            break;
        case fieldPlannedTss:
            _plannedTss = decoder.doubleValue();
            break;
        case fieldPlannedDuration:
            _plannedDuration = decoder.doubleValue();
            break;
        case fieldPlannedDistance:
            _plannedDistance = decoder.doubleValue();
            break;
        case fieldPlannedWork:
            _plannedWork = decoder.doubleValue();
            break;
        case fieldOriginalFile:
            // settleOriginalFile has to run before either of the two original-file members is
            // overwritten, so both cases call it first, whichever field comes first in the record.
            settleOriginalFile();
            _originalFile = decoder.stringValue();
            break;
        case fieldOriginalFileType:
            settleOriginalFile();
            _originalFileType = decoder.stringValue();
            break;
        case fieldTags:
            if (decoder.type() == VXEncoder::wireStruct) {
                VXDecoder tags(decoder.structValue());
                while (tags.decodeNext()) {
                    // Entries that are not strings are skipped, whatever their id.
                    if (tags.type() == VXEncoder::wireString)
                        _tags.insert(tags.stringValue());
                }
            }
            break;
        case fieldCreatedByBuild:
            _createdByBuild = decoder.stringValue();
            break;
        case fieldSavedByBuild:
            _savedByBuild = decoder.stringValue();
            break;
        default:
            break;
        }
    }

    // Plain sport words are replaced by the sport constants, with "bike" becoming a road bike. The
    // match is exact and case-sensitive, so other text, such as "Bike", is kept as read.
    if (_sportType == "run")
        _sportType = sportRUN;
    else if (_sportType == "bike")
        _sportType = sportROADBIKE;
    else if (_sportType == "swim")
        _sportType = sportSWIM;
    else if (_sportType == "other")
        _sportType = sportOTHER;

    // Builds before 64 kept the device only in make and model.
    if (buildNumber(_savedByBuild) < 64)
        addDeviceTag();
    return true;
}

// Joins make and model with one blank, so "A" and "B" give "A B"; if one is empty the other stands
// alone, and if both are, no tag is added. The callers must have set make and model first, which
// is why decodeSummary calls this only after its loop, when fields in any order have been read.
void VXWorkoutDocument::addDeviceTag()
{
    std::string tag = _deviceMake;
    if (!_deviceModel.empty()) {
        if (!tag.empty())
            tag += ' ';
        tag += _deviceModel;
    }
    if (!tag.empty())
        addTag(tag);
}

// Does more than write: it also settles the original file and sets _savedByBuild, so the document
// itself changes during the call. Empty and default values are passed to the encoder like the
// others.
void VXWorkoutDocument::encodeSummary(VXEncoder* summary)
{
    _dateTime.encode(summary->structArchive(fieldDateTime));
    summary->encode(fieldTitle, _title);
    summary->encode(fieldDescription, _description);
    // The notes record is opened even without notes. Each note then gets a nested record of its
    // own under fieldNote, the shape that decodeSummary tests for.
    VXEncoder* notes = summary->structArchive(fieldNotes);
    for (VXWorkoutNote const& note : _notes)
        note.encode(notes->structArchive(fieldNote));
    summary->encode(fieldSportType, _sportType);
    summary->encode(fieldWorkoutCode, _workoutCode);
    summary->encode(fieldQlWorkoutId, _qlWorkoutId);
    summary->encode(fieldQlAthleteId, _qlAthleteId);
    summary->encode(fieldQlDateTime, _qlDateTime);
    summary->encode(fieldQlWorkoutTitle, _qlWorkoutTitle);
    summary->encode(fieldQlDescription, _qlDescription);
    summary->encode(fieldQlCoachComments, _qlCoachComments);
    summary->encode(fieldQlSportType, _qlSportType);
    // Goes out as the number 1 or 0 and is read back with boolValue; _needsUpdate is handled the
    // same way.
    summary->encode(fieldQlHasDeviceFile, _qlHasDeviceFile ? 1 : 0);
    summary->encode(fieldQlWorkoutCode, _qlWorkoutCode);
    summary->encode(fieldQlPlannedTss, _qlPlannedTss);
    summary->encode(fieldQlPlannedDuration, _qlPlannedDuration);
    summary->encode(fieldQlPlannedDistance, _qlPlannedDistance);
    summary->encode(fieldQlPlannedWork, _qlPlannedWork);
    summary->encode(fieldQlOverrideTss, _qlOverrideTss);
    summary->encode(fieldQlOverrideDuration, _qlOverrideDuration);
    summary->encode(fieldQlOverrideDistance, _qlOverrideDistance);
    summary->encode(fieldQlOverrideWork, _qlOverrideWork);
    summary->encode(fieldQlOriginalTss, _qlOriginalTss);
    summary->encode(fieldQlOriginalDuration, _qlOriginalDuration);
    summary->encode(fieldQlOriginalDistance, _qlOriginalDistance);
    summary->encode(fieldQlOriginalWork, _qlOriginalWork);
    summary->encode(fieldQlSpare, _qlSpare);
    summary->encode(fieldQlLastModifiedDate, _qlLastModifiedDate);
    _qlLastSync.encode(summary->structArchive(fieldQlLastSync));
    summary->encode(fieldNextRangeNumber, static_cast<unsigned int>(_nextRangeNumber));
    summary->encode(fieldCalculationVersion, static_cast<unsigned int>(_calculationVersion));
    summary->encode(fieldNeedsUpdate, _needsUpdate ? 1 : 0);
    summary->encode(fieldDeviceMake, _deviceMake);
    summary->encode(fieldDeviceModel, _deviceModel);
    // The athlete's values at the workout's date, so the file reads the same without its athlete.
    summary->encode(fieldAthleteLastName, athleteLastName());
    summary->encode(fieldAthleteFirstName, athleteFirstName());
    // These come from the accessors, not from the _stored members. On the next load decodeSummary
    // puts them into the _stored copies.
    summary->encode(fieldAthleteWeight, athleteWeight());
    summary->encode(fieldFtp, ftp());
    summary->encode(fieldThresholdHeartRate, thresholdHeartRate());
    summary->encode(fieldMaxHeartRate, maxHeartRate());
    summary->encode(fieldThresholdRunPace, thresholdRunPace());
    summary->encode(fieldThresholdSwimPace, thresholdSwimPace());
    summary->encode(fieldOverrideTss, _overrideTss);
    summary->encode(fieldOverrideDuration, _overrideDuration);
    summary->encode(fieldOverrideDistance, _overrideDistance);
    summary->encode(fieldOverrideWork, _overrideWork);
    summary->encode(fieldPlannedTss, _plannedTss);
    summary->encode(fieldPlannedDuration, _plannedDuration);
    summary->encode(fieldPlannedDistance, _plannedDistance);
    summary->encode(fieldPlannedWork, _plannedWork);
    // Must come before the two lines below, which write the members it settles.
    settleOriginalFile();
    summary->encode(fieldOriginalFile, _originalFile);
    summary->encode(fieldOriginalFileType, _originalFileType);
    VXEncoder* tags = summary->structArchive(fieldTags);
    for (std::string const& tag : _tags)
        tags->encode(fieldTag, tag);
    // Set just before it is written, so that the next load tests the build that wrote the file.
    // _createdByBuild goes out as it stands.
    _savedByBuild = theVXPlatform()->applicationVersion();
    summary->encode(fieldCreatedByBuild, _createdByBuild);
    summary->encode(fieldSavedByBuild, _savedByBuild);
}
