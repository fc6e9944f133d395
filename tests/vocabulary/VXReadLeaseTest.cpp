#include "vocabulary/VXReadLease.h"

#include "LeasesHere.h"
#include "ScratchFolder.h"
#include "TestFiles.h"
#include "WritingChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh folder below the temporary folder, removed with everything in it afterwards.
class LeaseFolder : public ScratchFolder {
public:
    LeaseFolder() : ScratchFolder(fs::temp_directory_path(), "zyl4-lease") { EXPECT_FALSE(path().empty()); }
};

std::string pieceOfText(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

char const* nameOf(VXWriters writers)
{
    switch (writers) {
    case VXWriters::None:
        return "none";
    case VXWriters::Some:
        return "some";
    case VXWriters::Unknown:
        break;
    }
    return "unknown";
}

// Waits up to 30 s for the condition; true when it came.
bool waitFor(std::function<bool()> const& condition)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

// A file is told as written while any process, this one included, has it open for writing, and
// only then; what is no regular file, or missing, cannot be told. Asking holds up no writer.
TEST(ReadLease, TellsWhetherAProcessHasTheFileOpenForWriting)
{
    LeaseFolder folder;
    std::string const why = noLeasesIn(folder.path());
    if (!why.empty())
        GTEST_SKIP() << why;
    std::string const path = folder.file("ride.fit");
    writeFileBytes(path, "ride");
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);

    struct Case {
        char const* what;
        std::string path;
        // Opens what the case needs; the descriptor is closed after the ask.
        std::function<int()> open;
        VXWriters expected;
    };
    std::vector<Case> const cases = {
        {"a file nobody has open", path, [] { return -1; }, VXWriters::None},
        {"a file this process reads", path, [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); },
         VXWriters::None},
        {"a file this process writes", path, [&] { return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); },
         VXWriters::Some},
        {"a file this process has open to read and write", path,
         [&] { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }, VXWriters::Some},
        {"a folder", folder.path(), [] { return -1; }, VXWriters::Unknown},
        {"a named pipe", folder.file("pipe"), [] { return -1; }, VXWriters::Unknown},
        {"a missing file", folder.file("missing.fit"), [] { return -1; }, VXWriters::Unknown},
    };
    for (Case const& c : cases) {
        int const fd = c.open();
        EXPECT_STREQ(nameOf(VXReadLease::writersOf(c.path)), nameOf(c.expected)) << c.what;
        if (fd >= 0)
            ::close(fd);
    }

    // Another process writing it, until its writer has closed it.
    std::string const bytes = pieceOfText(5000);
    WritingChild writer(path, bytes, 1024);
    ASSERT_TRUE(writer.started());
    ASSERT_TRUE(writer.opened());
    EXPECT_STREQ(nameOf(VXReadLease::writersOf(path)), "some");
    ASSERT_TRUE(writer.finish()) << "the writer was held up or failed";
    EXPECT_STREQ(nameOf(VXReadLease::writersOf(path)), "none");
    EXPECT_EQ(readFileBytes(path), "ride" + bytes);

    // A lease on a descriptor open for writing is never granted: the process itself is a writer.
    int const writing = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    {
        VXReadLease const lease(writing);
        EXPECT_STREQ(nameOf(lease.writers()), "some");
        EXPECT_FALSE(lease.broken());
    }
    ::close(writing);
}

// While the lease is held, a writer's open waits, and the lease shows it; the signal that the
// writer's open sends ends nothing, and once the lease is given back the writer goes on and
// writes every byte.
TEST(ReadLease, AWriterThatOpensWhileTheLeaseIsHeldWaitsForItAndIsSeen)
{
    LeaseFolder folder;
    std::string const why = noLeasesIn(folder.path());
    if (!why.empty())
        GTEST_SKIP() << why;
    std::string const path = folder.file("ride.fit");
    writeFileBytes(path, "");
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string const bytes = pieceOfText(3000);
    {
        VXReadLease lease(fd);
        ASSERT_STREQ(nameOf(lease.writers()), "none");
        EXPECT_FALSE(lease.broken());
        WritingChild writer(path, bytes, 1024);
        ASSERT_TRUE(writer.started());
        ASSERT_TRUE(waitFor([&] { return lease.broken() || writer.ended(); })) << "the writer's open was never seen";
        EXPECT_TRUE(lease.broken());
        EXPECT_FALSE(writer.ended());
        // Its open has not returned: not a byte is written yet.
        EXPECT_EQ(readFileBytes(path), "");
        // Another ask meanwhile meets the writer on its way.
        EXPECT_STREQ(nameOf(VXReadLease::writersOf(path)), "some");
        lease.release();
        EXPECT_FALSE(lease.broken());
        ASSERT_TRUE(writer.opened());
        EXPECT_TRUE(writer.finish());
    }
    ::close(fd);
    EXPECT_EQ(readFileBytes(path), bytes);
}

