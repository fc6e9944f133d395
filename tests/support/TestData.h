#pragma once

#include <string>

// Real device files and reference readings live beside the project, in ../shared/data.
// Tests read them in place and skip when the folder is absent.
namespace testdata {

// Full path of a file or folder below the shared data folder; empty when it does not exist.
std::string path(std::string const& relative);

} // namespace testdata

#define ZYL4_REQUIRE_DATA(var, relative)                                                            \
    std::string const var = testdata::path(relative);                                               \
    if (var.empty())                                                                                \
    GTEST_SKIP() << "shared data not present: " << (relative)
