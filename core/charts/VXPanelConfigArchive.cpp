/*
 * Compares, saves and loads the common part of a panel configuration. Encoding nests tags, linked
 * charts and thumbnail as structs under their own field ids, and decoding reads the same ids in
 * whatever order they come, skipping what it does not know. The linked charts are shared with
 * other threads, so they are compared, copied out or swapped in under the chart-list lock, while
 * field reading and writing run without it.
 */
#include "charts/VXPanelConfig.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "workout/VXChartListLock.h"

#include <typeinfo>

namespace {
enum : unsigned int { idTags = 423, idLinkedCharts = 424, idThumbnail = 425, idElement = 102 };

// The caller makes sure that at + 3 lies inside bytes. Each byte goes through unsigned char first,
// as a signed char of 0x80 or more would smear ones over the higher bits. Bytes 00 00 04 00 give
// 1024.
unsigned int bigEndian32(std::string const& bytes, std::size_t at)
{
    return (static_cast<unsigned int>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<unsigned int>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<unsigned int>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<unsigned int>(static_cast<unsigned char>(bytes[at + 3]));
}

// A stored thumbnail is handed to the platform's image decoder only when it is small: a
// bounded byte count and a PNG whose header gives bounded pixel dimensions (a picture in any
// other form could claim any size once decoded).
bool thumbnailWithinBounds(VXStructValue const& value)
{
    if (value.size() > VXPanelConfig::maxThumbnailBytes)
        return false;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != VXPanelConfig::thumbnailPictureField || decoder.type() != VXEncoder::wireString)
            continue;
        std::string const picture = decoder.stringValue();
        // 24 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk type and 4 each for
        // width and height, so the reads at 16 and 20 stay inside the string.
        if (picture.size() < 24 || picture.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0 ||
            picture.compare(12, 4, "IHDR") != 0)
            return false;
        unsigned int const width = bigEndian32(picture, 16);
        unsigned int const height = bigEndian32(picture, 20);
        if (width > VXPanelConfig::maxThumbnailPixels || height > VXPanelConfig::maxThumbnailPixels)
            return false;
    }
    return true;
}
}

bool VXPanelConfig::compareObjects(VXObject const& other) const
{
    try {
        auto const& panel = dynamic_cast<VXPanelConfig const&>(other);
        if (!VXObject::compareObjects(other))
            return false;
        if (_tags.size() != panel._tags.size())
            return false;
        {
            VXChartListLock guard;
            if (_linkedCharts != panel._linkedCharts)
                return false;
        }
        // The sizes are equal here, so b cannot run past its end. The set ignores case but this
        // test does not: "Ride" and "ride" count as different.
        auto b = panel._tags.begin();
        for (auto a = _tags.begin(); a != _tags.end(); ++a, ++b)
            if (*a != *b)
                return false;
        return true;
    } catch (std::bad_cast const& e) {
        if (VXPlatform* app = theVXPlatform())
            app->log("BAD CAST in VXPanelConfig::compareObjects(%s) %s", other.typeName().c_str(), e.what());
        return false;
    }
}

void VXPanelConfig::encode(VXEncoder* encoder) const
{
    // A save may run while another thread links or reads charts.
    encodePanel(encoder, linkedChartsCopy());
}

void VXPanelConfig::encodePanel(VXEncoder* encoder, LinkedCharts const& links) const
{
    if (!encoder)
        return;
    VXEncoder* tags = encoder->structArchive(idTags);
    for (std::string const& tag : _tags)
        tags->encode(idElement, tag);
    VXEncoder* linked = encoder->structArchive(idLinkedCharts);
    for (std::string const& chart : links)
        linked->encode(idElement, chart);
    if (_thumbnail)
        _thumbnail->encode(encoder->structArchive(idThumbnail));
}

bool VXPanelConfig::decode(VXStructValue const& value)
{
    _tags.clear();
    // Gathered in a local list and swapped in at the end, so another thread sees the old list or
    // the full new one. Repeated names and their stored order are kept.
    LinkedCharts linked;
    setThumbnail(nullptr);
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idTags:
        case idLinkedCharts: {
            if (decoder.type() != VXEncoder::wireStruct)
                break;
            VXDecoder inner(decoder.structValue());
            while (inner.decodeNext()) {
                if (inner.id() != idElement || inner.type() != VXEncoder::wireString)
                    continue;
                if (decoder.id() == idTags)
                    _tags.insert(inner.stringValue());
                else
                    linked.push_back(inner.stringValue());
            }
            break;
        }
        case idThumbnail: {
            // When the field occurs more than once the last one counts, even if it is then
            // rejected and leaves no thumbnail.
            setThumbnail(nullptr);
            if (decoder.type() != VXEncoder::wireStruct)
                break;
            VXStructValue const picture = decoder.structValue();
            if (!thumbnailWithinBounds(picture))
                break;
            VXObject* image = VXClass::createObject("BVImage");
            if (!image)
                break;
            image->decode(picture);
            // Called directly because image is a plain VXObject pointer, which the setThumbnail
            // template does not accept.
            adoptThumbnail(image);
            break;
        }
        default:
            break;
        }
    }
    VXChartListLock guard;
    _linkedCharts.swap(linked);
    return true;
}
