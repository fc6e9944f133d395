// The test host is what every other test stands on, so its contracts are tested here.
#include "TestApp.h"
#include "TestMutex.h"

#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXHints.h"
#include "runtime/VXMutex.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXThread.h"
#include "runtime/VXTime.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <compare>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, because an output stream does not create them. The stream is a
// temporary, so it is flushed and closed when the statement ends, and a test can read the file or
// its size on the next line. A file already there is truncated.
void writeFile(std::string const& path, std::string const& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TestApp, PublishesItselfAndCleansUp)
{
    // Kept outside the block so that the path can still be checked once the host is gone.
    std::string folder;
    {
        TestApp app;
        EXPECT_EQ(theVXApp(), &app);
        folder = app.tempFolder();
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(app.isMainThread());
        EXPECT_EQ(app.threadName(), "main");
    }
    // The closing brace above ended the host's life, so from here on the global pointer has to be
    // null and the folder gone from disk.
    EXPECT_EQ(theVXApp(), nullptr);
    EXPECT_FALSE(fs::exists(folder));
}

TEST(TestApp, PathsLiveInItsTemporaryFolder)
{
    TestApp app;
    std::string const logs = app.logsPath();
    // Searching backwards from position 0 can match at the very start alone, so 0 means that the
    // logs path begins with the temporary folder.
    EXPECT_EQ(logs.rfind(app.tempFolder(), 0), 0u);
    EXPECT_EQ(app.lastPathComponent(logs), "ZYL4");
    EXPECT_TRUE(fs::is_directory(logs));
    EXPECT_EQ(app.lastPathComponent(app.settingsPath()), "ZYL4.zyl4settings");
    EXPECT_TRUE(fs::is_directory(app.desktopPath()));

    std::string const other = app.tempFolder() + "/elsewhere/logs";
    // The new folder does not exist yet, nor does its parent, and the check below expects to find
    // it: setting the logs path also creates it.
    app.setLogsPath(other);
    EXPECT_EQ(app.logsPath(), other);
    EXPECT_TRUE(fs::is_directory(other));
    app.setDesktopPath("/x/Desktop");
    EXPECT_EQ(app.desktopPath(), "/x/Desktop");
    app.setSettingsPath("/x/s.zyl4settings");
    EXPECT_EQ(app.settingsPath(), "/x/s.zyl4settings");

    // With no resource folder set the answer is an empty string. The same answer comes further
    // down for a name that is not in the folder, so a caller can take a path that is not empty as
    // an existing file.
    EXPECT_EQ(app.resourcePath("colors.txt"), "");
    writeFile(app.tempFolder() + "/res/colors.txt", "x");
    app.setResourceFolder(app.tempFolder() + "/res");
    EXPECT_EQ(app.resourcePath("colors.txt"), app.tempFolder() + "/res/colors.txt");
    EXPECT_EQ(app.resourcePath("missing.txt"), "");
}

