#include "runtime/VXFileList.h"

#include "runtime/VXPlatform.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

VXFileList::VXFileList() = default;

void VXFileList::sortByName()
{
    sort(&sortByPathPredicate);
}

void VXFileList::sortDescendingByWorkoutDate()
{
    // Same order as sorting with sortDescendingByWorkoutDatePredicate, but each name's date text
    // is found once instead of at every comparison. Entries are relinked, never copied, so the
    // texts stay where they are.
    std::vector<std::pair<char const*, iterator>> keys;
    keys.reserve(size());
    for (iterator entry = begin(); entry != end(); ++entry)
        keys.emplace_back(findWorkoutDateString(entry->path().c_str()), entry);
    std::stable_sort(keys.begin(), keys.end(), [](auto const& a, auto const& b) {
        return std::strcmp(a.first, b.first) > 0;
    });
    for (auto const& key : keys)
        splice(end(), *this, key.second);
}

bool VXFileList::sortByPathPredicate(VXFileAttributes const& a, VXFileAttributes const& b)
{
    return a < b;
}

bool VXFileList::sortDescendingByWorkoutDatePredicate(VXFileAttributes const& a, VXFileAttributes const& b)
{
    return std::strcmp(findWorkoutDateString(a.path().c_str()), findWorkoutDateString(b.path().c_str())) > 0;
}

char const* VXFileList::findWorkoutDateString(char const* text)
{
    // Names are "name_yyyy_mm_dd_hh_mm_ss.ext" or "name_yyyy_mm_dd_hh_mm_ss#n.ext"; the date-time
    // text ends where the extension or the counter begins. Offsets, not pointers, so that nothing
    // points before the start of the text.
    char const* dot = std::strrchr(text, '.');
    if (!dot)
        return text;
    size_t end = static_cast<size_t>(dot - text);
    if (end > dateStringLength) {
        char const* window = text + end - dateStringLength;
        char const* hash = std::strrchr(window, '#');
        if (hash && (hash > dot || static_cast<size_t>(dot - hash) < dateStringLength))
            end = static_cast<size_t>(hash - text);
    }
    return end >= dateStringLength ? text + end - dateStringLength : text;
}
