/*
 * Answers questions about folders, path strings and files for the program on Linux. Text comes in
 * and goes out as UTF-8 std::string and becomes a QString only where Qt is called. The path
 * methods mostly work on the text alone; those that must know whether two paths are the same place
 * ask the file system. The folder listing builds on the attribute, component and prefix methods,
 * so a change in any of these changes its depths and relative paths. Failure shows as an empty
 * string or false, and the methods that create, copy, move or delete also fill an error text.
 */
#include "BVApp.h"

#include "BVConvert.h"

#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXFileList.h"
#include "runtime/VXTranslate.h"
#include "setup/VXImportSource.h"
#include "vocabulary/VXFileHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cxxabi.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The length is passed explicitly, so a zero byte inside the text does not end it. Bytes that are
// not valid UTF-8 become replacement characters, so such a path does not survive the way there and
// back.
QString qstr(std::string const& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string utf8(QString const& text)
{
    return text.toUtf8().toStdString();
}

// Making a folder that already exists counts as success, so this can run on every request for the
// path. cleanPath drops doubled and trailing slashes, which gives callers one spelling to append
// to.
std::string ensureFolder(QString const& folder)
{
    QDir().mkpath(folder);
    return utf8(QDir::cleanPath(folder));
}

// The folder that holds the program's resources: $ZYL4_RESOURCES, else "Resources" beside the
// executable, else share/ZYL4 above it.
QString resourceFolder()
{
    // An environment value wins outright and is not checked for existence.
    QString const fromEnvironment = qEnvironmentVariable("ZYL4_RESOURCES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Qt can tell the executable's folder only once an application object exists, hence the test
    // before asking.
    QString const exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    QString const beside = exeDir + "/Resources";
    if (QFileInfo(beside).isDir())
        return beside;
    return exeDir + "/../share/ZYL4";
}

} // namespace

// --- Standard folders (XDG base directories) ---

std::string BVApp::defaultDataStorePath()
{
    return ensureFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/ZYL4");
}

std::string BVApp::logsPath() const
{
    // Logs belong to the XDG state folder.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules want an absolute path in this variable; a relative one is ignored like an
    // unset one, and ~/.local/state takes its place.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + "/.local/state";
    // Comes last so that Qt's test mode overrides both the environment and the home folder, and
    // test runs leave the person's real logs alone.
    if (QStandardPaths::isTestModeEnabled())
        state = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/state";
    return ensureFolder(state + "/ZYL4");
}

std::string BVApp::desktopPath() const
{
    // A fresh home may have no desktop folder: what is proposed there must exist.
    QString const desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Falls back to the home folder without creating a desktop folder.
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return utf8(QDir::cleanPath(desktop));
    return utf8(QDir::cleanPath(QDir::homePath()));
}

std::string BVApp::settingsPath() const
{
    QString const folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/ZYL4";
    // Only the folder is made; the settings file itself may not exist yet, and the caller has to
    // expect that on a first start.
    QDir().mkpath(folder);
    return utf8(folder + "/ZYL4.zyl4settings");
}

std::string BVApp::resourceFolderPath() const
{
    return utf8(resourceFolder());
}

std::string BVApp::defaultChartsPath() const
{
    return appendToPath(utf8(resourceFolder()), "Default Charts");
}

std::string BVApp::resourcePath(std::string const& name) const
{
    // A resource name is a plain file name: nothing may lead out of the resource folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::string();
    // Looked up afresh on each call. A folder of that name is not a resource: only an existing
    // file gives a path, and an empty result means there is none.
    QFileInfo const info(resourceFolder() + "/" + qstr(name));
    if (!info.isFile())
        return std::string();
    return utf8(info.absoluteFilePath());
}

// --- Path arithmetic ---

bool BVApp::compareExistingPaths(std::string const& a, std::string const& b) const
{
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Joins with exactly one slash at the seam: "/a//" and "/b" give "/a/b". When either side is empty
// the other comes back untouched, including its trailing slashes.
std::string BVApp::appendToPath(std::string const& path, std::string const& component) const
{
    if (path.empty())
        return component;
    if (component.empty())
        return path;
    std::string result = path;
    // Stops at one character so that the root "/" is not trimmed to nothing, which would turn an
    // absolute path into a relative one.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    size_t start = 0;
    while (start < component.size() && component[start] == '/')
        ++start;
    if (result != "/")
        result += '/';
    result.append(component, start, std::string::npos);
    return result;
}

// The root counts as a component of its own, and empty stretches between slashes are dropped:
// "/a//b/" gives "/", "a", "b". The folder listing subtracts such counts to get depths, so both
// paths must be counted the same way.
std::vector<std::string> BVApp::pathComponents(std::string const& path) const
{
    std::vector<std::string> parts;
    if (path.empty())
        return parts;
    if (path.front() == '/')
        parts.emplace_back("/");
    size_t pos = 0;
    while (pos < path.size()) {
        size_t const next = path.find('/', pos);
        size_t const end = next == std::string::npos ? path.size() : next;
        if (end > pos)
            parts.push_back(path.substr(pos, end - pos));
        // Steps past the slash. At the end of the text this makes pos larger than the size, which
        // ends the loop.
        pos = end + 1;
    }
    return parts;
}

std::string BVApp::lastPathComponent(std::string const& path) const
{
    std::vector<std::string> const parts = pathComponents(path);
    return parts.empty() ? std::string() : parts.back();
}

// The parent as text, without asking the disk: "/a/b/" gives "/a" and "/a" gives "/". The root and
// a bare name have no parent and give an empty string, which is what ends the climb in
// isFileInSubdirectory.
std::string BVApp::removeLastPathComponent(std::string const& path) const
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (trimmed.empty() || trimmed == "/")
        return std::string();
    size_t const slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    if (slash == 0)
        return "/";
    return trimmed.substr(0, slash);
}

// Looks at the last component only, so a dot in a folder name does not count. "a.tar.gz" gives
// "gz"; ".profile" gives nothing, because a leading dot marks a hidden file, and "a." gives an
// empty extension.
std::string BVApp::pathExtension(std::string const& path) const
{
    std::string const last = lastPathComponent(path);
    size_t const dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0 || last == "/")
        return std::string();
    return last.substr(dot + 1);
}

