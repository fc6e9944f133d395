/*
 * Builds zip archives with libzip and falsifies a size inside one. writeZip() works through the
 * library, while setFirstDeclaredSize() patches the bytes directly, using get32() and put32() for
 * the format's little-endian numbers.
 */
#include "ZipTestSupport.h"

#include <zip.h>

namespace {

void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // Lowest byte first: 3010 is 0x0BC2 and becomes C2 0B 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t get32(std::string const& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

} // namespace

bool writeZip(std::string const& path, std::vector<ZipEntrySpec> const& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return false;
    for (ZipEntrySpec const& entry : entries) {
        // The 0 leaves the buffer with the caller. libzip reads it only in zip_close(), so entries
        // must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        zip_int64_t const index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // The archive takes over the source only when the add succeeds.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (entry.modified != 0)
            zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), entry.modified, 0);
    }
    return zip_close(archive) == 0;
}

void setFirstDeclaredSize(std::string& archive, std::uint32_t size)
{
    // Searched from the back, because the end record closes the archive. It leads to the central
    // directory, whose first header leads to the local one.
    std::size_t const end = archive.rfind(std::string("PK\x05\x06", 4));
    std::size_t const directory = get32(archive, end + 16);
    put32(archive, directory + 24, size);
    std::size_t const local = get32(archive, directory + 42);
    put32(archive, local + 22, size);
}
