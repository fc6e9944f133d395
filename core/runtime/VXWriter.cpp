/*
 * Gives byte sinks default construction and destruction and an empty default path.
 */
#include "runtime/VXWriter.h"

VXWriter::VXWriter() = default;

VXWriter::~VXWriter() = default;

std::string VXWriter::path() const
{
    return std::string();
}
