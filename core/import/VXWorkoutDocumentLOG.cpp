#include "workout/VXWorkoutDocument.h"

#include "runtime/VXReader.h"
#include "runtime/VXTranslate.h"

#include <cstring>

namespace {

constexpr unsigned char kMagic[4] = {0x1C, 0x62, 0x66, 0x31};
constexpr unsigned int kHeaderSize = 32;

} // namespace

int64_t serialFromLOG(VXReader& reader)
{
    unsigned char header[kHeaderSize];
    if (reader.readBytes(header, kHeaderSize, false) != kHeaderSize)
        return -1;
    return static_cast<int64_t>(static_cast<uint32_t>(header[16]) | static_cast<uint32_t>(header[17]) << 8 |
                                static_cast<uint32_t>(header[18]) << 16 | static_cast<uint32_t>(header[19]) << 24);
}

// Where the logger keeps its start time is not known here, so the probe finds none and callers
// fall back to what they use for files without one.
bool workoutDateTimeFromLOG(VXReader& /*reader*/, VXDateTime& /*dateTime*/)
{
    return false;
}

bool VXWorkoutDocument::loadDocumentLOG(VXReader* reader, std::string& error)
{
    if (!reader)
        return false;
    std::string bytes;
    reader->readAll(bytes);
    reader->rewind();
    setOriginalFile("log", bytes);
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = translate("Contents of file not recognized.");
        return false;
    }
    setDeviceMake("Factor");
    setDeviceModel("Logger");
    addTag("Factor Logger");
    // The logger's record layout is not known here: the file is kept, its samples are not read.
    error = translate("The samples of this logger file cannot be read.");
    return false;
}
