#include "runtime/VXStringPairs.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

namespace {

// Wire types 0 to 2 carry a number; every other one a length and bytes.
bool hasPayload(unsigned int type)
{
    return type >= VXEncoder::wireString;
}

} // namespace

VXStringPairs::VXStringPairs() = default;

VXStringPairs::VXStringPairs(VXStringPairs const& other) = default;

VXStringPairs& VXStringPairs::operator=(VXStringPairs const& other) = default;

VXStringPairs::~VXStringPairs() = default;

std::string& VXStringPairs::operator[](std::string const& key)
{
    return _pairs[key];
}

std::string VXStringPairs::operator[](std::string const& key) const
{
    auto it = _pairs.find(key);
    return it == _pairs.end() ? std::string() : it->second;
}

bool VXStringPairs::valueForKey(std::string const& key, std::string& value) const
{
    auto it = _pairs.find(key);
    if (it == _pairs.end())
        return false;
    value = it->second;
    return true;
}

void VXStringPairs::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    for (auto const& [key, value] : _pairs) {
        VXEncoder* pair = encoder->structArchive(fieldPair);
        pair->encode(fieldKey, key);
        pair->encode(fieldValue, value);
    }
}

bool VXStringPairs::decode(VXStructValue const& value)
{
    _pairs.clear();
    VXDecoder fields(value);
    while (fields.decodeNext()) {
        // A number under the pair id has no payload of its own: reading it as a struct would
        // read the previous field's bytes again.
        if (fields.id() != fieldPair || !hasPayload(fields.type()))
            continue;
        std::string key;
        std::string text;
        VXDecoder pair(fields.structValue());
        while (pair.decodeNext()) {
            if (!hasPayload(pair.type()))
                continue;
            if (pair.id() == fieldKey)
                key = pair.stringValue();
            else if (pair.id() == fieldValue)
                text = pair.stringValue();
        }
        (*this)[key] = text;
    }
    return true;
}
