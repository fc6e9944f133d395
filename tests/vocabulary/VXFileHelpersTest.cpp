#include "vocabulary/VXFileHelpers.h"

#include "FullDisk.h"
#include "LeasesHere.h"
#include "SyscallTrace.h"
#include "TestApp.h"
#include "TestData.h"
#include "TestFiles.h"
#include "UnwritableFile.h"
#include "WritingChild.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXFileStamp.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string bytes(count, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(gen() & 0xFF);
    return bytes;
}

std::string repeatedText(std::size_t count)
{
    static std::string const line = "2026-05-01 07:12:03 power=231 hr=142 cadence=88 speed=34.2\n";
    std::string text;
    while (text.size() < count)
        text += line;
    text.resize(count);
    return text;
}

std::string gzipOf(std::string const& bytes)
{
    std::string out;
    EXPECT_TRUE(gzcompress(bytes, out));
    return out;
}

// zlib's own wrapper (RFC 1950) or raw deflate (negative window bits), not gzip; or zlib's gzip
// stream (31) at a level.
std::string deflateWith(std::string const& bytes, int windowBits, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, bytes.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string readFile(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(fs::path const& path, std::string const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder below the temporary folder, removed with everything in it afterwards.
class TempFolder {
public:
    explicit TempFolder(fs::path const& below = fs::temp_directory_path())
    {
        std::string pattern = (below / "zyl4-filehelpers-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        _path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_path, ec);
    }
    fs::path const& path() const { return _path; }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (auto const& entry : fs::directory_iterator(_path))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    fs::path _path;
};

bool haveGzipCommand()
{
    return std::system("command -v gzip >/dev/null 2>&1") == 0;
}

// ---------------------------------------------------------------- compression

TEST(GzCompress, RoundTripsAnyBytes)
{
    std::string withZeros("a\0b\0\0c", 6);
    struct Case {
        char const* name;
        std::string bytes;
    } const cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"zero bytes inside", withZeros},
        {"all byte values", [] {
             std::string s;
             for (int i = 0; i < 256; ++i)
                 s += static_cast<char>(i);
             return s;
         }()},
        {"random, larger than one work buffer", randomBytes(300000, 1)},
        {"compressible text", repeatedText(1 << 20)},
    };
    for (auto const& c : cases) {
        std::string packed;
        ASSERT_TRUE(gzcompress(c.bytes, packed)) << c.name;
        std::string unpacked;
        ASSERT_TRUE(gzuncompress(packed, unpacked)) << c.name;
        EXPECT_EQ(unpacked, c.bytes) << c.name;
    }
}

TEST(GzCompress, EmptyInputIsACompleteTwentyByteStream)
{
    std::string packed;
    ASSERT_TRUE(gzcompress("", packed));
    ASSERT_EQ(packed.size(), 20u);
    // Magic, deflate, no flags, no time stamp.
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8B);
    EXPECT_EQ(packed[2], 8);
    EXPECT_EQ(packed[3], 0);
    EXPECT_EQ(packed.substr(4, 4), std::string(4, '\0'));

    std::string unpacked = "stale";
    EXPECT_TRUE(gzuncompress(packed, unpacked));
    EXPECT_TRUE(unpacked.empty());
}

TEST(GzCompress, BothWritersPutZlibsHeaderAtEveryLevel)
{
    std::string const large = repeatedText(1500000);
    for (int level : {-1, 1, 2, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(level);
        std::string const zlibs = deflateWith(large, 31, level).substr(0, 10);
        ASSERT_EQ(zlibs.size(), 10u);
        std::string single, pieces;
        ASSERT_TRUE(gzcompress(large, single, level));
        ASSERT_TRUE(gzcompressParallel(large, pieces, level));
        EXPECT_EQ(single.substr(0, 10), zlibs);
        EXPECT_EQ(pieces.substr(0, 10), zlibs);
        // Nothing to compress: zlib's stream byte for byte.
        std::string empty;
        ASSERT_TRUE(gzcompress("", empty, level));
        EXPECT_EQ(empty, deflateWith("", 31, level));
    }
    // Readers take any system and extra flags: earlier files say "unknown" (255).
    std::string packed;
    ASSERT_TRUE(gzcompress("kept original", packed));
    for (char system : {'\xFF', '\x00', '\x0B'}) {
        packed[8] = '\x02';
        packed[9] = system;
        std::string unpacked;
        EXPECT_TRUE(gzuncompress(packed, unpacked)) << int(system);
        EXPECT_EQ(unpacked, "kept original");
    }
}

TEST(GzCompress, ReplacesWhatTheOutputHeld)
{
    std::string packed = "leftover";
    ASSERT_TRUE(gzcompress("abc", packed));
    std::string unpacked = "leftover";
    ASSERT_TRUE(gzuncompress(packed, unpacked));
    EXPECT_EQ(unpacked, "abc");
}

TEST(GzCompress, EveryLevelRoundTripsAndAnUnknownLevelIsRefused)
{
    std::string const text(20000, 'x');
    for (int level : {-1, 1, 5, 9}) {
        std::string packed, unpacked;
        ASSERT_TRUE(gzcompress(text, packed, level)) << level;
        ASSERT_TRUE(gzuncompress(packed, unpacked)) << level;
        EXPECT_EQ(unpacked, text) << level;
    }
    for (int level : {0, -2, 10}) {
        std::string packed = "stale";
        EXPECT_FALSE(gzcompress(text, packed, level)) << level;
        EXPECT_TRUE(packed.empty()) << level;
    }
}

// The compressor is not zlib, but every stored original is read back through zlib: the largest
// real device file must come back byte for byte at every level, with a standard gzip header.
TEST(GzCompress, RealDeviceFileReadsBackIdenticalThroughTheReader)
{
    ZYL4_REQUIRE_DATA(path, "fit/activity-large-fenxi2-multisport.fit");
    std::string const original = readFileBytes(path);
    ASSERT_GT(original.size(), 1000000u);
    for (int level : {1, -1, 9}) {
        std::string packed;
        ASSERT_TRUE(gzcompress(original, packed, level)) << level;
        EXPECT_LT(packed.size(), original.size()) << level;
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(packed.substr(0, 4), std::string("\x1F\x8B\x08\x00", 4)) << level;
        std::string unpacked;
        ASSERT_TRUE(gzuncompress(packed, unpacked)) << level;
        EXPECT_TRUE(unpacked == original) << level;

        // zlib's own inflate over the whole stream, outside our reader's loop.
        z_stream zs{};
        ASSERT_EQ(inflateInit2(&zs, 15 + 16), Z_OK);
        std::string direct(original.size() + 1, '\0');
        zs.next_in = reinterpret_cast<Bytef*>(packed.data());
        zs.avail_in = static_cast<uInt>(packed.size());
        zs.next_out = reinterpret_cast<Bytef*>(direct.data());
        zs.avail_out = static_cast<uInt>(direct.size());
        EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END) << level;
        EXPECT_EQ(zs.avail_in, 0u) << level;
        direct.resize(zs.total_out);
        inflateEnd(&zs);
        EXPECT_TRUE(direct == original) << level;
    }
}

TEST(GzUncompress, RefusesWhatIsNotOneCompleteGzipStream)
{
    std::string const text = repeatedText(5000);
    std::string const good = gzipOf(text);
    std::string badCrc = good;
    badCrc[badCrc.size() - 6] ^= 0x01;
    std::string badLength = good;
    badLength[badLength.size() - 1] ^= 0x01;
    std::string badMagic = good;
    badMagic[1] = 0x00;

    struct Case {
        char const* name;
        std::string bytes;
    } const cases[] = {
        {"empty", ""},
        {"zlib wrapper", deflateWith(text, 15)},
        {"raw deflate", deflateWith(text, -15)},
        {"header only", good.substr(0, 10)},
        {"cut before the trailer", good.substr(0, good.size() - 8)},
        {"cut inside the trailer", good.substr(0, good.size() - 1)},
        {"wrong CRC", badCrc},
        {"wrong length", badLength},
        {"wrong magic", badMagic},
        {"plain text", text},
    };
    for (auto const& c : cases) {
        std::string out = "stale";
        EXPECT_FALSE(gzuncompress(c.bytes, out)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST(GzUncompress, EveryTruncationIsRefused)
{
    std::string const good = gzipOf(randomBytes(2000, 7));
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::string out;
        EXPECT_FALSE(gzuncompress(good.substr(0, n), out)) << n;
        EXPECT_TRUE(out.empty()) << n;
    }
}

TEST(GzUncompress, StopsAtTheEndOfTheFirstMember)
{
    std::string const first = gzipOf("first member");
    for (std::string const& tail : {std::string("garbage after the stream"), gzipOf("second member")}) {
        std::string out;
        ASSERT_TRUE(gzuncompress(first + tail, out));
        EXPECT_EQ(out, "first member");
    }
}

TEST(GzUncompress, OutputIsBounded)
{
    std::string const text = repeatedText(100000);
    std::string const packed = gzipOf(text);

    std::string out;
    ASSERT_TRUE(gzuncompress(packed, out, text.size()));
    EXPECT_EQ(out, text);
    // The string never got more room than the bound allowed.
    EXPECT_LE(out.capacity(), text.size());

    out = "stale";
    EXPECT_FALSE(gzuncompress(packed, out, text.size() - 1));
    EXPECT_TRUE(out.empty());

    // Also for bounds just above what fits in the string itself.
    for (std::size_t bound : {16, 20, 29, 31, 100, 4097}) {
        std::string const small = text.substr(0, bound);
        ASSERT_TRUE(gzuncompress(gzipOf(small), out, bound)) << bound;
        EXPECT_EQ(out, small);
        EXPECT_LE(out.capacity(), bound);
    }

    EXPECT_FALSE(gzuncompress(packed, out, 0));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(gzuncompress(gzipOf(""), out, 0));
    EXPECT_TRUE(out.empty());
}

// A small stream that inflates to far more than the default bound, made piece by piece so
// the test never holds the inflated bytes itself.
std::string zeroBomb(std::size_t inflatedSize)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string const zeros(1 << 20, '\0');
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    std::size_t left = inflatedSize;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        std::size_t const piece = std::min(left, zeros.size());
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        zs.avail_in = static_cast<uInt>(piece);
        left -= piece;
        int const flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = buffer.data();
            zs.avail_out = static_cast<uInt>(buffer.size());
            rc = deflate(&zs, flush);
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

TEST(GzUncompress, DefaultBoundRefusesADecompressionBomb)
{
    std::string const bomb = zeroBomb(gzDefaultMaxOutput + 1);
    ASSERT_LT(bomb.size(), 1u << 20);
    std::string out;
    EXPECT_FALSE(gzuncompress(bomb, out));
    EXPECT_TRUE(out.empty());
}

TEST(GzInterop, GzipCommandReadsOurStream)
{
    if (!haveGzipCommand())
        GTEST_SKIP() << "gzip is not installed";
    TempFolder folder;
    std::string const original = repeatedText(200000) + randomBytes(50000, 3);
    fs::path const packedPath = folder.path() / "ours.gz";
    writeFile(packedPath, gzipOf(original));
    fs::path const outPath = folder.path() / "plain";
    std::string const command = "gzip -dc '" + packedPath.string() + "' > '" + outPath.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(outPath), original);
}

TEST(GzInterop, WeReadTheGzipCommandsStream)
{
    if (!haveGzipCommand())
        GTEST_SKIP() << "gzip is not installed";
    TempFolder folder;
    std::string const original = repeatedText(200000) + randomBytes(50000, 4);
    fs::path const plainPath = folder.path() / "sample.txt";
    writeFile(plainPath, original);
    // gzip stores the file name and time stamp in the header; both must be skipped.
    for (char const* options : {"-c", "-c -9 -N", "-c -1 -n"}) {
        fs::path const packedPath = folder.path() / "theirs.gz";
        std::string const command =
            std::string("gzip ") + options + " '" + plainPath.string() + "' > '" + packedPath.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << options;
        std::string out;
        ASSERT_TRUE(gzuncompress(readFile(packedPath), out)) << options;
        EXPECT_EQ(out, original) << options;
    }
}

// ---------------------------------------------------------------- compression in pieces

namespace {

// Inflates with zlib in one call: the stream must be one gzip member that ends where its bytes do.
std::string inflateWhole(std::string const& packed, std::size_t size)
{
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, 15 + 16), Z_OK);
    std::string out(size + 1, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

} // namespace

TEST(GzCompressParallel, LargeInputsInflateToTheirBytesWithGzcompresssHeader)
{
    std::vector<std::pair<std::string, std::string>> cases = {
        {"text", repeatedText(3000000)},
        {"random", randomBytes(900000, 5)},
        {"mixed", repeatedText(400000) + randomBytes(400000, 6) + repeatedText(300001)},
    };
    if (std::string const path = testdata::path("fit/activity-large-fenxi2-multisport.fit"); !path.empty())
        cases.emplace_back("device file", readFileBytes(path));
    for (auto const& [name, input] : cases) {
        for (int level : {1, -1, 9}) {
            std::string packed = "stale";
            ASSERT_TRUE(gzcompressParallel(input, packed, level)) << name << " " << level;
            std::string single;
            ASSERT_TRUE(gzcompress(input, single, level));
            EXPECT_EQ(packed.substr(0, 10), single.substr(0, 10)) << name << " " << level;
            // Not gzcompress's stream: these are pieces.
            EXPECT_NE(packed, single) << name << " " << level;
            std::string unpacked;
            ASSERT_TRUE(gzuncompress(packed, unpacked)) << name << " " << level;
            EXPECT_TRUE(unpacked == input) << name << " " << level;
            EXPECT_TRUE(inflateWhole(packed, input.size()) == input) << name << " " << level;
        }
    }
}

TEST(GzCompressParallel, SmallInputsOnePieceAndUnknownLevelsAreGzcompresss)
{
    for (std::size_t size : {0u, 1u, 5000u, 300000u}) {
        std::string const input = repeatedText(size / 2) + randomBytes(size - size / 2, 7);
        std::string packed;
        std::string single;
        ASSERT_TRUE(gzcompressParallel(input, packed, 1)) << size;
        ASSERT_TRUE(gzcompress(input, single, 1)) << size;
        EXPECT_EQ(packed, single) << size;
    }
    // One piece allowed: gzcompress's stream, however large the input.
    std::string const large = repeatedText(2000000);
    std::string one;
    std::string single;
    ASSERT_TRUE(gzcompressParallel(large, one, 1, 1));
    ASSERT_TRUE(gzcompress(large, single, 1));
    EXPECT_EQ(one, single);
    for (int level : {0, 10, -2}) {
        std::string packed = "stale";
        EXPECT_FALSE(gzcompressParallel(large, packed, level)) << level;
        EXPECT_TRUE(packed.empty()) << level;
    }
}

TEST(GzCompressParallel, EachPieceSeesTheBytesBeforeIt)
{
    // A 20 kB block over and over: one stream writes it once. A piece that starts without the
    // bytes before it writes it again: the last does (libdeflate takes no dictionary), the
    // others must not.
    std::string const block = randomBytes(20000, 8);
    std::string input;
    while (input.size() < 2000000)
        input += block;
    std::string packed;
    ASSERT_TRUE(gzcompressParallel(input, packed, 1));
    std::string single;
    ASSERT_TRUE(gzcompress(input, single, 1));
    EXPECT_LT(packed.size(), single.size() + 2 * block.size()) << single.size();
    std::string unpacked;
    ASSERT_TRUE(gzuncompress(packed, unpacked));
    EXPECT_TRUE(unpacked == input);
}

TEST(GzCompressParallel, ManyCallersAtOnceAllFinish)
{
    // More callers than helper threads: a caller writes the pieces no helper has taken.
    std::vector<std::string> inputs;
    for (unsigned k = 0; k < 6; ++k)
        inputs.push_back(repeatedText(700000 + k) + randomBytes(300000, 20 + k));
    std::vector<std::string> packed(inputs.size());
    std::vector<char> ok(inputs.size(), 0);
    std::vector<std::thread> callers;
    for (std::size_t k = 0; k < inputs.size(); ++k)
        callers.emplace_back([&, k] { ok[k] = gzcompressParallel(inputs[k], packed[k], 1); });
    for (std::thread& caller : callers)
        caller.join();
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        ASSERT_TRUE(ok[k]) << k;
        std::string unpacked;
        ASSERT_TRUE(gzuncompress(packed[k], unpacked)) << k;
        EXPECT_TRUE(unpacked == inputs[k]) << k;
    }
}

// ---------------------------------------------------------------- stringToFile

TEST(StringToFile, CreatesAndReplacesWholeFiles)
{
    TempFolder folder;
    fs::path const path = folder.path() / "chart.zyl4chart";
    std::string error = "stale";

    std::string const binary("\x1A\0\xFF\r\n\0end", 8);
    ASSERT_TRUE(stringToFile(path.string(), binary, error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(readFile(path), binary);

    // A shorter text replaces the whole of a longer file.
    ASSERT_TRUE(stringToFile(path.string(), "short", error));
    EXPECT_EQ(readFile(path), "short");

    ASSERT_TRUE(stringToFile(path.string(), "", error));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(fs::file_size(path), 0u);

    // Nothing is left behind beside the file.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"chart.zyl4chart"});
}

TEST(StringToFile, ReplacedFileKeepsItsPermissions)
{
    TempFolder folder;
    fs::path const path = folder.path() / "photo.jpg";
    writeFile(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(stringToFile(path.string(), "new", error)) << error;
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(StringToFile, WritesThroughALink)
{
    TempFolder folder;
    fs::path const real = folder.path() / "real.txt";
    fs::path const link = folder.path() / "link.txt";
    writeFile(real, "old");
    fs::create_symlink(real, link);
    std::string error;
    ASSERT_TRUE(stringToFile(link.string(), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), "new");
}

TEST(StringToFile, MissingFolderOrFolderTargetFails)
{
    TempFolder folder;
    fs::path const missing = folder.path() / "no such folder" / "file.txt";
    fs::create_directory(folder.path() / "a folder");

    for (fs::path const& path : {missing, folder.path() / "a folder"}) {
        std::string error;
        EXPECT_FALSE(stringToFile(path.string(), "bytes", error)) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_TRUE(fs::is_directory(folder.path() / "a folder"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a folder"});
}

// Runs the action as a user whom permissions bind: when the tests run as the superuser, in a
// child process as "nobody", who then owns the folder and what it holds. Gives what the action
// gives (0 to 254); -1 when it could not run.
int statusAsUnprivileged(fs::path const& folder, std::function<int()> const& action)
{
    if (::geteuid() != 0)
        return action();
    constexpr int cannotRun = 255;
    uid_t const nobody = 65534;
    for (auto const& entry : fs::recursive_directory_iterator(folder))
        EXPECT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0);
    EXPECT_EQ(::lchown(folder.c_str(), nobody, nobody), 0);
    pid_t const child = ::fork();
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(cannotRun);
        ::_exit(action());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == cannotRun)
        return -1;
    return WEXITSTATUS(status);
}

bool asUnprivileged(fs::path const& folder, std::function<bool()> const& action)
{
    return statusAsUnprivileged(folder, [&] { return action() ? 0 : 1; }) == 0;
}

bool refusedWithText(fs::path const& path, std::string const& contents)
{
    std::string error;
    return !stringToFile(path.string(), contents, error) && !error.empty();
}

TEST(StringToFile, FileThatMayNotBeWrittenKeepsItsContents)
{
    TempFolder folder;
    fs::path const path = folder.path() / "locked.txt";
    writeFile(path, "original");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(asUnprivileged(folder.path(), [&] { return refusedWithText(path, "replacement"); }));
    EXPECT_EQ(readFile(path), "original");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"locked.txt"});
}

// How a folder comes to take no new file: by its mode, for a user whom permissions bind (a child
// process as "nobody" when the tests run as the superuser), or by the immutable flag, which binds
// the superuser too. Runs the action while the folder refuses and gives what it gives, or sets
// why that cannot be done here.
struct NewFileRefusal {
    char const* name;
    // The cause a write there meets.
    int cause;
    int (*refuse)(fs::path const& folder, std::function<int()> const& action, std::string& skip);
};

NewFileRefusal const newFileRefusals[] = {
    {"ReadAndSearchOnly", EACCES,
     [](fs::path const& folder, std::function<int()> const& action, std::string&) {
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         int const status = statusAsUnprivileged(folder, action);
         fs::permissions(folder, fs::perms::owner_all);
         return status;
     }},
    {"Immutable", EPERM,
     [](fs::path const& folder, std::function<int()> const& action, std::string& skip) {
         if (::geteuid() != 0) {
             skip = "only the superuser can make a folder immutable";
             return 0;
         }
         UnwritableFile const immutable(folder.string());
         if (!immutable.holds()) {
             skip = "this file system has no immutable flag (" + immutable.how() + ")";
             return 0;
         }
         return action();
     }},
};

void PrintTo(NewFileRefusal const& refusal, std::ostream* out)
{
    *out << refusal.name;
}

// What a write into such a folder ends with, as a process's status: the system's cause it gives,
// or one of these.
constexpr int writtenAnyway = 200;
constexpr int causeNotTold = 201;
constexpr int noSizeLimit = 202;

int writeIntoRefusingFolder(fs::path const& path, std::string const& contents, bool committed, bool limited)
{
    std::optional<FullDisk> full;
    if (limited) {
        full.emplace(4096);
        if (!full->held())
            return noSizeLimit;
    }
    std::string error;
    int cause = 0;
    bool written = false;
    if (committed) {
        VXUnsyncedFile file;
        written = writeFileUnsynced(path.string(), contents, file, error) && commitFile(file, error);
        cause = file.failure;
    } else {
        written = stringToFile(path.string(), contents, error, cause);
    }
    if (written)
        return writtenAnyway;
    // The folder refused, not the file: a person who checks the file finds nothing wrong with it.
    std::string const folderNamed = "The folder \"" + path.parent_path().string() + "\" takes no new file: ";
    if (cause <= 0 || cause >= writtenAnyway || error.rfind(folderNamed, 0) != 0 ||
        error.find(std::system_category().message(cause)) == std::string::npos)
        return causeNotTold;
    return cause;
}

// A file in a folder that takes no new file is not written at all: no file is ever cut to be
// written over, so nothing that stops a write half-way (here a file size limit below the new
// contents) leaves it holding neither its old contents nor its new ones. The failure belongs to
// the one file and says why, naming the folder that refused.
class FolderThatTakesNoNewFiles : public ::testing::TestWithParam<NewFileRefusal> {};

TEST_P(FolderThatTakesNoNewFiles, KeepsItsFilesAsTheyWere)
{
    NewFileRefusal const& refusal = GetParam();
    std::string const old = "original contents";
    std::string const contents = repeatedText(100000);
    for (bool committed : {false, true}) {
        for (bool limited : {false, true}) {
            SCOPED_TRACE(std::string(committed ? "written, then committed" : "written at once") +
                         (limited ? ", past a file size limit" : ""));
            TempFolder folder;
            fs::path const path = folder.path() / "kept.zyl4";
            writeFile(path, old);
            std::string skip;
            int const status = refusal.refuse(
                folder.path(), [&] { return writeIntoRefusingFolder(path, contents, committed, limited); }, skip);
            if (!skip.empty())
                GTEST_SKIP() << skip;
            EXPECT_EQ(status, refusal.cause) << writtenAnyway << ": written; " << causeNotTold
                                             << ": its message names not the folder and the cause; " << noSizeLimit
                                             << ": no size limit could be set";
            EXPECT_FALSE(writeFailureOfVolume(status));
            std::string const now = readFile(path);
            EXPECT_TRUE(now == old) << "it holds " << now.size() << " bytes, "
                                    << (now == contents ? "the new ones" : "neither the old ones nor the new ones");
            EXPECT_EQ(folder.names(), std::vector<std::string>{"kept.zyl4"});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, FolderThatTakesNoNewFiles, ::testing::ValuesIn(newFileRefusals),
                         [](::testing::TestParamInfo<NewFileRefusal> const& info) {
                             return std::string(info.param.name);
                         });

TEST(StringToFile, LongestFileName)
{
    TempFolder folder;
    fs::path const path = folder.path() / (std::string(251, 'n') + ".txt");
    std::string error;
    ASSERT_TRUE(stringToFile(path.string(), "bytes", error)) << error;
    EXPECT_EQ(readFile(path), "bytes");
    ASSERT_TRUE(stringToFile(path.string(), "again", error)) << error;
    EXPECT_EQ(readFile(path), "again");
    EXPECT_EQ(folder.names(), std::vector<std::string>{path.filename().string()});
}

TEST(StringToFile, LinkToAFileNotMadeYet)
{
    TempFolder folder;
    fs::create_directory(folder.path() / "real");
    fs::path const link = folder.path() / "link.txt";
    fs::create_symlink(fs::path("real") / "made.txt", link);
    std::string error;
    ASSERT_TRUE(stringToFile(link.string(), "through", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(folder.path() / "real" / "made.txt"), "through");
}

// The file-size limit makes the write itself fail half-way, whoever runs the test.
TEST(StringToFile, FailedWriteLeavesTheOldFileWhole)
{
    TempFolder folder;
    fs::path const path = folder.path() / "kept.txt";
    writeFile(path, "original");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string error;
    bool const written = stringToFile(path.string(), std::string(100000, 'x'), error);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(path), "original");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept.txt"});
}

// A failed write gives the system's cause, which tells a failure of the one file from one of its
// volume; a write that succeeds gives none.
TEST(StringToFile, AFailedWriteGivesItsCause)
{
    TempFolder folder;
    fs::path const written = folder.path() / "written.txt";
    fs::path const unwritable = folder.path() / "unwritable.txt";
    fs::path const large = folder.path() / "large.txt";
    fs::create_directory(folder.path() / "a folder");
    writeFile(unwritable, "kept");
    UnwritableFile const locked(unwritable.string());
    if (!locked.holds())
        GTEST_SKIP() << "no file can be made unwritable here (" << locked.how() << ")";
    struct Case {
        fs::path path;
        std::size_t size;
        int cause;
    };
    std::vector<Case> const cases = {
        {written, 10, 0},
        {unwritable, 10, ::geteuid() == 0 ? EPERM : EACCES},
        {large, 100000, EFBIG},
        {folder.path() / "a folder", 10, EISDIR},
        {folder.path() / "no such folder" / "file.txt", 10, ENOENT},
    };
    for (Case const& c : cases) {
        std::string error;
        int cause = -1;
        bool ok = false;
        {
            FullDisk const full(4096);
            ASSERT_TRUE(full.held());
            ok = stringToFile(c.path.string(), std::string(c.size, 'x'), error, cause);
        }
        EXPECT_EQ(ok, c.cause == 0) << c.path << ": " << error;
        EXPECT_EQ(cause, c.cause) << c.path << ": " << error;
        EXPECT_FALSE(writeFailureOfVolume(cause)) << c.path;
    }
    // Only these fail for every file of their volume.
    for (int cause : {ENOSPC, EDQUOT, EROFS})
        EXPECT_TRUE(writeFailureOfVolume(cause)) << cause;
    for (int cause : {0, EACCES, EPERM, EFBIG, EISDIR, ENOENT, EIO})
        EXPECT_FALSE(writeFailureOfVolume(cause)) << cause;
}

TEST(StringToFile, EveryWriteLeavesAStampNoEarlierWriteHad)
{
    // Writes follow each other within one tick of the file clock, with the same size: the stamp
    // the caches keep (time, size and the nanoseconds) must still tell each from every earlier
    // one, through a plain write and a deferred commit alike.
    TestApp app;
    TempFolder folder;
    fs::path const path = folder.path() / "Smith_John.zyl4athlete";
    writeFile(path, "version 0");
    auto stampOf = [&] {
        VXFileAttributes attributes;
        EXPECT_TRUE(app.fileAttributes(path.string(), attributes));
        return VXFileStamp(attributes);
    };
    std::vector<VXFileStamp> stamps = {stampOf()};
    auto expectNew = [&](std::string const& how) {
        VXFileStamp const stamp = stampOf();
        for (std::size_t k = 0; k < stamps.size(); ++k)
            EXPECT_FALSE(stamp.matches(stamps[k])) << how << " write " << stamps.size() << " looks like write " << k;
        stamps.push_back(stamp);
    };
    for (int n = 1; n <= 60; ++n) {
        std::string const contents = "version " + std::to_string(n % 10);
        std::string error;
        if (n % 2) {
            ASSERT_TRUE(stringToFile(path.string(), contents, error)) << error;
            expectNew("a plain");
        } else {
            VXUnsyncedFile file;
            ASSERT_TRUE(writeFileUnsynced(path.string(), contents, file, error)) << error;
            ASSERT_TRUE(commitFile(file, error)) << error;
            expectNew("a committed");
        }
    }
}

TEST(StringToFile, AnUnsyncedFileTakesItsPlaceOnlyWhenCommitted)
{
    TempFolder folder;
    fs::path const path = folder.path() / "ride.zyl4";
    writeFile(path, "old");
    std::string error = "stale";
    for (bool commit : {true, false}) {
        {
            VXUnsyncedFile file;
            ASSERT_TRUE(writeFileUnsynced(path.string(), "new", file, error));
            EXPECT_TRUE(error.empty());
            // Beside the target, hidden, until it is committed or dropped.
            EXPECT_EQ(readFile(path), "old");
            std::vector<std::string> const names = folder.names();
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[0].rfind(".zyl4-", 0), 0u);
            if (commit) {
                ASSERT_TRUE(commitFile(file, error)) << error;
                EXPECT_EQ(readFile(path), "new");
                writeFile(path, "old");
                // Committing again does nothing.
                EXPECT_TRUE(commitFile(file, error));
                EXPECT_EQ(readFile(path), "old");
            }
        }
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"ride.zyl4"});
    }
}

TEST(StringToFile, ADeferredWriteWaitsForWhoeverAskedForIt)
{
    TempFolder folder;
    std::string const path = (folder.path() / "ride.zyl4").string();
    std::string error;
    deferSyncOf(path);
    ASSERT_TRUE(stringToFile(path, "first", error));
    // A second write before the asker took the first replaces it; nothing is on disk yet.
    ASSERT_TRUE(stringToFile(path, "second", error));
    EXPECT_TRUE(folder.names().empty());
    std::unique_ptr<VXUnsyncedFile> file = takeUnsyncedFile(path);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(commitFile(*file, error));
    EXPECT_EQ(readFile(path), "second");

    // The request ended with the take: the next write is made at once.
    EXPECT_EQ(takeUnsyncedFile(path), nullptr);
    ASSERT_TRUE(stringToFile(path, "third", error));
    EXPECT_EQ(readFile(path), "third");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"ride.zyl4"});

    // Taken and dropped: nothing of it stays.
    deferSyncOf(path);
    ASSERT_TRUE(stringToFile(path, "fourth", error));
    takeUnsyncedFile(path).reset();
    EXPECT_EQ(readFile(path), "third");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"ride.zyl4"});

    // The commit fails as the write would have: here its folder has gone.
    fs::create_directory(folder.path() / "year");
    std::string const inYear = (folder.path() / "year" / "ride.zyl4").string();
    deferSyncOf(inYear);
    ASSERT_TRUE(stringToFile(inYear, "fifth", error));
    fs::remove(folder.path() / "year");
    file = takeUnsyncedFile(inYear);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(commitFile(*file, error));
    EXPECT_NE(error.find("year"), std::string::npos) << error;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"ride.zyl4"});
}

