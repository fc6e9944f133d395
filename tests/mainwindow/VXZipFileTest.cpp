/*
 * Checks the archive class against real zip files in the test's temporary folder. Archives to be
 * read come from writeZip(), and setFirstDeclaredSize() falsifies one of them for the size checks;
 * others are built through create(), the add methods and close(), then opened again. The listing
 * and the extraction are checked apart because they differ: the listing merges names that are
 * equal but for case and has its own order, while extraction looks a name up exactly.
 */
#include "ZipTestSupport.h"

#include "TestApp.h"
#include "TestFiles.h"
#include "runtime/VXZipFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

class VXZipFileTest : public ::testing::Test {
protected:
    std::string pathOf(std::string const& name) const { return (fs::path(app.tempFolder()) / name).string(); }
    // Copies the paths in the order of iteration, which is the order under test.
    std::vector<std::string> listed(VXZipFile const& zip) const
    {
        std::vector<std::string> names;
        for (VXFileAttributes const& entry : zip)
            names.push_back(entry.path());
        return names;
    }
    TestApp app;
};

TEST_F(VXZipFileTest, ListingFollowsThePathOrderAndKeepsTheFirstOfCaseEqualNames)
{
    std::string const path = pathOf("pack.zip");
    ASSERT_TRUE(writeZip(path, {{"a.zyl4chart", "second", 0},
                                {"A.zyl4chart", "first-upper", 0},
                                {"Charts/b.zyl4chart", "b", 0},
                                {"z.zyl4chart", "z", 0},
                                {"Charts/", "", 0}}));
    // Written lower case first: the set keeps the entry of the lower index. "Charts/" is a
    // top-level name.
    VXZipFile zip;
    ASSERT_TRUE(zip.open(path));
    EXPECT_EQ(zip.path(), path);
    // Names at the top level come first, compared without regard to case: a, Charts/, z. Then
    // comes Charts/b from inside the folder. Five entries were written but four are listed, since
    // A.zyl4chart equals a.zyl4chart here.
    EXPECT_EQ(listed(zip), (std::vector<std::string>{"a.zyl4chart", "Charts/", "z.zyl4chart", "Charts/b.zyl4chart"}));
    for (VXFileAttributes const& entry : zip)
        EXPECT_EQ(entry.fileType(), VXFileAttributes::RegularFile) << entry.path();

    std::string data;
    // An entry dropped from the listing can still be extracted by its exact name. Another case, or
    // the name without its folder, finds nothing.
    ASSERT_TRUE(zip.extractToMemory("A.zyl4chart", data));
    EXPECT_EQ(data, "first-upper");
    ASSERT_TRUE(zip.extractToMemory("a.zyl4chart", data));
    EXPECT_EQ(data, "second");
    EXPECT_FALSE(zip.extractToMemory("CHARTS/b.zyl4chart", data));
    EXPECT_FALSE(zip.extractToMemory("b.zyl4chart", data));
    // A folder entry extracts successfully as no bytes, which also shows that the earlier content
    // of data is replaced.
    ASSERT_TRUE(zip.extractToMemory("Charts/", data));
    EXPECT_TRUE(data.empty());
}

TEST_F(VXZipFileTest, EntryDateIsTheStoredModificationTime)
{
    std::string const path = pathOf("dated.zip");
    // 2014-03-01 12:00:00 UTC
    ASSERT_TRUE(writeZip(path, {{"Power.zyl4chart", "x", 1393675200}}));
    VXZipFile zip;
    ASSERT_TRUE(zip.open(path));
    ASSERT_EQ(std::distance(zip.begin(), zip.end()), 1);
    VXFileAttributes const& entry = *zip.begin();
    // 1393675200 / 86400 is 16130.5 days after 1970-01-01. Serials count days from 1901-01-01,
    // which is 25202 days earlier, so the date is 16130 + 25202 = 41332 and the half day is noon,
    // in milliseconds.
    EXPECT_EQ(entry.lastModified().date().serial(), 41332u);
    EXPECT_EQ(entry.lastModified().time().serial(), 12u * 3600u * 1000u);
    EXPECT_EQ(entry.size(), 1u);
}

TEST_F(VXZipFileTest, CreateAddAndExtractRoundTrip)
{
    std::string const path = pathOf("out.zip");
    std::string const source = pathOf("source.bin");
    std::string big(5000, '\0');
    // Since 7 is odd, i * 7 runs through all 256 byte values, zero included, so content handled as
    // text would not survive.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    writeFileBytes(source, big);
    std::string const first = "first", second = "second bytes";
    {
        VXZipFile zip;
        ASSERT_TRUE(zip.create(path));
        ASSERT_TRUE(zip.addFromMemory("one.zyl4chart", first));
        // A second addition under the same name replaces the content but adds no second listing
        // entry.
        ASSERT_TRUE(zip.addFromMemory("one.zyl4chart", second));
        ASSERT_TRUE(zip.addFromFile("big.zyl4chart", source));
        ASSERT_TRUE(zip.addFromMemory("empty.zyl4chart", std::string()));
        EXPECT_EQ(listed(zip), (std::vector<std::string>{"big.zyl4chart", "empty.zyl4chart", "one.zyl4chart"}));
        // The listed attributes stay those of the first addition.
        for (VXFileAttributes const& entry : zip) {
            if (entry.path() == "one.zyl4chart") {
                EXPECT_EQ(entry.size(), first.size());
            }
        }
        // After close() the object is empty again: no path and no entries. The archive is then
        // read back through a new object.
        ASSERT_TRUE(zip.close());
        EXPECT_TRUE(zip.path().empty());
        EXPECT_EQ(zip.begin(), zip.end());
    }
    VXZipFile zip;
    ASSERT_TRUE(zip.open(path));
    std::string data;
    ASSERT_TRUE(zip.extractToMemory("one.zyl4chart", data));
    // The later bytes win, although the listing above still gave the 5 bytes of "first" as the
    // size.
    EXPECT_EQ(data, second);
    ASSERT_TRUE(zip.extractToMemory("big.zyl4chart", data));
    EXPECT_EQ(data, big);
    ASSERT_TRUE(zip.extractToMemory("empty.zyl4chart", data));
    EXPECT_TRUE(data.empty());
    // Opened for reading only: nothing can be added to a pack that came from outside.
    EXPECT_FALSE(zip.addFromMemory("more.zyl4chart", first));
}

