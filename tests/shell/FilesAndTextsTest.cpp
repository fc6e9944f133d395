/*
 * Exercises the application object's path, file, text, date, clock and browser services, together
 * with the free helpers for rectangles and dates, against real temporary folders, pipes, limits
 * and traced system calls. The tests reach the application through theApp() and share one process,
 * so what a test changes for the whole process, such as HOME, PATH, the locale, a resource limit
 * or the dialog answerer, it resets before it ends. Where an early return would skip that reset,
 * the result is first kept in a variable and asserted after the reset. File tests check both the
 * answer and what is left in the folder, since a stray temporary counts as a failure.
 */
#include "BVApp.h"
#include "BVConvert.h"
#include "BVLocalizedDates.h"
#include "BVWindowState.h"
#include "FullDisk.h"
#include "SyscallTrace.h"
#include "WatchedPipe.h"

#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXFileList.h"
#include "runtime/VXMemoryWriter.h"
#include "setup/VXExportPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Makes a one-byte file. The ASSERT inside ends only this helper, so a caller carries on after a
// failure here, with the failure recorded.
void touch(QString const& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(Paths, ArithmeticFollowsThePathRules)
{
    BVApp* app = theApp();
    // A trailing slash is not doubled, and the root alone does not yield "//c".
    EXPECT_EQ(app->appendToPath("/a/b/", "c.zyl4"), "/a/b/c.zyl4");
    EXPECT_EQ(app->appendToPath("/", "c"), "/c");
    EXPECT_EQ(app->removeLastPathComponent("/a/b"), "/a");
    EXPECT_EQ(app->removeLastPathComponent("/a"), "/");
    // The root has no parent, so the answer is empty rather than "/" again; a loop that climbs by
    // this call therefore comes to an end.
    EXPECT_EQ(app->removeLastPathComponent("/"), "");
    EXPECT_EQ(app->pathComponents("/a/b"), (std::vector<std::string>{"/", "a", "b"}));
    EXPECT_EQ(app->pathExtension("/a/ride.FIT"), "FIT");
    EXPECT_EQ(app->removePathExtension("/a/ride.FIT"), "/a/ride");
    EXPECT_EQ(app->lastPathComponent("/a/ride.fit"), "ride.fit");
    // The folder is matched without regard to case, while the remainder keeps the case of the
    // path. A path outside the folder comes back whole, and the folder itself leaves an empty
    // text.
    EXPECT_EQ(app->removeDirectoryFromPath("/Users/A/Data/x.zyl4", "/users/a/data"), "x.zyl4");
    EXPECT_EQ(app->removeDirectoryFromPath("/Users/A/Data/x.zyl4", "/Users/A/Other"), "/Users/A/Data/x.zyl4");
    EXPECT_EQ(app->removeDirectoryFromPath("/Users/A/Data", "/Users/A/Data"), "");
}

TEST(Paths, StandardFoldersFollowXdgAndResourcesStayInside)
{
    BVApp* app = theApp();
    EXPECT_NE(app->settingsPath().find("/ZYL4/ZYL4.zyl4settings"), std::string::npos);
    EXPECT_TRUE(QDir(QString::fromStdString(app->logsPath())).exists());
    // A name that climbs out of the resource folder gets the same empty answer as a resource that
    // does not exist, so a caller has one failure value to test for.
    EXPECT_EQ(app->resourcePath("../../etc/passwd"), "");
    EXPECT_EQ(app->resourcePath(".."), "");
    EXPECT_EQ(app->resourcePath("NoSuchResource.png"), "");
}

TEST(Files, ListingByExtensionKindAndDepth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString const root = dir.path();
    // Makes 2016 as well as deep, which gives files at depths 0, 1 and 2 below the root.
    QDir().mkpath(root + "/2016/deep");
    touch(root + "/a.fit");
    touch(root + "/b.FIT");
    touch(root + "/c.txt");
    touch(root + "/.hidden.fit");
    touch(root + "/2016/ride.fit");
    touch(root + "/2016/deep/old.fit");
    BVApp* app = theApp();
    VXFileList list;
    // Reads the list by reference, so each call shows the latest listing. Sorting keeps the checks
    // independent of the order in which the file system returns entries.
    auto names = [&] {
        std::vector<std::string> result;
        for (auto const& entry : list)
            result.push_back(entry.path());
        std::sort(result.begin(), result.end());
        return result;
    };
    // The extension may be given with or without its dot and in either case. Depth 0 stays in the
    // folder itself, and kind 1 lists files; the hidden file matches the extension but is left
    // out.
    ASSERT_TRUE(app->contentsOfDirectory(root.toStdString(), ".FIT", 0, 1, list));
    EXPECT_EQ(names(), (std::vector<std::string>{"a.fit", "b.FIT"}));
    // One level down adds 2016/ride.fit, with its path relative to the root, but not
    // 2016/deep/old.fit, which lies two levels down.
    ASSERT_TRUE(app->contentsOfDirectory(root.toStdString(), "fit", 1, 1, list));
    EXPECT_EQ(names(), (std::vector<std::string>{"2016/ride.fit", "a.fit", "b.FIT"}));
    // Kind 2 lists folders only, here with the largest unsigned depth, which must not wrap around
    // and cut the descent short.
    ASSERT_TRUE(app->contentsOfDirectory(root.toStdString(), "", 0xFFFFFFFFu, 2, list));
    EXPECT_EQ(names(), (std::vector<std::string>{"2016", "2016/deep"}));
    // The list still holds the two folders of the listing before; a failed listing has to empty
    // it, so that a caller cannot take old entries for new ones.
    EXPECT_FALSE(app->contentsOfDirectory((root + "/missing").toStdString(), "", 0, 3, list));
    EXPECT_TRUE(list.empty());
}

// A copy looks at its source before it reads: a pipe would hold the copy until something wrote
// to it, and a device might never end.
TEST(Files, ACopyOfAPipeOrADeviceIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string const root = dir.path().toStdString();
    WatchedPipe pipe(root + "/x.fit");
    ASSERT_TRUE(pipe.made());
    // The device is reached through a symbolic link, so the check must look at what the link
    // points to and not at the link itself.
    ASSERT_EQ(::symlink("/dev/null", (root + "/device.fit").c_str()), 0);
    for (std::string const name : {"x.fit", "device.fit"}) {
        std::string error;
        EXPECT_FALSE(theApp()->copyFile(root + "/" + name, root + "/copy of " + name, error)) << name;
        // The message names the file by its last path component, without the folder.
        EXPECT_EQ(error, name + " is not a regular file.");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(root + "/copy of " + name))) << name;
    }
    EXPECT_EQ(pipe.releases(), 0) << "the pipe was opened";
    // QDir lists a pipe only when System is asked for. The two entries are the pipe and the link,
    // so neither refused copy left a partial file under another name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 2);
}

