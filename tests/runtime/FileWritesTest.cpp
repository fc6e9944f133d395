// The tests that judge whether the program wrote a file stand on FileWrites, so what it tells is
// tested here.
#include "FileWrites.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh folder holding one file, removed with everything in it afterwards.
class FolderWithFile {
public:
    FolderWithFile()
    {
        std::string pattern = (fs::temp_directory_path() / "zyl4-filewrites-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        writeFileBytes(file(), "first");
    }
    ~FolderWithFile()
    {
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }
    std::string const& folder() const { return _folder; }
    std::string file() const { return _folder + "/file.zyl4"; }

    // As the program saves: a new file beside it, renamed over it.
    void replace(std::string const& bytes) const
    {
        writeFileBytes(_folder + "/.zyl4-new.tmp", bytes);
        ASSERT_EQ(::rename((_folder + "/.zyl4-new.tmp").c_str(), file().c_str()), 0);
    }

private:
    std::string _folder;
};

ino_t inodeOf(std::string const& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// A file replaced twice may get its first inode number back: it was written all the same, also
// with the bytes it had.
TEST(FileWrites, AFileReplacedTwiceIsWrittenWhateverItsInodeNumber)
{
    FolderWithFile folder;
    ino_t const first = inodeOf(folder.file());
    FileWrites writes(folder.file());
    EXPECT_EQ(writes.written(), std::optional<bool>(false));
    folder.replace("second");
    folder.replace("first");
    EXPECT_EQ(writes.written(), std::optional<bool>(true)) << "inode " << first << " then " << inodeOf(folder.file());
    EXPECT_EQ(readFileBytes(folder.file()), "first");
    // Asked again, the answer stays.
    EXPECT_EQ(writes.written(), std::optional<bool>(true));
}

TEST(FileWrites, EveryWayOfWritingTheFileIsTold)
{
    std::vector<std::pair<char const*, std::function<void(FolderWithFile const&)>>> const ways = {
        {"replaced by a rename", [](FolderWithFile const& f) { f.replace("new"); }},
        {"written in place", [](FolderWithFile const& f) { writeFileBytes(f.file(), "new"); }},
        {"cut short in place", [](FolderWithFile const& f) { fs::resize_file(f.file(), 0); }},
        {"removed and made anew",
         [](FolderWithFile const& f) {
             fs::remove(f.file());
             writeFileBytes(f.file(), "first");
         }},
    };
    for (auto const& [what, write] : ways) {
        SCOPED_TRACE(what);
        FolderWithFile folder;
        FileWrites writes(folder.file());
        write(folder);
        EXPECT_EQ(writes.written(), std::optional<bool>(true));
    }
}

// What leaves the file's bytes as they were is no write: a read, new permissions, both times set
// as a touch sets them, and the writes of other files in its folder (a temporary that never takes
// the file's name).
TEST(FileWrites, WhatLeavesTheFileAsItWasIsNoWrite)
{
    std::vector<std::pair<char const*, std::function<void(FolderWithFile const&)>>> const ways = {
        {"read", [](FolderWithFile const& f) { EXPECT_EQ(readFileBytes(f.file()), "first"); }},
        {"new permissions", [](FolderWithFile const& f) { fs::permissions(f.file(), fs::perms::owner_read); }},
        {"touched", [](FolderWithFile const& f) { ASSERT_EQ(::utimensat(AT_FDCWD, f.file().c_str(), nullptr, 0), 0); }},
        {"another file written",
         [](FolderWithFile const& f) {
             writeFileBytes(f.folder() + "/.zyl4-new.tmp", "other");
             ASSERT_EQ(::rename((f.folder() + "/.zyl4-new.tmp").c_str(), (f.folder() + "/other.zyl4").c_str()), 0);
         }},
        {"a longer name written", [](FolderWithFile const& f) { writeFileBytes(f.file() + ".meta", "other"); }},
    };
    for (auto const& [what, leave] : ways) {
        SCOPED_TRACE(what);
        FolderWithFile folder;
        FileWrites writes(folder.file());
        leave(folder);
        EXPECT_EQ(writes.written(), std::optional<bool>(false));
    }
}

// Where nothing sure can be told, no answer is given rather than "not written".
TEST(FileWrites, AFolderThatWentOrCannotBeWatchedTellsNothing)
{
    std::optional<FolderWithFile> folder(std::in_place);
    std::string const file = folder->file();
    FileWrites writes(file);
    folder.reset();
    EXPECT_EQ(writes.written(), std::nullopt);

    FileWrites missing(file);
    EXPECT_EQ(missing.written(), std::nullopt);
}