std::string BVApp::removePathExtension(std::string const& path) const
{
    std::string const extension = pathExtension(path);
    if (extension.empty())
        return path;
    // pathExtension ignores trailing slashes, so they must go before counting from the end.
    // "/a/b.txt/" becomes "/a/b.txt", and cutting 3 + 1 characters leaves "/a/b".
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed.substr(0, trimmed.size() - extension.size() - 1);
}

// Makes a path relative to a folder, ignoring case: "/Data/x/y.txt" without "/data" is "x/y.txt".
// The folder itself gives an empty string, and a path outside it comes back unchanged.
std::string BVApp::removeDirectoryFromPath(std::string const& path, std::string const& folder) const
{
    if (folder.empty())
        return path;
    if (utf8CompareNoCase(path, folder) == 0)
        return std::string();
    // The closing slash keeps "/data2/x" from being taken as lying inside "/data".
    std::string prefix = folder;
    if (prefix.back() != '/')
        prefix += '/';
    if (path.size() < prefix.size())
        return path;
    // utf8Strlen and utf8Substr both count user-perceived characters, so the head is as many
    // characters long as the prefix. Letters that differ only in case may take different numbers
    // of bytes, hence the extra size test before cutting by bytes below.
    std::string const head = utf8Substr(path, 0, utf8Strlen(prefix));
    if (utf8CompareNoCase(head, prefix) == 0 && head.size() == prefix.size())
        return path.substr(prefix.size());
    return path;
}

namespace {

// Why a folder could not be made, for the person: the deepest folder of its path that is there
// refused the next one, or a file stands where a folder should.
std::string folderRefusal(std::string const& path, std::error_code const& cause)
{
    // Normalizing first resolves "." and ".." in the text, so each step to the parent really goes
    // up. With only "/data" present, "/data/a/b" climbs to "/data". A path ending in a slash needs
    // two parent steps, as the first one merely drops the slash.
    std::filesystem::path there = std::filesystem::path(path).lexically_normal();
    // With an error code these queries return false instead of throwing, so explaining one failure
    // cannot raise another.
    std::error_code ec;
    // Bounded by the path's components.
    while (!std::filesystem::exists(there, ec) && there.has_relative_path())
        there = there.has_filename() ? there.parent_path() : there.parent_path().parent_path();
    if (!std::filesystem::is_directory(there, ec))
        return stringFormat(translate("\"%s\" is not a folder, so the folder \"%s\" cannot be made."),
                            there.string().c_str(), path.c_str());
    return stringFormat(translate("The folder \"%s\" takes no new folder: %s."), there.string().c_str(),
                        cause.message().c_str());
}

} // namespace

