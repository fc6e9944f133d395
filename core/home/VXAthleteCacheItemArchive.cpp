/*
 * Writes an athlete item as a tagged struct and reads it back. encode() gives each value a numeric
 * id, with nested structs for times, tags and previous names; decode() clears the item, then goes
 * through the entries and dispatches on the id, so the order of the fields does not matter. The
 * small read helpers check the stored type first and leave the target alone on a mismatch, which
 * means that a missing or mistyped field ends up with its default from clear().
 */
#include "home/VXAthleteCacheItem.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

namespace {

// These numbers identify the fields in saved data: changing one makes existing values unreadable,
// and reusing one gives old data a new meaning. New fields need a number not yet in this list,
// whose gaps, such as 2109, are best left alone. idItem names the enclosing struct; decode() is
// handed its contents and so has no case for it.
enum : unsigned int {
    idItem = 2101,
    idRelativePath = 2102,
    idLastModified = 2103,
    idLastName = 2104,
    idFirstName = 2105,
    idDateOfBirth = 2106,
    idWeight = 2107,
    idUnreadFiles = 2108,
    idLastWorkoutDate = 2110,
    idTags = 2113,
    idTag = 2114,
    idQlLinkedAthleteId = 2116,
    idQlLinkedLastName = 2119,
    idQlLinkedFirstName = 2120,
    idCtl = 2121,
    idAtl = 2122,
    idTsb = 2123,
    idRamp = 2124,
    idMftp = 2125,
    idFrc = 2126,
    idPmax = 2127,
    idMeanMax5 = 2128,
    idMeanMax60 = 2129,
    idMeanMax300 = 2130,
    idMeanMax1200 = 2131,
    idMeanMax3600 = 2132,
    idPhenotype = 2133,
    idCompliance = 2134,
    idSftp = 2135,
    idMeanMax3600NP = 2136,
    idQlAccountUserName = 2137,
    idLastSynced = 2139,
    idDocumentViewed = 2140,
    idPreviousNames = 2141,
    idPreviousName = 2142,
};

// Either integer form is accepted, so a field reads back whether it was written from a signed or
// an unsigned value.
bool isNumber(VXDecoder const& decoder)
{
    return decoder.type() == VXEncoder::wireUnsigned || decoder.type() == VXEncoder::wireSigned;
}

// On another stored type the target keeps what it had, which during decode() is the cleared value.
// readDouble() follows the same rule.
void readString(VXDecoder const& decoder, std::string& out)
{
    if (decoder.type() == VXEncoder::wireString)
        out = decoder.stringValue();
}

void readDouble(VXDecoder const& decoder, double& out)
{
    if (decoder.type() == VXEncoder::wireDouble)
        out = decoder.doubleValue();
}

void readDate(VXDecoder const& decoder, VXDate& out)
{
    if (!isNumber(decoder))
        return;
    // A serial beyond the last date leaves the null date.
    VXDate date;
    // Works on a local date, so that a refused serial ends as a definite null date whatever
    // setDate() left behind. A non-numeric entry, by contrast, returns earlier and does not touch
    // the target.
    if (!date.setDate(decoder.unsignedValue()))
        date = VXDate();
    out = date;
}

} // namespace

void VXAthleteCacheItem::encode(VXEncoder* encoder) const
{
    VXEncoder* item = encoder->structArchive(idItem);
    VXPlatform* app = theVXPlatform();
    // Stored in the uniform form and turned back by decode(), so the saved path is not tied to one
    // platform's separators. Without a platform object both directions leave it as it is.
    item->encode(idRelativePath, app ? app->platformPathToUniformPath(_relativePath) : _relativePath);
    // Just the time of the file stamp is saved; the stamp's other parts do not survive a write and
    // a read.
    _file.time.encode(item->structArchive(idLastModified));
    item->encode(idLastName, _lastName);
    item->encode(idFirstName, _firstName);
    item->encode(idDateOfBirth, _dateOfBirth.serial());
    // Unset numbers are written like any others, with their marker value, so no separate flag for
    // "not set" is needed.
    item->encode(idWeight, _weight);
    item->encode(idSftp, _sftp);
    item->encode(idCompliance, _compliance);
    item->encode(idDocumentViewed, static_cast<int>(_documentViewed ? 1 : 0));
    item->encode(idQlLinkedAthleteId, static_cast<int>(_qlLinkedAthleteId));
    item->encode(idQlLinkedFirstName, _qlLinkedAthleteFirstName);
    item->encode(idQlLinkedLastName, _qlLinkedAthleteLastName);
    item->encode(idQlAccountUserName, _qlAccountUserName);
    _lastSynced.encode(item->structArchive(idLastSynced));
    item->encode(idLastWorkoutDate, _lastWorkoutDate.serial());
    // The cast to unsigned is undone by the cast to int32_t in decode(), which gives the same
    // count back.
    item->encode(idUnreadFiles, static_cast<unsigned int>(_unreadFiles));
    item->encode(idCtl, _ctl);
    item->encode(idAtl, _atl);
    item->encode(idTsb, _tsb);
    item->encode(idRamp, _ramp);
    item->encode(idFrc, _frc);
    item->encode(idMftp, _mftp);
    item->encode(idPmax, _pmax);
    item->encode(idPhenotype, _phenotype);
    item->encode(idMeanMax5, _meanMax5);
    item->encode(idMeanMax60, _meanMax60);
    item->encode(idMeanMax300, _meanMax300);
    item->encode(idMeanMax1200, _meanMax1200);
    item->encode(idMeanMax3600, _meanMax3600);
    item->encode(idMeanMax3600NP, _meanMax3600NP);
    // The tag struct is written even when there are no tags. Each tag is an entry of its own under
    // the same id, so a reader has to collect repeated ids here instead of keeping the last.
    VXEncoder* tags = item->structArchive(idTags);
    for (std::string const& tag : _tags)
        tags->encode(idTag, tag);
    // Written only when there are any: the file of an athlete never moved stays as it was.
    if (!_previousNames.empty()) {
        VXEncoder* names = item->structArchive(idPreviousNames);
        // Written oldest first, the order that decode() relies on when it adds them one by one.
        for (std::string const& name : _previousNames)
            names->encode(idPreviousName, name);
    }
}