TEST_F(VXZipFileTest, ALargeEntryIsExtractedWhole)
{
    // A megabyte that does not compress, so the archive holds as much.
    std::string bytes(std::size_t(1) << 20, '\0');
    // A fixed seed makes the same bytes in each run. The unsigned arithmetic wraps at 32 bits, and
    // the top byte is used because the low bits of such a generator repeat after a short period.
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    std::string const path = pathOf("large.zip");
    ASSERT_TRUE(writeZip(path, {{"Large.zyl4chart", bytes, 0}}));
    VXZipFile zip;
    ASSERT_TRUE(zip.open(path));
    std::string data;
    ASSERT_TRUE(zip.extractToMemory("Large.zyl4chart", data));
    EXPECT_EQ(data, bytes);
}

TEST_F(VXZipFileTest, OpenAndCreateFailures)
{
    std::string const path = pathOf("exists.zip");
    ASSERT_TRUE(writeZip(path, {{"a.zyl4chart", "a", 0}}));
    VXZipFile zip;
    // create() does not overwrite: the file is left as it was, and the open() below still
    // succeeds.
    EXPECT_FALSE(zip.create(path));
    ASSERT_TRUE(zip.open(path));
    // A failed open() also drops the archive that was open before, so listing, extracting and
    // adding all have to fail afterwards.
    EXPECT_FALSE(zip.open(pathOf("missing.zip")));
    EXPECT_FALSE(zip.isOpen());
    EXPECT_EQ(zip.begin(), zip.end());
    std::string data;
    EXPECT_FALSE(zip.extractToMemory("a.zyl4chart", data));
    EXPECT_FALSE(zip.addFromMemory("b.zyl4chart", data));
    writeFileBytes(pathOf("text.zip"), "not an archive at all");
    EXPECT_FALSE(zip.open(pathOf("text.zip")));
}

TEST_F(VXZipFileTest, CloseReportsAnArchiveThatCouldNotBeWritten)
{
    std::string const path = pathOf("pack.zip");
    std::string const source = pathOf("linked.zyl4chart");
    writeFileBytes(source, "chart");
    VXZipFile zip;
    ASSERT_TRUE(zip.create(path));
    // Adding only notes where the file is; its bytes are read in close(). That is why removing it
    // in between makes close() fail and not this call.
    ASSERT_TRUE(zip.addFromFile("linked.zyl4chart", source));
    fs::remove(source);
    EXPECT_FALSE(zip.close());
    // A failed close() leaves no partial archive behind, and the path is cleared as after a
    // successful one.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(zip.path().empty());
}

// Each case changes only the declared size of an entry that really holds 3000 bytes. Opening still
// succeeds, and the refusal comes on extraction, for sizes too large as well as for sizes ten
// bytes off either way.
TEST_F(VXZipFileTest, EntriesThatLieAboutTheirSizeAreRefused)
{
    std::string const path = pathOf("honest.zip");
    std::string const content(3000, 'c');
    ASSERT_TRUE(writeZip(path, {{"a.zyl4chart", content, 0}}));
    std::string const honest = readFileBytes(path);
    struct Case {
        char const* what;
        std::uint32_t declared;
    };
    for (Case const& c : {Case{"huge", 0xFFFFFFF0u}, Case{"above the cap", VXZipFile::maxEntryBytes + 1},
                          Case{"longer than the data", 3010}, Case{"shorter than the data", 2990}}) {
        std::string bytes = honest;
        setFirstDeclaredSize(bytes, c.declared);
        // The declared size is part of the name, so each case has its own file.
        std::string const crafted = pathOf(std::string("crafted-") + std::to_string(c.declared) + ".zip");
        writeFileBytes(crafted, bytes);
        VXZipFile zip;
        ASSERT_TRUE(zip.open(crafted)) << c.what;
        std::string data;
        EXPECT_FALSE(zip.extractToMemory("a.zyl4chart", data)) << c.what;
        // A refused entry must not have made the buffer grow to the declared size, which is almost
        // 4 GiB in the first case.
        EXPECT_LE(data.capacity(), std::size_t(VXZipFile::maxEntryBytes)) << c.what;
    }
}

TEST_F(VXZipFileTest, FromMemoryListsAndExtracts)
{
    std::string const path = pathOf("mem.zip");
    ASSERT_TRUE(writeZip(path, {{"b.zyl4chart", "bee", 0}, {"a.zyl4chart", "ay", 0}}));
    VXZipFile zip;
    ASSERT_TRUE(zip.openBytes(readFileBytes(path)));
    // In path order, although b was written first.
    EXPECT_EQ(listed(zip), (std::vector<std::string>{"a.zyl4chart", "b.zyl4chart"}));
    std::string data;
    ASSERT_TRUE(zip.extractToMemory("b.zyl4chart", data));
    EXPECT_EQ(data, "bee");
}

} // namespace