TEST(Files, ReadOnlyTogglesOnlyTheOwnerWriteBitAndSameFileIsFound)
{
    QTemporaryDir dir;
    QString const path = dir.path() + "/f.zyl4";
    touch(path);
    std::string const p = path.toStdString();
    ::chmod(p.c_str(), 0644);
    BVApp* app = theApp();
    struct stat st {};
    ASSERT_TRUE(app->setFileReadOnly(p, true));
    ::stat(p.c_str(), &st);
    // The mask drops the file type bits. 0644 without the owner's write bit 0200 is 0444, and
    // setting that bit again gives back 0644; the group and other bits stay as they were.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    ASSERT_TRUE(app->setFileReadOnly(p, false));
    ::stat(p.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Two spellings of one existing file compare equal. The same text twice does not when nothing
    // exists there, as the next check shows.
    EXPECT_TRUE(app->compareExistingPaths(p, (dir.path() + "/./f.zyl4").toStdString()));
    EXPECT_FALSE(app->compareExistingPaths(p + ".missing", p + ".missing"));
    // Neither the file nor its folder "new" exists yet, so the answer cannot depend on finding
    // them on disk.
    EXPECT_TRUE(app->isFileInSubdirectory((dir.path() + "/new/not-yet.fit").toStdString(), dir.path().toStdString()));
}

TEST(Files, CopiesAppearWholeUnderTheirNameAndNeverReplaceAFile)
{
    QTemporaryDir dir;
    QString const from = dir.path() + "/source.fit";
    QByteArray bytes(300000, '\0');
    // The product is cut to one byte: 37 * 7 = 259 becomes 3. As 7 is odd, the pattern runs
    // through all 256 byte values, zero included, before it repeats, so a copy that treats the
    // data as text would show.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    {
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ::chmod(from.toStdString().c_str(), 0640);
    QDir(dir.path()).mkdir("Import");
    QString const to = dir.path() + "/Import/Doe_Jo_2016_05_01_07_30_00.fit";
    BVApp* app = theApp();
    std::string error;
    ASSERT_TRUE(app->copyFile(from.toStdString(), to.toStdString(), error)) << error;
    QFile copy(to);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    struct stat st {};
    ::stat(to.toStdString().c_str(), &st);
    // The copy takes over the permissions of its source, here 0640, rather than the default ones
    // of a new file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing else is left in the folder: no temporary the import thread could pick up.
    EXPECT_EQ(QDir(dir.path() + "/Import").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Doe_Jo_2016_05_01_07_30_00.fit"});

    // Cleared so that the next check sees a message of this call and not one left by an earlier
    // call.
    error.clear();
    EXPECT_FALSE(app->copyFile((dir.path() + "/missing.fit").toStdString(), (dir.path() + "/Import/x.fit").toStdString(), error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // The target exists now, so the copy is refused, and the message names the target, not the
    // source.
    EXPECT_FALSE(app->copyFile(to.toStdString(), from.toStdString(), error));
    EXPECT_EQ(error, "An item with the same name already exists: \"" + from.toStdString() + "\".");
    // Still the one good copy: the failed copy to x.fit left nothing behind.
    EXPECT_EQ(QDir(dir.path() + "/Import").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

// A copy that the disk cannot take (here a file size limit, as a full disk) says what the system
// said, and leaves nothing in the folder.
TEST(Files, ACopyTheDiskCannotTakeSaysWhy)
{
    QTemporaryDir dir;
    QString const from = dir.path() + "/source.fit";
    {
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300000, 'x'));
    }
    QDir(dir.path()).mkdir("Import");
    QString const to = dir.path() + "/Import/Doe_Jo_2016_05_01_07_30_00.fit";

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with EFBIG, which the copy can report.
    auto const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. With the hard limit untouched, the process may raise the
    // soft one again without privileges. The source has 300000 bytes, far more than 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // Kept for later instead of asserted here: a return at this point would leave the whole test
    // process with the small limit.
    bool const copied = theApp()->copyFile(from.toStdString(), to.toStdString(), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(copied);
    EXPECT_EQ(error, "The file \"" + to.toStdString() + "\" cannot be written: " + std::strerror(EFBIG) + ".");
    EXPECT_TRUE(QDir(dir.path() + "/Import").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A move across file systems, as into a store's fail folder on another disk, deletes its source
// only once the copy outlives a power cut: the copy's bytes on disk before it takes its name, its
// folder on disk after. A copy that fails leaves the source where it was.
TEST(Files, AMoveAcrossFileSystemsDeletesItsSourceOnlyOnceTheCopyIsOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Import/fail"));
    std::string const root = dir.path().toStdString();
    std::string const source = root + "/Import/ride.fit";
    std::string const target = root + "/Import/fail/ride.fit";
    std::string const bytes(200000, 'r');
    // Resolves symbolic links, so that paths can be compared with those of the synced files. The
    // weak form also accepts a path whose end no longer exists, as with a temporary that has been
    // renamed; on an error the path is used as given.
    auto real = [](std::string const& path) {
        std::error_code ec;
        std::filesystem::path const made = std::filesystem::weakly_canonical(path, ec);
        return ec ? path : made.string();
    };
    auto makeSource = [&] {
        std::ofstream(source, std::ios::binary) << bytes;
    };
    // The rename answers as one between two file systems does.
    auto across = [&](SyscallTrace::Call const& call) {
        // Matches only renames that start from the source. The copy's own rename from its
        // temporary name to the target does not match and goes through.
        return call.kind == SyscallTrace::Kind::Rename && call.path == source;
    };
    // Gives an empty text for a file that cannot be opened, so a missing file fails the comparison
    // with the expected bytes.
    auto contents = [](std::string const& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };

    // A copy the disk cannot hold: the source stays, and nothing is left in the fail folder.
    makeSource();
    SyscallTrace trace;
    bool traced = trace.run(
        [&](std::string& report) {
            // Limited to the lambda, so the shortage of space covers this move alone and not the
            // second one below.
            FullDisk const full(4096);
            return theApp()->moveFile(source, target, report);
        },
        across, SyscallTrace::Action::Fail, EXDEV);
    // Tracing may be impossible where the tests run. That skips the test here, while after a first
    // successful trace the second run must succeed too.
    if (!traced)
        GTEST_SKIP() << trace.why();
    EXPECT_FALSE(trace.succeeded());
    EXPECT_EQ(contents(source), bytes);
    EXPECT_TRUE(QDir(dir.path() + "/Import/fail").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // The source is not made again: this move uses the one that the failed move had to leave in
    // place.
    traced = trace.run([&](std::string& report) { return theApp()->moveFile(source, target, report); }, across,
                       SyscallTrace::Action::Fail, EXDEV);
    ASSERT_TRUE(traced) << trace.why();
    ASSERT_TRUE(trace.succeeded()) << trace.report() << trace.why();
    EXPECT_EQ(contents(target), bytes);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(source)));
    EXPECT_EQ(QDir(dir.path() + "/Import/fail").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"ride.fit"});
    std::size_t const size = trace.calls().size();
    // A search that finds nothing gives an index not below size, hence the checks against size.
    // The first rename onto the target is the direct one, which was answered with EXDEV.
    std::size_t const refused = trace.find(SyscallTrace::Kind::Rename, target);
    ASSERT_LT(refused, size);
    EXPECT_EQ(trace.calls()[refused].result, -EXDEV);
    // Starts after the refused rename, so this finds the rename that gives the finished copy its
    // name.
    std::size_t const placed = trace.find(SyscallTrace::Kind::Rename, target, refused + 1);
    ASSERT_LT(placed, size) << "the copy did not take its name in one rename";
    // The path of that rename is the copy's temporary name, and a sync of that file has to come
    // earlier. Without such a sync the index is not below size, hence not below placed, and the
    // check fails as well.
    EXPECT_LT(trace.find(SyscallTrace::Kind::Sync, real(trace.calls()[placed].path)), placed)
        << "the copy's bytes were not on disk when it took its name";
    // Searched from the rename onwards: a folder sync before it would not have put the new name on
    // disk.
    std::size_t const synced = trace.find(SyscallTrace::Kind::Sync, real(root + "/Import/fail"), placed);
    ASSERT_LT(synced, size) << "the fail folder was not synced";
    // The source's name goes by its removal or by a rename of it anywhere but to the target.
    std::size_t removed = size;
    // Stops at the first call that takes the source's name away. The refused rename also starts
    // from the source but leads to the target, so it is passed over. An order such as refused 3,
    // file sync 7, placed 8, folder sync 9, removed 10 passes; removed 9 with folder sync 10 does
    // not.
    for (std::size_t i = 0; i < size && removed == size; ++i) {
        SyscallTrace::Call const& call = trace.calls()[i];
        if (call.path == source && (call.kind == SyscallTrace::Kind::Remove ||
                                    (call.kind == SyscallTrace::Kind::Rename && call.target != target)))
            removed = i;
    }
    ASSERT_LT(removed, size);
    EXPECT_GT(removed, synced) << "the source went before its copy was on disk";
    EXPECT_EQ(QDir(dir.path() + "/Import").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"fail"});
}

// A fresh home has no desktop folder: what an export proposes lies in the home folder then, and
// an export there is written. Once there is a desktop folder, it is proposed.
TEST(Files, AnExportOnAHomeWithoutADesktopFolderGoesToTheHomeFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QByteArray const savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // Both paths are asked for while the home folder is still empty, before Desktop is made; the
    // order of these lines is the test.
    std::string const proposed = VXExportPage::proposedPath("/elsewhere/Power.zyl4chart");
    std::string const desktop = theApp()->desktopPath();
    QDir(home.path()).mkdir("Desktop");
    std::string const madeDesktop = theApp()->desktopPath();
    // Put back before the checks, so that a failing one cannot leave later tests with a home
    // folder that is deleted.
    qputenv("HOME", savedHome);

    std::string const folder = QDir::cleanPath(home.path()).toStdString();
    EXPECT_EQ(desktop, folder);
    // The proposal keeps neither the folder nor the extension of the given path:
    // /elsewhere/Power.zyl4chart becomes Power in the proposed folder, and the extension is added
    // again for the copy below.
    EXPECT_EQ(proposed, folder + "/Power");
    EXPECT_EQ(madeDesktop, folder + "/Desktop");
    // The export itself, as the chart's command writes a chart file.
    QString const chart = home.path() + "/source.zyl4chart";
    touch(chart);
    std::string error;
    EXPECT_TRUE(theApp()->copyFile(chart.toStdString(), proposed + ".zyl4chart", error)) << error;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(proposed + ".zyl4chart")));
}

TEST(Texts, CharactersCaseAndIdentity)
{
    BVApp* app = theApp();
    // Characters are counted as a reader sees them, not as bytes or code points: an e with a
    // combining accent is one, so these four bytes count as 2. The next text joins two emoji with
    // a zero-width joiner, eleven bytes that count as 1.
    EXPECT_EQ(app->utf8Strlen("e\xCC\x81x"), 2);
    EXPECT_EQ(app->utf8Strlen("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"), 1);
    EXPECT_EQ(app->utf8Substr("e\xCC\x81x", 0, 1), "e\xCC\x81");
    // A length past the end is cut to what is there, -1 means up to the end, and a start past the
    // end gives an empty text.
    EXPECT_EQ(app->utf8Substr("e\xCC\x81x", 1, 5), "x");
    EXPECT_EQ(app->utf8Substr("abc", 0, -1), "abc");
    EXPECT_EQ(app->utf8Substr("abc", 7, 1), "");
    EXPECT_EQ(app->findNoCase("peak POWER", "Power"), 5);
    EXPECT_EQ(app->findNoCase("abc", "x"), -1);
    // One byte outside ASCII makes the whole result empty; the leading "ab" is not kept.
    EXPECT_EQ(app->asciiToUTF8("ab\xC3\xA9"), "");
    EXPECT_EQ(app->utf8CompareNoCase("Abc", "aBC"), 0);
    EXPECT_EQ(app->stringToLocalizedDateTime("no date here").serial(), nullDateTime.serial());
    std::string const id = app->uniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, app->uniqueIdentifier());
    // The digest is returned as 16 raw bytes, not as 32 hexadecimal digits.
    EXPECT_EQ(app->md5sum("").size(), 16u);
}

TEST(Conversions, AlignedRectanglesSnapToDevicePixels)
{
    VXRect const r(10.3f, 5.74f, 100.9f, 20.2f);
    // The origin goes to the nearest device pixel and the size is rounded down. At scale 2, x is
    // 10.3 * 2 = 20.6, so 21 / 2 = 10.5, while the width is 100.9 * 2 = 201.8, so 201 / 2 = 100.5.
    EXPECT_EQ(makeAlignedRect(r, 2.0f), VXRect(10.5f, 5.5f, 100.5f, 20.0f));
    EXPECT_EQ(makeAlignedRect(r, 1.0f), VXRect(10.0f, 6.0f, 100.0f, 20.0f));
    EXPECT_EQ(snapToPixels(QPointF(10.3, 4.0), 2.0f), VXPoint(10.5f, 4.0f));
}

// Machine-read texts of the shell read and write the same in decimal-comma locales.
class ShellUnderLocale : public ::testing::TestWithParam<char const*> {
protected:
    void SetUp() override
    {
        // Copied into a string, because the text that setlocale returns may be overwritten by its
        // next call.
        _saved = std::setlocale(LC_ALL, nullptr);
        // A skip in SetUp leaves out the test body, but TearDown still runs, so _saved has to be
        // set before this point.
        if (!std::setlocale(LC_ALL, GetParam()))
            GTEST_SKIP() << GetParam() << " is not installed (scripts/setup makes it)";
        // QLocale gets the part before the dot: "de_DE.UTF-8" becomes "de_DE".
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()).section('.', 0, 0)));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, _saved.c_str());
        QLocale::setDefault(QLocale::c());
    }
    std::string _saved;
};