// ---------------------------------------------------------------- what reaches the disk

namespace {

std::string realPath(fs::path const& path)
{
    std::error_code ec;
    fs::path const made = fs::weakly_canonical(path, ec);
    return ec ? path.string() : made.string();
}

// Every write that replaces or makes a file, as the stores' documents are written.
struct SyncedWrite {
    char const* what;
    // Writes "new" to the path (through the link when one is given) and says whether it was done.
    std::function<bool(fs::path const& path, std::string& error)> write;
};

std::vector<SyncedWrite> const syncedWrites = {
    {"a plain write",
     [](fs::path const& path, std::string& error) { return stringToFile(path.string(), "new", error); }},
    {"a write in two steps",
     [](fs::path const& path, std::string& error) {
         VXUnsyncedFile file;
         return writeFileUnsynced(path.string(), "new", file, error) && commitFile(file, error);
     }},
    {"a deferred write",
     [](fs::path const& path, std::string& error) {
         deferSyncOf(path.string());
         if (!stringToFile(path.string(), "new", error))
             return false;
         std::unique_ptr<VXUnsyncedFile> file = takeUnsyncedFile(path.string());
         return file && commitFile(*file, error);
     }},
    {"a copy",
     [](fs::path const& path, std::string& error) {
         fs::path const source = path.parent_path().parent_path() / "links" / "source";
         writeFile(source, "new");
         return copyToFile(source.string(), path.string(), error);
     }},
};

} // namespace

