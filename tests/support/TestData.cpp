/*
 * Resolves names against ZYL4_DATA_DIR, a macro fixed at build time; a failed existence check
 * counts as absent instead of throwing.
 */
#include "TestData.h"

#include <filesystem>

namespace testdata {

std::string path(std::string const& relative)
{
    std::filesystem::path p = std::filesystem::path(ZYL4_DATA_DIR) / relative;
    std::error_code ec;
    if (!std::filesystem::exists(p, ec))
        return {};
    return p.lexically_normal().string();
}

} // namespace testdata
