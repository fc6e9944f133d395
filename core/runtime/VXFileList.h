#pragma once

#include "runtime/VXFileAttributes.h"

#include <list>

// Entries of a folder listing, in listing order until sorted. Both sorts are stable.
class VXFileList : public std::list<VXFileAttributes> {
public:
    // Width of the year_month_day_hour_minute_second text in import file names.
    static constexpr size_t dateStringLength = 19;

    VXFileList();

    // Ascending in the application's path order.
    void sortByName();
    // Newest first, by the date-time text in the file names of the import folder.
    void sortDescendingByWorkoutDate();

    static bool sortByPathPredicate(VXFileAttributes const& a, VXFileAttributes const& b);
    static bool sortDescendingByWorkoutDatePredicate(VXFileAttributes const& a, VXFileAttributes const& b);
    // Where the date-time text of an import file name begins, within the given text; the whole
    // text when it has no such place.
    static char const* findWorkoutDateString(char const* text);
};