// A save told as done outlives a power cut: the file's bytes reach the disk before it takes the
// old file's place, and the folder that holds the new name before the write says done.
TEST(StringToFile, TheFolderIsOnDiskBeforeAWriteIsDone)
{
    for (SyncedWrite const& route : syncedWrites) {
        for (bool replacing : {false, true}) {
            for (bool throughLink : {false, true}) {
                std::string const label = std::string(route.what) + (replacing ? ", replacing" : ", new") +
                                          (throughLink ? ", through a link" : "");
                TempFolder folder;
                fs::create_directories(folder.path() / "year");
                fs::create_directories(folder.path() / "links");
                fs::path const target = folder.path() / "year" / "ride.zyl4";
                if (replacing)
                    writeFile(target, "old");
                fs::path const named = throughLink ? folder.path() / "links" / "ride.zyl4" : target;
                if (throughLink)
                    fs::create_symlink(target, named);

                SyscallTrace trace;
                if (!trace.run([&](std::string& report) { return route.write(named, report); }))
                    GTEST_SKIP() << trace.why();
                ASSERT_TRUE(trace.succeeded()) << label << ": " << trace.report() << trace.why();
                EXPECT_EQ(readFile(target), "new") << label;

                std::size_t const renamed = trace.find(SyscallTrace::Kind::Rename, target.string());
                ASSERT_LT(renamed, trace.calls().size()) << label << ": the file was not put in place";
                SyscallTrace::Call const& rename = trace.calls()[renamed];
                EXPECT_EQ(rename.result, 0) << label;
                EXPECT_LT(trace.find(SyscallTrace::Kind::Sync, realPath(rename.path)), renamed)
                    << label << ": the file's bytes were not on disk when it took its place";
                // The target's folder, not the link's.
                std::size_t const synced =
                    trace.find(SyscallTrace::Kind::Sync, realPath(target.parent_path()), renamed);
                ASSERT_LT(synced, trace.calls().size()) << label << ": the folder was not synced after the rename";
                EXPECT_EQ(trace.calls()[synced].result, 0) << label;
                EXPECT_EQ(folder.names(), (std::vector<std::string>{"links", "year"}))
                    << label << ": nothing is left beside the folders";
            }
        }
    }
}