TEST_P(ShellUnderLocale, WindowStateAndStartUpLocale)
{
    // Start-up keeps a locale that the environment names, also after Qt's constructor ran.
    std::string const savedEnv = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
    setenv("LC_ALL", GetParam(), 1);
    // Starting from "C" shows that the locale found afterwards was taken from the environment.
    std::setlocale(LC_ALL, "C");
    BVApp::applyStartupLocale();
    // Read before the environment is restored and copied at once, as later setlocale calls may
    // overwrite it.
    std::string const numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (savedEnv.empty())
        unsetenv("LC_ALL");
    else
        setenv("LC_ALL", savedEnv.c_str(), 1);
    EXPECT_EQ(numeric, GetParam());
    std::setlocale(LC_ALL, GetParam());

    QWidget window;
    window.setGeometry(12, 34, 640, 480);
    BVWindowState state;
    state.captureWindow(window);
    EXPECT_EQ(state.frame(), "12 34 640 480");
    VXEncoder encoder(1);
    state.encode(&encoder);
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(BVWindowState::parseFrame("12 34 640 480", x, y, w, h));
    EXPECT_EQ(w, 640);
    // A decimal comma is refused even in a locale that writes numbers that way. The frame after it
    // holds a width beyond the range of a 32-bit int, at most 2147483647, and is refused rather
    // than wrapped.
    EXPECT_FALSE(BVWindowState::parseFrame("12,5 34 640 480", x, y, w, h));
    EXPECT_FALSE(BVWindowState::parseFrame("0 0 99999999999 1", x, y, w, h));

    // The user's numbers follow the locale, the machine's do not.
    char buffer[32];
    // Proves that the decimal-comma locale is really in force; without this the checks above could
    // pass under "C".
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1,5");
    BVApp* app = theApp();
    EXPECT_EQ(app->appendToPath("/a", "1.5"), "/a/1.5");
}

