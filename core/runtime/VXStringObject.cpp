/*
 * Keeps its own copy of the text, independent of the caller's.
 */
#include "runtime/VXStringObject.h"

VXStringObject::VXStringObject(std::string const& value) : _value(value) {}

VXStringObject::~VXStringObject() = default;