// When the folder cannot be synced, the file is in place but not known to outlive a power cut:
// the write is not done, so that its caller keeps the changes and writes them again. The message
// names the folder, and the cause is the system's.
TEST(StringToFile, AFolderThatCannotBeSyncedFailsTheWriteWithTheFileInPlace)
{
    std::vector<SyncedWrite> routes = syncedWrites;
    routes.push_back({"a plain write giving its cause", [](fs::path const& path, std::string& error) {
                          int cause = 0;
                          bool const done = stringToFile(path.string(), "new", error, cause);
                          return done || cause != EIO || writeFailureOfVolume(cause);
                      }});
    for (SyncedWrite const& route : routes) {
        TempFolder folder;
        fs::create_directories(folder.path() / "year");
        fs::create_directories(folder.path() / "links");
        fs::path const target = folder.path() / "year" / "ride.zyl4";
        writeFile(target, "old");
        std::string const year = realPath(target.parent_path());
        SyscallTrace trace;
        bool const traced = trace.run(
            [&](std::string& report) { return route.write(target, report); },
            [&](SyscallTrace::Call const& call) { return call.kind == SyscallTrace::Kind::Sync && call.path == year; },
            SyscallTrace::Action::Fail, EIO);
        if (!traced)
            GTEST_SKIP() << trace.why();
        EXPECT_FALSE(trace.succeeded()) << route.what << ": told as done";
        EXPECT_EQ(trace.why(), "") << route.what;
        EXPECT_EQ(readFile(target), "new") << route.what;
        EXPECT_NE(trace.report().find(target.parent_path().string()), std::string::npos)
            << route.what << ": " << trace.report();
        EXPECT_NE(trace.report().find(std::system_category().message(EIO)), std::string::npos)
            << route.what << ": " << trace.report();
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"links", "year"})) << route.what;
    }
}

// A copy replaces its target as a write does, whatever its source is; what is no regular file
// is refused before a byte is read (a pipe would wait for a writer, a device might never end).
TEST(CopyToFile, CopiesRegularFilesWholeAndRefusesOtherSources)
{
    TempFolder folder;
    fs::path const sources = folder.path() / "sources";
    fs::create_directories(sources / "a folder");
    std::string const large = randomBytes((std::size_t(1) << 18) + 17, 5);
    writeFile(sources / "large", large);
    writeFile(sources / "empty", "");
    ASSERT_EQ(::mkfifo((sources / "a pipe").c_str(), 0600), 0);
    struct Case {
        std::string source;
        bool copied;
    };
    std::vector<Case> const cases = {
        {"large", true},     {"empty", true},  {"missing", false},
        {"a folder", false}, {"a pipe", false}, {"/dev/zero", false},
    };
    for (Case const& c : cases) {
        fs::path const target = folder.path() / "chart.zyl4chart";
        writeFile(target, "old");
        fs::path const source = c.source[0] == '/' ? fs::path(c.source) : sources / c.source;
        std::string error = "stale";
        EXPECT_EQ(copyToFile(source.string(), target.string(), error), c.copied) << c.source;
        EXPECT_EQ(error.empty(), c.copied) << c.source << ": " << error;
        if (!c.copied) {
            EXPECT_NE(error.find(source.string()), std::string::npos) << c.source << ": " << error;
        }
        EXPECT_EQ(readFile(target), c.copied ? readFile(source) : "old") << c.source;
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"chart.zyl4chart", "sources"})) << c.source;
    }
    // A disk that cannot hold the copy leaves the old file.
    std::string error;
    {
        FullDisk const full(4096);
        ASSERT_TRUE(full.held());
        EXPECT_FALSE(copyToFile((sources / "large").string(), (folder.path() / "chart.zyl4chart").string(), error));
    }
    EXPECT_EQ(readFile(folder.path() / "chart.zyl4chart"), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"chart.zyl4chart", "sources"}));
    // A target the writer refuses keeps its contents, and the message names it.
    EXPECT_FALSE(copyToFile((sources / "large").string(), (folder.path() / "sources").string(), error));
    EXPECT_NE(error.find("sources"), std::string::npos) << error;
    EXPECT_FALSE(copyToFile((sources / "large").string(), (folder.path() / "gone" / "x").string(), error));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"chart.zyl4chart", "sources"}));
}

// ---------------------------------------------------------------- copyToNewFile, moveToNewPath

namespace {

std::vector<std::string> namesIn(fs::path const& folder)
{
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the move in a traced child whose rename of the source is answered as a rename between two
// file systems is; before runs first, in the child.
bool moveAcross(SyscallTrace& trace, fs::path const& source, fs::path const& target,
                std::function<void()> const& before = {})
{
    return trace.run(
        [&](std::string& report) {
            if (before)
                before();
            return moveToNewPath(source.string(), target.string(), report);
        },
        [&](SyscallTrace::Call const& call) {
            return call.kind == SyscallTrace::Kind::Rename && call.path == source.string();
        },
        SyscallTrace::Action::Fail, EXDEV);
}

// The first call from `from` on that takes the source's name away: its removal, or a rename of it
// to anywhere but the target; calls().size() when there is none.
std::size_t sourceLeaves(SyscallTrace const& trace, fs::path const& source, fs::path const& target,
                         std::size_t from = 0)
{
    std::vector<SyscallTrace::Call> const& calls = trace.calls();
    for (std::size_t i = from; i < calls.size(); ++i) {
        SyscallTrace::Call const& call = calls[i];
        if (call.path == source.string() &&
            (call.kind == SyscallTrace::Kind::Remove ||
             (call.kind == SyscallTrace::Kind::Rename && call.target != target.string())))
            return i;
    }
    return calls.size();
}

} // namespace

// A new file's copy never takes the place of what has the name, a link included; it keeps the
// source's permissions, and what it refuses it names.
TEST(CopyToNewFile, CopiesOnlyWhereTheNameIsFree)
{
    TempFolder folder;
    fs::path const source = folder.path() / "source.fit";
    std::string const bytes = randomBytes((std::size_t(1) << 17) + 5, 11);
    writeFile(source, bytes);
    ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
    fs::path const target = folder.path() / "copy.fit";
    std::string error = "stale";
    ASSERT_TRUE(copyToNewFile(source.string(), target.string(), error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));

    fs::create_symlink(folder.path() / "nowhere", folder.path() / "link.fit");
    for (char const* taken : {"copy.fit", "link.fit"}) {
        writeFile(source, "newer");
        fs::path const at = folder.path() / taken;
        EXPECT_FALSE(copyToNewFile(source.string(), at.string(), error)) << taken;
        EXPECT_NE(error.find(at.string()), std::string::npos) << taken << ": " << error;
        EXPECT_NE(error.find("already exists"), std::string::npos) << taken << ": " << error;
    }
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_FALSE(fs::exists(folder.path() / "nowhere"));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"copy.fit", "link.fit", "source.fit"}));
}

// A new file's copy whose folder cannot be synced is not known to outlive a power cut: it fails,
// naming the folder, and takes its name back, so that nobody takes the name for one in use.
TEST(CopyToNewFile, AFolderThatCannotBeSyncedLeavesNoCopy)
{
    TempFolder folder;
    fs::create_directories(folder.path() / "fail");
    fs::path const source = folder.path() / "ride.fit";
    fs::path const target = folder.path() / "fail" / "ride.fit";
    writeFile(source, "ride");
    std::string const fail = realPath(target.parent_path());
    SyscallTrace trace;
    bool const traced = trace.run(
        [&](std::string& report) { return copyToNewFile(source.string(), target.string(), report); },
        [&](SyscallTrace::Call const& call) { return call.kind == SyscallTrace::Kind::Sync && call.path == fail; },
        SyscallTrace::Action::Fail, EIO);
    if (!traced)
        GTEST_SKIP() << trace.why();
    EXPECT_FALSE(trace.succeeded());
    EXPECT_EQ(trace.why(), "");
    EXPECT_NE(trace.report().find(target.parent_path().string()), std::string::npos) << trace.report();
    EXPECT_TRUE(namesIn(target.parent_path()).empty());
    EXPECT_EQ(readFile(source), "ride");
}