INSTANTIATE_TEST_SUITE_P(DecimalComma, ShellUnderLocale, ::testing::Values("de_DE.UTF-8", "fr_FR.UTF-8"));

// The short formats of en_US and de_DE write two-digit years; read back they are the same dates,
// not dates of the 1900s.
TEST(Dates, TwoDigitYearsReadAsTheNearestYearOfThatName)
{
    // A fixed today keeps the result independent of the clock. Seen from 2026, "45" is 2045, 19
    // years away, rather than 1945, 81 years away; "90" is 1990, 36 years back, rather than 2090.
    QDate const today(2026, 6, 1);
    for (QLocale const& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        for (QDate const& day : {QDate(2024, 3, 5), QDate(2011, 12, 31), QDate(1990, 7, 14), QDate(2045, 1, 2)}) {
            QString const written = locale.toString(day, QLocale::ShortFormat);
            EXPECT_EQ(readLocalizedDateTime(written, locale, today).date(), day)
                << locale.name().toStdString() << " " << written.toStdString();
        }
        // Whole minutes only, since the short format writes no seconds and they could not be read
        // back.
        QDateTime const moment(QDate(2024, 3, 5), QTime(14, 30));
        QString const written = locale.toString(moment, QLocale::ShortFormat);
        EXPECT_EQ(readLocalizedDateTime(written, locale, today), moment) << written.toStdString();
        // Four-digit years stay as written.
        EXPECT_EQ(readLocalizedDateTime(locale.toString(QDate(1905, 4, 1), QLocale::LongFormat), locale, today).date(),
                  QDate(1905, 4, 1));
    }
    EXPECT_FALSE(readLocalizedDateTime("no date", QLocale(QLocale::German, QLocale::Germany), today).isValid());

    // Through the application, in whatever locale the tests run: a short date reads back as itself.
    BVApp* app = theApp();
    VXDate const day(2024, 3, 5);
    VXDateTime const read = app->stringToLocalizedDateTime(app->localizedShortDate(day));
    EXPECT_EQ(read.date().serial(), day.serial()) << app->localizedShortDate(day);
}

