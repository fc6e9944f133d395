#pragma once

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"
#include "runtime/VXObject.h"

#include <string>

namespace athletetest {

// The body of the struct an object encodes, as a reader hands it to decode.
inline std::string archiveOf(VXObject const& object)
{
    VXEncoder encoder(1);
    object.encode(&encoder);
    VXMemoryWriter writer("");
    encoder.write(&writer);
    std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    VXDecoder decoder(VXStructValue(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size())));
    if (!decoder.decodeNext())
        return "";
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

// The body of the one struct field that an object writes inside the encoder it is given (the
// objects that open their own archive, as a cache item does).
inline std::string innerArchiveOf(VXObject const& object)
{
    std::string outer = archiveOf(object);
    VXDecoder decoder(VXStructValue(reinterpret_cast<unsigned char*>(outer.data()), static_cast<unsigned int>(outer.size())));
    if (!decoder.decodeNext())
        return "";
    VXStructValue const body = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(body.buffer()), body.size());
}

inline VXStructValue structOf(std::string& body)
{
    return VXStructValue(reinterpret_cast<unsigned char*>(body.data()), static_cast<unsigned int>(body.size()));
}

} // namespace athletetest