bool BVApp::createDirectory(std::string const& path, std::string& error) const
{
    error.clear();
    if (path.empty())
        return false;
    std::error_code cause;
    // The returned bool is no use here: it is false also when the folder was already there. Only
    // the error code tells a failure.
    std::filesystem::create_directories(std::filesystem::path(path), cause);
    // Made meanwhile by another program is made too.
    if (!cause || QFileInfo(qstr(path)).isDir())
        return true;
    // The caller tells the person why; an empty reason reads as an unknown error.
    error = folderRefusal(path, cause);
    return false;
}

// Climbs from the file's parent to the top and compares each level by device and inode, so links
// and other spellings of the folder are recognized. It is true at any depth, and the file itself
// is never compared with the folder. Each step shortens the text, so the loop ends.
bool BVApp::isFileInSubdirectory(std::string const& file, std::string const& folder) const
{
    std::string current = removeLastPathComponent(file);
    while (!current.empty()) {
        if (compareExistingPaths(current, folder))
            return true;
        current = removeLastPathComponent(current);
    }
    return false;
}

// --- Files ---

bool BVApp::fileAttributes(std::string const& path, VXFileAttributes& attributes) const
{
    // lstat describes a symbolic link itself, not its target. The listing relies on this to refuse
    // a link as its starting folder.
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return false;
    attributes.setPath(path);
    attributes.setSize(static_cast<uint64_t>(st.st_size));
    attributes.setLastModified(toVXDateTime(QFileInfo(qstr(path)).lastModified()));
    attributes.setSubMillisecondNanoseconds(static_cast<uint32_t>(st.st_mtim.tv_nsec));
    // Type 2 is what remains for links, devices, sockets and the like; 0 is a regular file and 1 a
    // folder.
    VXFileAttributes::FileType type = VXFileAttributes::FileType(2);
    if (S_ISREG(st.st_mode))
        type = VXFileAttributes::FileType(0);
    else if (S_ISDIR(st.st_mode))
        type = VXFileAttributes::FileType(1);
    attributes.setFileType(type);
    return true;
}

bool BVApp::touchFile(std::string const& path, VXFileAttributes& attributes) const
{
    // A null time sets access and modification to the current moment. A missing file is not
    // created; the call fails. The attributes are read afterwards so that they carry the new time.
    if (path.empty() || ::utime(path.c_str(), nullptr) != 0)
        return false;
    return fileAttributes(path, attributes);
}