TEST(TestApp, PathEditing)
{
    TestApp app;
    struct Append {
        char const *path, *component, *result;
    };
    // One slash joins the two parts however many of them bring their own. An empty path adds no
    // slash, so "" and "b" give the relative "b" rather than "/b", and an empty component leaves
    // the path alone.
    for (Append c : {Append{"/a", "b", "/a/b"}, Append{"/a/", "b", "/a/b"}, Append{"/a", "/b", "/a/b"},
                     Append{"/", "b", "/b"}, Append{"", "b", "b"}, Append{"/a", "", "/a"}, Append{"a", "b.c", "a/b.c"}})
        EXPECT_EQ(app.appendToPath(c.path, c.component), c.result) << c.path << " + " << c.component;

    struct Split {
        char const *path, *parent, *last, *withoutExtension, *extension;
    };
    // The last dot alone starts the extension, so "b.tar.gz" yields "gz" and keeps "b.tar". A
    // leading dot belongs to the name, as in ".hidden", while a trailing dot is cut off though the
    // extension is empty. A slash at the end is ignored: "a/b/" has the parent "a" and the last
    // part "b". The root is its own last component and has no parent.
    for (Split c : {
             Split{"/a/b.c", "/a", "b.c", "/a/b", "c"},
             Split{"/a/b.tar.gz", "/a", "b.tar.gz", "/a/b.tar", "gz"},
             Split{"/a.d/b", "/a.d", "b", "/a.d/b", ""},
             Split{"/a", "/", "a", "/a", ""},
             Split{"/", "", "/", "/", ""},
             Split{"", "", "", "", ""},
             Split{"a", "", "a", "a", ""},
             Split{"a/b/", "a", "b", "a/b", ""},
             Split{"/a/.hidden", "/a", ".hidden", "/a/.hidden", ""},
             Split{"/a/b.", "/a", "b.", "/a/b", ""},
         }) {
        EXPECT_EQ(app.removeLastPathComponent(c.path), c.parent) << c.path;
        EXPECT_EQ(app.lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(app.removePathExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(app.pathExtension(c.path), c.extension) << c.path;
    }

    // The root counts as a component of its own, which keeps absolute and relative paths apart.
    // Doubled and trailing slashes give no empty components.
    EXPECT_EQ(app.pathComponents("/a/b/c.d"), (std::vector<std::string>{"/", "a", "b", "c.d"}));
    EXPECT_EQ(app.pathComponents("a//b/"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(app.pathComponents("/"), (std::vector<std::string>{"/"}));
    EXPECT_TRUE(app.pathComponents("").empty());
}

TEST(TestApp, RemoveDirectoryFromPath)
{
    TestApp app;
    struct Case {
        char const *path, *folder, *result;
    };
    // The folder is matched without regard to case, but up to a slash or the end: "/database/x" is
    // not inside "/data". Folding maps one letter to one letter, so "Ä" matches "ä" while "ß" does
    // not match "ss", and "/Größe/Ä.fit" comes back whole. A path outside the folder is returned
    // unchanged.
    for (Case c : {
             Case{"/data/Athlete/2014/w.zyl4", "/data", "Athlete/2014/w.zyl4"},
             Case{"/data/Athlete/2014/w.zyl4", "/data/", "Athlete/2014/w.zyl4"},
             Case{"/DATA/x", "/data", "x"},
             Case{"/data", "/data", ""},
             Case{"/DATA", "/data", ""},
             Case{"/other/x", "/data", "/other/x"},
             Case{"/database/x", "/data", "/database/x"},
             Case{"/x", "", "/x"},
             Case{"/Größe/Ä.fit", "/grösse", "/Größe/Ä.fit"},
             Case{"/ÄRGER/ü.fit", "/ärger", "ü.fit"},
         })
        EXPECT_EQ(app.removeDirectoryFromPath(c.path, c.folder), c.result) << c.path << " - " << c.folder;
}

TEST(TestApp, DirectoriesAndExistingPaths)
{
    TestApp app;
    std::string error;
    std::string const deep = app.tempFolder() + "/a/b/c";
    EXPECT_TRUE(app.createDirectory(deep, error));
    // A folder that exists already is a success, so callers need not look first. A plain file in
    // its place, tried below, is a failure.
    EXPECT_TRUE(app.createDirectory(deep, error));
    EXPECT_TRUE(fs::is_directory(deep));
    writeFile(app.tempFolder() + "/file", "x");
    EXPECT_FALSE(app.createDirectory(app.tempFolder() + "/file", error));

    // Both spellings lead to the same folder once "." and ".." are resolved, so this cannot be a
    // comparison of strings.
    EXPECT_TRUE(app.compareExistingPaths(deep, app.tempFolder() + "/a/./b/../b/c"));
    EXPECT_FALSE(app.compareExistingPaths(deep, app.tempFolder() + "/a/b"));
    // Even the same text twice is not equal when nothing exists there.
    EXPECT_FALSE(app.compareExistingPaths(deep + "/missing", deep + "/missing"));

    writeFile(deep + "/w.zyl4", "x");
    EXPECT_TRUE(app.isFileInSubdirectory(deep + "/w.zyl4", app.tempFolder() + "/a"));
    // A file directly in the folder counts as inside it, as does one further down. The folder
    // itself does not, and neither does a relative path.
    EXPECT_TRUE(app.isFileInSubdirectory(deep + "/w.zyl4", deep));
    EXPECT_FALSE(app.isFileInSubdirectory(deep + "/w.zyl4", app.tempFolder() + "/other"));
    EXPECT_FALSE(app.isFileInSubdirectory(deep, deep));
    EXPECT_FALSE(app.isFileInSubdirectory("relative/file", deep));
}

// The program's file layer describes a link as itself and never follows it; so does the host.
TEST(TestApp, FileAttributesDescribeALinkAsItself)
{
    TestApp app;
    std::string const file = app.tempFolder() + "/target.json";
    // These are 20 bytes, the size a link would report below if it were followed to this file.
    writeFile(file, "{\"tssOverride\":85.0}");
    std::string const link = app.tempFolder() + "/link.meta";
    fs::create_symlink(file, link);
    std::string const dangling = app.tempFolder() + "/nowhere.meta";
    fs::create_symlink(app.tempFolder() + "/missing", dangling);

    VXFileAttributes attributes;
    ASSERT_TRUE(app.fileAttributes(link, attributes));
    EXPECT_EQ(attributes.fileType(), VXFileAttributes::OtherFile);
    EXPECT_NE(attributes.size(), 20u);
    // Following this link would fail, as its target does not exist. Describing the link itself
    // succeeds.
    ASSERT_TRUE(app.fileAttributes(dangling, attributes));
    EXPECT_EQ(attributes.fileType(), VXFileAttributes::OtherFile);
    ASSERT_TRUE(app.fileAttributes(file, attributes));
    EXPECT_EQ(attributes.fileType(), VXFileAttributes::RegularFile);
}

TEST(TestApp, FileAttributesAndTouch)
{
    TestApp app;
    std::string const file = app.tempFolder() + "/f.fit";
    writeFile(file, "12345");
    VXFileAttributes attributes;
    ASSERT_TRUE(app.fileAttributes(file, attributes));
    EXPECT_EQ(attributes.path(), file);
    EXPECT_EQ(attributes.size(), 5u);
    EXPECT_EQ(attributes.fileType(), VXFileAttributes::RegularFile);
    EXPECT_NE(attributes.lastModified(), nullDateTime);

    ASSERT_TRUE(app.fileAttributes(app.tempFolder(), attributes));
    EXPECT_EQ(attributes.fileType(), VXFileAttributes::Directory);
    // Failure is told by the return value, for a missing file as for an empty path.
    EXPECT_FALSE(app.fileAttributes(app.tempFolder() + "/missing", attributes));
    EXPECT_FALSE(app.fileAttributes("", attributes));

    // An old modification time moves to now.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    // Read again after the file was set back 400 days, so that the comparison after the touch has
    // an old time to start from.
    ASSERT_TRUE(app.fileAttributes(file, attributes));
    VXDateTime const old = attributes.lastModified();
    // The touch also fills in the attributes it is given: the checks below read the new time from
    // them without asking for the file again.
    ASSERT_TRUE(app.touchFile(file, attributes));
    EXPECT_GT(attributes.lastModified(), old);
    EXPECT_EQ(attributes.lastModified().date(), app.now().date());
    EXPECT_FALSE(app.touchFile(app.tempFolder() + "/missing", attributes));
}

// Gathers the paths of one listing in a set, so the expectations do not depend on the order in
// which the file system hands out entries. The paths are relative to the listed folder, such as
// "sub/c.FIT".
std::set<std::string> listed(TestApp& app, std::string const& folder, std::string const& extension, unsigned int depth,
                             unsigned int kinds)
{
    VXFileList list;
    EXPECT_TRUE(app.contentsOfDirectory(folder, extension, depth, kinds, list));
    std::set<std::string> paths;
    for (VXFileAttributes const& entry : list)
        paths.insert(entry.path());
    return paths;
}

TEST(TestApp, ContentsOfDirectory)
{
    TestApp app;
    // The tree has files at four levels, extensions in mixed case, and a folder named like a file,
    // "empty.fit", so that depth, extension and kind can each be seen to filter on their own.
    std::string const root = app.tempFolder() + "/store";
    writeFile(root + "/a.fit", "1");
    writeFile(root + "/b.ZYL4", "22");
    writeFile(root + "/sub/c.FIT", "333");
    writeFile(root + "/sub/deeper/d.fit", "4444");
    writeFile(root + "/sub/deeper/deepest/e.fit", "55555");
    fs::create_directories(root + "/empty.fit");

    using S = std::set<std::string>;
    // The last argument is a set of bits: 1 asks for files, 2 for folders, 3 for both and 0 for
    // nothing. Depth 0 stays in the folder itself, so "sub" is listed but not what it holds.
    EXPECT_EQ(listed(app, root, "", 0, 3), (S{"a.fit", "b.ZYL4", "sub", "empty.fit"}));
    EXPECT_EQ(listed(app, root, "", 0, 1), (S{"a.fit", "b.ZYL4"}));
    EXPECT_EQ(listed(app, root, "", 0, 2), (S{"sub", "empty.fit"}));
    EXPECT_EQ(listed(app, root, "", 0, 0), S{});
    // The extension matches with or without its dot and in either case.
    EXPECT_EQ(listed(app, root, ".FIT", 0, 1), (S{"a.fit"}));
    // Each step of depth opens one more level of subfolders: 1 reaches "sub/c.FIT", 2 reaches
    // "sub/deeper/d.fit".
    EXPECT_EQ(listed(app, root, "fit", 1, 1), (S{"a.fit", "sub/c.FIT"}));
    EXPECT_EQ(listed(app, root, "fit", 2, 1), (S{"a.fit", "sub/c.FIT", "sub/deeper/d.fit"}));
    EXPECT_EQ(listed(app, root, "fit", 0xFFFFFFFF, 1),
              (S{"a.fit", "sub/c.FIT", "sub/deeper/d.fit", "sub/deeper/deepest/e.fit"}));
    // The extension filters folders too, so "empty.fit" is listed and "sub" is not. Folders that
    // fail the filter are still searched, or the files below "sub" would be missing.
    EXPECT_EQ(listed(app, root, "fit", 0xFFFFFFFF, 3),
              (S{"a.fit", "sub/c.FIT", "sub/deeper/d.fit", "sub/deeper/deepest/e.fit", "empty.fit"}));

    VXFileList list;
    ASSERT_TRUE(app.contentsOfDirectory(root, "zyl4", 0, 1, list));
    // Stops the test here if the list is empty, since taking the front of an empty list is
    // undefined.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().size(), 2u);
    EXPECT_EQ(list.front().fileType(), VXFileAttributes::RegularFile);
    EXPECT_NE(list.front().lastModified(), nullDateTime);

    // Appends to what the list holds already.
    ASSERT_TRUE(app.contentsOfDirectory(root, "zyl4", 0, 1, list));
    // The same file is now in the list twice: entries are appended without looking for duplicates,
    // so a caller who wants a fresh listing must pass an empty list.
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(app.contentsOfDirectory(root + "/missing", "", 0, 3, list));
    EXPECT_FALSE(app.contentsOfDirectory(root + "/a.fit", "", 0, 3, list));
}

TEST(TestApp, CopyMoveDelete)
{
    TestApp app;
    std::string const a = app.tempFolder() + "/a.txt";
    std::string const b = app.tempFolder() + "/b.txt";
    std::string const c = app.tempFolder() + "/dir/c.txt";
    writeFile(a, "alpha");
    std::string error;

    EXPECT_TRUE(app.copyFile(a, b, error));
    EXPECT_TRUE(fs::exists(a));
    EXPECT_EQ(fs::file_size(b), 5u);
    // Cleared before each call that must fail, so that the check for a message cannot pass on text
    // left from an earlier call.
    error.clear();
    // The target exists from the copy above. It is refused rather than overwritten.
    EXPECT_FALSE(app.copyFile(a, b, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(app.copyFile(app.tempFolder() + "/missing", b, error));
    EXPECT_FALSE(error.empty());

    // The target's folder is made beforehand, so the move has nothing to do but rename the file
    // into it.
    fs::create_directories(app.tempFolder() + "/dir");
    EXPECT_TRUE(app.moveFile(b, c, error));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(c));
    error.clear();
    // Moving onto an existing file is refused as copying is, and the source has to survive the
    // refusal.
    EXPECT_FALSE(app.moveFile(a, c, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::exists(a));

    // Deleting takes a folder together with its contents: "c.txt" is still in it. Deleting it a
    // second time is an error, not a silent success.
    EXPECT_TRUE(app.deleteFile(app.tempFolder() + "/dir", error));
    EXPECT_FALSE(fs::exists(c));
    error.clear();
    EXPECT_FALSE(app.deleteFile(app.tempFolder() + "/dir", error));
    EXPECT_FALSE(error.empty());
}

TEST(TestApp, ReadOnlyFlagTouchesOnlyOwnerWrite)
{
    TestApp app;
    std::string const file = app.tempFolder() + "/ro.txt";
    writeFile(file, "x");
    // Reads the mode from disk at each call and masks off the file type, leaving the permission
    // bits that the octal numbers below are compared with.
    auto mode = [&file] {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return info.st_mode & 07777;
    };
    ::chmod(file.c_str(), 0444);
    EXPECT_TRUE(app.setFileReadOnly(file, false));
    // Only 0200 was added to 0444. Group and others do not gain the right to write.
    EXPECT_EQ(mode(), 0644u);
    EXPECT_TRUE(app.setFileReadOnly(file, true));
    EXPECT_EQ(mode(), 0444u);
    ::chmod(file.c_str(), 0640);
    EXPECT_TRUE(app.setFileReadOnly(file, true));
    // From 0640 the owner's write bit goes and the rest stays, which gives 0440 and not a fixed
    // 0444.
    EXPECT_EQ(mode(), 0440u);
    EXPECT_FALSE(app.setFileReadOnly(app.tempFolder() + "/missing", true));
}

TEST(TestApp, Demangle)
{
    TestApp app;
    EXPECT_EQ(app.demangle(typeid(VXStringObject).name()), "VXStringObject");
    EXPECT_EQ(VXStringObject("x").typeName(), "VXStringObject");
    // Text that is no mangled name comes back as it was, and a null pointer gives an empty string.
    EXPECT_EQ(app.demangle("not a mangled name"), "not a mangled name");
    EXPECT_EQ(app.demangle(nullptr), "");
}

TEST(TestApp, MutexIsNotReentrant)
{
    TestApp app;
    // The cast reaches the test host's own lock type. The check after it ends the test before a
    // null pointer could be used.
    auto* mutex = dynamic_cast<TestMutex*>(app.documentMutex());
    ASSERT_NE(mutex, nullptr);
    mutex->lock();
    // The host's lock would hang here; the test host's throws so the test fails instead.
    EXPECT_THROW(mutex->lock(), std::logic_error);
    // Trying is allowed while the same thread holds the lock: it answers false where lock()
    // throws. Another thread gets the same answer below.
    EXPECT_FALSE(mutex->tryLock());
    std::thread([mutex] { EXPECT_FALSE(mutex->tryLock()); }).join();
    mutex->unlock();
    // After the unlock a second thread can take the lock, and it gives it back itself before it
    // ends. Joining at once keeps the steps in order.
    std::thread([mutex] {
        EXPECT_TRUE(mutex->tryLock());
        mutex->unlock();
    }).join();
}

// --- Texts ---

TEST(TestApp, CaseInsensitiveComparison)
{
    TestApp app;
    struct Case {
        char const *a, *b;
        int expected;
    };
    // Letters compare by their folded code points: "ß" is U+00DF and comes after "s", so "Grüße"
    // is greater than "GRÜSSE". "×" and "÷" lie 0x20 apart like many Latin letter pairs but are no
    // pair and must differ. A lone \xc3 sorts after "ä", U+00E4, so a broken byte does not count
    // as the code point of the same number.
    for (Case c : {Case{"abc", "ABC", 0}, Case{"Grüße", "GRÜSSE", 1}, Case{"ÄÖÜ", "äöü", 0}, Case{"Åsa", "åSA", 0},
                   Case{"a", "b", -1}, Case{"B", "a", 1}, Case{"", "", 0}, Case{"", "a", -1}, Case{"ab", "a", 1},
                   Case{"Ŝtr", "ŝTR", 0}, Case{"ΑΒΓ", "αβγ", 0}, Case{"ПРИВЕТ", "привет", 0}, Case{"×", "÷", -1},
                   Case{"z", "ä", -1}, Case{"\xff", "\xfe", 1}, Case{"\xc3", "\xc3\xa4", 1},
                   // A shared ASCII start, then the rest decides.
                   Case{"Zürich", "ZÜRICH", 0}, Case{"café", "CAFE", 1}, Case{"abc", "AB\xc3\xa4", -1},
                   Case{"ab\xff", "AB", 1}, Case{"km/h", "KM/H", 0}, Case{"xÄ", "XäY", -1}}) {
        EXPECT_EQ(app.utf8CompareNoCase(c.a, c.b), c.expected) << c.a << " <> " << c.b;
        // Swapping the texts has to flip the sign exactly, as sorting relies on it.
        EXPECT_EQ(app.utf8CompareNoCase(c.b, c.a), -c.expected) << c.b << " <> " << c.a;
    }
}

// Every pair of texts orders as their folded code points do, decoded in full: ASCII, Latin,
// Greek and Cyrillic letters, texts that turn non-ASCII at different points, and broken bytes.
TEST(TestApp, CaseInsensitiveComparisonMatchesFullDecoding)
{
    // The plain reference to compare against: decode a text from start to end and fold each code
    // point. The decoder moves the position itself, so the loop has no step of its own.
    auto folded = [](std::string const& text) {
        std::vector<char32_t> result;
        for (size_t pos = 0; pos < text.size();)
            result.push_back(utf8FoldCase(utf8DecodeNext(text, pos)));
        return result;
    };
    TestApp app;
    // Literals such as "\xc3" "A" are split because a hex escape would otherwise take the
    // following A or a as another digit. The texts with a zero byte are given their length, or
    // they would end at that byte.
    std::vector<std::string> const texts = {"", "a", "A", "b", "Z", "[", "`", "{", "@", "ab", "AB", "abc",
        "km/h", "KM/H", "km", "Ä", "ä", "Äb", "äB", "a\xc3\xa4", "A\xc3\x84x", "ß", "ss", "SS", "ſ", "s",
        "ΑΒΓ", "αβγ", "ς", "σ", "Σ", "ПРИВЕТ", "привет", "Ё", "ё", "×", "÷", "\xc3\x80", "\xe0",
        "\xff", "\xfe", "\xc3", "\xc3" "A", "\xc3" "a", "a\xff", "A\xfe", "\x80", "\xe2\x82", "\xe2\x82\xac",
        "\xf0\x9f\x98\x80", "\xed\xa0\x80", "\xc0\xaf", std::string("a\0b", 3), std::string("A\0B", 3),
        "Zürich", "ZÜRICH", "zurich", "café", "CAFE", "Straße", "STRASSE", "İ", "ı", "i", "I", "Ÿ", "ÿ"};
    for (std::string const& a : texts) {
        std::vector<char32_t> const fa = folded(a);
        // The inner loop runs over the full list again, so each pair is tried in both orders and
        // each text against itself.
        for (std::string const& b : texts) {
            std::vector<char32_t> const fb = folded(b);
            auto const order = std::lexicographical_compare_three_way(fa.begin(), fa.end(), fb.begin(), fb.end());
            int const expected = order < 0 ? -1 : (order > 0 ? 1 : 0);
            EXPECT_EQ(app.utf8CompareNoCase(a, b), expected) << a << " <> " << b;
        }
    }
}

TEST(TestApp, FindNoCase)
{
    TestApp app;
    EXPECT_EQ(app.findNoCase("Hello World", "WORLD"), 6);
    // The position counts characters, not bytes: "Straße " is 7 characters but 8 bytes, as "ß"
    // takes two.
    EXPECT_EQ(app.findNoCase("Straße Ärger", "ärger"), 7);
    EXPECT_EQ(app.findNoCase("abc", "d"), -1);
    EXPECT_EQ(app.findNoCase("", "d"), -1);
    // An empty search text is found at the start, while a missing one gives -1.
    EXPECT_EQ(app.findNoCase("abc", ""), 0);
}

TEST(TestApp, CharacterCountsAndSubstrings)
{
    TestApp app;
    std::string const composed = "e\xCC\x81t\xC3\xA9"; // e + combining acute, t, precomposed é
    EXPECT_EQ(app.utf8Strlen(""), 0);
    EXPECT_EQ(app.utf8Strlen("abc"), 3);
    EXPECT_EQ(app.utf8Strlen("Grüße"), 5);
    // Counted as a reader sees them: 6 bytes and 4 code points are 3 characters here, because the
    // combining accent joins its letter.
    EXPECT_EQ(app.utf8Strlen(composed), 3);
    EXPECT_EQ(app.utf8Strlen("\xF0\x9F\x9A\xB4\xF0\x9F\x8F\xBD"), 1); // cyclist with skin tone
    // A broken byte counts as one character and does not swallow its neighbours. The literal is
    // split because b is a hex digit.
    EXPECT_EQ(app.utf8Strlen("a\xff" "b"), 3);

    EXPECT_EQ(app.utf8Substr("Grüße", 2, 2), "üß");
    // A length of -1 means up to the end, and a length that is too large is cut to what is there.
    EXPECT_EQ(app.utf8Substr("Grüße", 3, -1), "ße");
    EXPECT_EQ(app.utf8Substr("Grüße", 3, 100), "ße");
    EXPECT_EQ(app.utf8Substr("Grüße", 5, 1), "");
    // A negative start is moved to 0 and the length is kept, so the answer is two characters
    // rather than none.
    EXPECT_EQ(app.utf8Substr("Grüße", -2, 2), "Gr");
    EXPECT_EQ(app.utf8Substr(composed, 0, 1), "e\xCC\x81");
    // Starts after the first whole character, which is 3 bytes long, so the accent is not cut from
    // its letter.
    EXPECT_EQ(app.utf8Substr(composed, 1, -1), "t\xC3\xA9");

    EXPECT_EQ(app.asciiToUTF8("plain text"), "plain text");
    // One byte outside ASCII empties the whole result instead of being dropped or converted.
    EXPECT_EQ(app.asciiToUTF8("caf\xe9"), "");
    EXPECT_EQ(app.asciiToUTF8(nullptr), "");
}

TEST(TestApp, LocalizedDates)
{
    TestApp app;
    VXDate const today = app.now().date();
    EXPECT_EQ(app.localizedDisplayDate(today), "Today");
    EXPECT_EQ(app.localizedDisplayDate(today - 1), "Yesterday");
    EXPECT_EQ(app.localizedLongDate(today + 1), "Tomorrow");

    VXDate const date(2014, 3, 9); // a Sunday
    // On that very day the display date would read "Today" and the fixed texts below would not
    // hold.
    ASSERT_NE(date, today);
    EXPECT_EQ(app.localizedLongDate(date), "Sun, Mar 9, 2014");
    EXPECT_EQ(app.localizedShortDate(date), "03/09/14");
    // Away from the days around today the display date falls back to the short form.
    EXPECT_EQ(app.localizedDisplayDate(date), "03/09/14");
    EXPECT_EQ(app.localizedDayOfWeek(date, true), "Sun");
    EXPECT_EQ(app.localizedDayOfWeek(date, false), "Sunday");
    EXPECT_EQ(app.localizedMonth(date, true), "Mar");
    EXPECT_EQ(app.localizedMonth(date, false), "March");
    EXPECT_EQ(app.localizedTimeOfDay(VXTime(15, 4, 5, 0)), "3:04 PM");

    // The names and formats follow the C locale of the process. The check stops the test where the
    // German locale is not installed, and a failed call leaves the locale as it was.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    EXPECT_EQ(app.localizedMonth(date, false), "März");
    EXPECT_EQ(app.localizedDayOfWeek(date, false), "Sonntag");
    EXPECT_EQ(app.localizedShortDate(date), "09.03.2014");
    EXPECT_EQ(app.localizedTimeOfDay(VXTime(15, 4, 5, 0)), "15:04");
    // The locale is shared by the whole process, so it is set back for the tests that run after
    // this one.
    std::setlocale(LC_ALL, "C");
}

TEST(TestApp, DatesFoundInText)
{
    TestApp app;
    // The date is picked out of the surrounding words, and a missing time means midnight.
    EXPECT_EQ(app.stringToLocalizedDateTime("ride on 2014-03-09 with friends"), VXDateTime(2014, 3, 9, 0, 0, 0, 0));
    EXPECT_EQ(app.stringToLocalizedDateTime("2014-03-09T07:30:15"), VXDateTime(2014, 3, 9, 7, 30, 15, 0));
    EXPECT_EQ(app.stringToLocalizedDateTime("2014-3-9 7:30"), VXDateTime(2014, 3, 9, 7, 30, 0, 0));
    EXPECT_EQ(app.stringToLocalizedDateTime("no date here"), nullDateTime);
    // It has the shape of a date, but month 13 does not exist, so the answer is the null date as
    // for text without one.
    EXPECT_EQ(app.stringToLocalizedDateTime("2014-13-40"), nullDateTime);
}

// --- Environment ---

TEST(TestApp, Environment)
{
    TestApp app;
    std::set<std::string> ids;
    for (int i = 0; i < 20; ++i) {
        std::string const id = app.uniqueIdentifier();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
        ids.insert(id);
    }
    // The set drops duplicates, so 20 entries mean that no two identifiers were equal.
    EXPECT_EQ(ids.size(), 20u);

    std::set<int> randoms;
    for (int i = 0; i < 20; ++i)
        randoms.insert(app.random());
    // Random numbers may repeat, so no more is asked than two different values in 20 draws.
    EXPECT_GT(randoms.size(), 1u);

    int const bias = app.localTimeBias();
    // The bias is in milliseconds but made of whole seconds. The limit below is 14 hours,
    // 50,400,000 ms.
    EXPECT_EQ(bias % 1000, 0);
    EXPECT_LE(std::abs(bias), 14 * 3600 * 1000);
    EXPECT_EQ(app.applicationName(), "ZYL4 Build " + app.applicationVersion());
    EXPECT_EQ(app.standardWidgetHeight(), 21.0f);
    EXPECT_NE(app.now(), nullDateTime);
    EXPECT_FALSE(app.isInternetReachable());
    app.setInternetReachable(true);
    EXPECT_TRUE(app.isInternetReachable());
    app.copyTextToClipboard("copied");
    EXPECT_EQ(app.clipboard(), "copied");
}

TEST(TestApp, Md5DigestIsRaw)
{
    TestApp app;
    auto hexOf = [](std::string const& bytes) {
        static char const digits[] = "0123456789abcdef";
        std::string out;
        // The bytes are read as unsigned, since a negative char would index before the digits. The
        // byte 0xd4 gives 'd' from its upper half and '4' from its lower.
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    };
    struct Case {
        char const *text, *digest;
    };
    // The last text has 80 bytes, more than one 64-byte block of MD5, so carrying state from block
    // to block is covered too.
    for (Case c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                   Case{"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
                   Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                        "57edf4a22be3c955ac49da2e2107b67a"}}) {
        std::string const digest = app.md5sum(c.text);
        // The digest is 16 raw bytes, not the 32 characters of its hex form.
        EXPECT_EQ(digest.size(), 16u);
        EXPECT_EQ(hexOf(digest), c.digest) << c.text;
    }
}

TEST(TestApp, SleepAssertionIsCounted)
{
    TestApp app;
    // Allowing sleep when nothing blocks it leaves the count at 0. If it fell to -1, the next
    // block would have no effect.
    app.enableSleep(true, "nothing held");
    EXPECT_EQ(app.sleepBlockCount(), 0);
    app.enableSleep(false, "Importing");
    app.enableSleep(false, "Syncing");
    EXPECT_EQ(app.sleepBlockCount(), 2);
    EXPECT_EQ(app.sleepAssertion(), "Importing");
    app.enableSleep(true, "");
    // One of two blocks is released and the first reason still stands. It is cleared when the
    // count reaches 0.
    EXPECT_EQ(app.sleepAssertion(), "Importing");
    app.enableSleep(true, "");
    EXPECT_EQ(app.sleepBlockCount(), 0);
    EXPECT_EQ(app.sleepAssertion(), "");
    // A block without a reason is held under the application's name.
    app.enableSleep(false, "");
    EXPECT_EQ(app.sleepAssertion(), app.applicationName());
}

TEST(TestApp, MessageBoxesAnswerFromTheScript)
{
    TestApp app;
    // With no answer scripted the box returns 0, the first button, and an empty button text
    // becomes a single "Close".
    EXPECT_EQ(app.messageBox("Done", "", ""), 0);
    app.scriptMessageBoxAnswer(1);
    EXPECT_EQ(app.messageBox("Close?", "Really", "cancel|Close"), 1);
    app.scriptMessageBoxAnswer(2);
    // Two buttons have the indexes 0 and 1, so the scripted 2 does not fit and the answer falls
    // back to 0.
    EXPECT_EQ(app.messageBox("Out of range", "", "One|Two"), 0);
    app.scriptMessageBoxAnswer(2);
    // Three buttons at most are kept: "D" is dropped, and 2 is the index of "C", the last one
    // left.
    EXPECT_EQ(app.messageBox("Four", "", "A|B|C|D"), 2);

    auto const calls = app.messageBoxes();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].buttons, (std::vector<std::string>{"Close"}));
    EXPECT_EQ(calls[1].message, "Close?");
    EXPECT_EQ(calls[1].informative, "Really");
    EXPECT_EQ(calls[1].buttons, (std::vector<std::string>{"cancel", "Close"}));
    EXPECT_EQ(calls[3].buttons, (std::vector<std::string>{"A", "B", "C"}));

    app.alert("Careful");
    EXPECT_EQ(app.alerts(), (std::vector<std::string>{"Careful"}));
}

// --- Main queue, workers and timers ---

class Receiver : public VXActionTarget {
public:
    std::vector<std::string> received;
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        // Joins the three texts into one entry, so a test can compare what arrived, and in which
        // order, with a single list.
        received.push_back(sender + "/" + message + "/" + extra);
        return true;
    }
};

TEST(TestApp, GuiActionsFromWorkersWaitForTheMainQueue)
{
    TestApp app;
    Receiver root;
    app.setGuiTarget(&root);
    // On the main thread the action reaches the target before the call returns, without passing
    // through the queue.
    app.dispatchGuiAction("main", "direct", "1");
    EXPECT_EQ(root.received, (std::vector<std::string>{"main/direct/1"}));

    std::thread worker([&app] {
        app.dispatchGuiAction("worker", "first", "a");
        app.dispatchGuiAction("worker", "second", "b");
    });
    // The worker has finished before the list is read, so both actions are queued and no other
    // thread touches the receiver.
    worker.join();
    EXPECT_EQ(root.received.size(), 1u);
    EXPECT_EQ(app.queuedMainWork(), 2u);
    // Pumping returns how many pieces of work it ran, here both, in the order they were posted.
    EXPECT_EQ(app.pumpMainQueue(), 2u);
    EXPECT_EQ(root.received,
              (std::vector<std::string>{"main/direct/1", "worker/first/a", "worker/second/b"}));
    // The host's own record holds the direct action as well as the two from the queue.
    EXPECT_EQ(app.guiActions().size(), 3u);
}

TEST(TestApp, PostedUpdatesAreDeliveredOnMainAndTheirExtrasDeleted)
{
    TestApp app;
    std::vector<std::string> seen;
    // The text is copied into the list because the extra is deleted after delivery. Casting a null
    // extra gives null again, which is noted as "-".
    app.setUpdateHook([&seen](unsigned int hints, VXObject* extra) {
        auto* text = dynamic_cast<VXStringObject*>(extra);
        seen.push_back(hintToString(hints) + ":" + (text ? text->value() : std::string("-")));
    });

    std::thread worker([&app] {
        app.postUpdateWidgets(HINT_TILE, new VXStringObject("tile 1"));
        app.postUpdateWidgets(HINT_UPDATECHARTS, nullptr);
        // Not on the main thread: nothing is delivered.
        app.onUpdateWidgets(HINT_PROGRESS, nullptr);
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    // Two, not three: the direct call made on the worker was neither delivered nor queued.
    EXPECT_EQ(app.pumpMainQueue(), 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{"HINT_TILE:tile 1", "HINT_UPDATECHARTS:-"}));
    // The record keeps the type name of each extra, which can still be read once the object is
    // gone. An update without an extra has an empty name.
    auto const updates = app.updates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].extraType, "VXStringObject");
    EXPECT_EQ(updates[1].extraType, "");
}

TEST(TestApp, UpdatesForClosedDocumentsDeliverNothingButFreeTheExtra)
{
    TestApp app;
    // An address where no document lives. It may be compared with the open documents but must not
    // be followed.
    auto* closed = reinterpret_cast<VXDocumentBase*>(0x1000);
    app.postUpdateWidgets(closed, HINT_DOCUMENTCHANGED, new VXStringObject("leaks if kept"));
    app.postUpdateWidgets(HINT_TILE, new VXStringObject("never pumped"));
    EXPECT_EQ(app.pumpMainQueue() >= 1u, true);
    EXPECT_EQ(app.droppedDocumentUpdates(), 1);
    // Nothing pumps the queue after this, so the extra is still waiting when the host is
    // destroyed.
    app.postUpdateWidgets(HINT_TILE, new VXStringObject("left in the queue"));
}

TEST(TestApp, ReloadOfTheHomeDocumentIsQueued)
{
    TestApp app;
    Receiver sync;
    app.scheduleTimer("synctimer", &sync, 60, true);
    app.postReloadHomeDocument();
    // The reload waits for the pump even though it was posted from the main thread.
    EXPECT_EQ(app.reloadCount(), 0);
    app.pumpMainQueue();
    EXPECT_EQ(app.reloadCount(), 1);
    // Reloading also cancels this timer, though it was set to repeat.
    EXPECT_FALSE(app.hasTimer("synctimer"));
}

TEST(TestApp, TimersFireWhenTheTestSays)
{
    TestApp app;
    Receiver first, second;
    // The tag is what arrives as the sender when a timer fires, which tells the two receivers
    // apart in the lists below.
    first.setTag("first");
    second.setTag("second");

    app.scheduleTimer("tick", &first, 1.5f, false);
    EXPECT_TRUE(app.hasTimer("tick"));
    EXPECT_EQ(app.timerSeconds("tick"), 1.5f);
    // Scheduling again under the name replaces the timer, whatever its target.
    app.scheduleTimer("tick", &second, 2.0f, true);
    EXPECT_EQ(app.timerTarget("tick"), &second);
    EXPECT_TRUE(app.timerRepeats("tick"));

    // No time passes in this test: the timer runs out because it is told to. It repeats, so it
    // stays after both calls.
    app.timerExpired("tick");
    app.timerExpired("tick");
    EXPECT_TRUE(app.hasTimer("tick"));
    EXPECT_EQ(second.received, (std::vector<std::string>{"second/tick/", "second/tick/"}));
    EXPECT_TRUE(first.received.empty());

    // Cancelling needs the target the timer has now. The first receiver was replaced, so its call
    // changes nothing.
    app.cancelTimer("tick", &first);
    EXPECT_TRUE(app.hasTimer("tick"));
    app.cancelTimer("tick", &second);
    EXPECT_FALSE(app.hasTimer("tick"));
    // A name without a timer is ignored, so the count below stays at 2.
    app.timerExpired("tick");
    EXPECT_EQ(second.received.size(), 2u);

    app.scheduleTimer("once", &first, 1, false);
    // A timer that does not repeat is removed when it runs out.
    app.timerExpired("once");
    EXPECT_FALSE(app.hasTimer("once"));
    EXPECT_EQ(first.received, (std::vector<std::string>{"first/once/"}));

    app.scheduleTimer("fire", &first, 10, true);
    // Firing by hand checks the target as cancelling does, and with another receiver the timer
    // stays untouched.
    app.fireTimer("fire", &second);
    EXPECT_TRUE(app.hasTimer("fire"));
    // A null target matches whichever receiver the timer has. The timer is delivered and then
    // removed, even though it repeats.
    app.fireTimer("fire", nullptr);
    EXPECT_FALSE(app.hasTimer("fire"));
    EXPECT_EQ(first.received.back(), "first/fire/");

    app.scheduleTimer("any", &first, 1, false);
    app.cancelTimer("any", nullptr);
    EXPECT_FALSE(app.hasTimer("any"));
}

TEST(TestApp, WorkersAreNamedAfterTheirThread)
{
    TestApp app;
    class Probe : public VXThread {
    public:
        Probe() : VXThread("a-rather-long-worker-name") {}
        unsigned int thread() override
        {
            // Both values are taken on the worker itself, as they describe the thread that asks.
            name = theVXApp()->threadName();
            main = theVXApp()->isMainThread();
            return 0;
        }
        std::string name;
        // Starts as true so that the check at the end fails if the worker never ran.
        bool main = true;
    } probe;
    probe.run();
    // The fields are written on the worker, so they may be read here only after it has ended.
    probe.wait();
    // The name has 25 characters and comes back whole, although Linux itself keeps no more than 15
    // for a thread.
    EXPECT_EQ(probe.name, "a-rather-long-worker-name");
    EXPECT_FALSE(probe.main);
}

} // namespace