bool VXAthleteCacheItem::decode(VXStructValue const& value)
{
    // Without this, a reused item would mix old and new data: absent fields would keep their
    // values, and tags and previous names would be added to those already there.
    clear();
    VXPlatform* app = theVXPlatform();
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idRelativePath:
            readString(decoder, _relativePath);
            // Converts whatever the field now holds, so it must stay after the read.
            if (app)
                _relativePath = app->uniformPathToPlatformPath(_relativePath);
            break;
        case idLastModified:
            // A time is a struct of its own; any other stored type leaves the cleared time in
            // place.
            if (decoder.type() == VXEncoder::wireStruct)
                _file.time.decode(decoder.structValue());
            break;
        case idLastSynced:
            if (decoder.type() == VXEncoder::wireStruct)
                _lastSynced.decode(decoder.structValue());
            break;
        case idLastName:
            readString(decoder, _lastName);
            break;
        case idFirstName:
            readString(decoder, _firstName);
            break;
        case idDateOfBirth:
            readDate(decoder, _dateOfBirth);
            break;
        case idLastWorkoutDate:
            readDate(decoder, _lastWorkoutDate);
            break;
        case idWeight:
            readDouble(decoder, _weight);
            break;
        case idSftp:
            readDouble(decoder, _sftp);
            break;
        case idCompliance:
            readString(decoder, _compliance);
            break;
        case idDocumentViewed:
            // Any non-zero number counts as viewed, although encode() writes just 0 or 1.
            if (isNumber(decoder))
                _documentViewed = decoder.unsignedValue() != 0;
            break;
        case idQlLinkedAthleteId:
            if (isNumber(decoder))
                _qlLinkedAthleteId = decoder.intValue();
            break;
        case idQlLinkedFirstName:
            readString(decoder, _qlLinkedAthleteFirstName);
            break;
        case idQlLinkedLastName:
            readString(decoder, _qlLinkedAthleteLastName);
            break;
        case idQlAccountUserName:
            readString(decoder, _qlAccountUserName);
            break;
        case idUnreadFiles:
            if (isNumber(decoder))
                _unreadFiles = static_cast<int32_t>(decoder.unsignedValue());
            break;
        // The metrics share one pattern: a double is taken over, anything else leaves the metric
        // marked as not set.
        case idCtl: readDouble(decoder, _ctl); break;
        case idAtl: readDouble(decoder, _atl); break;
        case idTsb: readDouble(decoder, _tsb); break;
        case idRamp: readDouble(decoder, _ramp); break;
        case idFrc: readDouble(decoder, _frc); break;
        case idMftp: readDouble(decoder, _mftp); break;
        case idPmax: readDouble(decoder, _pmax); break;
        case idPhenotype: readDouble(decoder, _phenotype); break;
        case idMeanMax5: readDouble(decoder, _meanMax5); break;
        case idMeanMax60: readDouble(decoder, _meanMax60); break;
        case idMeanMax300: readDouble(decoder, _meanMax300); break;
        case idMeanMax1200: readDouble(decoder, _meanMax1200); break;
        case idMeanMax3600: readDouble(decoder, _meanMax3600); break;
        case idMeanMax3600NP: readDouble(decoder, _meanMax3600NP); break;
        case idTags:
            if (decoder.type() == VXEncoder::wireStruct) {
                VXDecoder tags(decoder.structValue());
                // Entries are recognised by type alone, without a look at their id. Repeated tags
                // collapse in the set.
                while (tags.decodeNext())
                    if (tags.type() == VXEncoder::wireString)
                        _tags.insert(tags.stringValue());
            }
            break;
        case idPreviousNames:
            if (decoder.type() == VXEncoder::wireStruct) {
                VXDecoder names(decoder.structValue());
                // Going through addPreviousName() applies its rules to saved data too: empty names
                // are dropped, a repeated name keeps its last place, and of ten different names
                // the first two are discarded.
                while (names.decodeNext())
                    if (names.type() == VXEncoder::wireString)
                        addPreviousName(names.stringValue());
            }
            break;
        // Unknown ids are skipped, so data holding further fields can still be read; those fields
        // are not kept and will be missing from the next write.
        default:
            break;
        }
    }
    // Success does not mean that every field was found: an empty struct also returns true and
    // leaves a cleared item.
    return true;
}
