#include "runtime/VXReader.h"

VXReader::VXReader() = default;

VXReader::~VXReader() = default;

unsigned int VXReader::remaining() const
{
    return 0xFFFFFFFFu;
}
