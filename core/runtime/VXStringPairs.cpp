#include "runtime/VXStringPairs.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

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
        // Only struct fields are pairs; a text or number under the pair id is skipped rather
        // than parsed as fields.
        if (fields.id() != fieldPair || fields.type() != VXEncoder::wireStruct)
            continue;
        std::string key;
        std::string text;
        VXDecoder pair(fields.structValue());
        while (pair.decodeNext()) {
            if (pair.type() != VXEncoder::wireString)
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
