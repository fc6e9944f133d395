/*
 * Checks file entries and the two orders in which a list of them can be sorted. Sorting by workout
 * date takes the tail of each path from findWorkoutDateString(), compares it as text and puts the
 * greatest, and so the newest, first. Sorting by name follows the path order of the application
 * object and also works without one. Entries that compare equal keep their listing order, so the
 * order in which the tests list them matters.
 */
#include "TestApp.h"

#include "runtime/VXFileList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> paths(VXFileList const& list)
{
    std::vector<std::string> result;
    for (VXFileAttributes const& entry : list)
        result.push_back(entry.path());
    return result;
}

// Only the paths vary, so the order a sort produces can come from nothing else. The entries follow
// the order of the names, which decides between equal ones.
VXFileList listOf(std::vector<std::string> const& names)
{
    VXFileList list;
    for (std::string const& name : names)
        list.push_back(VXFileAttributes(name, 0, nullDateTime, VXFileAttributes::RegularFile));
    return list;
}

TEST(VXFileAttributes, DefaultsAndCopies)
{
    VXFileAttributes const none;
    EXPECT_EQ(none.fileType(), VXFileAttributes::OtherFile);
    // Pins the number behind the name, so reordering the enumerators fails here.
    EXPECT_EQ(int(none.fileType()), 2);
    EXPECT_EQ(none.lastModified(), nullDateTime);
    EXPECT_EQ(none.path(), "");
    EXPECT_EQ(none.size(), 0u);

    VXDateTime const when(2013, 9, 1, 10, 20, 30, 0);
    // 5000000000 does not fit in 32 bits, so a size cut short on the way would show.
    VXFileAttributes entry("/a/b.fit", 5000000000ULL, when, VXFileAttributes::Directory);
    entry.setTag("t");
    VXFileAttributes const copy(entry);
    EXPECT_EQ(copy.path(), "/a/b.fit");
    EXPECT_EQ(copy.size(), 5000000000ULL);
    EXPECT_EQ(copy.lastModified(), when);
    EXPECT_EQ(copy.fileType(), VXFileAttributes::Directory);
    EXPECT_EQ(copy.tag(), "t");

    entry.setPath("/c");
    entry.setSize(1);
    entry.setLastModified(nullDateTime);
    entry.setFileType(VXFileAttributes::RegularFile);
    EXPECT_EQ(entry.path(), "/c");
    EXPECT_EQ(entry.size(), 1u);
    EXPECT_EQ(entry.lastModified(), nullDateTime);
    EXPECT_EQ(entry.fileType(), VXFileAttributes::RegularFile);
}

TEST(VXFileList, WorkoutDateStringOfImportNames)
{
    struct Case {
        char const* path;
        size_t offset; // where the compared tail starts
    } const cases[] = {
        {"/imp/Ride_2013_09_01_10_20_30.fit", 10},
        {"/imp/Ride_2013_09_01_10_20_30#2.fit", 10},
        {"/imp/Ride_2013_09_01_10_20_30#12.fit", 10},
        {"Ride_2013_09_01_10_20_30.fit", 5},
        {"2013_09_01_10_20_30.fit", 0},
        {"013_09_01_10_20_30.fit", 0},   // 18 characters before the dot: the whole text
        {"/imp/ab.fit", 0},              // too short before the dot: the whole text
        {"/some/folders/abcde.fit", 0},  // exactly 19 characters before the dot
        {"/athletes/imports/ab.fit", 1}, // the window reaches into the folder part
        {"no dot at all in this name", 0},
        {"", 0},
        {"/imp/Ride_2013_09_01_10_20_30.fit#3", 14}, // a '#' after the dot takes its place
        {"/imp/x#1/Ride_2013_09_01_10_20_30.fit", 14}, // a '#' before the window is no counter
    };
    // The tail starts 19 characters, the length of 2013_09_01_10_20_30, before the dot or, where a
    // counter follows the date, before its '#'. In the first path the dot is at 29, so the tail
    // starts at 29 - 19 = 10. With fewer than 19 characters in front, the tail is the whole path.
    for (Case const& c : cases) {
        char const* tail = VXFileList::findWorkoutDateString(c.path);
        // The result points into the path that was passed in, so the difference is the offset, and
        // the path must outlive the tail.
        EXPECT_EQ(size_t(tail - c.path), c.offset) << c.path;
    }
}