// A move across file systems deletes its source only once the copy outlives a power cut: the
// copy's bytes on disk before it takes its name, its folder on disk after, and then the source goes.
TEST(MoveToNewPath, AcrossFileSystemsTheCopyAndItsFolderAreOnDiskBeforeTheSourceGoes)
{
    TempFolder folder;
    fs::create_directories(folder.path() / "Import" / "fail");
    fs::path const source = folder.path() / "Import" / "ride.fit";
    fs::path const target = folder.path() / "Import" / "fail" / "ride.fit";
    std::string const bytes = randomBytes((std::size_t(1) << 17) + 3, 7);
    writeFile(source, bytes);
    ASSERT_EQ(::chmod(source.c_str(), 0640), 0);

    SyscallTrace trace;
    if (!moveAcross(trace, source, target))
        GTEST_SKIP() << trace.why();
    ASSERT_TRUE(trace.succeeded()) << trace.report() << trace.why();
    EXPECT_EQ(readFile(target), bytes);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{"ride.fit"});

    std::size_t const size = trace.calls().size();
    std::size_t const refused = trace.find(SyscallTrace::Kind::Rename, target.string());
    ASSERT_LT(refused, size);
    EXPECT_EQ(trace.calls()[refused].result, -EXDEV);
    std::size_t const placed = trace.find(SyscallTrace::Kind::Rename, target.string(), refused + 1);
    ASSERT_LT(placed, size) << "the copy did not take its name in one rename";
    EXPECT_EQ(trace.calls()[placed].result, 0);
    EXPECT_LT(trace.find(SyscallTrace::Kind::Sync, realPath(trace.calls()[placed].path)), placed)
        << "the copy's bytes were not on disk when it took its name";
    std::size_t const folderSynced = trace.find(SyscallTrace::Kind::Sync, realPath(target.parent_path()), placed);
    ASSERT_LT(folderSynced, size) << "the copy's folder was not synced";
    std::size_t const removed = sourceLeaves(trace, source, target);
    ASSERT_LT(removed, size);
    EXPECT_GT(removed, folderSynced) << "the source went before its copy was on disk";
    EXPECT_EQ(namesIn(source.parent_path()), std::vector<std::string>{"fail"});
}

// A move across file systems that cannot be made whole leaves the source where it was, and
// nothing beside the target.
TEST(MoveToNewPath, AFailedMoveAcrossFileSystemsLeavesTheSource)
{
    struct Case {
        char const* what;
        // Makes the source; the target is "fail/ride.fit".
        std::function<void(fs::path const& source)> make;
        // Runs in the child before the move.
        std::function<void()> before;
    };
    std::string const bytes = randomBytes(70000, 3);
    std::vector<Case> const cases = {
        {"a disk that cannot hold the copy", [&](fs::path const& source) { writeFile(source, bytes); },
         [] {
             // Never undone: the child ends with the move.
             static FullDisk const full(4096);
         }},
        {"a folder",
         [&](fs::path const& source) {
             fs::create_directories(source);
             writeFile(source / "inside", bytes);
         },
         {}},
        {"a link",
         [&](fs::path const& source) {
             writeFile(source.parent_path() / "linked", bytes);
             fs::create_symlink(source.parent_path() / "linked", source);
         },
         {}},
    };
    for (Case const& c : cases) {
        TempFolder folder;
        fs::create_directories(folder.path() / "fail");
        fs::path const source = folder.path() / "ride.fit";
        fs::path const target = folder.path() / "fail" / "ride.fit";
        c.make(source);
        std::vector<std::string> const before = folder.names();
        SyscallTrace trace;
        if (!moveAcross(trace, source, target, c.before))
            GTEST_SKIP() << trace.why();
        EXPECT_FALSE(trace.succeeded()) << c.what;
        EXPECT_EQ(trace.why(), "") << c.what;
        EXPECT_TRUE(trace.report().find(source.string()) != std::string::npos ||
                    trace.report().find(target.string()) != std::string::npos)
            << c.what << ": " << trace.report();
        EXPECT_EQ(folder.names(), before) << c.what;
        EXPECT_TRUE(namesIn(folder.path() / "fail").empty()) << c.what;
        EXPECT_EQ(sourceLeaves(trace, source, target), trace.calls().size()) << c.what;
        fs::path const file = fs::is_directory(fs::symlink_status(source)) ? source / "inside" : source;
        EXPECT_EQ(readFile(file), bytes) << c.what;
    }
}

// Within one file system a move is one rename, of a file or a folder, and never replaces what
// has the name.
TEST(MoveToNewPath, WithinAFileSystemMovesRenameAndKeepWhatHasTheName)
{
    TempFolder folder;
    writeFile(folder.path() / "a.fit", "a");
    fs::create_directories(folder.path() / "Rider" / "Charts");
    writeFile(folder.path() / "Rider" / "Charts" / "x.zyl4chart", "x");
    std::string error = "stale";
    ASSERT_TRUE(moveToNewPath((folder.path() / "a.fit").string(), (folder.path() / "b.fit").string(), error));
    EXPECT_EQ(error, "");
    ASSERT_TRUE(moveToNewPath((folder.path() / "Rider").string(), (folder.path() / "Rider_Ria").string(), error));
    EXPECT_EQ(readFile(folder.path() / "Rider_Ria" / "Charts" / "x.zyl4chart"), "x");

    writeFile(folder.path() / "c.fit", "c");
    EXPECT_FALSE(moveToNewPath((folder.path() / "c.fit").string(), (folder.path() / "b.fit").string(), error));
    EXPECT_NE(error.find((folder.path() / "b.fit").string()), std::string::npos) << error;
    EXPECT_EQ(readFile(folder.path() / "b.fit"), "a");
    EXPECT_EQ(readFile(folder.path() / "c.fit"), "c");
    EXPECT_FALSE(moveToNewPath((folder.path() / "missing.fit").string(), (folder.path() / "d.fit").string(), error));
    EXPECT_NE(error.find("missing.fit"), std::string::npos) << error;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Rider_Ria", "b.fit", "c.fit"}));
}

// A source that another program removed once it was copied, before the move removes it: the copy
// is then the file's one place, and stays; the move counts as made.
TEST(MoveToNewPath, AcrossFileSystemsTheCopyStaysWhenTheSourceIsGoneMeanwhile)
{
    TempFolder folder;
    fs::create_directories(folder.path() / "Import" / "fail");
    fs::path const source = folder.path() / "Import" / "ride.fit";
    fs::path const target = folder.path() / "Import" / "fail" / "ride.fit";
    std::string const bytes = randomBytes(70001, 5);
    writeFile(source, bytes);

    SyscallTrace trace;
    bool const traced = trace.run(
        [&](std::string& report) { return moveToNewPath(source.string(), target.string(), report); },
        [&, refused = false](SyscallTrace::Call const& call) mutable {
            bool const rename = call.kind == SyscallTrace::Kind::Rename && call.path == source.string();
            bool const removal = call.kind == SyscallTrace::Kind::Remove && call.path == source.string();
            if (refused && (removal || (rename && call.target != target.string()))) {
                std::error_code ec;
                fs::remove(source, ec);
            }
            bool const first = rename && !refused;
            refused = refused || rename;
            return first;
        },
        SyscallTrace::Action::Fail, EXDEV);
    if (!traced)
        GTEST_SKIP() << trace.why();
    EXPECT_TRUE(trace.succeeded()) << trace.report() << trace.why();
    std::size_t const removed = sourceLeaves(trace, source, target, 1);
    ASSERT_LT(removed, trace.calls().size());
    EXPECT_EQ(trace.calls()[removed].result, -ENOENT);
    EXPECT_EQ(readFile(target), bytes) << "the copy is the only one left";
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(namesIn(source.parent_path()), std::vector<std::string>{"fail"});
}

namespace {

// Another program makes a new file at the source's name, as cp -p or rsync -t does: the source
// goes, and a file of the bytes given, the source's size, takes its name, with the source's time
// or a later one. ext4 hands a freed inode number to the next new file of the folder, so a few
// are made to give the new file the source's number where that number is free.
void remakeAtName(fs::path const& source, std::string const& bytes, bool sameTime)
{
    struct stat old {};
    ASSERT_EQ(::lstat(source.c_str(), &old), 0);
    ASSERT_EQ(static_cast<std::size_t>(old.st_size), bytes.size());
    fs::remove(source);
    std::vector<fs::path> made;
    for (int i = 0; i < 16; ++i) {
        made.push_back(source.parent_path() / ("new-" + std::to_string(i)));
        writeFile(made.back(), bytes);
        struct stat status {};
        if (::lstat(made.back().c_str(), &status) == 0 && status.st_ino == old.st_ino)
            break;
    }
    struct timespec times[2] = {old.st_atim, old.st_mtim};
    if (!sameTime)
        times[1].tv_sec += 7;
    ASSERT_EQ(::utimensat(AT_FDCWD, made.back().c_str(), times, 0), 0);
    fs::rename(made.back(), source);
    made.pop_back();
    for (fs::path const& spare : made)
        fs::remove(spare);
}

} // namespace

