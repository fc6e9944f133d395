/*
 * Writes a chart's usage record as numbered fields and reads it back by the same ids. Tags travel
 * in a nested archive, one string entry per tag, so decoding runs a second decoder over that
 * struct.
 */
#include "home/VXChartLibraryItem.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

namespace {
enum : unsigned int { idLastUsed = 4801, idUseCount = 4802, idTags = 4803, idTag = 109 };
}

VXChartLibraryItem::VXChartLibraryItem() = default;

VXChartLibraryItem::VXChartLibraryItem(VXChartLibraryItem const& other) = default;

VXChartLibraryItem& VXChartLibraryItem::operator=(VXChartLibraryItem const& other) = default;

VXChartLibraryItem::~VXChartLibraryItem() = default;

void VXChartLibraryItem::encode(VXEncoder* encoder) const
{
    _lastUsed.encode(encoder->structArchive(idLastUsed));
    encoder->encode(idUseCount, static_cast<unsigned int>(_useCount));
    VXEncoder* tags = encoder->structArchive(idTags);
    for (std::string const& tag : _tags)
        tags->encode(idTag, tag);
}

bool VXChartLibraryItem::decode(VXStructValue const& value)
{
    // Reset first, so a field absent from the input ends at its default instead of keeping what a
    // reused item held.
    _lastUsed = VXDateTime();
    _useCount = 0;
    _tags.clear();
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idLastUsed:
            if (decoder.type() == VXEncoder::wireStruct)
                _lastUsed.decode(decoder.structValue());
            break;
        case idUseCount:
            // Either integer wire type is accepted; an entry of another type leaves the count as
            // it is.
            if (decoder.type() == VXEncoder::wireUnsigned || decoder.type() == VXEncoder::wireSigned)
                _useCount = decoder.unsignedValue();
            break;
        case idTags:
            if (decoder.type() == VXEncoder::wireStruct) {
                VXDecoder tags(decoder.structValue());
                while (tags.decodeNext())
                    if (tags.type() == VXEncoder::wireString)
                        _tags.insert(tags.stringValue());
            }
            break;
        default:
            break;
        }
    }
    // Unknown ids and unexpected wire types are skipped, not treated as failures.
    return true;
}
