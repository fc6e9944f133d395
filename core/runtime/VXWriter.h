/*
 * Declares the interface that byte sinks implement: both writeBytes overloads are pure virtual,
 * while path has a default.
 */
#pragma once

#include "runtime/VXObject.h"

#include <string>

// Abstract byte sink.
class VXWriter : public VXObject {
public:
    VXWriter();
    ~VXWriter() override;

    virtual bool writeBytes(unsigned char const* bytes, unsigned int length) = 0;
    virtual bool writeBytes(std::string const& bytes) = 0;
    virtual std::string path() const;
};