// Between the copy of a move across file systems and the source's removal, the person or the
// import puts another file at the source's name, or writes to the source: only the file copied,
// as it was copied, goes. Another file at the name stays, and the copy stays as the moved file's
// one place, also where the new file was made after the source went, with the source's size and
// time or another time; a source written to stays whole, and the copy, which lacks the new bytes,
// goes. The same holds where the source cannot be put aside before it goes.
TEST(MoveToNewPath, AcrossFileSystemsOnlyTheFileCopiedGoes)
{
    struct Case {
        char const* what;
        // Where the second file system is: a rename answered EXDEV, or a real one (/dev/shm)
        // holding the source's folder or the target's.
        enum { Faked, SourceApart, TargetApart } devices;
        // Done to the source once its copy is on disk, before the move goes on.
        enum { Replaced, WrittenTo, RemadeAlike, RemadeLater } meanwhile;
        // The rename that puts the source aside fails.
        bool asideRefused = false;
    };
    Case const cases[] = {
        {"another file put at the source's name", Case::Faked, Case::Replaced},
        {"the source written to", Case::Faked, Case::WrittenTo},
        {"another file put at the source's name, across two real file systems", Case::SourceApart, Case::Replaced},
        {"a new file of the source's size and time", Case::Faked, Case::RemadeAlike},
        {"a new file of the source's size and another time", Case::Faked, Case::RemadeLater},
        {"a new file of the source's size and time, across two real file systems", Case::TargetApart,
         Case::RemadeAlike},
        {"a new file of the source's size and another time, across two real file systems", Case::TargetApart,
         Case::RemadeLater},
        {"a new file of the source's size and time, the source not put aside", Case::TargetApart, Case::RemadeAlike,
         true},
    };
    std::string const bytes = randomBytes(70003, 9);
    std::string const others = randomBytes(4099, 10);
    std::string const alike = randomBytes(bytes.size(), 12);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::optional<TempFolder> apart;
        if (c.devices != Case::Faked) {
            struct stat shm {};
            struct stat here {};
            if (::stat("/dev/shm", &shm) != 0 || ::stat(folder.path().c_str(), &here) != 0 ||
                shm.st_dev == here.st_dev) {
                std::cout << "/dev/shm is not a file system apart from " << folder.path()
                          << ": the case of " << c.what << " is skipped\n";
                continue;
            }
            apart.emplace("/dev/shm");
        }
        fs::path const sourceFolder = c.devices == Case::SourceApart ? apart->path() : folder.path();
        fs::path const source = sourceFolder / "ride.fit";
        fs::path const target = (c.devices == Case::TargetApart ? apart->path() : folder.path()) / "fail" / "ride.fit";
        fs::create_directories(target.parent_path());
        writeFile(source, bytes);
        writeFile(sourceFolder / "other.fit", others);
        std::string const targetFolder = realPath(target.parent_path());
        std::string const put = c.meanwhile == Case::Replaced ? others : alike;

        SyscallTrace trace;
        bool const traced = trace.run(
            [&](std::string& report) { return moveToNewPath(source.string(), target.string(), report); },
            [&, placed = false, done = false](SyscallTrace::Call const& call) mutable {
                if (call.kind == SyscallTrace::Kind::Rename && call.target == target.string())
                    placed = call.path != source.string();
                // The copy has its name and its folder goes to disk: the source is still there.
                if (placed && !done && call.kind == SyscallTrace::Kind::Sync && call.path == targetFolder) {
                    done = true;
                    if (c.meanwhile == Case::Replaced) {
                        fs::rename(sourceFolder / "other.fit", source);
                    } else if (c.meanwhile == Case::WrittenTo) {
                        std::ofstream out(source, std::ios::binary | std::ios::app);
                        out << "more";
                    } else {
                        remakeAtName(source, alike, c.meanwhile == Case::RemadeAlike);
                    }
                }
                bool const renamed = call.kind == SyscallTrace::Kind::Rename && call.path == source.string();
                if (c.devices == Case::Faked)
                    return renamed && call.target == target.string();
                return c.asideRefused && renamed && call.target != target.string();
            },
            SyscallTrace::Action::Fail, c.asideRefused ? EACCES : EXDEV);
        if (!traced)
            GTEST_SKIP() << trace.why();
        if (c.devices == Case::Faked) {
            std::size_t const refused = trace.find(SyscallTrace::Kind::Rename, target.string());
            ASSERT_LT(refused, trace.calls().size());
            ASSERT_EQ(trace.calls()[refused].result, -EXDEV);
        }
        if (c.asideRefused) {
            std::size_t const refused = sourceLeaves(trace, source, target);
            ASSERT_LT(refused, trace.calls().size());
            ASSERT_EQ(trace.calls()[refused].result, -EACCES);
        }
        if (c.meanwhile != Case::WrittenTo) {
            EXPECT_TRUE(trace.succeeded()) << trace.report() << trace.why();
            EXPECT_TRUE(readFile(source) == put) << "the file put at the source's name was not left alone";
            EXPECT_TRUE(readFile(target) == bytes) << "the copy did not stay";
        } else {
            EXPECT_FALSE(trace.succeeded());
            EXPECT_NE(trace.report().find(source.string()), std::string::npos) << trace.report();
            EXPECT_TRUE(readFile(source) == bytes + "more") << "the source written to did not stay whole";
            EXPECT_TRUE(namesIn(target.parent_path()).empty()) << "a stale copy stayed";
        }
        std::vector<std::string> expected = {"ride.fit"};
        if (c.meanwhile != Case::Replaced)
            expected.push_back("other.fit");
        if (target.parent_path().parent_path() == sourceFolder)
            expected.push_back("fail");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(sourceFolder), expected);
    }
}

