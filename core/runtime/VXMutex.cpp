/*
 * Defines the abstract lock's constructor and destructor, both defaulted, out of line.
 */
#include "runtime/VXMutex.h"

VXMutex::VXMutex() = default;

VXMutex::~VXMutex() = default;
