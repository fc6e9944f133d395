/*
 * Stores an account as fields tagged with numeric ids and reads it back. encode() writes each
 * field under its id, and decode() picks fields by id and wire type, so their order in the file is
 * free. The password passes through encodeDecode() in both directions.
 */
#include "home/VXQuenlorAccount.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXFileHelpers.h"

namespace {
// These ids are part of the stored format. Changing one would make decode() pass over that field
// in existing files.
enum : unsigned int {
    idUserId = 2251,
    idUserType = 2252,
    idUserName = 2253,
    idPass = 2254,
    idFirstName = 2255,
    idLastName = 2256,
};
}

VXQuenlorAccount::VXQuenlorAccount() = default;

VXQuenlorAccount::VXQuenlorAccount(VXQuenlorAccount const& other) = default;

VXQuenlorAccount& VXQuenlorAccount::operator=(VXQuenlorAccount const& other) = default;

VXQuenlorAccount::~VXQuenlorAccount() = default;

void VXQuenlorAccount::clear()
{
    _userId = 0;
    _userType = 0;
    _userName.clear();
    _pass.clear();
    _firstName.clear();
    _lastName.clear();
}

void VXQuenlorAccount::encode(VXEncoder* encoder) const
{
    encoder->encode(idUserName, _userName);
    encoder->encode(idUserId, _userId);
    encoder->encode(idUserType, _userType);
    // The stored form must stay readable on another machine, so it is the keyless scramble.
    encoder->encode(idPass, encodeDecode(_pass));
    encoder->encode(idFirstName, _firstName);
    encoder->encode(idLastName, _lastName);
}

// Clears first, so a field that is missing or has an unexpected wire type ends as zero or empty
// instead of keeping its former value. Unknown ids are skipped.
bool VXQuenlorAccount::decode(VXStructValue const& value)
{
    clear();
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        unsigned int const type = decoder.type();
        switch (decoder.id()) {
        case idUserId:
            // Both integer wire types are accepted, and each is read with its matching accessor
            // before it becomes an int.
            if (type == VXEncoder::wireSigned || type == VXEncoder::wireUnsigned)
                _userId = type == VXEncoder::wireSigned ? decoder.intValue() : static_cast<int>(decoder.unsignedValue());
            break;
        case idUserType:
            if (type == VXEncoder::wireSigned || type == VXEncoder::wireUnsigned)
                _userType = type == VXEncoder::wireSigned ? decoder.intValue() : static_cast<int>(decoder.unsignedValue());
            break;
        case idUserName:
            if (type == VXEncoder::wireString)
                _userName = decoder.stringValue();
            break;
        case idPass:
            // The same function that encode() applied is applied again, so it has to be its own
            // inverse.
            if (type == VXEncoder::wireString)
                _pass = encodeDecode(decoder.stringValue());
            break;
        case idFirstName:
            if (type == VXEncoder::wireString)
                _firstName = decoder.stringValue();
            break;
        case idLastName:
            if (type == VXEncoder::wireString)
                _lastName = decoder.stringValue();
            break;
        default:
            break;
        }
    }
    // The ids, names and user type may be missing; an account counts as read when it has both a
    // user name and a password.
    return !_userName.empty() && !_pass.empty();
}