namespace {

bool writeAllTo(int fd, std::string const& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t const n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether /proc/locks shows a lease on the file's inode that a writer's open is breaking.
bool leaseBreaking(ino_t inode)
{
    std::ifstream locks("/proc/locks");
    std::string const number = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("LEASE") != std::string::npos && line.find("BREAKING") != std::string::npos &&
            line.find(number) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Another program opens the source of a move across file systems for writing while it is
// copied, and writes on after the move: were the source removed, what it wrote would go into a
// removed file. The source stays with every byte, the copy goes, and the move says it did not
// move: whether the writer opened it as the copy was written, once the copy had its name, or as
// the move was deciding (its open then waits until the move has decided).
TEST(MoveToNewPath, AcrossFileSystemsASourceThatAProgramOpensForWritingStaysWithEveryByte)
{
    struct Case {
        char const* what;
        enum { CopyWritten, CopyPlaced, Deciding } when;
    };
    Case const cases[] = {
        {"opened as the copy is written", Case::CopyWritten},
        {"opened once the copy has its name", Case::CopyPlaced},
        {"opened as the move decides", Case::Deciding},
    };
    std::string const bytes = randomBytes(70005, 13);
    std::string const more = randomBytes(4096, 14);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::string const why = noLeasesIn(folder.path().string());
        if (!why.empty())
            GTEST_SKIP() << why;
        fs::create_directories(folder.path() / "Import" / "fail");
        fs::path const source = folder.path() / "Import" / "ride.fit";
        fs::path const target = folder.path() / "Import" / "fail" / "ride.fit";
        writeFile(source, bytes);
        struct stat sourceStatus {};
        ASSERT_EQ(::stat(source.c_str(), &sourceStatus), 0);
        std::string const copyFolder = realPath(target.parent_path()) + "/";
        // The writer: this process, or for the open that waits, a child of its own.
        int writing = -1;
        std::unique_ptr<WritingChild> child;
        bool waited = false;

        SyscallTrace trace;
        bool const traced = trace.run(
            [&](std::string& report) { return moveToNewPath(source.string(), target.string(), report); },
            [&](SyscallTrace::Call const& call) {
                bool const renamed = call.kind == SyscallTrace::Kind::Rename && call.path == source.string();
                bool opens = false;
                if (c.when == Case::CopyWritten)
                    opens = call.kind == SyscallTrace::Kind::Write && call.path.rfind(copyFolder, 0) == 0;
                else if (c.when == Case::CopyPlaced)
                    opens = call.kind == SyscallTrace::Kind::Rename && call.target == target.string() &&
                            call.path != source.string();
                else
                    opens = renamed && call.target != target.string();
                if (opens && writing < 0 && !child) {
                    if (c.when != Case::Deciding) {
                        writing = ::open(source.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                    } else {
                        // The move holds its lease now: the child's open waits for it.
                        child = std::make_unique<WritingChild>(source.string(), more, 1024);
                        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                        while (!(waited = leaseBreaking(sourceStatus.st_ino)) && !child->ended() &&
                               std::chrono::steady_clock::now() < deadline)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
                return renamed && call.target == target.string();
            },
            SyscallTrace::Action::Fail, EXDEV);
        if (!traced)
            GTEST_SKIP() << trace.why();
        if (c.when == Case::Deciding) {
            ASSERT_TRUE(child && child->started());
            EXPECT_TRUE(waited) << "the writer's open did not wait for the move's lease";
            EXPECT_TRUE(child->opened());
            EXPECT_TRUE(child->finish()) << "an open or a write of the writer failed";
        } else {
            ASSERT_GE(writing, 0) << "the writer did not open the source";
            EXPECT_TRUE(writeAllTo(writing, more));
            EXPECT_EQ(::close(writing), 0);
        }
        EXPECT_EQ(trace.why(), "");
        EXPECT_FALSE(trace.succeeded()) << "the move counts a source still written as moved";
        EXPECT_NE(trace.report().find(source.string()), std::string::npos) << trace.report();
        EXPECT_NE(trace.report().find("still writing"), std::string::npos) << trace.report();
        EXPECT_TRUE(readFile(source) == bytes + more) << "bytes the writer wrote were lost";
        EXPECT_TRUE(namesIn(target.parent_path()).empty()) << "the copy stayed";
        EXPECT_EQ(namesIn(source.parent_path()), (std::vector<std::string>{"fail", "ride.fit"}));
    }
}

// Within one file system the folder a move left and the folder it reached are both on disk
// before the move is done: a trashed workout does not come back, a moved file does not stand in
// its old place after a power cut.
TEST(MoveToNewPath, WithinAFileSystemBothFoldersAreSynced)
{
    struct Case {
        char const* what;
        char const* from;
        char const* to;
    };
    Case const cases[] = {
        {"a file into the fail folder", "Import/ride.fit", "Import/fail/ride.fit"},
        {"a workout into the athlete's trash", "Rider/2019/ride.zyl4", "Rider/Trash/ride.zyl4"},
        {"an athlete's folder renamed", "Rider", "Rider_Ria"},
        {"a file renamed in its folder", "Import/a.fit", "Import/b.fit"},
    };
    for (Case const& c : cases) {
        TempFolder folder;
        fs::create_directories(folder.path() / "Import" / "fail");
        fs::create_directories(folder.path() / "Rider" / "2019");
        fs::create_directories(folder.path() / "Rider" / "Trash");
        for (char const* file : {"Import/ride.fit", "Import/a.fit", "Rider/2019/ride.zyl4"})
            writeFile(folder.path() / file, file);
        fs::path const from = folder.path() / c.from;
        fs::path const to = folder.path() / c.to;
        SyscallTrace trace;
        if (!trace.run([&](std::string& report) { return moveToNewPath(from.string(), to.string(), report); }))
            GTEST_SKIP() << trace.why();
        ASSERT_TRUE(trace.succeeded()) << c.what << ": " << trace.report() << trace.why();
        EXPECT_FALSE(fs::exists(from)) << c.what;
        EXPECT_TRUE(fs::exists(to)) << c.what;
        std::size_t const renamed = trace.find(SyscallTrace::Kind::Rename, to.string());
        ASSERT_LT(renamed, trace.calls().size()) << c.what;
        EXPECT_EQ(trace.calls()[renamed].result, 0) << c.what;
        for (fs::path const& side : {from.parent_path(), to.parent_path()})
            EXPECT_LT(trace.find(SyscallTrace::Kind::Sync, realPath(side), renamed), trace.calls().size())
                << c.what << ": " << side << " was not synced after the move";
    }
}

// ---------------------------------------------------------------- removeAbandonedTemporaries

namespace {

// The number of a process that has ended: a child that exits at once and is reaped.
pid_t endedProcess()
{
    pid_t const child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    EXPECT_GT(child, 0);
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return child;
}

std::string temporaryName(long pid, unsigned n)
{
    return ".zyl4-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

} // namespace

TEST(AbandonedTemporaries, OnlyThoseOfEndedProcessesGo)
{
    TempFolder store;
    TempFolder outside;
    long const dead = endedProcess();
    long const live = ::getpid();
    ASSERT_NE(::kill(pid_t(dead), 0), 0) << "the ended process still runs";
    std::string const deadName = temporaryName(dead, 7);
    std::string const d = std::to_string(dead);

    struct Case {
        std::string path; // below the store
        bool goes;
    };
    std::vector<Case> const cases = {
        {deadName, true},
        {"Smith_John/" + temporaryName(dead, 0), true},
        {"Smith_John/2026/" + temporaryName(dead, 4294967295u), true},
        {"Import/fail/" + temporaryName(dead, 12), true},
        {temporaryName(live, 3), false},
        {"Smith_John/2026/" + temporaryName(live, 0), false},
        // Names that are not exactly the writer's.
        {"zyl4-" + d + "-1.tmp", false},
        {".zyl4-" + d + "-1.tmp.zyl4", false},
        {".zyl4-" + d + "-1.tmpx", false},
        {".zyl4-" + d + ".tmp", false},
        {".zyl4-" + d + "-.tmp", false},
        {".zyl4--1.tmp", false},
        {".zyl4-" + d + "-x.tmp", false},
        {".zyl4-" + d + "-01.tmp", false},
        {".zyl4-0" + d + "-1.tmp", false},
        {".zyl4-+" + d + "-1.tmp", false},
        {".ZYL4-" + d + "-1.tmp", false},
        {".zyl4-" + d + "-1-2.tmp", false},
        {"Smith_John/2026/ride.zyl4", false},
        {"Smith_John/2026/ride.zyl4.fit", false},
        // A copy's temporaries: of an ended run, of this one, and names that are not a copy's.
        {"Import/.zyl4-copy-" + d + "-aB3xYz", true},
        {"Import/.zyl4-copy-" + std::to_string(live) + "-aB3xYz", false},
        {"Import/.zyl4-copy-aB3xYz", false},
        {"Import/.zyl4-copy-" + d + "-aB3xY", false},
        {"Import/.zyl4-copy-" + d + "-aB3x.z", false},
        {"Import/.zyl4-copy--aB3xYz", false},
        {"Import/.zyl4-copy-0" + d + "-aB3xYz", false},
    };
    for (Case const& c : cases) {
        fs::create_directories((store.path() / c.path).parent_path());
        writeFile(store.path() / c.path, "bytes");
    }
    // A folder of the name, and links of the name or into another folder, are no files of ours.
    fs::create_directories(store.path() / "Library" / temporaryName(dead, 1));
    writeFile(outside.path() / deadName, "elsewhere");
    fs::create_symlink(outside.path(), store.path() / "Linked");
    fs::create_symlink(outside.path() / deadName, store.path() / "Library" / temporaryName(dead, 2));
    // A save of this process under way.
    VXUnsyncedFile saving;
    std::string error;
    ASSERT_TRUE(writeFileUnsynced((store.path() / "Smith_John" / "Smith_John.zyl4athlete").string(), "athlete",
                                  saving, error))
        << error;

    EXPECT_EQ(removeAbandonedTemporaries(store.path().string()), 5u);
    for (Case const& c : cases)
        EXPECT_EQ(fs::exists(store.path() / c.path), !c.goes) << c.path;
    EXPECT_TRUE(fs::is_directory(store.path() / "Library" / temporaryName(dead, 1)));
    EXPECT_TRUE(fs::is_symlink(store.path() / "Library" / temporaryName(dead, 2)));
    EXPECT_EQ(readFile(outside.path() / deadName), "elsewhere");
    ASSERT_TRUE(commitFile(saving, error)) << error;
    EXPECT_EQ(readFile(store.path() / "Smith_John" / "Smith_John.zyl4athlete"), "athlete");

    // Nothing is left to remove, and a folder that is missing or no folder has nothing.
    EXPECT_EQ(removeAbandonedTemporaries(store.path().string()), 0u);
    EXPECT_EQ(removeAbandonedTemporaries((store.path() / "missing").string()), 0u);
    EXPECT_EQ(removeAbandonedTemporaries((store.path() / "Smith_John/2026/ride.zyl4").string()), 0u);
    EXPECT_TRUE(fs::exists(store.path() / "Smith_John/2026/ride.zyl4"));
}

TEST(AbandonedTemporaries, TheWalkIsBoundedInDepth)
{
    TempFolder store;
    long const dead = endedProcess();
    // Folders within the bound are swept; the store's deepest (athlete, year) are far inside it.
    fs::path shallow = store.path();
    for (int level = 0; level < 8; ++level)
        shallow /= "f";
    fs::path deep = shallow / "g" / "h" / "i";
    fs::create_directories(deep);
    writeFile(shallow / temporaryName(dead, 1), "x");
    writeFile(deep / temporaryName(dead, 2), "x");
    EXPECT_EQ(removeAbandonedTemporaries(store.path().string()), 1u);
    EXPECT_FALSE(fs::exists(shallow / temporaryName(dead, 1)));
    EXPECT_TRUE(fs::exists(deep / temporaryName(dead, 2)));
}

namespace {

std::string movingName(long pid, unsigned n, std::string const& name)
{
    return ".zyl4-moving-" + std::to_string(pid) + "-" + std::to_string(n) + (name.empty() ? "" : "-" + name);
}

std::vector<std::string> hiddenMovesIn(fs::path const& folder)
{
    std::vector<std::string> names;
    for (std::string const& name : namesIn(folder))
        if (name.starts_with(".zyl4-moving-"))
            names.push_back(name);
    return names;
}

} // namespace

// What a cut move left in a store, as the start finds it: a source of an ended run goes back to
// its name where that is free, else stays; every one is told. A running process's stays untold,
// and no name that is not exactly a move's is touched.
TEST(AbandonedTemporaries, SourcesThatCutMovesPutAsideGoBackToTheirNames)
{
    TempFolder store;
    long const dead = endedProcess();
    long const live = ::getpid();
    ASSERT_NE(::kill(pid_t(dead), 0), 0) << "the ended process still runs";
    std::string const d = std::to_string(dead);

    struct Case {
        std::string aside; // below the store
        std::string name;  // the name it goes back to, or "" where it stays
        bool told;
    };
    std::vector<Case> const cases = {
        {"Import/" + movingName(dead, 7, "Smith_John_2011_03_04_05_06_07.fit"), "Import/Smith_John_2011_03_04_05_06_07.fit",
         true},
        {"Import/" + movingName(dead, 0, "a-b-c.fit"), "Import/a-b-c.fit", true},
        {"Smith_John/2026/" + movingName(dead, 4294967295u, "ride.zyl4"), "Smith_John/2026/ride.zyl4", true},
        // Its name was taken meanwhile (a newer file of the person's), or is not in the hidden name.
        {"Import/" + movingName(dead, 8, "taken.fit"), "", true},
        {"Import/" + movingName(dead, 9, ""), "", true},
        // This process is moving it still.
        {"Import/" + movingName(live, 1, "mine.fit"), "", false},
        // Names that are not exactly a move's.
        {"Import/.zyl4-moving-" + d + "-01-x.fit", "", false},
        {"Import/.zyl4-moving-0" + d + "-1-x.fit", "", false},
        {"Import/.zyl4-moving--1-x.fit", "", false},
        {"Import/.zyl4-moving-" + d + "-1-", "", false},
        {"Import/.zyl4-moving-" + d + "-1-..", "", false},
        {"Import/.zyl4-moving-" + d, "", false},
        {"Import/.zyl4-moving-" + d + "-x-y.fit", "", false},
        {"Import/.ZYL4-moving-" + d + "-1-y.fit", "", false},
    };
    fs::create_directories(store.path() / "Import");
    fs::create_directories(store.path() / "Smith_John" / "2026");
    writeFile(store.path() / "Import" / "taken.fit", "newer");
    for (Case const& c : cases)
        writeFile(store.path() / c.aside, c.aside);
    // A folder and a link of a move's name are no file of one.
    fs::create_directories(store.path() / "Import" / movingName(dead, 20, "folder.fit"));
    fs::create_symlink(store.path() / "Import" / "taken.fit", store.path() / "Import" / movingName(dead, 21, "link.fit"));

    std::vector<VXCutMove> moves;
    EXPECT_EQ(removeAbandonedTemporaries(store.path().string(), &moves), 0u);
    std::size_t told = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.aside);
        if (!c.name.empty()) {
            EXPECT_FALSE(fs::exists(store.path() / c.aside));
            EXPECT_EQ(readFile(store.path() / c.name), c.aside);
        } else {
            EXPECT_EQ(readFile(store.path() / c.aside), c.aside);
        }
        auto const it = std::find_if(moves.begin(), moves.end(), [&](VXCutMove const& move) {
            return move.aside == (store.path() / c.aside).string();
        });
        ASSERT_EQ(it != moves.end(), c.told);
        if (!c.told)
            continue;
        ++told;
        EXPECT_EQ(it->putBack, !c.name.empty());
        if (!c.name.empty())
            EXPECT_EQ(it->name, (store.path() / c.name).string());
    }
    EXPECT_EQ(moves.size(), told);
    EXPECT_EQ(readFile(store.path() / "Import" / "taken.fit"), "newer");
    auto const taken = std::find_if(moves.begin(), moves.end(), [](VXCutMove const& move) {
        return move.aside.ends_with("taken.fit");
    });
    ASSERT_NE(taken, moves.end());
    EXPECT_EQ(taken->name, (store.path() / "Import" / "taken.fit").string());
    EXPECT_EQ(taken->failure, EEXIST);
    EXPECT_TRUE(fs::is_directory(store.path() / "Import" / movingName(dead, 20, "folder.fit")));
    EXPECT_TRUE(fs::is_symlink(store.path() / "Import" / movingName(dead, 21, "link.fit")));

    // Without the list, as for a folder with no moves of the store, the sources stay.
    writeFile(store.path() / "Import" / movingName(dead, 30, "later.fit"), "later");
    EXPECT_EQ(removeAbandonedTemporaries(store.path().string()), 0u);
    EXPECT_EQ(readFile(store.path() / "Import" / movingName(dead, 30, "later.fit")), "later");
}

// A run killed between a move's putting its source aside and removing it, as a `kill -9` cuts
// it: the copy is at the target and the source under the hidden name. The next start's sweep puts
// the source back under its name and leaves no hidden copy. A source written to during the copy,
// whose name a newer file took before it could go back, stays and is told.
TEST(MoveToNewPath, ASourceThatAKilledMoveLeftAsideGoesBackAtTheNextSweep)
{
    struct Case {
        char const* what;
        std::string name;
        enum { Killed, WrittenToAndReplaced } cut;
        bool putBack;
    };
    Case const cases[] = {
        {"killed before the removal", "Smith_John_2011_03_04_05_06_07.fit", Case::Killed, true},
        // A name that the hidden name cannot hold as well: the move is made all the same.
        {"killed before the removal, a name too long to carry", std::string(240, 'r') + ".fit", Case::Killed, false},
        {"written to, and a newer file at its name", "Smith_John_2011_03_04_05_06_08.fit",
         Case::WrittenToAndReplaced, false},
    };
    std::string const bytes = randomBytes(70011, 21);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // A kill ends the traced run, so no rename is refused there: the source is on a file
        // system of its own (/dev/shm).
        std::optional<TempFolder> apart;
        if (c.cut == Case::Killed) {
            struct stat shm {};
            struct stat here {};
            if (::stat("/dev/shm", &shm) != 0 || ::stat(folder.path().c_str(), &here) != 0 ||
                shm.st_dev == here.st_dev) {
                std::cout << "/dev/shm is not a file system apart from " << folder.path() << ": the case "
                          << c.what << " is skipped\n";
                continue;
            }
            apart.emplace("/dev/shm");
        }
        fs::path const store = apart ? apart->path() : folder.path();
        fs::path const import = store / "Import";
        fs::create_directories(import);
        fs::create_directories(folder.path() / "fail");
        fs::path const source = import / c.name;
        fs::path const target = folder.path() / "fail" / c.name;
        writeFile(source, bytes);
        std::string const targetFolder = realPath(target.parent_path());

        SyscallTrace trace;
        bool const traced = trace.run(
            [&](std::string& report) { return moveToNewPath(source.string(), target.string(), report); },
            [&, placed = false, written = false](SyscallTrace::Call const& call) mutable {
                bool const asideCall = call.path.find("/.zyl4-moving-") != std::string::npos;
                if (c.cut == Case::Killed)
                    return call.kind == SyscallTrace::Kind::Remove && asideCall;
                if (call.kind == SyscallTrace::Kind::Rename && call.target == target.string())
                    placed = call.path != source.string();
                if (placed && !written && call.kind == SyscallTrace::Kind::Sync && call.path == targetFolder) {
                    written = true;
                    std::ofstream out(source, std::ios::binary | std::ios::app);
                    out << "more";
                }
                // The person saves a newer file under the name while the source is aside.
                if (call.kind == SyscallTrace::Kind::Rename && asideCall && call.target == source.string())
                    writeFile(source, "newer");
                return call.kind == SyscallTrace::Kind::Rename && call.path == source.string() &&
                       call.target == target.string();
            },
            c.cut == Case::Killed ? SyscallTrace::Action::Kill : SyscallTrace::Action::Fail, EXDEV);
        if (!traced)
            GTEST_SKIP() << trace.why();
        if (c.cut == Case::Killed) {
            ASSERT_TRUE(trace.killed()) << trace.report() << trace.why();
            EXPECT_EQ(readFile(target), bytes);
        } else {
            EXPECT_FALSE(trace.succeeded());
        }
        std::vector<std::string> const left = hiddenMovesIn(import);
        ASSERT_EQ(left.size(), 1u) << "the cut move left no hidden source";
        if (c.cut == Case::Killed)
            EXPECT_FALSE(fs::exists(source));

        std::vector<VXCutMove> moves;
        removeAbandonedTemporaries(store.string(), &moves);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].aside, (import / left[0]).string());
        EXPECT_EQ(moves[0].putBack, c.putBack);
        if (c.putBack) {
            EXPECT_EQ(moves[0].name, source.string());
            EXPECT_TRUE(readFile(source) == bytes) << "the source did not go back whole";
            EXPECT_TRUE(hiddenMovesIn(import).empty());
        } else if (c.cut == Case::Killed) {
            EXPECT_EQ(moves[0].name, "");
            EXPECT_TRUE(readFile(import / left[0]) == bytes);
        } else {
            EXPECT_EQ(moves[0].name, source.string());
            EXPECT_EQ(moves[0].failure, EEXIST);
            EXPECT_EQ(readFile(source), "newer");
            EXPECT_TRUE(readFile(import / left[0]) == bytes + "more") << "the person's written source was lost";
        }
    }
}

// A long name the hidden name cannot carry does not keep a move across file systems from being made.
TEST(MoveToNewPath, AcrossFileSystemsAFileWithTheLongestNameMoves)
{
    TempFolder folder;
    fs::create_directories(folder.path() / "Import" / "fail");
    std::string const name = std::string(251, 'r') + ".fit";
    fs::path const source = folder.path() / "Import" / name;
    fs::path const target = folder.path() / "Import" / "fail" / name;
    std::string const bytes = randomBytes(5003, 22);
    writeFile(source, bytes);
    SyscallTrace trace;
    if (!moveAcross(trace, source, target))
        GTEST_SKIP() << trace.why();
    EXPECT_TRUE(trace.succeeded()) << trace.report() << trace.why();
    EXPECT_TRUE(readFile(target) == bytes);
    EXPECT_EQ(namesIn(source.parent_path()), std::vector<std::string>{"fail"});
}

// ---------------------------------------------------------------- recursiveCopy

// Lists a real folder the way the platform does (relative paths, folders before their contents)
// and records the copies, failing the copy of one chosen file.
class CopyApp : public TestApp {
public:
    ~CopyApp() override { joinWorkers(); }
    bool contentsOfDirectory(std::string const& folder, std::string const& extension, unsigned int depth,
                             unsigned int kinds, VXFileList& list) const override
    {
        EXPECT_EQ(extension, "");
        EXPECT_EQ(depth, 0xFFFFFFFFu);
        EXPECT_EQ(kinds, 3u);
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return false;
        std::vector<fs::path> entries;
        for (auto const& entry : fs::recursive_directory_iterator(folder))
            entries.push_back(entry.path());
        std::sort(entries.begin(), entries.end());
        for (auto const& entry : entries) {
            VXFileAttributes attributes;
            attributes.setPath(fs::relative(entry, folder).string());
            attributes.setFileType(fs::is_symlink(entry)     ? VXFileAttributes::OtherFile
                                   : fs::is_directory(entry) ? VXFileAttributes::Directory
                                                             : VXFileAttributes::RegularFile);
            list.push_back(attributes);
        }
        return true;
    }
    bool copyFile(std::string const& from, std::string const& to, std::string& error) const override
    {
        if (fs::path(from).filename() == failOn) {
            error = "disk full";
            return false;
        }
        copied.push_back(fs::path(to).filename().string());
        return TestApp::copyFile(from, to, error);
    }
    std::string failOn;
    mutable std::vector<std::string> copied;
};

std::vector<std::string> treeOf(fs::path const& folder)
{
    std::vector<std::string> result;
    for (auto const& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file())
            line += "=" + readFile(entry.path());
        result.push_back(line);
    }
    std::sort(result.begin(), result.end());
    return result;
}