// Writers that open the file at the very moment it is asked about, thousands of times, from
// several threads of this process at once: the process never ends of it, no ask fails to answer,
// and every open and write of the writer succeeds.
TEST(ReadLease, WritersOpeningAtTheVeryMomentOfTheAskAreNeverHurt)
{
    LeaseFolder folder;
    std::string const why = noLeasesIn(folder.path());
    if (!why.empty())
        GTEST_SKIP() << why;
    std::string const path = folder.file("ride.fit");
    writeFileBytes(path, "");
    std::string const bytes = pieceOfText(4000);
    WritingChild writer(path, bytes, 1, WritingChild::Style::Reopening);
    ASSERT_TRUE(writer.started());
    std::atomic<bool> done{false};
    std::atomic<int> unknown{0};
    std::vector<std::thread> askers;
    for (int i = 0; i < 4; ++i)
        askers.emplace_back([&] {
            while (!done.load())
                if (VXReadLease::writersOf(path) == VXWriters::Unknown)
                    ++unknown;
        });
    EXPECT_TRUE(writer.finish()) << "an open or a write of the writer failed";
    done = true;
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(unknown.load(), 0);
    EXPECT_EQ(readFileBytes(path), bytes);
}

// A network file system's client refuses a lease whenever its server has handed it no delegation
// or oplock, whoever has the file open: there the refusal tells no writer, and the file is told as
// lying on a network file system. Elsewhere a refusal is a writer. The type is the statfs magic
// number, also where it reads sign-extended.
TEST(ReadLease, ARefusalTellsAWriterOnlyWhereTheFileSystemAnswersForWriters)
{
    LeaseFolder folder;
    std::string const path = folder.file("ride.fit");
    writeFileBytes(path, "ride");
    struct Case {
        char const* what;
        long type;
        VXWriters expected;
        bool network;
    };
    Case const cases[] = {
        {"NFS", 0x6969, VXWriters::Unknown, true},
        {"SMB", 0x517B, VXWriters::Unknown, true},
        {"CIFS", 0xFF534D42, VXWriters::Unknown, true},
        {"SMB2", 0xFE534D42, VXWriters::Unknown, true},
        {"CIFS sign-extended", static_cast<long>(static_cast<int32_t>(0xFF534D42u)), VXWriters::Unknown, true},
        {"ext4", 0xEF53, VXWriters::Some, false},
        {"tmpfs", 0x01021994, VXWriters::Some, false},
        {"btrfs", 0x9123683E, VXWriters::Some, false},
    };
    for (Case const& c : cases) {
        LeasesAnsweredAs const answered(c.type);
        bool network = !c.network;
        EXPECT_STREQ(nameOf(VXReadLease::writersOf(path, &network)), nameOf(c.expected)) << c.what;
        EXPECT_EQ(network, c.network) << c.what;
        int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        {
            VXReadLease const lease(fd);
            EXPECT_STREQ(nameOf(lease.writers()), nameOf(c.expected)) << c.what;
            EXPECT_FALSE(lease.broken()) << c.what;
            EXPECT_EQ(VXReadLease::onNetworkFileSystem(fd), c.network) << c.what;
        }
        ::close(fd);
    }
    // The system's own answers again: the temporary folder is no network file system.
    bool network = true;
    VXWriters const writers = VXReadLease::writersOf(path, &network);
    EXPECT_FALSE(network);
    if (noLeasesIn(folder.path()).empty())
        EXPECT_STREQ(nameOf(writers), "none");
}
