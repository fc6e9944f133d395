#include "import/VXRawFitData.h"

#include <cstring>

VXRawFitData::VXRawFitData()
{
    std::memset(&fileId, 0xFF, sizeof fileId);
    std::memset(&activity, 0xFF, sizeof activity);
}