TEST(RecursiveCopy, CopiesTheWholeTree)
{
    CopyApp app;
    TempFolder folder;
    fs::path const source = folder.path() / "Default Library";
    fs::create_directories(source / "Power" / "Intervals");
    fs::create_directories(source / "Empty");
    writeFile(source / "Summary.zyl4chart", "summary");
    writeFile(source / "Power" / "Curve.zyl4chart", std::string("\0curve", 6));
    writeFile(source / "Power" / "Intervals" / "Laps.zyl4chart", "laps");
    fs::path const destination = folder.path() / "Charts" / "Library";

    std::string error = "stale";
    ASSERT_TRUE(recursiveCopy(source.string(), destination.string(), error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(treeOf(destination), treeOf(source));
}

TEST(RecursiveCopy, EmptyFolderCreatesTheDestination)
{
    CopyApp app;
    TempFolder folder;
    fs::create_directory(folder.path() / "empty");
    std::string error;
    ASSERT_TRUE(recursiveCopy((folder.path() / "empty").string(), (folder.path() / "copy").string(), error));
    EXPECT_TRUE(fs::is_directory(folder.path() / "copy"));
    EXPECT_TRUE(fs::is_empty(folder.path() / "copy"));
}

TEST(RecursiveCopy, MissingSourceFailsWithoutText)
{
    CopyApp app;
    TempFolder folder;
    std::string error = "stale";
    EXPECT_FALSE(recursiveCopy((folder.path() / "missing").string(), (folder.path() / "copy").string(), error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(fs::exists(folder.path() / "copy"));
}

TEST(RecursiveCopy, FirstFailureEndsTheCopyAndKeepsWhatWasCopied)
{
    CopyApp app;
    app.failOn = "b.txt";
    TempFolder folder;
    fs::path const source = folder.path() / "source";
    fs::create_directories(source);
    for (char const* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(source / name, name);
    std::string error;
    EXPECT_FALSE(recursiveCopy(source.string(), (folder.path() / "copy").string(), error));
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(app.copied, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(treeOf(folder.path() / "copy"), std::vector<std::string>{"a.txt=a.txt"});
}

TEST(RecursiveCopy, DestinationThatCannotBeCreatedFails)
{
    CopyApp app;
    TempFolder folder;
    fs::create_directory(folder.path() / "source");
    writeFile(folder.path() / "plain file", "x");
    std::string error;
    EXPECT_FALSE(recursiveCopy((folder.path() / "source").string(), (folder.path() / "plain file" / "copy").string(),
                               error));
}

TEST(RecursiveCopy, WithoutAnApplicationNothingHappens)
{
    TempFolder folder;
    fs::create_directory(folder.path() / "source");
    std::string error;
    EXPECT_FALSE(recursiveCopy((folder.path() / "source").string(), (folder.path() / "copy").string(), error));
    EXPECT_FALSE(fs::exists(folder.path() / "copy"));
}

// ---------------------------------------------------------------- md5format, encodeDecode

TEST(Md5Format, SixteenBytesAsLowerCaseHex)
{
    std::string digest;
    for (int i = 0; i < 16; ++i)
        digest += static_cast<char>(i);
    EXPECT_EQ(md5format(digest), "000102030405060708090a0b0c0d0e0f");

    std::string const high("\xAB\xFF\x80\x7F\x00\x10\xCD\xEF\x01\x23\x45\x67\x89\xAB\xCD\xEF", 16);
    EXPECT_EQ(md5format(high), "abff807f0010cdef0123456789abcdef");
    // Bytes after the sixteenth do not count; a short digest gives what is there.
    EXPECT_EQ(md5format(high + "tail"), "abff807f0010cdef0123456789abcdef");
    EXPECT_EQ(md5format("\xAB"), "ab");
    EXPECT_EQ(md5format(""), "");
}

TEST(EncodeDecode, StoredFormIsFixed)
{
    // Account files already hold texts scrambled this way.
    EXPECT_EQ(encodeDecode("secret"), std::string("\x75\x66\x63\x6f\x7f\x63"));
    EXPECT_EQ(encodeDecode("Pa55w0rd!"), std::string("\x59\x67\x36\x35\x6a\x2a\x65\x70\x30"));
    EXPECT_EQ(encodeDecode(""), "");
}

TEST(EncodeDecode, IsItsOwnInverseAndKeepsByteClasses)
{
    std::vector<std::string> texts = {"a", "password", "Pässwörd mit Ümlauten", std::string("\0\x01\x7F\x80\xFF", 5),
                                      randomBytes(1000, 9)};
    std::string printable;
    for (int c = 32; c < 128; ++c)
        printable += static_cast<char>(c);
    texts.push_back(printable);

    for (auto const& text : texts) {
        std::string const scrambled = encodeDecode(text);
        ASSERT_EQ(scrambled.size(), text.size());
        EXPECT_EQ(encodeDecode(scrambled), text);
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto const a = static_cast<unsigned char>(text[i]);
            auto const b = static_cast<unsigned char>(scrambled[i]);
            EXPECT_EQ(a & 0xE0, b & 0xE0) << i;
            if (a >= 32 && a < 128) {
                EXPECT_NE(b, 0) << i;
            }
        }
    }
    // The mask depends on the length: one more byte changes the first scrambled byte.
    EXPECT_NE(encodeDecode("password")[0], encodeDecode("password1")[0]);
}

} // namespace
