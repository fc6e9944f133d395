#pragma once

#include <string>

// Whole files of a test's own folders, as bytes.

// The bytes of the file; empty when it cannot be read.
std::string readFileBytes(std::string const& path);
// Writes the bytes as the whole file, making its folder first when it is missing.
void writeFileBytes(std::string const& path, std::string const& bytes);