std::string BVApp::demangle(char const* typeName) const
{
    if (!typeName)
        return std::string();
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete. A name it cannot read is returned as given.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(typeName, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(typeName);
}

bool BVApp::contentsOfDirectory(std::string const& folder, std::string const& extension, unsigned int depth,
                                unsigned int kinds, VXFileList& list) const
{
    // Cleared before the first check, so a refused folder leaves an empty list rather than the
    // entries of an earlier call.
    list.clear();
    VXFileAttributes probe;
    if (!fileAttributes(folder, probe) || probe.fileType() != VXFileAttributes::FileType(1))
        return false;
    // The extension is accepted with or without its dot, as suffix() returns none: ".txt" and
    // "txt" ask for the same files. Empty means no filter.
    std::string wanted = extension;
    if (!wanted.empty() && wanted.front() == '.')
        wanted.erase(0, 1);
    QString const wantedQ = qstr(wanted);
    QString const root = QDir::cleanPath(qstr(folder));
    // Depths are counted against this. For "/home/u" it is 3, so "/home/u/docs" with 4 components
    // lies at depth 1.
    size_t const rootDepth = pathComponents(utf8(root)).size();

    // Our own walk: depth is bounded, links are not followed, hidden entries are skipped.
    struct Pending {
        QString path;
        size_t depth;
    };
    // An explicit stack replaces recursion, so deep trees cannot exhaust the call stack. The last
    // folder found is read first and entries come unsorted; callers must not expect an order.
    std::vector<Pending> stack{{root, 0}};
    while (!stack.empty()) {
        Pending const current = stack.back();
        stack.pop_back();
        QDir const dir(current.path);
        QFileInfoList const entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
        for (QFileInfo const& entry : entries) {
            bool const isLink = entry.isSymLink();
            bool const isFolder = !isLink && entry.isDir();
            bool const isFile = !isLink && entry.isFile();
            std::string const itemPath = utf8(entry.filePath());
            bool const matches = wanted.empty() || entry.suffix().compare(wantedQ, Qt::CaseInsensitive) == 0;
            if (matches && (isFolder || isFile)) {
                // An entry may vanish between the listing and this look at it. It is then still
                // reported, with size 0 and the null date.
                VXFileAttributes info;
                uint64_t size = 0;
                VXDateTime modified = nullDateTime;
                uint32_t nanoseconds = 0;
                if (fileAttributes(itemPath, info)) {
                    size = info.size();
                    modified = info.lastModified();
                    nanoseconds = info.subMillisecondNanoseconds();
                }
                std::string const relative = removeDirectoryFromPath(itemPath, utf8(root));
                // Bit 1 of kinds asks for files and bit 2 for folders; 3 gives both.
                if ((isFile && (kinds & 1u)) || (isFolder && (kinds & 2u))) {
                    VXFileAttributes::FileType const type = VXFileAttributes::FileType(isFile ? 0 : 1);
                    list.push_back(VXFileAttributes(relative, size, modified, type));
                    list.back().setSubMillisecondNanoseconds(nanoseconds);
                }
            }
            // Outside the filter on purpose: a folder whose name does not match the extension is
            // not listed but is still searched.
            if (isFolder) {
                size_t const itemDepth = pathComponents(itemPath).size() - rootDepth;
                // With depth 0 only the folder's own entries appear; with 1 the folders directly
                // in it are opened too. 0xFFFFFFFF lifts the limit.
                if (depth == 0xFFFFFFFFu || itemDepth <= depth)
                    stack.push_back({entry.filePath(), itemDepth});
            }
        }
    }
    return true;
}

bool BVApp::copyFile(std::string const& from, std::string const& to, std::string& error) const
{
    // Through the writer's steps, as every stored document: the copy appears whole under its
    // name, and only once it and its folder are on disk.
    if (copyToNewFile(from, to, error))
        return true;
    // The import lists tell a source that is no file in their own words.
    std::string const refused = VXImportSource::refusal(from);
    // Without such a refusal the reason given by the copy stays in place.
    if (!refused.empty())
        error = refused;
    return false;
}

bool BVApp::moveFile(std::string const& from, std::string const& to, std::string& error) const
{
    return moveToNewPath(from, to, error);
}

bool BVApp::deleteFile(std::string const& path, std::string& error) const
{
    QFileInfo const info(qstr(path));
    // exists() follows links and is false for one whose target is gone. The second test lets such
    // a link be deleted as well.
    if (!info.exists() && !info.isSymLink()) {
        error = "The item does not exist.";
        return false;
    }
    bool ok = false;
    // A link to a folder must go to the other branch, which removes just the link; clearing it
    // recursively would reach for the contents of its target.
    if (info.isDir() && !info.isSymLink())
        ok = QDir(qstr(path)).removeRecursively();
    else
        ok = QFile::remove(qstr(path));
    if (!ok)
        error = "The item could not be removed.";
    return ok;
}

bool BVApp::setFileReadOnly(std::string const& path, bool readOnly) const
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    // Keeps the permission bits and drops the file type, which chmod does not take. Only the
    // owner's write bit changes: 0644 becomes 0444 and back again.
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? (mode & ~mode_t(S_IWUSR)) : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0;
}

// Adds to the list without clearing it, so entries the caller already has stay.
void BVApp::attachedVolumes(std::vector<std::string>& volumes) const
{
    // Removable media are mounted below /media or /run/media on Linux desktops.
    for (QStorageInfo const& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        QString const root = volume.rootPath();
        if (root.startsWith("/media/") || root.startsWith("/run/media/"))
            volumes.push_back(utf8(root));
    }
}
