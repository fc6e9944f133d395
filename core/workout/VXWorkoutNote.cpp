/*
 * Holds one workout note, writes it to a nested record of numbered fields and reads it back, and
 * builds the heading shown for it. VXWorkoutDocument calls encode and decode for each entry of its
 * notes record. The constructor goes through clear, so a new note starts with empty fields and an
 * identifier from the platform, which must exist by then.
 */
#include "workout/VXWorkoutNote.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

namespace {

// Stored field ids, shared by encode and decode; they must stay as they are for existing files to
// be read.
enum : unsigned int {
    fieldLastName = 4702,
    fieldFirstName = 4703,
    fieldDateTime = 4704,
    fieldBody = 4705,
    fieldNoteId = 4706,
    fieldCommenterId = 4707,
    fieldCommenterCoach = 4708,
    fieldQlBody = 4709,
};

} // namespace

VXWorkoutNote::VXWorkoutNote()
{
    clear();
}

VXWorkoutNote::VXWorkoutNote(VXWorkoutNote const& other) = default;

// Copies member by member, so a new field has to be added here as well as in clear, encode and
// decode. The copy constructor is defaulted and picks it up by itself.
VXWorkoutNote& VXWorkoutNote::operator=(VXWorkoutNote const& other)
{
    if (this != &other) {
        VXObject::operator=(other);
        _firstName = other._firstName;
        _lastName = other._lastName;
        _dateTime = other._dateTime;
        _body = other._body;
        _qlNoteId = other._qlNoteId;
        _qlCommenterId = other._qlCommenterId;
        _qlCommenterCoach = other._qlCommenterCoach;
        _qlBody = other._qlBody;
    }
    return *this;
}

VXWorkoutNote::~VXWorkoutNote() = default;

void VXWorkoutNote::clear()
{
    setTag(theVXPlatform()->uniqueIdentifier());
    _firstName.clear();
    _lastName.clear();
    _dateTime = VXDateTime();
    _body.clear();
    _qlNoteId = 0;
    _qlCommenterId = 0;
    _qlCommenterCoach = false;
    _qlBody.clear();
}

std::string VXWorkoutNote::heading() const
{
    std::string name = _firstName;
    if (!name.empty())
        name += ' ';
    name += _lastName;
    std::string text = name.empty() ? std::string("Unknown Person") : name;
    // A note without a date gets no "wrote" part, so one with neither names nor date reads
    // "Unknown Person:".
    if (_dateTime.date() != nullDate)
        text += " wrote " + _dateTime.date().displayDate();
    text += ":";
    return text;
}

void VXWorkoutNote::encode(VXEncoder* encoder) const
{
    encoder->encode(fieldLastName, _lastName);
    encoder->encode(fieldFirstName, _firstName);
    _dateTime.encode(encoder->structArchive(fieldDateTime));
    encoder->encode(fieldBody, _body);
    encoder->encode(fieldNoteId, _qlNoteId);
    encoder->encode(fieldCommenterId, _qlCommenterId);
    encoder->encode(fieldCommenterCoach, static_cast<int>(_qlCommenterCoach ? 1 : 0));
    encoder->encode(fieldQlBody, _qlBody);
}

// Does not call clear first: a field missing from the record keeps its present value. Unknown ids
// are skipped.
bool VXWorkoutNote::decode(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case fieldLastName:
            _lastName = decoder.stringValue();
            break;
        case fieldFirstName:
            _firstName = decoder.stringValue();
            break;
        case fieldDateTime:
            // A date that is not a nested record is ignored and the present one stays.
            if (decoder.type() == VXEncoder::wireStruct)
                _dateTime.decode(decoder.structValue());
            break;
        case fieldBody:
            _body = decoder.stringValue();
            break;
        case fieldNoteId:
            _qlNoteId = decoder.intValue();
            break;
        case fieldCommenterId:
            _qlCommenterId = decoder.intValue();
            break;
        case fieldCommenterCoach:
            // encode writes 1 or 0, but any other nonzero number also reads as true.
            _qlCommenterCoach = decoder.intValue() != 0;
            break;
        case fieldQlBody:
            _qlBody = decoder.stringValue();
            break;
        default:
            break;
        }
    }
    return true;
}
