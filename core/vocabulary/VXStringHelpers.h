#pragma once

#include <set>
#include <string>

// Orders texts by case-insensitive comparison of Unicode text, so that tags that differ only
// in letter case are one element of a tag set.
struct InsensitiveCompare {
    bool operator()(std::string const& a, std::string const& b) const;
};

using VXTagSet = std::set<std::string, InsensitiveCompare>;
