#include "setup/VXImportSettle.h"

#include "LeasesHere.h"
#include "ScratchFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SettleFolder : public ScratchFolder {
public:
    SettleFolder() : ScratchFolder(fs::temp_directory_path(), "zyl4-settle") { EXPECT_FALSE(path().empty()); }
};

// Sets the file's times the given seconds before now.
void age(std::string const& path, double seconds)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct timespec times[2] = {now, now};
    times[0].tv_sec -= static_cast<time_t>(seconds);
    times[1].tv_sec -= static_cast<time_t>(seconds);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

char const* nameOf(VXImportSettle::State state)
{
    switch (state) {
    case VXImportSettle::State::Ready:
        return "ready";
    case VXImportSettle::State::Settling:
        return "settling";
    case VXImportSettle::State::Written:
        break;
    }
    return "written";
}

} // namespace

// A file written a while ago on a file system whose lease answers is ready at once; one written
// recently, one with a time ahead of the clock and every file on a network file system settle,
// unless the program itself wrote it as it is; a file changed since the program wrote it settles.
TEST(ImportSettle, WhatMustSettleAndWhatIsTakenAtOnce)
{
    SettleFolder folder;
    bool const leases = noLeasesIn(folder.path()).empty();
    struct Case {
        char const* what;
        // Seconds since the file was written; negative for ahead of the clock.
        double age;
        bool network;
        bool ownWrite;
        bool changedSinceOwnWrite;
        char const* expected;
    };
    std::vector<Case> const cases = {
        {"written an hour ago", 3600, false, false, false, leases ? "ready" : "settling"},
        {"written just now", 0, false, false, false, "settling"},
        {"written just inside the recent age", VXImportSettle::recentAge - 5, false, false, false, "settling"},
        {"written an hour ahead of the clock", -3600, false, false, false, "settling"},
        {"written an hour ago on a network file system", 3600, true, false, false, "settling"},
        {"written just now by the program", 0, false, true, false, "ready"},
        {"written by the program on a network file system", 0, true, true, false, "ready"},
        {"written by the program and changed since", 0, false, true, true, "settling"},
    };
    for (Case const& c : cases) {
        std::string const name = std::string(c.what) + ".fit";
        std::string const path = folder.file(name);
        writeFileBytes(path, "ride");
        if (c.age != 0)
            age(path, c.age);
        if (c.ownWrite)
            VXImportSettle::writtenByProgram(path);
        if (c.changedSinceOwnWrite)
            writeFileBytes(path, "ride, longer");
        std::optional<LeasesAnsweredAs> answered;
        if (c.network)
            answered.emplace(0x6969);
        VXImportSettle settle;
        settle.start(0);
        settle.see(folder.path(), {name});
        EXPECT_STREQ(nameOf(settle.state(name)), c.expected) << c.what;
        // The program's own copy is taken at once only as it was written, once.
        if (c.ownWrite && !c.changedSinceOwnWrite) {
            VXImportSettle again;
            again.start(0);
            again.see(folder.path(), {name});
            EXPECT_STREQ(nameOf(again.state(name)), "settling") << c.what;
        }
        ::unlink(path.c_str());
    }
}

// A file that lay the wait unchanged is ready and stays so while it is unchanged; one that changed
// at a look settles anew, and after the looks of a run waits for the next import. A file never seen
// counts as ready and unchanged. Each look waits for the wait only when told to.
TEST(ImportSettle, AFileIsReadyOnceItLayTheWaitUnchanged)
{
    SettleFolder folder;
    std::string const still = folder.file("still.fit");
    std::string const growing = folder.file("growing.fit");
    writeFileBytes(still, "ride");
    writeFileBytes(growing, "r");
    VXImportSettle settle;
    settle.start(0.02);
    settle.see(folder.path(), {"still.fit", "growing.fit"});
    ASSERT_STREQ(nameOf(settle.state("still.fit")), "settling");
    ASSERT_STREQ(nameOf(settle.state("growing.fit")), "settling");
    EXPECT_STREQ(nameOf(settle.state("unseen.fit")), "ready");
    EXPECT_TRUE(settle.unchanged(folder.path(), "unseen.fit"));
    std::string grown = "r";
    for (unsigned int look = 1; look <= VXImportSettle::maxLooks; ++look) {
        grown += "i";
        writeFileBytes(growing, grown);
        settle.settle(folder.path(), true, [] { return false; });
        EXPECT_STREQ(nameOf(settle.state("still.fit")), "ready") << look;
        EXPECT_STREQ(nameOf(settle.state("growing.fit")), look < VXImportSettle::maxLooks ? "settling" : "written")
            << look;
    }
    EXPECT_TRUE(settle.unchanged(folder.path(), "still.fit"));
    writeFileBytes(still, "ride, longer");
    EXPECT_FALSE(settle.unchanged(folder.path(), "still.fit"));
    ::unlink(still.c_str());
    EXPECT_FALSE(settle.unchanged(folder.path(), "still.fit"));

    // A wait told to stop ends at once, and a file that has not lain the wait is not looked at.
    VXImportSettle stopped;
    stopped.start(3600);
    stopped.see(folder.path(), {"growing.fit"});
    stopped.settle(folder.path(), true, [] { return true; });
    EXPECT_STREQ(nameOf(stopped.state("growing.fit")), "settling");
}
