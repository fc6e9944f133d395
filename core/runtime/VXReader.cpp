/*
 * Supplies the fallbacks for byte sources that cannot seek or tell what remains.
 */
#include "runtime/VXReader.h"

#include <algorithm>

VXReader::VXReader() = default;

VXReader::~VXReader() = default;

unsigned int VXReader::remaining() const
{
    return 0xFFFFFFFFu;
}

unsigned int VXReader::skip(unsigned int count)
{
    unsigned char buffer[16 * 1024];
    unsigned int passed = 0;
    while (passed < count) {
        unsigned int const want = std::min<unsigned int>(count - passed, sizeof buffer);
        unsigned int const got = readBytes(buffer, want, false);
        passed += got;
        // A short read must end the loop: at the end of the data, reads of 0 would repeat forever.
        if (got < want)
            break;
    }
    return passed;
}
