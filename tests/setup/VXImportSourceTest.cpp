/*
 * Checks the helpers that decide, before an import reads a file, whether its name can be carried
 * and whether its path leads to a regular file, and how refusals are put into text. The name and
 * text cases are plain input and output tables that need no disk. The refusal case builds one
 * entry of each file type in a fresh temporary folder and asks about each by path, and its last
 * checks join both halves, since a refusal carries the cleaned name.
 */
#include "setup/VXImportSource.h"

#include "WatchedPipe.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ImportSource : public ::testing::Test {
protected:
    // When the folder cannot be made, the fatal assertion keeps the test body from running, and
    // the folder name stays empty.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
        char pattern[] = "/tmp/zyl4-source-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // The error code overload does not throw, and links are removed without being followed, so
        // /dev/null and other targets are left alone.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string at(std::string const& name) const { return folder + "/" + name; }

    std::string folder;
};

} // namespace

TEST(ImportSourceNames, InvalidBytesAreReplacedAndValidNamesKept)
{
    std::string const replacement = "\xEF\xBF\xBD";
    struct Case {
        char const* what;
        std::string name;
        std::string carried;
    };
    // Each invalid byte gets its own replacement: a ride name ending in E2 82, a three-byte form
    // cut short, ends in two replacements, not one. Literals are split before a "b" because a hex
    // escape would take that letter as another digit.
    std::vector<Case> const cases = {
        {"plain", "Smith_John_2024_05_01_10_00_00.fit", "Smith_John_2024_05_01_10_00_00.fit"},
        {"two, three and four bytes", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\xB4.fit",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\xB4.fit"},
        {"the replacement character itself", replacement + ".fit", replacement + ".fit"},
        {"a Latin-1 byte", "caf\xE9.fit", "caf" + replacement + ".fit"},
        {"a lone continuation byte", "a\x80" "b", "a" + replacement + "b"},
        {"an overlong slash", "a\xC0\xAF" "b", "a" + replacement + replacement + "b"},
        {"an overlong three-byte form", "\xE0\x80\xAF", replacement + replacement + replacement},
        {"a surrogate", "\xED\xA0\x80.fit", replacement + replacement + replacement + ".fit"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"a sequence cut at the end", "ride\xE2\x82", "ride" + replacement + replacement},
        {"bytes that never start anything", "\xF8\xFF", replacement + replacement},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(VXImportSource::carriedName(c.name), c.carried) << c.what;
        // A name counts as carried exactly when cleaning leaves it unchanged, which includes a
        // name that already holds the replacement character.
        EXPECT_EQ(VXImportSource::isCarried(c.name), c.name == c.carried) << c.what;
    }
}

// Only the type is asked for: a regular file or a link to one passes, a path that is not there is
// left to its own open, anything else is refused by name, and nothing waits.
TEST_F(ImportSource, WhatIsNoRegularFileIsRefusedByItsNameWithoutAnOpen)
{
    std::ofstream(at("ride.fit")) << "bytes";
    fs::create_symlink(at("ride.fit"), at("link to ride.fit"));
    fs::create_directory(at("folder.fit"));
    WatchedPipe pipe(at("x.fit"));
    ASSERT_TRUE(pipe.made());
    fs::create_symlink(at("x.fit"), at("link to pipe.fit"));
    fs::create_symlink("/dev/null", at("device.fit"));
    fs::create_symlink(at("nowhere.fit"), at("dangling.fit"));
    int const listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string const socketPath = at("socket.fit");
    // Strictly less, since the copy below also takes the terminating null.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Binding alone creates the socket's entry in the folder; nothing has to listen on it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    struct Case {
        std::string name;
        std::string refusal;
    };
    std::vector<Case> const cases = {
        {"ride.fit", ""},
        {"link to ride.fit", ""},
        {"missing.fit", ""},
        {"dangling.fit", ""},
        {"x.fit", "x.fit is not a regular file."},
        {"link to pipe.fit", "link to pipe.fit is not a regular file."},
        {"device.fit", "device.fit is not a regular file."},
        {"folder.fit", "folder.fit is not a regular file."},
        {"socket.fit", "socket.fit is not a regular file."},
    };
    for (Case const& c : cases)
        EXPECT_EQ(VXImportSource::refusal(at(c.name)), c.refusal) << c.name;
    EXPECT_EQ(VXImportSource::refusal(""), "");
    // A name the program cannot carry is told with its bytes replaced.
    fs::create_symlink("/dev/null", at("caf\xE9.fit"));
    EXPECT_EQ(VXImportSource::refusal(at("caf\xE9.fit")), "caf\xEF\xBF\xBD.fit is not a regular file.");
    ::close(listener);
    // Counted after all the refusals, so an open through the pipe's own name or through its link
    // would show.
    EXPECT_EQ(pipe.releases(), 0) << "the pipe was opened";
}

TEST(ImportSourceText, OneLinePerFile)
{
    // Line breaks stand only between entries, so no files give an empty text and the last line has
    // no break.
    EXPECT_EQ(VXImportSource::text({}), "");
    EXPECT_EQ(VXImportSource::text({{"/tmp/a.fit", "a.fit is not a regular file."},
                                    {"/tmp/notes.txt", "Unable to recognize the contents of that file."}}),
              "/tmp/a.fit: a.fit is not a regular file.\n/tmp/notes.txt: Unable to recognize the contents of that file.");
}
