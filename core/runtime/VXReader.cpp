#include "runtime/VXReader.h"

VXReader::VXReader() = default;

VXReader::~VXReader() = default;