TEST(VXFileList, NewestFirstByTheDateInTheName)
{
    VXFileList list = listOf({
        "/imp/Run_2013_09_01_10_20_30.fit",
        "/imp/Run_2013_09_02_08_00_00.fit",
        "/imp/Run_2013_09_01_10_20_30#1.fit",
    });
    // '#' sorts before '.', so in descending order the file without a counter comes ahead of #1.
    list.sortDescendingByWorkoutDate();
    EXPECT_EQ(paths(list), (std::vector<std::string>{
                               "/imp/Run_2013_09_02_08_00_00.fit",
                               "/imp/Run_2013_09_01_10_20_30.fit",
                               "/imp/Run_2013_09_01_10_20_30#1.fit",
                           }));

    // The athlete name in front does not matter; counters compare as text; equal tails keep
    // their listing order.
    VXFileList mixed = listOf({
        "/imp/Zed_2012_01_01_00_00_00.fit",
        "/imp/Amy_2014_05_05_05_05_05#1.fit",
        "/imp/Bob_2014_05_05_05_05_05#10.fit",
        "/imp/Bob_2014_05_05_05_05_05#9.fit",
        "/imp/Bob_2014_05_05_05_05_05#2.fit",
        "/imp/Amy_2013_12_31_23_59_59.tcx",
        "/imp/Bob_2013_12_31_23_59_59.tcx",
        "/imp/Amy_2013_12_31_23_59_59.fit",
    });
    // Text order puts #9 before #2 before #10, and #10 before #1.fit because '0' is greater than
    // '.'. The extension is part of the tail, so .tcx comes before .fit at the same second.
    mixed.sortDescendingByWorkoutDate();
    EXPECT_EQ(paths(mixed), (std::vector<std::string>{
                                "/imp/Bob_2014_05_05_05_05_05#9.fit",
                                "/imp/Bob_2014_05_05_05_05_05#2.fit",
                                "/imp/Bob_2014_05_05_05_05_05#10.fit",
                                "/imp/Amy_2014_05_05_05_05_05#1.fit",
                                "/imp/Amy_2013_12_31_23_59_59.tcx",
                                "/imp/Bob_2013_12_31_23_59_59.tcx",
                                "/imp/Amy_2013_12_31_23_59_59.fit",
                                "/imp/Zed_2012_01_01_00_00_00.fit",
                            }));

    // Names without any dot compare by the whole path.
    VXFileList plain = listOf({"/imp/a", "/imp/c", "/imp/b"});
    plain.sortDescendingByWorkoutDate();
    EXPECT_EQ(paths(plain), (std::vector<std::string>{"/imp/c", "/imp/b", "/imp/a"}));

    // True means that the first entry goes ahead of the second: 2014 before 2013, whatever the B
    // and A in front.
    EXPECT_TRUE(VXFileList::sortDescendingByWorkoutDatePredicate(VXFileAttributes("/x/B_2014_01_01_00_00_00.fit", 0, nullDateTime, VXFileAttributes::RegularFile),
                                                                 VXFileAttributes("/x/A_2013_01_01_00_00_00.fit", 0, nullDateTime, VXFileAttributes::RegularFile)));
}

TEST(VXFileList, NewestFirstMatchesThePredicateOnALargeListing)
{
    // Many equal tails, counters, short names and names without a dot: the sort must give
    // exactly the stable order of its predicate.
    std::vector<std::string> names;
    char const* const suffixes[] = {".fit", "#1.fit", "#10.fit", "#2.tcx", ".gpx", ""};
    // The parts of the name repeat together after 420 steps, the least common multiple of their
    // periods, so entries 420 to 599 carry the same names as 0 to 179.
    for (unsigned int i = 0; i < 600; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "/imp/%s_%04u_%02u_%02u_10_%02u_00%s", i % 3 ? "Run" : "A", 2010 + i % 4,
                      1 + i % 12, 1 + i % 5, i % 7, suffixes[i % 6]);
        names.push_back(name);
    }
    names.push_back("/imp/ab.fit");
    names.push_back("/imp/c");
    VXFileList list = listOf(names);
    // The size holds each entry's listing position, which tells entries with the same name apart
    // after sorting.
    unsigned int order = 0;
    for (VXFileAttributes& entry : list)
        entry.setSize(order++);
    std::list<VXFileAttributes> expected(list.begin(), list.end());
    // std::list::sort() is stable, so it gives the reference order.
    expected.sort(&VXFileList::sortDescendingByWorkoutDatePredicate);

    list.sortDescendingByWorkoutDate();
    // Must stop here on a difference, as the loop below could run want past the end.
    ASSERT_EQ(list.size(), expected.size());
    auto want = expected.begin();
    for (VXFileAttributes const& entry : list) {
        EXPECT_EQ(entry.path(), want->path());
        EXPECT_EQ(entry.size(), want->size()) << entry.path();
        ++want;
    }
}

TEST(VXFileList, ByNameWithoutApplicationObject)
{
    VXFileList list = listOf({"/b/x", "/a/z", "/a/y"});
    list.sortByName();
    EXPECT_EQ(paths(list), (std::vector<std::string>{"/a/y", "/a/z", "/b/x"}));
    EXPECT_TRUE(VXFileAttributes("/a", 0, nullDateTime, VXFileAttributes::RegularFile) <
                VXFileAttributes("/b", 0, nullDateTime, VXFileAttributes::RegularFile));
    EXPECT_TRUE(VXFileList().empty());
}

TEST(VXFileList, ByNameInTheApplicationsPathOrder)
{
    TestApp app;
    VXFileList list = listOf({"/d/B.fit", "/d/a.fit", "/d/b.fit", "/c/z.fit", "/D/c.fit"});
    list.sortByName();
    // Paths equal but for letter case keep their listing order.
    EXPECT_EQ(paths(list), (std::vector<std::string>{"/c/z.fit", "/d/a.fit", "/d/B.fit", "/d/b.fit", "/D/c.fit"}));

    // Pairs each entry with itself too: the predicate must be false there, as sorting needs a
    // strict order.
    for (VXFileAttributes const& a : list)
        for (VXFileAttributes const& b : list)
            EXPECT_EQ(VXFileList::sortByPathPredicate(a, b), app.comparePaths(a.path(), b.path()) < 0)
                << a.path() << " " << b.path();

    // As keys of an ordered set, entries that the path order finds equal are one.
    std::set<VXFileAttributes> keys(list.begin(), list.end());
    // The set orders with operator<, so five entries become four: /d/B.fit and /d/b.fit differ in
    // letter case alone.
    EXPECT_EQ(keys.size(), 4u);
}

} // namespace
