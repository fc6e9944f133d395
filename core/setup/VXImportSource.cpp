/*
 * Looks up the type of a path with stat and words a translated refusal for what is not a regular
 * file, and rewrites names so that they hold only valid UTF-8. Both refusal and text pass their
 * names through carriedName, which walks the bytes with sequenceAt and copies or replaces what it
 * finds. No state is kept between calls.
 */
#include "setup/VXImportSource.h"

#include "runtime/VXTranslate.h"

#include <sys/stat.h>

namespace {

std::string lastComponent(std::string const& path)
{
    // Trailing slashes go first, as the part after the last slash would otherwise be empty:
    // "/tmp/pipe/" gives "pipe", while "/" stays "/".
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    size_t const slash = trimmed.rfind('/');
    return slash == std::string::npos || trimmed.size() == 1 ? trimmed : trimmed.substr(slash + 1);
}

// The length of the valid UTF-8 sequence at the position, 0 when none starts there: no overlong
// forms, no surrogates, nothing above U+10FFFF.
size_t sequenceAt(std::string const& bytes, size_t at)
{
    auto const byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char const lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they fall through to the 0 at the
    // end, as do stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would be a
        // surrogate.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Tested before any further byte is read, so a sequence cut off by the end of the name counts
    // as invalid. The subtraction cannot wrap, since the caller keeps the position below the size.
    if (bytes.size() - at < length)
        return 0;
    // Only the second byte has narrower bounds.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

std::string VXImportSource::refusal(std::string const& path)
{
    struct stat info {};
    // stat follows links as the open would.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::string();
    return stringFormat(translate("%s is not a regular file."), carriedName(lastComponent(path)).c_str());
}

std::string VXImportSource::carriedName(std::string const& name)
{
    std::string carried;
    carried.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        size_t const length = sequenceAt(name, at);
        if (length == 0) {
            carried += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a valid character right after a broken sequence
            // survives: E2 82 41 becomes two U+FFFD and "A".
            ++at;
        } else {
            carried.append(name, at, length);
            at += length;
        }
    }
    return carried;
}

std::string VXImportSource::text(std::vector<Refused> const& refused)
{
    std::string lines;
    for (Refused const& file : refused)
        lines += (lines.empty() ? "" : "\n") + carriedName(file.path) + ": " + file.reason;
    return lines;
}
