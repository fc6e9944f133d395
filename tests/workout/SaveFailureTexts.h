#pragma once

#include <string>

// The text a write refused by the file system gives, as the store's writers word it.
inline std::string cannotWrite(std::string const& path, std::string const& reason)
{
    return "The file \"" + path + "\" cannot be written: " + reason + ".";
}
