/*
 * Checks which files are taken for chart packs and how a zip directory with impossible values is
 * turned down. zipOf builds archive bytes in memory, the entries first and then the directory that
 * points back at them. The recognition test writes such bytes to the temp folder through the
 * fixture and passes the path to isChartPack, while the damage test hands them straight to
 * VXZipFile::openBytes.
 */
#include "ChartTestSupport.h"

#include "runtime/VXZipFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Zip numbers are little-endian, so the low byte goes first; bits above the low 16 are dropped.
// 0x4b50 goes out as 50 4B.
void put16(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A zip archive of stored (uncompressed) entries with the given names and small contents.
std::string zipOf(std::vector<std::string> const& names)
{
    std::string out, directory;
    for (std::string const& name : names) {
        std::string const content = name.back() == '/' ? "" : "data";
        // Taken before the header is written, so it is the position of this entry's signature,
        // which the directory record repeats below.
        auto const offset = static_cast<std::uint32_t>(out.size());
        put32(out, 0x04034b50);
        put16(out, 10);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, 0); // crc, not checked by a directory listing
        put32(out, static_cast<std::uint32_t>(content.size()));
        put32(out, static_cast<std::uint32_t>(content.size()));
        put16(out, static_cast<std::uint32_t>(name.size()));
        put16(out, 0);
        out += name + content;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, 0);
        put32(directory, static_cast<std::uint32_t>(content.size()));
        put32(directory, static_cast<std::uint32_t>(content.size()));
        put16(directory, static_cast<std::uint32_t>(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    auto const directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    // The end record is 22 bytes long with no trailing comment, so the damage test can find its
    // fields by counting back from the end.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(names.size()));
    put16(out, static_cast<std::uint32_t>(names.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

class VXChartPackTest : public ::testing::Test {
protected:
    std::string file(std::string const& name, std::string const& bytes)
    {
        std::string const path = (fs::path(app.tempFolder()) / name).string();
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the path is used.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TestApp app;
};

TEST_F(VXChartPackTest, RecognisedByExtensionAndEntries)
{
    EXPECT_TRUE(VXChartDocument::isChartPack(file("Pack.ZIP", zipOf({"A.zyl4chart", "B.ZYL4CHART"}))));
    EXPECT_TRUE(VXChartDocument::isChartPack(file("Nested.zip", zipOf({"Athlete/A.zyl4chart"}))));
    struct Case {
        char const* what;
        std::string name;
        std::string bytes;
    };
    // One foreign entry or one explicit folder entry is enough to refuse an archive, even beside a
    // valid chart; the last case has the right content under the wrong extension.
    for (Case const& c : {Case{"readme", "P1.zip", zipOf({"A.zyl4chart", "readme.txt"})},
                          Case{"folder entry", "P2.zip", zipOf({"Charts/", "Charts/A.zyl4chart"})},
                          Case{"empty", "P3.zip", zipOf({})},
                          Case{"not a zip", "P4.zip", "zyl4chart\x1A"},
                          Case{"chart extension", "Pack.zyl4chart", zipOf({"A.zyl4chart"})}})
        EXPECT_FALSE(VXChartDocument::isChartPack(file(c.name, c.bytes))) << c.what;
    EXPECT_FALSE(VXChartDocument::isChartPack((fs::path(app.tempFolder()) / "missing.zip").string()));
}

TEST_F(VXChartPackTest, DamagedDirectoriesAreRefused)
{
    std::string const good = zipOf({"A.zyl4chart", "B.zyl4chart"});
    VXZipFile zip;
    ASSERT_TRUE(zip.openBytes(good));
    EXPECT_EQ(std::distance(zip.begin(), zip.end()), 2);
    EXPECT_EQ(zip.begin()->path(), "A.zyl4chart");

    // The two count fields start 14 and 12 bytes before the end; both claim 200 records where the
    // directory holds 2.
    std::string overCount = good;
    overCount[overCount.size() - 12] = static_cast<char>(200); // entries on this disk: 200
    overCount[overCount.size() - 14] = static_cast<char>(200);
    std::string farOffset = good;
    farOffset[farOffset.size() - 3] = static_cast<char>(0x7F); // directory offset far beyond the file
    // Drops the last 8 bytes of the directory but keeps the end record, whose stored size and
    // offset then no longer fit the file.
    std::string cut = good.substr(0, good.size() - 30) + good.substr(good.size() - 22);
    for (std::string const& bad : {overCount, farOffset, cut, good.substr(0, 10), std::string()}) {
        EXPECT_FALSE(zip.openBytes(bad));
        // The same object opened the good bytes first, so a refusal must also leave none of those
        // entries behind.
        EXPECT_EQ(zip.begin(), zip.end());
    }
}

} // namespace