TEST(Dates, EnglishNamesOfADate)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BVApp* app = theApp();
    VXDate const date(2050, 6, 15);
    // The formats are made once from the system locale; the weekday and month names are checked.
    std::string const weekday = app->localizedDayOfWeek(date, false);
    std::string const month = app->localizedMonth(date, false);
    EXPECT_FALSE(weekday.empty());
    EXPECT_FALSE(month.empty());
    EXPECT_EQ(app->localizedDisplayDate(VXDate::currentDate()), "Today");
    QLocale::setDefault(QLocale::c());
}

// Help and the map's links open a web browser; where none can be found the user is told, with the
// address, rather than nothing happening.
TEST(Desktop, WithoutAWebBrowserTheUserGetsTheAddress)
{
    // An empty folder as the whole PATH means no browser program can be found by name.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    std::string const savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    char const* browser = std::getenv("BROWSER");
    // The text is copied before the variable is removed. Afterwards the pointer only tells whether
    // BROWSER was set at all, so an unset variable is not brought back as an empty one.
    std::string const savedBrowser = browser ? browser : "";
    ::setenv("PATH", empty.path().toStdString().c_str(), 1);
    ::unsetenv("BROWSER");
    std::vector<std::string> shown;
    theApp()->setDialogAnswerer([&shown](std::string const& message, std::string const& informative, std::string const&) {
        shown.push_back(message + "|" + informative);
        return 0;
    });
    theApp()->launchBrowser("https://www.openstreetmap.org/copyright");
    theApp()->launchBrowser("file:///etc/passwd"); // never opened, nothing said
    // The answerer holds a reference to the local list, so it must be taken away before the test
    // ends.
    theApp()->setDialogAnswerer(nullptr);
    ::setenv("PATH", savedPath.c_str(), 1);
    if (browser)
        ::setenv("BROWSER", savedBrowser.c_str(), 1);
    // Exactly one message: the file address added none.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "No web browser could be opened.|Open this address in a web browser:\nhttps://www.openstreetmap.org/copyright");
}

TEST(Clock, NowAndTheLogStampsKeepTheMilliseconds)
{
    // Three readings at least two milliseconds apart cannot all fall on a whole second.
    BVApp* app = theApp();
    bool fraction = false;
    for (int i = 0; i < 3; ++i) {
        if (app->now().time().millisecond() != 0)
            fraction = true;
        QThread::msleep(2);
    }
    EXPECT_TRUE(fraction);
    // The second argument decides about the milliseconds: with true the 7 ms stay as .007, and by
    // default they are dropped to .000.
    EXPECT_EQ(toVXDateTime(QDateTime(QDate(2013, 9, 1), QTime(8, 5, 3, 7)), true).time().displayTimeLong(),
              "08:05:03.007");
    EXPECT_EQ(toVXDateTime(QDateTime(QDate(2013, 9, 1), QTime(8, 5, 3, 7))).time().displayTimeLong(),
              "08:05:03.000");
}
