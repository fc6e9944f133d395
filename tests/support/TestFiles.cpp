/*
 * Reads and writes whole files in binary mode, so bytes pass through without newline translation.
 */
#include "TestFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string readFileBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(std::string const& path, std::string const& bytes)
{
    std::error_code ec;
    // A bare file name has an empty parent, so there is no folder to make; the error code keeps
    // folder creation from throwing.
    fs::path const folder = fs::path(path).parent_path();
    if (!folder.empty())
        fs::create_directories(folder, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
